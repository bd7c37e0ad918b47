// The upload page: an empty card first, and the form once it has a file. `form.values` goes into the ledger.
// Page switch: no_publish_button.

const IS_IMAGE_PAGE = location.search.includes('default-tab=3') || location.pathname.endsWith('/image');

const form = {
    options: OPTIONS,
    values: {kind: IS_IMAGE_PAGE ? 'image' : 'video'},
    set(key, value) {
        if (value === undefined) delete this.values[key];
        else this.values[key] = value;
    },
};

// Sends the file, and gives its {name, size, sha256}.
async function sendFile(kind, file) {
    const headers = {'Content-Type': 'application/octet-stream'};
    const address = `/standin/upload?kind=${kind}&name=${encodeURIComponent(file.name)}`;
    return (await fetch(address, {method: 'POST', headers, body: file})).json();
}

// Makes `entry` open a file chooser; returns the hidden input.
function fileInput(entry, take, multiple = false) {
    const input = el('input', {type: 'file', hidden: ''});
    input.multiple = multiple;
    input.addEventListener('change', () => take([...input.files]));
    onClick(entry, () => input.click());
    return input;
}

function publishButton() {
    return onClick(el('button', {disabled: '', class: 'button-primary-x1'}, '发布'), async () => {
        const answer = await post('/standin/publish', form.values);
        showBlocker(answer);
        if (answer.leave) location.href = '/creator-micro/content/manage?enter_from=publish';
    });
}

function anchorSection() {
    const host = el('div');
    if (typeof mountAnchorArea === 'function') mountAnchorArea(host, form);
    return host;
}

onRender.push(main => {
    const fields = el('div', 'form-x1');
    const media = el('div', 'media-x1');
    const button = publishButton();
    main.append(el('div', 'columns-x1', fields, media));
    showUploadCard(media, {
        async accepted() {
            history.replaceState(null, '', `/creator-micro/content/post/${form.values.kind}`);
            await later();
            fields.append(captionSection(media), coverSection(), musicSection(), starTaskSection(), anchorSection(),
                collectionSection(), declarationSection(), scheduleSection());
            if (!OPTIONS.no_publish_button) fields.append(withStaleCopies(button));
        },
        async finished() {
            showBlocker(await post('/standin/check'));
            button.disabled = false;
        },
    });
});

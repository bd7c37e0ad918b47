// The upload page: an empty card first, and the form once it has a file. `form.values` goes into the ledger.
// Page switches: no_publish_button; clears_on_processed (the video is processed only once a schedule is entered, and
// then the page empties the options that were set by then: collection, declaration, schedule); optimistic_works (as in dialect "b": the click shows
// the works list at once, with a card of the new work, "发布中" until the server answers); refuses_post = reason (the
// server refuses the post with this reason).

const IS_IMAGE_PAGE = location.search.includes('default-tab=3') || location.pathname.endsWith('/image');

// Each empties one option, as the page does when the video is processed.
const onProcessed = [];

// Page switch changes_times = n: the page changes what was set by itself (the switches that make it do so name
// themselves) at most n times in all; without it, every time.
let pageChanges = 0;
function changeByPage(change) {
    if (pageChanges >= (OPTIONS.changes_times ?? Infinity)) return;
    if (change() !== false) pageChanges++;
}

// Page switch drops_choice = music | star_task | collection | declaration: a moment after the choice, the page forgets it and shows none.
function dropsChoice(key, forget) {
    if (OPTIONS.drops_choice === key) later(OPTIONS.idle_ms ?? 150).then(() => changeByPage(forget));
}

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
        if (OPTIONS.optimistic_works ?? OTHER_NAMES) return publishOptimistically();
        const answer = await post('/standin/publish', form.values);
        showBlocker(answer);
        if (answer.refused) document.body.append(el('div', 'semi-toast', `发布失败：${answer.refused}`));
        if (answer.leave) location.href = '/creator-micro/content/manage?enter_from=publish';
    });
}

// The date as the site writes it, by this browser's clock: the page makes the new work's card itself.
function siteDate(when) {
    const two = number => String(number).padStart(2, '0');
    return `${when.getFullYear()}年${two(when.getMonth() + 1)}月${two(when.getDate())}日 ${two(when.getHours())}:${two(when.getMinutes())}`;
}

function listedCard(title, date, status, reason) {
    const state = el('div', 'work-state-x1', status);
    const card = el('div', 'work-card-x1', el('div', 'work-title-x1', title), el('div', 'work-time-x1', date), state);
    if (reason) state.after(el('div', 'work-reason-x1', reason));
    return {card, state};
}

// The works list at once, with the account's works as the page last had them (an older refused one keeps its state
// and reason), then the new work's card on top as the page imagines it, and the server's answer a moment later.
async function publishOptimistically() {
    const values = structuredClone(form.values);
    const head = el('div', 'card-head-x1', el('h2', {}, '作品管理'), el('button', {}, '导出数据'));
    const older = SITE.works.filter(work => !work.pinned)
        .map(work => listedCard(work.title, work.date, work.status, work.extra?.reason).card);
    history.replaceState(null, '', '/creator-micro/content/manage?enter_from=publish');
    document.querySelector('main').replaceChildren(el('div', 'works-x1', head, ...older));
    await later(300);
    const title = (values.text ?? '').replace(/\s+/g, ' ').trim() || '无作品描述';
    const {card, state} = listedCard(title, siteDate(new Date()), '发布中');
    head.after(card);
    await later(OPTIONS.answer_ms ?? 600);
    const answer = await post('/standin/publish', values);
    showBlocker(answer);
    if (answer.refused) {
        state.textContent = '发布失败';
        state.after(el('div', 'work-reason-x1', answer.refused));
    } else if (answer.leave) {
        state.textContent = '审核中';
    }
}

// Once a time other than the box's own has been entered whole, and stayed for a moment.
async function scheduleEntered() {
    const entered = () => /^\S+ \d\d:\d\d$/.test(form.values.schedule ?? '') && form.values.schedule !== DEFAULT_TIME;
    let seen, since = Date.now();
    while (!entered() || form.values.schedule !== seen || Date.now() - since < 300) {
        if (form.values.schedule !== seen) [seen, since] = [form.values.schedule, Date.now()];
        await later(50);
    }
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
            if (OPTIONS.clears_on_processed) {
                await scheduleEntered();
                for (const empty of onProcessed) empty();
            }
            button.disabled = false;
        },
    });
});

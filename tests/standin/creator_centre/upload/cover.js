// The two cover tiles and the cover editor. Form values: vertical_cover, horizontal_cover (a file, "default" or "ai").
// Page switches: cover = stays_busy | never_closes | keeps_thumbnail | closes_itself | ai_pending; cover_refused (a
// while after "完成" the site refuses to save the cover: a passing message, and the earlier cover is back; after
// cover_refused_ms, or when a test calls refuseCoverNow()).
// As on the live site, an uploaded cover on the video page stays busy until the video itself is uploaded.

const COVER_NAMES = {vertical: '竖封面', horizontal: '横封面'};
const plainPicture = colour => 'data:image/svg+xml,' + encodeURIComponent(
    `<svg xmlns="http://www.w3.org/2000/svg" width="90" height="120"><rect width="90" height="120" fill="${colour}"/></svg>`);

function coverSection() {
    const thumbnails = {};
    const tile = (orientation, ratio) => {
        thumbnails[orientation] = onClick(el('div', 'background-x1'), () => openCoverEditor(orientation, thumbnails));
        thumbnails[orientation].style.backgroundImage = `url("${plainPicture('grey')}")`;
        return el('div', 'coverControl-x1', thumbnails[orientation], el('div', 'cover-tip-x1', COVER_NAMES[orientation] + ratio));
    };
    return withStaleCopies(el('div', {}, tile('horizontal', '4:3'), tile('vertical', '3:4')));
}

async function openCoverEditor(orientation, thumbnails) {
    await later();
    const chosen = {};
    const phone = el('img', {class: 'phone-x1', src: plainPicture('grey')});
    const mask = el('div', {class: 'loading-mask-x1', hidden: ''}, '处理中');
    const finish = el('button', {}, '完成');
    const choose = (value, picture) => {
        chosen[orientation] = {value, picture};
        phone.src = picture;
    };
    const close = () => {
        if (!Object.keys(chosen).length) choose('default', plainPicture('grey'));
        const earlier = Object.keys(chosen).map(which =>
            [which, form.values[`${which}_cover`], thumbnails[which].style.backgroundImage]);
        for (const [which, {value, picture}] of Object.entries(chosen)) {
            form.set(`${which}_cover`, value);
            if (OPTIONS.cover !== 'keeps_thumbnail') thumbnails[which].style.backgroundImage = `url("${picture}")`;
        }
        dialog.remove();
        if (OPTIONS.cover_refused) {
            window.refuseCoverNow = () => refuseCover(earlier, thumbnails);
            if (OPTIONS.cover_refused_ms) later(OPTIONS.cover_refused_ms).then(window.refuseCoverNow);
        }
    };

    const tabs = Object.entries(COVER_NAMES).map(([which, name]) =>
        onClick(el('button', {role: 'tab', 'aria-selected': which === orientation}, `设置${name}`), event => {
            orientation = which;
            for (const tab of tabs) tab.setAttribute('aria-selected', tab === event.target);
            phone.src = chosen[which]?.picture ?? plainPicture('grey');
        }));
    const entry = el('div', 'semi-upload upload-x1', '上传封面');
    const input = fileInput(entry, async ([file]) => {
        mask.hidden = !(finish.disabled = true);
        const [sent] = await Promise.all([sendFile('cover', file), later(150)]);
        if (OPTIONS.cover === 'stays_busy') return;
        while (!IS_IMAGE_PAGE && !form.values.media) await later(100);
        choose(sent, URL.createObjectURL(file));
        mask.hidden = !(finish.disabled = false);
        if (OPTIONS.cover === 'closes_itself') close();
    });
    onClick(finish, () => {
        if (OPTIONS.cover === 'never_closes') return;
        if (IS_IMAGE_PAGE || chosen.horizontal) return close();
        const skip = onClick(el('button', {}, '暂不设置'), () => (prompt.remove(), close()));
        const prompt = openModal(el('div', {}, '横封面可以带来更多播放'), skip);
    });

    const editor = el('div', 'cover-editor-x1', recommendations(choose), el('div', {}, entry, input), phone, mask);
    const dialog = openModal(el('div', {id: 'dy-creator-content-modal-body'}, ...tabs, editor, finish));
}

function recommendations(choose) {
    const panel = el('div', {class: 'recommend-x1', style: 'width: 100px'}, '生成中');
    if (OPTIONS.cover === 'ai_pending') return panel;
    const item = (colour, label) => el('div', 'item-x1', el('img', {src: plainPicture(colour)}), label);
    const suggestion = item('green', '');
    suggestion.addEventListener('click', () => choose('ai', plainPicture('green')));
    later(100).then(() => panel.replaceChildren(item('black', 'AI生成封面'), suggestion));
    return panel;
}

function refuseCover(earlier, thumbnails) {
    for (const [which, value, picture] of earlier) {
        form.set(`${which}_cover`, value);
        thumbnails[which].style.backgroundImage = picture;
    }
    const toast = el('div', 'semi-toast', '封面保存失败，请稍后重试');
    document.body.append(toast);
    later(500).then(() => toast.remove());
}

// The music sheet. Form value: music. Page switch: music_count (the length of the list).

function musicSection() {
    const entry = el('div', IS_IMAGE_PAGE ? 'container-right-x1' : 'icon-div-x1', '选择音乐');
    return withStaleCopies(onClick(entry, async () => {
        await later();
        const search = el('input', {placeholder: '搜索音乐'});
        const entries = el('div');
        const sheet = el('div', 'music-sheet-x1', search, el('div', 'music-collection-container-x1', entries));
        const list = name => entries.replaceChildren(
            ...Array.from({length: OPTIONS.music_count ?? 20}, (_, index) => musicEntry(`${name} ${index + 1}`, sheet)));
        search.addEventListener('input', () => list(search.value));
        list('热门');
        document.body.append(sheet);
    }));
}

// Its button shows once the piece has been played.
function musicEntry(title, sheet) {
    const use = onClick(el('button', {hidden: ''}, '使用'), () => {
        form.set('music', title);
        sheet.hidden = true;
    });
    const play = onClick(el('div', {}, '试听'), () => use.hidden = false);
    return el('div', {}, el('div', 'music-entry-x1', el('div', {}, title), el('div', {}, play, use)));
}

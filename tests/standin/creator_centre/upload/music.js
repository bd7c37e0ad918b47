// The music sheet. Form value: music. Page switches: music_count (the length of the list); drops_choice = music
// (form.js).
// The chosen piece shows by its title: in the entry itself, or in dialect "b" beside it with its singer, a note and a
// link.

function musicSection() {
    const entry = el('div', IS_IMAGE_PAGE ? 'container-right-x1' : 'icon-div-x1', '选择音乐');
    const beside = el('div', 'chosen-music-x1');
    const show = title => {
        if (!OTHER_NAMES) return void (entry.textContent = title || '选择音乐');
        beside.replaceChildren(...title ? [el('span', {}, '♪'), el('span', 'music-name-x1', `${title} - 佚名`), el('span', {}, '更换')] : []);
    };
    const use = title => {
        form.set('music', title);
        show(title);
        dropsChoice('music', () => (form.set('music', undefined), show('')));
    };
    return el('div', {}, withStaleCopies(onClick(entry, async () => {
        await later();
        const search = el('input', {placeholder: '搜索音乐'});
        const entries = el('div');
        const sheet = el('div', 'music-sheet-x1', search, el('div', 'music-collection-container-x1', entries));
        const list = name => entries.replaceChildren(
            ...Array.from({length: OPTIONS.music_count ?? 20}, (_, index) => musicEntry(`${name} ${index + 1}`, sheet, use)));
        search.addEventListener('input', () => list(search.value));
        list('热门');
        document.body.append(sheet);
    })), beside);
}

// Its button shows once the piece has been played.
function musicEntry(title, sheet, take) {
    const use = onClick(el('button', {hidden: ''}, '使用'), () => {
        take(title);
        sheet.hidden = true;
    });
    const play = onClick(el('div', {}, '试听'), () => use.hidden = false);
    return el('div', {}, el('div', 'music-entry-x1', el('div', {}, title), el('div', {}, play, use)));
}

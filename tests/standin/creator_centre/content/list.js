// The list of works: it loads in batches, is paged, and draws only the rows near the view, on elements that it reuses.
// Page switches: page_size, late_labels (a search result shows its status only once it was scrolled to).
// A work's `extra` may hold `notice`, `framed` and `late_prompt`; see dialogs.js.

const ROW_HEIGHT = 130, BATCH = 20, DRAWN = 30;
const list = {works: SITE.works, query: '', page: 0, loaded: BATCH, labelled: true};
const viewport = el('div', {style: 'height: 600px; overflow-y: auto; overflow-anchor: none'});
const rows = el('div', {style: 'position: relative'});
const nothingFound = el('div', 'empty-x1');
const nextPage = el('li', {}, '下一页');
const heading = el('div');

const results = () => list.works.filter(work => !list.query || (work.title.includes(list.query) && !work.status.includes('私密')));
const pageSize = () => OPTIONS.page_size || Infinity;
const onPage = () => results().slice(list.page * (OPTIONS.page_size || 0)).slice(0, pageSize());

function makeCard() {
    const card = el('div', {class: 'video-card-content-x1', style: `position: absolute; height: ${ROW_HEIGHT}px`});
    card.parts = ['info-title-text-x1', 'info-time-x1', 'info-op-left-x1'].map(name => el('div', name));
    card.link = el('a', {}, '▶');
    const remove = onClick(el('span', {}, '删除作品'), () => askToDelete(card.work));
    card.append(card.link, ...card.parts, el('div', {}, '播放 1.2万 点赞：35 ', el('span', {}, '编辑作品'), ' ', remove));
    return card;
}

function fillCard(card, work) {
    const [title, time, status] = card.parts;
    card.work = work;
    card.link.href = `/video/${work.id}?from=${Math.random()}`;
    title.textContent = work.title.length > 40 ? work.title.slice(0, 40) + '…' : work.title;
    time.textContent = work.date;
    status.replaceChildren(list.labelled ? work.status : '');
    if (work.extra.notice) status.append(' ', el('span', {}, '查看详情'));
    status.onclick = () => showNotice(work.extra);
}

function draw() {
    const shown = onPage().slice(0, list.loaded);
    const first = Math.max(0, Math.min(Math.floor(viewport.scrollTop / ROW_HEIGHT) - 5, shown.length - DRAWN));
    const drawn = shown.slice(first, first + DRAWN);
    while (rows.children.length < drawn.length) rows.append(makeCard());
    while (rows.children.length > drawn.length) rows.lastChild.remove();
    drawn.forEach((work, index) => {
        rows.children[index].style.top = `${(first + index) * ROW_HEIGHT}px`;
        fillCard(rows.children[index], work);
    });
    // Room to scroll, however few the results are.
    rows.style.height = `${shown.length * ROW_HEIGHT + (list.labelled ? 0 : 900)}px`;
    nothingFound.textContent = shown.length ? '' : list.query ? '没有找到相关作品' : '暂无作品';
    nextPage.className = (list.page + 1) * pageSize() < results().length ? 'semi-page-next' : 'semi-page-next semi-page-disabled';
    heading.textContent = `全部作品（${list.works.length}） 共 ${list.works.length} 个作品`;
}

function restart(changes) {
    Object.assign(list, {loaded: BATCH}, changes);
    viewport.scrollTop = 0;
    draw();
}

// For tests: the list hands its elements to the first works of the account, as a refresh would.
function recycleCards() {
    [...rows.children].forEach((card, index) => fillCard(card, list.works[index]));
}

onRender.push(main => {
    const search = el('input', {placeholder: '搜索作品'});
    search.oninput = clearToasts;
    search.onkeydown = event => {
        if (event.key === 'Enter') restart({query: search.value, page: 0, labelled: !OPTIONS.late_labels});
    };
    viewport.onscroll = () => {
        if (viewport.scrollTop > 0) list.labelled = true;
        const atEnd = viewport.scrollTop + viewport.clientHeight >= viewport.scrollHeight - 5;
        if (atEnd && list.loaded < onPage().length) list.loaded += BATCH;
        draw();
    };
    nextPage.onclick = () => nextPage.className.includes('disabled') || restart({page: list.page + 1});
    // A confirming button that belongs to something else, and comes first in the document.
    const decoy = el('button', {}, '确定');
    decoy.onclick = () => post('/standin/action', {type: 'click', target: 'decoy'});
    viewport.append(rows, nothingFound);
    main.append(el('h2', {}, '作品管理'), heading, search, decoy, viewport, el('ul', 'semi-page', nextPage));
    draw();
});

// The list of works: it loads in batches, is paged, and draws only the rows near the view, on elements that it reuses.
// Page switches: page_size, late_labels (a search result shows its status only once it was scrolled to).
// The manners of a live list, each a page switch:
//   no_links              cards carry no address, so twins differ in nothing
//   twins_flip            works of the same title and minute swap places on every refetch
//   lagging_status        ms for which a row that is given another work still shows the old one's status
//   parked_rows           rows that the list needs no more are parked above its top with their old text, and stand
//                         for the first work of the account
//   hidden_rows           rows that the list needs no more stay where they were with their old text, see-through and
//                         hidden from readers, and are never reused
//   card_class_wrapper    the rows sit in an element whose class begins like a card's
//   search_delay_ms       a search shows the old list for so long before its results
//   search_links          "modal": search results link to their work by another form of address than the list
//   load_more             more works come only through a "加载更多" control at the end of the list
//   accept_script_clicks  the delete control also takes a click made by script, as many live pages do
// A work's `extra` may hold `notice`, `framed`, `late_prompt`, `rebind_on_open` (see dialogs.js), `refused` and
// `slow_ms` (see content_routes.cpp) and `visibility`, which the card prints beside its status, as the owner set it.
// Dialect "b" names the same parts otherwise: other classes and attributes, a button for the delete control, links
// of another form, a pager button.

const MARKUP = inDialect({
    a: {card: 'video-card-content-x1', parts: ['info-title-text-x1', 'info-time-x1', 'info-op-left-x1', 'info-visibility-x1'],
        control: 'span', empty: 'empty-x1', link: (id) => `/video/${id}?from=${Math.random()}`},
    b: {card: 'work-row video-card-content_b7', parts: ['line info-title-text-b7', 'line time-b7', 'meta info-op-left-b7', 'meta privacy-b7'],
        control: 'button', empty: 'result-empty-b7', link: (id) => `/creator-micro/work-management/work-detail/${id}`},
});
const linkOf = (id) => list.query && OPTIONS.search_links === 'modal'
    ? `/creator-micro/content/manage?enter_from=search&modal_id=${id}` : MARKUP.link(id);

const ROW_HEIGHT = 130, BATCH = 20, DRAWN = 30;
const list = {works: SITE.works, query: '', page: 0, loaded: BATCH, labelled: true};
const viewport = el('div', {style: 'height: 600px; overflow-y: auto; overflow-anchor: none'});
const rows = el('div', {style: 'position: relative', class: OPTIONS.card_class_wrapper ? 'video-card-content-list' : ''});
const nothingFound = el('div', MARKUP.empty);
const nextPage = inDialect({a: () => el('li', {}, '下一页'), b: () => el('button', {'aria-label': '下一页', class: 'pager-b7'}, '›')})();
const moreButton = el('button', {class: inDialect({a: 'load-more-x1', b: 'more-b7'})}, '加载更多');
const heading = el('div');

const results = () => list.works.filter(work => !list.query || (work.title.includes(list.query) && !work.status.includes('私密')));
const pageSize = () => OPTIONS.page_size || Infinity;
const onPage = () => results().slice(list.page * (OPTIONS.page_size || 0)).slice(0, pageSize());

function onPress(element, action) {
    element.addEventListener('click', event => (event.isTrusted || OPTIONS.accept_script_clicks) && action(event));
    return element;
}

function makeCard() {
    const card = el('div', {class: MARKUP.card, style: `position: absolute; height: ${ROW_HEIGHT}px`});
    if (DIALECT === 'b') card.setAttribute('data-row-kind', 'work');
    card.parts = MARKUP.parts.map(name => el('div', name));
    card.link = el('a', {}, '▶');
    const remove = onPress(el(MARKUP.control, DIALECT === 'b' ? {'data-op': 'delete'} : {}, '删除作品'), () => askToDelete(card));
    card.append(card.link, ...card.parts, el('div', {}, '播放 1.2万 点赞：35 ', el(MARKUP.control, {}, '编辑作品'), ' ', remove));
    return card;
}

function fillStatus(card, work) {
    const status = card.parts[2];
    status.replaceChildren(list.labelled ? work.status : '');
    if (work.extra.notice) status.append(' ', el('span', {}, '查看详情'));
    status.onclick = () => showNotice(work.extra);
}

function fillCard(card, work) {
    const [title, time, , visibility] = card.parts;
    const handedOver = card.work && card.work !== work;
    card.work = work;
    if (OPTIONS.no_links) card.link.removeAttribute('href');
    else card.link.href = linkOf(work.id);
    title.textContent = work.title.length > 40 ? work.title.slice(0, 40) + '…' : work.title;
    time.textContent = work.date;
    visibility.textContent = work.extra.visibility || '';
    if (!handedOver || !OPTIONS.lagging_status) return fillStatus(card, work);
    setTimeout(() => card.work === work && fillStatus(card, work), OPTIONS.lagging_status);
}

// Rows that hidden_rows keeps where they stood.
const hiddenRows = [];

function draw() {
    const shown = onPage().slice(0, list.loaded);
    const first = Math.max(0, Math.min(Math.floor(viewport.scrollTop / ROW_HEIGHT) - 5, shown.length - DRAWN));
    const drawn = shown.slice(first, first + DRAWN);
    const inUse = () => [...rows.children].filter(card => !card.parked && !card.hiddenRow);
    while (inUse().length < drawn.length) {
        const card = rows.querySelector('.parked') || makeCard();
        card.parked = false;
        card.classList.remove('parked');
        rows.append(card);
    }
    for (const card of inUse().slice(drawn.length)) {
        if (OPTIONS.hidden_rows) {
            Object.assign(card, {hiddenRow: true});
            card.setAttribute('aria-hidden', 'true');
            Object.assign(card.style, {opacity: '0', pointerEvents: 'none'});
            hiddenRows.push(card);
            if (hiddenRows.length > DRAWN) hiddenRows.shift().remove();
            continue;
        }
        if (!OPTIONS.parked_rows) {
            card.remove();
            continue;
        }
        Object.assign(card, {parked: true, work: list.works[0]});
        card.classList.add('parked');
        card.style.top = '-5000px';
    }
    drawn.forEach((work, index) => {
        const card = inUse()[index];
        card.style.top = `${(first + index) * ROW_HEIGHT}px`;
        fillCard(card, work);
    });
    // Room to scroll, however few the results are.
    rows.style.height = `${shown.length * ROW_HEIGHT + (list.labelled ? 0 : 900)}px`;
    nothingFound.textContent = shown.length ? '' : list.query ? inDialect({a: '没有找到相关作品', b: '未搜索到相关作品'}) : '暂无作品';
    const more = (list.page + 1) * pageSize() < results().length;
    if (DIALECT === 'b') nextPage.disabled = !more;
    else nextPage.className = more ? 'semi-page-next' : 'semi-page-next semi-page-disabled';
    moreButton.style.display = OPTIONS.load_more && list.loaded < onPage().length ? '' : 'none';
    heading.textContent = inDialect({a: `全部作品（${list.works.length}） 共 ${list.works.length} 个作品`, b: `我的作品 (${list.works.length})`});
}

// A refetch: twins may come back in the other order.
function refetch() {
    if (!OPTIONS.twins_flip) return;
    const works = [...list.works];
    for (let index = 0; index + 1 < works.length; ++index) {
        const [one, other] = [works[index], works[index + 1]];
        if (one.title === other.title && one.date === other.date) [works[index], works[index + 1]] = [other, one], ++index;
    }
    list.works = works;
}

function restart(changes) {
    refetch();
    Object.assign(list, {loaded: BATCH}, changes);
    viewport.scrollTop = 0;
    draw();
}

// For tests: the list hands its elements to the first works of the account, as a refresh would.
function recycleCards() {
    [...rows.children].filter(card => !card.parked && !card.hiddenRow).forEach((card, index) => fillCard(card, list.works[index]));
}

// A refetch that puts the rows one work further down, as a new work on top would.
function shiftRows() {
    const next = (work) => list.works[(list.works.indexOf(work) + 1) % list.works.length];
    [...rows.children].filter(card => !card.parked && !card.hiddenRow).forEach(card => fillCard(card, next(card.work)));
}

onRender.push(main => {
    const search = el('input', {placeholder: '搜索作品'});
    search.oninput = clearToasts;
    search.onkeydown = event => {
        if (event.key !== 'Enter') return;
        const query = search.value;
        setTimeout(() => restart({query, page: 0, labelled: !OPTIONS.late_labels}), OPTIONS.search_delay_ms || 0);
    };
    viewport.onscroll = () => {
        if (viewport.scrollTop > 0) list.labelled = true;
        const atEnd = viewport.scrollTop + viewport.clientHeight >= viewport.scrollHeight - 5;
        if (atEnd && !OPTIONS.load_more && list.loaded < onPage().length) list.loaded += BATCH;
        draw();
    };
    onClick(moreButton, () => (list.loaded += BATCH, draw()));
    nextPage.onclick = () => nextPage.disabled || nextPage.className.includes('disabled') || restart({page: list.page + 1});
    // A confirming button that belongs to something else, and comes first in the document.
    const decoy = el('button', {}, '确定');
    decoy.onclick = () => post('/standin/action', {type: 'click', target: 'decoy'});
    viewport.append(rows, nothingFound, moreButton);
    const pager = inDialect({a: () => el('ul', 'semi-page', nextPage), b: () => el('div', {'data-part': 'pager'}, nextPage)})();
    main.append(el('h2', {}, '作品管理'), heading, search, decoy, viewport, pager);
    draw();
});

// What the scripts of the content-management page share. These selectors change when the site does.
const classStartingWith = (prefix) => `[class^="${prefix}"], [class*=" ${prefix}"]`;
const CARD = classStartingWith('video-card-content');
const CARD_TITLE = classStartingWith('info-title-text-');
const CARD_STATUS = classStartingWith('info-op-left-');
const CLICKABLE = 'button, a, [role="button"]';
const SEARCH_LABEL = '搜索作品';
const DELETE_PROMPT = /(确定|确认).{0,10}(移除|删除).{0,8}作品|(移除|删除).{0,8}作品.{0,10}(确定|确认)/;
const REVIEW_TITLE = '作品审核通知';
// How a prompt names a work. A title may hold any bracket of its own, so only quotation marks count.
const NAMED = /「([^」]*)」|『([^』]*)』|“([^”]*)”|"([^"]*)"|《([^》]*)》/g;

const all = (selector, root = document) => [...root.querySelectorAll(selector)];
const textOf = (element) => (element.innerText || '').replace(/\s+/g, ' ').trim();
const classOf = (element) => element.getAttribute('class') || '';
const labelsOf = (element, ...names) => names.map((name) => element.getAttribute(name) || '').join(' ');
const sendScroll = (target) => target.dispatchEvent(new Event('scroll', {bubbles: true}));

function visible(element, largerThan = 0) {
    const style = getComputedStyle(element);
    const box = element.getBoundingClientRect();
    return style.display !== 'none' && style.visibility !== 'hidden' && box.width > largerThan && box.height > largerThan;
}

// The rendered text of `node` without that of `left`.
function textWithout(node, left) {
    if (node === left) return '';
    if (node.nodeType === Node.TEXT_NODE) return node.data;
    if (node.nodeType !== Node.ELEMENT_NODE || getComputedStyle(node).display === 'none') return '';
    if (!node.contains(left)) return node.innerText || '';
    return [...node.childNodes].map((child) => textWithout(child, left)).join('\n');
}

// An element that holds other cards is their frame, whatever its class says.
const isCard = (element) => element.matches(CARD) && !element.querySelector(CARD);

// Whether the element or one around it is drawn see-through or hidden from the reader, as a list keeps rows that it
// means to reuse.
function transparent(element) {
    if (element.closest('[aria-hidden="true"], [inert]')) return true;
    for (let node = element; node && node !== document.body; node = node.parentElement) {
        if (Number(getComputedStyle(node).opacity) === 0) return true;
    }
    return false;
}

// A row that the list keeps out of its own bounds, where no scrolling can bring it, or hides, shows nothing of the
// list.
function parked(card) {
    if (!visible(card) || transparent(card)) return true;
    const box = card.getBoundingClientRect();
    const container = overflowingAncestors(card).find(scrolls);
    const area = container ? container.getBoundingClientRect() : {top: 0, left: 0};
    const top = area.top - (container ? container.scrollTop : scrollY);
    const left = area.left - (container ? container.scrollLeft : scrollX);
    return box.bottom <= top || box.right <= left;
}

const cards = () => all(CARD).filter((card) => isCard(card) && !parked(card));

// The prompt's words without the names it quotes, which may be of any length.
const promptWords = (text) => text.replace(NAMED, '「」');
const namesIn = (text) => [...text.matchAll(NAMED)].map((match) => match.slice(1).find((name) => name !== undefined));

function readCard(card) {
    const title = card.querySelector(CARD_TITLE);
    const status = card.querySelector(CARD_STATUS);
    const link = card.querySelector('a[href]');
    const image = card.querySelector('img');
    return {
        has_title: !!title,
        has_status: !!status,
        title: title ? title.innerText : '',
        status: status ? textWithout(status, title) : '',
        details: textWithout(card, title),
        href: link ? link.href || link.getAttribute('href') : '',
        cover_url: image ? image.currentSrc || image.getAttribute('src') : '',
    };
}

// The ancestors below the body that have more content than room, the nearest first.
function overflowingAncestors(element) {
    const found = [];
    for (let node = element && element.parentElement; node && node !== document.body; node = node.parentElement) {
        if (node.scrollHeight > node.clientHeight + 80) found.push(node);
    }
    return found;
}

const scrolls = (element) =>
    element === document.scrollingElement || /auto|scroll|overlay/i.test(getComputedStyle(element).overflowY);

function scrollTo(container, top) {
    container.scrollTo({top, behavior: 'instant'});
    sendScroll(container);
}

const searchBoxes = () =>
    all('input, textarea').filter((box) => labelsOf(box, 'placeholder', 'aria-label', 'title').includes(SEARCH_LABEL));

// A confirming answer, also while it counts down: "确定（3）".
const answers = (element, labels) => labels.some((label) =>
    textOf(element) === label || new RegExp(`^${label}\\s*[（(]\\s*\\d+\\s*(s|秒)?\\s*[）)]$`).test(textOf(element)));
const enabled = (element) => !element.closest('[disabled], [aria-disabled="true"]') &&
    !/disabled/i.test(`${classOf(element)} ${classOf(element.closest(CLICKABLE) || element)}`);

// A prompt that the card itself shows, as a bubble beside its control: never the caption, and only with its own
// answers around it.
function promptsInCard(card, pattern) {
    const title = card.querySelector(CARD_TITLE);
    const outsideTitle = (element) => !title || !(title.contains(element) || element.contains(title));
    const says = (element) => pattern.test(textOf(element)) || pattern.test(promptWords(textOf(element)));
    const found = all('*', card).filter((element) => outsideTitle(element) && visible(element) && says(element));
    const innermost = found.filter((element) => !found.some((other) => other !== element && element.contains(other)));
    const answered = (prompt) => {
        for (let scope = prompt; scope && scope !== card.parentElement; scope = scope.parentElement) {
            const controls = all(CLICKABLE, scope).filter((control) => visible(control) && outsideTitle(control));
            const says = (control) => answers(control, ['确定', '确认', '仅删除当前作品']) ||
                (/删除|移除/.test(textOf(control)) && !textOf(control).includes('作品'));
            if (controls.some(says) && controls.some((control) => textOf(control) === '取消')) return true;
        }
        return false;
    };
    return innermost.filter(answered);
}

// The innermost visible elements whose text matches. A caption can say anything, so cards count only with a prompt
// of their own.
function noticesMatching(pattern, element = document.body) {
    if (isCard(element)) return pattern === DELETE_PROMPT ? promptsInCard(element, pattern) : [];
    if (!/移除|删除|失败|异常|加载中/.test(element.textContent)) return [];
    const inner = [...element.children].flatMap((child) => noticesMatching(pattern, child));
    if (inner.length) return inner;
    const text = textOf(element);
    const shows = pattern.test(text) || pattern.test(promptWords(text));
    return visible(element) && !element.querySelector(CARD) && shows ? [element] : [];
}

// The dialog around a prompt, or the prompt itself when it stands alone or in something that also holds the list.
function dialogOf(prompt) {
    const dialog = prompt.closest('[role="dialog"], [class*="modal"], [class*="Modal"], [class*="dialog"], [class*="Dialog"]');
    return dialog && !dialog.querySelector(CARD) ? dialog : prompt;
}

// Whether the pointer, where it stands over the element's middle, hits it. Nothing is scrolled.
function hitInPlace(element) {
    const box = element.getBoundingClientRect();
    const x = box.left + box.width / 2, y = box.top + box.height / 2;
    if (window !== top || !(box.width > 0 && box.height > 0) || x < 0 || y < 0 || x >= innerWidth || y >= innerHeight)
        return false;
    const hit = document.elementFromPoint(x, y);
    return !!hit && element.contains(hit);
}

const reviewDialogs = () =>
    all('[role="dialog"], [class*="modal"], [class*="Modal"], [class*="dialog"], [class*="Dialog"], [class*="drawer"]')
        .filter((dialog) => visible(dialog, 100) && dialog.innerText.includes(REVIEW_TITLE));

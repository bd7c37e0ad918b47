// What the scripts of the content-management page share. These selectors change when the site does.
const classStartingWith = (prefix) => `[class^="${prefix}"], [class*=" ${prefix}"]`;
const CARD = classStartingWith('video-card-content');
const CARD_TITLE = classStartingWith('info-title-text-');
const CARD_STATUS = classStartingWith('info-op-left-');
const CLICKABLE = 'button, a, [role="button"]';
const SEARCH_LABEL = '搜索作品';
const DELETE_PROMPT = /(确定|确认).{0,10}(移除|删除).{0,8}作品|(移除|删除).{0,8}作品.{0,10}(确定|确认)/;
const REVIEW_TITLE = '作品审核通知';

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

function readCard(card) {
    const title = card.querySelector(CARD_TITLE);
    const status = card.querySelector(CARD_STATUS);
    const link = card.querySelector('a[href]');
    const image = card.querySelector('img');
    return {
        has_title: !!title,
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

// The innermost visible elements whose text matches. A caption can say anything, so cards never count.
function noticesMatching(pattern, element = document.body) {
    if (element.matches(CARD) || !/移除|删除|失败|异常|加载中/.test(element.textContent)) return [];
    const inner = [...element.children].flatMap((child) => noticesMatching(pattern, child));
    if (inner.length) return inner;
    return visible(element) && !element.querySelector(CARD) && pattern.test(textOf(element)) ? [element] : [];
}

const reviewDialogs = () =>
    all('[role="dialog"], [class*="modal"], [class*="Modal"], [class*="dialog"], [class*="Dialog"], [class*="drawer"]')
        .filter((dialog) => visible(dialog, 100) && dialog.innerText.includes(REVIEW_TITLE));

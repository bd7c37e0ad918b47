// Dialect "b" of the upload page: the same page in another site's markup. Its incidental class names end in "-q7"
// instead of "-x1", its account tokens and picker rows carry the site's internal user id, a header "发布" that only
// opens a menu stands after the form's button, and the caption editor shows emoji codes as pictures. The works list
// that the click leads to is shown at once, with a card of the new work that the server's answer then settles.

const OTHER_NAMES = DIALECT === 'b';
const RENAMED = /-x1\b/g;
const renamed = name => OTHER_NAMES ? name.replace(RENAMED, '-q7') : name;

if (OTHER_NAMES) {
    // Before the page's scripts have run, and before any of its elements reaches the document.
    const rename = element => {
        for (const node of [element, ...element.querySelectorAll('[class]')]) {
            const name = node.getAttribute('class');
            if (name && RENAMED.test(name)) node.setAttribute('class', name.replace(RENAMED, '-q7'));
            RENAMED.lastIndex = 0;
        }
    };
    new MutationObserver(records => {
        for (const record of records) record.addedNodes.forEach(node => node.nodeType === Node.ELEMENT_NODE && rename(node));
    }).observe(document.documentElement, {childList: true, subtree: true});
    addEventListener('DOMContentLoaded', () => {
        for (const style of document.querySelectorAll('style')) style.textContent = style.textContent.replace(RENAMED, '-q7');
    });
    onRender.push(() => {
        const menu = el('div', {class: 'publish-menu-x1', hidden: ''}, el('div', {}, '发布视频'), el('div', {}, '发布图文'));
        const opener = onClick(el('button', {class: 'header-publish-x1', 'aria-haspopup': 'menu'}, '发布'),
            () => menu.hidden = !menu.hidden);
        document.body.append(el('header', 'top-bar-x1', opener, menu));
    });
}

// Emoji codes that the editor of dialect "b" shows as pictures.
const EMOJI_CODES = ['[微笑]', '[赞]', '[玫瑰]', '[捂脸]'];
const emojiPicture = code => el('img', {class: 'emoji-x1', alt: code, src: plainPicture('gold')});

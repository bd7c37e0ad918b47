// What every page script can use.

const all = (root, selector) => Array.from(root.querySelectorAll(selector));
const textOf = element => (element.innerText ?? element.textContent ?? '').trim();
const classOf = element => element.getAttribute('class') || '';
const squeezed = text => text.replace(/\s+/g, '');
const containsAny = (text, words) => words.some(word => text.includes(word));
const linesOf = text => text.split(/\r?\n/).map(line => line.trim()).filter(Boolean);

function isVisible(element) {
    const box = element.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return false;
    const style = getComputedStyle(element);
    return style.display !== 'none' && style.visibility !== 'hidden';
}

const allVisible = (root, selector) => all(root, selector).filter(isVisible);

const isDisabled = element =>
    Boolean(element.disabled) || element.getAttribute('aria-disabled') === 'true' || /disabled/i.test(classOf(element));

function centreOf(element) {
    const box = element.getBoundingClientRect();
    return {x: box.left + box.width / 2, y: box.top + box.height / 2};
}

// The elements below `root` whose text holds `word` (or a pattern), in document order. Reading the rendered text of
// every element of a large page is slow, so this only descends where the word is.
function holding(root, word, found = []) {
    for (let child = root.firstElementChild; child; child = child.nextElementSibling) {
        const text = child.textContent;
        if (!(word instanceof RegExp ? word.test(text) : text.includes(word))) continue;
        found.push(child);
        holding(child, word, found);
    }
    return found;
}

const showsText = (element, text) => element.textContent.includes(text) && isVisible(element) && textOf(element) === text;

const visibleWithText = (root, selector, text) =>
    holding(root, text).filter(element => element.matches(selector) && showsText(element, text));

// An editor's text as a post carries it: like its rendered text, but a picture that stands for an emoji code
// ("[微笑]") reads as that code, which the rendered text leaves out. Blocks and line breaks end lines.
function postedText(root) {
    let text = '';
    const endLine = () => {
        if (text && !text.endsWith('\n')) text += '\n';
    };
    const walk = node => {
        if (node.nodeType === Node.TEXT_NODE) return void (text += node.data);
        if (node.nodeType !== Node.ELEMENT_NODE) return;
        if (node.localName === 'br') return void (text += '\n');
        if (node.localName === 'img') return void (text += node.getAttribute('alt') || '');
        const display = getComputedStyle(node).display;
        if (display === 'none') return;
        const block = !display.startsWith('inline') && display !== 'contents';
        if (block) endLine();
        node.childNodes.forEach(walk);
        if (block) endLine();
    };
    root.childNodes.forEach(walk);
    return text;
}

// Of CSS selectors, the first that has a visible match gives the live element: the last of its matches.
function lastVisibleOf(selectors) {
    for (const selector of selectors) {
        const found = allVisible(document, selector);
        if (found.length) return found[found.length - 1];
    }
    return null;
}

// The values of the attributes of these elements that may name an account, in lower case: all but our own marks and
// those that only style or place an element.
function markValues(elements) {
    const SAY_NOTHING = /^(data-tamor-|class$|style$|contenteditable$|tabindex$|role$|aria-|hidden$|draggable$|dir$)/;
    const values = new Set();
    for (const element of elements) {
        for (const {name, value} of element.attributes) {
            if (!SAY_NOTHING.test(name) && value.trim()) values.add(value.trim().toLowerCase());
        }
    }
    return [...values];
}

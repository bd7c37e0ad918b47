// Reads what the post will carry from the caption editor: its text, and the account tokens in it.
// `editors`: CSS selectors, the first that has a visible match wins, and of its matches the last.
function (editors) {
    const looksMentioned = text => /^@\S/.test(text);
    const markupOf = element =>
        Array.from(element.attributes, ({name, value}) => `${name}=${value}`).join(' ').toLowerCase();
    // As for the picker's rows: these only style or place an element.
    const SAY_NOTHING = /^(data-tamor-|class$|style$|contenteditable$|tabindex$|role$|aria-|hidden$|draggable$|dir$)/;
    const isLocked = element => element.getAttribute('contenteditable') === 'false';
    const isToken = element => {
        const [red, , blue] = (getComputedStyle(element).color.match(/[\d.]+/g) || []).map(Number);
        return isLocked(element) || element.localName === 'a' || blue > red + 20 ||
            containsAny(markupOf(element), ['mention', 'friend', 'user', 'account', 'douyin', 'aweme', 'at-']);
    };

    let editor = null;
    for (const selector of editors) {
        const found = allVisible(document, selector);
        if (found.length) {
            editor = found[found.length - 1];
            break;
        }
    }
    if (!editor) return {found: false};
    const candidates = all(editor, '*').filter(element => looksMentioned(textOf(element)) && isToken(element));
    // A token made of nested elements counts once, as its outermost element.
    const tokens = candidates.filter(token => !candidates.some(outer => outer !== token && outer.contains(token)));
    return {
        found: true,
        text: postedText(editor),
        tokens: tokens.map(token => ({
            text: textOf(token),
            marks: [token, ...token.querySelectorAll('*')].flatMap(element => Array.from(element.attributes))
                .filter(({name}) => !SAY_NOTHING.test(name)).map(({value}) => value.trim().toLowerCase()).filter(Boolean),
        })),
    };
}

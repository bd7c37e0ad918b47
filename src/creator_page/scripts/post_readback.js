// Reads what the post will carry from the caption editor: its text, and the account tokens in it.
// `editors`: CSS selectors, the first that has a visible match wins, and of its matches the last.
function (editors) {
    const looksMentioned = text => /^@\S/.test(text);
    const markupOf = element =>
        Array.from(element.attributes, ({name, value}) => `${name}=${value}`).join(' ').toLowerCase();
    const isLocked = element => element.getAttribute('contenteditable') === 'false';
    const isToken = element => {
        const [red, , blue] = (getComputedStyle(element).color.match(/[\d.]+/g) || []).map(Number);
        return isLocked(element) || element.localName === 'a' || blue > red + 20 ||
            containsAny(markupOf(element), ['mention', 'friend', 'user', 'account', 'douyin', 'aweme', 'at-']);
    };

    const editor = lastVisibleOf(editors);
    if (!editor) return {found: false};
    const candidates = all(editor, '*').filter(element => looksMentioned(textOf(element)) && isToken(element));
    // A token made of nested elements counts once, as its outermost element.
    const tokens = candidates.filter(token => !candidates.some(outer => outer !== token && outer.contains(token)));
    return {
        found: true,
        text: postedText(editor),
        tokens: tokens.map(token => ({
            text: textOf(token),
            marks: markValues([token, ...token.querySelectorAll('*')]),
        })),
    };
}

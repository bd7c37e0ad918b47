// Runs on the caption editor: counts what looks like a mention in it, and names the page's account tokens.
function (name) {
    const looksMentioned = text => /^@\S/.test(text);
    const bare = text => squeezed(text.replace(/[\u200b-\u200d\ufeff]/g, '')).toLowerCase();
    const markupOf = element =>
        Array.from(element.attributes, ({name, value}) => `${name}=${value}`).join(' ').toLowerCase();
    const isLocked = element => element.getAttribute('contenteditable') === 'false';

    function isSemantic(element) {
        const text = textOf(element);
        return looksMentioned(text) && text.length <= 100 &&
            !Array.from(element.children).some(child => looksMentioned(textOf(child))) &&
            (isLocked(element) || element.localName === 'a' ||
                containsAny(markupOf(element), ['mention', 'friend', 'douyin', 'aweme']));
    }

    function isToken(element) {
        const [red, , blue] = (getComputedStyle(element).color.match(/[\d.]+/g) || []).map(Number);
        return isLocked(element) || blue > red + 20 ||
            containsAny(markupOf(element), ['mention', 'user', 'account', 'douyin', 'aweme', 'at-']);
    }

    const nameOn = element => textOf(element).replace(/^@/, '').trim().toLowerCase();
    const tokens = all(document, '[contenteditable="true"] *').filter(isToken);
    // A token made of nested elements counts once.
    const isWrapper = token => tokens.some(inner => inner !== token && token.contains(inner) && nameOn(inner) === nameOn(token));
    const text = textOf(this);
    return {
        semanticCount: all(this, '*').filter(isSemantic).length,
        mentionLineCount: linesOf(text).filter(looksMentioned).length,
        mentionTextCount: (text.match(/@[^\s@#，,。;；！!？?、（）()【】[\]]+/g) || []).length,
        literalQueryVisible: Boolean(name) && bare(text).includes(`@${bare(name)}`),
        tokenNames: tokens.filter(token => !isWrapper(token)).map(nameOn),
    };
}

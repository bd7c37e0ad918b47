// The elements under `this` that a locator describes. `want` is 'first', 'all' or 'texts'.
function (query, want) {
    const UNSEEN = 'script, style, noscript';
    const normalised = (text) => text.replace(/\s+/g, ' ').trim();

    const seenText = (node) => {
        if (node.nodeType === Node.TEXT_NODE) return node.data;
        if (node.nodeType !== Node.ELEMENT_NODE || node.matches(UNSEEN)) return '';
        return node.querySelector(UNSEEN) ? [...node.childNodes].map(seenText).join('') : node.textContent;
    };
    const textIs = (text) => (element) => normalised(seenText(element)) === normalised(text);
    const textHas = (text) => (element) => normalised(seenText(element)).includes(normalised(text));

    // Descends only where the first word occurs, which keeps a large page cheap.
    const innermost = (matches) => {
        const word = normalised(query.value).split(' ')[0];
        const found = [];
        const visit = (element) => {
            if (!element.textContent.includes(word) || element.matches(UNSEEN)) return;
            const before = found.length;
            visitChildren(element);
            if (found.length === before && matches(element)) found.push(element);
        };
        const visitChildren = (parent) => {
            for (let child = parent.firstElementChild; child; child = child.nextElementSibling) visit(child);
        };
        if (this !== document) visitChildren(this);
        else if (document.body) visit(document.body);
        return found;
    };

    const byAttribute = (matches) =>
        [...this.querySelectorAll(`[${CSS.escape(query.name)}]`)].filter((e) => matches(e.getAttribute(query.name)));

    const byXPath = () => {
        const nodes = document.evaluate(query.value, this, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE);
        return Array.from({length: nodes.snapshotLength}, (_, index) => nodes.snapshotItem(index))
            .filter((node) => node.nodeType === Node.ELEMENT_NODE);
    };

    let found = {
        css: () => [...this.querySelectorAll(query.value)],
        xpath: byXPath,
        attribute: () => byAttribute((value) => value === query.value),
        attribute_prefix: () => byAttribute((value) => value.startsWith(query.value)),
        attribute_contains: () => byAttribute((value) => value.includes(query.value)),
        text: () => innermost(textIs(query.value)),
        text_contains: () => innermost(textHas(query.value)),
    }[query.kind]();
    if ('with_text' in query) found = found.filter(textIs(query.with_text));
    if ('containing_text' in query) found = found.filter(textHas(query.containing_text));
    if (query.displayed) found = found.filter(isDisplayed);

    if (want === 'texts') return found.map(renderedText);
    // A list costs a second round trip.
    return want === 'all' && found.length > 1 ? found : found[0];
}

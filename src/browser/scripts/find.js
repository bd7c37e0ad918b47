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

    // The elements whose own text matches and none of whose descendants' does, in document order. It descends only
    // where the first word occurs, and reads no subtree that lies after the first one that `enough` accepts.
    const innermost = (matches, enough) => {
        const word = normalised(query.value).split(' ')[0];
        const found = [];
        const visit = (element) => {
            if (!element.textContent.includes(word) || element.matches(UNSEEN)) return false;
            const before = found.length;
            if (visitChildren(element)) return true;
            if (found.length > before || !matches(element)) return false;
            found.push(element);
            return enough(element);
        };
        const visitChildren = (parent) => {
            for (let child = parent.firstElementChild; child; child = child.nextElementSibling) {
                if (visit(child)) return true;
            }
            return false;
        };
        // The whole page's text is not read for the first test: each child is read as it comes.
        if (this !== document) visitChildren(this);
        else if (document.body && !document.body.matches(UNSEEN)) {
            if (!visitChildren(document.body) && found.length === 0 && matches(document.body)) {
                found.push(document.body);
            }
        }
        return found;
    };

    const byAttribute = (matches) =>
        [...this.querySelectorAll(`[${CSS.escape(query.name)}]`)].filter((e) => matches(e.getAttribute(query.name)));

    const byXPath = () => {
        const nodes = document.evaluate(query.value, this, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE);
        return Array.from({length: nodes.snapshotLength}, (_, index) => nodes.snapshotItem(index))
            .filter((node) => node.nodeType === Node.ELEMENT_NODE);
    };

    const filters = [];
    if ('with_text' in query) filters.push(textIs(query.with_text));
    if ('containing_text' in query) filters.push(textHas(query.containing_text));
    if (query.displayed) filters.push(isDisplayed);
    const accepted = (element) => filters.every((filter) => filter(element));
    // One element is wanted: the text search ends at the first that the filters accept.
    const enough = want === 'first' ? accepted : () => false;

    const found = {
        css: () => [...this.querySelectorAll(query.value)],
        xpath: byXPath,
        attribute: () => byAttribute((value) => value === query.value),
        attribute_prefix: () => byAttribute((value) => value.startsWith(query.value)),
        attribute_contains: () => byAttribute((value) => value.includes(query.value)),
        text: () => innermost(textIs(query.value), enough),
        text_contains: () => innermost(textHas(query.value), enough),
    }[query.kind]().filter(accepted);

    if (want === 'texts') return found.map(renderedText);
    // A list costs a second round trip.
    return want === 'all' && found.length > 1 ? found : found[0];
}

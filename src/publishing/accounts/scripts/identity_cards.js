// The account cards on the page, each a Douyin id line and what stands around it, and the page's login signs. A card
// tells whether the page marks it as the logged-in user's own (the header's account area) or as one of a list of
// accounts to choose from.
function () {
    const LABEL = '抖音号';
    // Above the id line, a card ends below the first element that holds a second id.
    const LEVELS = 4;
    const LONGEST = 80;
    // Their texts ("复制", "已认证" as a button) are neither name nor id.
    const CONTROLS = 'button, [role=button], input, select, textarea, svg, script, style, noscript';
    const OWN_AREA = 'header, [role=banner], [aria-current]:not([aria-current=false])';
    const CHOICES = '[role=menu], [role=menuitem], [role=listbox], [role=option]';

    const shown = node => {
        const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
        return element && isVisible(element);
    };
    // The visible text nodes below `root`, leaving out controls inside it.
    const textNodes = root => {
        const nodes = [];
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
            acceptNode: node => node.nodeType === Node.ELEMENT_NODE
                ? (node !== root && node.matches(CONTROLS) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_SKIP)
                : NodeFilter.FILTER_ACCEPT,
        });
        for (let node = walker.nextNode(); node; node = walker.nextNode())
            if (node.textContent.trim() && shown(node)) nodes.push(node);
        return nodes;
    };
    const ownText = element => [...element.childNodes]
        .filter(node => node.nodeType === Node.TEXT_NODE).map(node => node.textContent).join('').trim();
    const labels = all(document, 'body *').filter(
        element => ownText(element).includes(LABEL) && isVisible(element) && !element.closest(CONTROLS));
    const labelsIn = element => labels.filter(label => element.contains(label)).length;

    // The label's line: the nearest element around it that also holds what follows the label.
    function idLine(label) {
        let line = label;
        const after = element => textNodes(element).map(node => node.textContent).join('').split(LABEL)[1] ?? '';
        while (!after(line).replace(/[：:\s]/g, '') && line.parentElement && line.parentElement !== document.body &&
               labelsIn(line.parentElement) === 1)
            line = line.parentElement;
        return line;
    }
    // Texts before the label belong to the name, those after it, one piece per text node, to the id.
    function splitLine(line) {
        const before = [];
        const pieces = [];
        let labelSeen = false;
        for (const node of textNodes(line)) {
            const text = node.textContent;
            if (labelSeen) {
                pieces.push(text);
            } else if (text.includes(LABEL)) {
                labelSeen = true;
                const [head, ...tail] = text.split(LABEL);
                before.push(head);
                pieces.push(tail.join(LABEL).replace(/^[\s：:]+/, ''));
            } else {
                before.push(text);
            }
        }
        // The label's colon may stand in an element of its own.
        while (pieces.length && !pieces[0].replace(/^[\s：:]+/, '')) pieces.shift();
        if (pieces.length) pieces[0] = pieces[0].replace(/^[\s：:]+/, '');
        return {before: before.join('').trim(), pieces};
    }
    function cardAround(line) {
        let card = line;
        for (let level = 0; level < LEVELS && !card.matches(OWN_AREA); ++level) {
            const up = card.parentElement;
            if (!up || up === document.body || labelsIn(up) !== 1) break;
            card = up;
        }
        return card;
    }
    function names(card, line, before) {
        const texts = [];
        for (const element of [card, ...all(card, '*')]) {
            if (element.closest(CONTROLS) && card.contains(element.closest(CONTROLS))) continue;
            if (element === line) {
                if (before) texts.push(before);
                continue;
            }
            if (line.contains(element) || !isVisible(element)) continue;
            const text = ownText(element);
            if (text && [...text].length <= LONGEST) texts.push(text);
        }
        return texts;
    }

    const cards = [];
    const seen = new Set();
    for (const label of labels) {
        const line = idLine(label);
        const card = cardAround(line);
        if (seen.has(card)) continue;
        seen.add(card);
        const {before, pieces} = splitLine(line);
        cards.push({
            names: names(card, line, before),
            id_pieces: pieces,
            text: textNodes(card).map(node => node.textContent.trim()).join('\n'),
            own: Boolean(line.closest(OWN_AREA)),
            choice: Boolean(line.closest(CHOICES)),
        });
    }
    return {login_signs: loginSigns(), cards};
}

// Marks the row of the mention picker whose Douyin id or nickname is exactly `name`.
function (name, marker) {
    const MARK = 'data-tamor-mention-candidate';
    const wanted = name.toLowerCase();
    const bare = text => text.trim().replace(/^@/, '').trim();

    function describe(element) {
        const text = textOf(element);
        const id = (/抖音号\s*[：:]?\s*([A-Za-z0-9_-]+)/.exec(text)?.[1] ?? '').toLowerCase();
        const nameLines = linesOf(text).map(bare).filter(line => line && !containsAny(line, ['抖音号', '粉丝']));
        const lead = bare(text.split(/粉丝|抖音号/)[0]);
        const matched = [...nameLines, lead].find(line => line.toLowerCase() === wanted);
        const score = id === wanted ? 1000 : matched ? 800 : 0;
        const pictured = Boolean(element.querySelector('img'));
        return {element, text, id, score, pictured, shown: matched || lead || nameLines[0] || ''};
    }

    for (const marked of all(document, `[${MARK}]`)) marked.removeAttribute(MARK);
    const rows = holding(document.body, '抖音号')
        .filter(element => element.matches('div, li, [role="option"]') && isVisible(element))
        .map(describe)
        .filter(({text}) => text.length <= 360 && text.split('抖音号').length === 2);
    // Of nested elements that hold the same row, the innermost wins.
    const [best] = rows.filter(row => row.score > 0).sort((a, b) =>
        b.score - a.score || b.pictured - a.pictured || a.text.length - b.text.length ||
        a.element.contains(b.element) - b.element.contains(a.element));
    best?.element.setAttribute(MARK, marker);
    best?.element.setAttribute('data-tamor-mention-name', best.shown);
    best?.element.setAttribute('data-tamor-mention-id', best.id);
    // Tells whether the list still shows the same rows in the same order.
    const signature = rows.map(({text}) => text).join('\u0001');
    return {candidateCount: rows.length, exactVisible: Boolean(best), bestScore: best?.score ?? 0, signature};
}

// With `watch`, keeps from now on every message that the page shows about a cover that failed; without it, gives
// those kept so far. A toast may be gone again long before the publish click.
function (watch) {
    const KEPT = Symbol.for('tamor-cover-messages');
    const FAILED = ['失败', '未能', '出错', '请重试'];
    if (!watch) return window[KEPT]?.messages ?? [];
    window[KEPT]?.observer.disconnect();
    const messages = [];
    const look = node => {
        const text = ((node.nodeType === Node.TEXT_NODE ? node.data : node.textContent) || '').trim();
        if (text.length <= 200 && text.includes('封面') && containsAny(text, FAILED) && !messages.includes(text)) {
            messages.push(text);
        }
    };
    const observer = new MutationObserver(records => {
        for (const record of records) {
            if (record.type === 'characterData') look(record.target);
            record.addedNodes.forEach(look);
        }
    });
    observer.observe(document.body, {childList: true, subtree: true, characterData: true});
    window[KEPT] = {observer, messages};
    return messages;
}

// The short texts that stand near the Douyin id; the nickname is among them.
function () {
    const LEVELS = 4;
    const LONGEST = 80;
    const ownText = (element) =>
        [...element.childNodes]
            .filter((node) => node.nodeType === Node.TEXT_NODE)
            .map((node) => node.textContent.trim())
            .join(' ');

    const texts = new Set();
    for (const label of document.querySelectorAll('body *')) {
        if (!ownText(label).includes('抖音号')) continue;
        for (let level = 0, around = label; around && level < LEVELS; ++level, around = around.parentElement) {
            for (const child of around.children) {
                const text = (child.innerText || child.textContent || '').trim();
                if (text && [...text].length <= LONGEST) texts.add(text);
            }
        }
    }
    return [...texts];
}

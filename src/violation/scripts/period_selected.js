// True or false when the period's button says whether it is selected, else null.
function (labels) {
    const BUTTONS = 'button, [role="button"], [role="tab"]';
    const label = all(`${BUTTONS}, span, div`).find((element) => labels.includes(element.textContent.replace(/\s+/g, '')));
    if (!label) return false;
    let node = label.closest(BUTTONS) || label;
    for (let level = 0; node && level < 4; ++level, node = node.parentElement) {
        const marker = labelsOf(node, 'aria-selected', 'aria-pressed', 'data-state', 'class').toLowerCase();
        if (/(^|\s)true(\s|$)|(^|[\s_-])(active|selected|checked)([\s_-]|$)/.test(marker)) return true;
        if (/(^|\s)(false|inactive|unselected)(\s|$)/.test(marker)) return false;
    }
    return null;
}

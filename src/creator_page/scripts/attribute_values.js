// Runs on a picker row: the marks of the account that it stands for (the values of the attributes on it, inside it
// and on the two elements around it), and those that only the other rows of the list carry: their attribute values
// and the Douyin ids that they show.
function () {
    const holdsOneRow = element => (element.textContent.match(/抖音号/g) || []).length === 1;
    let row = this;
    while (row.parentElement && holdsOneRow(row.parentElement)) row = row.parentElement;
    const inside = element => [element, ...element.querySelectorAll('*')];
    const around = inside(this);
    for (let outer = this.parentElement, levels = 0; outer && levels < 2; outer = outer.parentElement, levels++) {
        around.push(outer);
    }
    const douyinId = element => (/抖音号\s*[：:]?\s*([A-Za-z0-9_-]+)/.exec(element.textContent)?.[1] ?? '').toLowerCase();
    const own = [...markValues(around), douyinId(this)].filter(Boolean);
    const others = Array.from(row.parentElement?.children ?? [])
        .filter(sibling => sibling !== row && holdsOneRow(sibling))
        .flatMap(sibling => [...markValues(inside(sibling)), douyinId(sibling)])
        .filter(value => value && !own.includes(value));
    return {own, others: [...new Set(others)]};
}

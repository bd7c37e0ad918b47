// The confirming button of the prompt's own dialog. The search ends before an ancestor that holds the list.
function () {
    const confirms = (element) => visible(element) && ['确定', '确认'].includes(textOf(element));
    let scope = noticesMatching(DELETE_PROMPT)[0];
    for (let level = 0; scope && level < 8 && !scope.querySelector(CARD); ++level, scope = scope.parentElement) {
        const button = all(CLICKABLE, scope).find(confirms) || all('*', scope).findLast(confirms);
        if (button) return button;
    }
    return null;
}

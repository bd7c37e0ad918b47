// The button of the prompt's own dialog that says one of `labels`; with `onlyEnabled`, only one that takes a click now.
// The search ends before an ancestor that holds the list.
function (labels, onlyEnabled) {
    const says = (element) => visible(element) && answers(element, labels) && (!onlyEnabled || enabled(element));
    let scope = noticesMatching(DELETE_PROMPT)[0];
    for (let level = 0; scope && level < 8 && !scope.querySelector(CARD); ++level, scope = scope.parentElement) {
        const button = all(CLICKABLE, scope).find(says) || all('*', scope).findLast(says);
        if (button) return button;
    }
    return null;
}

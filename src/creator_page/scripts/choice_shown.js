// Whether a visible element outside the list that it came from (`outside`, CSS selectors; empty for none) reads
// exactly `name`: how the page shows a choice once it is made.
function (name, outside) {
    return holding(document.body, name).some(element =>
        textOf(element) === name && isVisible(element) && !(outside && element.closest(outside)));
}

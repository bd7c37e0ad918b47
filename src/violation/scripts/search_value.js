function () {
    return searchBoxes().find((box) => visible(box))?.value || '';
}

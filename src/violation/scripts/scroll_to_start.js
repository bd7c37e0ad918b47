function () {
    const containers = new Set(cards().slice(-2).flatMap(overflowingAncestors));
    for (const container of [...containers, document.scrollingElement, document.body]) scrollTo(container, 0);
    searchBoxes()[0]?.scrollIntoView({block: 'center'});
}

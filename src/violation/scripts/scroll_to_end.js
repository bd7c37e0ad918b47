// The answer is the same twice in a row once the list has stopped growing.
function () {
    const container = overflowingAncestors(cards().pop()).find(scrolls) || document.scrollingElement;
    const before = container.scrollTop;
    scrollTo(container, container.scrollHeight);
    return [before, container.scrollTop, container.scrollHeight].map(Math.round).join('|');
}

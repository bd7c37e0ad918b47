// Less than a screen, so that a virtual list skips no card. Answers whether the list moved.
function () {
    const last = cards().pop();
    const hasRoom = (element) => element.scrollHeight - element.clientHeight - element.scrollTop > 2;
    const page = document.scrollingElement;
    const candidates = [...overflowingAncestors(last), ...(page.scrollHeight > innerHeight + 80 ? [page] : [])];
    const rank = (element) => 2 * hasRoom(element) + scrolls(element);
    const container = candidates.sort((left, right) => rank(right) - rank(left))[0] || page;

    const step = Math.round(Math.max(420, 0.9 * (container.clientHeight || innerHeight)));
    const before = container.scrollTop;
    scrollTo(container, before + step);
    (last || container).dispatchEvent(new WheelEvent('wheel', {deltaY: step, bubbles: true, cancelable: true}));
    if (last) sendScroll(last);
    return container.scrollTop > before + 2;
}

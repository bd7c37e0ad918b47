// Clicks the next-page control of any of the usual pagination widgets. Answers whether it did.
function () {
    const KNOWN = [
        'button[aria-label="下一页"]', 'button[title="下一页"]', 'a[aria-label="下一页"]', 'a[title="下一页"]',
        '.semi-page-next', '.ant-pagination-next', '.arco-pagination-item-next',
        '[class*="pagination-next"]', '[class*="pagination_next"]', '[class*="page-next"]',
        `:is([class*="pagination"], [class*="Pagination"], [role="navigation"]) :is(${CLICKABLE}, li)`,
    ];
    const NEXT_CLASS = /(pagination|page)[-_ ]*next|next[-_ ]*(pagination|page)|arco-pagination-item-next/i;
    const isNext = (element) => NEXT_CLASS.test(classOf(element)) ||
        [textOf(element), element.getAttribute('aria-label'), element.getAttribute('title')].includes('下一页');
    const disabled = (element) => [element, element.closest(`${CLICKABLE}, li`) || element].some((part) =>
        part.disabled || part.getAttribute('aria-disabled') === 'true' || /disabled/i.test(classOf(part)));

    const control = KNOWN.flatMap((selector) => all(selector)).find((element) => visible(element) && isNext(element));
    if (!control || disabled(control)) return false;
    const target = control.matches(CLICKABLE) ? control : control.querySelector(CLICKABLE) || control;
    if (disabled(target)) return false;
    target.scrollIntoView({block: 'center'});
    target.click();
    return true;
}

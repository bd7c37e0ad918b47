// Clicks the data centre's button of a period. Answers whether there was one.
function (labels) {
    const BUTTONS = 'button, [role="button"], [role="tab"]';
    const labelled = (selector) =>
        all(selector).filter((element) => labels.includes(element.textContent.replace(/\s+/g, '')) && visible(element));
    const area = (element) => element.offsetWidth * element.offsetHeight;
    const candidates = labelled(BUTTONS).length ? labelled(BUTTONS) : labelled('span, div');
    const innermost = candidates.reverse().sort((left, right) => area(left) - area(right))[0];
    if (innermost) (innermost.closest(BUTTONS) || innermost).click();
    return !!innermost;
}

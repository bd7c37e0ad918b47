// Closes the notice in the page's dialog or, with `framed`, the one that fills this frame. Answers whether it clicked.
function (framed) {
    const root = framed ? document.body.innerText.includes(REVIEW_TITLE) && document.body : reviewDialogs()[0];
    if (!root) return false;
    const controls = all('button, [role="button"], [class*="close"], [class*="Close"]' + (framed ? ', [aria-label], [title]' : ''), root);
    const saysClose = (control) => /close/i.test(classOf(control)) ||
        /关闭|close|×|✕|x/i.test(`${labelsOf(control, 'aria-label', 'title')} ${textOf(control)}`);
    const inCorner = (control) => {
        const box = control.getBoundingClientRect();
        return framed && box.right > innerWidth - 90 && box.top < 90 && box.width > 10 && box.height > 10;
    };
    const control = controls.find(saysClose) || controls.find(inCorner);
    control?.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));
    return !!control;
}

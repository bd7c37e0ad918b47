// Clicks without the pointer. An SVG element has no click() of its own.
function () {
    if (!isEnabled(this)) return;
    if (this.click) this.click();
    else this.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, view: window}));
}

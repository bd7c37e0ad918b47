// Does 'focus', 'blur' or 'caret_to_end' on the field that the element is, lies in or wraps.
function (action) {
    const INPUTS = 'textarea, input:not([type=hidden], [type=file], [type=checkbox], [type=radio])';
    const FIELDS = `${INPUTS}, [contenteditable]:not([contenteditable=false])`;

    const wrapped = () => [...this.querySelectorAll(FIELDS)].find(isDisplayed);
    const field = this.closest(FIELDS) ?? wrapped() ?? this;

    if (action === 'blur') field.blur();
    else field.focus();
    const focused = field.getRootNode().activeElement === field;
    if (focused && action === 'caret_to_end') getSelection().modify('move', 'forward', 'documentboundary');
    return {writable: focused && field.matches(':read-write'), empty: (field.value ?? field.innerHTML) === ''};
}

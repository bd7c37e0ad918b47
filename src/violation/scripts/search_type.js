// Types through the native setter, which is how the page's framework learns of a change.
function (query) {
    const box = searchBoxes().find((candidate) => visible(candidate));
    if (!box) return false;
    box.focus();
    for (const value of ['', query]) {
        Object.getOwnPropertyDescriptor(Object.getPrototypeOf(box), 'value').set.call(box, value);
        box.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'insertText', data: value}));
        box.dispatchEvent(new Event('change', {bubbles: true}));
    }
    for (const type of ['keydown', 'keypress', 'keyup']) {
        box.dispatchEvent(new KeyboardEvent(type, {bubbles: true, key: 'Enter', code: 'Enter', keyCode: 13, which: 13}));
    }
    return box.value === query;
}

// Runs on a picker row or an account token: the values of the attributes on it, inside it and on the two elements
// around it, which is where a page keeps the account that the element stands for. Our own marks and the attributes
// that only style or place an element say nothing of the account.
function () {
    const SAY_NOTHING = /^(data-tamor-|class$|style$|contenteditable$|tabindex$|role$|aria-|hidden$|draggable$|dir$)/;
    const around = [this, ...this.querySelectorAll('*')];
    for (let outer = this.parentElement, levels = 0; outer && levels < 2; outer = outer.parentElement, levels++) {
        around.push(outer);
    }
    const values = new Set();
    for (const element of around) {
        for (const {name, value} of element.attributes) {
            if (!SAY_NOTHING.test(name) && value.trim()) values.add(value.trim().toLowerCase());
        }
    }
    return [...values];
}

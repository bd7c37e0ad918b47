// Runs on a picker row: the values of the attributes on it, inside it and on the two elements around it, which is
// where a page keeps the account that the row stands for.
function () {
    const around = [this, ...this.querySelectorAll('*')];
    for (let outer = this.parentElement, levels = 0; outer && levels < 2; outer = outer.parentElement, levels++) {
        around.push(outer);
    }
    return markValues(around);
}

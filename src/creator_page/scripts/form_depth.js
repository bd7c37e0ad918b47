// Runs on a control: how deep in the document it meets the caption editor, which stands inside the upload form. A
// control of the form meets it within the form; a header or a menu elsewhere meets it only near the body. -1 without a
// visible editor. `editors`: as for the read-back.
function (editors) {
    const editor = lastVisibleOf(editors);
    if (!editor) return -1;
    let common = this;
    while (common && !common.contains(editor)) common = common.parentElement;
    let depth = 0;
    for (let element = common; element; element = element.parentElement) depth++;
    return depth;
}

function () {
    const area = (element) => element.offsetWidth * element.offsetHeight;
    const dialog = reviewDialogs().sort((left, right) => area(left) - area(right))[0];
    if (dialog) return dialog.innerText;

    let node = all('body *').find((element) =>
        !element.children.length && element.textContent.trim() === REVIEW_TITLE && visible(element) && !element.closest(CARD));
    for (let level = 0; node && level < 10; ++level, node = node.parentElement) {
        if (node.innerText.includes('审核结果') && node.innerText.includes('违规原因')) return node.innerText;
    }
    return '';
}

// The control that asks the list for more works, where the list has one instead of loading as it scrolls, brought
// into view.
function () {
    const LABELS = ['加载更多', '点击加载更多'];
    const says = (element) => LABELS.includes(element.textContent.replace(/\s+/g, '')) && !element.closest(CARD);
    const labelled = all(CLICKABLE).filter(says);
    const control = [...labelled, ...all('div, span, li').filter(says)].find((element) => visible(element));
    if (!control || !enabled(control)) return null;
    // Away from the edges, where a scroll bar of the list may lie over it.
    control.scrollIntoView({block: 'center'});
    return control;
}

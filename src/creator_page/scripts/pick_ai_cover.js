// Clicks the first cover that the editor recommends; false while it has none.
function () {
    const RECOMMENDED = '[class*="recommend"] img, [class*="Recommend"] img, [class*="ai-cover"] img, ' +
        '[class*="aiCover"] img, [class*="cover"] [class*="item"] img';
    const dialog = document.getElementById('dy-creator-content-modal-body') ??
        allVisible(document, '[role="dialog"], [class*="modal"]')[0];
    if (!dialog || textOf(dialog).includes('生成中')) return false;
    const choice = allVisible(dialog, RECOMMENDED)
        .map(image => image.closest('button, [role="button"], [class*="item"], [class*="card"]') ?? image)
        .find(target => !containsAny(textOf(target), ['AI生成封面', '上传封面']));
    choice?.click();
    return Boolean(choice);
}

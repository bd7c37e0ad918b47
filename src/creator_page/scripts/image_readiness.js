// Whether an image post can be published yet.
function () {
    const PROGRESS = '[class*="upload-progress"], [class*="progress-detail"], [role="progressbar"]';
    const isPreview = image =>
        /^(blob|data):/.test(image.src) || image.parentElement.closest('[class*="image"], [class*="preview"]');
    return {
        enabled: visibleWithText(document.body, 'button', '发布').some(button => !isDisabled(button)),
        progress: allVisible(document, PROGRESS).map(textOf).filter(Boolean),
        previews: allVisible(document, 'img').filter(isPreview).length,
        url: location.href,
    };
}

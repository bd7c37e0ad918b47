// The page's text, and the state of the upload in its media column on the right.
function () {
    const KEEP_FILE = ['上传过程中请不要删除/移动文件', '上传过程中请勿删除/移动文件'];
    const TRANSFER = ['已上传', '当前速度', '剩余时间'];
    const CANCEL = '取消上传';
    const ACTIVITY = [...KEEP_FILE, ...TRANSFER, CANCEL];
    const STATUS = ['正在上传', '上传中', '视频处理中', '正在处理视频', '转码中'];
    const EMPTY_CARD = ['点击上传', '视频文件拖入此区域'];
    const PROGRESS = '[class*="upload-progress"], [class*="uploading"], [class*="progress-detail"]';
    const BUTTON = 'button, [role="button"]';

    const body = document.body ?? document.createElement('body');
    const columnStart = 0.55 * Math.max(document.documentElement?.clientWidth ?? 0, innerWidth);
    const inMediaColumn = element => isVisible(element) && centreOf(element).x >= columnStart;
    const isPercentage = text => /^\d{1,3}%$/.test(text);

    // Measuring an element is costly, so only those with a word that matters are measured.
    const matters = new RegExp([...ACTIVITY, ...STATUS, ...EMPTY_CARD, '%', '发布', '重新上传', '添加音乐'].join('|'));
    const relevant = holding(body, matters);
    const texts = relevant.filter(leaf => !leaf.firstElementChild && inMediaColumn(leaf)).map(textOf);
    const columnHas = word => texts.some(text => text.includes(word));

    const showing = (selector, text) =>
        relevant.filter(element => element.matches(selector) && showsText(element, text));
    const hasEntry = text => showing(`${BUTTON}, div, span`, text).length > 0;
    const reupload = hasEntry('重新上传');
    const emptyUploadVisible = EMPTY_CARD.every(columnHas);
    const selectedFileCount = all(body, 'input[type="file"]').reduce((sum, input) => sum + input.files.length, 0);
    const videoPreviewCount = allVisible(body, 'video').length;
    return {
        url: location.href,
        body: body.innerText,
        publishEnabled: showing(BUTTON, '发布').some(button => !isDisabled(button)),
        editorReady: Boolean(body.querySelector('[class*="editor-comp-publish"], [contenteditable="true"]')),
        emptyUploadVisible,
        selectedFileCount,
        videoPreviewCount,
        videoPreviewReady: videoPreviewCount > 0 || (reupload && hasEntry('添加音乐')),
        uploadActivityVisible:
            KEEP_FILE.some(columnHas) || TRANSFER.every(columnHas) || (columnHas(CANCEL) && texts.some(isPercentage)),
        uploadActivityText: texts.filter(text => containsAny(text, ACTIVITY) || isPercentage(text)).slice(0, 6).join('；'),
        uploadStatusText: texts.filter(text => containsAny(text, STATUS)).slice(0, 4).join('；'),
        mediaAttached: !emptyUploadVisible &&
            (selectedFileCount > 0 || videoPreviewCount > 0 || reupload || all(body, PROGRESS).some(inMediaColumn)),
    };
}

// The media column: the empty card, the progress and the preview.
// Page switches: upload_ms; upload = no_entry | ignored | falls_back | stays_processing | silent.

function showUploadCard(column, events) {
    if (OPTIONS.upload === 'no_entry') return;
    const hint = el('div', {}, `点击上传 或直接将${IS_IMAGE_PAGE ? '图片' : '视频'}文件拖入此区域`);
    const entry = el('div', 'container-drag-x1', el('div', 'container-drag-icon'), hint);
    const card = withStaleCopies(entry);
    const stage = el('div', {}, card);
    const take = async files => {
        if (OPTIONS.upload === 'ignored') return;
        stage.replaceChildren(uploadProgress());
        events.accepted();
        const [sent] = await Promise.all([sendFiles(files), later(OPTIONS.upload_ms ?? 200)]);
        form.set('media', sent);
        if (OPTIONS.upload === 'falls_back') return stage.replaceChildren(card);
        if (OPTIONS.upload === 'silent') return stage.replaceChildren();
        stage.replaceChildren(el('div', 'upload-progress-x1', IS_IMAGE_PAGE ? '处理中' : '视频处理中'));
        if (OPTIONS.upload === 'stays_processing') return;
        await later();
        await events.finished();
        stage.replaceChildren(...mediaPreview(files));
    };
    column.append(stage, fileInput(entry, take, IS_IMAGE_PAGE));
}

async function sendFiles(files) {
    const sent = [];
    for (const file of files) sent.push(await sendFile(form.values.kind, file));
    return sent;
}

function uploadProgress() {
    const lines = ['37%', '已上传：1.2MB', '当前速度：3MB/s', '剩余时间：2秒', '取消上传'];
    return el('div', 'upload-progress-x1', ...lines.map(line => el('div', {}, line)));
}

function mediaPreview(files) {
    if (IS_IMAGE_PAGE) return files.map(file => el('img', {src: URL.createObjectURL(file)}));
    return [el('video'), el('button', {}, '重新上传'), el('button', {}, '添加音乐')];
}

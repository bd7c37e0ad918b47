// The media column: the empty card, the progress and the preview.
// Page switches: upload_ms; upload = no_entry | ignored | falls_back | stays_processing | silent | stalls.
// The progress line is rebuilt as the upload moves; `stalls` holds it at 37% and never ends the upload.

function showUploadCard(column, events) {
    if (OPTIONS.upload === 'no_entry') return;
    const hint = el('div', {}, `点击上传 或直接将${IS_IMAGE_PAGE ? '图片' : '视频'}文件拖入此区域`);
    const entry = el('div', 'container-drag-x1', el('div', 'container-drag-icon'), hint);
    const card = withStaleCopies(entry);
    const stage = el('div', {}, card);
    const take = async files => {
        if (OPTIONS.upload === 'ignored') return;
        const uploadMs = OPTIONS.upload_ms ?? 200;
        stage.replaceChildren(uploadProgress(files, uploadMs));
        events.accepted();
        if (OPTIONS.upload === 'stalls') return;
        const [sent] = await Promise.all([sendFiles(files), later(uploadMs)]);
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

// Moved on by `nudgeUpload()` too, for a page whose clock runs slower than the program's.
let uploadNudges = 0;
let renderUpload = () => {};
function nudgeUpload() {
    uploadNudges += 1;
    renderUpload();
}

function uploadProgress(files, uploadMs) {
    const box = el('div', 'upload-progress-x1');
    const megabytes = files.reduce((sum, file) => sum + file.size, 0) / 1048576;
    const started = performance.now();
    const render = () => {
        const share = OPTIONS.upload === 'stalls'
            ? 0.37
            : Math.min(0.99, (performance.now() - started) / uploadMs + uploadNudges / 100);
        // A stalled upload's time left grows, as a real one's does.
        const left = OPTIONS.upload === 'stalls' ? Math.round((performance.now() - started) / 1000) + 60
                                                 : Math.max(1, Math.round((1 - share) * uploadMs / 1000));
        const lines = [`${Math.floor(share * 100)}%`, `已上传：${(share * megabytes).toFixed(3)}MB`,
                       `当前速度：${OPTIONS.upload === 'stalls' ? 0 : 3}MB/s`, `剩余时间：${left}秒`, '取消上传'];
        box.replaceChildren(...lines.map(line => el('div', {}, line)));
    };
    render();
    renderUpload = render;
    const timer = setInterval(() => box.isConnected ? render() : clearInterval(timer), 250);
    return box;
}

function mediaPreview(files) {
    if (IS_IMAGE_PAGE) return files.map(file => el('img', {src: URL.createObjectURL(file)}));
    return [el('video'), el('button', {}, '重新上传'), el('button', {}, '添加音乐')];
}

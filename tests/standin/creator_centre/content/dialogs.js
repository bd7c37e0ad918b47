// The review notice, and the prompt and toasts of a deletion.

function showNotice({notice, framed}) {
    const lines = ['作品审核通知', '审核结果：不适宜公开', '违规原因', '画面', notice, '修改建议'].map(line => el('div', {}, line));
    if (!framed) {
        const close = el('button', {'aria-label': '关闭'}, '✕');
        const dialog = openModal(el('div', {style: 'width: 300px'}, close, ...lines));
        close.onclick = () => dialog.remove();
        return;
    }
    const corner = '<div role="button" style="position: fixed; top: 5px; right: 5px; padding: 12px" onclick="frameElement.remove()"></div>';
    const srcdoc = '<meta charset="utf-8">' + corner + lines.map(line => line.outerHTML).join('');
    document.body.append(el('iframe', {srcdoc, style: 'position: fixed; inset: 0; width: 100%; height: 100%'}));
}

const clearToasts = () => document.querySelectorAll('.semi-toast').forEach(toast => toast.remove());

// The prompt of a work with `late_prompt` shows only when the next search begins.
function askToDelete(work) {
    const open = () => {
        const confirm = onClick(el('button', {}, '确定'), async () => {
            dialog.remove();
            const {deleted} = await post('/standin/delete', {id: work.id, title: work.title});
            if (deleted) list.works = list.works.filter(other => other !== work);
            draw();
            document.body.append(el('div', 'semi-toast', deleted ? '删除成功' : '删除失败，请稍后重试'));
        });
        const dialog = openModal(el('div', {}, '确定要移除此作品吗'), el('div', {}, el('button', {}, '取消'), confirm));
    };
    work.extra.late_prompt ? addEventListener('input', open, {once: true}) : open();
}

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

// The page switch prompt_names_title makes the prompt name the work by its whole title, and rebuild_rows makes the list
// draw its rows on new elements once the prompt is open.
// The first click on the delete control of a work with `rebind_on_open` in its `extra` makes the list shift its rows;
// the prompt, opening a moment later, belongs to whatever the row shows then. With "restore" the rows are shifted back
// as soon as the prompt is open, so that only the prompt tells.
// The prompt of a work with `late_prompt` shows only when the next search begins.
function askToDelete(card) {
    const open = () => {
        const work = card.work;
        const confirm = onClick(el('button', {}, '确定'), async () => {
            dialog.remove();
            const {deleted} = await post('/standin/delete', {id: work.id, title: work.title});
            if (deleted && !OPTIONS.listed_after_delete) list.works = list.works.filter(other => other !== work);
            draw();
            document.body.append(el('div', 'semi-toast', deleted ? '删除成功' : '删除失败，请稍后重试'));
        });
        const cancel = onClick(el('button', {}, '取消'), () => dialog.remove());
        const question = OPTIONS.prompt_names_title ? `确定删除「${work.title}」这个作品吗？` : '确定要移除此作品吗';
        const dialog = openModal(el('div', {}, question), el('div', {}, cancel, confirm));
        if (rebinding === 'restore') setTimeout(draw, 0);
        if (OPTIONS.rebuild_rows) setTimeout(() => (rows.replaceChildren(), draw()), 0);
    };
    const rebinding = card.work.extra.rebind_on_open;
    if (card.work.extra.late_prompt) return addEventListener('input', open, {once: true});
    if (!rebinding || card.work.rebound) return open();
    card.work.rebound = true;
    shiftRows();
    setTimeout(open, 250);
}

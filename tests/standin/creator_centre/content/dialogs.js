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

const TOAST = inDialect({a: 'semi-toast', b: 'dy-toast'});
const clearToasts = () => document.querySelectorAll(`.${TOAST}`).forEach(toast => toast.remove());
const toast = (text) => document.body.append(el('div', {class: TOAST, role: 'status'}, text));

// How the prompt of a deletion speaks. Page switches:
//   prompt_names_title    the prompt names the work by its whole title
//   prompt_names_start    the prompt names the work by its first characters and "…"
//   prompt_in_card        the prompt is a bubble inside the card, not a dialog
//   countdown_ms          the confirming button counts down "确定（3）" for so long, and takes no click meanwhile
//   second_step           after the first confirmation the page asks again: "again" about the same work, "others"
//                         whether to delete the other works of its collection too (with "仅删除当前作品"), and
//                         "others_only" the same without that answer
//   optimistic_delete     the page says "删除成功" and hides the work before the centre has answered, whatever the
//                         answer, until the page is loaded again
//   rebuild_rows          the list draws its rows on new elements once the prompt is open
// The first click on the delete control of a work with `rebind_on_open` in its `extra` makes the list shift its rows;
// the prompt, opening a moment later, belongs to whatever the row shows then. With "restore" the rows are shifted back
// as soon as the prompt is open, so that only the prompt tells.
// The prompt of a work with `late_prompt` shows only when the next search begins.
const PROMPT = inDialect({a: {yes: '确定', plain: '确定要移除此作品吗', named: (name) => `确定删除${name}这个作品吗？`},
                          b: {yes: '确认', plain: '删除后不可恢复，确认删除该作品？', named: (name) => `确认删除作品${name}？删除后不可恢复`}});

function nameOf(work) {
    if (OPTIONS.prompt_names_start) return `「${[...work.title].slice(0, 6).join('')}…」`;
    return OPTIONS.prompt_names_title ? `「${work.title}」` : '';
}

// Asks `question` with `answers`, pairs of a label and what it does, in a dialog or, with prompt_in_card, in the card.
function ask(card, question, answers) {
    let close;
    const buttons = answers.map(([label, action]) => onClick(el('button', {}, label), () => (close(), action())));
    const content = [el('div', {}, question), el('div', {}, ...buttons)];
    if (OPTIONS.prompt_in_card) {
        const style = 'position: absolute; right: 8px; top: 20px; background: #fff; border: 1px solid #999; padding: 6px; z-index: 3';
        const bubble = el('div', {class: inDialect({a: 'semi-popover-x1', b: 'bubble-b7'}), style}, ...content);
        card.append(bubble);
        close = () => bubble.remove();
    } else if (DIALECT === 'b') {
        const style = 'position: fixed; top: 160px; left: 160px; background: #fff; border: 1px solid #999; padding: 12px; z-index: 10';
        const popup = el('div', {class: 'popup-b7', 'data-kind': 'confirm', style}, ...content);
        document.body.append(popup);
        close = () => popup.remove();
    } else {
        const dialog = openModal(...content);
        close = () => dialog.remove();
    }
    return buttons;
}

function countDown(button) {
    if (!OPTIONS.countdown_ms) return;
    const label = button.textContent;
    let left = 3;
    button.disabled = true;
    button.textContent = `${label}（${left}）`;
    const tick = setInterval(() => {
        if (--left > 0) return (button.textContent = `${label}（${left}）`);
        clearInterval(tick);
        button.textContent = label;
        button.disabled = false;
    }, OPTIONS.countdown_ms / 3);
}

async function deleteWorks(works) {
    const answers = works.map(work => post('/standin/delete', {id: work.id, title: work.title}));
    if (OPTIONS.optimistic_delete) {
        list.works = list.works.filter(other => !works.includes(other));
        draw();
        return toast('删除成功');
    }
    const deleted = (await Promise.all(answers)).every(answer => answer.deleted);
    if (deleted && !OPTIONS.listed_after_delete) list.works = list.works.filter(other => !works.includes(other));
    draw();
    toast(deleted ? '删除成功' : '删除失败，请稍后重试');
}

function askAgain(card, work) {
    const cancel = ['取消', () => {}];
    if (OPTIONS.second_step === 'again') {
        const [, yes] = ask(card, `作品删除后无法恢复，${PROMPT.yes}删除这个作品${nameOf(work)}吗？`, [cancel, [PROMPT.yes, () => deleteWorks([work])]]);
        return countDown(yes);
    }
    const collection = [work, ...list.works.filter(other => other !== work).slice(0, 2)];
    const answers = [cancel, ['全部删除', () => deleteWorks(collection)]];
    if (OPTIONS.second_step === 'others') answers.push(['仅删除当前作品', () => deleteWorks([work])]);
    ask(card, `${PROMPT.yes}同时删除合集内的其他作品吗？`, answers);
}

function askToDelete(card) {
    const open = () => {
        const work = card.work;
        const confirm = () => OPTIONS.second_step ? askAgain(card, work) : deleteWorks([work]);
        const question = nameOf(work) ? PROMPT.named(nameOf(work)) : PROMPT.plain;
        const [, yes] = ask(card, question, [['取消', () => {}], [PROMPT.yes, confirm]]);
        countDown(yes);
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

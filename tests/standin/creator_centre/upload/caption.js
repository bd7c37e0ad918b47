// The caption editor and its mention picker. Form values: text, mentions (ids), topics.
// Page switch: dead_mentions_from = n (from the n-th mention on, a click on a candidate makes no token).

// Near misses stand before the accounts that they resemble.
const KNOWN_USERS = [['张三三', 'zhangsan33'], ['张三', 'zhangsan'], ['李四的小号', 'lisi_880'], ['李四', 'LiSi_88']];

function captionSection(mediaColumn) {
    const classes = 'zone-container editor-kit-container editor editor-comp-publish notranslate';
    const editor = el('div', {class: classes, contenteditable: 'true'});
    const picker = el('div', {class: 'mention-picker-x1', hidden: ''});
    const echo = el('div', 'preview-caption-x1');
    mediaColumn.append(echo);

    const read = () => {
        const lines = editor.innerText.split('\n').map(line => line.trim()).filter(Boolean);
        form.set('text', lines.join('\n'));
        form.set('mentions', [...editor.querySelectorAll('.mention-token')].map(token => token.dataset.id));
        form.set('topics', lines.flatMap(line => line.match(/#\S+/g) || []).map(topic => topic.slice(1)));
        echo.textContent = lines.join(' ');
    };
    editor.addEventListener('input', event => {
        if (!event.isTrusted) return;
        read();
        offerMentions(picker, read);
    });
    return el('div', {}, el('h3', {}, '作品描述'), withStaleCopies(editor), picker);
}

async function offerMentions(picker, changed) {
    picker.hidden = true;
    const {focusNode: node, focusOffset: end} = getSelection();
    const query = node?.nodeType === Node.TEXT_NODE && /@([^\s@]+)$/.exec(node.data.slice(0, end));
    if (!query) return;
    await later();
    if (!getSelection().containsNode(node, true)) return;

    const choose = (name, id) => {
        picker.hidden = true;
        if (form.values.mentions.length + 1 >= OPTIONS.dead_mentions_from) return;
        const range = new Range();
        range.setStart(node, query.index);
        range.setEnd(node, end);
        range.deleteContents();
        const token = el('span', {class: 'mention-token', contenteditable: 'false', 'data-id': id}, `@${name}`);
        range.insertNode(token);
        token.after('\u00a0');
        changed();
    };
    const similar = KNOWN_USERS.filter(user => user.some(text => text.toLowerCase().includes(query[1].toLowerCase())));
    picker.replaceChildren(...similar.map(([name, id]) => onClick(
        el('div', 'mention-item-x1', el('img'), el('div', {}, name), el('div', {}, `抖音号：${id}`), el('div', {}, '粉丝 12')),
        () => choose(name, id))));
    picker.hidden = false;
}

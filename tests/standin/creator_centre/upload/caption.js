// The caption editor and its mention picker. Form values: text, mentions (ids), topics.
// Page switch: dead_mentions_from = n (from the n-th mention on, a click on a candidate makes no token).
//
// Switches of a live site's manners:
// - rebuilds_editor: every change, a mention's too, replaces the editor by a fresh copy of itself.
// - topic_suggestions = at_once | late: "#word" opens a list with popular topics first; a line break while the list
//   is open takes its first entry. A late list only opens if the caret still stands in the topic.
// - popular_id_nickname: a popular account whose nickname is another account's Douyin id is listed first, and the
//   account with that id comes a moment later.
// - changes_after_idle = caption | topic | mention: once typing has paused, the page changes what the editor holds
//   (the first line goes, the last topic becomes another, a mention becomes a similar account).

// Near misses stand before the accounts that they resemble.
const KNOWN_USERS = [['张三三', 'zhangsan33'], ['张三', 'zhangsan'], ['李四的小号', 'lisi_880'], ['李四', 'LiSi_88']];
const POPULAR_USERS = [['LiSi_88', 'hot_fan_9']];
const POPULAR_TOPICS = ['热门挑战', '美食推荐'];

function captionSection(mediaColumn) {
    const classes = 'zone-container editor-kit-container editor editor-comp-publish notranslate';
    let editor = el('div', {class: classes, contenteditable: 'true'});
    const picker = el('div', {class: 'mention-picker-x1', hidden: ''});
    const topics = el('div', {class: 'topic-picker-x1', hidden: ''});
    const echo = el('div', 'preview-caption-x1');
    mediaColumn.append(echo);
    let idle;

    const read = () => {
        const lines = editor.innerText.split('\n').map(line => line.trim()).filter(Boolean);
        form.set('text', lines.join('\n'));
        form.set('mentions', [...editor.querySelectorAll('.mention-token')].map(token => token.dataset.id));
        form.set('topics', lines.flatMap(line => line.match(/#[^\s#]+/g) || []).map(topic => topic.slice(1)));
        echo.textContent = lines.join(' ');
    };
    // As a framework renders it anew: the same content, in a new element that has the caret at its end.
    const rebuild = () => {
        const fresh = editor.cloneNode(true);
        wire(fresh);
        const focused = document.activeElement === editor;
        editor.replaceWith(fresh);
        editor = fresh;
        if (focused) {
            fresh.focus();
            const walker = document.createTreeWalker(fresh, NodeFilter.SHOW_TEXT);
            let last = null;
            for (let node = walker.nextNode(); node; node = walker.nextNode()) last = node;
            if (last) getSelection().collapse(last, last.length);
            else getSelection().collapse(fresh, fresh.childNodes.length);
        }
    };
    const changed = () => {
        read();
        if (OPTIONS.rebuilds_editor) rebuild();
        clearTimeout(idle);
        if (OPTIONS.changes_after_idle) idle = setTimeout(() => (changeByItself(editor), read()), OPTIONS.idle_ms ?? 300);
    };
    const wire = element => {
        element.addEventListener('input', event => {
            if (!event.isTrusted) return;
            offerMentions(picker, () => editor, changed);
            offerTopics(topics);
            changed();
        });
        element.addEventListener('keydown', event => {
            if (event.key !== 'Enter' || topics.hidden) return;
            event.preventDefault();
            takeTopic(topics, topics.firstChild.textContent);
            changed();
        }, true);
    };
    wire(editor);
    return el('div', {}, el('h3', {}, '作品描述'), withStaleCopies(editor), picker, topics);
}

// The text node with the caret, and the query that ends there.
function queryAtCaret(pattern) {
    const {focusNode: node, focusOffset: end} = getSelection();
    const query = node?.nodeType === Node.TEXT_NODE && pattern.exec(node.data.slice(0, end));
    return query ? {node, end, query} : null;
}

function replaceQuery({node, end, query}, ...content) {
    const range = new Range();
    range.setStart(node, query.index);
    range.setEnd(node, end);
    range.deleteContents();
    for (const part of content.reverse()) range.insertNode(typeof part === 'string' ? new Text(part) : part);
    getSelection().collapse(node.parentNode, node.parentNode.childNodes.length);
}

async function offerTopics(list) {
    list.hidden = true;
    if (!OPTIONS.topic_suggestions || !queryAtCaret(/#([^\s#@]+)$/)) return;
    if (OPTIONS.topic_suggestions === 'late') await later(150);
    const found = queryAtCaret(/#([^\s#@]+)$/);
    if (!found) return;
    list.replaceChildren(...[...POPULAR_TOPICS, found.query[1]].map(topic => el('div', 'topic-item-x1', `#${topic}`)));
    list.hidden = false;
}

function takeTopic(list, topic) {
    list.hidden = true;
    const found = queryAtCaret(/#([^\s#@]+)$/);
    if (found) replaceQuery(found, `${topic} `);
}

function changeByItself(editor) {
    if (OPTIONS.changes_after_idle === 'caption') {
        const walker = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT);
        const first = walker.nextNode();
        if (first) first.data = '';
    } else if (OPTIONS.changes_after_idle === 'topic') {
        editor.innerHTML = editor.innerHTML.replace(/#[^\s#<&]+(?![\s\S]*#)/, `#${POPULAR_TOPICS[0]}`);
    } else if (OPTIONS.changes_after_idle === 'mention') {
        const token = editor.querySelector('.mention-token');
        if (token) [token.textContent, token.dataset.id] = ['@张三三', 'zhangsan33'];
    }
}

async function offerMentions(picker, live, changed) {
    picker.hidden = true;
    if (!queryAtCaret(/@([^\s@]+)$/)) return;
    await later();
    const found = queryAtCaret(/@([^\s@]+)$/);
    if (!found || !live().contains(found.node)) return;
    const wanted = found.query[1].toLowerCase();

    const choose = (name, id) => {
        picker.hidden = true;
        if (form.values.mentions.length + 1 >= OPTIONS.dead_mentions_from) return;
        // The editor may have been rebuilt since the list opened.
        const at = live().contains(found.node) ? found : lastQuery(live(), found.query[0]);
        if (!at) return;
        const token = el('span', {class: 'mention-token', contenteditable: 'false', 'data-id': id}, `@${name}`);
        replaceQuery(at, token, '\u00a0');
        changed();
    };
    const row = ([name, id]) => onClick(
        el('div', 'mention-item-x1', el('img'), el('div', {}, name), el('div', {}, `抖音号：${id}`), el('div', {}, '粉丝 12')),
        () => choose(name, id));
    const similar = users => users.filter(user => user.some(text => text.toLowerCase().includes(wanted)));
    if (OPTIONS.popular_id_nickname) {
        picker.replaceChildren(...similar(POPULAR_USERS).map(row));
        picker.hidden = false;
        await later(150);
        if (picker.hidden) return;
        picker.append(...similar(KNOWN_USERS).map(row));
        return;
    }
    picker.replaceChildren(...similar(KNOWN_USERS).map(row));
    picker.hidden = false;
}

function lastQuery(editor, text) {
    const walker = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT);
    let found = null;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const index = node.data.lastIndexOf(text);
        if (index >= 0) found = {node, end: index + text.length, query: {index}};
    }
    return found;
}

// The caption editor and its mention picker. Form values: text, mentions (ids), topics.
// Page switch: dead_mentions_from = n (from the n-th mention on, a click on a candidate makes no token).
//
// Switches of a live site's manners:
// - rebuilds_editor: every change, a mention's too, replaces the editor by a fresh copy of itself.
// - topic_suggestions = at_once | late: "#word" opens a list with popular topics first; a line break while the list
//   is open takes its first entry. A late list only opens if the caret still stands in the topic.
// - popular_id_nickname: a popular account whose nickname is another account's Douyin id is listed first, and the
//   account with that id comes a moment later.
// - changes_after_idle = caption | topic | mention | mention_id: once typing has paused, the page changes what the
//   editor holds (the first line goes, the last topic becomes another, a mention becomes a similar account, or keeps
//   its nickname but stands for a look-alike account of the list); at most changes_times times (form.js).

// Near misses stand before the accounts that they resemble. The third is the site's own user id.
const KNOWN_USERS = [['张三三', 'zhangsan33', '71002'], ['张三', 'zhangsan', '71001'], ['李四的小号', 'lisi_880', '71004'],
    ['李四', 'LiSi_88', '71003']];
const POPULAR_USERS = [['LiSi_88', 'hot_fan_9', '71009']];
const POPULAR_TOPICS = ['热门挑战', '美食推荐'];
const douyinIdOf = uid => [...KNOWN_USERS, ...POPULAR_USERS].find(user => user[2] === uid)?.[1];
// Dialect "b" names its tokens otherwise, and keeps the internal user id on them.
const TOKEN = inDialect({a: {name: 'mention-token', id: 'data-id'}, b: {name: 'rich-at-node', id: 'data-user-id'}});
const tokenId = token => OTHER_NAMES ? douyinIdOf(token.getAttribute(TOKEN.id)) : token.getAttribute(TOKEN.id);

// The editor's text as the post will carry it, an emoji picture by its code.
function postedTextOf(editor) {
    const lines = [''];
    const walk = node => {
        if (node.nodeType === Node.TEXT_NODE) return void (lines[lines.length - 1] += node.data);
        if (node.localName === 'img') return void (lines[lines.length - 1] += node.alt);
        const block = node.localName === 'div' || node.localName === 'br';
        if (block) lines.push('');
        node.childNodes.forEach(walk);
    };
    editor.childNodes.forEach(walk);
    return lines.join('\n');
}

// Dialect "b" turns each emoji code that is typed into a picture, keeping the caret where it was in the text.
function showEmojiPictures(editor) {
    if (!OTHER_NAMES) return;
    const walker = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const code = EMOJI_CODES.find(code => node.data.includes(code));
        if (!code) continue;
        const at = node.data.indexOf(code);
        const selection = getSelection();
        const caret = selection.focusNode === node ? selection.focusOffset : -1;
        const rest = node.splitText(at);
        rest.data = rest.data.slice(code.length);
        node.after(emojiPicture(code));
        if (caret >= at + code.length) selection.collapse(rest, caret - at - code.length);
        else if (caret > at) selection.collapse(rest, 0);
        return showEmojiPictures(editor);
    }
}

function captionSection(mediaColumn) {
    const classes = 'zone-container editor-kit-container editor editor-comp-publish notranslate';
    let editor = el('div', {class: classes, contenteditable: 'true'});
    const picker = el('div', {class: 'mention-picker-x1', hidden: ''});
    const topics = el('div', {class: 'topic-picker-x1', hidden: ''});
    const echo = el('div', 'preview-caption-x1');
    mediaColumn.append(echo);
    let idle;

    const read = () => {
        const lines = postedTextOf(editor).split('\n').map(line => line.trim()).filter(Boolean);
        form.set('text', lines.join('\n'));
        form.set('mentions', [...editor.querySelectorAll(`.${TOKEN.name}`)].map(tokenId));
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
        if (OPTIONS.changes_after_idle) idle = setTimeout(() => (changeByPage(() => changeByItself(editor)), read()), OPTIONS.idle_ms ?? 300);
    };
    const wire = element => {
        element.addEventListener('input', event => {
            if (!event.isTrusted) return;
            showEmojiPictures(editor);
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

// Whether it changed anything.
function changeByItself(editor) {
    if (OPTIONS.changes_after_idle === 'caption') {
        const walker = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT);
        let first = walker.nextNode();
        while (first && !first.data.trim()) first = walker.nextNode();
        if (!first) return false;
        first.data = '';
    } else if (OPTIONS.changes_after_idle === 'topic') {
        const html = editor.innerHTML;
        editor.innerHTML = html.replace(/#[^\s#<&]+(?![\s\S]*#)/, `#${POPULAR_TOPICS[0]}`);
        return editor.innerHTML !== html;
    } else if (OPTIONS.changes_after_idle === 'mention') {
        const token = editor.querySelector(`.${TOKEN.name}`);
        if (!token) return false;
        token.textContent = '@张三三';
        token.setAttribute(TOKEN.id, OTHER_NAMES ? '71002' : 'zhangsan33');
    } else if (OPTIONS.changes_after_idle === 'mention_id') {
        // The nickname stays, but the token now stands for a look-alike account of the list.
        const token = editor.querySelector(`.${TOKEN.name}`);
        if (!token) return false;
        token.setAttribute(TOKEN.id, OTHER_NAMES ? '71004' : 'lisi_880');
    } else {
        return false;
    }
    return true;
}

async function offerMentions(picker, live, changed) {
    picker.hidden = true;
    if (!queryAtCaret(/@([^\s@]+)$/)) return;
    await later();
    const found = queryAtCaret(/@([^\s@]+)$/);
    if (!found || !live().contains(found.node)) return;
    const wanted = found.query[1].toLowerCase();

    const choose = (name, id, uid) => {
        picker.hidden = true;
        if (form.values.mentions.length + 1 >= OPTIONS.dead_mentions_from) return;
        // The editor may have been rebuilt since the list opened.
        const at = live().contains(found.node) ? found : lastQuery(live(), found.query[0]);
        if (!at) return;
        const token = el('span', {class: TOKEN.name, contenteditable: 'false', [TOKEN.id]: OTHER_NAMES ? uid : id}, `@${name}`);
        replaceQuery(at, token, '\u00a0');
        changed();
    };
    const marks = uid => OTHER_NAMES ? {class: 'at-user-row-x1', 'data-user-id': uid} : {class: 'mention-item-x1'};
    const row = ([name, id, uid]) => onClick(
        el('div', marks(uid), el('img'), el('div', {}, name), el('div', {}, `抖音号：${id}`), el('div', {}, '粉丝 12')),
        () => choose(name, id, uid));
    const similar = users => users.filter(user => user.slice(0, 2).some(text => text.toLowerCase().includes(wanted)));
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

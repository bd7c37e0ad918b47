// What every page of the stand-in has: the frame, small building blocks and the SMS dialog.
// Page switches: render_ms (how late things appear), trace_actions, dialect.

const OPTIONS = SITE.options || {};
// Which markup the pages speak: "a", the usual one, or another site's names for the same page ("b", ...). A page
// takes its class and attribute names through inDialect({a: ..., b: ...}), falling back to "a".
const DIALECT = OPTIONS.dialect || 'a';
const inDialect = names => names[DIALECT] ?? names.a;
// Each gets the page's main element, once the page renders.
const onRender = [];
// By name, what fills the body of an anchor type: (body, form) => {...}
const anchorTypes = {};

// el('div', 'a b', child, 'text') or el('input', {placeholder: '...'})
function el(tag, attributes = {}, ...children) {
    const element = document.createElement(tag);
    if (typeof attributes === 'string') attributes = {class: attributes};
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
    element.append(...children);
    return element;
}

// Like the real controls, these take no click made by a script.
function onClick(element, action) {
    element.addEventListener('click', event => event.isTrusted && action(event));
    return element;
}

// A dead, hidden copy before and after the control, as a rebuilt form leaves them.
function withStaleCopies(control) {
    const stale = () => el('div', {hidden: ''}, control.cloneNode(true));
    return el('div', {}, stale(), control, stale());
}

const later = (milliseconds = OPTIONS.render_ms ?? 40) => new Promise(resolve => setTimeout(resolve, milliseconds));

async function post(path, body = {}) {
    const headers = {'Content-Type': 'application/json'};
    return (await fetch(path, {method: 'POST', headers, body: JSON.stringify(body)})).json();
}

// Returns the mask; remove it to close the dialog.
function openModal(...content) {
    const mask = el('div', 'semi-modal-mask', el('div', {class: 'semi-modal', role: 'dialog'}, ...content));
    document.body.append(mask);
    return mask;
}

async function askForVerification(text) {
    const dialog = openModal(el('h3', {}, text), el('input'), el('button', {}, '获取验证码'));
    while ((await post('/standin/verification')).pending) await later(100);
    dialog.remove();
}

function showBlocker({blocker, verification}) {
    if (verification) askForVerification(blocker);
    else if (blocker) document.body.append(el('div', 'semi-toast', blocker));
}

// The request blocks the page, so the ledger has the action by the time that the browser reports it done.
function traceAction(event) {
    const request = new XMLHttpRequest();
    request.open('POST', '/standin/action', false);
    request.setRequestHeader('Content-Type', 'application/json');
    request.send(JSON.stringify({type: event.type, target: event.target.className || event.target.localName}));
}

addEventListener('DOMContentLoaded', async () => {
    if (OPTIONS.trace_actions) for (const type of ['click', 'input']) addEventListener(type, traceAction, true);
    const main = el('main');
    const links = ['高清发布', '首页', '内容管理', '互动管理', '数据中心'].map(name => el('div', {}, name));
    document.body.append(el('nav', {}, ...links), main);
    if (SITE.verification) askForVerification(SITE.verification);
    await later();
    for (const render of onRender) render(main);
});

// Who is logged in. Page switches:
//   home_fails        the page shows an error in the card's place
//   other_accounts    [{nickname, douyin_id, followers}]: accounts that the page shows before the own card, as
//   others_as         "recent" (a panel of recently visited accounts), "switch_menu" (a switch-account menu) or
//                     "cards" (cards like the own one, and nothing on the page says which is logged in)
//   id_written        "full_width" or "zero_width": the card writes the id in full-width forms, or after a zero-width
//                     space
//   stale_nickname    the card shows this name, as a page rendered before a change of name
//   logged_out_home   "name" or "card": to a browser whose login has ended (end_sessions), the page shows a login
//                     code and what it remembers of the account, its nickname or its whole card
const FULL_WIDTH_OFFSET = 0xfee0;

function writtenId(id) {
    if (OPTIONS.id_written === 'full_width')
        return [...id].map(c => String.fromCodePoint(c.codePointAt(0) + FULL_WIDTH_OFFSET)).join('');
    if (OPTIONS.id_written === 'zero_width') return '\u200b' + id;
    return id;
}

// Dialect a writes a card in plain blocks; dialect b splits the id over elements, after a label of its own, with a
// copy button and a badge, and names the account below its id.
function card(account, {own = false, id = account.douyin_id} = {}) {
    if (DIALECT === 'b') {
        const cut = Math.max(1, id.indexOf('.') > 0 ? id.indexOf('.') : Math.ceil(id.length / 2));
        const uid = el('p', 'acct-uid', el('span', {}, '抖音号'), el('span', {}, '：'),
                       el('span', {}, writtenId(id.slice(0, cut))), el('span', {}, id.slice(cut)),
                       el('button', 'acct-copy', '复制'), el('span', 'acct-badge', '已认证'));
        const stats = el('ul', 'acct-stats', el('li', {}, el('span', {}, '粉丝'), el('b', {}, `${account.followers}`)),
                         el('li', {}, el('span', {}, '关注'), el('b', {}, '18')));
        const info = el('div', 'acct-info', uid, el('h4', 'acct-name', account.nickname));
        return el('div', own ? {class: 'acct-bar', role: 'banner'} : 'acct-bar', el('i', 'acct-avatar'), info, stats);
    }
    const name = el('div', {}, el('div', {}, account.nickname), el('div', {}, `抖音号：${writtenId(id)}`));
    return el(own ? 'header' : 'div', 'header-x1', name, el('div', {}, `粉丝 ${account.followers}`));
}

function othersPanel() {
    const others = OPTIONS.other_accounts || [];
    if (!others.length) return [];
    const cards = others.map(account => card(account));
    switch (OPTIONS.others_as) {
    case 'switch_menu':
        return [el('div', {class: inDialect({a: 'switch-x1', b: 'acct-switch'}), role: 'menu'},
                   el('div', {}, '切换账号'), ...cards.map(item => el('div', {role: 'menuitem'}, item)))];
    case 'cards':
        return cards;
    default:
        return [el(inDialect({a: 'section', b: 'aside'}), inDialect({a: 'recent-x1', b: 'recent-visits'}),
                   el('div', {}, '最近访问'), ...cards)];
    }
}

function loggedOut(main) {
    const remembered = OPTIONS.logged_out_home === 'card'
        ? card(SITE, {own: true})
        : el(inDialect({a: 'header', b: 'div'}), inDialect({a: {class: 'header-x1'}, b: {role: 'banner'}}),
             el('div', {}, SITE.nickname));
    const login = inDialect({
        a: () => [el('button', 'login-x1', '登录'), el('div', {}, el('img', {alt: '登录二维码'}), '扫码登录')],
        b: () => [el('a', {class: 'acct-login', href: '#'}, '立即登录'),
                  el('div', 'qr-box', el('canvas', {'aria-label': '二维码', width: 120, height: 120}),
                     el('p', {}, '打开抖音 App 扫一扫'))],
    })();
    main.append(remembered, ...login);
}

onRender.push(main => {
    if (SITE.logged_out) return loggedOut(main);
    if (OPTIONS.home_fails) return main.append(el('div', {}, '网络请求错误'));
    const shown = {...SITE, nickname: OPTIONS.stale_nickname || SITE.nickname};
    const own = card(shown, {own: OPTIONS.others_as !== 'cards'});
    main.append(...othersPanel(), own);
});

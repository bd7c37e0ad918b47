// The login page, which waits for its code to be scanned. Dialect b leads with a phone and password form and shows
// its code without a word of scanning.
onRender.push(async main => {
    const content = inDialect({
        a: () => [el('h2', {}, '扫码登录'), el('div', {}, '验证码登录'), el('div', {}, '密码登录')],
        b: () => [el('div', 'login-tabs', el('span', {}, '手机号登录'), el('span', {}, '密码登录')),
                  el('input', {placeholder: '请输入手机号'}), el('input', {type: 'password', placeholder: '请输入密码'}),
                  el('button', 'login-submit', '登录'), el('canvas', {'aria-label': '登录二维码', width: 120, height: 120})],
    })();
    main.append(...content);
    while (!(await post('/standin/scanned')).scanned) await later(200);
    location.href = '/creator-micro/home';
});

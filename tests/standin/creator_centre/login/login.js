// The login page, which waits for its code to be scanned.
onRender.push(async main => {
    main.append(el('h2', {}, '扫码登录'), el('div', {}, '验证码登录'), el('div', {}, '密码登录'));
    while (!(await post('/standin/scanned')).scanned) await later(200);
    location.href = '/creator-micro/home';
});

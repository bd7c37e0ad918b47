// Who is logged in. Page switch: home_fails (the page shows an error in its place).
onRender.push(main => {
    if (OPTIONS.home_fails) return main.append(el('div', {}, '网络请求错误'));
    const name = el('div', {}, el('div', {}, SITE.nickname), el('div', {}, `抖音号：${SITE.douyin_id}`));
    main.append(el('div', 'header-x1', name, el('div', {}, `粉丝 ${SITE.followers}`)));
});

// The works list, with the pinned works on top.
// Page switch: stale_list_ms (the list is drawn first from an earlier answer, without the newest work, and for so long
// before the site's answer redraws it).

function workCard(work) {
    const actions = ['编辑作品', '设置权限', work.pinned ? '取消置顶' : '作品置顶', '删除作品'];
    const cover = el('img', {class: 'video-card-cover-x1', src: `/covers/${work.id}.jpeg?signature=${Math.random()}`});
    return el('div', {class: 'video-card-x1', 'data-work': work.id},
        el('a', {href: `/video/${work.id}`}, cover),
        el('div', {}, work.pinned ? '置顶' : ''),
        el('div', 'info-title-x1', work.title),
        el('div', 'info-time-x1', work.date),
        el('div', 'info-status-x1', work.status),
        el('div', {}, '播放 0 点赞 0 评论 0 分享 0'),
        el('div', {}, ...actions.map(action => el('span', {}, action))));
}

function drawWorks(list, listed) {
    const works = [...listed].sort((a, b) => b.pinned - a.pinned);
    list.replaceChildren(el('div', {}, `共 ${works.length} 个作品`), ...works.length ? works.map(workCard) : ['暂无作品']);
}

onRender.push(main => {
    const head = el('div', 'card-head-x1', el('h2', {}, '作品管理'), el('button', {}, '导出数据'));
    const list = el('div');
    main.append(head, list);
    if (!OPTIONS.stale_list_ms) return drawWorks(list, SITE.works);
    drawWorks(list, SITE.works.slice(1));
    setTimeout(() => drawWorks(list, SITE.works), OPTIONS.stale_list_ms);
});

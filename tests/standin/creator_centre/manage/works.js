// The works list, with the pinned works on top.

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

onRender.push(main => {
    const works = [...SITE.works].sort((a, b) => b.pinned - a.pinned);
    const head = el('div', 'card-head-x1', el('h2', {}, '作品管理'), el('button', {}, '导出数据'));
    main.append(head, el('div', {}, `共 ${works.length} 个作品`), ...works.length ? works.map(workCard) : ['暂无作品']);
});

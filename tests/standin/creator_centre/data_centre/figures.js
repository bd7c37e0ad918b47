// The operation figures of three periods.

onRender.push(main => {
    const figures = el('pre');
    const tabs = [['昨天', 1], ['近7日', 7], ['近30天', 30]].map(([label, days]) => {
        const tab = el('div', {role: 'tab', 'aria-selected': 'false'}, el('span', {}, label));
        tab.onclick = () => {
            for (const other of tabs) other.setAttribute('aria-selected', other === tab);
            figures.textContent = `播放量\n${days}.5万\n互动率 3.2%\n作品数据\n统计周期：2026.03.01 至 2026.03.${days}\n投稿量 ${days}`;
        };
        return tab;
    });
    main.append(el('h2', {}, '数据总览'), ...tabs, figures);
});

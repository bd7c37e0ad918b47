// The small controls of the form. Form values: star_task, collection, declaration, schedule.
// Page switches: collections (names), collection_stuck (the list never opens), no_declaration.

const DECLARATIONS = ['内容由AI生成', '内容为个人观点或见解', '内容含营销推广信息', '虚构演绎，仅供娱乐', '无需添加自主声明'];

// A dialog whose "确定" stores what was picked. `content` gets the function that picks.
async function openChoice(key, content) {
    await later();
    let picked;
    const confirm = onClick(el('button', {}, '确定'), () => {
        form.set(key, picked);
        dialog.remove();
    });
    const dialog = openModal(...content(value => picked = value), withStaleCopies(confirm));
}

function starTaskSection() {
    const content = pick => {
        const search = el('input', {placeholder: '输入任务id/任务名称'});
        const results = el('div', 'semi-spin semi-spin-middle semi-spin-block', '请搜索');
        const row = name => el('div', {}, onClick(el('span', 'semi-radio-inner'), () => pick(name)), name);
        search.addEventListener('input', async () => {
            await later();
            results.replaceChildren(row(search.value), row(`${search.value} 第二期`));
            results.classList.add('semi-spin-hidden');
        });
        return [search, results];
    };
    return withStaleCopies(onClick(el('span', {}, '请选择星图任务'), () => openChoice('star_task', content)));
}

function declarationSection() {
    if (OPTIONS.no_declaration) return '';
    const content = pick => DECLARATIONS.map(text => onClick(el('div', {}, text), () => pick(text)));
    return withStaleCopies(onClick(el('div', 'selectText-x1', '请选择自主声明'), () => openChoice('declaration', content)));
}

function collectionSection() {
    const control = el('div', 'semi-select select-collection-x1', '请选择合集');
    const list = el('div', {class: 'collection-list-x1', hidden: ''});
    const option = (name, ...rest) => onClick(el('div', {class: 'semi-select-option', role: 'option'}, name, ...rest), () => {
        form.set('collection', name);
        control.textContent = name;
        list.hidden = true;
    });
    // The tip keeps the list shut until it is answered.
    const tip = onClick(el('button', {}, '我知道了'), () => tip.remove());
    onClick(control, async () => {
        if (tip.isConnected || OPTIONS.collection_stuck) return;
        await later();
        const names = OPTIONS.collections ?? ['探店合集（旧）', '探店合集'];
        list.replaceChildren(option('不选择合集'), ...names.map(name => option(name, el('div', {}, '共 3 集'))));
        list.hidden = false;
    });
    return el('div', {}, withStaleCopies(control), list, tip);
}

function scheduleSection() {
    const time = el('input', {placeholder: '日期和时间', value: '2030-01-01 00:00', hidden: ''});
    const read = () => form.set('schedule', time.value);
    time.addEventListener('input', read);
    const timed = onClick(el('label', {}, '定时发布'), () => {
        time.hidden = false;
        read();
    });
    return el('div', {}, el('label', {}, '立即发布'), withStaleCopies(timed), time);
}

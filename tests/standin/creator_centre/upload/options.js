// The small controls of the form. Form values: star_task, collection, declaration, schedule.
// Page switches: collections (names), collection_stuck (the list never opens), no_declaration, time_step (minutes:
// the date picker moves a typed time down to its own step); drops_choice = star_task | collection | declaration
// (form.js).

// What the time box shows before anything is typed.
const DEFAULT_TIME = '2030-01-01 00:00';
const DECLARATIONS = ['内容由AI生成', '内容为个人观点或见解', '内容含营销推广信息', '虚构演绎，仅供娱乐', '无需添加自主声明'];

// A dialog whose "确定" stores what was picked, and hands it to `shown`. `content` gets the function that picks.
async function openChoice(key, content, shown = () => {}) {
    await later();
    let picked;
    const confirm = onClick(el('button', {}, '确定'), () => {
        form.set(key, picked);
        if (picked !== undefined) shown(picked);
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
    // The chosen task shows in the entry, or in dialect "b" as a tag beside it.
    const entry = el('span', {}, '请选择星图任务');
    const tag = el('span', 'star-tag-x1');
    const show = name => OTHER_NAMES ? tag.textContent = name : entry.textContent = name || '请选择星图任务';
    const shown = name => {
        show(name);
        dropsChoice('star_task', () => (form.set('star_task', undefined), show('')));
    };
    return el('div', {}, withStaleCopies(onClick(entry, () => openChoice('star_task', content, shown))), tag);
}

function declarationSection() {
    if (OPTIONS.no_declaration) return '';
    const content = pick => DECLARATIONS.map(text => onClick(el('div', {}, text), () => pick(text)));
    const control = el('div', 'selectText-x1', '请选择自主声明');
    const forget = () => {
        control.textContent = '请选择自主声明';
        form.set('declaration', undefined);
    };
    onProcessed.push(forget);
    const shown = text => {
        control.textContent = text;
        dropsChoice('declaration', forget);
    };
    return withStaleCopies(onClick(control, () => openChoice('declaration', content, shown)));
}

function collectionSection() {
    const control = el('div', 'semi-select select-collection-x1', '请选择合集');
    const list = el('div', {class: 'collection-list-x1', hidden: ''});
    const option = (name, ...rest) => onClick(el('div', {class: 'semi-select-option', role: 'option'}, name, ...rest), () => {
        form.set('collection', name);
        control.textContent = name;
        list.hidden = true;
        dropsChoice('collection', forget);
    });
    const forget = () => {
        control.textContent = '请选择合集';
        form.set('collection', undefined);
    };
    onProcessed.push(forget);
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
    const time = el('input', {placeholder: '日期和时间', value: DEFAULT_TIME, hidden: ''});
    let settle;
    const read = () => form.set('schedule', time.value);
    // Once typing has paused, the picker puts the time on its step.
    const onStep = () => {
        const [, day, hour, minute] = /^(\S+) (\d\d):(\d\d)$/.exec(time.value) || [];
        if (!day) return;
        const stepped = Math.floor(Number(minute) / OPTIONS.time_step) * OPTIONS.time_step;
        time.value = `${day} ${hour}:${String(stepped).padStart(2, '0')}`;
        read();
    };
    time.addEventListener('input', () => {
        read();
        clearTimeout(settle);
        if (OPTIONS.time_step) settle = setTimeout(onStep, 100);
    });
    onProcessed.push(() => {
        time.value = '';
        form.set('schedule', undefined);
    });
    const timed = onClick(el('label', {}, '定时发布'), () => {
        time.hidden = false;
        read();
    });
    return el('div', {}, el('label', {}, '立即发布'), withStaleCopies(timed), time);
}

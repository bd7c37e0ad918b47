// The location component: the mode switch, the scope tabs, and a debounced search over the life service's places.
// Page switches: no_mode_control, mode_stuck, no_scope_tabs, plain_candidates (rows without a role or class),
// location_never_commits, commission_needs_second_click; nearby_first (the list shows the places nearby until the
// answer to the typed query comes, nearby_ms later); changes_after_idle = location (a while after the commit the
// place is gone again; at most changes_times times, form.js).

// Where the operator's computer is, which need not be the account's city.
const NEARBY_PLACES = [['9003', '老街面馆', '上城区湖滨路1号'], ['9002', '老街面馆二店', '西湖区文三路80号']].map(
    ([poi_id, poi_name, simple_addr]) => ({poi_id, poi_name, address_info: {simple_addr}, suppliers: []}));

// `prefilled`: a place that the page chose by itself; it shows without the mode switch.
anchorTypes['位置'] = (body, form, prefilled) => {
    const {div, onPress, option, select, openDropdown, closeDropdown} = anchorUi;
    const SCOPES = {local: '本地', domestic: '国内', overseas: '国际'};
    let mode = '打卡模式', scope = 'local', latestSearch = 0, debounce;

    const input = el('input', {type: 'text', placeholder: '输入地理位置', 'aria-expanded': 'true'});
    const box = div('semi-select anchor-wide', el('span', 'semi-select-selection-placeholder', '输入地理位置'));
    const list = div('semi-select-option-list');

    function commit(place, merchandise = {}) {
        if (OPTIONS.location_never_commits) return;
        closeDropdown();
        box.replaceChildren(el('span', {class: 'semi-select-selection-text'}, place.poi_name));
        form.set('anchor', {type: '位置', poi_id: place.poi_id, mode, ...merchandise});
        if (OPTIONS.changes_after_idle === 'location') {
            setTimeout(() => changeByPage(() => {
                box.replaceChildren(el('span', 'semi-select-selection-placeholder', '输入地理位置'));
                form.set('anchor', undefined);
            }), OPTIONS.idle_ms ?? 300);
        }
    }

    function candidate(place) {
        const lines = [div('poi-name', place.poi_name), div('poi-address', place.address_info.simple_addr)];
        if (mode === '带货模式' && place.suppliers.length) {
            const entry = el('span', {class: 'poi-commission'}, `${place.suppliers.length}件返佣`);
            let ignoredClicks = OPTIONS.commission_needs_second_click ? 1 : 0;
            onPress(entry, () => ignoredClicks-- > 0 || openMerchandiseSheet(place, chosen => commit(place, chosen)));
            lines.push(div('poi-goods', '商品 ', entry));
        }
        if (OPTIONS.plain_candidates) return onPress(div('poi-card', ...lines), () => commit(place));
        return option(() => commit(place), ...lines);
    }

    function request(keywords, searchType) {
        return new Promise(resolve => {
            const call = new XMLHttpRequest();
            call.open('GET', '/aweme/v1/life/video_api/search/poi/?' +
                          new URLSearchParams({keywords, search_type: searchType, selected_city_code: '310000'}));
            call.onload = () => resolve(JSON.parse(call.responseText).poi_list);
            call.send();
        });
    }

    // The answer for the surroundings always comes first and is never shown.
    function search() {
        const keywords = input.value.trim(), number = ++latestSearch;
        clearTimeout(debounce);
        if (OPTIONS.nearby_first) {
            list.replaceChildren(...NEARBY_PLACES.map(candidate));
        } else {
            list.replaceChildren(...keywords ? [div('semi-select-loading-wrapper', '加载中...')] : []);
        }
        if (!keywords) return;
        debounce = setTimeout(async () => {
            await request(keywords, 'nearby');
            if (OPTIONS.nearby_first) await later(OPTIONS.nearby_ms ?? 400);
            const places = await request(keywords, scope);
            if (number !== latestSearch) return;
            const nothing = div('semi-select-option semi-select-option-empty', '暂无搜索结果');
            list.replaceChildren(...places.length ? places.map(candidate) : [nothing]);
            // A row with nothing else in its parent could not be told from the list.
            list.append(div('poi-footer', '找不到想要的地点？可以换个关键词，或者在抖音 App 中新增地点。'.repeat(4)));
        }, 80);
    }

    function scopeTabs() {
        const tabs = div('anchor-row');
        const draw = () => tabs.replaceChildren(...Object.entries(SCOPES).map(([id, name]) => {
            const text = el('span', {class: id === scope ? 'item-text-selected-k2' : 'item-text-k2'}, name);
            return onPress(el('div', {id}, text), () => {
                scope = id;
                draw();
                search();
            });
        }));
        draw();
        return tabs;
    }

    onPress(box, () => {
        if (!input.isConnected) box.replaceChildren(input);
        input.focus();
        if (!list.isConnected) openDropdown(box, ...OPTIONS.no_scope_tabs ? [] : [scopeTabs()], list);
    });
    input.addEventListener('input', search);

    if (!OPTIONS.no_mode_control && !prefilled) {
        body.append(select('anchor-mode', mode, ['打卡模式', '带货模式'], chosen => {
            if (OPTIONS.mode_stuck) return false;
            mode = chosen;
        }));
    }
    body.append(box);
    if (prefilled) commit(prefilled);
};

// The side sheet behind a place's commission entry. Select-all follows the suppliers' boxes.
function openMerchandiseSheet(place, commit) {
    const {div, row, toggle, openSheet} = anchorUi;
    const promotion = toggle('switch', false, {trustedOnly: true});
    const recommendation = toggle('switch', true);
    const boxes = place.suppliers.map((_, index) => toggle('checkbox', index === 0, {
        changed: () => selectAll.show(boxes.every(box => box.on)),
    }));
    const selectAll = toggle('checkbox', false, {changed: () => boxes.forEach(box => box.show(selectAll.on))});
    const confirm = () => commit({
        store_promotion: promotion.on,
        smart_recommendation: recommendation.on,
        suppliers: place.suppliers.filter((_, index) => boxes[index].on),
    });
    openSheet('添加位置', confirm, row('门店推广', promotion), row('门店智能推荐', recommendation),
              div('suppliers', row('选择带货商品范围', selectAll),
                  ...place.suppliers.map((name, index) => row(name, boxes[index]))));
}

// The anchor area of the upload form: the type dropdown, and the widgets that the anchor types share.
// Form value: anchor ({type}, and what the type adds).
// Page switches: stale_anchor_area (a hidden copy of the whole area, with a place chosen in it, stands before the live
// one); place_prefilled = name (the page has chosen a place of that name by itself before anyone touched the area).

const anchorUi = {
    div: (className, ...children) => el('div', className, ...children),

    onPress: (element, action) => onClick(element, event => {
        event.stopPropagation();
        action();
    }),

    option: (choose, ...children) =>
        anchorUi.onPress(el('div', {class: 'semi-select-option', role: 'option'}, ...children), choose),

    closeDropdown: () => document.querySelector('.anchor-dropdown')?.remove(),

    // Lists are drawn in a portal at the end of the body, and only one is open at a time.
    openDropdown(below, ...children) {
        anchorUi.closeDropdown();
        const box = below.getBoundingClientRect();
        const portal = anchorUi.div('semi-portal anchor-dropdown', ...children);
        portal.style.cssText = `left:${box.left + scrollX}px;top:${box.bottom + scrollY + 4}px`;
        document.body.append(portal);
    },

    // A select that shows its value and offers `values`.
    select(className, shown, values, choose) {
        const {div, option, onPress, openDropdown, closeDropdown} = anchorUi;
        const label = div('semi-select-content-wrapper', div(className, shown));
        const select = div('semi-select', label);
        const options = () => values.map(value => option(() => {
            closeDropdown();
            if (choose(value) !== false) label.firstChild.textContent = value;
        }, div(className, value)));
        return onPress(select, () => openDropdown(select, div('semi-select-option-list', ...options())));
    },

    // Shows its state in nothing but its class, which holds "on" and "checked" whatever the state is.
    toggle(role, on, {trustedOnly = false, changed = () => {}} = {}) {
        const control = el('span', {role});
        control.show = state => {
            control.on = state;
            control.className = `anchor-button ${state ? 'is-checked' : 'unchecked'}`;
        };
        control.show(on);
        control.addEventListener('click', event => {
            if (trustedOnly && !event.isTrusted) return;
            control.show(!control.on);
            changed();
        });
        return control;
    },

    row: (label, control) => anchorUi.div('anchor-row', el('span', {}, label), control),

    // `confirm` answers false to keep the sheet open.
    openSheet(buttonText, confirm, ...content) {
        const {div, onPress} = anchorUi;
        document.querySelector('.semi-sidesheet')?.remove();
        const button = text => el('button', {class: 'footer-button-x1'}, text);
        const sheet = div('semi-sidesheet', div('semi-sidesheet-body', ...content),
                          div('semi-sidesheet-footer', onPress(button('取消'), () => sheet.remove()),
                              onPress(button(buttonText), () => confirm() !== false && sheet.remove())));
        document.body.append(sheet);
    },
};

function mountAnchorArea(host, form) {
    const {div, select} = anchorUi;
    const body = div('anchor-body');
    const chooseType = async type => {
        form.set('anchor', {type});
        body.replaceChildren();
        await later();
        body.replaceChildren();
        anchorTypes[type]?.(body, form);
    };
    const staleCopy = style => el('section', {style}, div('select-dropdown-option-video', '团购'), el('input'));
    const types = ['位置', '购物车', '小程序', '团购', '预约工具'];
    if (OPTIONS.stale_anchor_area) {
        host.append(el('div', {id: 'douyin_creator_pc_anchor_jump', hidden: ''}, div('select-dropdown-option-video', '位置'),
                       el('span', 'semi-select-selection-text', '老街面馆'), el('input')));
    }
    const prefilled = OPTIONS.place_prefilled;
    host.append(el('div', {id: 'douyin_creator_pc_anchor_jump'}, body, staleCopy('display:none'),
                     select('select-dropdown-option-video', prefilled ? '位置' : '请选择挂载类型', types, chooseType),
                     staleCopy('visibility:hidden;position:absolute')));
    if (prefilled) {
        form.set('anchor', {type: '位置'});
        anchorTypes['位置'](body, form, {poi_id: '9099', poi_name: prefilled});
    }
}

// The group-buy component: a product search whose list is drawn twice, and the side sheet that mounts the offer.
// Page switch: groupbuy_sheet_stays_open.

anchorTypes['团购'] = (body, form) => {
    const {div, onPress, option, row, toggle, openDropdown, closeDropdown, openSheet} = anchorUi;
    const OFFERS = [
        {id: '70010', name: '双人套餐（文三路店，周末不可用）'},
        {id: '7001', name: '双人套餐'},
        {id: '7002', name: '单人套餐'},
    ];
    const input = el('input', {type: 'text', placeholder: '搜索团购商品'});
    const box = div('semi-select anchor-wide', el('span', {}, '请选择团购商品'));
    const list = div('semi-select-option-list');
    let debounce;

    function configure(offer) {
        closeDropdown();
        const title = el('input', {type: 'text', maxlength: '10'});
        const recommendation = toggle('switch', false);
        let brandScope = '';
        const scopeChoice = text => onPress(el('label', {class: 'anchor-row'}, text), () => brandScope = text);
        const confirm = () => {
            if (OPTIONS.groupbuy_sheet_stays_open || !title.value) return false;
            box.replaceChildren(el('span', {}, title.value));
            form.set('anchor', {
                type: '团购',
                offer_id: offer.id,
                title: title.value,
                smart_recommendation: recommendation.on,
                brand_scope: brandScope,
            });
        };
        openSheet('添加', confirm, row('备注', el('input', {type: 'text'})), row('推广标题', title),
                  row('智能推荐相关商品', recommendation), scopeChoice('可推荐其他品牌的商品'),
                  scopeChoice('仅推荐同品牌商品'));
    }

    function showOffers() {
        const offers = OFFERS.filter(offer => input.value && offer.id.startsWith(input.value));
        const options = offers.map(offer => option(() => configure(offer), `${offer.name} ID ${offer.id}`));
        list.replaceChildren(...options.length ? options : [option(() => {}, '没有搜索到相关内容')]);
    }

    input.addEventListener('input', () => {
        clearTimeout(debounce);
        list.replaceChildren(option(() => {}, '加载中'));
        debounce = setTimeout(() => {
            showOffers();
            debounce = setTimeout(showOffers, 120);
        }, 80);
    });
    body.append(onPress(box, () => {
        if (!input.isConnected) box.replaceChildren(input);
        input.focus();
        if (!list.isConnected) openDropdown(box, list);
    }));
};

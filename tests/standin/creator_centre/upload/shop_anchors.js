// The bodies of the cart and mini-program anchors. Form values: cart ({link, product}), mini_program.
// Page switch: mini_program_stuck (its box never appears).

anchorTypes['购物车'] = body => {
    const link = el('input', {placeholder: '粘贴商品链接'});
    const add = onClick(el('span', {}, '添加链接'), async () => {
        await later();
        const product = el('input');
        const finish = onClick(el('button', {}, '完成编辑'), () => {
            form.set('cart', {link: link.value, product: product.value});
            dialog.remove();
        });
        const cancel = onClick(el('button', {}, '取消'), () => dialog.remove());
        const dialog = openModal(el('div', 'semi-input-wrapper input-inner-x1', product), el('div', 'modal-footer-x1', cancel, finish));
    });
    body.append(el('div', {}, link, add));
};

anchorTypes['小程序'] = body => {
    const link = el('input');
    link.addEventListener('input', () => form.set('mini_program', link.value));
    const hint = onClick(el('div', {}, '粘贴抖音小程序链接'), async () => {
        await later();
        if (!OPTIONS.mini_program_stuck) hint.replaceWith(el('div', 'semi-input-wrapper semi-select-input', link));
    });
    body.append(hint);
};

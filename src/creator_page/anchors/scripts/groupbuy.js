// The side sheet of a group-buy offer.

function driveRecommendation(on, verify) {
    const text = '智能推荐相关商品';
    const label = visibleContaining(document.body, text).pop();
    return driveSwitch(controlNear(label, SWITCH_CONTROL, 5), text, on, verify);
}

function verifyOfferMounted(title, id) {
    if (allVisible(document, OPEN_SHEET).length) return failed('点击添加后团购配置面板仍未关闭');
    if (!liveAnchorArea()) return failed('添加后团购挂载区域已经消失');
    const shown = anchorAreaText();
    return shown.includes(title) || shown.includes(id) ? done() : failed('点击添加后页面未显示已选择的团购商品');
}

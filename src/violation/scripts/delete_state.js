function () {
    const shows = (pattern) => noticesMatching(pattern).length > 0;
    const prompt = noticesMatching(DELETE_PROMPT)[0];
    const dialog = prompt && dialogOf(prompt);
    // Answers of the dialog other than yes and no, such as one that deletes a whole collection.
    const ANSWERS = ['确定', '确认', '取消', '关闭', '仅删除当前作品'];
    const offersMore = !!dialog && all(CLICKABLE, dialog).some((control) =>
        visible(control) && !answers(control, ANSWERS) && /删除|移除/.test(textOf(control)));
    return {
        confirming: !!prompt,
        success: shows(/^删除成功$/),
        failure: shows(/删除失败|操作失败|网络异常/),
        loading: shows(/^加载中\.\.\.$/),
        // The works that the prompt's dialog names, as it prints them.
        named: prompt ? namesIn(textOf(dialog)) : [],
        prompt: prompt ? textOf(prompt) : '',
        offers_more: offersMore || (!!prompt && /其他作品|其余作品|所有作品|全部作品|批量|合集内|一并删除|同时删除/.test(textOf(prompt))),
    };
}

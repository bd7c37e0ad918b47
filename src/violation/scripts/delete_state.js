function () {
    const shows = (pattern) => noticesMatching(pattern).length > 0;
    const prompt = noticesMatching(DELETE_PROMPT)[0];
    return {
        confirming: !!prompt,
        success: shows(/^删除成功$/),
        failure: shows(/删除失败|操作失败|网络异常/),
        loading: shows(/^加载中\.\.\.$/),
        // The works that the prompt's dialog names, as it prints them.
        named: prompt ? namesIn(textOf(dialogOf(prompt))) : [],
    };
}

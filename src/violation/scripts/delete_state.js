function () {
    const shows = (pattern) => noticesMatching(pattern).length > 0;
    return {
        confirming: shows(DELETE_PROMPT),
        success: shows(/^删除成功$/),
        failure: shows(/删除失败|操作失败|网络异常/),
        loading: shows(/^加载中\.\.\.$/),
    };
}

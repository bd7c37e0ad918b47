function () {
    const SPINNERS = '[aria-busy="true"], [class*="loading"], [class*="Loading"], [class*="semi-spin"], [class*="Spin"], [class*="spinner"]';
    const busy = (element) => element.getAttribute('aria-busy') === 'true' ||
        /加载中|正在加载|加载更多/.test(textOf(element)) || /loading|semi-spin|spinner/i.test(classOf(element));
    const totals = [...document.body.innerText.matchAll(/作品\s*[（(]\s*(\d+)\s*[）)]/g)].map((match) => Number(match[1]));
    return {loading: all(SPINNERS).some((element) => visible(element) && busy(element)), total: Math.max(0, ...totals)};
}

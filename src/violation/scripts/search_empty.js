function () {
    const NOTHING_FOUND = /暂无作品|未搜索到|没有找到|暂无数据|无搜索结果|没有.{0,80}相关作品/;
    return all('[class*="empty"], [class*="Empty"], [class*="no-data"], [class*="NoData"]')
        .some((element) => visible(element) && NOTHING_FOUND.test(element.innerText));
}

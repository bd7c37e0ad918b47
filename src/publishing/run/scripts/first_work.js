// The works list's address and text, and the text, link and cover of its first work that is not pinned.
// With `settle` (milliseconds), an answer that names a work comes only once the page has held still for a moment, as
// a list is drawn late and may be drawn again; after `settle` the page is read as it is then.
function (settle) {
    const DATE = /20\d{2}[年./-]\d{1,2}[月./-]\d{1,2}/;
    const CARD_ACTIONS = /编辑作品|删除作品|查看详情|设置权限|作品置顶|取消置顶/;
    const COVER = '[class*="video-card-cover"]';
    const STILL_FOR = 200;

    const text = (element) => (element?.innerText ?? '').trim();
    const visible = (element) => {
        const box = element.getBoundingClientRect();
        return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== 'hidden';
    };
    const top = (element) => element.getBoundingClientRect().top;

    const cardOf = (date) => {
        for (let element = date; element; element = element.parentElement) {
            const content = text(element);
            if (content.length >= 40 && content.length <= 1800 && CARD_ACTIONS.test(content)) return element;
        }
        return document.documentElement;
    };
    const pinned = (card) =>
        /取消置顶|已置顶/.test(text(card)) ||
        [...card.querySelectorAll('*')].some((badge) => !badge.children.length && text(badge) === '置顶');

    // The query holds a signature that changes with every load.
    const coverOf = (card) => {
        const image = card.querySelector('img');
        const cover = card.querySelector(COVER);
        const background = cover && /url\(["']?(.*?)["']?\)/.exec(getComputedStyle(cover).backgroundImage)?.[1];
        const source = image?.currentSrc || image?.src || background;
        if (!source) return '';
        const address = new URL(source, location.href);
        return address.origin + address.pathname;
    };

    const read = () => {
        const page = {url: location.href, body: text(document.body)};
        const date = [...document.querySelectorAll('div, span, p')]
            .filter((element) => text(element).length < 100 && DATE.test(text(element)) && visible(element))
            .sort((first, second) => top(first) - top(second))
            .find((element) => !pinned(cardOf(element)));
        if (!date) return page;

        const card = text(cardOf(date)).length > 2200 ? date : cardOf(date);
        return {...page, card: text(card).slice(0, 1800), link: card.querySelector('a')?.href ?? '', image: coverOf(card)};
    };
    if (!settle) return read();

    return new Promise((resolve) => {
        let still;
        const observer = new MutationObserver(() => {
            clearTimeout(still);
            still = setTimeout(look, STILL_FOR);
        });
        const finish = (page) => {
            observer.disconnect();
            clearTimeout(still);
            clearTimeout(last);
            resolve(page);
        };
        const look = () => {
            const page = read();
            if (page.card !== undefined) finish(page);
        };
        observer.observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
        still = setTimeout(look, STILL_FOR);
        const last = setTimeout(() => finish(read()), settle);
    });
}

// Probes and helpers for the location component.

const OPTION_MARKER = 'data-tamor-location-option';
const MAX_ROW_HEIGHT = 240;

function announceInput() {
    for (const type of ['input', 'change']) this.dispatchEvent(new Event(type, {bubbles: true}));
}

function isLoading() {
    const loadingText = element => /^加载中(\.\.\.|…)?$/.test(textOf(element));
    return all(document, '[class*="loading" i], [class*="spin" i]').some(isVisible) ||
        visibleContaining(document.body, '加载中').some(loadingText);
}

function componentState(emptyMarkers) {
    const area = liveAnchorArea();
    const texts = allVisible(document, `${LISTED_OPTIONS}, [${OPTION_MARKER}="1"]`)
        .filter(option => !option.matches('[class*="option-empty" i]'))
        .map(option => textOf(option).replace(/\s+/g, ' '))
        .filter(text => text && !containsAny(squeezed(text), emptyMarkers));
    return {
        root_visible: Boolean(area) && isVisible(area),
        input_visible: Boolean(area) && allVisible(area, 'input').length > 0,
        option_count: texts.length,
        option_texts: texts.slice(0, 3).map(text => [...text].slice(0, 120).join('')),
        loading: isLoading(),
    };
}

// For lists whose rows carry neither a role nor a class: marks the rows around the name, and counts them.
function markRowsByName(expectedName, expectedAddress) {
    moveMarker(OPTION_MARKER, []);
    const name = squeezed(expectedName), address = squeezed(expectedAddress);
    if (!name) return 0;
    const text = element => squeezed(textOf(element));
    const isName = element => isVisible(element) && text(element) === name;
    const couldBeRow = element => element && isVisible(element) && text(element).includes(name) &&
        element.getBoundingClientRect().height <= MAX_ROW_HEIGHT;

    function rowAround(nameNode) {
        let ancestor = nameNode.parentElement;
        for (let level = 0; level < 8 && couldBeRow(ancestor) && text(ancestor).length <= 500; level++) {
            if (overlap(text(ancestor), address)) return ancestor;
            ancestor = ancestor.parentElement;
        }
        return address ? null : nameNode;
    }

    function widened(row) {
        for (let level = 0; level < 2; level++) {
            const parent = row.parentElement;
            if (!couldBeRow(parent) || text(parent).length > text(row).length + 120) break;
            if (!overlap(text(parent), address)) break;
            row = parent;
        }
        return row;
    }

    const nameNodes = all(document.body, '*')
        .filter(node => squeezed(node.textContent).includes(name) && isName(node) && ![...node.children].some(isName));
    const rows = new Set(nameNodes.map(rowAround).filter(Boolean).map(widened));
    moveMarker(OPTION_MARKER, rows);
    return rows.size;
}

function isTabSelected() {
    const states = ['aria-selected', 'data-selected', 'data-state'].map(name => this.getAttribute(name)?.toLowerCase());
    return states.some(state => ['true', 'selected', 'active', 'checked'].includes(state)) ||
        /item-text-selected-|selected-active|is-selected|aria-selected=["']true["']/i.test(this.outerHTML);
}

function installCityFilter(searchPath, cityCode, cityName) {
    if (window.__tamorPoiOriginalOpen) return true;
    const open = window.__tamorPoiOriginalOpen = XMLHttpRequest.prototype.open;
    function inCity(address) {
        let url;
        try {
            url = new URL(address, location.href);
        } catch {
            return address;
        }
        if (!url.pathname.includes(searchPath)) return address;
        url.searchParams.set('selected_city_code', cityCode);
        url.searchParams.set('selected_city_name', cityName);
        return url.href;
    }
    XMLHttpRequest.prototype.open = function (method, address, ...rest) {
        return open.call(this, method, inCity(address), ...rest);
    };
    return true;
}

function restoreCityFilter() {
    if (!window.__tamorPoiOriginalOpen) return;
    XMLHttpRequest.prototype.open = window.__tamorPoiOriginalOpen;
    delete window.__tamorPoiOriginalOpen;
}

function markupText() {
    return this.textContent.trim();
}

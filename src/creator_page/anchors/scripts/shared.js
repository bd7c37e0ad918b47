// What the anchor scripts have in common. A script that changes or checks the page answers {ok, reason}.

const ANCHOR_AREA = '#douyin_creator_pc_anchor_jump';
const LISTED_OPTIONS = `${ANCHOR_AREA} [role="option"], .semi-select-option-list [role="option"], .semi-select-option`;
const SWITCH_CONTROL = '[role="switch"], input[type="checkbox"], .semi-switch';
const OPEN_SHEET = '[class*="sidesheet"]';

const done = () => ({ok: true});
const failed = reason => ({ok: false, reason});

const overlap = (left, right) => left.includes(right) || right.includes(left);
const shortestOf = elements => elements.sort((a, b) => textOf(a).length - textOf(b).length)[0];

const visibleContaining = (root, text, selector = '*') =>
    holding(root, text).filter(element => element.matches(selector) && isVisible(element) && textOf(element).includes(text));

function moveMarker(attribute, elements) {
    for (const marked of document.querySelectorAll(`[${attribute}]`)) marked.removeAttribute(attribute);
    for (const element of elements) element.setAttribute(attribute, '1');
}

// The first control in the label itself or else in the nearest of `levels` ancestors that holds one.
function controlNear(label, selector, levels) {
    for (let node = label, level = 0; node && level <= levels; node = node.parentElement, level++) {
        const control = node.querySelector(selector);
        if (control) return control;
    }
    return null;
}

// Class names count by whole segments, because "unchecked" holds "checked" and "button" holds "on".
function isOn(control, segments = ['checked', 'on']) {
    if (control.matches('input[type="checkbox"]')) return control.checked;
    if (control.hasAttribute('aria-checked')) return control.getAttribute('aria-checked') === 'true';
    return classOf(control).split(/[\s_-]+/).some(segment => segments.includes(segment));
}

// Sets a switch, or with `verify` only says whether it is in that state.
function driveSwitch(control, label, on, verify) {
    if (!control) return failed(`未找到“${label}”开关`);
    if (isOn(control) === on) return done();
    if (verify) return failed(`“${label}”开关未切换到目标状态`);
    control.click();
    return done();
}

// The page keeps hidden, stale copies of the area while it rebuilds the form; they hold what it showed before.
const liveAnchorAreas = () => allVisible(document, ANCHOR_AREA);
const liveAnchorArea = () => liveAnchorAreas().pop() ?? null;
const anchorAreaText = () => liveAnchorAreas().map(textOf).join('');

// How far the choice of the place `name` has come: `ok` once the list that offers it has closed.
function selectionState(name) {
    const folded = text => squeezed(text).toLowerCase();
    const wanted = folded(name);
    const inputs = liveAnchorAreas().flatMap(area => all(area, 'input'));
    const value = folded(anchorAreaText() + inputs.map(input => input.value).join(''));
    const matchingOptions = allVisible(document, `${LISTED_OPTIONS}, [data-tamor-location-option="1"]`)
        .map(option => folded(textOf(option)))
        .filter(text => wanted && text && overlap(text, wanted)).length;
    const expanded = inputs.some(input => input.getAttribute('aria-expanded') === 'true');
    return {
        ok: !matchingOptions && !expanded,
        targetVisible: Boolean(wanted) && value.includes(wanted),
        matchingOptions,
        expanded,
        value: value.slice(0, 200),
    };
}

// A place's commission entry, and the side sheet behind it.

const COMMISSION_MARKER = 'data-tamor-merch-commission';
const ROOT_MARKER = 'data-tamor-merch-root';
const SWITCH_MARKER = 'data-tamor-merch-switch';
const CHECKBOX_CONTROL = '[role="checkbox"], input[type="checkbox"], .semi-checkbox';
const SELECT_ALL_LABEL = '选择带货商品范围';

const markedRoot = () => document.querySelector(`[${ROOT_MARKER}="1"]`);
const isTicked = box => isOn(box, ['checked']);
const shortClass = element => element ? classOf(element).slice(0, 160) : '';

function inSheet(action) {
    const root = markedRoot() ?? allVisible(document, OPEN_SHEET).pop();
    return root ? action(root) : failed('带货设置面板已消失');
}

function describeEntry(entry) {
    const box = entry.getBoundingClientRect();
    const onTop = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    return {
        tag: entry.tagName,
        text: textOf(entry).slice(0, 120),
        cls: shortClass(entry),
        role: entry.getAttribute('role'),
        cursor: getComputedStyle(entry).cursor,
        rect: [box.x, box.y, box.width, box.height].map(Math.round),
        pointTag: onTop?.tagName,
        pointClass: shortClass(onTop),
        parentTag: entry.parentElement.tagName,
        parentClass: shortClass(entry.parentElement),
    };
}

// Runs on the candidate's own row. Answers what a failure to open the sheet should tell.
function markCommissionEntry(entryText) {
    const entries = visibleContaining(this, entryText).sort((a, b) => textOf(a).length - textOf(b).length);
    moveMarker(COMMISSION_MARKER, entries.slice(0, 1));
    return {
        rows: allVisible(document, LISTED_OPTIONS).length,
        row: this.isConnected,
        rowClass: shortClass(this),
        matches: entries.slice(0, 6).map(describeEntry),
    };
}

function markSheet() {
    const area = element => element.getBoundingClientRect().width * element.getBoundingClientRect().height;
    const sheets = visibleContaining(document.body, '添加位置', 'aside, section, div')
        .filter(element => ['门店推广', '门店智能推荐', SELECT_ALL_LABEL].some(label => textOf(element).includes(label)))
        .sort((a, b) => area(a) - area(b));
    moveMarker(ROOT_MARKER, sheets.slice(0, 1));
    return sheets.length > 0;
}

// `switches` lists {label, on}.
function driveSwitches(switches, verify) {
    return inSheet(root => {
        for (const {label, on} of switches) {
            const control = controlNear(visibleWithText(root, '*', label).pop(), SWITCH_CONTROL, 6);
            const result = driveSwitch(control, label, on, verify);
            if (!result.ok) return result;
        }
        return done();
    });
}

// Marks the switch for a pointer click, and answers whether it needs one.
function markSwitch(label, on) {
    const labels = [...markedRoot()?.querySelectorAll('*') ?? []].filter(element => textOf(element) === label);
    const control = controlNear(labels.pop(), SWITCH_CONTROL, 6);
    moveMarker(SWITCH_MARKER, control ? [control] : []);
    return Boolean(control) && isOn(control) !== on;
}

const selectAllLabel = root => shortestOf(visibleContaining(root, SELECT_ALL_LABEL));
const selectAllBox = root => controlNear(selectAllLabel(root), CHECKBOX_CONTROL, 5);
const supplierBox = (root, name) => controlNear(visibleWithText(root, '*', name)[0], CHECKBOX_CONTROL, 6);

function driveSelectAll(on, verify) {
    return inSheet(root => {
        if (!verify && !selectAllLabel(root)) return failed(`未找到“${SELECT_ALL_LABEL}”`);
        const box = selectAllBox(root);
        if (!box) return failed('未找到供应商全选框');
        if (isTicked(box) === on) return done();
        if (verify) return failed('供应商全选框未切换到目标状态');
        box.click();
        return done();
    });
}

// Without such a supplier, `choices` lists what the sheet shows.
function tickSupplier(name) {
    return inSheet(root => {
        const labels = visibleWithText(root, '*', name).sort((a, b) => a.textContent.length - b.textContent.length);
        const box = controlNear(labels[0], CHECKBOX_CONTROL, 6);
        if (!box) {
            const leaves = allVisible(root, '*').filter(element => !element.children.length).map(textOf);
            return {ok: false, choices: leaves.filter(text => text && text.length <= 40)};
        }
        if (!isTicked(box)) box.click();
        return done();
    });
}

function verifySupplier(name) {
    return inSheet(root => {
        const box = supplierBox(root, name);
        if (!box) return failed(`未找到供应商“${name}”复选框`);
        return isTicked(box) ? done() : failed(`供应商“${name}”未保持勾选`);
    });
}

// True when the block around select-all and the named suppliers holds no further box.
function namesEverySupplier(names) {
    return inSheet(root => {
        const known = [selectAllBox(root), ...names.map(name => supplierBox(root, name))];
        if (known.includes(null)) return failed('未找到供应商全选框');
        let block = known[0];
        while (!known.every(box => block.contains(box))) block = block.parentElement;
        const isOther = box => !box.closest('[role="switch"], .semi-switch') && !known.some(own => own.contains(box));
        return {ok: !all(block, CHECKBOX_CONTROL).some(isOther)};
    });
}

function isPlaceAdded(token) {
    const root = markedRoot();
    const sheetOpen = (root && isVisible(root)) || visibleContaining(document.body, '门店推广', OPEN_SHEET).length > 0;
    return !sheetOpen && Boolean(token) && squeezed(anchorAreaText()).includes(token);
}

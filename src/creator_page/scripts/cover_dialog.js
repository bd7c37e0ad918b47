// The state of the cover editor; null when it is not open.
function (busyWords) {
    const withClass = (...parts) => parts.map(part => `[class*="${part}"]`).join(', ');
    const DIALOGS = `[role="dialog"], ` + withClass('modal', 'Modal', 'drawer', 'Drawer', 'portal', 'Portal');
    const BUSY = '[aria-busy="true"], [data-loading="true"], [role="progressbar"]';
    const BUSY_MARKS = `${BUSY}, .semi-spin-spinning, ` + withClass('spin-icon', 'SpinIcon', 'loading-icon', 'LoadingIcon',
        'skeleton', 'Skeleton', 'upload-progress', 'process-progress', 'loading-mask', 'LoadingMask');
    const STILL_LOADING = `${BUSY}, ${withClass('skeleton', 'Skeleton', 'loading', 'Loading')}`;
    const TABS = {'设置竖封面': 'vertical', '设置横封面': 'horizontal'};

    const isShown = element => isVisible(element) && getComputedStyle(element).opacity !== '0';
    const root = [...all(document, '#dy-creator-content-modal-body'), ...all(document, DIALOGS)].find(element =>
        isShown(element) && containsAny(squeezed(textOf(element)), ['上传封面', ...Object.keys(TABS)]));
    if (!root) return null;
    const shown = selector => all(root, selector).filter(isShown);
    const frame = root.getBoundingClientRect();

    function activeOrientation() {
        const active = shown(`button, [role="tab"], [role="button"], ${withClass('tab', 'Tab')}`)
            .filter(tab => tab.matches(`[aria-selected="true"], [data-state="active"], ${withClass('active', 'selected')}`));
        return active.map(tab => TABS[squeezed(textOf(tab))]).find(Boolean) ?? '';
    }

    function takesClick(button) {
        for (let element = button; element !== root.parentElement; element = element.parentElement) {
            const style = getComputedStyle(element);
            if (style.pointerEvents === 'none' || Number(style.opacity) < 0.35) return false;
            if (element.matches('[aria-busy="true"], [aria-disabled="true"]')) return false;
        }
        const {x, y} = centreOf(button);
        return button.contains(document.elementFromPoint(x, y));
    }

    function isReadyPreview(item) {
        const box = item.getBoundingClientRect();
        const {x} = centreOf(item);
        if (x < frame.left + 0.62 * frame.width || x > frame.right || box.width < 60 || box.height < 60) return false;
        if (item.closest(STILL_LOADING)) return false;
        if (item.localName === 'img') return item.complete && item.naturalWidth > 0 && item.naturalHeight > 0;
        if (item.localName === 'canvas') return item.width > 0 && item.height > 0;
        return getComputedStyle(item).backgroundImage !== 'none';
    }

    // FNV-1a
    function hash(text) {
        let value = 0x811c9dc5;
        for (let index = 0; index < text.length; index++) value = Math.imul(value ^ text.charCodeAt(index), 0x01000193);
        return (value >>> 0).toString(16);
    }

    function pixelsOf(canvas) {
        try {
            return hash(canvas.toDataURL('image/webp', 0.05));
        } catch {
            return 'unavailable';
        }
    }

    function tokenOf(item) {
        const box = item.getBoundingClientRect();
        const style = getComputedStyle(item);
        const geometry = [...[box.left, box.top, box.width, box.height].map(Math.round), style.objectFit,
            style.objectPosition, style.transform, style.clipPath, style.backgroundSize, style.backgroundPosition].join(':');
        if (item.localName === 'canvas') return `canvas:${item.width}x${item.height}:${geometry}:${pixelsOf(item)}`;
        if (item.localName !== 'img') return `background:${hash(style.backgroundImage)}:${geometry}`;
        const source = item.currentSrc || item.src;
        return source && `img:${hash(source)}:${item.naturalWidth}x${item.naturalHeight}:${geometry}`;
    }

    const finish = shown('button, [role="button"]').findLast(button => textOf(button) === '完成');
    const enabled = Boolean(finish) && !isDisabled(finish);
    const clickable = enabled && takesClick(finish);
    const previews = shown('img, canvas, [style*="background"]').filter(isReadyPreview);

    function saysBusy(element) {
        const own = Array.from(element.childNodes).filter(node => node.nodeType === Node.TEXT_NODE);
        const text = squeezed(own.map(node => node.data).join(''));
        if (!containsAny(text, busyWords) || !isShown(element)) return false;
        // Recommendations that are still being made in the side panel do not hold the editor up.
        const sidePanel = text.includes('生成中') && !containsAny(text, ['上传', '处理', '加载', '请稍候']) &&
            element.getBoundingClientRect().right <= frame.left + 0.25 * frame.width;
        return !(sidePanel && clickable && previews.length > 0);
    }

    const reasons = {
        loading_text: [root, ...all(root, '*')].some(saysBusy),
        mask_spinner_or_skeleton: shown(BUSY_MARKS).length > 0,
        finish_blocked: !clickable,
        phone_preview_not_ready: previews.length === 0,
    };
    return {
        processing: reasons.loading_text || reasons.mask_spinner_or_skeleton,
        finish_enabled: enabled,
        finish_clickable: clickable,
        ready_preview_count: previews.length,
        preview_token: previews.map(tokenOf).filter(Boolean).join('|'),
        active_orientation: activeOrientation(),
        loading_reasons: Object.keys(reasons).filter(reason => reasons[reason]),
    };
}

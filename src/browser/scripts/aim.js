// Brings the element into view and says where the pointer would hit it, or what stands in the way.
function () {
    if (!firstBox(this)) return {obstacle: 'no_box'};

    const aim = () => {
        const box = firstBox(this);
        const x = (Math.max(box.left, 0) + Math.min(box.right, innerWidth)) / 2;
        const y = (Math.max(box.top, 0) + Math.min(box.bottom, innerHeight)) / 2;
        const hit = this.getRootNode().elementFromPoint(x, y);
        // A caption that lets the pointer through is clicked by way of its control.
        const control = getComputedStyle(this).pointerEvents === 'none' && this.closest('button, a, label');
        return {x, y, hits: (control || this).contains(hit)};
    };

    // A frame cannot see whether it is in view itself.
    const framed = window !== top;
    let target = aim();
    if (framed || !target.hits) {
        this.scrollIntoView({block: 'center', inline: 'center', behavior: 'instant'});
        target = aim();
    }
    const corner = this.getClientRects()[0];
    const obstacle = !isEnabled(this) ? 'disabled' : target.hits ? null : 'covered';
    return {obstacle, x: target.x, y: target.y, framed, left: corner.left, top: corner.top};
}

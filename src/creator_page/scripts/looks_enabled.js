// The site disables controls by attribute or by class, whatever their tag.
function () {
    const flags = ['disabled', 'aria-disabled'].map(name => (this.getAttribute(name) || '').trim().toLowerCase());
    return !flags.includes('true') && !flags.includes('disabled') && !isDisabled(this);
}

// The control of this card that carries `label`: a button or link if there is one, and never the caption.
function (label) {
    const labelled = (selector) => all(selector, this).filter((element) =>
        !element.closest(CARD_TITLE) && !element.querySelector(CARD_TITLE) && element.textContent.replace(/\s+/g, '') === label);
    const controls = [...['button', 'a', '[role="button"]'].flatMap(labelled), ...labelled('*').reverse()];
    return controls.find((control) => visible(control)) || controls[0] || null;
}

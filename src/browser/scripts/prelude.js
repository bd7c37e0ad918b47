// Shared by the scripts of this folder.
const renderedText = (element) => (element.innerText ?? element.textContent).trim();

const firstBox = (element) => [...element.getClientRects()].find((box) => box.width > 0 && box.height > 0);

const isDisplayed = (element) => !!firstBox(element) && getComputedStyle(element).visibility === 'visible';

const isEnabled = (element) => !element.matches(':disabled') && !element.closest('button:disabled');

// What the creator centre shows to a browser that is not logged in, whatever it still shows of an earlier login.

const LOGIN_PROMPTS = ['扫码登录', '扫一扫登录', '验证码登录', '登录后免费'];
const LOGIN_BUTTONS = ['登录', '立即登录', '去登录', '请登录', '登录/注册'];
const CLICKABLE = 'button, a, [role=button]';
// Choices among accounts, not the page's own header.
const ACCOUNT_CHOICES = '[role=menu], [role=menuitem], [role=listbox], [role=option]';

// The names of the signs seen; none means the page shows no login.
function loginSigns() {
    const signs = [];
    const body = document.body ? document.body.innerText || '' : '';
    if (containsAny(body, LOGIN_PROMPTS)) signs.push('prompt');
    const codes = all(document, '[alt], [aria-label], [title]').filter(element =>
        ['alt', 'aria-label', 'title'].some(name => (element.getAttribute(name) || '').includes('二维码')) &&
        isVisible(element));
    if (codes.length) signs.push('qr_code');
    const fields = all(document, 'input').filter(input =>
        (input.type === 'password' || (input.getAttribute('placeholder') || '').includes('手机号')) &&
        isVisible(input));
    if (fields.length) signs.push('login_form');
    const buttons = all(document, CLICKABLE).filter(element =>
        LOGIN_BUTTONS.includes(squeezed(element.textContent)) && !element.closest(ACCOUNT_CHOICES) &&
        isVisible(element));
    if (buttons.length) signs.push('login_button');
    return signs;
}

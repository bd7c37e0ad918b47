// Whether the page has come so far as to tell, and what it shows of a login form.
function () {
    const settled = document.readyState === 'complete' && Boolean(document.body && document.body.innerText.trim());
    return {settled, login_signs: loginSigns()};
}

function (index) {
    return cards()[index] || null;
}

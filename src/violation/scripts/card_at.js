function (index) {
    return all(CARD)[index] || null;
}

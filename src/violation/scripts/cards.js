function () {
    return cards().map(readCard);
}

function () {
    return all(CARD).map(readCard);
}

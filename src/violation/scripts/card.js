// Runs on one card.
function () {
    return readCard(this);
}

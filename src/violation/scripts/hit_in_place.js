// Runs on one control: whether it is on screen and the pointer would hit it there.
function () {
    return hitInPlace(this);
}

// Whether a visible element outside the list that it came from (`outside`, CSS selectors; empty for none) shows
// `name`: how the page shows a choice once it is made. The name may stand alone, after a mark such as a note, or before
// a dash or a dot and what follows it (a singer); another word after a blank makes it another entry ("夏天 2").
function (name, outside) {
    const escaped = name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const shows = new RegExp(`^[^\\p{L}\\p{N}]*${escaped}(?:$|\\s*[-–—·|/])`, 'u');
    return holding(document.body, name).some(element =>
        shows.test(textOf(element)) && isVisible(element) && !(outside && element.closest(outside)));
}

// On a works list: every card that shows a work's state, in list order, with its lines, the state, and what the card
// says after that state (the site's reason for a refusal). Pinned cards are left out. `states`: every state text that a
// card may show.
function (states) {
    const isState = element => states.includes(textOf(element)) &&
        !Array.from(element.children).some(child => states.includes(textOf(child)));
    const shown = holding(document.body, new RegExp(states.join('|'))).filter(element => isState(element) && isVisible(element));
    const statesIn = element => shown.filter(state => element.contains(state)).length;
    const cards = [];
    for (const state of shown) {
        // The card: the largest element around the state that holds no other work's state.
        let card = state;
        while (card.parentElement && card.parentElement !== document.body && statesIn(card.parentElement) === 1) {
            card = card.parentElement;
        }
        const lines = linesOf(card.innerText ?? '');
        if (lines.includes('置顶')) continue;
        const after = lines.slice(lines.indexOf(textOf(state)) + 1);
        cards.push({state: textOf(state), after: after.slice(0, 2).join(' '), lines});
    }
    return cards;
}

// The "Date" header of a fresh answer of this page's own site, or "" when there is none.
async function () {
    try {
        const answer = await fetch(location.origin + '/', {method: 'HEAD', cache: 'no-store', credentials: 'same-origin'});
        return answer.headers.get('date') ?? '';
    } catch (error) {
        return '';
    }
}

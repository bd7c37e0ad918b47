// A fingerprint of the pictures on the upload page's cover tiles.
function () {
    // For a page whose tiles have lost their usual class.
    function likelyTiles() {
        return allVisible(document, '[class*="cover"], [class*="Cover"], [data-testid*="cover"]')
            .map(element => ({element, box: element.getBoundingClientRect()}))
            .filter(({box}) => box.width >= 80 && box.width <= 800 && box.height >= 60 && box.height <= 600)
            .filter(({element}) => containsAny(squeezed(textOf(element)), ['竖封面', '横封面', '选择封面', '修改封面']))
            .sort((a, b) => a.box.width * a.box.height - b.box.width * b.box.height)
            .slice(0, 4)
            .map(({element}) => element);
    }

    function picturesOn(tile) {
        const images = allVisible(tile, 'img')
            .map(image => `img:${image.currentSrc || image.src}:${image.naturalWidth}x${image.naturalHeight}`);
        const backgrounds = [tile, ...allVisible(tile, '[style*="background"]')]
            .map(element => getComputedStyle(element).backgroundImage)
            .filter(picture => picture !== 'none')
            .map(picture => `background:${picture}`);
        return [...images, ...backgrounds];
    }

    const named = allVisible(document, '[class^="coverControl-"]');
    const tiles = named.length > 0 ? named : likelyTiles();
    return {visible_count: tiles.length, fingerprint: tiles.flatMap(picturesOn).join('|')};
}

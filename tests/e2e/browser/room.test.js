// The page's scale follows the room it has at once: the largest whole factor of device pixels,
// in proportion below 1; centred, black around it; inside an iframe too.
'use strict';

const fs = require('fs');
const path = require('path');
const { browserTest } = require('../browser_rig.js');

browserTest("the page's scale follows its room", async ({ page, server, scratch, address, sleep, check }) => {
    await page.navigate(address(server.origin));
    const placement = (canvas) => `(() => { const c = ${canvas}; const r = c.getBoundingClientRect();
        return [r.width, r.height, r.left, r.top, c.ownerDocument.defaultView.innerWidth,
                c.ownerDocument.defaultView.innerHeight, getComputedStyle(c.ownerDocument.body).backgroundColor]; })()`;
    const sizes = [[1400, 1000, 1280, 960], [700, 500, 640, 480], [400, 300, 400, 300], [1300, 2000, 1280, 960]];
    for (const [w, h, expectedWidth, expectedHeight] of sizes) {
        await page.send('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: 1, mobile: false });
        await sleep(100);
        const [width, height, left, top, , , background] = await page.evaluate(placement("document.getElementById('page')"));
        const centred = Math.abs(left - (w - width) / 2) <= 1 && Math.abs(top - (h - height) / 2) <= 1;
        check(`a ${w}x${h} room shows the page at ${width}x${height}, centred on black`, width === expectedWidth && height === expectedHeight && centred && background === 'rgb(0, 0, 0)',
            `a ${w}x${h} room shows the page at ${width}x${height} at ${left},${top} on ${background}`);
    }
    await page.send('Emulation.clearDeviceMetricsOverride');
    fs.writeFileSync(path.join(scratch, 'embed.html'), `<!DOCTYPE html><body style="margin:0">
        <iframe id="f" style="border:0" width="330" height="250" src="${address('')}"></iframe>`);
    await page.navigate(`${server.origin}/embed/embed.html`);
    await sleep(500);
    const [width, height] = await page.evaluate(
        placement("document.getElementById('f').contentWindow.document.getElementById('page')"));
    check(`an iframe of 330x250 shows the page scaled into it (${width}x${height})`, width === 330 && Math.abs(height - 247.5) < 1,
        `an iframe of 330x250 shows the page at ${width}x${height}`);
});

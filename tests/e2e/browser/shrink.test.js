// The page below one device pixel per page pixel, in the browser: at 0.83, 0.75 and 0.5 the
// canvas holds the device pixels themselves (its CSS size one canvas pixel a device pixel), each
// the average of the page pixels it covers — compared with the headless snapshot shrunk the same
// way here, in doubles, within a rounding's tolerance outside the areas that follow the time
// gone by. The same for an embedded panel in a frame three quarters of its size; and back at a
// whole scale the canvas is the page's own size again, equal to the snapshot.
'use strict';

const fs = require('fs');
const { browserTest, referenceCanvas } = require('../browser_rig.js');

const tolerance = 2;  // of 255, per channel: the page rounds, the reference does not

// Pixels of the canvas in `frame` that differ from the reference's rectangle `box` of the
// page (black outside `rects`), area-averaged to the canvas's size; masks (page pixels) are
// left out wherever a canvas pixel covers any of them. A string when the canvas is not shown
// one canvas pixel a device pixel.
async function differingShrunk(page, frame, reference, box, rects, masks) {
    return page.evaluate(`(async () => {
        const page = (${referenceCanvas(reference)}).getImageData(0, 0, 640, 480).data;
        const box = ${JSON.stringify(box)}, rects = ${JSON.stringify(rects)}, masks = ${JSON.stringify(masks)};
        const w = ${frame};
        const canvas = w.document.getElementById('page');
        const shownWidth = canvas.width, shownHeight = canvas.height;
        const css = canvas.getBoundingClientRect(), ratio = w.devicePixelRatio || 1;
        if (Math.abs(css.width * ratio - shownWidth) > 0.01 || Math.abs(css.height * ratio - shownHeight) > 0.01) {
            return 'a canvas of ' + shownWidth + 'x' + shownHeight + ' shown at ' + css.width * ratio + 'x' + css.height * ratio + ' device pixels';
        }
        const shown = canvas.getContext('2d').getImageData(0, 0, shownWidth, shownHeight).data;
        const within = (list, x, y) => list.some(([x1, y1, x2, y2]) => x >= x1 && x <= x2 && y >= y1 && y <= y2);
        const touches = (x1, y1, x2, y2) => masks.some(([mx1, my1, mx2, my2]) => x1 <= mx2 && x2 >= mx1 && y1 <= my2 && y2 >= my1);
        let differing = 0, compared = 0;
        for (let ty = 0; ty < shownHeight; ++ty) {
            const top = ty * box.height / shownHeight, bottom = (ty + 1) * box.height / shownHeight;
            for (let tx = 0; tx < shownWidth; ++tx) {
                const left = tx * box.width / shownWidth, right = (tx + 1) * box.width / shownWidth;
                if (touches(box.x + Math.floor(left), box.y + Math.floor(top), box.x + Math.ceil(right) - 1, box.y + Math.ceil(bottom) - 1)) continue;
                const sum = [0, 0, 0];
                for (let sy = Math.floor(top); sy < bottom; ++sy) {
                    const h = Math.min(sy + 1, bottom) - Math.max(sy, top);
                    for (let sx = Math.floor(left); sx < right; ++sx) {
                        const share = h * (Math.min(sx + 1, right) - Math.max(sx, left));
                        const px = box.x + sx, py = box.y + sy;
                        if (!within(rects, px, py)) continue;  // black
                        for (let c = 0; c < 3; ++c) sum[c] += page[(py * 640 + px) * 4 + c] * share;
                    }
                }
                const area = (right - left) * (bottom - top), i = (ty * shownWidth + tx) * 4;
                compared++;
                if (sum.some((s, c) => Math.abs(shown[i + c] - s / area) > ${tolerance})) differing++;
            }
        }
        return { differing, compared, size: shownWidth + 'x' + shownHeight };
    })()`);
}

browserTest('the page shrunk below its size', async ({ chromium, server, address, ref, masks, timeout, check, sleep, expectPage }) => {
    const page = await chromium.newPage();
    const expectShrunk = async (moment, frame, box, rects) => {
        let result = null;
        for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(200)) {
            result = await differingShrunk(page, frame, ref('defaults', 'main.png'), box, rects, masks);
            if (typeof result === 'object' && result.differing === 0) break;
        }
        check(`${moment}: the canvas, ${result?.size} device pixels, equals the snapshot area-sampled (${result?.compared} pixels compared)`, typeof result === 'object' && result.differing === 0 && result.compared > 0,
            `${moment}: ${typeof result === 'object' ? `${result.differing} of ${result.compared} pixels differ from the snapshot area-sampled to ${result.size}` : result}`);
    };
    try {
        const whole = { x: 0, y: 0, width: 640, height: 480 };
        await page.navigate(address(server.origin));
        await expectPage(page, 'before shrinking: the main screen', ref('defaults', 'main.png'));
        for (const [width, height, ratio] of [[533, 400, 1], [480, 360, 1], [320, 240, 1], [400, 300, 1.5]]) {
            await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: false });
            await sleep(300);
            await expectShrunk(`a ${width}x${height} room at ${ratio} device pixels a CSS pixel`, 'window', whole, [[0, 0, 639, 479]]);
        }
        await page.send('Emulation.setDeviceMetricsOverride', { width: 1300, height: 1000, deviceScaleFactor: 1, mobile: false });
        await sleep(300);
        await expectPage(page, 'a whole scale again after shrinking', ref('defaults', 'main.png'));
        await page.send('Emulation.clearDeviceMetricsOverride');

        // The debt panel (214x85 page pixels) in a frame of 160x64: three quarters.
        const debt = { x: 24, y: 32, width: 214, height: 85 };
        fs.writeFileSync(server.roots['/embed/'] + '/shrunk-embed.html', `<!DOCTYPE html><body style="margin:0">
            <iframe id="panel" style="border:0" width="160" height="64" src="${address('', 'index.html').replace('?', '?show=debt&')}"></iframe>`);
        await page.navigate(`${server.origin}/embed/shrunk-embed.html`);
        await expectShrunk('the debt panel in a 160x64 frame', "document.getElementById('panel').contentWindow", debt, [[24, 32, 237, 116]]);
    } finally {
        await page.send('Emulation.clearDeviceMetricsOverride').catch(() => {});
        page.close();
    }
});

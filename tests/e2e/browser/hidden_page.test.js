// A hidden page sleeps; shown again, it shows the right debt within a second. Meanwhile only the
// changed parts of the page go into the canvas.
'use strict';

const { browserTest } = require('../browser_rig.js');

browserTest('a hidden page sleeps', async ({ page, server, address, sleep, expectText, chromium, check }) => {
    await page.navigate(address(server.origin));
    await expectText(page, 'the main screen counts before the page is hidden', (rows) => rows[30].startsWith('Press [M]enu'));
    const debt = async () => {
        const row = (await page.evaluate('klokText()')).split('\n')[5];
        return { at: Date.now(), debt: Number((/\$([\d,]+)/.exec(row) || ['', 'NaN'])[1].replace(/,/g, '')) };
    };
    let first = await debt();
    for (let tries = 0; Number.isNaN(first.debt) && tries < 100; ++tries) first = await debt(await sleep(100));
    // Meanwhile only the changed parts of the page go into the canvas: the counters and the
    // cars, a small part of the page at each tick.
    await page.evaluate(`(() => { window.klokPuts = { count: 0, pixels: 0, largest: 0 }; const put = Module.klokPutRect;
        Module.klokPutRect = (heap, pointer, x, y, w, h) => { klokPuts.count++; klokPuts.pixels += w * h;
            klokPuts.largest = Math.max(klokPuts.largest, w * h); if (w * h > 20000) klokPuts.big = (klokPuts.big || '') + ' ' + x + ',' + y + ' ' + w + 'x' + h;
            return put(heap, pointer, x, y, w, h); }; })()`);
    await sleep(3000);
    const puts = await page.evaluate('klokPuts');
    // (When the car panel is cleared, the cars it held are one rectangle around them.)
    check(`while counting, only the changes go into the canvas: ${puts.count} rectangles of ${puts.pixels} pixels in 3 s`, puts.count >= 20 && puts.pixels < 640 * 480 && puts.largest < 640 * 480 / 2,
        `while counting for 3 s the canvas took ${puts.count} rectangles, ${puts.pixels} pixels, the largest ${puts.largest}:${puts.big || ''}`);
    const second = await debt();
    const rate = (second.debt - first.debt) / (second.at - first.at);
    await page.evaluate(`(() => { window.klokWakes = 0; const sleep = Module.klokSleep;
        Module.klokSleep = (ms) => { window.klokWakes++; return sleep(ms); }; })()`);
    const other = await chromium.newPage();  // in front of the clock's page, which is hidden now
    check('a new tab in front hides the page', await page.evaluate('document.hidden'),
        'the page is not hidden behind a new tab');
    await sleep(6000);
    const wakes = await page.evaluate('window.klokWakes');
    check(`a hidden page sleeps: ${wakes} wake(s) of the program in 6 s`, wakes <= 2,
        `a hidden page woke the program ${wakes} times in 6 s`);
    await page.send('Page.bringToFront');
    await sleep(1000);
    const shown = await debt();
    const hiddenRate = (shown.debt - second.debt) / (shown.at - second.at);
    check(`a second after the page is shown again the debt is right (${(hiddenRate / rate).toFixed(3)} of the rate it counts at)`, rate > 0 && Math.abs(hiddenRate / rate - 1) < 0.2,
        `after 6 s hidden the debt grew at ${hiddenRate.toFixed(2)} a ms against ${rate.toFixed(2)} while shown`);
    other.close();
});

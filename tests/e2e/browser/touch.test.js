// Touch: the row of keys under the page, out of the page's way; the pad for the what-if prompts;
// a tap after the end.
'use strict';

const { browserTest } = require('../browser_rig.js');

browserTest('touch', async ({ page, server, address, ref, expectPage, expectText, check }) => {
    await page.navigate(address(server.origin).replace('?', '?touch&'));
    const tap = async (selector) => {
        const [x, y] = await page.evaluate(`(() => { const r = ${selector}.getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
        for (const type of ['mousePressed', 'mouseReleased']) {
            await page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
        }
    };
    const key = (label) => `Array.from(document.querySelectorAll('#commands button')).find((b) => b.textContent === '${label}')`;
    const [pageBottom, rowTop] = await page.evaluate(`[document.getElementById('page').getBoundingClientRect().bottom,
        document.getElementById('touch').getBoundingClientRect().top]`);
    check(`the row of keys lies under the page (page ends at ${pageBottom}, row starts at ${rowTop})`, rowTop > 0 && pageBottom <= rowTop,
        `the row of keys (from ${rowTop}) overlaps the page (to ${pageBottom})`);
    await expectText(page, 'the main screen under the row of keys', (rows) => rows[30].startsWith('Press [M]enu'));
    await tap(key('F'));
    await expectText(page, 'a tap on F opens the facts', (rows) => rows[1].startsWith('Some Interesting Facts'));
    await tap(key('Enter'));
    await expectText(page, 'a tap on Enter returns', (rows) => rows[30].startsWith('Press [M]enu'));
    await tap(key('C'));
    const padShown = await page.evaluate("!document.getElementById('pad').hidden");
    check('C opens the pad for the what-if prompts', padShown, 'C left the what-if pad hidden');
    const padKey = (label) => `Array.from(document.querySelectorAll('#pad button')).find((b) => b.textContent === '${label}')`;
    for (const c of ['9', '8']) await tap(padKey(c));
    await expectText(page, 'the pad types into the year prompt', (rows) => rows[22].includes('e.g. 98? 98'));
    for (const c of ['Enter', '9', 'Enter', '1', 'Enter']) await tap(padKey(c));
    await expectText(page, 'the what-if date set by taps is 09-01-1998', (rows) => rows[27].includes('What-if? Date = 09-01-1998'));
    await tap(key('Q'));
    await expectPage(page, 'a tap on Q: the date on black', ref('defaults', 'end.png'));
    await tap("document.getElementById('page')");
    await expectText(page, 'a tap after the end starts the clock afresh', (rows) => rows[30].startsWith('Press [M]enu'));
});

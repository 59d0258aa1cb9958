// The tour: ?tour=5 shows the screens by itself after 5 s without a key: the GDP graph after the
// debt graph's 15 s, the facts after the homes scene. A setting that is no number of seconds
// says so on the console, and there is no tour.
'use strict';

const { browserTest } = require('../browser_rig.js');

browserTest('the tour', async ({ page, server, address, sleep, expectText, programConsole, check }) => {
    const consoleLines = await programConsole(page);
    await page.navigate(address(server.origin) + '&tour=5');
    const started = Date.now();
    await expectText(page, '?tour=5: the GDP graph by itself',
        (rows) => rows[17].includes('Debt as % of GDP') && rows[30].startsWith('Press [M]enu'), 30000);
    await expectText(page, '?tour=5: the facts by itself after the homes scene',
        (rows) => rows[1].startsWith('Some Interesting Facts'), 70000);
    const tookSeconds = (Date.now() - started) / 1000;
    check(`the tour reached the facts after ${tookSeconds.toFixed(1)} s, the screens before in their times`, tookSeconds > 60,
        `the tour reached the facts after ${tookSeconds.toFixed(1)} s, sooner than the screens before it last`);
    consoleLines.length = 0;
    await page.navigate(address(server.origin) + '&tour=soon');
    await expectText(page, '?tour=soon: the main screen', (rows) => rows[30].startsWith('Press [M]enu'));
    await sleep(500);
    const refused = 'klok94: ?tour=soon: the tour takes a number of seconds from 1 to 86400; there is no tour';
    check('?tour=soon: the console says the tour takes seconds', consoleLines.includes(refused),
        `?tour=soon: the console says ${JSON.stringify(consoleLines)}`);
}, { minutes: 4 });

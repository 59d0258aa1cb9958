// The single file, opened from the disk: no service worker, no manifest, no error; and the
// served index.html opened from the disk says where the page that runs there is.
'use strict';

const { browserTest } = require('../browser_rig.js');

browserTest('the single file from the disk', async ({ page, site, address, ref, sleep, expectPage, expectCounting, watchProblems, expectNoProblems, iconWidth, check }) => {
    const problems = await watchProblems(page);
    await page.navigate(address('file://' + site, 'klok94.html'));
    await expectPage(page, 'klok94.html from file://', ref('defaults', 'main.png'));
    const embeddedIcon = await iconWidth(page);
    check('klok94.html holds its icon', embeddedIcon === 32, `klok94.html's icon: ${embeddedIcon}`);
    await expectCounting(page, 'klok94.html from file:// counts');
    const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
    const offlineParts = await page.evaluate(`[document.querySelector('link[rel=manifest]') !== null,
        navigator.serviceWorker ? navigator.serviceWorker.controller !== null : false]`);
    check('klok94.html names no manifest and has no service worker', !offlineParts[0] && !offlineParts[1] && installabilityErrors.some((e) => e.errorId === 'no-manifest'),
        `klok94.html: a manifest link ${offlineParts[0]}, a service worker ${offlineParts[1]}, ${JSON.stringify(installabilityErrors)}`);
    expectNoProblems('klok94.html from file://', problems);
    // The served index.html opened from the disk says where the page that runs there is.
    await page.navigate(`file://${site}/index.html`);
    await sleep(500);
    const said = await page.evaluate(`(() => { const n = document.getElementById('page-note'); const r = n.getBoundingClientRect();
        return r.height > 0 ? n.textContent : ''; })()`);
    check(`index.html opened from the disk says: "${said}"`, said.includes('klok94.html'),
        `index.html opened from the disk shows ${JSON.stringify(said)}`);
});

// Ten embeds of one page (every panel, and four more debt panels) share one program: one frame
// runs it and fetches the WebAssembly, and each canvas is its panel's rectangle of the headless
// host's snapshot and of the running page, named by what its panel says. The program goes on
// while any of its panels is in view, rests while none is, and shows the counter of the moment
// at once when one comes back. The frame that runs it removed, the others carry on with one
// program of their own; an embed that takes keys runs its own.
'use strict';

const fs = require('fs');
const path = require('path');
const { browserTest } = require('../browser_rig.js');
const { panels, boxOf, differingFromReference, differingFromRunningPage } = require('./panel_pixels.js');

const leaderIndex = 0;  // the first frame loads first, and runs the program
const shownPanels = [...panels, panels[0], ...panels.slice(1, 4)];

browserTest('ten panels of one page', async ({ chromium, server, check, sleep, timeout, masks, ref, start, scratch }) => {
    const address = (query) => `/index.html?start=${encodeURIComponent(start)}&${query}`;
    // A frame by its number, or by its id.
    const frame = (i) => `document.getElementById('${typeof i === 'number' ? `f${i}` : i}').contentWindow`;
    // The first frame above the fold, the other nine 1500 px below it (the window is 1000 high),
    // the frame that takes keys last, and room to scroll all of them away.
    const frames = shownPanels.map((panel, i) => {
        const { width, height } = boxOf(panel.rects);
        const spacer = i === 1 ? '<div style="height:1500px"></div>' : '';
        return `${spacer}<iframe id="f${i}" style="border:0;display:block" width="${width}" height="${height}" src="${address(`show=${panel.name}`)}"></iframe>`;
    }).join('\n');
    fs.writeFileSync(path.join(scratch, 'ten-panels.html'), `<!DOCTYPE html><html><body style="margin:0">
        <p>The debt of 1994, ten times over:</p>${frames}
        <iframe id="keyed" style="border:0;display:block" width="214" height="85" src="${address('show=debt&keys')}"></iframe>
        <div style="height:6000px"></div></body></html>`);
    const page = await chromium.newPage();
    const all = shownPanels.map((_, i) => i);
    // [leads, has a leader, fetched the WebAssembly] of each frame.
    const roles = (indices) => page.evaluate(`[${indices.map((i) => frame(i)).join(', ')}].map((w) => [w.klokView.leads,
        w.klokView.leader !== null, w.performance.getEntriesByType('resource').some((e) => e.name.endsWith('.wasm'))])`);
    const running = async (indices) => {
        for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(200)) {
            const texts = await page.evaluate(`[${indices.map((i) => frame(i)).join(', ')}].map((w) => (w.klokText ? w.klokText() : ''))`);
            if (texts.every((text) => (text.split('\n')[29] || '').startsWith('Press [M]enu'))) return true;
        }
        return false;
    };
    const counterOf = (i) => page.evaluate(`(() => { const m = /\\$([\\d,]+)/.exec(${frame(i)}.klokText().split('\\n')[5]);
        return [m ? Number(m[1].replace(/,/g, '')) : NaN, performance.now()]; })()`);
    // Each frame's canvas against the headless snapshot (polled: the frames load in turn) and
    // against the running page at three instants, and its name.
    const expectPanels = async (what, indices) => {
        for (const i of indices) {
            const panel = shownPanels[i];
            let differing = null;
            for (const deadline = Date.now() + timeout; Date.now() < deadline && differing !== 0; await sleep(200)) {
                differing = await differingFromReference(page, frame(i), ref('defaults', 'main.png'), panel.rects, masks);
            }
            let worst = 0;
            for (let sample = 0; sample < 3; ++sample, await sleep(250)) {
                const d = await differingFromRunningPage(page, frame(i), panel.rects);
                if (typeof d !== 'number' || d > worst) worst = d;
            }
            // (The car panel's dollars lose the blank after their sign once they have six digits.)
            const says = new RegExp(panel.says.source.replace('\\$ ', '\\$ ?'));
            let name = null;
            for (const deadline = Date.now() + timeout; Date.now() < deadline && !says.test(name); await sleep(200)) {
                name = await page.evaluate(`${frame(i)}.document.getElementById('page').getAttribute('aria-label')`);
            }
            check(`${what}, frame ${i} (${panel.name}): the snapshot's rectangle, the running page's at three instants, named as its panel`,
                differing === 0 && worst === 0 && says.test(name),
                `${what}, frame ${i} (${panel.name}): ${differing} pixels differ from the snapshot, ${worst} from the running page, named ${JSON.stringify(name)}`);
        }
    };
    try {
        await page.navigate(`${server.origin}/embed/ten-panels.html`);
        check('ten panels: every frame shows the main screen', await running([...all, 'keyed']));
        const shared = await roles(all);
        const leaders = shared.filter(([leads]) => leads).length;
        const fetched = shared.filter(([, , wasm]) => wasm).length;
        check('ten panels of one page: one frame runs the program and fetched its WebAssembly, the other nine show its page',
            shared[leaderIndex][0] && leaders === 1 && shared.every(([leads, led]) => leads !== led) && fetched === 1,
            `ten panels of one page: ${leaders} frames lead, ${fetched} fetched the WebAssembly (${JSON.stringify(shared)})`);
        const [[keyedLeads, keyedLed, keyedWasm]] = await roles(['keyed']);
        check('an embed of the same page that takes keys runs a program of its own', !keyedLeads && !keyedLed && keyedWasm,
            `the embed that takes keys: leads ${keyedLeads}, led ${keyedLed}, fetched the WebAssembly ${keyedWasm}`);
        await expectPanels('ten panels', all);

        // The program's frame scrolled away, its followers in view: it goes on.
        await page.evaluate('window.scrollTo(0, 1500)');
        await sleep(500);
        const [d0, t0] = await counterOf(1);
        await sleep(2000);
        const [d1, t1] = await counterOf(1);
        const perMs = (d1 - d0) / (t1 - t0);
        const leaderResting = await page.evaluate(`${frame(leaderIndex)}.klokView.resting`);
        check('the frame that runs the program out of view, the panels in view go on counting', perMs > 0 && !leaderResting,
            `the frame that runs the program out of view: the panels in view count ${perMs} a ms, resting ${leaderResting}`);
        // All of them away: no put for 3 s; one back, the counter of that moment at once.
        await page.evaluate(`(() => { const w = ${frame(1)}; w.klokTestPuts = 0; const put = w.Module.klokPutRect;
            w.Module.klokPutRect = (...area) => { ++w.klokTestPuts; return put(...area); }; })()`);
        await page.evaluate('window.scrollTo(0, 5000)');
        await sleep(500);
        const putsBefore = await page.evaluate(`${frame(1)}.klokTestPuts`);
        await sleep(3000);
        const [restingNow, putsAfter] = await page.evaluate(`[${frame(leaderIndex)}.klokView.resting, ${frame(1)}.klokTestPuts]`);
        check('every panel out of view: the program rests, no put in 3 s', restingNow && putsAfter === putsBefore,
            `every panel out of view: resting ${restingNow}, ${putsAfter - putsBefore} puts in 3 s`);
        await page.evaluate('window.scrollTo(0, 1500)');
        await sleep(400);
        const [d3, t3] = await counterOf(1);
        const byPace = d1 + perMs * (t3 - t1);
        check(`one panel back in view: the counter of that moment at once (${Math.round(d3 - byPace)} from the pace)`,
            perMs > 0 && Math.abs(d3 - byPace) <= perMs * 600, `one panel back in view: the counter reads ${d3}, ${byPace.toFixed(0)} by its pace`);

        // The program's frame removed: the others load afresh, one of them runs the program.
        await page.evaluate(`document.getElementById('f${leaderIndex}').remove()`);
        const rest = all.filter((i) => i !== leaderIndex);
        await sleep(500);
        check('the program\'s frame removed: the other frames show the main screen again', await running(rest));
        const after = await roles(rest);
        check('the program\'s frame removed: one of the nine runs it now, the others show its page',
            after.filter(([leads]) => leads).length === 1 && after.every(([leads, led]) => leads !== led),
            `the program's frame removed: ${JSON.stringify(after)}`);
        await expectPanels('the program\'s frame removed', rest.slice(0, 3));
    } finally {
        page.close();
    }
}, { minutes: 8 });

// What the page says and when, as the person chooses, and the pause: pages side by side in the
// frames of one page (one origin, so one local storage), each started with its setting.
// - "Say the figures": off says nothing in the first minute of counting; on request (the
//   default) says the figures when the main screen opens and when asked ("Say", Alt+A), nothing
//   else; every 30 s says them twice in that minute (as it opens, and 30 s later), each time as
//   the read-back shows them; the setting is kept. (The minute ends before the homes scene
//   that the third grid of cars brings, 59 s after the start, after which the main screen
//   opens again.)
// - The page's text is written only where it changed: no paragraph replaced, the heading never
//   touched, figures alone at most every 10 s.
// - The pause: no frame changes in 5 s while paused, and going on, the counter is that of a page
//   that started with it and never paused; with prefers-reduced-motion the page starts paused
//   and says how to go on.
'use strict';

const fs = require('fs');
const path = require('path');
const { browserTest } = require('../browser_rig.js');
const { axeCheck } = require('../browser_axe.js');

browserTest('what the page says and when, and the pause', async ({ page, server, scratch, address: addressOf, check, sleep }) => {
    const address = addressOf(server.origin);
    const axe = axeCheck(page, check);
    fs.writeFileSync(path.join(scratch, 'frames.html'), '<!DOCTYPE html><html lang="en"><title>Frames</title><body></body></html>');
    const frame = (id) => `document.getElementById('${id}').contentWindow`;
    const rowsOf = async (id) => [''].concat((await page.evaluate(`${frame(id)}.klokText()`)).split('\n'));
    const waitFor = async (what, test, wait = 20000) => {
        let passed = false;
        for (const deadline = Date.now() + wait; Date.now() < deadline && !passed; await sleep(200)) {
            try {
                passed = Boolean(await test());
            } catch { /* not there yet */ }
        }
        return check(what, passed, `${what}: not within ${wait / 1000} s`);
    };
    const onMainScreen = (id) => async () => (await rowsOf(id))[30].startsWith('Press [M]enu');
    // Frames of the whole page, each loaded with the setting given in the storage (null: none).
    const openFrames = async (frames) => {
        await page.navigate(`${server.origin}/embed/frames.html`);
        for (const [id, setting] of frames) {
            await page.evaluate(setting === null ? "localStorage.removeItem('klok94.sayFigures')"
                : `localStorage.setItem('klok94.sayFigures', '${setting}')`);
            await page.evaluate(`(() => { const f = document.createElement('iframe'); f.id = '${id}'; f.width = 660; f.height = 500;
                f.src = ${JSON.stringify(address)}; document.body.appendChild(f); })()`);
            await waitFor(`the frame "${id}" on the main screen`, onMainScreen(id));
        }
    };
    const figure = (rows, row) => (rows[row].match(/\$[0-9,]+/) || [''])[0];

    // --- The setting, in three pages counting side by side for 48 s (each started within 5 s
    // before).
    await openFrames([['off', 'off'], ['request', null], ['every', '30']]);
    const chosen = await page.evaluate(`['off', 'request', 'every'].map((id) => document.getElementById(id).contentWindow
        .document.getElementById('say-figures').value)`);
    check(`each page shows the setting it was started with: ${chosen.join(', ')}`, JSON.stringify(chosen) === JSON.stringify(['off', 'request', '30']),
        `the pages' settings read ${JSON.stringify(chosen)}`);
    const openingSaid = await page.evaluate(`['off', 'request'].map((id) => document.getElementById(id).contentWindow
        .document.getElementById('screen-figures').textContent)`);
    check(`when the main screen opens, "on request" says the figures ("${openingSaid[1]}") and "off" nothing`, openingSaid[0] === '' && openingSaid[1].startsWith('National debt $'),
        `when the main screen opens the live regions say ${JSON.stringify(openingSaid)}`);
    await page.evaluate(`['off', 'request', 'every'].forEach((id) => {
        const w = document.getElementById(id).contentWindow, d = w.document;
        w.klokSaid = []; w.klokWrites = []; w.klokSaidBefore = d.getElementById('screen-figures').textContent;
        new w.MutationObserver(() => w.klokSaid.push({ at: w.performance.now(), text: d.getElementById('screen-figures').textContent,
            rows: [''].concat(w.klokText().split('\\n')) })).observe(d.getElementById('screen-figures'), { childList: true, characterData: true, subtree: true });
        const keyOf = (node) => (node.dataset ? node.dataset.key : node.parentNode && node.parentNode.dataset.key);
        new w.MutationObserver((records) => records.forEach((r) => w.klokWrites.push({ at: w.performance.now(), type: r.type,
            target: r.target.id || keyOf(r.target), added: Array.from(r.addedNodes).map(keyOf), removed: Array.from(r.removedNodes).map(keyOf),
            text: r.type === 'characterData' ? r.target.data : null, old: r.oldValue })))
            .observe(d.getElementById('screen'), { childList: true, characterData: true, characterDataOldValue: true, subtree: true });
    })`);
    await sleep(48000);
    const said = await page.evaluate(`Object.fromEntries(['off', 'request', 'every'].map((id) => [id, document.getElementById(id).contentWindow.klokSaid]))`);
    check('"off": nothing said in the first minute of counting', said.off.length === 0,
        `"off": said ${JSON.stringify(said.off.map((s) => s.text))}`);
    check('"on request": nothing more said in the first minute of counting without a request', said.request.length === 0,
        `"on request": said ${JSON.stringify(said.request.map((s) => s.text))} unasked`);
    const every = await page.evaluate(`[${frame('every')}.klokSaidBefore, ${frame('every')}.performance.now()]`);
    const readBack = (s) => [figure(s.rows, 6), figure(s.rows, 12), figure(s.rows, 25)].every((f) => f && s.text.includes(f));
    check(`"every 30 s": said twice in the first minute, as it opened and ${(said.every[0]?.at / 1000).toFixed(2)} s after the start, ` +
            `the read-back's figures: "${said.every[0].text}"`, every[0].startsWith('National debt $') && said.every.length === 1 && Math.abs(said.every[0].at - 30000) < 3000 &&
        readBack(said.every[0]) && every[1] < 59000,
        `"every 30 s": said ${JSON.stringify(every[0])} at the start, then ${JSON.stringify(said.every.map((s) => [s.at, s.text, readBack(s)]))}`);
    // Asked ("Say" pressed), "on request" and "off" say the figures at once, as the read-back shows them.
    for (const id of ['request', 'off']) {
        await page.evaluate(`(() => { const w = ${frame(id)}; w.klokSaid.length = 0;
            Array.from(w.document.querySelectorAll('#commands button')).find((b) => b.textContent === 'Say').click(); })()`);
        await sleep(1000);
        const asked = await page.evaluate(`${frame(id)}.klokSaid`);
        check(`"${id}": the "Say" key says the figures once: "${asked[0]?.text.trim()}"`, asked.length === 1 && readBack(asked[0]),
            `"${id}": after "Say" the live region said ${JSON.stringify(asked.map((s) => s.text))}`);
    }
    // The text written only where it changed, in the page that counted on request.
    const writes = await page.evaluate(`${frame('request')}.klokWrites`);
    const replaced = writes.filter((w) => w.type === 'childList' && w.removed.some((key) => key && writes.some((o) => o.added.includes(key))));
    const heading = writes.filter((w) => w.target === 'screen-title');
    // (A write of figures alone follows the last write by 10 s or more; one that changes more
    // than figures, such as the count of cars that came, may come sooner.)
    const textWrites = writes.filter((w) => w.type === 'characterData' && w.target !== 'screen-figures' && w.target !== 'screen-news');
    const withoutFigures = (text) => (text || '').replace(/[0-9][0-9,.]*/g, '#').replace(/ /g, '');
    const moments = [];
    for (const w of textWrites) {
        const moment = Math.round(w.at / 100) * 100;
        const alone = withoutFigures(w.text) === withoutFigures(w.old);
        if (moments.length && moments[moments.length - 1].at === moment) moments[moments.length - 1].alone &&= alone;
        else moments.push({ at: moment, alone });
    }
    const tooSoon = moments.filter((m, i) => i > 0 && m.alone && m.at - moments[i - 1].at < 9800);
    check(`in 48 s of counting the text's paragraphs were changed in place ${textWrites.length} times at ${moments.length} moments, ` +
            'figures alone 10 s or more apart; none replaced, the heading untouched', replaced.length === 0 && heading.length === 0 && textWrites.length > 0 && tooSoon.length === 0,
        `the text's writes: replaced ${JSON.stringify(replaced)}, the heading ${heading.length}, at ${JSON.stringify(moments)}`);
    // The setting, chosen on the page, is kept for the next visit.
    await page.evaluate(`(() => { const s = ${frame('off')}.document.getElementById('say-figures'); s.value = '60';
        s.dispatchEvent(new Event('change')); })()`);
    const kept = await page.evaluate("localStorage.getItem('klok94.sayFigures')");
    check('the setting chosen on the page is kept in the local storage: "60"', kept === '60',
        `after choosing "every 60 s" the storage holds ${JSON.stringify(kept)}`);

    // --- The pause, against a page that started with it and never paused.
    await openFrames([]);
    await page.evaluate(`['paused', 'counting'].forEach((id) => { const f = document.createElement('iframe'); f.id = id;
        f.width = 660; f.height = 500; f.src = ${JSON.stringify(address)}; document.body.appendChild(f); })`);
    await waitFor('both pages on the main screen', async () => (await onMainScreen('paused')()) && (await onMainScreen('counting')()));
    await sleep(2000);
    const pauseKey = `Array.from(${frame('paused')}.document.querySelectorAll('#commands button')).find((b) => b.textContent === 'Pause')`;
    await page.evaluate(`${pauseKey}.click()`);
    const pausedAt = Date.now();
    const [note, pressed, noteRole, noteShown] = await page.evaluate(`(() => { const n = ${frame('paused')}.document.getElementById('page-note');
        return [n.textContent, ${pauseKey}.getAttribute('aria-pressed'), n.getAttribute('role'), n.getBoundingClientRect().height > 0]; })()`);
    check(`"Pause" holds the page and says so, seen and as a status: "${note}"`, note.startsWith('Paused') && note.includes('to go on') && pressed === 'true' && noteRole === 'status' && noteShown,
        `after "Pause": the note "${note}" (${noteRole}, shown ${noteShown}), pressed ${pressed}`);
    const canvasNow = (id) => page.evaluate(`${frame(id)}.document.getElementById('page').toDataURL()`);
    const still = await canvasNow('paused');
    const otherBefore = await canvasNow('counting');
    let changed = 0;
    for (let second = 0; second < 5; ++second) {
        await sleep(1000);
        if ((await canvasNow('paused')) !== still) ++changed;
    }
    const otherMoved = (await canvasNow('counting')) !== otherBefore;
    check('paused, the page shows no change in 5 s (the page beside it counts on)', changed === 0 && otherMoved,
        `paused, the page changed at ${changed} of 5 seconds (the one beside it moved: ${otherMoved})`);
    await page.evaluate(`${pauseKey}.click()`);
    const heldSeconds = (Date.now() - pausedAt) / 1000;
    await sleep(2000);
    const [pausedRows, countingRows, goneNote] = await page.evaluate(`[${frame('paused')}.klokText(), ${frame('counting')}.klokText(),
        ${frame('paused')}.document.getElementById('page-note').textContent]`);
    const dollars = (text) => Number(figure([''].concat(text.split('\n')), 6).replace(/[$,]/g, ''));
    const apart = Math.abs(dollars(pausedRows) - dollars(countingRows));
    const perSecond = 1133.63 / 0.11;
    check(`going on after ${heldSeconds.toFixed(1)} s, the counter is within $${apart.toFixed(0)} of the page that never paused ` +
            `(less than a second of counting), and the note is gone`, apart < perSecond && goneNote === '',
        `going on after ${heldSeconds.toFixed(1)} s: $${apart.toFixed(0)} apart from the page that never paused; the note "${goneNote}"`);

    // --- A device that asks for less motion: the page starts paused, says how to go on, and
    // goes on with Alt+P.
    await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
    await page.navigate(address);
    await waitFor('less motion: the main screen', async () => (await page.evaluate('klokText()')).split('\n')[29].startsWith('Press [M]enu'));
    await sleep(1500);
    const [reducedNote, first] = await page.evaluate("[document.getElementById('page-note').textContent, klokText()]");
    await sleep(2000);
    const second = await page.evaluate('klokText()');
    check(`with less motion asked for, the page starts paused on the main screen: "${reducedNote}"`, reducedNote.includes('less motion') && reducedNote.includes('Alt+P') && first === second,
        `with less motion: the note "${reducedNote}", the text held ${first === second}`);
    await axe('the main screen, paused');
    const altP = { key: 'p', code: 'KeyP', windowsVirtualKeyCode: 80, modifiers: 1 };
    await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...altP });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...altP });
    await sleep(1500);
    const goneOn = await page.evaluate('klokText()');
    check('Alt+P: the page goes on', goneOn !== second && (await page.evaluate("document.getElementById('page-note').textContent")) === '',
        'after Alt+P the page is still held');
    await page.send('Emulation.setEmulatedMedia', { features: [] });
});

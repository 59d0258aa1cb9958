// Embeds (?show=PANEL): each panel's canvas against the same rectangle of the headless host's
// snapshot of the same moment and against the running page behind it, its accessible name, its
// scale in frames of several sizes, keys acting on the whole program once it is clicked when its
// address asks for them (?keys; none taken without, and no focus taken before), its focus ring,
// its touch row and full-screen keys, and an unknown panel's whole page.
'use strict';

const fs = require('fs');
const path = require('path');
const rig = require('../browser_rig.js');

const { panels, canvasIn, differingFromReference, differingFromRunningPage } = require('./panel_pixels.js');

rig.browserTest('one panel embedded', async ({ chromium, server, site, check, expectPage, sleep, timeout, masks, ref, start, scratch }) => {
    const address = (query, origin = server.origin) => `${origin}/index.html?start=${encodeURIComponent(start)}&${query}`;
    const page = await chromium.newPage();
    try {
        const warnings = [];
        page.on((message) => {
            if (message.method !== 'Runtime.consoleAPICalled') return;
            const line = message.params.args.map((arg) => arg.value).join(' ');
            if (line.startsWith('klok94: ?show')) warnings.push(`${message.params.type}: ${line}`);
        });
        await page.send('Runtime.enable');

        const expectReference = async (moment, frame, reference, rects) => {
            let differing = null;
            for (const deadline = Date.now() + timeout; Date.now() < deadline && differing !== 0; await sleep(200)) {
                differing = await differingFromReference(page, frame, reference, rects, masks);
            }
            check(`${moment}: the canvas is the rectangle of the headless snapshot ${path.basename(reference)}`, differing === 0,
                `${moment}: against the rectangle of ${path.basename(reference)}: ${differing} pixels differ`);
        };
        const label = () => page.evaluate(`${canvasIn('window')}.getAttribute('aria-label')`);

        // --- Each panel, cut from the running page: the headless host's pixels of the same
        // moment, the program's own pixels at every instant, the text cells it covers, and an
        // accessible name that says what the panel says.
        for (const panel of panels) {
            await page.navigate(address(`show=${panel.name}`));
            await expectReference(`?show=${panel.name}`, 'window', ref('defaults', 'main.png'), panel.rects);
            let worst = 0;
            for (let sample = 0; sample < 5; ++sample, await sleep(250)) {
                const differing = await differingFromRunningPage(page, 'window', panel.rects);
                if (typeof differing !== 'number' || differing > worst) worst = differing;
            }
            check(`?show=${panel.name}: at five instants the canvas is the running page's rectangle, pixel for pixel`, worst === 0,
                `?show=${panel.name}: the canvas differs from the running page: ${worst}`);
            const cells = await page.evaluate('klokView.cells.map((c) => [c.row1, c.column1, c.row2, c.column2])');
            check(`?show=${panel.name}: the text cells ${JSON.stringify(cells)}`, JSON.stringify(cells) === JSON.stringify(panel.cells),
                `?show=${panel.name}: the text cells are ${JSON.stringify(cells)}, not ${JSON.stringify(panel.cells)}`);
            let name = null;
            for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(200)) {
                name = await label();
                if (panel.says.test(name)) break;
            }
            const role = await page.evaluate(`${canvasIn('window')}.getAttribute('role')`);
            check(`?show=${panel.name}: an image named ${JSON.stringify(name)}`, role === 'img' && panel.says.test(name),
                `?show=${panel.name}: the canvas (role ${role}) is named ${JSON.stringify(name)}`);
        }
        // The debt panel's name follows the counter every few seconds, and at once when the
        // canvas takes the focus.
        await page.navigate(address('show=debt'));
        let first = null, later = null;
        for (const deadline = Date.now() + timeout; Date.now() < deadline && !(later && later !== first); await sleep(300)) {
            const name = await label();
            if (!panels[0].says.test(name)) continue;
            if (!first) first = name;
            else later = name;
        }
        check(`?show=debt: the name counts on (${first?.split('\n')[1]}, then ${later?.split('\n')[1]})`, first && later && later !== first,
            `?show=debt: the name stays ${JSON.stringify(first)}`);
        const names = await page.evaluate(`new Promise((resolve) => { const canvas = ${canvasIn('window')}; let changes = 0;
            new MutationObserver(() => ++changes).observe(canvas, { attributes: true, attributeFilter: ['aria-label'] });
            setTimeout(() => resolve(changes), 11000); })`);
        check(`?show=debt: the name is renewed ${names} times in 11 s, not at every tick`, names >= 2 && names <= 3,
            `?show=debt: the name changed ${names} times in 11 s`);
        // (Clicked: the canvas takes the focus, and the test reads the name and the counter in
        // the same moment, after the page's own handler.)
        await page.evaluate(`(() => { const canvas = ${canvasIn('window')}; canvas.addEventListener('focus', () => {
            window.klokTestFocus = [canvas.getAttribute('aria-label'), klokText().split('\\n')[5].trim().split(' ')[1]]; }); })()`);
        const [px, py] = await page.evaluate(`(() => { const r = ${canvasIn('window')}.getBoundingClientRect(); return [r.left + 10, r.top + 10]; })()`);
        for (const type of ['mousePressed', 'mouseReleased']) {
            await page.send('Input.dispatchMouseEvent', { type, x: px, y: py, button: 'left', clickCount: 1 });
        }
        const [named, counter] = (await page.evaluate('window.klokTestFocus')) || ['(no focus)', '?'];
        check(`?show=debt: clicked, the canvas is named by the counter of that moment (${counter})`, named.endsWith('\n' + counter),
            `?show=debt: clicked, the canvas is named ${JSON.stringify(named)} while the counter reads ${counter}`);

        // --- A name that is no panel, written any way: the whole page, and a console line.
        warnings.length = 0;
        await page.navigate(address('show=nonsense'));
        await expectPage(page, '?show=nonsense: the whole page', ref('defaults', 'main.png'));
        await sleep(300);
        const expected = 'warning: klok94: ?show=nonsense: no such panel (debt, taxpayer, graph, capita, cars, whatif); the whole page is shown';
        check('?show=nonsense: the console says so, once', warnings.length === 1 && warnings[0] === expected,
            `?show=nonsense: the console says ${JSON.stringify(warnings)}`);
        for (const [query, width] of [['show=', 640], ['show=%20Debt%20', 214], ['show=CARS&show=debt', 371]]) {
            await page.navigate(address(query));
            const shown = await page.evaluate(`${canvasIn('window')}.width`);
            check(`?${query}: a canvas ${width} pixels wide`, shown === width,
                `?${query}: a canvas ${shown} pixels wide, not ${width}`);
        }

        // --- In a frame of another page, beside its text: the largest whole scale that fits
        // the frame, in proportion below 1 (whole device pixels, which the canvas then holds
        // one for one), centred on black, crisp; no focus taken at load, keys
        // for the whole program once clicked; full screen only where the frame allows it.
        fs.writeFileSync(path.join(scratch, 'embed-host.html'), `<!DOCTYPE html><html><body style="margin:0">
            <input id="field" autofocus><p>The debt of 1994, counting:</p>
            <iframe id="panel" style="border:0" width="500" height="200" allow="fullscreen 'none'" src="${address('show=debt&keys', '')}"></iframe>
            <iframe id="full" style="border:0" width="300" height="120" allow="fullscreen" src="${address('show=capita', '')}"></iframe>
            <div style="height:4000px"></div></body></html>`);
        await page.navigate(`${server.origin}/embed/embed-host.html`);
        const frame = "document.getElementById('panel').contentWindow";
        for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(200)) {
            if (await page.evaluate(`(${frame}.klokText || (() => ''))().startsWith(' ')`)) break;
        }
        const focused = await page.evaluate('document.activeElement.id');
        check('the embed takes no focus from the page around it', focused === 'field',
            `the embed took the focus: the page's active element is "${focused}"`);
        const sizes = [[500, 200, 428, 170], [214, 85, 214, 85], [1000, 200, 428, 170], [900, 400, 856, 340], [150, 100, 150, Math.floor(150 * 85 / 214)]];
        for (const [w, h, expectedWidth, expectedHeight] of sizes) {
            await page.evaluate(`(() => { const f = document.getElementById('panel'); f.width = ${w}; f.height = ${h}; })()`);
            await sleep(150);
            const [width, height, left, top, background, rendering] = await page.evaluate(`(() => { const c = ${canvasIn(frame)};
                const r = c.getBoundingClientRect(); const style = getComputedStyle(c);
                return [r.width, r.height, r.left, r.top, getComputedStyle(c.ownerDocument.body).backgroundColor, style.imageRendering]; })()`);
            const centred = Math.abs(left - (w - width) / 2) <= 1 && Math.abs(top - (h - height) / 2) <= 1;
            check(`a ${w}x${h} frame shows the debt panel at ${width}x${height}, centred on black, ${rendering}`, Math.abs(width - expectedWidth) < 0.01 && Math.abs(height - expectedHeight) < 0.01 && centred &&
                background === 'rgb(0, 0, 0)' && ['pixelated', 'crisp-edges'].includes(rendering),
                `a ${w}x${h} frame shows the debt panel at ${width}x${height} at ${left},${top} on ${background}, ${rendering}`);
        }
        await page.evaluate("(() => { const f = document.getElementById('panel'); f.width = 500; f.height = 200; })()");
        await expectReference('the debt panel in a frame', frame, ref('defaults', 'main.png'), panels[0].rects);
        // A click gives it the keyboard; F opens the facts, which show through the panel, and
        // Enter closes them.
        const [cx, cy] = await page.evaluate(`(() => { const r = document.getElementById('panel').getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
        for (const type of ['mousePressed', 'mouseReleased']) {
            await page.send('Input.dispatchMouseEvent', { type, x: cx, y: cy, button: 'left', clickCount: 1 });
        }
        await rig.typeKeys(page, 'f');
        await expectReference('F typed into the debt panel: the facts through it', frame, ref('defaults', 'facts.png'), panels[0].rects);
        const facts = await page.evaluate(`${frame}.klokText().split('\\n')[0]`);
        check('F typed into the panel opened the facts of the whole program', facts.startsWith('Some Interesting Facts'),
            `after F in the panel the page's first row reads "${facts}"`);
        await rig.typeKeys(page, '\r');
        await expectReference('Enter: the debt panel again', frame, ref('defaults', 'main.png'), panels[0].rects);
        // Without ?keys an embed shows its panel whatever is typed into it; tabbed to, it shows a
        // focus ring.
        const capita = "document.getElementById('full').contentWindow";
        await page.evaluate(`${canvasIn(capita)}.focus()`);
        await rig.typeKeys(page, 'f');
        await sleep(1000);
        const stillMain = await page.evaluate(`${capita}.klokText().split('\\n')[29]`);
        check('F typed into an embed without ?keys leaves its panel as it is', stillMain.startsWith('Press [M]enu'),
            `F typed into an embed without ?keys: its page's last row reads "${stillMain}"`);
        await page.evaluate("document.getElementById('field').focus()");
        const tabKey = { key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 };
        await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...tabKey });
        await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...tabKey });
        const ring = await page.evaluate(`(() => { const c = ${canvasIn(frame)}; const s = getComputedStyle(c);
            return [c.ownerDocument.activeElement === c, c.matches(':focus-visible'), s.outlineStyle, parseFloat(s.outlineWidth), s.outlineColor]; })()`);
        check(`Tab reaches the embed, which shows a focus ring (${ring[2]} ${ring[3]}px ${ring[4]})`, ring[0] && ring[1] && ring[2] === 'solid' && ring[3] >= 2,
            `after Tab to the embed: focused ${ring[0]}, focus-visible ${ring[1]}, outline ${ring.slice(2).join(' ')}`);
        // F11: a frame that may not go full screen (as a frame from another site may not, unless
        // allowed) leaves the key to the browser; one that may makes its panel full screen.
        const f11 = async (frameId) => {
            const w = `document.getElementById('${frameId}').contentWindow`;
            await page.evaluate(`(() => { const w = ${w}; w.klokTestF11 = null;
                w.addEventListener('keydown', (e) => { if (e.key === 'F11') w.klokTestF11 = e.defaultPrevented; });
                w.document.getElementById('page').focus(); })()`);
            const event = { key: 'F11', code: 'F11', windowsVirtualKeyCode: 122 };
            await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
            await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
            await sleep(500);
            return page.evaluate(`[${w}.klokTestF11, ${w}.document.fullscreenElement !== null]`);
        };
        const [kept, fullScreen] = await f11('panel');
        check('F11 in a frame that may not go full screen is left to the browser', kept === false && !fullScreen,
            `F11 in a frame without allow="fullscreen": taken ${kept}, full screen ${fullScreen}`);
        const [taken, allowed] = await f11('full');
        check('F11 in a frame that allows it makes the panel full screen', taken === true && allowed,
            `F11 in a frame with allow="fullscreen": taken ${taken}, full screen ${allowed}`);
        await page.evaluate("document.getElementById('full').contentDocument.exitFullscreen().catch(() => {})");

        // --- Scrolled out of view, the embed rests: no put from its program while it cannot be
        // seen; scrolled back, it shows the counter of that moment at once (as after a suspend).
        await sleep(500);
        const counterNow = () => page.evaluate(`(() => { const row = ${frame}.klokText().split('\\n')[5];
            const m = /\\$([\\d,]+)/.exec(row); return [m ? Number(m[1].replace(/,/g, '')) : NaN, performance.now()]; })()`);
        const [d0, t0] = await counterNow();
        await sleep(2000);
        const [d1, t1] = await counterNow();
        const perMs = (d1 - d0) / (t1 - t0);
        await page.evaluate(`(() => { const w = ${frame}; w.klokTestPuts = 0; const put = w.Module.klokPutRect;
            w.Module.klokPutRect = (...area) => { ++w.klokTestPuts; return put(...area); }; })()`);
        await page.evaluate('window.scrollTo(0, 3000)');
        await sleep(500);
        const [rested, putsBefore] = await page.evaluate(`[${frame}.klokView.resting, ${frame}.klokTestPuts]`);
        await sleep(4000);
        const [restedOn, putsAfter] = await page.evaluate(`[${frame}.klokView.resting, ${frame}.klokTestPuts]`);
        check('scrolled out of view, the embed rests: no put in 4 s', rested && restedOn && putsAfter === putsBefore,
            `scrolled out of view: resting ${rested}/${restedOn}, ${putsAfter - putsBefore} puts in 4 s`);
        // While it rests the counter stands still; 0.4 s after it shows again, it reads what the
        // counter's pace from before says it should read by now.
        const [d2, t2] = await counterNow();
        await page.evaluate('window.scrollTo(0, 0)');
        await sleep(400);
        const [d3, t3] = await counterNow();
        const byPace = d1 + perMs * (t3 - t1), slack = perMs * 600;
        const stood = d2 - d1 < perMs * (t2 - t1) / 2;
        check(`scrolled back, the embed shows the counter of that moment at once (${d3}, ${Math.round(d3 - byPace)} from the pace)`, perMs > 0 && stood && Math.abs(d3 - byPace) <= slack,
            `scrolled back: the counter reads ${d3}, ${byPace.toFixed(0)} expected by its pace (at rest it read ${d2}, ` +
                `${d1} before)`);

        // --- A touch screen: no row of keys in an embed unless ?touch asks for it, and then
        // under the panel.
        await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
        for (const [query, shown] of [['show=debt', false], ['show=debt&touch', true], ['', true]]) {
            await page.navigate(address(query));
            const [coarse, rowShown, pageBottom, rowTop] = await page.evaluate(`[matchMedia('(pointer: coarse)').matches,
                document.getElementById('touch').classList.contains('shown'),
                document.getElementById('page').getBoundingClientRect().bottom, document.getElementById('touch').getBoundingClientRect().top]`);
            const placed = !rowShown || pageBottom <= rowTop;
            check(`a touch screen, ?${query}: ${shown ? 'the row of keys under the page' : 'no row of keys'}`, coarse && rowShown === shown && placed,
                `a touch screen (${coarse}), ?${query}: the row of keys shown ${rowShown}, page to ${pageBottom}, row from ${rowTop}`);
        }
        await page.send('Emulation.setTouchEmulationEnabled', { enabled: false });

        // --- The single file from the disk embeds too.
        await page.navigate(`file://${site}/klok94.html?start=${encodeURIComponent(start)}&show=whatif`);
        await expectReference('klok94.html?show=whatif from file://', 'window', ref('defaults', 'main.png'), panels[5].rects);
    } finally {
        page.close();
    }
});

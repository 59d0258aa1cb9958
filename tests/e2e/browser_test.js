// The clock in a real headless Chromium, driven through the DevTools protocol from a local web
// server: the canvas compared pixel for pixel with the headless host's snapshots of the same
// start, keys typed as a keyboard types them, the data file served, missing and failing, the
// end and a new start, the page for people who cannot see it (browser_accessibility.js), the
// page installed and opened offline, a later build in its place, the single file opened from
// the disk, one panel embedded (browser_embed.js), and the page shrunk below its size
// (browser_shrink.js).
// Usage: node browser_test.js SITE REFERENCES SCRATCH LATER-SITE
// (LATER-SITE: the same page from a later build, whose page script sets window.klokLaterBuild.)
'use strict';

const fs = require('fs');
const path = require('path');
const rig = require('./browser_rig.js');
const { accessibility, openedFromTheDisk } = require('./browser_accessibility.js');

const [site, references, scratch, laterSite] = process.argv.slice(2).map((p) => path.resolve(p));
const start = '01-15-1994 12:00:00.00';  // as the headless scripts' clock line
const timeout = 20000;                   // ms any expected state may take to show

// The page areas that follow the time gone by (x0, y0, x1, y1, inclusive): the debt counter,
// the per-taxpayer counter, the inside of the car panel and the what-if panel's rate lines.
const masks = [[40, 80, 223, 95], [72, 176, 191, 191], [254, 59, 616, 295], [264, 336, 609, 367]];

let failures = 0;
const ok = (what) => console.log(`ok   ${what}`);
const fail = (what) => { console.log(`FAIL ${what}`); failures++; };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The pixels of the canvas that differ from the reference PNG outside the masks. The PNG
// comes as a data: URL, so that a page opened from the disk may read it back too.
// The most a loopback connection's two sockets may hold unread: the receiving end's largest
// buffer and the sending end's (0 where the kernel does not say).
function socketBufferLimit() {
    const largest = (file) => {
        try { return Number(fs.readFileSync(file, 'utf8').trim().split(/\s+/).pop()) || 0; } catch { return 0; }
    };
    return largest('/proc/sys/net/ipv4/tcp_rmem') + largest('/proc/sys/net/ipv4/tcp_wmem');
}

async function differingPixels(page, reference) {
    const url = 'data:image/png;base64,' + fs.readFileSync(reference).toString('base64');
    return page.evaluate(`(async () => {
        const image = new Image();
        image.src = ${JSON.stringify(url)};
        await image.decode();
        const scratch = document.createElement('canvas');
        scratch.width = 640; scratch.height = 480;
        const context = scratch.getContext('2d');
        context.drawImage(image, 0, 0);
        const expected = context.getImageData(0, 0, 640, 480).data;
        const shown = document.getElementById('page').getContext('2d').getImageData(0, 0, 640, 480).data;
        const masks = ${JSON.stringify(masks)};
        let differing = 0;
        for (let y = 0; y < 480; ++y) {
            for (let x = 0; x < 640; ++x) {
                if (masks.some(([x0, y0, x1, y1]) => x >= x0 && x <= x1 && y >= y0 && y <= y1)) continue;
                const i = (y * 640 + x) * 4;
                if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] || shown[i + 2] !== expected[i + 2]) differing++;
            }
        }
        return differing;
    })()`);
}

async function expectPage(page, moment, reference) {
    const deadline = Date.now() + timeout;
    let differing = null;
    while (Date.now() < deadline) {
        differing = await differingPixels(page, reference);
        if (differing === 0) {
            ok(`${moment}: the canvas equals the headless snapshot ${path.basename(reference)}`);
            return true;
        }
        await sleep(200);
    }
    const shot = await page.send('Page.captureScreenshot', { format: 'png' });
    const file = path.join(scratch, moment.replace(/[^A-Za-z0-9]+/g, '-') + '.png');
    fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
    fail(`${moment}: ${differing} pixels differ from ${path.basename(reference)} after ${timeout / 1000}s (screenshot ${file})`);
    return false;
}

// Waits for the text read-back to satisfy `test` (at most `wait` ms); the rows are numbered
// from 1.
async function expectText(page, moment, test, wait = timeout) {
    const deadline = Date.now() + wait;
    let rows = [];
    while (Date.now() < deadline) {
        rows = [''].concat((await page.evaluate('klokText()')).split('\n'));
        while (rows.length <= 30) rows.push('');  // "" before the program has started
        if (test(rows)) {
            ok(moment);
            return true;
        }
        await sleep(100);
    }
    fail(`${moment}; the page reads:\n${rows.join('\n')}`);
    return false;
}

// The width of the page's icon as the browser decodes it, or the reason it cannot.
async function iconWidth(page) {
    return page.evaluate(`(async () => {
        const link = document.querySelector('link[rel=icon]');
        if (!link) return 'no icon link';
        const image = new Image();
        image.src = link.href;
        try { await image.decode(); } catch (error) { return 'an icon that does not load: ' + link.href.slice(0, 60); }
        return image.naturalWidth;
    })()`);
}

const address = (origin, file = 'index.html') => `${origin}/${file}?start=${encodeURIComponent(start)}`;
const ref = (run, name) => path.join(references, run, name);
const mainScreen = (rows) => rows[30].startsWith('Press [M]enu');

// Collects what the page reports as going wrong: uncaught exceptions, console errors and the
// browser's own error messages. (A data file that is not there is a 404 that Chromium reports;
// that is no fault of the page.)
async function watchProblems(page) {
    const problems = [];
    page.on((message) => {
        const { method, params } = message;
        if (method === 'Runtime.exceptionThrown') problems.push(params.exceptionDetails.exception?.description || params.exceptionDetails.text);
        if (method === 'Runtime.consoleAPICalled' && params.type === 'error') problems.push(params.args.map((a) => a.value ?? a.description).join(' '));
        if (method === 'Log.entryAdded' && params.entry.level === 'error' && !(params.entry.url || '').endsWith('/KLOKFY93.DAT')) {
            problems.push(`${params.entry.text} ${params.entry.url || ''}`);
        }
    });
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    return problems;
}

function expectNoProblems(moment, problems) {
    if (problems.length === 0) ok(`${moment}: no error, no exception`);
    else fail(`${moment}: ${problems.join('; ')}`);
}

// The main screen counting: its debt row changes within the time allowed.
async function expectCounting(page, moment) {
    const debtRow = async () => (await page.evaluate('klokText()')).split('\n')[5];
    const first = await debtRow();
    await expectText(page, moment, (rows) => mainScreen(rows) && rows[6] !== first && /\$[\d,]+/.test(rows[6]));
}

// The service worker's build line of a site: { version, files }.
function buildOf(folder) {
    const worker = fs.readFileSync(path.join(folder, 'service_worker.js'), 'utf8');
    return JSON.parse(/^const build = (\{.*\});$/m.exec(worker)[1]);
}

// --- Installed and offline, on a server of its own (an origin of its own, so that the service
// worker the page registers there is the only one): installable once visited, opened again
// with the network cut off, and replaced by a later build at the next visit.
async function offline(chromium) {
    const server = await rig.startServer({ '/': site });
    const page = await chromium.newPage();
    try {
        const problems = await watchProblems(page);
        await page.navigate(address(server.origin));
        await expectText(page, 'a first visit shows the main screen', mainScreen);
        const scope = await page.evaluate('navigator.serviceWorker.ready.then((r) => r.scope)');
        if (scope === `${server.origin}/`) ok(`the service worker is ready, for ${scope}`);
        else fail(`the service worker's scope is ${scope}`);
        const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
        if (installabilityErrors.length === 0) ok('Chromium finds nothing against installing the page');
        else fail(`the page cannot be installed: ${JSON.stringify(installabilityErrors)}`);
        const manifest = await page.send('Page.getAppManifest');
        const app = JSON.parse(manifest.data || '{}');
        const iconSizes = (app.icons || []).map((icon) => icon.sizes).sort().join(' ');
        if (manifest.errors.length === 0 && app.short_name === 'klok94' && app.display === 'fullscreen' &&
            app.background_color === '#000000' && iconSizes === '192x192 512x512') {
            ok(`the app manifest: "${app.name}", ${app.display}, on ${app.background_color}, icons ${iconSizes}`);
        } else {
            fail(`the app manifest: errors ${JSON.stringify(manifest.errors)}, ${manifest.data}`);
        }
        for (const size of [192, 512]) {
            const width = await page.evaluate(`(async () => { const image = new Image(); image.src = 'klok94-${size}.png';
                try { await image.decode(); } catch (error) { return 'none'; } return image.naturalWidth + 'x' + image.naturalHeight; })()`);
            if (width === `${size}x${size}`) ok(`the manifest's icon of ${size} pixels is served`);
            else fail(`the manifest's icon of ${size} pixels: ${width}`);
        }
        expectNoProblems('the served page', problems);

        // Offline (the page and its worker, whose session must stay open for as long as it is
        // to stay offline): the reload comes from what the worker kept, and the data file,
        // which nothing keeps, cannot come: the built-in figures.
        const setOffline = async (offline, worker) => {
            const conditions = { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
            for (const target of [page, worker]) {
                await target.send('Network.enable');
                await target.send('Network.emulateNetworkConditions', conditions);
            }
        };
        const offlineReload = async (moment, reference) => {
            const worker = await chromium.target('service_worker', server.origin);
            if (!worker) {
                fail(`${moment}: no service worker runs`);
                return;
            }
            await setOffline(true, worker);
            const requests = server.paths.length;
            await page.reload();
            await expectPage(page, `${moment}: the main screen of the built-in figures`, reference);
            await expectCounting(page, `${moment}: the main screen counts`);
            // (The browser's own check for a new worker, which the emulation does not cover and
            // a real network cut off would fail, may come meanwhile; nothing else may.)
            const reached = server.paths.slice(requests).filter((p) => p !== '/service_worker.js');
            if (reached.length === 0) ok(`${moment}: nothing of the page reached the server`);
            else fail(`${moment}: ${reached.length} request(s) reached the server: ${reached.join(' ')}`);
            await setOffline(false, worker);
            worker.close();
        };
        await offlineReload('offline, a reload', ref('defaults', 'main.png'));

        // A later build in place of the first: the next visit shows it, its worker replaces the
        // first one's files with its own, and it opens offline in its turn.
        const later = buildOf(laterSite);
        const first = buildOf(site);
        server.roots['/'] = laterSite;
        await page.navigate(address(server.origin));
        if (await page.evaluate('window.klokLaterBuild === true')) ok('the next visit shows the later build');
        else fail('the next visit shows the first build again');
        const expectedCache = `klok94 / ${later.version}`;
        let caches = [];
        for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(200)) {
            caches = await page.evaluate('caches.keys()');
            if (caches.length === 1 && caches[0] === expectedCache) break;
        }
        const keptFiles = await page.evaluate(`caches.open(${JSON.stringify(expectedCache)}).then((c) => c.keys())
            .then((requests) => requests.map((r) => new URL(r.url).pathname.slice(1)).sort())`);
        if (caches.length === 1 && caches[0] === expectedCache && JSON.stringify(keptFiles) === JSON.stringify([...later.files].sort()) &&
            first.version !== later.version) {
            ok(`the later build's worker keeps its ${keptFiles.length} files in place of the first build's (${first.version} -> ${later.version})`);
        } else {
            fail(`after the later build the caches are ${JSON.stringify(caches)}, keeping ${JSON.stringify(keptFiles)}`);
        }
        await offlineReload('the later build offline', ref('defaults', 'main.png'));
        if (await page.evaluate('window.klokLaterBuild === true')) ok('offline, the page kept is the later build');
        else fail('offline, the page kept is the first build');
    } finally {
        page.close();
        await server.close();
    }
}

async function main() {
    const server = await rig.startServer({ '/embed/': scratch, '/': site });
    const chromium = await rig.startChromium(scratch);
    try {
        const page = await chromium.page();

        // --- Every screen the keys open, with the built-in figures (the data file is missing).
        await page.navigate(address(server.origin));
        const title = await page.evaluate('document.title');
        if (title === 'klok94 - U.S. National Debt 1994') ok(`the page's title is "${title}"`);
        else fail(`the page's title is "${title}"`);
        const icon = await iconWidth(page);
        if (icon === 32) ok('the page has its icon, served beside it');
        else fail(`the page's icon: ${icon}`);
        await expectPage(page, 'main screen after 2 s', ref('defaults', 'main.png'));
        // F11 and Alt+Enter toggle full screen; the program never sees them.
        const press = async (event) => {
            await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
            await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
            await sleep(500);
            return page.evaluate('document.fullscreenElement !== null');
        };
        if (await press({ key: 'F11', code: 'F11', windowsVirtualKeyCode: 122 })) ok('F11 makes the page full screen');
        else fail('F11 left the page as it was');
        if (!(await press({ key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, modifiers: 1 }))) ok('Alt+Enter leaves full screen');
        else fail('Alt+Enter left the page full screen');
        await expectPage(page, 'the main screen after full screen and back', ref('defaults', 'main.png'));
        await rig.typeKeys(page, 'f');
        await expectPage(page, 'F: the facts', ref('defaults', 'facts.png'));
        // A page that waits for a key sleeps until one comes: no wake-ups meanwhile.
        await page.evaluate(`(() => { window.klokFactsWakes = 0; const sleep = Module.klokSleep;
            Module.klokSleep = (ms) => { window.klokFactsWakes++; return sleep(ms); };
            window.klokUnwrapSleep = () => { Module.klokSleep = sleep; }; })()`);
        await sleep(3000);
        const factsWakes = await page.evaluate('window.klokFactsWakes');
        await page.evaluate('klokUnwrapSleep()');
        if (factsWakes <= 3) ok(`the facts page waits for a key without waking: ${factsWakes} wake(s) in 3 s`);
        else fail(`the facts page woke the program ${factsWakes} times in 3 s`);
        await rig.typeKeys(page, '\r');
        await expectText(page, 'Enter: back on the main screen', (rows) => rows[30].startsWith('Press [M]enu'));
        await rig.typeKeys(page, 'm');
        await expectPage(page, 'M: the menu', ref('defaults', 'menu.png'));
        await rig.typeKeys(page, '\x1b');
        await expectText(page, 'Escape closes the menu', (rows) => !rows.some((row) => row.includes('MENU')));
        // Characters beyond ASCII arrive as code page 437, as the prompt echoes them.
        await rig.typeKeys(page, 'c\u00e9\u00a3');
        await expectText(page, 'C: the year prompt echoes é and £ typed on the keyboard', (rows) => rows[22].includes('e.g. 98? é£'));
        await rig.typeKeys(page, '\b\b98\r9\r1\r');
        await expectPage(page, 'C with 98, 9, 1: the what-if', ref('defaults', 'whatif.png'));
        await expectText(page, 'the what-if date is 09-01-1998', (rows) => rows[27].includes('What-if? Date = 09-01-1998'));
        // The program's keys are the program's: the browser's own action (going back, help,
        // reload, scrolling, moving the focus) is cancelled for each; its shortcuts stay its own.
        // (Headless Chromium carries out none of those actions, so the test looks at the
        // cancelling itself, from a listener that runs after the page's.)
        await page.evaluate(`(() => { window.klokCancelled = {};
            window.addEventListener('keydown', (e) => { klokCancelled[e.key + (e.ctrlKey ? '+Ctrl' : '')] = e.defaultPrevented; }); })()`);
        const keyEvents = [
            ['Backspace', 8, 'Backspace'], ['F1', 112, 'F1'], ['F5', 116, 'F5'], ['F10', 121, 'F10'],
            ['ArrowDown', 40, 'ArrowDown'], ['PageDown', 34, 'PageDown'], [' ', 32, 'Space'],
        ];
        for (const [key, windowsVirtualKeyCode, code] of keyEvents) {
            const event = { key, code, windowsVirtualKeyCode, text: key === ' ' ? ' ' : undefined };
            await page.send('Input.dispatchKeyEvent', { type: key === ' ' ? 'keyDown' : 'rawKeyDown', ...event });
            await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event, text: undefined });
        }
        // Tab is the browser's, moving the focus as on any page (the row of keys, when shown, and
        // out of the page: no keyboard trap).
        const reload = { key: 'r', code: 'KeyR', windowsVirtualKeyCode: 82, modifiers: 2 };
        const tab = { key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 };
        for (const event of [reload, tab]) {
            await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
            await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
        }
        const cancelled = await page.evaluate('klokCancelled');
        const notCancelled = keyEvents.map(([key]) => key).filter((key) => cancelled[key] !== true);
        if (notCancelled.length === 0 && cancelled['r+Ctrl'] === false && cancelled.Tab === false) {
            ok('Backspace, F1, F5, F10, the arrows and Space never reach the browser; Ctrl+R and Tab do');
        } else {
            fail(`keys the browser acts on: ${JSON.stringify(notCancelled)}; Ctrl+R cancelled: ${cancelled['r+Ctrl']}, Tab: ${cancelled.Tab}`);
        }
        await expectText(page, 'after those keys the main screen is as it was',
            (rows) => rows[30].startsWith('Press [M]enu') && rows[27].includes('What-if? Date = 09-01-1998'));
        await rig.typeKeys(page, 'q');
        await expectPage(page, 'Q: the date on black', ref('defaults', 'end.png'));
        await rig.typeKeys(page, 'x');
        await expectText(page, 'a key after the end starts the clock afresh',
            (rows) => rows[1].includes('U.S. NATIONAL DEBT') && rows[30].startsWith('Press [M]enu'));

        // --- The data file beside the page: fetched at start-up and at every restart.
        server.dataFile = { status: 200, body: fs.readFileSync(ref('datafile', 'KLOKFY93.DAT')) };
        server.dataRequests = 0;
        await page.navigate(address(server.origin));
        await expectPage(page, 'a served data file: its figures on the main screen', ref('datafile', 'main.png'));
        await rig.typeKeys(page, 'f');
        const perYear = (figure) => (rows) => rows[4].startsWith(`$ ${figure} `) && rows[4].includes('Billion per Year');
        await expectText(page, 'the facts show the served deficit', perYear(400));
        // Enter leaves the facts and restarts, which reads the data file again; the facts are
        // opened once the main screen is back, so that they show the figures of that reading.
        const restartToFacts = async (moment) => {
            const started = Date.now();
            await rig.typeKeys(page, '\r');
            await expectText(page, `${moment}: the main screen is back`, mainScreen);
            const took = Date.now() - started;
            await rig.typeKeys(page, 'f');
            return took;
        };
        // A server failure is a file that cannot be read: the figures stay.
        server.dataFile = { status: 500 };
        await restartToFacts('a failing data file (500)');
        await expectText(page, 'a failing data file (500) changes nothing', perYear(400));
        // A file that never ends: its first 64 KB are read, as from the disk, and no more.
        server.dataFile = { status: 200, endless: true, body: '300000000000, 4351000000000, 112492218\r\n' };
        server.endlessBytes = 0;
        await restartToFacts('an endless data file');
        await expectText(page, 'an endless data file: its figures, read from its first 64 KB', perYear(300));
        await sleep(1000);
        const sent = server.endlessBytes;
        await sleep(1000);
        // What the two sockets may hold that the page never read comes on top of its 16 MB:
        // the kernel grows a loopback connection's buffers up to these limits (32 MB to receive
        // on some machines), and the server counts what it handed to its socket.
        const unread = socketBufferLimit();
        if (server.endlessBytes === sent && sent > 64 * 1024 && sent < 16 * 1024 * 1024 + unread) ok(`the page stopped reading the endless file (${sent} bytes sent)`);
        else fail(`the page goes on reading the endless file (${sent} bytes, then ${server.endlessBytes})`);
        // A server that never answers holds the clock up for a few seconds, then counts as a
        // file that cannot be read.
        server.dataFile = { stalled: true };
        const stalledFor = await restartToFacts('a data file that never comes');
        if (stalledFor >= 4500) ok(`a data file that never comes holds the restart up for ${stalledFor} ms, no longer`);
        else fail(`a data file that never comes ended the restart's wait after ${stalledFor} ms`);
        await expectText(page, 'a data file that never comes (stalled server) changes nothing', perYear(300));
        // Gone: the built-in figures.
        server.dataFile = { status: 404 };
        await restartToFacts('a missing data file (404)');
        await expectText(page, 'a missing data file (404) gives the built-in figures', perYear(325));
        if (server.dataRequests === 5) ok(`the data file was fetched at start-up and at each restart (${server.dataRequests} requests)`);
        else fail(`the data file was fetched ${server.dataRequests} times for a start and four restarts`);
        await rig.typeKeys(page, '\r');

        // --- A data file that lacks figures says which on the console, once a start of the
        // program (not at the restarts that read it again), as the other hosts say it on
        // standard error.
        const consoleLines = [];
        page.on((message) => {
            if (message.method !== 'Runtime.consoleAPICalled') return;
            const line = message.params.args.map((arg) => arg.value).join(' ');
            if (line.startsWith('klok94:')) consoleLines.push(line);
        });
        await page.send('Runtime.enable');
        server.dataFile = { status: 200, body: '325000000000\n' };
        await page.navigate(address(server.origin));
        await expectText(page, 'a one-figure data file: the main screen', (rows) => rows[30].startsWith('Press [M]enu'));
        await rig.typeKeys(page, 'f');
        await expectText(page, 'a one-figure data file: the facts', (rows) => rows[4].includes('Billion per Year'));
        await rig.typeKeys(page, '\r');
        await expectText(page, 'a one-figure data file: the main screen again', (rows) => rows[30].startsWith('Press [M]enu'));
        await sleep(500);
        const warning = 'klok94: KLOKFY93.DAT: the debt on 1 October 1993 and the number of taxpayers are missing ' +
            '(the file ends after one figure); they are 0 until the file gives them';
        if (consoleLines.length === 1 && consoleLines[0] === warning) ok('a one-figure data file: the console says what is missing, once');
        else fail(`a one-figure data file: the console says ${JSON.stringify(consoleLines)}`);

        // --- No taxpayers: the division of every tick fails and is abandoned, as the program's
        // error policy says, so the browser's build must catch what the program throws.
        server.dataFile = { status: 200, body: fs.readFileSync(ref('zerotaxpayers', 'KLOKFY93.DAT')) };
        await page.navigate(address(server.origin));
        await expectPage(page, 'no taxpayers: the main screen of the headless host', ref('zerotaxpayers', 'main.png'));
        const perTaxpayerRow = fs.readFileSync(ref('zerotaxpayers', 'main.txt'), 'utf8').split('\n')[11];
        const counterOf = (rows) => rows[6].slice(7, 27);
        let counterBefore = null;
        await expectText(page, 'no taxpayers: the per-taxpayer figure the headless host shows',
            (rows) => { counterBefore = counterOf(rows); return rows[12] === perTaxpayerRow; });
        await expectText(page, 'no taxpayers: the counter goes on counting', (rows) => counterOf(rows) !== counterBefore);
        server.dataFile = { status: 404 };

        // --- A hidden page sleeps; shown again, it shows the right debt within a second.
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
        if (puts.count >= 20 && puts.pixels < 640 * 480 && puts.largest < 640 * 480 / 2) {
            ok(`while counting, only the changes go into the canvas: ${puts.count} rectangles of ${puts.pixels} pixels in 3 s`);
        } else {
            fail(`while counting for 3 s the canvas took ${puts.count} rectangles, ${puts.pixels} pixels, the largest ${puts.largest}:${puts.big || ''}`);
        }
        const second = await debt();
        const rate = (second.debt - first.debt) / (second.at - first.at);
        await page.evaluate(`(() => { window.klokWakes = 0; const sleep = Module.klokSleep;
            Module.klokSleep = (ms) => { window.klokWakes++; return sleep(ms); }; })()`);
        const other = await chromium.newPage();  // in front of the clock's page, which is hidden now
        if (await page.evaluate('document.hidden')) ok('a new tab in front hides the page');
        else fail('the page is not hidden behind a new tab');
        await sleep(6000);
        const wakes = await page.evaluate('window.klokWakes');
        if (wakes <= 2) ok(`a hidden page sleeps: ${wakes} wake(s) of the program in 6 s`);
        else fail(`a hidden page woke the program ${wakes} times in 6 s`);
        await page.send('Page.bringToFront');
        await sleep(1000);
        const shown = await debt();
        const hiddenRate = (shown.debt - second.debt) / (shown.at - second.at);
        if (rate > 0 && Math.abs(hiddenRate / rate - 1) < 0.2) {
            ok(`a second after the page is shown again the debt is right (${(hiddenRate / rate).toFixed(3)} of the rate it counts at)`);
        } else {
            fail(`after 6 s hidden the debt grew at ${hiddenRate.toFixed(2)} a ms against ${rate.toFixed(2)} while shown`);
        }
        other.close();

        // --- The page's scale follows the room it has at once: the largest whole factor of
        // device pixels, in proportion below 1; centred, black around it; inside an iframe too.
        const placement = (canvas) => `(() => { const c = ${canvas}; const r = c.getBoundingClientRect();
            return [r.width, r.height, r.left, r.top, c.ownerDocument.defaultView.innerWidth,
                    c.ownerDocument.defaultView.innerHeight, getComputedStyle(c.ownerDocument.body).backgroundColor]; })()`;
        const sizes = [[1400, 1000, 1280, 960], [700, 500, 640, 480], [400, 300, 400, 300], [1300, 2000, 1280, 960]];
        for (const [w, h, expectedWidth, expectedHeight] of sizes) {
            await page.send('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: 1, mobile: false });
            await sleep(100);
            const [width, height, left, top, , , background] = await page.evaluate(placement("document.getElementById('page')"));
            const centred = Math.abs(left - (w - width) / 2) <= 1 && Math.abs(top - (h - height) / 2) <= 1;
            if (width === expectedWidth && height === expectedHeight && centred && background === 'rgb(0, 0, 0)') {
                ok(`a ${w}x${h} room shows the page at ${width}x${height}, centred on black`);
            } else {
                fail(`a ${w}x${h} room shows the page at ${width}x${height} at ${left},${top} on ${background}`);
            }
        }
        await page.send('Emulation.clearDeviceMetricsOverride');
        fs.writeFileSync(path.join(scratch, 'embed.html'), `<!DOCTYPE html><body style="margin:0">
            <iframe id="f" style="border:0" width="330" height="250" src="${address('')}"></iframe>`);
        await page.navigate(`${server.origin}/embed/embed.html`);
        await sleep(500);
        const [width, height] = await page.evaluate(
            placement("document.getElementById('f').contentWindow.document.getElementById('page')"));
        if (width === 330 && Math.abs(height - 247.5) < 1) ok(`an iframe of 330x250 shows the page scaled into it (${width}x${height})`);
        else fail(`an iframe of 330x250 shows the page at ${width}x${height}`);

        // --- Without a start setting the clock is the browser's local date: in a time zone
        // whose date is not the UTC date at this moment (one of the two always differs).
        const utcHour = new Date().getUTCHours();
        const zone = utcHour >= 11 ? 'Pacific/Kiritimati' : 'Pacific/Pago_Pago';  // UTC+14, UTC-11
        await page.send('Emulation.setTimezoneOverride', { timezoneId: zone });
        await page.navigate(`${server.origin}/index.html`);
        const localDate = await page.evaluate(`(() => { const d = new Date();
            return [d.getMonth() + 1, d.getDate()].map((n) => String(n).padStart(2, '0')).join('-') + '-' + d.getFullYear(); })()`);
        const utcDate = new Date().toISOString().slice(0, 10);
        await expectText(page, `the what-if date is the local date in ${zone}, ${localDate} (UTC: ${utcDate})`,
            (rows) => rows[27].includes(`What-if? Date = ${localDate}`));
        await page.send('Emulation.setTimezoneOverride', { timezoneId: '' });

        // --- Touch: the row of keys under the page, out of the page's way; a tap after the end.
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
        if (rowTop > 0 && pageBottom <= rowTop) ok(`the row of keys lies under the page (page ends at ${pageBottom}, row starts at ${rowTop})`);
        else fail(`the row of keys (from ${rowTop}) overlaps the page (to ${pageBottom})`);
        await expectText(page, 'the main screen under the row of keys', (rows) => rows[30].startsWith('Press [M]enu'));
        await tap(key('F'));
        await expectText(page, 'a tap on F opens the facts', (rows) => rows[1].startsWith('Some Interesting Facts'));
        await tap(key('Enter'));
        await expectText(page, 'a tap on Enter returns', (rows) => rows[30].startsWith('Press [M]enu'));
        await tap(key('C'));
        const padShown = await page.evaluate("!document.getElementById('pad').hidden");
        if (padShown) ok('C opens the pad for the what-if prompts');
        else fail('C left the what-if pad hidden');
        const padKey = (label) => `Array.from(document.querySelectorAll('#pad button')).find((b) => b.textContent === '${label}')`;
        for (const c of ['9', '8']) await tap(padKey(c));
        await expectText(page, 'the pad types into the year prompt', (rows) => rows[22].includes('e.g. 98? 98'));
        for (const c of ['Enter', '9', 'Enter', '1', 'Enter']) await tap(padKey(c));
        await expectText(page, 'the what-if date set by taps is 09-01-1998', (rows) => rows[27].includes('What-if? Date = 09-01-1998'));
        await tap(key('Q'));
        await expectPage(page, 'a tap on Q: the date on black', ref('defaults', 'end.png'));
        await tap("document.getElementById('page')");
        await expectText(page, 'a tap after the end starts the clock afresh', (rows) => rows[30].startsWith('Press [M]enu'));

        // --- The tour: ?tour=5 shows the screens by itself after 5 s without a key: the GDP
        // graph after the debt graph's 15 s, the facts after the homes scene. A setting that is
        // no number of seconds says so on the console, and there is no tour.
        await page.navigate(address(server.origin) + '&tour=5');
        const started = Date.now();
        await expectText(page, '?tour=5: the GDP graph by itself',
            (rows) => rows[17].includes('Debt as % of GDP') && rows[30].startsWith('Press [M]enu'), 30000);
        await expectText(page, '?tour=5: the facts by itself after the homes scene',
            (rows) => rows[1].startsWith('Some Interesting Facts'), 70000);
        const tookSeconds = (Date.now() - started) / 1000;
        if (tookSeconds > 60) ok(`the tour reached the facts after ${tookSeconds.toFixed(1)} s, the screens before in their times`);
        else fail(`the tour reached the facts after ${tookSeconds.toFixed(1)} s, sooner than the screens before it last`);
        consoleLines.length = 0;
        await page.navigate(address(server.origin) + '&tour=soon');
        await expectText(page, '?tour=soon: the main screen', (rows) => rows[30].startsWith('Press [M]enu'));
        await sleep(500);
        const refused = 'klok94: ?tour=soon: the tour takes a number of seconds from 1 to 86400; there is no tour';
        if (consoleLines.includes(refused)) ok('?tour=soon: the console says the tour takes seconds');
        else fail(`?tour=soon: the console says ${JSON.stringify(consoleLines)}`);

        // --- For people who cannot see the page: every screen checked by axe-core and in the
        // accessibility tree, the live region's pace, the keys' names and focus, the zoom.
        await accessibility(page, { address: address(server.origin), ref, ok, fail, expectText, sleep, server, scratch });

        // --- The single file, opened from the disk: no service worker, no manifest, no error.
        const problems = await watchProblems(page);
        await page.navigate(address('file://' + site, 'klok94.html'));
        await expectPage(page, 'klok94.html from file://', ref('defaults', 'main.png'));
        const embeddedIcon = await iconWidth(page);
        if (embeddedIcon === 32) ok('klok94.html holds its icon');
        else fail(`klok94.html's icon: ${embeddedIcon}`);
        await expectCounting(page, 'klok94.html from file:// counts');
        const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
        const offlineParts = await page.evaluate(`[document.querySelector('link[rel=manifest]') !== null,
            navigator.serviceWorker ? navigator.serviceWorker.controller !== null : false]`);
        if (!offlineParts[0] && !offlineParts[1] && installabilityErrors.some((e) => e.errorId === 'no-manifest')) {
            ok('klok94.html names no manifest and has no service worker');
        } else {
            fail(`klok94.html: a manifest link ${offlineParts[0]}, a service worker ${offlineParts[1]}, ${JSON.stringify(installabilityErrors)}`);
        }
        expectNoProblems('klok94.html from file://', problems);
        // The served index.html opened from the disk says where the page that runs there is.
        await openedFromTheDisk(page, { site, ok, fail, sleep });
        page.close();

        await require('./browser_embed.js')({ chromium, server, site, scratch, start, timeout, masks, ref, ok, fail, sleep, expectPage });
        await require('./browser_panels.js')({ chromium, server, scratch, start, timeout, masks, ref, ok, fail, sleep });
        await require('./browser_shrink.js')({ chromium, server, address, ref, masks, timeout, ok, fail, sleep, expectPage });
        await offline(chromium);
    } finally {
        await chromium.close();
        await server.close();
    }
}

main().then(() => {
    process.exit(failures ? 1 : 0);
}, (error) => {
    console.log(`FAIL ${error.stack || error}`);
    process.exit(1);
});

// What the browser tests and the browser benchmarks share: a local web server on a free port
// (a folder, plus a data file the caller decides on), a headless Chromium of its own (a fresh
// profile in a scratch folder), and a DevTools protocol session with one of its pages; and for
// the tests, run by node's test runner, the page in that Chromium with the checks they make.
//
// A test file (tests/e2e/browser/NAME.test.js) holds the checks of one subject:
//
//     const { browserTest } = require('../browser_rig.js');
//     browserTest('the subject', async ({ page, server, address, check, expectText }) => {
//         await page.navigate(address(server.origin));
//         await expectText(page, 'the main screen opens', (rows) => rows[30].startsWith('Press [M]enu'));
//         const title = await page.evaluate('document.title');
//         check('the page has its title', title === 'klok94 - U.S. National Debt 1994', `the title is "${title}"`);
//     });
//
// Each check is a test of its own under the file's (an assertion on what the page did, named by
// what it checks); a failing check lets the others go on. browserTest gives the file a server
// of the built page (the site at /, the file's scratch folder at /embed/), a Chromium of its own
// and its first tab, and the helpers below (`checks` lists them). tests/e2e/browser.sh runs
// every file in tests/e2e/browser/ with `node --test`, naming in the environment what they
// test: KLOK94_SITE (the page built), KLOK94_LATER_SITE (the same page from a later build),
// KLOK94_REFERENCES (the headless host's snapshots, a folder a run), KLOK94_SCRATCH (where each
// file keeps its screenshots) and KLOK94_BIN (the program). A new file in that folder is run
// with the others.
'use strict';

const assert = require('assert');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawn } = require('child_process');
const WebSocket = require('ws');

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.DAT': 'application/octet-stream',
};

// The file's .br or .gz beside it when the browser takes that encoding, as a static server
// sends the page's precompressed files: [file, encoding], or [file, null] for the file as it is.
function encodedFile(request, file) {
    const accepted = (request.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (accepted.includes(encoding) && fs.existsSync(file + suffix)) return [file + suffix, encoding];
    }
    return [file, null];
}

// The caching the README asks of a server: the files whose names carry a hash for a year, the
// others revalidated each time.
const hashedName = /\.[0-9a-f]{10}\.(js|wasm)$/;
const cachingOf = (file) => (hashedName.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache');

// Serves `roots` (URL prefix -> folder; server.roots may be changed as it runs, as a new
// build is put in place) as a static server does, precompressed files and revalidation
// included, and answers /KLOKFY93.DAT from `dataFile`:
// { status: 404 } or { status: 200, body } or any other status; { status: 200, body, endless:
// true } sends the body and then blanks for as long as the reader reads; { stalled: true }
// never answers. `types` (extension -> Content-Type) sends other content types than a
// static server's usual ones. `paths` lists the path of every request, `sent` what was sent for each file:
// { path, status, encoding, bytes } (the body's bytes).
async function startServer(roots) {
    const server = {
        roots,
        paths: [],
        sent: [],
        dataFile: { status: 404 },
        types: {},
        dataRequests: 0,
        endlessBytes: 0,  // the blanks an endless data file has sent
    };
    const httpServer = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://localhost');
        server.paths.push(url.pathname);
        if (url.pathname.endsWith('/KLOKFY93.DAT')) {
            server.dataRequests++;
            const file = server.dataFile;
            if (file.stalled) return;  // the request stays open until the reader gives up
            response.writeHead(file.status, { 'Content-Type': 'text/plain' });
            if (!file.endless) {
                response.end(file.body || '');
                return;
            }
            response.write(file.body);
            const blanks = Buffer.alloc(64 * 1024, ' ');
            let open = true;
            response.on('close', () => { open = false; });
            const more = () => {
                while (open) {
                    server.endlessBytes += blanks.length;
                    if (!response.write(blanks)) break;
                }
                if (open) response.once('drain', more);
            };
            more();
            return;
        }
        for (const [prefix, folder] of Object.entries(server.roots)) {
            if (!url.pathname.startsWith(prefix)) continue;
            const file = path.join(folder, decodeURIComponent(url.pathname.slice(prefix.length)) || 'index.html');
            if (!file.startsWith(folder)) break;
            const [sent, encoding] = encodedFile(request, file);
            fs.stat(sent, (error, stat) => {
                if (error || !stat.isFile()) {
                    response.writeHead(404);
                    response.end();
                    return;
                }
                const headers = {
                    'Content-Type': server.types[path.extname(file)] || types[path.extname(file)] || 'application/octet-stream', Vary: 'Accept-Encoding',
                    'Cache-Control': cachingOf(file), ETag: `"${stat.size}-${stat.mtimeMs}"`,
                };
                if (encoding) headers['Content-Encoding'] = encoding;
                if (request.headers['if-none-match'] === headers.ETag) {
                    server.sent.push({ path: url.pathname, status: 304, encoding, bytes: 0 });
                    response.writeHead(304, headers);
                    response.end();
                    return;
                }
                const data = fs.readFileSync(sent);
                server.sent.push({ path: url.pathname, status: 200, encoding, bytes: data.length });
                response.writeHead(200, headers);
                response.end(data);
            });
            return;
        }
        response.writeHead(404);
        response.end();
    });
    await new Promise((resolve) => httpServer.listen(0, '127.0.0.1', resolve));
    server.origin = `http://127.0.0.1:${httpServer.address().port}`;
    server.close = () => new Promise((resolve) => {
        httpServer.close(resolve);
        httpServer.closeAllConnections();
    });
    return server;
}

// A headless Chromium with its own profile under `scratch`, its DevTools on a free port.
async function startChromium(scratch, width = 1300, height = 1000) {
    const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
    const args = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`, '--remote-debugging-port=0', `--window-size=${width},${height}`,
    ];
    if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');  // root has no sandbox
    args.push('about:blank');
    const child = spawn(process.env.CHROMIUM || 'chromium', args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    let log = '';
    const endpoint = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('Chromium did not start:\n' + log)), 30000);
        child.stderr.on('data', (chunk) => {
            log += chunk;
            const found = /DevTools listening on (ws:\/\/[^\s]+)/.exec(log);
            if (found) {
                clearTimeout(timer);
                resolve(found[1]);
            }
        });
        child.on('exit', () => reject(new Error('Chromium ended:\n' + log)));
    });
    const port = new URL(endpoint).port;
    return {
        pid: child.pid,
        port,
        async page() {
            const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
            const page = targets.find((t) => t.type === 'page');
            return connect(page.webSocketDebuggerUrl);
        },
        // A session with a target of another kind ('service_worker'...) whose URL starts with
        // `prefix`, or null when there is none.
        async target(type, prefix) {
            const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
            const found = targets.find((t) => t.type === type && t.url.startsWith(prefix));
            return found ? connect(found.webSocketDebuggerUrl) : null;
        },
        async newPage() {
            const target = await (await fetch(`http://127.0.0.1:${port}/json/new?about:blank`, { method: 'PUT' })).json();
            return connect(target.webSocketDebuggerUrl);
        },
        close() {
            try { process.kill(-child.pid, 'SIGTERM'); } catch (error) { /* already gone */ }
            return new Promise((resolve) => {
                if (child.exitCode !== null || child.signalCode !== null) resolve();
                else child.on('exit', resolve);
            });
        },
    };
}

// One DevTools session: send(method, params) answers with the result.
async function connect(url) {
    const socket = new WebSocket(url, { perMessageDeflate: false });
    await new Promise((resolve, reject) => {
        socket.on('open', resolve);
        socket.on('error', reject);
    });
    let next = 1;
    const pending = new Map();
    const listeners = [];
    socket.on('message', (data) => {
        const message = JSON.parse(data);
        if (message.id && pending.has(message.id)) {
            const { resolve, reject } = pending.get(message.id);
            pending.delete(message.id);
            if (message.error) reject(new Error(JSON.stringify(message.error)));
            else resolve(message.result);
        } else if (message.method) {
            for (const listener of listeners) listener(message);
        }
    });
    const session = {
        send(method, params = {}) {
            const id = next++;
            socket.send(JSON.stringify({ id, method, params }));
            return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
        },
        on(listener) { listeners.push(listener); },
        async evaluate(expression) {
            const result = await session.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
            if (result.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(result.exceptionDetails)}`);
            return result.result.value;
        },
        async navigate(url) {
            await session.send('Page.enable');
            const loaded = new Promise((resolve) => listeners.push((m) => { if (m.method === 'Page.loadEventFired') resolve(); }));
            await session.send('Page.navigate', { url });
            await loaded;
        },
        async reload() {
            await session.send('Page.enable');
            const loaded = new Promise((resolve) => listeners.push((m) => { if (m.method === 'Page.loadEventFired') resolve(); }));
            await session.send('Page.reload');
            await loaded;
        },
        close() { socket.close(); },
    };
    return session;
}

// Key events as a keyboard sends them: characters with their text, named keys by name.
const namedKeys = {
    '\r': { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r' },
    '\x1b': { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 },
    '\b': { key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 },
};
async function typeKeys(session, text) {
    for (const c of text) {
        const named = namedKeys[c];
        const upper = c.toUpperCase();
        const event = named || {
            key: c, text: c,
            code: /[A-Z]/.test(upper) ? 'Key' + upper : /[0-9]/.test(c) ? 'Digit' + c : '',
            windowsVirtualKeyCode: upper.charCodeAt(0),
        };
        await session.send('Input.dispatchKeyEvent', { type: 'keyDown', ...event });
        await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event, text: undefined });
    }
}



// The lines the program writes on the page's console (those that start with "klok94:"), as
// they come.
async function programConsole(page) {
    const lines = [];
    page.on((message) => {
        if (message.method !== 'Runtime.consoleAPICalled') return;
        const line = message.params.args.map((arg) => arg.value).join(' ');
        if (line.startsWith('klok94:')) lines.push(line);
    });
    await page.send('Runtime.enable');
    return lines;
}

// --- The tests' side.

const start = '01-15-1994 12:00:00.00';  // as the headless scripts' clock line
const timeout = 20000;                   // ms any expected state may take to show
// The page areas that follow the time gone by (x0, y0, x1, y1, inclusive): the debt counter,
// the per-taxpayer counter, the inside of the car panel and the what-if panel's rate lines.
const masks = [[40, 80, 223, 95], [72, 176, 191, 191], [254, 59, 616, 295], [264, 336, 609, 367]];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const mainScreen = (rows) => rows[30].startsWith('Press [M]enu');

// What browser.sh names in the environment (see the top of this file).
function settings() {
    const named = (variable) => {
        if (!process.env[variable]) throw new Error(`${variable} is not set: tests/e2e/browser.sh runs the browser tests`);
        return path.resolve(process.env[variable]);
    };
    return {
        site: named('KLOK94_SITE'), laterSite: named('KLOK94_LATER_SITE'), references: named('KLOK94_REFERENCES'),
        scratchRoot: named('KLOK94_SCRATCH'), bin: named('KLOK94_BIN'),
    };
}

// For a page's script (inside an async function): the reference PNG decoded into the 2D
// context of a 640x480 canvas of its own. The PNG comes as a data: URL, so that a page opened
// from the disk may read it back too.
function referenceCanvas(reference) {
    const url = 'data:image/png;base64,' + fs.readFileSync(reference).toString('base64');
    return `await (async () => {
        const image = new Image();
        image.src = ${JSON.stringify(url)};
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = 640; canvas.height = 480;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return context;
    })()`;
}

// The service worker's build line of a site: { version, files }.
function buildOf(folder) {
    const worker = fs.readFileSync(path.join(folder, 'service_worker.js'), 'utf8');
    return JSON.parse(/^const build = (\{.*\});$/m.exec(worker)[1]);
}

// The checks a test file makes, for the test `t` (node:test's), keeping its screenshots in
// `scratch`: check(name, passed, detail) and the page's expectations built on it.
function checks(t, scratch) {
    const pending = [];
    // A check: a test under the file's that passes when `passed` holds, and says `detail`
    // (what was found) when it does not. Returns `passed`.
    const check = (name, passed, detail = name) => {
        pending.push(t.test(name, () => assert.ok(passed, detail)));
        return Boolean(passed);
    };

    // The pixels of the canvas that differ from the reference PNG outside the masks.
    const differingPixels = (page, reference) => {
        return page.evaluate(`(async () => {
            const expected = (${referenceCanvas(reference)}).getImageData(0, 0, 640, 480).data;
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
    };

    // The canvas equals the reference snapshot within the time allowed; a screenshot is kept
    // when it does not.
    const expectPage = async (page, moment, reference) => {
        let differing = null;
        for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(200)) {
            differing = await differingPixels(page, reference);
            if (differing === 0) break;
        }
        let file = '';
        if (differing !== 0) {
            const shot = await page.send('Page.captureScreenshot', { format: 'png' });
            file = path.join(scratch, moment.replace(/[^A-Za-z0-9]+/g, '-') + '.png');
            fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
        }
        return check(`${moment}: the canvas equals the headless snapshot ${path.basename(reference)}`, differing === 0,
            `${moment}: ${differing} pixels differ from ${path.basename(reference)} after ${timeout / 1000}s (screenshot ${file})`);
    };

    // The text read-back satisfies `test` within `wait` ms; the rows are numbered from 1.
    const expectText = async (page, moment, test, wait = timeout) => {
        let rows = [];
        let passed = false;
        for (const deadline = Date.now() + wait; Date.now() < deadline && !passed; await sleep(100)) {
            rows = [''].concat((await page.evaluate('klokText()')).split('\n'));
            while (rows.length <= 30) rows.push('');  // "" before the program has started
            passed = Boolean(test(rows));
        }
        return check(moment, passed, `${moment}; the page reads:\n${rows.join('\n')}`);
    };

    // The main screen counting: its debt row changes within the time allowed.
    const expectCounting = async (page, moment) => {
        const first = (await page.evaluate('klokText()')).split('\n')[5];
        return expectText(page, moment, (rows) => mainScreen(rows) && rows[6] !== first && /\$[\d,]+/.test(rows[6]));
    };

    // Collects what the page reports as going wrong: uncaught exceptions, console errors and the
    // browser's own error messages. (A data file that is not there is a 404 that Chromium
    // reports; that is no fault of the page.)
    const watchProblems = async (page) => {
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
    };
    const expectNoProblems = (moment, problems) =>
        check(`${moment}: no error, no exception`, problems.length === 0, `${moment}: ${problems.join('; ')}`);

    // The width of the page's icon as the browser decodes it, or the reason it cannot.
    const iconWidth = (page) => page.evaluate(`(async () => {
        const link = document.querySelector('link[rel=icon]');
        if (!link) return 'no icon link';
        const image = new Image();
        image.src = link.href;
        try { await image.decode(); } catch (error) { return 'an icon that does not load: ' + link.href.slice(0, 60); }
        return image.naturalWidth;
    })()`);

    const settled = () => Promise.all(pending);
    return { check, expectPage, expectText, expectCounting, watchProblems, expectNoProblems, iconWidth, settled };
}

// A test file's test: `body` gets the settings, a server of the site (and of the file's
// scratch folder at /embed/), a Chromium of its own with its first tab (`page`), and the
// checks. The server and the browser end with the test, whatever happened.
function browserTest(name, body, { minutes = 5 } = {}) {
    const { test } = require('node:test');
    test(name, { timeout: minutes * 60000 }, async (t) => {
        const setting = settings();
        const scratch = fs.mkdtempSync(path.join(setting.scratchRoot, name.replace(/[^A-Za-z0-9]+/g, '-').slice(0, 40) + '-'));
        const server = await startServer({ '/embed/': scratch, '/': setting.site });
        const chromium = await startChromium(scratch);
        const made = checks(t, scratch);
        try {
            const page = await chromium.page();
            const address = (origin, file = 'index.html') => `${origin}/${file}?start=${encodeURIComponent(start)}`;
            const ref = (run, file) => path.join(setting.references, run, file);
            await body({
                ...setting, scratch, server, chromium, page, start, timeout, masks, sleep, address, ref, mainScreen, buildOf,
                typeKeys, programConsole, ...made,
            });
        } finally {
            await made.settled();
            await chromium.close();
            await server.close();
        }
    });
}

module.exports = { startServer, startChromium, typeKeys, programConsole, browserTest, checks, referenceCanvas, settings, buildOf, sleep, start, timeout };

// A broken redeploy, as a returning visitor meets it: the first build visited twice (its service
// worker in control), then a later build put in place with one fault — its WebAssembly or a
// script cut short, a file that is not what its name's hash says, a file missing, the wrong
// content types, no service worker — and the visitor returns online, offline, and once the
// server is mended. Each time the page must count (never a blank page), no cache may hold a
// file that fails its hash, and once mended the later build takes over. Then a first visitor
// with no worker meets a build that cannot start: the page says so and reloads once, and counts
// as soon as the server is right again.
'use strict';

const fs = require('fs');
const path = require('path');
const rig = require('../browser_rig.js');

const { site, laterSite } = rig.settings();
const { start, timeout, sleep, buildOf } = rig;
const address = (origin) => `${origin}/index.html?start=${encodeURIComponent(start)}`;
// The running test's check and scratch folder, set as it starts.
let check = null;
let scratch = null;

const first = buildOf(site);
const later = buildOf(laterSite);
const fileNamed = (build, pattern) => build.files.find((name) => pattern.test(name));

// The later build with one fault: a copy whose `change(folder)` breaks it. A file changed loses
// its .br and .gz, so that the server sends the changed file itself.
function brokenBuild(name, change) {
    const folder = path.join(scratch, 'broken-' + name);
    fs.cpSync(laterSite, folder, { recursive: true });
    const alter = (file, bytes) => {
        for (const suffix of ['.br', '.gz']) fs.rmSync(path.join(folder, file + suffix), { force: true });
        if (bytes === null) fs.rmSync(path.join(folder, file));
        else fs.writeFileSync(path.join(folder, file), bytes);
    };
    const cut = (file) => {
        const bytes = fs.readFileSync(path.join(folder, file));
        alter(file, bytes.subarray(0, Math.floor(bytes.length / 2)));
    };
    change({ folder, alter, cut });
    return folder;
}

const wasm = fileNamed(later, /\.wasm$/);
const pageScript = fileNamed(later, /^page\..*\.js$/);
const program = fileNamed(later, /^klok94\..*\.js$/);
const faultsOf = () => [
    { name: 'a cut .wasm', folder: brokenBuild('wasm', ({ cut }) => cut(wasm)) },
    { name: 'a cut page script', folder: brokenBuild('script', ({ cut }) => cut(pageScript)) },
    // The first build's page script under the later one's name: a file, but not the one named.
    { name: 'a wrong hash', folder: brokenBuild('hash', ({ alter }) => alter(pageScript, fs.readFileSync(path.join(site, fileNamed(first, /^page\./))))) },
    { name: 'a 404 for the .wasm', folder: brokenBuild('missing', ({ alter }) => alter(wasm, null)) },
    { name: 'wrong content types', folder: laterSite, types: { '.wasm': 'application/octet-stream', '.js': 'text/plain', '.html': 'text/plain' } },
    { name: 'a missing worker', folder: brokenBuild('worker', ({ alter }) => alter('service_worker.js', null)) },
];

// What the page shows: 'counting' (the main screen's debt moving), 'message' (the failed start
// said), or 'blank'; polled for up to `wait` ms, through reloads.
async function state(page, wait = timeout) {
    const deadline = Date.now() + wait;
    let debt = null;
    while (Date.now() < deadline) {
        let now = null;
        try {
            now = await page.evaluate(`(() => { const rows = (window.klokText ? klokText() : '').split('\\n');
                const message = document.getElementById('start-failure');
                return { main: (rows[29] || '').startsWith('Press [M]enu'), debt: (/\\$[\\d,]+/.exec(rows[5] || '') || [null])[0],
                         message: message ? message.textContent : null, later: window.klokLaterBuild === true }; })()`);
        } catch (error) {
            // between two documents
        }
        if (now && now.main && now.debt) {
            if (debt !== null && now.debt !== debt) return { shown: 'counting', later: now.later };
            debt = now.debt;
        } else if (now && now.message && Date.now() > deadline - wait / 2) {
            return { shown: 'message', message: now.message };
        }
        await sleep(200);
    }
    return { shown: 'blank' };
}

// Every file the page's caches hold, checked against its hash (the start its name carries, or
// either build's SHA-256 of it): the names of those that fail.
async function badKeptFiles(page) {
    const kept = await page.evaluate(`(async () => {
        const files = [];
        for (const name of await caches.keys()) {
            const cache = await caches.open(name);
            for (const request of await cache.keys()) {
                const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
                const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
                files.push([new URL(request.url).pathname.slice(1), Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('')]);
            }
        }
        return files;
    })()`);
    return kept.filter(([name, hash]) => {
        const named = /\.([0-9a-f]{10})\.(js|wasm)$/.exec(name);
        if (named) return !hash.startsWith(named[1]);
        return hash !== first.hashes[name] && hash !== later.hashes[name];
    }).map(([name]) => name);
}

async function setOffline(chromium, page, origin, offline) {
    const conditions = { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
    const worker = await chromium.target('service_worker', origin);
    for (const target of [page, worker].filter(Boolean)) {
        await target.send('Network.enable');
        await target.send('Network.emulateNetworkConditions', conditions);
    }
    return worker;
}

async function expectCounting(page, moment) {
    const now = await state(page);
    check(`${moment}: the clock counts`, now.shown === 'counting',
        `${moment}: ${now.shown === 'message' ? `the page says "${now.message}"` : 'a blank page'}`);
    return now;
}

async function expectWholeCaches(page, moment) {
    const bad = await badKeptFiles(page);
    check(`${moment}: every kept file passes its hash`, bad.length === 0,
        `${moment}: kept though they fail their hash: ${bad.join(' ')}`);
}

async function returningVisitor(chromium, fault) {
    const server = await rig.startServer({ '/': site });
    const page = await chromium.newPage();
    const moment = (what) => `${fault.name}, ${what}`;
    let worker = null;
    try {
        await page.navigate(address(server.origin));
        await page.evaluate('navigator.serviceWorker.ready.then(() => true)');
        await page.navigate(address(server.origin));
        const controlled = await page.evaluate('navigator.serviceWorker.controller !== null');
        check(moment('the second visit of the first build is under its worker'), controlled,
            moment('the second visit of the first build is not under its worker'));

        server.roots['/'] = fault.folder;
        server.types = fault.types || {};
        await page.navigate(address(server.origin));
        await expectCounting(page, moment('online'));
        await sleep(1000);  // the later worker's attempt to install
        await expectWholeCaches(page, moment('online'));

        worker = await setOffline(chromium, page, server.origin, true);
        await page.reload();
        await expectCounting(page, moment('offline'));
        await setOffline(chromium, page, server.origin, false);
        if (worker) worker.close();
        worker = null;

        server.roots['/'] = laterSite;
        server.types = {};
        await page.navigate(address(server.origin));
        await expectCounting(page, moment('mended'));
        // The later build's worker installs at this visit or the next; then it is the page kept.
        let caches = [];
        for (let visit = 0; visit < 3; ++visit) {
            for (const deadline = Date.now() + 5000; Date.now() < deadline; await sleep(200)) {
                caches = await page.evaluate('caches.keys()');
                if (caches.length === 1 && caches[0] === `klok94 / ${later.version}`) break;
            }
            if (caches.length === 1 && caches[0] === `klok94 / ${later.version}`) break;
            await page.navigate(address(server.origin));
        }
        await expectWholeCaches(page, moment('mended'));
        check(moment('mended: the later build\'s worker keeps its files alone'), caches.length === 1 && caches[0] === `klok94 / ${later.version}`,
            moment(`mended: the caches are ${JSON.stringify(caches)}`));
        worker = await setOffline(chromium, page, server.origin, true);
        await page.reload();
        const offline = await expectCounting(page, moment('mended, then offline'));
        check(moment('mended, then offline: the page kept is the later build'), offline.later,
            moment('mended, then offline: the page kept is the first build'));
        await setOffline(chromium, page, server.origin, false);
    } finally {
        if (worker) worker.close();
        page.close();
        await server.close();
    }
}

// A first visit, no worker yet, to a build whose program's script is cut: a message, one
// reload, the message kept; then the server mended and the page counting at the next visit.
async function firstVisitor(chromium) {
    const folder = brokenBuild('program', ({ cut }) => cut(program));
    const server = await rig.startServer({ '/': folder });
    const page = await chromium.newPage();
    let loads = 0;
    page.on((message) => { if (message.method === 'Page.frameNavigated' && !message.params.frame.parentId) loads++; });
    try {
        await page.navigate(address(server.origin));
        const now = await state(page);
        await sleep(2000);  // time for a reload too many
        check(`a cut program's script at a first visit: the page says "${now.message}"`, now.shown === 'message' && /could not start/.test(now.message) && /try again/.test(now.message),
            `a cut program's script at a first visit: ${now.shown} ${now.message || ''}`);
        check('a cut program\'s script at a first visit: the page reloaded itself once', loads === 2,
            `a cut program's script at a first visit: the page was loaded ${loads} times`);
        server.roots['/'] = laterSite;
        await page.navigate(address(server.origin));
        await expectCounting(page, 'a cut program\'s script, mended: the next visit');
    } finally {
        page.close();
        await server.close();
    }
}

rig.browserTest('a broken redeploy, as a returning visitor meets it', async (test) => {
    ({ check, scratch } = test);
    for (const fault of faultsOf()) await returningVisitor(test.chromium, fault);
    await firstVisitor(test.chromium);
}, { minutes: 8 });

// klok94's service worker: keeps the page's files, so that the page, once visited, opens without a
// network, and shows only whole builds. The build writes the line below: the files of the page
// (the scripts and the WebAssembly under names that carry the start of their contents' SHA-256),
// the SHA-256 of each, and a version made from all of them, so that a new build is a new worker.
//
// Nothing is kept that has not been checked against its hash: a file cut short, or another
// file under a name, is never kept, however the server answered. A new worker takes over only
// once every file of its build has come and passed; until then the last whole build stays, and
// its files are dropped only when the new build's are all in. The page comes from the network
// while there is one, so that a new build shows at the next visit, but only once every file it
// names has come whole (the worker fetches them first); a build that cannot come whole is not
// shown, and the kept one is. The data file is never kept (the page fetches it afresh at every
// restart).
'use strict';

const build = { version: 'unbuilt', files: [], hashes: {} };
const scope = new URL('./', self.location).pathname;  // the folder of the page and the worker
const cachePrefix = `klok94 ${scope} `;               // the caches of this page, of any build
const cacheName = cachePrefix + build.version;
const nextCacheName = cachePrefix + 'next';           // checked files of a newer build, before its worker
const pageSeconds = 3;   // the longest the network may take to send the page before the kept one is shown
const buildSeconds = 15; // the longest a newer build's files may take to come before the kept page is shown
const hashedName = /^(?:.*\/)?[\w-]+\.([0-9a-f]{10})\.(?:js|wasm)$/;

// The hash a file must have (its hex SHA-256, or the start of it that its name carries), or
// null for a file that neither the build nor its name vouches for.
function expectedHash(file) {
    if (build.hashes[file]) return build.hashes[file];
    const named = hashedName.exec(file);
    return named ? named[1] : null;
}

async function sha256(bytes) {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// `response` when it is a whole 200 whose contents have the hash `expected`, else null.
async function whole(response, expected) {
    if (!response || response.status !== 200 || response.type === 'opaque') return null;
    try {
        const hash = await sha256(await response.clone().arrayBuffer());
        return hash.startsWith(expected) ? response : null;
    } catch (error) {
        return null;  // the body broke off
    }
}

// The file from the network, checked: first as the browser's cache has it, then, when that
// fails its check, from the server itself (a file cut short may sit in the browser's cache
// under a name the server lets it keep for a year). Null when the server has no whole copy;
// throws when there is no network.
async function fetchChecked(file, expected) {
    const url = new URL(file, self.location.origin + scope);
    let reached = false;
    let lastError = null;
    for (const cache of ['default', 'reload']) {
        let response;
        try {
            response = await fetch(url, { cache });
        } catch (error) {
            lastError = error;
            continue;
        }
        reached = true;
        if (await whole(response, expected)) return response;
    }
    if (!reached) throw lastError;
    return null;
}

async function keepAll(cache, files) {
    await Promise.all(files.map(async (file) => {
        const response = await fetchChecked(file, expectedHash(file));
        if (!response) throw new Error(`klok94: ${file} did not come whole from the server`);
        await cache.put(file, response);
    }));
}

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(cacheName);
        try {
            await keepAll(cache, build.files);
        } catch (error) {
            // This build is not whole on the server: the worker is not installed, the kept
            // build stays, and the browser tries again at a later visit.
            await caches.delete(cacheName);
            throw error;
        }
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
        }
        await self.clients.claim();
    })());
});

// The hashed files a page of another build names, and those its scripts name in turn (the
// WebAssembly its program's script loads).
function namedFiles(text) {
    const names = new Set();
    for (const found of text.matchAll(/["']([\w-]+\.[0-9a-f]{10}\.(?:js|wasm))["']/g)) names.add(found[1]);
    return names;
}

// Whether every file a page of another build names comes whole; they are kept for it meanwhile.
async function wholeBuild(pageText) {
    const cache = await caches.open(nextCacheName);
    const checked = new Set();
    let names = namedFiles(pageText);
    while (names.size) {
        const more = new Set();
        const results = await Promise.all(Array.from(names, async (file) => {
            checked.add(file);
            let response = await cache.match(file);
            if (!response) {
                response = await fetchChecked(file, expectedHash(file));
                if (!response) return false;
                await cache.put(file, response.clone());
            }
            if (file.endsWith('.js')) {
                for (const name of namedFiles(await response.text())) if (!checked.has(name)) more.add(name);
            }
            return true;
        }));
        if (results.includes(false)) return false;
        names = more;
    }
    return true;
}

function timeLimit(seconds) {
    return new Promise((resolve) => setTimeout(() => resolve(null), seconds * 1000));
}

// The page from the network when it is this build's or a whole newer one; else (no network, a
// failing or slow server, a newer build with a broken file) the kept page.
async function page(request) {
    const kept = await caches.match('index.html', { cacheName });
    const network = fetch(request);
    network.catch(() => {});  // a failure is answered below; it is no error of the worker's
    let response = null;
    try {
        response = await Promise.race([network, timeLimit(pageSeconds)]);
    } catch (error) {
        // no network: the kept page
    }
    // (A page that is not HTML, a server's error page for one, is no page of the clock.)
    const html = response && /^text\/html\b/.test(response.headers.get('Content-Type') || '');
    if (!response || !response.ok || (kept && !html)) return kept || network;
    let text;
    try {
        text = await response.clone().text();
    } catch (error) {
        return kept || response;  // the page broke off
    }
    const ownPage = await whole(response, build.hashes['index.html'] || '-');
    if (ownPage) {
        if (!kept) await (await caches.open(cacheName)).put('index.html', response.clone());
        return response;
    }
    if (!kept) return response;
    const newer = wholeBuild(text).catch(() => false);
    return (await Promise.race([newer, timeLimit(buildSeconds)])) ? response : kept;
}

function failedFile(file) {
    return new Response(`klok94: ${file} did not come whole from the server\n`, {
        status: 502, headers: { 'Content-Type': 'text/plain; charset=utf-8' },
    });
}

// A file of this build or of a newer one: as kept, or from the network once checked (and then
// kept, when it is this build's and was missing). A hashed file the server cannot send whole
// is a failure, never a wrong file; an unhashed one the check does not pass (the server has a
// newer build) comes as the server sends it.
async function file(request, name) {
    const kept = (await caches.match(name, { cacheName })) || (await caches.match(name, { cacheName: nextCacheName }));
    if (kept) return kept;
    const expected = expectedHash(name);
    if (!expected) return fetch(request);
    const response = await fetchChecked(name, expected);
    if (response) {
        if (build.files.includes(name)) await (await caches.open(cacheName)).put(name, response.clone());
        return response;
    }
    return hashedName.test(name) ? failedFile(name) : fetch(request);
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== self.location.origin || !url.pathname.startsWith(scope)) return;
    const name = url.pathname.slice(scope.length);
    if (request.mode === 'navigate' && (name === '' || name === 'index.html')) {
        event.respondWith(page(request));
    } else if (build.files.includes(name) || hashedName.test(name)) {
        event.respondWith(file(request, name));
    }
    // Anything else, the data file first of all, goes to the network as if there were no worker.
});

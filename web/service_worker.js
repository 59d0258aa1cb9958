// klok94's service worker: keeps the page's files, so that the page, once visited, opens without a
// network. The build writes the line below: the files of the page (the scripts and the
// WebAssembly under names that carry their contents' hash) and a version made from all of them,
// so that a new build is a new worker, which keeps the new files and drops the old ones. The
// page itself comes from the network while there is one, so that a new build shows at the next
// visit; the data file is never kept (the page fetches it afresh at every restart).
'use strict';

const build = { version: 'unbuilt', files: [] };
const scope = new URL('./', self.location).pathname;  // the folder of the page and the worker
const cachePrefix = `klok94 ${scope} `;               // the caches of this page, of any build
const cacheName = cachePrefix + build.version;
const pageSeconds = 3;  // the longest the network may take to send the page before the kept one is shown

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(cacheName);
        // A file named with its hash may come from the browser's own cache (the page has just
        // loaded it); the others are asked of the server again, so that a page kept there from
        // an earlier build is never mixed in.
        const hashed = (file) => /\.[0-9a-f]{10}\.(js|wasm)$/.test(file);
        await cache.addAll(build.files.map((file) => new Request(file, { cache: hashed(file) ? 'default' : 'no-cache' })));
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

// The page from the network, or the kept page when there is no network, the server fails, or it
// takes longer than pageSeconds. (What the network sends is not kept: it may belong to a newer
// build, whose own worker keeps its files together.)
async function page(request) {
    const network = fetch(request);
    network.catch(() => {});  // a failure is answered below; it is no error of the worker's
    let timer = 0;
    const late = new Promise((resolve) => { timer = setTimeout(resolve, pageSeconds * 1000); });
    try {
        const response = await Promise.race([network, late]);
        if (response && response.ok) return response;
    } catch (error) {
        // no network: the kept page
    } finally {
        clearTimeout(timer);
    }
    const kept = await caches.match('index.html', { cacheName });
    return kept || network;
}

async function keptFile(request, file) {
    return (await caches.match(file, { cacheName })) || fetch(request);
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== self.location.origin || !url.pathname.startsWith(scope)) return;
    const file = url.pathname.slice(scope.length);
    if (request.mode === 'navigate' && (file === '' || file === 'index.html')) {
        event.respondWith(page(request));
    } else if (build.files.includes(file)) {
        event.respondWith(keptFile(request, file));
    }
    // Anything else, the data file first of all, goes to the network as if there were no worker.
});

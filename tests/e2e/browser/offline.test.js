// Installed and offline, on a server of its own (an origin of its own, so that the service
// worker the page registers there is the only one): installable once visited, opened again
// with the network cut off, and replaced by a later build at the next visit.
'use strict';

const { browserTest, startServer } = require('../browser_rig.js');

browserTest('installed and offline', async ({ chromium, site, laterSite, address, ref, sleep, timeout, buildOf, check, expectPage, expectText,
    expectCounting, watchProblems, expectNoProblems, mainScreen }) => {
    const server = await startServer({ '/': site });
    const page = await chromium.newPage();
    try {
        const problems = await watchProblems(page);
        await page.navigate(address(server.origin));
        await expectText(page, 'a first visit shows the main screen', mainScreen);
        const scope = await page.evaluate('navigator.serviceWorker.ready.then((r) => r.scope)');
        check(`the service worker is ready, for ${scope}`, scope === `${server.origin}/`,
            `the service worker's scope is ${scope}`);
        const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
        check('Chromium finds nothing against installing the page', installabilityErrors.length === 0,
            `the page cannot be installed: ${JSON.stringify(installabilityErrors)}`);
        const manifest = await page.send('Page.getAppManifest');
        const app = JSON.parse(manifest.data || '{}');
        const iconSizes = (app.icons || []).map((icon) => icon.sizes).sort().join(' ');
        check(`the app manifest: "${app.name}", ${app.display}, on ${app.background_color}, icons ${iconSizes}`, manifest.errors.length === 0 && app.short_name === 'klok94' && app.display === 'fullscreen' &&
            app.background_color === '#000000' && iconSizes === '192x192 512x512',
            `the app manifest: errors ${JSON.stringify(manifest.errors)}, ${manifest.data}`);
        for (const size of [192, 512]) {
            const width = await page.evaluate(`(async () => { const image = new Image(); image.src = 'klok94-${size}.png';
                try { await image.decode(); } catch (error) { return 'none'; } return image.naturalWidth + 'x' + image.naturalHeight; })()`);
            check(`the manifest's icon of ${size} pixels is served`, width === `${size}x${size}`,
                `the manifest's icon of ${size} pixels: ${width}`);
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
            if (!check(`${moment}: a service worker runs`, worker !== null, `${moment}: no service worker runs`)) return;
            await setOffline(true, worker);
            const requests = server.paths.length;
            await page.reload();
            await expectPage(page, `${moment}: the main screen of the built-in figures`, reference);
            await expectCounting(page, `${moment}: the main screen counts`);
            // (The browser's own check for a new worker, which the emulation does not cover and
            // a real network cut off would fail, may come meanwhile; nothing else may.)
            const reached = server.paths.slice(requests).filter((p) => p !== '/service_worker.js');
            check(`${moment}: nothing of the page reached the server`, reached.length === 0,
                `${moment}: ${reached.length} request(s) reached the server: ${reached.join(' ')}`);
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
        check('the next visit shows the later build', await page.evaluate('window.klokLaterBuild === true'),
            'the next visit shows the first build again');
        const expectedCache = `klok94 / ${later.version}`;
        let caches = [];
        for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(200)) {
            caches = await page.evaluate('caches.keys()');
            if (caches.length === 1 && caches[0] === expectedCache) break;
        }
        const keptFiles = await page.evaluate(`caches.open(${JSON.stringify(expectedCache)}).then((c) => c.keys())
            .then((requests) => requests.map((r) => new URL(r.url).pathname.slice(1)).sort())`);
        check(`the later build's worker keeps its ${keptFiles.length} files in place of the first build's (${first.version} -> ${later.version})`, caches.length === 1 && caches[0] === expectedCache && JSON.stringify(keptFiles) === JSON.stringify([...later.files].sort()) &&
            first.version !== later.version,
            `after the later build the caches are ${JSON.stringify(caches)}, keeping ${JSON.stringify(keptFiles)}`);
        await offlineReload('the later build offline', ref('defaults', 'main.png'));
        check('offline, the page kept is the later build', await page.evaluate('window.klokLaterBuild === true'),
            'offline, the page kept is the first build');
    } finally {
        page.close();
        await server.close();
    }
});

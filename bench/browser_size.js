// What a headless Chromium fetches of klok94's page from a local static server that sends the
// precompressed files and revalidates as the README asks: at a first visit (the page, then
// what its service worker keeps) and at a second one, file by file, in bytes of the bodies (the
// data file, which the page fetches at every start, aside).
// Usage: node browser_size.js SITE SCRATCH
'use strict';

const path = require('path');
const rig = require('../tests/e2e/browser_rig.js');

const [site, scratch] = process.argv.slice(2).map((p) => path.resolve(p));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function print(title, sent) {
    let total = 0;
    console.log(title);
    for (const { path: file, status, encoding, bytes } of sent) {
        total += bytes;
        console.log(`  ${file.padEnd(28)} ${String(status).padStart(3)} ${(encoding || 'as it is').padEnd(8)} ${(bytes / 1000).toFixed(1).padStart(7)} KB`);
    }
    console.log(`  ${'total'.padEnd(41)} ${(total / 1000).toFixed(1).padStart(7)} KB in ${sent.length} responses`);
}

async function main() {
    const server = await rig.startServer({ '/': site });
    const chromium = await rig.startChromium(scratch);
    try {
        const page = await chromium.page();
        await page.navigate(`${server.origin}/index.html`);
        await page.evaluate('navigator.serviceWorker.ready');
        await sleep(1000);
        print('first visit (the page, then what its service worker keeps):', server.sent.splice(0));
        await page.navigate(`${server.origin}/index.html`);
        await sleep(2000);
        print('second visit:', server.sent.splice(0));
        page.close();
    } finally {
        await chromium.close();
        await server.close();
    }
}

main().catch((error) => {
    console.error(error.stack || error);
    process.exit(1);
});

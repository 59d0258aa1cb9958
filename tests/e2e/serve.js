// The page from a real web server set up with data/serve/'s file: every file of the built
// folder asked for with brotli, with gzip and with no encoding, its headers against the
// README's table (Content-Type, Cache-Control, Content-Encoding and Vary: Accept-Encoding for
// the precompressed files) and its body, decoded, against the file; a file without a hash
// revalidated to a 304; then the page in headless Chromium from that server, counting.
// Usage: node serve.js NAME ORIGIN SITE SCRATCH (node's test runner: each check a test)
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { test } = require('node:test');
const rig = require('./browser_rig.js');

const [name, origin, site, scratch] = process.argv.slice(2);
const timeout = 20000;

const { sleep } = rig;

// The README's table: the Content-Type and Cache-Control of each file.
const year = 'public, max-age=31536000, immutable';
function expected(file) {
    const hashed = /\.[0-9a-f]{10}\.(js|wasm)$/.test(file);
    const type = {
        '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
        '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.DAT': 'text/plain',
    }[path.extname(file)];
    return { type, caching: hashed ? year : 'no-cache' };
}

function get(file, headers) {
    return new Promise((resolve, reject) => {
        const request = http.get(`${origin}/${file}`, { headers }, (response) => {
            const chunks = [];
            response.on('data', (chunk) => chunks.push(chunk));
            response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
        });
        request.on('error', reject);
        request.setTimeout(timeout, () => request.destroy(new Error('no answer')));
    });
}

const decoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

async function headers(check) {
    const files = fs.readdirSync(site).filter((file) => !/\.(br|gz)$/.test(file)).sort();
    for (const file of files) {
        const bytes = fs.readFileSync(path.join(site, file));
        const { type, caching } = expected(file);
        const problems = [];
        for (const encoding of ['br', 'gzip', null]) {
            const suffix = { br: '.br', gzip: '.gz' }[encoding];
            const precompressed = fs.existsSync(path.join(site, file + '.br'));
            const sent = await get(file, encoding ? { 'Accept-Encoding': encoding } : {});
            const asked = encoding || 'no encoding';
            const want = encoding && fs.existsSync(path.join(site, file + suffix)) ? encoding : undefined;
            if (sent.status !== 200) problems.push(`${asked}: status ${sent.status}`);
            if (sent.headers['content-type'] !== type) problems.push(`${asked}: Content-Type ${sent.headers['content-type']}, not ${type}`);
            if (sent.headers['cache-control'] !== caching) problems.push(`${asked}: Cache-Control ${sent.headers['cache-control']}, not ${caching}`);
            if (sent.headers['content-encoding'] !== want) problems.push(`${asked}: Content-Encoding ${sent.headers['content-encoding']}, not ${want}`);
            const vary = (sent.headers.vary || '').split(',').map((v) => v.trim().toLowerCase());
            if (precompressed && !vary.includes('accept-encoding')) problems.push(`${asked}: Vary ${sent.headers.vary}`);
            let body = sent.body;
            try {
                if (want) body = decoders[want](body);
            } catch (error) {
                problems.push(`${asked}: a body that does not decode (${error.message})`);
            }
            if (!body.equals(bytes)) problems.push(`${asked}: a body of ${body.length} bytes that is not the file's ${bytes.length}`);
        }
        check(`${file}: ${type}, ${caching}${fs.existsSync(path.join(site, file + '.br')) ? ', br and gzip with Vary: Accept-Encoding' : ''}`, problems.length === 0,
            `${file}: ${problems.join('; ')}`);
    }
    // Revalidation: a file without a hash, asked for again with what the server said of it.
    const first = await get('index.html', {});
    const again = await get('index.html', Object.fromEntries([['If-None-Match', first.headers.etag], ['If-Modified-Since', first.headers['last-modified']]]
        .filter(([, value]) => value)));
    check('index.html asked for again: 304 Not Modified', again.status === 304,
        `index.html asked for again: ${again.status}`);
}

async function page(check) {
    const chromium = await rig.startChromium(scratch);
    try {
        const tab = await chromium.page();
        await tab.navigate(`${origin}/`);
        let first = null, rows = [];
        for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(200)) {
            rows = (await tab.evaluate('window.klokText ? klokText() : ""')).split('\n');
            if (!(rows[29] || '').startsWith('Press [M]enu')) continue;
            if (first === null) first = rows[5];
            else if (rows[5] !== first) break;
        }
        check(`the page loads and counts: ${(rows[5] || '').trim().split(/\s+/)[1]}`, first !== null && rows[5] !== first,
            `the page does not count; it reads:\n${rows.join('\n')}`);
        const figures = await tab.evaluate(`fetch('KLOKFY93.DAT').then((r) => r.status)`);
        check('the page reads its data file from the server', figures === 200, `the data file: status ${figures}`);
    } finally {
        await chromium.close();
    }
}

// Each test's checks, settled before it ends.
const checked = (body) => async (t) => {
    const { check, settled } = rig.checks(t, scratch);
    try {
        await body(check);
    } finally {
        await settled();
    }
};
test(`${name}: every file with its headers`, checked(headers));
test(`${name}: the page from the server`, checked(page));

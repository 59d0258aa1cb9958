// The page's download against its budget: what a first visit fetches (the files the service
// worker keeps, and the worker itself), each text file as its .br and its .gz, the icons as they
// are. Prints the sizes; fails when the page is over budget, or when a .br or .gz beside a file is
// missing or does not hold the file.
// Usage: node tools/size_budget.js SITE [--report]   (--report: print the sizes, judge nothing)
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const budget = { brotli: 120000, gzip: 150000 };  // bytes (KB of 1000 bytes: 120 and 150)
const [site, option] = process.argv.slice(2);
const reportOnly = option === '--report';
const kB = (bytes) => (bytes / 1000).toFixed(1).padStart(7);

const problems = [];

// The files of the page, as the service worker names them.
function pageFiles() {
    const worker = fs.readFileSync(path.join(site, 'service_worker.js'), 'utf8');
    const line = /^const build = (\{.*\});$/m.exec(worker);
    if (!line) throw new Error(`${site}/service_worker.js holds no build line`);
    return ['service_worker.js'].concat(JSON.parse(line[1]).files);
}

// The sizes of one file: as it is, and its .br and .gz (images are sent as they are).
function sizesOf(name) {
    const bytes = fs.readFileSync(path.join(site, name));
    if (name.endsWith('.png')) return { name, bytes: bytes.length, brotli: bytes.length, gzip: bytes.length };
    const sizes = { name, bytes: bytes.length };
    for (const [kind, suffix, decompress] of [['brotli', '.br', zlib.brotliDecompressSync], ['gzip', '.gz', zlib.gunzipSync]]) {
        const file = path.join(site, name + suffix);
        if (!fs.existsSync(file)) {
            problems.push(`${name}${suffix} is missing`);
            sizes[kind] = NaN;
            continue;
        }
        const compressed = fs.readFileSync(file);
        if (!decompress(compressed).equals(bytes)) problems.push(`${name}${suffix} does not hold ${name}`);
        sizes[kind] = compressed.length;
    }
    return sizes;
}

const rows = pageFiles().map(sizesOf);
const total = { name: 'the page, first visit', bytes: 0, brotli: 0, gzip: 0 };
for (const row of rows) for (const kind of ['bytes', 'brotli', 'gzip']) total[kind] += row[kind];
console.log(`${'file'.padEnd(28)}      KB  brotli    gzip`);
for (const row of rows.concat([total])) {
    console.log(`${row.name.padEnd(28)} ${kB(row.bytes)} ${kB(row.brotli)} ${kB(row.gzip)}`);
}
const single = sizesOf('klok94.html');
console.log(`${'klok94.html (one file)'.padEnd(28)} ${kB(single.bytes)} ${kB(single.brotli)} ${kB(single.gzip)}`);

if (!reportOnly) {
    for (const kind of ['brotli', 'gzip']) {
        if (!(total[kind] <= budget[kind])) problems.push(`${kind}: ${total[kind]} bytes, over the budget of ${budget[kind]}`);
    }
}
if (problems.length) {
    for (const problem of problems) console.log(`FAIL ${problem}`);
    process.exit(1);
}
if (!reportOnly) {
    console.log(`ok   the page is within its budget: ${kB(total.brotli).trim()} of ${budget.brotli / 1000} KB with brotli, ` +
        `${kB(total.gzip).trim()} of ${budget.gzip / 1000} KB with gzip`);
}

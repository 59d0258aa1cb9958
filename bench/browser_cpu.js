// The cost of klok94's page in a headless Chromium against a bare page that writes a number
// ten times a second with setInterval: rounds of each, interleaved, every round in a fresh
// Chromium. A round lets the page settle, then takes the CPU time of Chromium's whole process
// tree over the measured span and the tree's PSS at its end. klok94's rounds also give the
// start-up times, from the navigation to the main screen and to its first tick; a third kind
// of round measures klok94's page hidden behind a blank tab, a fourth two blank tabs for
// comparison; the last two a page of text with one panel embedded in a frame (the debt counter,
// then the car panel) of the panel's size, at scale 1 as klok94's own page is here; then that
// page of text alone, the same page with its debt panel scrolled out of view (it rests), and
// ten debt panels in view on one page. With OTHER, the page of another build (its site folder)
// has rounds of its own among them, for a before and after in the same run.
// Usage: node browser_cpu.js SITE SCRATCH SECONDS ROUNDS [OTHER]
'use strict';

const fs = require('fs');
const path = require('path');
const rig = require('../tests/e2e/browser_rig.js');

const [site, scratch] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const seconds = Number(process.argv[4] || 30);
const rounds = Number(process.argv[5] || 2);
const other = process.argv[6] ? path.resolve(process.argv[6]) : null;
const settle = 3000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const barePage = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare</title></head>
<body><div id="number">0</div><script>
let n = 0;
setInterval(() => { document.getElementById('number').textContent = String(++n); }, 100);
</script></body></html>`;

// A page of text beside an embedded panel of klok94, as the README gives its frame.
const embedPage = (panel, width, height) => `<!DOCTYPE html><html><head><meta charset="utf-8"><title>embed</title></head>
<body><p>The national debt of 1994, counting:</p>
<iframe src="/index.html?show=${panel}" width="${width}" height="${height}" style="border:0" title="klok94"></iframe>
</body></html>`;

// The same page of text with no frame, with the frame below the fold, and with ten frames.
const textPage = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>text</title></head>
<body><p>The national debt of 1994, counting:</p></body></html>`;
const awayPage = embedPage('debt', 214, 85).replace('<iframe', '<div style="height:4000px"></div><iframe');
const tenPage = embedPage('debt', 214, 85).replace(/<iframe.*<\/iframe>/, (frame) => frame.repeat(10));

// The processes of the tree under `root`, from /proc.
function tree(root) {
    const children = new Map();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            if (!children.has(ppid)) children.set(ppid, []);
            children.get(ppid).push(Number(entry));
        } catch (error) { /* gone */ }
    }
    const all = [root];
    for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) || []));
    return all;
}

// CPU seconds of each thread of the tree, the scheduler's nanosecond count (/proc/PID/task/TID/
// schedstat): finer than the clock ticks of utime and stime, which a page costing a few tenths
// of a percent fills only a few of over a round. (A thread that ends within the round is left
// out: Chromium's threads live as long as their process.)
function cpuTimes(root) {
    const times = new Map();
    for (const pid of tree(root)) {
        let tasks = [];
        try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch (error) { continue; }
        for (const tid of tasks) {
            try {
                const ns = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
                times.set(`${pid}/${tid}`, ns / 1e9);
            } catch (error) { /* gone */ }
        }
    }
    return times;
}

function pssMegabytes(root) {
    let kilobytes = 0;
    const pids = tree(root);
    for (const pid of pids) {
        try {
            const match = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
            if (match) kilobytes += Number(match[1]);
        } catch (error) { /* gone */ }
    }
    return { megabytes: kilobytes / 1024, processes: pids.length };
}

async function round(server, file, hidden) {
    const chromium = await rig.startChromium(scratch, 1300, 1000);
    try {
        const page = await chromium.page();
        await page.navigate(file === 'about:blank' ? file : `${server.origin}/${file}`);
        if (hidden) await chromium.newPage();  // a blank tab in front hides the page
        await sleep(settle);
        const before = cpuTimes(chromium.pid);
        const startedAt = process.hrtime.bigint();
        await sleep(seconds * 1000);
        const after = cpuTimes(chromium.pid);
        const span = Number(process.hrtime.bigint() - startedAt) / 1e9;
        let cpu = 0;
        for (const [task, time] of after) cpu += time - (before.get(task) || 0);
        const memory = pssMegabytes(chromium.pid);
        const result = { cpuPercent: 100 * cpu / span, pss: memory.megabytes, processes: memory.processes };
        if (file === 'index.html' && !hidden) {
            result.startup = await page.evaluate('klokStartup');
            result.shownAs = await page.evaluate(`(() => { const r = document.getElementById('page').getBoundingClientRect();
                return r.width + 'x' + r.height + ' in ' + innerWidth + 'x' + innerHeight; })()`);
        }
        page.close();
        return result;
    } finally {
        await chromium.close();
    }
}

const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;

async function main() {
    const bareFolder = fs.mkdtempSync(path.join(scratch, 'bare-'));
    fs.writeFileSync(path.join(bareFolder, 'bare.html'), barePage);
    fs.writeFileSync(path.join(bareFolder, 'debt.html'), embedPage('debt', 214, 85));
    fs.writeFileSync(path.join(bareFolder, 'cars.html'), embedPage('cars', 371, 269));
    fs.writeFileSync(path.join(bareFolder, 'text.html'), textPage);
    fs.writeFileSync(path.join(bareFolder, 'away.html'), awayPage);
    fs.writeFileSync(path.join(bareFolder, 'ten.html'), tenPage);
    const server = await rig.startServer({ '/bare/': bareFolder, ...(other ? { '/other/': other } : {}), '/': site });
    const results = { klok94: [], bare: [], hidden: [], blank: [], debt: [], cars: [], text: [], away: [], ten: [], other: [] };
    try {
        for (let i = 0; i < rounds; ++i) {
            const kinds = [['klok94', 'index.html', false], ['bare', 'bare/bare.html', false], ['hidden', 'index.html', true],
                ['blank', 'about:blank', true], ['debt', 'bare/debt.html', false], ['cars', 'bare/cars.html', false],
                ['text', 'bare/text.html', false], ['away', 'bare/away.html', false], ['ten', 'bare/ten.html', false]];
            if (other) kinds.splice(1, 0, ['other', 'other/index.html', false]);
            for (const [name, file, hidden] of kinds) {
                const r = await round(server, file, hidden);
                results[name].push(r);
                console.log(`round ${i + 1} ${name.padEnd(6)}: CPU ${r.cpuPercent.toFixed(2)} % of a core, ` +
                    `PSS ${r.pss.toFixed(1)} MB in ${r.processes} processes` +
                    (r.startup ? `, page ${r.shownAs}, main screen ${r.startup.mainScreen.toFixed(0)} ms and ` +
                        `first tick ${r.startup.firstTick.toFixed(0)} ms after navigation` : ''));
            }
        }
    } finally {
        await server.close();
    }
    const klokCpu = mean(results.klok94.map((r) => r.cpuPercent));
    const bareCpu = mean(results.bare.map((r) => r.cpuPercent));
    const klokPss = mean(results.klok94.map((r) => r.pss));
    const barePss = mean(results.bare.map((r) => r.pss));
    const hiddenCpu = mean(results.hidden.map((r) => r.cpuPercent));
    const blankCpu = mean(results.blank.map((r) => r.cpuPercent));
    const startups = results.klok94.map((r) => r.startup);
    const ms = (key) => startups.map((s) => s[key].toFixed(0)).join(', ');
    console.log(`klok94's page: ${klokCpu.toFixed(2)} % of a core, PSS ${klokPss.toFixed(1)} MB (Chromium's whole process tree, ${seconds} s, mean of ${rounds})`);
    console.log(`bare page:     ${bareCpu.toFixed(2)} % of a core, PSS ${barePss.toFixed(1)} MB`);
    console.log(`ratio (klok94 / bare): CPU ${(klokCpu / bareCpu).toFixed(2)}, PSS ${(klokPss - barePss).toFixed(1)} MB more`);
    console.log(`klok94's page hidden behind a blank tab: ${hiddenCpu.toFixed(2)} % of a core; ` +
        `two blank tabs alone: ${blankCpu.toFixed(2)} %`);
    for (const panel of ['debt', 'cars']) {
        const cpu = mean(results[panel].map((r) => r.cpuPercent));
        const pss = mean(results[panel].map((r) => r.pss));
        console.log(`${panel.padEnd(4)} panel embedded in a page of text: ${cpu.toFixed(2)} % of a core, PSS ${pss.toFixed(1)} MB ` +
            `(CPU ${(cpu / bareCpu).toFixed(2)} of the bare page's, ${(cpu / klokCpu).toFixed(2)} of the whole page's)`);
    }
    const textCpu = mean(results.text.map((r) => r.cpuPercent));
    const awayCpu = mean(results.away.map((r) => r.cpuPercent));
    const tenCpu = mean(results.ten.map((r) => r.cpuPercent));
    const oneCpu = mean(results.debt.map((r) => r.cpuPercent));
    console.log(`the page of text alone: ${textCpu.toFixed(2)} % of a core; with its debt panel out of view: ` +
        `${awayCpu.toFixed(2)} % (${(awayCpu / textCpu).toFixed(2)} of the text alone; goal at most 1.2)`);
    console.log(`ten debt panels in view: ${tenCpu.toFixed(2)} % of a core (${(tenCpu / oneCpu).toFixed(2)} of one panel's)`);
    console.log(`start-up, navigation to the main screen: ${ms('mainScreen')} ms; to its first tick: ${ms('firstTick')} ms`);
    if (other) {
        const otherCpu = mean(results.other.map((r) => r.cpuPercent));
        console.log(`the other build's page: ${otherCpu.toFixed(2)} % of a core (ratio this / other: ${(klokCpu / otherCpu).toFixed(2)})`);
    }
}

main().catch((error) => {
    console.error(error.stack || error);
    process.exit(1);
});

// How much klok94's page moves as it loads: the cumulative layout shift (the layout-shift
// entries of a PerformanceObserver, summed; none comes from input here) of a first visit from a
// local static server, on a desktop window and on an emulated phone (touch, 1.75 device pixels a
// CSS pixel), as it is and with the CPU 4 times slower and a slow network, as Lighthouse's
// mobile run has them.
// Usage: node browser_layout_shift.js SITE SCRATCH
'use strict';

const path = require('path');
const rig = require('../tests/e2e/browser_rig.js');

const [site, scratch] = process.argv.slice(2).map((p) => path.resolve(p));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const observer = `window.klokShifts = [];
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
            if (!entry.hadRecentInput) klokShifts.push({ value: entry.value, at: entry.startTime,
                nodes: entry.sources.map((s) => s.node ? (s.node.id || s.node.nodeName) : '?').join(' ') });
        }
    }).observe({ type: 'layout-shift', buffered: true });`;

const devices = [
    { name: 'desktop 1350x940', metrics: { width: 1350, height: 940, deviceScaleFactor: 1, mobile: false } },
    { name: 'phone 412x823, fast', metrics: { width: 412, height: 823, deviceScaleFactor: 1.75, mobile: true }, touch: true },
    { name: 'phone 412x823, slow', metrics: { width: 412, height: 823, deviceScaleFactor: 1.75, mobile: true }, touch: true, cpu: 4,
      network: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 } },
];

async function main() {
    const server = await rig.startServer({ '/': site });
    const chromium = await rig.startChromium(scratch);
    try {
        for (const device of devices) {
            const page = await chromium.newPage();
            await page.send('Emulation.setDeviceMetricsOverride', device.metrics);
            if (device.touch) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
            if (device.cpu) await page.send('Emulation.setCPUThrottlingRate', { rate: device.cpu });
            if (device.network) {
                await page.send('Network.enable');
                await page.send('Network.setCacheDisabled', { cacheDisabled: true });
                await page.send('Network.emulateNetworkConditions', device.network);
            }
            await page.send('Page.enable');
            await page.send('Page.addScriptToEvaluateOnNewDocument', { source: observer });
            await page.navigate(`${server.origin}/index.html`);
            await sleep(6000);
            const shifts = await page.evaluate('klokShifts');
            const total = shifts.reduce((sum, s) => sum + s.value, 0);
            console.log(`${device.name.padEnd(24)} cumulative layout shift ${total.toFixed(4)} in ${shifts.length} shift(s)` +
                shifts.map((s) => `\n  ${s.value.toFixed(4)} at ${s.at.toFixed(0)} ms: ${s.nodes}`).join(''));
            page.close();
        }
    } finally {
        await chromium.close();
        await server.close();
    }
}

main().catch((error) => {
    console.log(`browser layout shift: ${error.stack || error}`);
    process.exit(1);
});

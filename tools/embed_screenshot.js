// The README's picture of an embed: a short paragraph of text with the debt counter's panel
// beside it in a frame, as a site would place it, shot in a headless Chromium at a fixed moment
// of the clock. Usage: node tools/embed_screenshot.js SITE OUT.png   (SITE: the built page)
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const rig = require('../tests/e2e/browser_rig.js');

const [site, out] = process.argv.slice(2).map((p) => path.resolve(p));
const start = '01-15-1994 12:00:00.00';
const width = 880, height = 210;

const hostPage = `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>A page with klok94</title></head>
<body style="margin:0; overflow:hidden; background:#fdfcf8; color:#222; font:16px/1.5 'DejaVu Serif', serif">
<div style="display:flex; align-items:center; gap:24px; padding:20px 24px">
  <p style="margin:0; flex:1">In the winter of 1994 the United States owed about four and a half trillion
  dollars, and every second added some ten thousand more. The counter beside this paragraph is klok94's
  own, in a frame of this page: it counts as the whole clock does.</p>
  <iframe src="/index.html?show=debt&start=${encodeURIComponent(start)}" width="428" height="170"
          style="border:0; flex:none" title="U.S. national debt, 1994, in real time"></iframe>
</div></body></html>`;

async function main() {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'klok94-embed-shot-'));
    fs.writeFileSync(path.join(scratch, 'host.html'), hostPage);
    const server = await rig.startServer({ '/host/': scratch, '/': site });
    const chromium = await rig.startChromium(scratch, width, height);
    try {
        const page = await chromium.page();
        await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
        await page.navigate(`${server.origin}/host/host.html`);
        await new Promise((resolve) => setTimeout(resolve, 3000));
        const shot = await page.send('Page.captureScreenshot', { format: 'png', clip: { x: 0, y: 0, width, height, scale: 1 } });
        fs.writeFileSync(out, Buffer.from(shot.data, 'base64'));
        page.close();
    } finally {
        await chromium.close();
        await server.close();
        fs.rmSync(scratch, { recursive: true, force: true });
    }
}

main().catch((error) => {
    console.error(error.stack || error);
    process.exit(1);
});

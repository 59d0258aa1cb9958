// Lighthouse's figures for klok94's page served by a local static server (the browser tests'
// server): the cumulative layout shift, with its desktop and its mobile settings, whether it
// finds the meta description, and its accessibility score with the audits that fail.
// Usage: node lighthouse.js SITE LIGHTHOUSE-BIN
'use strict';

const path = require('path');
const { execFile } = require('child_process');
const { promisify } = require('util');
const fs = require('fs');
const os = require('os');
const rig = require('../tests/e2e/browser_rig.js');

const [site, lighthouse] = process.argv.slice(2).map((p) => path.resolve(p));

async function main() {
    const server = await rig.startServer({ '/': site });
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'klok94-lighthouse-'));
    try {
        for (const preset of ['desktop', 'mobile']) {
            const report = path.join(scratch, `${preset}.json`);
            const flags = ['--headless', '--disable-gpu', `--user-data-dir=${path.join(scratch, preset)}`];
            if (process.geteuid && process.geteuid() === 0) flags.push('--no-sandbox');
            // (Asynchronous: the server answers from this process meanwhile.)
            await promisify(execFile)(process.execPath, [lighthouse, `${server.origin}/index.html`, ...(preset === 'desktop' ? ['--preset=desktop'] : []),
                '--only-categories=performance,seo,accessibility', '--output=json', `--output-path=${report}`, '--quiet',
                `--chrome-flags=${flags.join(' ')}`], { env: { ...process.env, CHROME_PATH: process.env.CHROMIUM || 'chromium' } });
            const { audits, categories, lighthouseVersion } = JSON.parse(fs.readFileSync(report, 'utf8'));
            const failing = categories.accessibility.auditRefs.map((ref) => audits[ref.id]).filter((a) => a.score === 0).map((a) => a.id);
            console.log(`Lighthouse ${lighthouseVersion} ${preset.padEnd(7)}: cumulative layout shift ` +
                `${audits['cumulative-layout-shift'].numericValue.toFixed(3)}, meta description ${audits['meta-description'].score === 1 ? 'found' : 'missing'}, ` +
                `accessibility ${Math.round(categories.accessibility.score * 100)}${failing.length ? ` (failing: ${failing.join(', ')})` : ''}`);
        }
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
        await server.close();
    }
}

main().catch((error) => {
    console.log(`lighthouse: ${error.stack || error}`);
    process.exit(1);
});

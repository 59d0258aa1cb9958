// The page's clock far from today: the page's Date moved (a script that runs before the page's
// own) to a table of moments — the second after a 32-bit count of seconds ends, a leap day,
// the last second of 2099, a zone 5:45 ahead of UTC — each in its own time zone (DevTools'
// override). The page starts two seconds early and counts into the moment; in that second its
// figures and date must be those `klok94 --print --at` writes for the same local moment (the
// debt counted on from it by less than a second).
'use strict';

const { execFileSync } = require('child_process');
const { browserTest, settings, sleep, timeout } = require('../browser_rig.js');

const { bin } = settings();
const leadMs = 2000;  // how long before the moment the page's clock starts

// [time zone, local moment as --at takes it]
const moments = [
    ['UTC', '01-19-2038 03:14:08'],
    ['Asia/Kathmandu', '01-19-2038 08:59:08'],  // the same instant at UTC+5:45
    ['America/New_York', '02-29-2040 12:00:00'],
    ['Europe/Berlin', '12-31-2099 23:59:59'],
];

// The page's Date from `at` (local, in the page's zone) minus the lead on, running in real time.
function shiftedDate(at) {
    const [month, day, year, hour, minute, second] = at.split(/[- :]/).map(Number);
    return `(() => {
        const Real = Date;
        const shift = new Real(${year}, ${month - 1}, ${day}, ${hour}, ${minute}, ${second}).getTime() - ${leadMs} - Real.now();
        const now = () => Real.now() + shift;
        function Shifted(...args) {
            if (!new.target) return new Real(now()).toString();
            return args.length ? new Real(...args) : new Real(now());
        }
        Shifted.prototype = Real.prototype;
        Shifted.now = now;
        Shifted.UTC = Real.UTC;
        Shifted.parse = Real.parse;
        globalThis.Date = Shifted;
    })();`;
}

// --print --at's figures: { debt, 'per taxpayer', 'per head', date }.
function printed(at) {
    const text = execFileSync(bin, ['--print', '--at', at], { encoding: 'utf8' });
    return Object.fromEntries(text.trim().split('\n').map((line) => line.split(': ')));
}
const number = (text) => Number(text.replace(/[$,]/g, ''));
const secondBefore = (at) => {
    const [month, day, year, hour, minute, second] = at.split(/[- :]/).map(Number);
    const d = new Date(Date.UTC(year, month - 1, day, hour, minute, second) - 1000);
    const two = (n) => String(n).padStart(2, '0');
    return `${two(d.getUTCMonth() + 1)}-${two(d.getUTCDate())}-${d.getUTCFullYear()} ${two(d.getUTCHours())}:${two(d.getUTCMinutes())}:${two(d.getUTCSeconds())}`;
};

// The page's text in the second of `at` on its own clock, read with the clock in one go.
async function textAt(page, at) {
    const [month, day, year, hour, minute, second] = at.split(/[- :]/).map(Number);
    const deadline = Date.now() + timeout;
    while (Date.now() < deadline) {
        const reading = await page.evaluate(`(() => { const d = new Date();
            return { text: window.klokText ? klokText() : '',
                     at: [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()],
                     ms: d.getMilliseconds() }; })()`);
        const rows = reading.text.split('\n');
        const inSecond = reading.at.join() === [year, month, day, hour, minute, second].join();
        // (A third of the second in: the counter has moved past the second's start.)
        if (inSecond && reading.ms >= 300 && (rows[29] || '').startsWith('Press [M]enu')) return rows;
        await sleep(50);
    }
    return null;
}

browserTest('the page\'s clock far from today', async ({ chromium, server, check }) => {
    for (const [zone, at] of moments) {
        const moment = `${at} in ${zone}`;
        const page = await chromium.newPage();
        await page.send('Emulation.setTimezoneOverride', { timezoneId: zone });
        await page.send('Page.enable');
        await page.send('Page.addScriptToEvaluateOnNewDocument', { source: shiftedDate(at) });
        await page.navigate(`${server.origin}/index.html`);
        const rows = await textAt(page, at);
        page.close();
        if (!check(`${moment}: the page's main screen is shown in that second`, rows !== null,
            `${moment}: the page's main screen was not shown in that second`)) continue;
        const expected = printed(at);
        const before = printed(secondBefore(at));
        const debt = number((/\$[\d,]+/.exec(rows[5]) || ['NaN'])[0]);
        const perSecond = number(expected.debt) - number(before.debt);
        const shown = {
            date: (/What-if\? Date = (\S+)/.exec(rows[26]) || [])[1],
            'per taxpayer': (/\$[\d,]+/.exec(rows[11]) || [])[0],
            'per head': (/per Capita = (\$[\d,]+)/.exec(rows[24]) || [])[1],
        };
        const same = Object.keys(shown).filter((key) => shown[key] !== expected[key]);
        // Within the second that --print --at begins.
        const debtRight = debt >= number(expected.debt) && debt <= number(expected.debt) + perSecond * 1.2;
        check(`${moment}: the page shows --print --at's date ${expected.date}, debt ${rows[5].trim().split(/\s+/)[1]} ` +
               `(printed ${expected.debt}), per taxpayer ${shown['per taxpayer']}, per head ${shown['per head']}`, same.length === 0 && debtRight,
            `${moment}: the page shows ${JSON.stringify(shown)} and a debt of ${debt}, --print --at ${JSON.stringify(expected)}`);
    }
});

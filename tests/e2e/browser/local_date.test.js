// Without a start setting the clock is the browser's local date: in a time zone whose date is
// not the UTC date at this moment (one of the two always differs).
'use strict';

const { browserTest } = require('../browser_rig.js');

browserTest("the clock's date is the browser's local date", async ({ page, server, expectText }) => {
    const utcHour = new Date().getUTCHours();
    const zone = utcHour >= 11 ? 'Pacific/Kiritimati' : 'Pacific/Pago_Pago';  // UTC+14, UTC-11
    await page.send('Emulation.setTimezoneOverride', { timezoneId: zone });
    await page.navigate(`${server.origin}/index.html`);
    const localDate = await page.evaluate(`(() => { const d = new Date();
        return [d.getMonth() + 1, d.getDate()].map((n) => String(n).padStart(2, '0')).join('-') + '-' + d.getFullYear(); })()`);
    const utcDate = new Date().toISOString().slice(0, 10);
    await expectText(page, `the what-if date is the local date in ${zone}, ${localDate} (UTC: ${utcDate})`,
        (rows) => rows[27].includes(`What-if? Date = ${localDate}`));
    await page.send('Emulation.setTimezoneOverride', { timezoneId: '' });
});

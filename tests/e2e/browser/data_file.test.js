// The data file beside the page: fetched at start-up and at every restart; failing, endless,
// stalled and short; a file that lacks figures says which on the console; no taxpayers.
'use strict';

const fs = require('fs');
const { browserTest } = require('../browser_rig.js');

// The most a loopback connection's two sockets may hold unread: the receiving end's largest
// buffer and the sending end's (0 where the kernel does not say).
function socketBufferLimit() {
    const largest = (file) => {
        try { return Number(fs.readFileSync(file, 'utf8').trim().split(/\s+/).pop()) || 0; } catch { return 0; }
    };
    return largest('/proc/sys/net/ipv4/tcp_rmem') + largest('/proc/sys/net/ipv4/tcp_wmem');
}

browserTest('the data file beside the page', async ({ page, server, address, ref, sleep, typeKeys, mainScreen, expectPage, expectText, programConsole, check }) => {
    // --- The data file beside the page: fetched at start-up and at every restart.
    server.dataFile = { status: 200, body: fs.readFileSync(ref('datafile', 'KLOKFY93.DAT')) };
    server.dataRequests = 0;
    await page.navigate(address(server.origin));
    await expectPage(page, 'a served data file: its figures on the main screen', ref('datafile', 'main.png'));
    await typeKeys(page, 'f');
    const perYear = (figure) => (rows) => rows[4].startsWith(`$ ${figure} `) && rows[4].includes('Billion per Year');
    await expectText(page, 'the facts show the served deficit', perYear(400));
    // Enter leaves the facts and restarts, which reads the data file again; the facts are
    // opened once the main screen is back, so that they show the figures of that reading.
    const restartToFacts = async (moment) => {
        const started = Date.now();
        await typeKeys(page, '\r');
        await expectText(page, `${moment}: the main screen is back`, mainScreen);
        const took = Date.now() - started;
        await typeKeys(page, 'f');
        return took;
    };
    // A server failure is a file that cannot be read: the figures stay.
    server.dataFile = { status: 500 };
    await restartToFacts('a failing data file (500)');
    await expectText(page, 'a failing data file (500) changes nothing', perYear(400));
    // A file that never ends: its first 64 KB are read, as from the disk, and no more.
    server.dataFile = { status: 200, endless: true, body: '300000000000, 4351000000000, 112492218\r\n' };
    server.endlessBytes = 0;
    await restartToFacts('an endless data file');
    await expectText(page, 'an endless data file: its figures, read from its first 64 KB', perYear(300));
    await sleep(1000);
    const sent = server.endlessBytes;
    await sleep(1000);
    // What the two sockets may hold that the page never read comes on top of its 16 MB:
    // the kernel grows a loopback connection's buffers up to these limits (32 MB to receive
    // on some machines), and the server counts what it handed to its socket.
    const unread = socketBufferLimit();
    check(`the page stopped reading the endless file (${sent} bytes sent)`, server.endlessBytes === sent && sent > 64 * 1024 && sent < 16 * 1024 * 1024 + unread,
        `the page goes on reading the endless file (${sent} bytes, then ${server.endlessBytes})`);
    // A server that never answers holds the clock up for a few seconds, then counts as a
    // file that cannot be read.
    server.dataFile = { stalled: true };
    const stalledFor = await restartToFacts('a data file that never comes');
    check(`a data file that never comes holds the restart up for ${stalledFor} ms, no longer`, stalledFor >= 4500,
        `a data file that never comes ended the restart's wait after ${stalledFor} ms`);
    await expectText(page, 'a data file that never comes (stalled server) changes nothing', perYear(300));
    // Gone: the built-in figures.
    server.dataFile = { status: 404 };
    await restartToFacts('a missing data file (404)');
    await expectText(page, 'a missing data file (404) gives the built-in figures', perYear(325));
    check(`the data file was fetched at start-up and at each restart (${server.dataRequests} requests)`, server.dataRequests === 5,
        `the data file was fetched ${server.dataRequests} times for a start and four restarts`);
    await typeKeys(page, '\r');

    // --- A data file that lacks figures says which on the console, once a start of the
    // program (not at the restarts that read it again), as the other hosts say it on
    // standard error.
    const consoleLines = await programConsole(page);
    server.dataFile = { status: 200, body: '325000000000\n' };
    await page.navigate(address(server.origin));
    await expectText(page, 'a one-figure data file: the main screen', (rows) => rows[30].startsWith('Press [M]enu'));
    await typeKeys(page, 'f');
    await expectText(page, 'a one-figure data file: the facts', (rows) => rows[4].includes('Billion per Year'));
    await typeKeys(page, '\r');
    await expectText(page, 'a one-figure data file: the main screen again', (rows) => rows[30].startsWith('Press [M]enu'));
    await sleep(500);
    const warning = 'klok94: KLOKFY93.DAT: the debt on 1 October 1993 and the number of taxpayers are missing ' +
        '(the file ends after one figure); they are 0 until the file gives them';
    check('a one-figure data file: the console says what is missing, once', consoleLines.length === 1 && consoleLines[0] === warning,
        `a one-figure data file: the console says ${JSON.stringify(consoleLines)}`);

    // --- No taxpayers: the division of every tick fails and is abandoned, as the program's
    // error policy says, so the browser's build must catch what the program throws.
    server.dataFile = { status: 200, body: fs.readFileSync(ref('zerotaxpayers', 'KLOKFY93.DAT')) };
    await page.navigate(address(server.origin));
    await expectPage(page, 'no taxpayers: the main screen of the headless host', ref('zerotaxpayers', 'main.png'));
    const perTaxpayerRow = fs.readFileSync(ref('zerotaxpayers', 'main.txt'), 'utf8').split('\n')[11];
    const counterOf = (rows) => rows[6].slice(7, 27);
    let counterBefore = null;
    await expectText(page, 'no taxpayers: the per-taxpayer figure the headless host shows',
        (rows) => { counterBefore = counterOf(rows); return rows[12] === perTaxpayerRow; });
    await expectText(page, 'no taxpayers: the counter goes on counting', (rows) => counterOf(rows) !== counterBefore);
    server.dataFile = { status: 404 };
});

// Every screen the keys open, with the built-in figures (the data file is missing): the page's
// title and icon, full screen, the facts that sleep until a key, the menu, the what-if prompts in
// code page 437, the browser's own keys left to it, the end and a new start.
'use strict';

const { browserTest } = require('../browser_rig.js');

browserTest('every screen the keys open', async ({ page, server, address, ref, sleep, typeKeys, expectPage, expectText, iconWidth, check }) => {
    await page.navigate(address(server.origin));
    const title = await page.evaluate('document.title');
    check(`the page's title is "${title}"`, title === 'klok94 - U.S. National Debt 1994',
        `the page's title is "${title}"`);
    const icon = await iconWidth(page);
    check('the page has its icon, served beside it', icon === 32, `the page's icon: ${icon}`);
    await expectPage(page, 'main screen after 2 s', ref('defaults', 'main.png'));
    // F11 and Alt+Enter toggle full screen; the program never sees them.
    const press = async (event) => {
        await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
        await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
        await sleep(500);
        return page.evaluate('document.fullscreenElement !== null');
    };
    check('F11 makes the page full screen', await press({ key: 'F11', code: 'F11', windowsVirtualKeyCode: 122 }),
        'F11 left the page as it was');
    check('Alt+Enter leaves full screen', !(await press({ key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, modifiers: 1 })),
        'Alt+Enter left the page full screen');
    await expectPage(page, 'the main screen after full screen and back', ref('defaults', 'main.png'));
    await typeKeys(page, 'f');
    await expectPage(page, 'F: the facts', ref('defaults', 'facts.png'));
    // A page that waits for a key sleeps until one comes: no wake-ups meanwhile.
    await page.evaluate(`(() => { window.klokFactsWakes = 0; const sleep = Module.klokSleep;
        Module.klokSleep = (ms) => { window.klokFactsWakes++; return sleep(ms); };
        window.klokUnwrapSleep = () => { Module.klokSleep = sleep; }; })()`);
    await sleep(3000);
    const factsWakes = await page.evaluate('window.klokFactsWakes');
    await page.evaluate('klokUnwrapSleep()');
    check(`the facts page waits for a key without waking: ${factsWakes} wake(s) in 3 s`, factsWakes <= 3,
        `the facts page woke the program ${factsWakes} times in 3 s`);
    await typeKeys(page, '\r');
    await expectText(page, 'Enter: back on the main screen', (rows) => rows[30].startsWith('Press [M]enu'));
    await typeKeys(page, 'm');
    await expectPage(page, 'M: the menu', ref('defaults', 'menu.png'));
    await typeKeys(page, '\x1b');
    await expectText(page, 'Escape closes the menu', (rows) => !rows.some((row) => row.includes('MENU')));
    // Characters beyond ASCII arrive as code page 437, as the prompt echoes them.
    await typeKeys(page, 'c\u00e9\u00a3');
    await expectText(page, 'C: the year prompt echoes é and £ typed on the keyboard', (rows) => rows[22].includes('e.g. 98? é£'));
    await typeKeys(page, '\b\b98\r9\r1\r');
    await expectPage(page, 'C with 98, 9, 1: the what-if', ref('defaults', 'whatif.png'));
    await expectText(page, 'the what-if date is 09-01-1998', (rows) => rows[27].includes('What-if? Date = 09-01-1998'));
    // The program's keys are the program's: the browser's own action (going back, help,
    // reload, scrolling, moving the focus) is cancelled for each; its shortcuts stay its own.
    // (Headless Chromium carries out none of those actions, so the test looks at the
    // cancelling itself, from a listener that runs after the page's.)
    await page.evaluate(`(() => { window.klokCancelled = {};
        window.addEventListener('keydown', (e) => { klokCancelled[e.key + (e.ctrlKey ? '+Ctrl' : '')] = e.defaultPrevented; }); })()`);
    const keyEvents = [
        ['Backspace', 8, 'Backspace'], ['F1', 112, 'F1'], ['F5', 116, 'F5'], ['F10', 121, 'F10'],
        ['ArrowDown', 40, 'ArrowDown'], ['PageDown', 34, 'PageDown'], [' ', 32, 'Space'],
    ];
    for (const [key, windowsVirtualKeyCode, code] of keyEvents) {
        const event = { key, code, windowsVirtualKeyCode, text: key === ' ' ? ' ' : undefined };
        await page.send('Input.dispatchKeyEvent', { type: key === ' ' ? 'keyDown' : 'rawKeyDown', ...event });
        await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event, text: undefined });
    }
    // Tab is the browser's, moving the focus as on any page (the row of keys, when shown, and
    // out of the page: no keyboard trap).
    const reload = { key: 'r', code: 'KeyR', windowsVirtualKeyCode: 82, modifiers: 2 };
    const tab = { key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 };
    for (const event of [reload, tab]) {
        await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
        await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
    }
    const cancelled = await page.evaluate('klokCancelled');
    const notCancelled = keyEvents.map(([key]) => key).filter((key) => cancelled[key] !== true);
    check('Backspace, F1, F5, F10, the arrows and Space never reach the browser; Ctrl+R and Tab do', notCancelled.length === 0 && cancelled['r+Ctrl'] === false && cancelled.Tab === false,
        `keys the browser acts on: ${JSON.stringify(notCancelled)}; Ctrl+R cancelled: ${cancelled['r+Ctrl']}, Tab: ${cancelled.Tab}`);
    await expectText(page, 'after those keys the main screen is as it was',
        (rows) => rows[30].startsWith('Press [M]enu') && rows[27].includes('What-if? Date = 09-01-1998'));
    await typeKeys(page, 'q');
    await expectPage(page, 'Q: the date on black', ref('defaults', 'end.png'));
    await typeKeys(page, 'x');
    await expectText(page, 'a key after the end starts the clock afresh',
        (rows) => rows[1].includes('U.S. NATIONAL DEBT') && rows[30].startsWith('Press [M]enu'));
});

// The page for people who cannot see it, one screen after another in one page with the row of
// keys shown: axe-core (WCAG 2 A and AA, and its best practices) finds nothing on any of the
// screens; Chromium's accessibility tree holds each screen's title as the level-one heading
// and its rows as the read-back shows them, the facts page's as the headless host's, the main
// screen's panels in reading order with each label and its figure in one text, and the graphs
// as tables; the clock takes the focus as an application region; the what-if prompts are said,
// and withdrawn when they are gone; Escape leaves the what-if prompt; the row of keys has names
// and is reached and pressed with the keyboard, with a visible focus; the browser's find finds
// the text; the page keeps whole scales at a browser zoom of 200 %; and without JavaScript,
// without WebAssembly or opened from the disk, the page says why it cannot run. What is said
// when, and the pause: announcements.test.js.
'use strict';

const fs = require('fs');
const { browserTest, typeKeys } = require('../browser_rig.js');
const { axeCheck } = require('../browser_axe.js');

// The texts of a read-back row as the page's text gives them: the runs of characters between
// picture cells and wider gaps.
// (Blanks inside a text are one blank in the tree.)
const runsOf = (row) => row.split('\u2592').flatMap((part) => part.split(/ {5,}/))
    .map((t) => t.trim().replace(/ +/g, ' ')).filter((t) => t);

// What the accessibility tree holds: the level-one headings, every text, the buttons' names
// and the live regions' texts.
async function accessibilityTree(page) {
    const { nodes } = await page.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const property = (node, name) => (node.properties || []).find((p) => p.name === name);
    const textUnder = (node) => {
        if (!node) return '';
        if (node.role && node.role.value === 'StaticText') return node.name ? node.name.value : '';
        return (node.childIds || []).map((id) => textUnder(byId.get(id))).join('');
    };
    const tree = { headings: [], texts: new Set(), buttons: [], live: [], tables: [], ignoredCanvas: false };
    for (const node of nodes) {
        const role = node.role ? node.role.value : '';
        const name = node.name ? node.name.value : '';
        if (role === 'heading' && property(node, 'level') && property(node, 'level').value.value === 1) tree.headings.push(name);
        if (role === 'StaticText' && !node.ignored) tree.texts.add(name.replace(/ +/g, ' '));
        if ((role === 'button' || role === 'toggleButton') && !node.ignored) tree.buttons.push(name);
        if (role === 'table' && !node.ignored) tree.tables.push({ name, rows: (node.childIds || []).length });
        const live = property(node, 'live');
        if (live && live.value.value === 'polite' && property(node, 'atomic') && !node.ignored && role !== 'StaticText' && role !== 'InlineTextBox') {
            tree.live.push(textUnder(node));
        }
    }
    return tree;
}

browserTest('the page for people who cannot see it', async ({ page, server, address: addressOf, ref, check, expectText, sleep }) => {
    const address = addressOf(server.origin);
    const axe = axeCheck(page, check);
    await page.navigate(address.replace('?', '?touch&'));
    const rowsNow = async () => [''].concat((await page.evaluate('klokText()')).split('\n'));
    // The screen's text in the tree once it shows `heading` and, where given, its read-back rows.
    const expectTree = async (moment, heading, rows = null) => {
        let tree = null;
        let missing = [];
        let wanted = [];
        let found = false;
        for (const deadline = Date.now() + 20000; Date.now() < deadline && !found; await sleep(200)) {
            tree = await accessibilityTree(page);
            wanted = (rows || []).flatMap(runsOf).filter((text) => text !== heading);
            missing = wanted.filter((text) => !tree.texts.has(text));
            found = tree.headings.length === 1 && tree.headings[0] === heading && missing.length === 0;
        }
        check(`${moment}: the accessibility tree has "${heading}" as its heading` + (rows ? ` and the ${wanted.length} texts of its rows` : ''), found,
            `${moment}: the tree's headings ${JSON.stringify(tree.headings)}, the texts missing ${JSON.stringify(missing)}`);
        return tree;
    };
    const screenRows = (rows, from, to) => rows.slice(from, to + 1);
    // The page's text in reading order: `expected` (texts, or their starts) each one paragraph
    // (one node of text, or a table by its caption), one after another in this order.
    const expectOrder = async (moment, expected) => {
        let paragraphs = [];
        let at = [];
        let inOrder = false;
        for (const deadline = Date.now() + 5000; Date.now() < deadline && !inOrder; await sleep(200)) {
            paragraphs = await page.evaluate(`Array.from(document.querySelectorAll('#screen-lines > *')).map((n) =>
                n.tagName === 'TABLE' ? 'TABLE ' + n.caption.textContent : n.childNodes.length === 1 && n.firstChild.nodeType === 3 ? n.textContent : '(not one text) ' + n.textContent)`);
            const oneBlank = (text) => text.replace(/ +/g, ' ');
            at = expected.map((text) => paragraphs.findIndex((p) => oneBlank(p).startsWith(oneBlank(text))));
            inOrder = !at.includes(-1) && at.every((i, n) => n === 0 || i > at[n - 1]);
        }
        check(`${moment}: the text reads in order, a paragraph each` + (inOrder ? `: ${at.map((i) => paragraphs[i].slice(0, 30)).join(' / ')}` : ''),
            inOrder, `${moment}: the paragraphs ${JSON.stringify(paragraphs)} against ${JSON.stringify(expected)}`);
    };
    const mainOrder = (rows) => ['Debt Increase in Real Time: $4,445,8', `Debt Burden per Taxpayer: ${runsOf(rows[12])[0]}`,
        'TABLE Debt in $Trillions of Dollars', runsOf(rows[25]).find((t) => t.startsWith('Debt Burden per Capita')),
        'Debt Increase in Automobile Equivalents', runsOf(rows[27])[0], 'Press [M]enu'];
    const type = async (keys) => typeKeys(page, keys);
    // True once a live region of the tree says `text`.
    const news = async (text) => {
        for (const deadline = Date.now() + 5000; Date.now() < deadline; await sleep(100)) {
            if ((await accessibilityTree(page)).live.some((live) => live.includes(text))) return true;
        }
        return false;
    };

    // --- The main screen: its panels in reading order, each label with its figure; the graph a
    // table; the clock focused as an application region; the figures said as it opens.
    await expectText(page, 'the accessible page: the main screen', (rows) => rows[30].startsWith('Press [M]enu'));
    const mainTree = await expectTree('the main screen', 'U.S. NATIONAL DEBT - 1994');
    await axe('the main screen');
    await expectOrder('the main screen, panel by panel', mainOrder(await rowsNow()));
    const debtTable = mainTree.tables.find((table) => table.name.startsWith('Debt in $Trillions of Dollars'));
    check(`the debt graph is a table in the tree: "${debtTable?.name}"`, debtTable,
        `no table of the debt graph in the tree: ${JSON.stringify(mainTree.tables)}`);
    const region = await page.evaluate(`(() => { const c = document.activeElement;
        return [c.id, c.getAttribute('role'), c.getAttribute('aria-label'), document.getElementById(c.getAttribute('aria-describedby')).textContent]; })()`);
    check(`the clock has the focus as an application region "${region[2]}", its keys described: "${region[3]}"`, region[0] === 'page' && region[1] === 'application' && region[2] && region[3].includes('M Menu'),
        `at the start the focus is on ${JSON.stringify(region)}`);
    const help = "Press Tab to reach the clock's keys.";
    check(`the page says how to reach the keys: "${help}"`, mainTree.texts.has(help),
        'no text of the page says how to reach the keys');
    const tree = await accessibilityTree(page);
    const counter = runsOf((await rowsNow())[6])[0];
    check(`the accessibility tree holds the counter with its label: "${[...tree.texts].find((text) => text.startsWith('Debt Increase in Real Time'))}" (the read-back: ${counter})`, [...tree.texts].some((text) => text.startsWith('Debt Increase in Real Time: $4,445,8')),
        `the tree's texts ${JSON.stringify([...tree.texts])}; the read-back's counter was ${counter}`);
    await page.navigate(address.replace('?', '?touch&'));
    await expectText(page, 'the main screen again', (rows) => rows[30].startsWith('Press [M]enu'));
    const names = ['Menu, H', 'Menu, M', 'Debt graph, D', 'Facts, F', 'Change the date, C', 'Quit, Q', 'Enter', 'Esc', 'Keys for the date',
        'Say the figures, Alt+A', 'Pause, Alt+P'];
    const unnamed = names.filter((name) => !mainTree.buttons.includes(name));
    check(`the row of keys has its names: ${mainTree.buttons.join(' | ')}`, unnamed.length === 0,
        `the row of keys lacks ${JSON.stringify(unnamed)}: ${JSON.stringify(mainTree.buttons)}`);

    // --- The keyboard reaches the row of keys (Tab), shows where it is, and presses a key
    // (Enter): the menu opens, with MENU its heading.
    await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 });
    const focused = await page.evaluate(`(() => { const e = document.activeElement; const s = getComputedStyle(e);
        return [e.getAttribute('aria-label'), e.matches(':focus-visible'), s.outlineStyle, s.outlineWidth]; })()`);
    check(`Tab reaches the row of keys: "${focused[0]}", with a visible focus (${focused[2]} ${focused[3]})`, focused[0] === 'Menu, H' && focused[1] && focused[2] !== 'none' && parseFloat(focused[3]) >= 2,
        `after Tab the focus is on ${JSON.stringify(focused)}`);
    await type('\r');
    await expectText(page, 'Enter on the focused key opens the menu', (rows) => rows.some((row) => row.includes('MENU')));
    await page.evaluate('document.activeElement.blur()');  // the keys that follow are the program's
    const menuRows = await rowsNow();
    await expectTree('the menu', 'MENU', screenRows(menuRows, 10, 20).map((row) => row.slice(21, 53)));
    await expectOrder('the menu', screenRows(menuRows, 10, 20).map((row) => row.slice(21, 53)).flatMap(runsOf).filter((t) => t !== 'MENU'));
    await axe('the menu');

    // --- The facts: the rows the headless host reads, found by the browser's find too.
    await type('\x1bf');
    await expectText(page, 'F: the facts', (rows) => rows[1].startsWith('Some Interesting Facts'));
    const facts = fs.readFileSync(ref('defaults', 'facts.txt'), 'utf8').split('\n');
    const factsTree = await expectTree('the facts', 'Some Interesting Facts about the National Debt.', [''].concat(facts).slice(1, 31));
    await expectOrder('the facts', facts.slice(1, 30).flatMap(runsOf));
    // A figure and its words, four blanks apart, are one line.
    check('a figure and its words are one line: "$ 6 Billion per Week"', factsTree.texts.has('$ 6 Billion per Week'),
        `the facts' week line is not one text: ${JSON.stringify([...factsTree.texts].filter((t) => t.includes('Week') || t === '$ 6'))}`);
    await axe('the facts');
    check("the facts' title and prompt are said", await news('Some Interesting Facts about the National Debt. Press Enter?'),
        `the facts' title and prompt are not said: ${JSON.stringify((await accessibilityTree(page)).live)}`);
    check("the browser's find finds the facts' text", await page.evaluate(`window.find('Billion per Month')`),
        "the browser's find does not find the facts' text");

    // --- Both graphs, an article, the what-if prompts.
    await type('\r');
    await expectText(page, 'the main screen again', (rows) => rows[30].startsWith('Press [M]enu'));
    await type('d');
    await expectText(page, 'D: the debt graph', (rows) => rows[17].includes('Debt in'));
    await expectTree('the debt graph', 'U.S. NATIONAL DEBT - 1994');
    await axe('the debt graph');
    await type('g');
    await expectText(page, 'G: the GDP graph', (rows) => rows[17].includes('Debt as % of GDP'));
    const gdpTree = await expectTree('the GDP graph', 'U.S. NATIONAL DEBT - 1994');
    const gdpTable = gdpTree.tables.find((table) => table.name.startsWith('Debt as % of GDP'));
    check(`G: the graph panel's table is the GDP graph's: "${gdpTable?.name}"`, gdpTable && !gdpTree.tables.some((table) => table.name.startsWith('Debt in')),
        `G: the tree's tables ${JSON.stringify(gdpTree.tables)}`);
    await axe('the GDP graph');
    await type('p');
    await expectText(page, 'P: the pork-barrel article', (rows) => rows[2].includes('PORK STILL ON THE MENU'));
    const articleTree = await expectTree('the article', 'PORK STILL ON THE MENU IN THE FEDERAL BUDGET',
        (await rowsNow()).slice(4, 29).map((row) => row.slice(19, 63)));
    // The box is read alone: none of the main screen's pieces around it.
    const around = ['Debt Increase', 'valents', 'hange Date,[Q]uit', 'FY 80 82 84 86 88'].filter((text) => articleTree.texts.has(text));
    check('the article is read without the pieces of the main screen around it', around.length === 0,
        `the article is read with ${JSON.stringify(around)}`);
    await axe('the article');
    await type('f');
    await expectText(page, 'F: its second page', (rows) => rows[2].includes("year's bills:"));
    const secondPage = await rowsNow();
    await expectTree("the article's second page keeps its headline", 'PORK STILL ON THE MENU IN THE FEDERAL BUDGET',
        secondPage.slice(2, 29).map((row) => row.slice(19, 63)));
    await expectOrder("the article's second page", secondPage.slice(2, 29).map((row) => runsOf(row.slice(19, 63)).join(' ')).filter((t) => t));
    await type('\x1b');
    await expectText(page, 'Esc: the main screen', (rows) => rows[30].startsWith('Press [M]enu'));
    await sleep(500);
    await type('c');
    check('C: the year prompt is said in a live region', await news('Change the year, e.g. 98?'),
        `C: no live region says the year prompt: ${JSON.stringify((await accessibilityTree(page)).live)}`);
    await axe('the what-if prompt');
    const promptRows = await rowsNow();
    // (The what-if box is cleared for the prompts: no burden per head while they last.)
    await expectOrder('the what-if prompt: its lines between the cars and the date', ['Debt Increase in Real Time: $4,445,8',
        'Debt Burden per Taxpayer: $39,521', 'TABLE Debt in $Trillions of Dollars', 'Debt Increase in Automobile Equivalents',
        'Date is 01-15-1994', 'Change the year, e.g. 98?', runsOf(promptRows[27])[0], 'Press [M]enu']);
    await type('98\r');
    check('the month prompt is said next', await news('Change the month, e.g. 09?'),
        `no live region says the month prompt: ${JSON.stringify((await accessibilityTree(page)).live)}`);
    // The new date's figures are said at once.
    await type('9\r1\r');
    await expectText(page, 'the what-if date is 09-01-1998', (rows) => rows[27].includes('What-if? Date = 09-01-1998'));
    let figure = '';
    for (const deadline = Date.now() + 3000; Date.now() < deadline && !figure.includes('$8,'); await sleep(100)) {
        figure = await page.evaluate(`document.getElementById('screen-figures').textContent`);
    }
    check(`the new date's figures are said at once: "${figure}"`, figure.includes('National debt $8,'),
        `after the new date the live region says "${figure}"`);
    await type('r');
    check("R: the regarding notice's word on its keys is said", await news('Press any key to continue.'),
        `R: the notice's keys are not said: ${JSON.stringify((await accessibilityTree(page)).live)}`);
    await type('x');
    await expectText(page, 'a key: the main screen', (rows) => rows[30].startsWith('Press [M]enu'));
    await sleep(500);
    const newsAfter = await page.evaluate("document.getElementById('screen-news').textContent");
    check(`the notice's word on its keys is withdrawn once it is gone ("${newsAfter}")`, !newsAfter.includes('Press any key'),
        `back on the main screen the live region still says "${newsAfter}"`);

    // --- Escape at a what-if question: the date as it was, the prompt gone and unsaid.
    for (const keys of ['c', '\r']) {
        await type(keys === 'c' ? 'c' : 'c95\r');
        await sleep(700);
        await type('\x1b');
        await expectText(page, `Escape at the ${keys === 'c' ? 'year' : 'month'} question: the date as it was`,
            (rows) => rows[30].startsWith('Press [M]enu') && rows[27].includes('What-if? Date = 09-01-1998') && !rows.some((row) => row.includes('Change the')));
    }
    await sleep(500);
    const newsAfterEscape = await page.evaluate("document.getElementById('screen-news').textContent");
    check('after Escape no live region keeps the prompt', !newsAfterEscape.includes('Change the'),
        `after Escape the live region says "${newsAfterEscape}"`);

    // --- A browser zoom of 200 %: twice the device pixels to a CSS pixel, the window as it was
    // (1300x1000 device pixels); the page at a whole scale of device pixels.
    // (Chromium's emulation brings the device pixels after the resize it makes: they are set
    // first, as a zoom brings them with its resize.)
    for (const width of [1300, 650]) {
        await page.send('Emulation.setDeviceMetricsOverride', { width, height: width === 650 ? 500 : 1000, deviceScaleFactor: 2, mobile: false });
        await sleep(300);
    }
    const zoomed = await page.evaluate(`(() => { const r = document.getElementById('page').getBoundingClientRect();
        return [r.width * devicePixelRatio, r.height * devicePixelRatio]; })()`);
    check(`at a zoom of 200 % the page shows at ${zoomed[0]}x${zoomed[1]} device pixels, a whole scale`, zoomed[0] % 640 === 0 && zoomed[1] === zoomed[0] * 3 / 4,
        `at a zoom of 200 % the page shows at ${zoomed[0]}x${zoomed[1]} device pixels`);
    await axe('the main screen at a zoom of 200 %');
    await page.send('Emulation.clearDeviceMetricsOverride');

    // --- When it cannot run, the page says why, in its text and where it is seen.
    const noticeShown = async (selector) => page.evaluate(`(() => { const n = document.querySelector('${selector}');
        if (!n) return null; const r = n.getBoundingClientRect(); const s = getComputedStyle(n);
        return r.width > 0 && r.height > 0 && s.visibility !== 'hidden' && s.display !== 'none' ? n.textContent : ''; })()`);
    await page.send('Emulation.setScriptExecutionDisabled', { value: true });
    await page.navigate(address);
    const noScript = await noticeShown('noscript > p');
    await page.send('Emulation.setScriptExecutionDisabled', { value: false });
    check(`without JavaScript the page says: "${noScript?.trim()}"`, noScript && noScript.includes('needs JavaScript'),
        `without JavaScript the page shows ${JSON.stringify(noScript)}`);
    const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', { source: 'delete window.WebAssembly;' });
    await page.navigate(address);
    await sleep(500);
    const noWasm = await noticeShown('#page-note');
    await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
    check(`without WebAssembly the page says: "${noWasm}"`, noWasm && noWasm.includes('no WebAssembly'),
        `without WebAssembly the page shows ${JSON.stringify(noWasm)}`);
    await axe('the page without WebAssembly');
});

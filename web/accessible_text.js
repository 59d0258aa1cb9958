// klok94's web page for people who cannot see the canvas: the text the screen shows, beside the
// canvas in the page's main landmark (visually hidden, read by screen readers, found by the
// browser's find), the main screen's figures in a live region when the person asks for them,
// and the graphs as tables.
//
// The text is the program's own read-back (the headless host's `text` line): the browser host
// reads again only the rows the page's changed areas touch and gives them to Module.klokTextRows.
// Picture cells are left out and a row's texts apart (five blanks or a picture between them)
// are read one after another, top to bottom. The level-one heading is the screen's title:
// the first text of the first row that holds text (the main screen's "U.S. NATIONAL DEBT - 1994",
// the facts page's title, the background page's "BACKGROUND DATA"...); for the boxes laid over
// the main screen, their own: "MENU" for the menu, the headline for an article (the
// headline of its first page, kept while its pages turn). A box is read alone, without what
// of the main screen shows around it.
//
// The main screen is read panel by panel, in the order of the panels' rectangles (klokView,
// web/embed.js, the rectangles an embed shows): each panel one paragraph, its title and its
// figure together ("Debt Burden per Taxpayer: $39,521"); the graph panel as a table of the
// figures that draw its bars (the program gives them: _klok_graph_table); what lies outside
// the panels (the what-if box's lines and prompts) before the what-if date, and the command line
// last.
//
// A paragraph is written only when its text changes, and then only its text: an unchanged
// one is never touched. A change of figures alone (the counters, the cars' counts) is written
// at most every 10 seconds. The live region says the main screen's figures (rows 6, 12 and 25 as
// the read-back shows them, never formatted here) when the person asks (Alt+A, the "Say" key:
// Module.klokSayFigures) and, as the page's setting "Say the figures" chooses (kept in the
// browser's local storage): off, never on their own; on request (the default), also when the
// main screen opens or its what-if date changes; every 30 s or every 60 s, also that often while
// it counts. A second live region says a new screen's title and a prompt as it appears (the
// what-if date's, "Press Enter?", "Press any key to continue."), and is emptied when the prompt
// is gone.
'use strict';

(function () {
    const figureSeconds = 10;  // the least time between two writings of the counting figures
    const picture = '\u2592';  // a cell that shows no character
    let title = document.getElementById('screen-title');
    const lines = document.getElementById('screen-lines');
    const figures = document.getElementById('screen-figures');
    const tell = document.getElementById('screen-news');
    const rows = new Array(31).fill('');  // rows[1..30]: the read-back

    // The texts of `row` from column `from` (1-80) up to the first picture cell: the runs of
    // characters that five blanks part (a figure and its words may stand four apart:
    // "$ 6    Billion per Week").
    function textsOf(row, from = 1) {
        const cells = Array.from(row).slice(from - 1);
        const end = cells.indexOf(picture);
        const line = (end < 0 ? cells : cells.slice(0, end)).join('');
        return line.split(/ {5,}/).map((text) => text.trim()).filter((text) => text !== '');
    }
    // The texts of a whole row, pictures parting them too.
    function rowTexts(row) {
        return row.split(picture).flatMap((part) => textsOf(part));
    }
    // A prompt waiting for its answer (a text that ends in its question mark), or a screen's
    // word on its keys ("Press any key to continue."), but for the main screen's command line.
    const isPrompt = (text) => (/[A-Za-z].*\?$/.test(text) && !text.startsWith('What-if?')) ||
        (text.startsWith('Press ') && !text.startsWith('Press [M]enu'));

    const keyed = (name, texts) => texts.map((text, i) => ({ key: `${name}-${i}`, text }));

    // --- The screens, as the read-back tells them apart.

    // The menu: a box whose title row is MENU, its keys' line at its foot.
    function menuBox() {
        const top = rows.findIndex((row) => row.split(picture).some((part) => part.trim() === 'MENU'));
        if (top < 1) return null;
        const foot = rows.findIndex((row, r) => r > top && row.includes('Press B,H,P,R,S,T,U,C or Q'));
        if (foot < 0) return null;
        const left = rows[foot].indexOf('Press B,H') + 1;
        const texts = [];
        for (let r = top; r <= foot; ++r) texts.push(...textsOf(rows[r], left));
        return { heading: 'MENU', items: keyed('menu', texts.filter((text) => text !== 'MENU')), prompt: texts[texts.length - 1] };
    }

    // An article's page: a box from row 2 down, its keys' line on row 30. Its headline is the
    // box's first rows in capitals, on the first page.
    let headline = '';
    function articleBox() {
        if (!rows[30].startsWith('Press [F]orward')) return null;
        const left = rows[2].indexOf(picture + picture) + 3;
        if (left < 3) return null;
        const boxRows = [];
        for (let r = 2; r <= 28; ++r) boxRows.push(textsOf(rows[r], left).join(' '));
        let capitals = 0;
        while (capitals < boxRows.length && /[A-Z]/.test(boxRows[capitals]) && !/[a-z]/.test(boxRows[capitals])) ++capitals;
        if (capitals > 0) headline = boxRows.slice(0, capitals).join(' ');
        const texts = boxRows.slice(capitals).filter((text) => text !== '');
        // (Row 30 ends in what the keys' line left of the main screen's.)
        const keys = rowTexts(rows[30])[0];
        return { heading: headline || texts.shift() || '', items: keyed('article', texts.concat([keys])), prompt: keys };
    }

    // The main screen, as long as its command line shows (a prompt in its what-if box included):
    // its title and byline, its panels in order, what lies outside them, the what-if date and
    // the command line.
    const panelCells = typeof klokView !== 'undefined' ? klokView.panelCells : {};
    const inCells = (cells, row, column) =>
        cells.some((c) => row >= c.row1 && row <= c.row2 && column >= c.column1 && column <= c.column2);
    // The texts of the cells of `row` for which `keep(column)` holds, other cells as blanks.
    function keptTexts(row, keep) {
        const cells = Array.from(rows[row]).map((c, i) => (keep(i + 1) ? c : ' '));
        return rowTexts(cells.join(''));
    }
    function mainScreen() {
        if (!rows[30].startsWith('Press [M]enu') || !panelCells.debt) return null;
        const allCells = Object.values(panelCells).flat();
        const [heading, ...byline] = (rowTexts(rows[1])[0] || '').split(/ {2,}/);
        const items = keyed('title', byline.concat(rowTexts(rows[1]).slice(1)));
        const panelItem = (name) => {
            const texts = [];
            for (let row = 2; row <= 29; ++row) texts.push(...keptTexts(row, (column) => inCells(panelCells[name], row, column)));
            if (name === 'graph') {
                const table = graphTable(texts);
                if (table) return { key: `graph-${table.kind}`, table };
            }
            if (!texts.length) return null;
            const [label, ...figures] = texts;
            return { key: name, text: figures.length ? `${label}: ${figures.join(', ')}` : label };
        };
        for (const name of Object.keys(panelCells).filter((n) => n !== 'whatif')) {
            const item = panelItem(name);
            if (item) items.push(item);
        }
        for (let row = 2; row <= 29; ++row) {
            items.push(...keyed(`row${row}`, keptTexts(row, (column) => !inCells(allCells, row, column))));
        }
        const date = panelItem('whatif');
        if (date) items.push(date);
        items.push(...keyed('commands', rowTexts(rows[30])));
        const texts = items.filter((item) => item.text).map((item) => item.text);
        return { heading, items, prompt: texts.find(isPrompt) };
    }

    // The graph the panel shows, as the program gives its figures: a caption line, the columns'
    // names and a line a fiscal year, tab-separated; null for a panel with no graph.
    function graphTable(texts) {
        const kind = texts.includes('Debt in') ? 'debt' : texts.includes('Debt as % of GDP') ? 'gdp' : null;
        if (!kind || !Module._klok_graph_table) return null;
        const given = Module.UTF8ToString(Module._klok_graph_table(kind === 'debt' ? 0 : 1));
        const [caption, columns, ...values] = given.split('\n').filter((line) => line !== '');
        if (!columns) return null;
        return { kind, caption, columns: columns.split('\t'), rows: values.map((line) => line.split('\t')) };
    }

    // Any other screen: its rows, the first text of the first row with text its title (a
    // title ends at two blanks: the main screen's byline follows it).
    function wholeScreen() {
        const items = [];
        let heading = '';
        for (let r = 1; r <= 30; ++r) {
            let found = rowTexts(rows[r]);
            if (!heading && found.length) {
                const [first, ...rest] = found[0].split(/ {2,}/);
                heading = first;
                found = rest.concat(found.slice(1));
            }
            items.push(...keyed(`row${r}`, found));
        }
        // (A page with no text yet, as at start-up: the page's own title.)
        return { heading: heading || document.title, items, prompt: items.map(itemText).find(isPrompt) };
    }

    // An embed of one panel (web/embed.js): that panel's text alone, under the page's title and
    // the panel's name.
    const embedded = typeof klokView !== 'undefined' && klokView.panel ? klokView : null;
    // An embed is a figure in another page: its canvas, an image named by the panel's text
    // (web/embed.js), is all a reader meets of it. Its text, kept for the browser's find, brings
    // no landmark, heading or live region into the page around it.
    if (embedded) {
        const layer = document.createElement('div');
        layer.id = 'screen';
        layer.setAttribute('aria-hidden', 'true');
        const name = document.createElement('p');
        name.id = 'screen-title';
        layer.append(name, lines, figures, tell);
        document.getElementById('screen').replaceWith(layer);
        title = name;
    }
    function panelScreen() {
        const texts = embedded.label(rows.slice(1).join('\n')).split('\n').filter((text) => text !== '');
        return { heading: `${document.title}: ${embedded.panel}`, items: keyed('line', texts), prompt: undefined };
    }

    // The main screen counting: its command line, the figures of rows 6 and 12 under their
    // labels, and row 25's burden per head.
    function mainFigures() {
        if (!rows[30].startsWith('Press [M]enu')) return null;
        const debt = rowTexts(rows[6]).find((text) => text.startsWith('$'));
        const perTaxpayer = rowTexts(rows[12]).find((text) => text.startsWith('$'));
        const taxpayerLabel = rowTexts(rows[9]).find((text) => text.startsWith('Debt Burden per Taxpayer'));
        const perHead = rowTexts(rows[25]).find((text) => text.startsWith('Debt Burden per Capita'));
        const date = rowTexts(rows[27]).find((text) => text.startsWith('What-if? Date'));
        if (!debt || !perTaxpayer || !taxpayerLabel || !perHead) return null;
        return { text: `National debt ${debt}. ${taxpayerLabel} ${perTaxpayer}. ${perHead}.`, date };
    }

    // --- Writing the page's text.
    // A screen: its heading, its items ({ key, text } or { key, table }) and the prompt it shows.
    const itemText = (item) => (item.table ? item.key : item.text);
    const whole = (screen) => [screen.heading].concat(screen.items.map(itemText)).join('\n');
    // A text without its figures (a figure's padding blanks with it: "$ 97,492", "$107,694").
    const withoutFigures = (text) => text.replace(/[0-9][0-9,.]*/g, '#').replace(/ /g, '');
    const outline = (screen) => withoutFigures(whole(screen));
    let shown = null;  // the screen as last written
    let writtenAt = -Infinity;
    let said = { main: false, date: undefined, at: -Infinity };  // the figures last said on their own
    let told = {};  // the title and the prompt the other live region last knew

    // The text of a paragraph changed in place (its text node's data), never the node replaced.
    function setText(node, text) {
        if (node.textContent === text) return;
        if (node.childNodes.length === 1 && node.firstChild.nodeType === Node.TEXT_NODE) node.firstChild.data = text;
        else node.textContent = text;
    }

    function tableOf(table) {
        const element = document.createElement('table');
        element.createCaption().textContent = table.caption;
        const head = element.createTHead().insertRow();
        for (const name of table.columns) {
            const cell = document.createElement('th');
            cell.scope = 'col';
            cell.textContent = name;
            head.appendChild(cell);
        }
        const body = element.createTBody();
        for (const values of table.rows) {
            const row = body.insertRow();
            values.forEach((value, i) => {
                const cell = document.createElement(i === 0 ? 'th' : 'td');
                if (i === 0) cell.scope = 'row';
                cell.textContent = value;
                row.appendChild(cell);
            });
        }
        return element;
    }

    function nodeOf(item) {
        const node = item.table ? tableOf(item.table) : document.createElement('p');
        if (!item.table) node.textContent = item.text;
        node.dataset.key = item.key;
        return node;
    }

    // The items into the page by their keys: a kept item keeps its node (its text set in place
    // when it changed), a new one gets one, one that is gone loses it.
    function write(screen) {
        setText(title, screen.heading);
        const kept = new Map(Array.from(lines.children).map((node) => [node.dataset.key, node]));
        let at = lines.firstChild;
        for (const item of screen.items) {
            let node = kept.get(item.key);
            if (node && (node.tagName === 'TABLE') !== Boolean(item.table)) node = undefined;
            if (node) {
                kept.delete(item.key);
                if (!item.table) setText(node, item.text);
            } else {
                node = nodeOf(item);
            }
            if (node === at) at = at.nextSibling;
            else lines.insertBefore(node, at);
        }
        for (const node of kept.values()) node.remove();
        shown = screen;
    }

    // --- Saying the figures.
    const choice = document.getElementById('say-figures');
    const settingName = 'klok94.sayFigures';
    const settings = ['off', 'request', '30', '60'];
    let setting = 'request';
    try {
        const kept = localStorage.getItem(settingName);
        if (settings.includes(kept)) setting = kept;
    } catch (error) { /* no storage (a private window, storage turned off): the default */ }
    if (choice) {
        choice.value = setting;
        choice.addEventListener('change', () => {
            setting = choice.value;
            try { localStorage.setItem(settingName, setting); } catch (error) { /* kept for this visit alone */ }
        });
    }
    const everySeconds = () => (setting === '30' || setting === '60' ? Number(setting) : null);

    // The live region says `text`, again if it said it last (a trailing no-break space tells the
    // two apart, so that the change is said).
    function say(text) {
        figures.textContent = figures.textContent === text ? text + '\u00a0' : text;
    }
    // Said on their own: when the main screen opens or its date changes (but with the setting
    // off), and every 30 or 60 s as the setting asks.
    function sayOnTheirOwn(main, now) {
        if (setting === 'off') return false;
        if (!said.main || main.date !== said.date) return true;
        const every = everySeconds();
        return every !== null && now - said.at >= every * 1000;
    }

    function update() {
        const article = articleBox();
        if (!article) headline = '';
        const screen = embedded ? panelScreen() : menuBox() || article || mainScreen() || wholeScreen();
        const now = performance.now();
        const main = !embedded && screen.heading !== 'MENU' ? mainFigures() : null;
        const sayFigures = main !== null && sayOnTheirOwn(main, now);
        const newScreen = !shown || outline(screen) !== outline(shown);
        if ((newScreen || now - writtenAt >= figureSeconds * 1000) && (!shown || whole(screen) !== whole(shown))) {
            write(screen);
            writtenAt = now;
        }
        if (sayFigures) say(main.text);
        if (main && (sayFigures || !said.main)) said = { main: true, date: main.date, at: sayFigures ? now : said.at };
        else if (!main) said.main = false;
        // The other live region: a new screen's title, and a prompt that came; emptied when the
        // prompt it said is gone.
        const prompt = screen.prompt || '';
        const news = (screen.heading !== told.heading ? [screen.heading] : []).concat(
            prompt && prompt !== told.prompt ? [prompt] : []);
        if (news.length) tell.textContent = news.map((text) => (/[.?!:]$/.test(text) ? text : text + '.')).join(' ');
        else if (told.prompt && !prompt) tell.textContent = '';
        told = { heading: screen.heading, prompt };
    }

    // The figures said at once, as the person asks: the main screen's, or where none show, so.
    Module.klokSayFigures = () => {
        const main = embedded ? null : mainFigures();
        say(main && !menuBox() ? main.text : 'The figures show on the main screen.');
    };

    // The rows the browser host read again: `text` holds them one after another, each ending in
    // a line feed, for the bits of `mask` (bit 0 row 1 ... bit 29 row 30).
    // Most calls come from a tick of the counters, which changes figures alone: those wait for
    // the next writing of the figures, or the next time the setting has them said.
    Module.klokTextRows = (text, mask) => {
        const given = text.split('\n');
        let next = 0;
        let figuresAlone = shown !== null;
        for (let row = 1; row <= 30; ++row) {
            if (!(mask & (1 << (row - 1)))) continue;
            figuresAlone = figuresAlone && withoutFigures(given[next]) === withoutFigures(rows[row]);
            rows[row] = given[next++];
        }
        const now = performance.now();
        const every = everySeconds();
        const due = now - writtenAt >= figureSeconds * 1000 ||
            (said.main && every !== null && now - said.at >= every * 1000);
        if (!figuresAlone || due) update();
    };

    // --- The row of keys: the commands' keys are named by the program with the commands (page.js);
    // the pad's keys here, and the key that shows the date's keys says whether they are shown.
    const names = { '\u2190': 'Backspace', '\u2328': 'Keys for the date' };
    for (const key of document.querySelectorAll('#touch button'))
        if (names[key.textContent]) key.setAttribute('aria-label', names[key.textContent]);
    const keys = Array.from(document.querySelectorAll('#touch button'));
    const pad = document.getElementById('pad');
    const padKey = keys.find((key) => key.textContent === '\u2328');
    if (padKey) {
        const padShown = () => padKey.setAttribute('aria-expanded', String(!pad.hidden));
        padKey.setAttribute('aria-controls', 'pad');
        padShown();
        new MutationObserver(padShown).observe(pad, { attributes: true, attributeFilter: ['hidden'] });
    }
})();

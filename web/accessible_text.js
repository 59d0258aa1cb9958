// klok94's web page for people who cannot see the canvas: the text the screen shows, beside the
// canvas in the page's main landmark (visually hidden, read by screen readers, found by the
// browser's find), and the main screen's figures in a live region at a human pace.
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
// The DOM changes only when the screen does: a change of figures alone (the counters, the
// cars' counts) is written at most every 10 seconds, with the live region. The live region
// says the main screen's figures (rows 6, 12 and 25 as the read-back shows them, never
// formatted here): at once when the main screen opens or its what-if date changes, then at
// most every 10 seconds while it counts. A second live region says a new screen's title and a
// prompt as it appears (the what-if date's, "Press Enter?", "Press any key to continue.").
'use strict';

(function () {
    const figureSeconds = 10;  // the least time between two readings of the counting figures
    const picture = '\u2592';  // a cell that shows no character
    const title = document.getElementById('screen-title');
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
        return { heading: 'MENU', texts: texts.filter((text) => text !== 'MENU'), prompt: texts[texts.length - 1] };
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
        return { heading: headline || texts.shift() || '', texts: texts.concat([keys]), prompt: keys };
    }

    // Any other screen: its rows, the first text of the first row with text its title (a
    // title ends at two blanks: the main screen's byline follows it).
    function wholeScreen() {
        const texts = [];
        let heading = '';
        for (let r = 1; r <= 30; ++r) {
            let found = rowTexts(rows[r]);
            if (!heading && found.length) {
                const [first, ...rest] = found[0].split(/ {2,}/);
                heading = first;
                found = rest.concat(found.slice(1));
            }
            texts.push(...found);
        }
        // (A page with no text yet, as at start-up: the page's own title.)
        return { heading: heading || document.title, texts, prompt: texts.find(isPrompt) };
    }

    // An embed of one panel (web/embed.js): that panel's text alone, under the page's title and
    // the panel's name.
    const embedded = typeof klokView !== 'undefined' && klokView.panel ? klokView : null;
    function panelScreen() {
        const texts = embedded.label(rows.slice(1).join('\n')).split('\n').filter((text) => text !== '');
        return { heading: `${document.title}: ${embedded.panel}`, texts, prompt: undefined };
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
    const whole = (screen) => [screen.heading].concat(screen.texts).join('\n');
    // A text without its figures (a figure's padding blanks with it: "$ 97,492", "$107,694").
    const withoutFigures = (text) => text.replace(/[0-9][0-9,.]*/g, '#').replace(/ /g, '');
    const outline = (screen) => withoutFigures(whole(screen));
    let shown = null;  // the screen as last written
    let writtenAt = -Infinity;
    let said = { main: false, date: undefined, at: -Infinity };  // the figures last said
    let told = {};  // the title and the prompt the other live region last knew

    function write(screen) {
        title.textContent = screen.heading;
        const kept = lines.children;
        screen.texts.forEach((text, i) => {
            if (i >= kept.length) lines.appendChild(document.createElement('p'));
            if (kept[i].textContent !== text) kept[i].textContent = text;
        });
        while (kept.length > screen.texts.length) lines.lastChild.remove();
        shown = screen;
    }

    function update() {
        const article = articleBox();
        if (!article) headline = '';
        const screen = embedded ? panelScreen() : menuBox() || article || wholeScreen();
        const now = performance.now();
        const main = !embedded && screen.heading !== 'MENU' ? mainFigures() : null;
        const sayFigures = main !== null &&
            (!said.main || main.date !== said.date || now - said.at >= figureSeconds * 1000);
        const newScreen = !shown || outline(screen) !== outline(shown);
        if ((newScreen || sayFigures || now - writtenAt >= figureSeconds * 1000) &&
            (!shown || whole(screen) !== whole(shown))) {
            write(screen);
            writtenAt = now;
        }
        if (sayFigures) {
            if (figures.textContent !== main.text) figures.textContent = main.text;
            said = { main: true, date: main.date, at: now };
        } else if (!main) {
            said.main = false;
        }
        // The other live region: a new screen's title, and a prompt that came.
        const prompt = screen.prompt || '';
        const news = (screen.heading !== told.heading ? [screen.heading] : []).concat(
            prompt && prompt !== told.prompt ? [prompt] : []);
        if (news.length) tell.textContent = news.map((text) => (/[.?!:]$/.test(text) ? text : text + '.')).join(' ');
        told = { heading: screen.heading, prompt };
    }

    // The rows the browser host read again: `text` holds them one after another, each ending in
    // a line feed, for the bits of `mask` (bit 0 row 1 ... bit 29 row 30).
    // Most calls come from a tick of the counters, which changes figures alone: those wait for
    // the next reading of the figures, with nothing else to do.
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
        const due = now - writtenAt >= figureSeconds * 1000 || (said.main && now - said.at >= figureSeconds * 1000);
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

// The part of the running page that the web page shows: all of it, or one panel of the main
// screen when the address asks for it with ?show=NAME (an embed). The program runs whole behind
// an embed and draws the whole page as always; only the panel's rectangle of it reaches the
// canvas, which is the panel's size. An embed takes no keys unless its address asks for them
// (?keys), so that it shows its panel; with ?keys a key acts on the whole program, and a screen
// it opens shows through the panel where it covers that rectangle of the page, until it closes.
// web/page.js puts the page's changed areas into the canvas through klokView.put and fits the
// canvas to klokView.width x klokView.height.
//
// klokView is also the one account of the shown part for whatever reads the page's text:
//   klokView.panel   the panel's name, or null for the whole page
//   klokView.rects   the page pixels shown, [x1, y1, x2, y2] with inclusive corners, in page
//                    coordinates (the graph panel is two: its bottom strip is wider)
//   klokView.x, .y, .width, .height   the rectangle around them, which the canvas shows
//   klokView.cells   the text cells shown, {row1, column1, row2, column2} (1-based, inclusive):
//                    those whose middle lies in a rectangle
//   klokView.text(pageText)   the shown cells of a read-back (klokText()), one line per row
//   klokView.label(pageText)  the same, each line's blanks and unreadable cells trimmed, empty
//                    lines left out: what the panel says in words
//   klokView.panelCells  every panel's cells ({name: [cells...]}), in the order a reader takes them
//   klokView.resting  true while the canvas is out of view (scrolled away in the page around an
//                    embed, or its frame hidden): the program sleeps then, as in a hidden tab
//   klokView.onShown  called when the canvas comes into view again (web/page.js wakes the
//                    program with it, which catches up with the time gone by at once)
//   klokView.leader   the klokView of the frame beside this one whose program draws this panel,
//                    or null when the page runs its own (web/page.js then starts none)
// Embeds of one page side by side (frames of one origin in one page, with the same address but
// for the panel, none asking for keys or a row of keys) share one program: the first to load
// runs it and leads; each later one shows its panel of that program's page, put into its own
// canvas as the program puts its changes, and reads its text from the same program. The
// program rests only while every panel it draws is out of view. An embed whose leader goes (its
// frame removed or navigated away) loads afresh: it finds the next leader, or leads.
// Until the page has a text layer of its own, an embed's canvas is an image whose accessible
// name is its label, renewed every few seconds while the panel changes and whenever the canvas
// takes the focus; a text layer takes klokView.text instead (and sets klokView.describe = null
// to leave the canvas's name alone).
'use strict';
/* exported klokView */

// A var: the page's later scripts (page.js, accessible_text.js) read it as a global.
var klokView = (function () {  // eslint-disable-line no-var
    const pageWidth = 640, pageHeight = 480, cellWidth = 8, cellHeight = 16;
    // Each panel with the title that names it on the main screen (pixel corners inclusive), in
    // the order a sighted reader takes them, which is the order the page's text reads them in
    // (web/accessible_text.js).
    const panels = {
        // "Debt Increase in Real Time" (row 3) and the debt counter's frame
        debt: [[24, 32, 237, 116]],
        // "Debt Burden per Taxpayer" (row 9) and the per-taxpayer frame
        taxpayer: [[24, 128, 237, 212]],
        // the graph panel, x 0-249 from y 220, and its bottom strip to x 258 (the last year
        // label), both down to the end of the legend's text row (row 29)
        graph: [[0, 220, 249, 463], [250, 430, 258, 463]],
        // row 25 from column 38: "Debt Burden per Capita = $##,###"
        capita: [[296, 384, 551, 399]],
        // "Debt Increase in Automobile Equivalents" (row 3) and the car panel
        cars: [[250, 32, 620, 300]],
        // row 27 from column 38: "What-if? Date = mm-dd-yyyy"
        whatif: [[296, 416, 503, 431]],
    };
    // The accessible name is given a second after the program first draws the panel (which
    // it fills in within a tick), renewed at most every nameSeconds (a reading of the panel's
    // rows costs about half a millisecond), and at once when the canvas takes the focus.
    const firstNameSeconds = 1, nameSeconds = 5;

    const asked = new URLSearchParams(location.search).get('show');
    let panel = null;
    if (asked !== null) {
        const name = asked.trim().toLowerCase();
        if (Object.prototype.hasOwnProperty.call(panels, name)) {
            panel = name;
        } else {
            console.warn(`klok94: ?show=${asked}: no such panel (${Object.keys(panels).join(', ')}); ` +
                'the whole page is shown');
        }
    }
    const rects = panel ? panels[panel] : [[0, 0, pageWidth - 1, pageHeight - 1]];
    const x = Math.min(...rects.map((r) => r[0])), y = Math.min(...rects.map((r) => r[1]));
    const width = Math.max(...rects.map((r) => r[2])) - x + 1;
    const height = Math.max(...rects.map((r) => r[3])) - y + 1;

    // The cells whose middle lies in [x1, y1, x2, y2].
    function cellsOf([x1, y1, x2, y2]) {
        return {
            row1: Math.ceil((y1 - cellHeight / 2) / cellHeight) + 1,
            column1: Math.ceil((x1 - cellWidth / 2) / cellWidth) + 1,
            row2: Math.floor((y2 - cellHeight / 2) / cellHeight) + 1,
            column2: Math.floor((x2 - cellWidth / 2) / cellWidth) + 1,
        };
    }
    const cells = rects.map(cellsOf);
    const firstRow = Math.min(...cells.map((c) => c.row1)), lastRow = Math.max(...cells.map((c) => c.row2));

    function text(pageText) {
        const rows = pageText.split('\n');
        const lines = [];
        for (let row = firstRow; row <= lastRow; ++row) {
            const characters = Array.from(rows[row - 1] || '');
            let line = '';
            for (let column = 1; column <= 80; ++column) {
                const shown = cells.some((c) => row >= c.row1 && row <= c.row2 && column >= c.column1 && column <= c.column2);
                if (shown) line += characters[column - 1] || ' ';
            }
            lines.push(line);
        }
        return lines.join('\n');
    }

    function label(pageText) {
        return text(pageText).split('\n').map((line) => line.replace(/\u2592/g, ' ').replace(/ +/g, ' ').trim())
            .filter((line) => line !== '').join('\n');
    }

    const canvas = document.getElementById('page');
    canvas.width = width;
    canvas.height = height;

    // The accessible name of an embed's canvas: what its panel says, read back from the page
    // (outside the program's call that put the change).
    let naming = 0, namedAt = null, drawn = false;
    function name() {
        clearTimeout(naming);
        naming = 0;
        namedAt = performance.now();
        // Only the panel's rows are read back: the rows above it are left empty.
        const rows = Module.UTF8ToString(Module._klok_page_rows(firstRow, lastRow));
        const said = label('\n'.repeat(firstRow - 1) + rows) || 'klok94';
        if (canvas.getAttribute('aria-label') !== said) canvas.setAttribute('aria-label', said);
    }
    function describe() {
        drawn = true;
        if (naming || !panel) return;
        const wait = namedAt === null ? firstNameSeconds * 1000 : namedAt + nameSeconds * 1000 - performance.now();
        naming = setTimeout(name, Math.max(0, wait));
    }
    if (panel) {
        // An embed is a picture of its panel that a keyboard can reach (it shows where the focus
        // is); its keys go to the program only when its address asks for them (?keys).
        canvas.tabIndex = 0;
        canvas.setAttribute('role', 'img');
        canvas.setAttribute('aria-label', 'klok94');  // until the program has drawn the panel
        canvas.addEventListener('focus', () => {
            if (drawn && view.describe) name();
        });
    }

    // --- One program for the embeds of one page. An embed shares when its address, but for
    // the panel, is the same as another's; one that takes keys or has a row of keys acts on its
    // program, and runs its own.
    const settings = new URLSearchParams(location.search);
    settings.delete('show');
    const sharedAs = panel && !settings.has('keys') && !settings.has('touch') ?
        `${location.origin}${location.pathname}?${settings}` : null;
    // The view of the frame beside this one that leads the embeds of this address, if any (a
    // frame of another origin cannot be looked into, and shares nothing).
    function leadingView() {
        if (!sharedAs || window.parent === window) return null;
        const frames = window.parent.frames;
        for (let i = 0; i < frames.length; ++i) {
            try {
                const other = frames[i] !== window ? frames[i].klokView : null;
                if (other && other.sharedAs === sharedAs && other.leads) return other;
            } catch (error) { /* another origin's frame */ }
        }
        return null;
    }
    const leader = leadingView();
    const followers = [];  // the embeds beside this one that show panels of its program: {view, module}
    let lastImage = null;  // the page as the program last put it (an ImageData over its memory)
    let seen = true;       // the canvas is in view

    const view = {
        panel, rects, x, y, width, height, cells, text, label, describe, sharedAs, leader,
        leads: sharedAs !== null && leader === null,
        // Every panel's cells by name, in reading order: for the page's text.
        panelCells: Object.fromEntries(Object.entries(panels).map(([name, r]) => [name, r.map(cellsOf)])),
        // (A leader rests only while the panels of its followers are out of view too.)
        get resting() {
            return !seen && followers.every((follower) => follower.view.resting);
        },
        onShown: null,
        // The page's area (ax, ay, aw, ah) from `image` (the whole page) into the canvas, as
        // far as it is shown, and into the canvases of the embeds that follow this one.
        put(context, image, ax, ay, aw, ah) {
            let shown = false;
            for (const [x1, y1, x2, y2] of rects) {
                const left = Math.max(ax, x1), top = Math.max(ay, y1);
                const right = Math.min(ax + aw - 1, x2), bottom = Math.min(ay + ah - 1, y2);
                if (left > right || top > bottom) continue;
                context.putImageData(image, -x, -y, left, top, right - left + 1, bottom - top + 1);
                shown = true;
            }
            if (shown && view.describe) view.describe();
            lastImage = image;
            toFollowers((follower) => follower.module.klokPutRect(image.data, image.data.byteOffset, ax, ay, aw, ah));
        },
        // (Leader) An embed beside this one shows its panel of this program from now on.
        join(follower) {
            followers.push(follower);
            if (Module.calledRun) toFollowers((each) => each === follower && share(follower));
        },
        leave(follower) {
            const i = followers.indexOf(follower);
            if (i >= 0) followers.splice(i, 1);
        },
    };

    // `call` for each follower; one that fails (a frame going away) is dropped, and the
    // program and the other followers go on.
    function toFollowers(call) {
        for (const follower of followers.slice()) {
            try {
                call(follower);
            } catch (error) {
                view.leave(follower);
                console.warn(`klok94: an embed beside this one no longer shows its panel: ${error}`);
            }
        }
    }
    // A follower reads the page's text through the leader's program, is given the text and the
    // pixels of its panel as they stand (once the program has drawn a page), and the changed
    // rows with every change after.
    function share(follower) {
        if (follower.shared) return;
        follower.shared = true;
        for (const name of ['UTF8ToString', '_klok_page_text', '_klok_page_rows', '_klok_graph_table']) {
            follower.module[name] = Module[name];
        }
        follower.module.onRuntimeInitialized();
        if (!lastImage) return;
        if (follower.module.klokTextRows) follower.module.klokTextRows(Module.UTF8ToString(Module._klok_page_text()) + '\n', (1 << 30) - 1);
        const box = follower.view;
        follower.module.klokPutRect(lastImage.data, lastImage.data.byteOffset, box.x, box.y, box.width, box.height);
    }
    // Once the page's scripts have run (the program's, page.js and the text's for Module):
    // a leader hands its program's text to its followers, a follower joins its leader.
    window.addEventListener('DOMContentLoaded', () => {
        if (view.leads) {
            const rows = Module.klokTextRows, started = Module.onRuntimeInitialized;
            Module.klokTextRows = (text, mask) => {
                if (rows) rows(text, mask);
                toFollowers((follower) => follower.shared && follower.module.klokTextRows && follower.module.klokTextRows(text, mask));
            };
            Module.onRuntimeInitialized = () => {
                started();
                toFollowers(share);
            };
            if (Module.calledRun) toFollowers(share);
            window.addEventListener('pagehide', () => {
                view.leads = false;
                for (const follower of followers) follower.view.leaderGone();
            });
        } else if (leader) {
            const follower = { view, module: Module };
            view.leaderGone = () => setTimeout(() => location.reload(), 0);
            leader.join(follower);
            window.addEventListener('pagehide', () => leader.leave(follower));
        }
    });

    // Out of view, nothing the program draws can be seen: it rests until a canvas it draws into
    // shows again.
    if (typeof IntersectionObserver === 'function') {
        new IntersectionObserver((entries) => {
            const shown = entries[entries.length - 1].isIntersecting;
            if (shown === seen) return;
            seen = shown;
            const wake = leader ? leader.onShown : view.onShown;
            if (shown && wake) wake();
        }).observe(canvas);
    }
    return view;
})();

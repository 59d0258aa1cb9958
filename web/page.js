// klok94's web page: the canvas at the largest whole scale that fits (the whole page, or the
// panel an embed shows: web/embed.js), the keys and taps the program reads, its wakes from the
// browser's event loop, and the data file fetched from beside the page. The program
// (klok94.js, WebAssembly) calls the Module.klok* functions below, and never blocks: at each
// wait it asks for its wake and returns, and the page resumes it (Module._klok_wake).
'use strict';
/* exported Module */

// A var: the program's script (klok94.js) declares `var Module` again and takes this one over.
var Module = (function () {  // eslint-disable-line no-var
    const width = 640, height = 480;
    const canvas = document.getElementById('page');
    // Desynchronized: a changed rectangle goes to the screen without a frame of the whole
    // document (style, layout, paint), which costs the renderer about half its time here.
    const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    const touch = document.getElementById('touch');
    const pad = document.getElementById('pad');
    const commands = document.getElementById('commands');
    const note = document.getElementById('page-note');  // what the page says of itself, seen and read
    const parameters = new URLSearchParams(location.search);
    const fetchSeconds = 5;  // the longest a reading of the data file may take
    const view = klokView;   // the part of the page shown: all of it, or one panel (web/embed.js)

    // --- The page's place: whole device pixels per page pixel, centred, black around it.
    // (An embed's canvas is its panel's rectangle of the page.) Below one device pixel per
    // page pixel the canvas holds the device pixels themselves, each the average of the page
    // pixels it covers (area sampling: a shrunk digit turns soft, never into another digit),
    // worked out from a copy of the page at its own size (`shrink`).
    function fit() {
        const width = view.width, height = view.height;
        const ratio = window.devicePixelRatio || 1;
        const roomWidth = window.innerWidth;
        const roomHeight = window.innerHeight - (touch.classList.contains('shown') ? touch.offsetHeight : 0);
        let scale = Math.min(roomWidth * ratio / width, roomHeight * ratio / height);
        let cssWidth, cssHeight;
        if (scale >= 1) {
            scale = Math.floor(scale);
            showWhole();
            cssWidth = width * scale / ratio;
            cssHeight = height * scale / ratio;
        } else {
            const shownWidth = Math.max(1, Math.floor(width * scale)), shownHeight = Math.max(1, Math.floor(height * scale));
            showShrunk(shownWidth, shownHeight);
            cssWidth = shownWidth / ratio;
            cssHeight = shownHeight / ratio;
        }
        canvas.style.width = cssWidth + 'px';
        canvas.style.height = cssHeight + 'px';
        canvas.style.left = Math.round((roomWidth - cssWidth) / 2 * ratio) / ratio + 'px';
        canvas.style.top = Math.max(0, Math.round((roomHeight - cssHeight) / 2 * ratio) / ratio) + 'px';
        // Until then the canvas is hidden (and black on black), so that nothing is seen to move
        // as the page takes its place: placed, and above a row of keys that has its commands.
        // The whole page's clock takes the keyboard's focus as soon as it is seen.
        if (!touch.classList.contains('shown') || commands.querySelector('.command')) {
            const first = canvas.style.visibility !== 'visible';
            canvas.style.visibility = touch.style.visibility = 'visible';
            if (first && !view.panel) {
                window.focus();
                canvas.focus();
            }
        }
    }

    // The canvas's page at its own size again, from the copy.
    function showWhole() {
        if (!shrink) return;
        canvas.width = view.width;
        canvas.height = view.height;
        context.drawImage(shrink.canvas, 0, 0);
        shrink = null;
    }

    // The canvas `shownWidth` x `shownHeight`, the page area-sampled into it.
    function showShrunk(shownWidth, shownHeight) {
        if (!shrink) {
            const copy = document.createElement('canvas');
            copy.width = view.width;
            copy.height = view.height;
            const copyContext = copy.getContext('2d', { alpha: false, willReadFrequently: true });
            copyContext.drawImage(canvas, 0, 0);
            shrink = { canvas: copy, context: copyContext };
        }
        if (canvas.width === shownWidth && canvas.height === shownHeight) return;
        canvas.width = shownWidth;
        canvas.height = shownHeight;
        shrinkArea(0, 0, view.width, view.height);
    }

    // What one canvas pixel covers along an axis of `size` page pixels shown as `shown`: the
    // page pixels first to last, each's share in 1/shown of a page pixel (they add up to size).
    function cover(pixel, shown, size) {
        const start = pixel * size, end = start + size;
        const first = Math.floor(start / shown), last = Math.floor((end - 1) / shown);
        const shares = [];
        for (let s = first; s <= last; ++s) shares.push(Math.min(end, (s + 1) * shown) - Math.max(start, s * shown));
        return { first, shares };
    }

    // The canvas pixels that cover any of the copy's area (x, y, w, h), averaged anew.
    function shrinkArea(x, y, w, h) {
        const width = view.width, height = view.height, shownWidth = canvas.width, shownHeight = canvas.height;
        const x1 = Math.max(0, x), y1 = Math.max(0, y), x2 = Math.min(width, x + w), y2 = Math.min(height, y + h);
        if (x1 >= x2 || y1 >= y2) return;
        const left = Math.floor(x1 * shownWidth / width), right = Math.ceil(x2 * shownWidth / width);
        const top = Math.floor(y1 * shownHeight / height), bottom = Math.ceil(y2 * shownHeight / height);
        const columns = [], rows = [];
        for (let d = left; d < right; ++d) columns.push(cover(d, shownWidth, width));
        for (let d = top; d < bottom; ++d) rows.push(cover(d, shownHeight, height));
        const fromX = columns[0].first, fromY = rows[0].first;
        const last = (c) => c.first + c.shares.length;
        const from = shrink.context.getImageData(fromX, fromY, last(columns[columns.length - 1]) - fromX,
                                                 last(rows[rows.length - 1]) - fromY);
        const pixels = from.data, pitch = from.width * 4;
        const out = context.createImageData(right - left, bottom - top);
        const total = width * height;
        let o = 0;
        for (const row of rows) {
            for (const column of columns) {
                let r = 0, g = 0, b = 0;
                for (let j = 0; j < row.shares.length; ++j) {
                    const base = (row.first - fromY + j) * pitch + (column.first - fromX) * 4;
                    for (let i = 0; i < column.shares.length; ++i) {
                        const share = row.shares[j] * column.shares[i], p = base + i * 4;
                        r += pixels[p] * share;
                        g += pixels[p + 1] * share;
                        b += pixels[p + 2] * share;
                    }
                }
                out.data[o] = Math.floor((r + total / 2) / total);
                out.data[o + 1] = Math.floor((g + total / 2) / total);
                out.data[o + 2] = Math.floor((b + total / 2) / total);
                out.data[o + 3] = 255;
                o += 4;
            }
        }
        context.putImageData(out, left, top);
    }
    let shrink = null;  // { canvas, context }: the copy of the page while it is shown shrunk
    window.addEventListener('resize', fit);
    // A zoom, or a move to another screen, changes the device pixels of a CSS pixel, which the
    // window's size need not show.
    (function followRatio() {
        const ratio = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
        ratio.addEventListener('change', () => {
            fit();
            followRatio();
        }, { once: true });
    })();

    // --- When the page cannot run the program, it says so on the page (the console is no place
    // for a visitor): a browser without WebAssembly, and the served page opened from the disk,
    // where the browser refuses to fetch the program beside it (klok94.html, whose scripts are
    // in the page itself, holds it).
    if (typeof WebAssembly !== 'object') {
        note.textContent = 'klok94 cannot run here: this browser has no WebAssembly, or has it turned off. ' +
            'Open the page in a browser that has it.';
    } else if (location.protocol === 'file:' && document.currentScript && document.currentScript.src) {
        note.textContent = 'klok94 cannot run from this file: a browser runs index.html only from a web server. ' +
            'Open klok94.html beside it instead (the whole clock in one file), or serve the folder.';
    }

    // --- Waking the program: its moment, a key or a tap when it waits for one, the tab shown
    // again, the end of a pause.
    let wake = null;
    let wakeForKey = false;
    let paused = false;  // the drawn page held still: the program sleeps until the page goes on
    function wakeProgram(byKey) {
        if (wake && !paused && (wakeForKey || !byKey)) wake();
    }
    document.addEventListener('visibilitychange', () => {
        if (!document.hidden) wakeProgram(false);
    });
    view.onShown = () => wakeProgram(false);  // an embed scrolled back into view

    // --- Keys, as the program reads them: a Unicode character (the program maps it to code
    // page 437), or 0x200000 plus a scan code for the keys without a character.
    const extended = 0x200000;
    const keys = [];
    const capacity = 64;  // a full keyboard buffer drops further keys
    const named = {
        Enter: 13, NumpadEnter: 13, Escape: 27, Backspace: 8, Tab: 9,
        ArrowUp: extended + 72, ArrowDown: extended + 80, ArrowLeft: extended + 75, ArrowRight: extended + 77,
        Home: extended + 71, End: extended + 79, PageUp: extended + 73, PageDown: extended + 81,
        Insert: extended + 82, Delete: extended + 83,
    };
    for (let n = 1; n <= 10; ++n) named['F' + n] = extended + 58 + n;

    let ended = false;  // the program has ended: a key or a tap starts it afresh
    let restart = null;

    function push(code) {
        if (ended) {
            startAfresh();
            return;
        }
        if (keys.length < capacity) keys.push(code);
        if (paused) setPaused(false);  // a key for the program goes on, and acts
        else wakeProgram(true);
    }

    function toggleFullScreen() {
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
        else document.documentElement.requestFullscreen().catch(() => {});
    }

    // The code of a key event, or null when the program has no use for it.
    function codeOf(event) {
        if (event.key in named) return named[event.key];
        if (event.code === 'NumpadEnter') return 13;
        const characters = Array.from(event.key);
        const altGraph = event.getModifierState && event.getModifierState('AltGraph');
        if (characters.length === 1 && (altGraph || !(event.ctrlKey || event.metaKey))) {
            return characters[0].codePointAt(0);
        }
        return null;
    }

    // The page's own keys, which never reach the program (so no screen takes them, not even
    // one that waits for any key): Alt+A says the figures, Alt+P and the Pause key pause.
    function pageKeyOf(event) {
        if (event.key === 'Pause') return 'pause';
        const altGraph = event.getModifierState && event.getModifierState('AltGraph');
        if (!event.altKey || altGraph || event.ctrlKey || event.metaKey) return null;
        const letter = event.key.toLowerCase();
        return letter === 'p' ? 'pause' : letter === 'a' ? 'say' : null;
    }

    window.addEventListener('keydown', (event) => {
        // Tab moves the focus, and Enter or Space press the focused key of the row, as on any page;
        // the setting's list takes its own keys.
        if (event.key === 'Tab' || (touch.contains(event.target) && (event.key === 'Enter' || event.key === ' '))) return;
        if (event.target instanceof HTMLSelectElement) return;
        if (event.key === 'F11' || (event.altKey && event.key === 'Enter')) {
            if (!document.fullscreenEnabled) return;  // a frame that may not: the browser's own keys
            event.preventDefault();
            if (!event.repeat) toggleFullScreen();
            return;
        }
        if (view.panel && !parameters.has('keys')) return;  // an embed shows its panel (?keys: it takes keys)
        const own = pageKeyOf(event);
        if (own) {
            event.preventDefault();
            if (event.repeat) return;
            if (own === 'pause') setPaused(!paused);
            else if (module.klokSayFigures) module.klokSayFigures();
            return;
        }
        const code = codeOf(event);
        if (code === null) return;  // the browser's own shortcuts (Ctrl+R...) stay its own
        event.preventDefault();     // Backspace never goes back, Space never scrolls, F1 no help
        push(code);
    }, true);
    canvas.addEventListener('pointerdown', () => {
        canvas.focus();
        if (ended) startAfresh();
    });

    // --- The row of keys for touch screens: the main screen's commands (the program names
    // them as it starts: Module.klokCommands) and Enter; the what-if prompts' keys on a pad that
    // C opens and the ⌨ key shows and hides.
    function button(parent, label, action, before = null) {
        const b = document.createElement('button');
        b.textContent = label;
        b.addEventListener('pointerdown', (event) => {
            event.preventDefault();
            action();
        });
        b.addEventListener('click', (event) => {
            if (event.detail === 0) action();  // Enter or Space on the focused key: no pointer
        });
        parent.insertBefore(b, before);
        return b;
    }
    function showPad(shown) {
        pad.hidden = !shown;
        fit();
    }
    // `keyNames`: a line a command, its letter, a tab and what its key is called. They name the
    // keys in the page's description of its keys too.
    function commandKeys(keyNames) {
        if (commands.querySelector('.command')) return;
        const first = commands.firstChild;
        const described = [];
        for (const line of keyNames.split('\n')) {
            const [c, name] = line.split('\t');
            if (!c) continue;
            described.push(`${c} ${name}`);
            const b = button(commands, c, () => {
                push(c.charCodeAt(0));
                if (c === 'C') showPad(true);
            }, first);
            b.className = 'command';
            b.setAttribute('aria-label', `${name}, ${c}`);
        }
        // (An embed has no description of the keys.)
        const description = document.getElementById('page-keys');
        if (description) {
            description.textContent = `The clock's keys: ${described.join(', ')}, Enter, Esc; Alt+A says the figures, Alt+P pauses.`;
            canvas.setAttribute('aria-describedby', 'page-keys');
        }
        fit();
    }
    button(commands, 'Enter', () => push(13));
    button(commands, 'Esc', () => push(27));
    button(commands, '\u2328', () => showPad(pad.hidden));
    const sayKey = button(commands, 'Say', () => {
        if (module.klokSayFigures) module.klokSayFigures();
    });
    sayKey.setAttribute('aria-label', 'Say the figures, Alt+A');
    const pauseKey = button(commands, 'Pause', () => setPaused(!paused));
    pauseKey.setAttribute('aria-label', 'Pause, Alt+P');
    pauseKey.setAttribute('aria-pressed', 'false');

    // --- The pause: the drawn page is held still while the program's time goes on; going on,
    // the program finds its wait ended late and catches up, as after a suspend. The page says
    // so where it is seen, and to a screen reader (the note is a status). A device that asks
    // for less motion starts paused once the main screen is drawn.
    const reducedMotion = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
    let pauseAtStart = reducedMotion;
    function setPaused(on, why = '') {
        if (on === paused) return;
        paused = on;
        pauseKey.setAttribute('aria-pressed', String(on));
        if (on && sleeping) clearTimeout(sleeping);
        note.textContent = on ? `Paused${why}: the clock is held still. Press Alt+P, the Pause key or any of the clock's keys to go on.` : '';
        if (!on) wakeProgram(false);
    }
    for (const c of '0123456789.-/') button(pad, c, () => push(c.charCodeAt(0)));
    button(pad, '\u2190', () => push(8));
    button(pad, 'Enter', () => push(13));
    // An embed is a figure in another page: no row of keys unless asked for, and no keyboard
    // until it is clicked or tabbed to.
    const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if ((coarse && !view.panel) || parameters.has('touch')) touch.classList.add('shown');
    else if (view.panel) touch.hidden = true;
    fit();

    let sleeping = 0;  // the timer of the program's sleep
    function startAfresh() {
        ended = false;
        keys.length = 0;
        const go = restart;
        restart = null;
        if (go) go();
    }

    // --- The program's start-up times, in ms from the navigation: the first drawing after the
    // data file is in (the main screen), and the first drawing after a later sleep (the main
    // screen's first tick, which moves the counter).
    let figuresLoaded = false;
    let sleeps = 0;
    let mainScreenSleeps = 0;
    const startup = { mainScreen: null, firstTick: null };

    let image = null;
    function imageOver(heap, pointer) {
        if (!image || image.data.buffer !== heap.buffer || image.pointer !== pointer) {
            image = new ImageData(new Uint8ClampedArray(heap.buffer, pointer, width * height * 4), width, height);
            image.pointer = pointer;
        }
        return image;
    }

    const module = {
        klokPutRect(heap, pointer, x, y, w, h) {
            if (!shrink) {
                view.put(context, imageOver(heap, pointer), x, y, w, h);
            } else {
                view.put(shrink.context, imageOver(heap, pointer), x, y, w, h);
                shrinkArea(x - view.x, y - view.y, w, h);
            }
            if (!figuresLoaded || startup.firstTick !== null) return;
            if (startup.mainScreen === null) {
                startup.mainScreen = performance.now();
                mainScreenSleeps = sleeps;
            } else if (sleeps > mainScreenSleeps) {
                startup.firstTick = performance.now();
            }
        },
        klokNextKey() {
            return keys.length ? keys.shift() : -1;
        },
        klokStartSetting() {
            return parameters.get('start');
        },
        klokTourSetting() {
            return parameters.has('tour') ? parameters.get('tour') : null;
        },
        klokCommands(keyNames) {
            commandKeys(keyNames);
        },
        // The program's next wake: after `ms` (none when negative), or at a key when `key`.
        klokSleep(ms, key) {
            ++sleeps;
            let timer = 0;
            const done = () => {
                clearTimeout(timer);
                if (wake !== done) return;
                wake = null;
                module._klok_wake();
            };
            wake = done;
            wakeForKey = key;
            if (pauseAtStart && startup.mainScreen !== null) {
                pauseAtStart = false;
                setPaused(true, ', as this device asks for less motion');
            }
            // A hidden page (or a paused one), or an embed out of view, sleeps until it is shown
            // again: it costs nothing meanwhile, and the program, finding its wait ended late,
            // catches up at once. A key already waiting wakes it as soon as it has returned.
            if (key && keys.length) timer = setTimeout(done, 0);
            else if (!document.hidden && !paused && !view.resting && ms >= 0) sleeping = timer = setTimeout(done, ms);
        },
        async klokFetch(name, limit) {
            // 0 missing, 1 fetched with its bytes, 2 failed. A page with no server beside it
            // (opened from the disk, or kept by the service worker and opened offline) uses the
            // built-in figures. Only the first limit + 1 bytes are read (the program reads no
            // more than `limit`), and a reading that takes longer than fetchSeconds fails: no
            // server holds the clock up for long.
            const abort = new AbortController();
            const timer = setTimeout(() => abort.abort(), fetchSeconds * 1000);
            try {
                if (location.protocol === 'file:') return { status: 0 };
                let response;
                try {
                    response = await fetch(new URL(name, document.baseURI), { cache: 'no-store', signal: abort.signal });
                } catch (error) {
                    return { status: abort.signal.aborted ? 2 : 0 };  // no answer in time, or no server
                }
                if (response.status === 404) return { status: 0 };
                if (!response.ok) return { status: 2 };
                const reader = response.body.getReader();
                const bytes = new Uint8Array(limit + 1);
                let length = 0;
                while (length < bytes.length) {
                    const { done, value } = await reader.read();
                    if (done) break;
                    const part = value.subarray(0, bytes.length - length);
                    bytes.set(part, length);
                    length += part.length;
                }
                reader.cancel().catch(() => {});
                return { status: 1, bytes: bytes.subarray(0, length) };
            } catch (error) {
                return { status: 2 };
            } finally {
                clearTimeout(timer);
                figuresLoaded = true;
            }
        },
        klokWaitForRestart() {
            ended = true;
            keys.length = 0;
            wake = null;
            restart = () => module._klok_restart();
        },
    };

    // An embed whose panel the program of a frame beside it draws (web/embed.js) starts none:
    // its WebAssembly is never fetched.
    if (view.leader) module.instantiateWasm = () => ({});

    // The text the page shows, as the headless host's text line writes it: 30 lines of 80
    // ("" until the program has started).
    let started = false;
    module.onRuntimeInitialized = () => {
        started = true;
        if (window.klokStarted) window.klokStarted();
    };
    window.klokText = () => (started ? module.UTF8ToString(module._klok_page_text()) : '');
    window.klokStartup = startup;

    // --- Offline: once the page has loaded, its service worker keeps the page's files, so
    // that it opens again without a network (and installs as an app). A page opened from the
    // disk has none.
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
        window.addEventListener('load', () => {
            // The worker is asked for at each visit, so that one the browser turned down (cut
            // short, or sent with the wrong type) comes as soon as the server sends it right;
            // when the browser turns it down, its cache is renewed first (a server that answers
            // "not modified" leaves the type the browser kept).
            const worker = 'service_worker.js';
            navigator.serviceWorker.register(worker).then((registration) => registration.update().catch(() =>
                fetch(worker, { cache: 'reload' }).then(() => registration.update()))).catch(() => {
                // no worker (a private window, an insecure origin): the page works as it is, online
            });
        });
    }
    return module;
})();

// What the browser tests and the browser benchmark share: a local web server on a free port
// (a folder, plus a data file the caller decides on), a headless Chromium of its own (a fresh
// profile in a scratch folder), and a DevTools protocol session with one of its pages.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawn } = require('child_process');
const WebSocket = require('ws');

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.DAT': 'application/octet-stream',
};

// The file's .br or .gz beside it when the browser takes that encoding, as a static server
// sends the page's precompressed files: [file, encoding], or [file, null] for the file as it is.
function encodedFile(request, file) {
    const accepted = (request.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (accepted.includes(encoding) && fs.existsSync(file + suffix)) return [file + suffix, encoding];
    }
    return [file, null];
}

// The caching the README asks of a server: the files whose names carry a hash for a year, the
// others revalidated each time.
const hashedName = /\.[0-9a-f]{10}\.(js|wasm)$/;
const cachingOf = (file) => (hashedName.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache');

// Serves `roots` (URL prefix -> folder; server.roots may be changed as it runs, as a new
// build is put in place) as a static server does, precompressed files and revalidation
// included, and answers /KLOKFY93.DAT from `dataFile`:
// { status: 404 } or { status: 200, body } or any other status; { status: 200, body, endless:
// true } sends the body and then blanks for as long as the reader reads; { stalled: true }
// never answers. `types` (extension -> Content-Type) sends other content types than a
// static server's usual ones. `paths` lists the path of every request, `sent` what was sent for each file:
// { path, status, encoding, bytes } (the body's bytes).
async function startServer(roots) {
    const server = {
        roots,
        paths: [],
        sent: [],
        dataFile: { status: 404 },
        types: {},
        dataRequests: 0,
        endlessBytes: 0,  // the blanks an endless data file has sent
    };
    const httpServer = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://localhost');
        server.paths.push(url.pathname);
        if (url.pathname.endsWith('/KLOKFY93.DAT')) {
            server.dataRequests++;
            const file = server.dataFile;
            if (file.stalled) return;  // the request stays open until the reader gives up
            response.writeHead(file.status, { 'Content-Type': 'text/plain' });
            if (!file.endless) {
                response.end(file.body || '');
                return;
            }
            response.write(file.body);
            const blanks = Buffer.alloc(64 * 1024, ' ');
            let open = true;
            response.on('close', () => { open = false; });
            const more = () => {
                while (open) {
                    server.endlessBytes += blanks.length;
                    if (!response.write(blanks)) break;
                }
                if (open) response.once('drain', more);
            };
            more();
            return;
        }
        for (const [prefix, folder] of Object.entries(server.roots)) {
            if (!url.pathname.startsWith(prefix)) continue;
            const file = path.join(folder, decodeURIComponent(url.pathname.slice(prefix.length)) || 'index.html');
            if (!file.startsWith(folder)) break;
            const [sent, encoding] = encodedFile(request, file);
            fs.stat(sent, (error, stat) => {
                if (error || !stat.isFile()) {
                    response.writeHead(404);
                    response.end();
                    return;
                }
                const headers = {
                    'Content-Type': server.types[path.extname(file)] || types[path.extname(file)] || 'application/octet-stream', Vary: 'Accept-Encoding',
                    'Cache-Control': cachingOf(file), ETag: `"${stat.size}-${stat.mtimeMs}"`,
                };
                if (encoding) headers['Content-Encoding'] = encoding;
                if (request.headers['if-none-match'] === headers.ETag) {
                    server.sent.push({ path: url.pathname, status: 304, encoding, bytes: 0 });
                    response.writeHead(304, headers);
                    response.end();
                    return;
                }
                const data = fs.readFileSync(sent);
                server.sent.push({ path: url.pathname, status: 200, encoding, bytes: data.length });
                response.writeHead(200, headers);
                response.end(data);
            });
            return;
        }
        response.writeHead(404);
        response.end();
    });
    await new Promise((resolve) => httpServer.listen(0, '127.0.0.1', resolve));
    server.origin = `http://127.0.0.1:${httpServer.address().port}`;
    server.close = () => new Promise((resolve) => {
        httpServer.close(resolve);
        httpServer.closeAllConnections();
    });
    return server;
}

// A headless Chromium with its own profile under `scratch`, its DevTools on a free port.
async function startChromium(scratch, width = 1300, height = 1000) {
    const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
    const args = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`, '--remote-debugging-port=0', `--window-size=${width},${height}`,
    ];
    if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');  // root has no sandbox
    args.push('about:blank');
    const child = spawn(process.env.CHROMIUM || 'chromium', args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    let log = '';
    const endpoint = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('Chromium did not start:\n' + log)), 30000);
        child.stderr.on('data', (chunk) => {
            log += chunk;
            const found = /DevTools listening on (ws:\/\/[^\s]+)/.exec(log);
            if (found) {
                clearTimeout(timer);
                resolve(found[1]);
            }
        });
        child.on('exit', () => reject(new Error('Chromium ended:\n' + log)));
    });
    const port = new URL(endpoint).port;
    return {
        pid: child.pid,
        port,
        async page() {
            const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
            const page = targets.find((t) => t.type === 'page');
            return connect(page.webSocketDebuggerUrl);
        },
        // A session with a target of another kind ('service_worker'...) whose URL starts with
        // `prefix`, or null when there is none.
        async target(type, prefix) {
            const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
            const found = targets.find((t) => t.type === type && t.url.startsWith(prefix));
            return found ? connect(found.webSocketDebuggerUrl) : null;
        },
        async newPage() {
            const target = await (await fetch(`http://127.0.0.1:${port}/json/new?about:blank`, { method: 'PUT' })).json();
            return connect(target.webSocketDebuggerUrl);
        },
        close() {
            try { process.kill(-child.pid, 'SIGTERM'); } catch (error) { /* already gone */ }
            return new Promise((resolve) => {
                if (child.exitCode !== null || child.signalCode !== null) resolve();
                else child.on('exit', resolve);
            });
        },
    };
}

// One DevTools session: send(method, params) answers with the result.
async function connect(url) {
    const socket = new WebSocket(url, { perMessageDeflate: false });
    await new Promise((resolve, reject) => {
        socket.on('open', resolve);
        socket.on('error', reject);
    });
    let next = 1;
    const pending = new Map();
    const listeners = [];
    socket.on('message', (data) => {
        const message = JSON.parse(data);
        if (message.id && pending.has(message.id)) {
            const { resolve, reject } = pending.get(message.id);
            pending.delete(message.id);
            if (message.error) reject(new Error(JSON.stringify(message.error)));
            else resolve(message.result);
        } else if (message.method) {
            for (const listener of listeners) listener(message);
        }
    });
    const session = {
        send(method, params = {}) {
            const id = next++;
            socket.send(JSON.stringify({ id, method, params }));
            return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
        },
        on(listener) { listeners.push(listener); },
        async evaluate(expression) {
            const result = await session.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
            if (result.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(result.exceptionDetails)}`);
            return result.result.value;
        },
        async navigate(url) {
            await session.send('Page.enable');
            const loaded = new Promise((resolve) => listeners.push((m) => { if (m.method === 'Page.loadEventFired') resolve(); }));
            await session.send('Page.navigate', { url });
            await loaded;
        },
        async reload() {
            await session.send('Page.enable');
            const loaded = new Promise((resolve) => listeners.push((m) => { if (m.method === 'Page.loadEventFired') resolve(); }));
            await session.send('Page.reload');
            await loaded;
        },
        close() { socket.close(); },
    };
    return session;
}

// Key events as a keyboard sends them: characters with their text, named keys by name.
const namedKeys = {
    '\r': { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r' },
    '\x1b': { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 },
    '\b': { key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 },
};
async function typeKeys(session, text) {
    for (const c of text) {
        const named = namedKeys[c];
        const upper = c.toUpperCase();
        const event = named || {
            key: c, text: c,
            code: /[A-Z]/.test(upper) ? 'Key' + upper : /[0-9]/.test(c) ? 'Digit' + c : '',
            windowsVirtualKeyCode: upper.charCodeAt(0),
        };
        await session.send('Input.dispatchKeyEvent', { type: 'keyDown', ...event });
        await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event, text: undefined });
    }
}

module.exports = { startServer, startChromium, typeKeys };

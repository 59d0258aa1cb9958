#!/usr/bin/env bash
# Bytes per second that klok94 --terminal writes over a whole cycle of the main screen (from its
# first frame through the homes scene the cars open and back) when it shows the page as an
# image: sixel (found by asking the terminal, as a sixel terminal answers) and kitty's protocol,
# each at scale 1 and 2, sixel at exactly 640x480 as xterm and mlterm are sent it, and
# characters for comparison. The terminal is a pseudo-terminal of
# this script's own that states its pixel size and answers the device attributes; the runs go
# side by side. $1 is the klok94 binary; SECONDS_PER_RUN (default 90) is how long each run is
# measured; KEEP_OUTPUT=DIR keeps what each run wrote until Q (DIR/<name>.out) for a look at it.
set -u
command -v python3 >/dev/null 2>&1 || { echo "skipped: python3 is not installed"; exit 0; }
bin=$(realpath "${1:-build/klok94}")
export KLOK_BIN=$bin SECONDS_PER_RUN=${SECONDS_PER_RUN:-90} KEEP_OUTPUT=${KEEP_OUTPUT:-}
exec python3 - <<'EOF'
import fcntl, os, pty, select, struct, termios, time

binary = os.environ["KLOK_BIN"]
seconds = float(os.environ["SECONDS_PER_RUN"])
keep = os.environ["KEEP_OUTPUT"]
settle = 4.0  # start-up and the main screen's first frame

def run(name, environment, rows, columns, cell, sixel):
    pid, master = pty.fork()
    if pid == 0:
        # The terminal's size in cells and in pixels, as a graphical terminal states it.
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, columns * cell[0], rows * cell[1]))
        env = {k: v for k, v in os.environ.items()
               if k not in ("TMUX", "STY", "KITTY_WINDOW_ID", "TERM_PROGRAM", "XTERM_VERSION", "MLTERM")}
        env.update(environment)
        env["KLOK94_START"] = "01-15-1994 12:00:00.00"
        os.execve(binary, [binary, "--terminal"], env)
    out = bytearray()
    start = time.monotonic()
    marks = {}
    asked = 0
    while True:
        now = time.monotonic() - start
        if "settled" not in marks and now >= settle:
            marks["settled"] = (now, len(out))
        if now >= settle + seconds:
            marks["end"] = (now, len(out))
            break
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            out += data
            # Answer the device attributes as a VT340-like terminal does, with or without sixel.
            while out.find(b"\x1b[c", asked) >= 0:
                asked = out.find(b"\x1b[c", asked) + 3
                os.write(master, b"\x1b[?63;1;2;4;22c" if sixel else b"\x1b[?62;1;22c")
    os.write(master, b"Q")
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            out += data
    os.waitpid(pid, 0)
    (t0, b0), (t1, b1) = marks["settled"], marks["end"]
    if keep:
        with open(os.path.join(keep, name + ".out"), "wb") as f:
            f.write(out[:b1])  # up to the end of the measurement, before Q
    return "%-24s first %.0f s %8d bytes, then %8.0f bytes/s over %.0f s (a cycle with the homes scene)" % (
        name, settle, b0, (b1 - b0) / (t1 - t0), t1 - t0)

# 10x20-pixel cells: 120x40 is 1200x800 pixels (scale 1), 160x50 is 1600x1000 (scale 2).
runs = [
    ("sixel 1x", {"TERM": "xterm-256color"}, 40, 120, (10, 20), True),
    ("sixel 2x", {"TERM": "xterm-256color"}, 50, 160, (10, 20), True),
    ("kitty 1x", {"TERM": "xterm-kitty"}, 40, 120, (10, 20), False),
    ("kitty 2x", {"TERM": "xterm-kitty"}, 50, 160, (10, 20), False),
    ("characters (no sixel)", {"TERM": "xterm-256color"}, 40, 120, (10, 20), False),
    # 80x30 cells of 8x16: the picture needs the last row, drawn there as each terminal allows.
    ("sixel 640x480 (xterm)", {"TERM": "xterm", "XTERM_VERSION": "XTerm(379)"}, 30, 80, (8, 16), True),
    ("sixel 640x480 (mlterm)", {"TERM": "mlterm", "MLTERM": "3.9.0"}, 30, 80, (8, 16), True),
]
# Side by side: each run in a process of its own, its line read back in order.
children = []
for r in runs:
    reader, writer = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(reader)
        line = run(*r)
        os.write(writer, line.encode())
        os._exit(0)
    os.close(writer)
    children.append((pid, reader))
for pid, reader in children:
    chunks = []
    while True:
        data = os.read(reader, 4096)
        if not data:
            break
        chunks.append(data)
    os.waitpid(pid, 0)
    print(b"".join(chunks).decode() or "a run failed")
EOF

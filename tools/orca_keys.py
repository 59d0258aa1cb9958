#!/usr/bin/python3
"""Which of the clock's keys reach the web page with the Orca screen reader running: the page in
Chromium (not headless) under Xvfb, on a D-Bus session and accessibility bus of this run's own,
with Orca started on them (speech goes nowhere; Orca's debug log keeps what it would say), and
each key typed with xdotool as a keyboard types it, first in Orca's browse mode (the page as it
opens, which Orca reads aloud from the top), then with the focus moved to the clock's region
(Tab to the toolbar and Shift+Tab back, as a person would), where Orca goes to focus mode. A key reached the page when its effect shows in
the page's accessibility tree: M and H the menu, F the facts, P the article, G the GDP graph's
table, Alt+A the figures said, Alt+P the pause; Escape and Enter by leaving those screens.
Prints a table of the keys and what Orca said for each. Not a test of `make test`: a look.

    tools/orca_keys.py SITE [SCRATCH]   (SITE: the built page, e.g. build-web/site)

Needs Debian's orca, xdotool, chromium, xvfb, at-spi2-core, python3-pyatspi."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import reader_session as session  # noqa: E402
from reader_session import attributes, document, headings, name, role, until, walk  # noqa: E402

SITE = os.path.abspath(sys.argv[1])
SCRATCH = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="orca-keys-")
TITLE = "klok94 - U.S. National Debt 1994"
MAIN = "U.S. NATIONAL DEBT - 1994"
LOG = os.path.join(SCRATCH, "orca.debug")

server, origin = session.start(SITE, SCRATCH)
pyatspi = session.pyatspi


def key(keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True)


def spoken_since(mark):
    """What Orca said since the log held `mark` bytes."""
    with open(LOG, errors="replace") as log:
        log.seek(mark)
        lines = [line for line in log if " - SPEECH OUTPUT: " in line]
    return [line.split(" - SPEECH OUTPUT: ", 1)[1].split("{'")[0].strip().strip("'\" ") for line in lines]


def log_size():
    return os.path.getsize(LOG) if os.path.exists(LOG) else 0


def heading():
    doc = document(TITLE)
    found = headings(doc) if doc else []
    return found[0] if found else ""


def figures_said():
    doc = document(TITLE)
    return next((name(n) for n in walk(doc) if role(n) == "static" and name(n).startswith("National debt")), "")


def paused():
    doc = document(TITLE)
    pause = next((n for n in walk(doc) if name(n) == "Pause, Alt+P"), None)
    return bool(pause) and pause.getState().contains(pyatspi.STATE_PRESSED)


def graph():
    doc = document(TITLE)
    return next((name(n) for n in walk(doc) if role(n) == "table"), "")


def focused():
    doc = document(TITLE)
    node = next((n for n in walk(doc) if n.getState().contains(pyatspi.STATE_FOCUSED)), None)
    return f"{attributes(node).get('xml-roles', role(node))} {name(node)!r}" if node else "(none)"


# Each key: what shows that it reached the page, and the key that undoes it (tried only if it did).
TRIES = [
    ("m", lambda: heading() == "MENU", "Escape", lambda: heading() == MAIN),
    ("h", lambda: heading() == "MENU", "Escape", lambda: heading() == MAIN),
    ("f", lambda: heading().startswith("Some Interesting Facts"), "Return", lambda: heading() == MAIN),
    ("p", lambda: heading().startswith("PORK"), "Escape", lambda: heading() == MAIN),
    ("g", lambda: graph().startswith("Debt as % of GDP"), "d", lambda: graph().startswith("Debt in")),
]


def try_keys(mode):
    rows = []
    for letter, reached, undo, undone in TRIES:
        mark = log_size()
        key(letter)
        got = until(reached, 4)
        said = spoken_since(mark)
        rows.append((mode, letter, bool(got), said))
        if got and undo:
            mark = log_size()
            key(undo)
            back = until(undone, 4)
            rows.append((mode, undo, bool(back), spoken_since(mark)))
    before = figures_said()
    mark = log_size()
    key("alt+a")
    rows.append((mode, "Alt+A", bool(until(lambda: figures_said() != before, 4)), spoken_since(mark)))
    mark = log_size()
    key("alt+p")
    got = bool(until(paused, 4))
    rows.append((mode, "Alt+P", got, spoken_since(mark)))
    if got:
        key("alt+p")
        until(lambda: not paused(), 4)
    return rows


try:
    home = os.path.join(SCRATCH, "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_HOME=os.path.join(home, ".local"))
    session.start_process(["orca", "--replace", "--debug-file", LOG], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(3)
    session.chromium(f"{origin}/index.html?start=01-15-1994%2012:00:00.00", os.path.join(SCRATCH, "profile"))
    if not until(lambda: heading() == MAIN, 30):
        sys.exit("the page never showed its main screen")
    time.sleep(3)
    print(f"as the page opens, the focus is on {focused()}")
    rows = try_keys("browse mode (as the page opens)")
    # The focus moved to the clock's region, as a person moves it: Tab to the toolbar, then
    # Shift+Tab back (Orca goes to focus mode when the focus comes to an application).
    mark = log_size()
    key("Tab")
    time.sleep(1)
    print(f"after Tab the focus is on {focused()}; Orca said {spoken_since(mark)}")
    mark = log_size()
    key("shift+Tab")
    time.sleep(1)
    print(f"after Shift+Tab the focus is on {focused()}; Orca said {spoken_since(mark)}")
    rows += try_keys("the clock's region focused")
    print()
    print(f"{'mode':36} {'key':7} {'reached':8} Orca said")
    for mode, letter, got, said in rows:
        print(f"{mode:36} {letter:7} {'yes' if got else 'no':8} {' / '.join(said)[:150]}")
    print(f"\nOrca's whole log: {LOG}")
finally:
    session.end_all()
    server.shutdown()

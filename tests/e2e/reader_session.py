"""What the screen reader's test (tests/e2e/reader.py) and the Orca script (tools/orca_keys.py)
share: the built page served on 127.0.0.1 (and a folder of other pages under /embed/), an X
server, a D-Bus session with its accessibility bus (AT-SPI) turned on, all of the run's own,
Chromium (not headless) with its renderer's accessibility forced on, and the reading of its
tree through pyatspi (Debian's python3-pyatspi). Import it before pyatspi: it sets the session
up as it is imported, from the SITE and SCRATCH folders given to start()."""

import http.server
import mimetypes
import os
import signal
import subprocess
import threading
import time

WAIT = 20  # seconds any expected state may take to show
started = []  # the processes this run started, ended by their ids at the end
pyatspi = None


def start_process(args, **kwargs):
    process = subprocess.Popen(args, start_new_session=True, **kwargs)
    started.append(process)
    return process


def end_process(process):
    if process not in started:
        return
    started.remove(process)
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def end_all():
    for process in list(reversed(started)):
        end_process(process)


def start(site, scratch):
    """Serves `site` (and `scratch` under /embed/), starts the X server and the buses; returns
    the server's origin."""
    global pyatspi

    class Files(http.server.SimpleHTTPRequestHandler):
        def translate_path(self, path):
            path = path.split("?", 1)[0]
            if path.startswith("/embed/"):
                return os.path.join(scratch, path[len("/embed/"):])
            return os.path.join(site, path.lstrip("/") or "index.html")

        def log_message(self, *args):
            pass

    mimetypes.add_type("application/wasm", ".wasm")
    mimetypes.add_type("text/javascript", ".js")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Files)
    threading.Thread(target=server.serve_forever, daemon=True).start()

    read_display, write_display = os.pipe()
    start_process(["Xvfb", "-displayfd", str(write_display), "-screen", "0", "1400x1100x24", "-nolisten", "tcp"],
                  pass_fds=[write_display], stderr=subprocess.DEVNULL)
    os.close(write_display)
    os.environ["DISPLAY"] = ":" + os.read(read_display, 32).decode().strip()
    os.close(read_display)
    bus = start_process(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                        stderr=subprocess.DEVNULL, text=True)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    start_process(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stderr=subprocess.DEVNULL)
    time.sleep(1)
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                    "variant:boolean:true"], check=True, stdout=subprocess.DEVNULL)
    os.environ["ACCESSIBILITY_ENABLED"] = "1"
    import pyatspi as atspi  # after the session bus is known
    pyatspi = atspi
    return server, f"http://127.0.0.1:{server.server_address[1]}"


def chromium(url, profile):
    args = ["chromium", "--force-renderer-accessibility", "--no-first-run", "--disable-gpu",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--password-store=basic", f"--user-data-dir={profile}", "--window-size=1300,1000", url]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")  # root has no sandbox
    return start_process(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# --- Reading the tree.
def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def attributes(node):
    try:
        return dict(a.split(":", 1) for a in node.getAttributes())
    except Exception:
        return {}


def walk(node):
    if node is None:
        return
    yield node
    for child in children(node):
        if child is not None:
            yield from walk(child)


def document(title):
    """The page's document in Chromium's tree, by its title."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is None or "hromium" not in name(app):
            continue
        for node in walk(app):
            if role(node) == "document web" and name(node) == title:
                return node
    return None


def until(test, wait=WAIT):
    """The first true result of test() within `wait` seconds, or the last result."""
    deadline = time.time() + wait
    result = None
    while time.time() < deadline:
        try:
            result = test()
        except Exception:
            result = None
        if result:
            return result
        time.sleep(0.25)
    return result


def headings(doc, level="1"):
    return [name(n) for n in walk(doc) if role(n) == "heading" and attributes(n).get("level") == level]


def texts(doc):
    return [name(n) for n in walk(doc) if role(n) == "static"]


def button(doc, label):
    return next((n for n in walk(doc) if role(n) in ("push button", "toggle button") and name(n) == label), None)

"""The checks of tests/e2e/status_bars.sh, which says what they are and runs them in a folder of
their own."""
import json, os, re, shutil, subprocess, sys, time

from checks import check, finish

readme = open(sys.argv[1]).read()
debt = r"\$\d{1,3}(,\d{3})+"

def found(name, pattern):
    match = re.search(pattern, readme, re.S)
    check(f"the README has the {name} example", match is not None)
    return match

def lines_of(command, count, shell=True, timeout=15):
    """The first `count` lines a long-running command writes, then it is ended."""
    p = subprocess.Popen(command, shell=shell, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         start_new_session=True)
    lines, until = [], time.monotonic() + timeout
    while len(lines) < count and time.monotonic() < until:
        line = p.stdout.readline()
        if not line:
            break
        lines.append(line.rstrip("\n"))
    os.killpg(p.pid, 15)
    p.wait()
    return lines

# waybar: the module's exec, kept running; each line one JSON object of text, tooltip and class.
m = found("waybar", r'"custom/debt": \{\s*"exec": ("(?:[^"\\]|\\.)*"),\s*"return-type": "json"\s*\}')
if m:
    lines = lines_of(json.loads(m.group(1)), 2)
    objects = []
    for line in lines:
        try:
            objects.append(json.loads(line))
        except ValueError:
            objects.append(None)
    check("waybar: each line is its JSON object of text, tooltip and class",
          len(objects) == 2 and all(isinstance(o, dict) and set(o) == {"text", "tooltip", "class"} for o in objects),
          lines)
    check("waybar: the text is the debt, the tooltip every figure",
          all(o and re.fullmatch("US debt " + debt, o["text"]) and o["tooltip"].count("\n") == 5
              and o["tooltip"].startswith("debt: $") for o in objects), lines)

# i3blocks itself, in persist mode: its i3bar stream shows the block's lines.
m = found("i3blocks", r"```ini\n(\[debt\]\ncommand=[^\n]*\ninterval=persist\n)```")
if m and shutil.which("i3blocks"):
    with open("i3blocks.conf", "w") as f:
        f.write(m.group(1))
    stream = lines_of(["i3blocks", "-c", "i3blocks.conf"], 5, shell=False)
    texts = []
    for line in stream:
        try:
            blocks = json.loads(line.lstrip(","))
        except ValueError:
            continue
        if isinstance(blocks, list):
            texts += [b.get("full_text", "") for b in blocks if b.get("name") == "debt"]
    check("i3blocks shows the block's lines", len(texts) >= 2 and all(re.fullmatch("US debt " + debt, t) for t in texts),
          stream)
elif m:
    check("i3blocks is installed", False)

# polybar: tail = true keeps the command running and shows each line.
m = found("polybar", r"\[module/debt\]\ntype = custom/script\nexec = ([^\n]*)\ntail = true\n")
if m:
    lines = lines_of(m.group(1), 2)
    check("polybar: each line is the debt", len(lines) == 2 and all(re.fullmatch("US debt " + debt, l) for l in lines),
          lines)

# conky itself, writing to the console instead of a window, twice a second apart.
m = found("conky", r"\n(conky\.text = \[\[[^\n]*\]\])\n")
if m and shutil.which("conky"):
    with open("conky.conf", "w") as f:
        f.write("conky.config = { out_to_x = false, out_to_console = true, own_window = false, background = false,\n"
                "                 update_interval = 1, total_run_times = 3 }\n" + m.group(1) + "\n")
    r = subprocess.run(["conky", "-c", "conky.conf"], capture_output=True, text=True, timeout=30)
    shown = [l for l in r.stdout.splitlines() if l.strip()]
    check("conky shows the debt", shown and all(re.fullmatch("US debt " + debt, l) for l in shown), r.stdout + r.stderr)
elif m:
    check("conky is installed", False)

# tmux: the status line's #(...) command, run as tmux runs it (a shell), once.
m = found("tmux", r"set -g status-right \"#\((.*)\)\"\n")
if m:
    r = subprocess.run(m.group(1), shell=True, capture_output=True, text=True)
    check("tmux: the command writes the debt", re.fullmatch(debt + "\n", r.stdout) is not None, r.stdout + r.stderr)
finish()

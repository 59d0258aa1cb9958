"""The checks of tests/e2e/print.sh, which says what they are and runs them in a folder of
their own."""
import decimal, json, os, subprocess, sys

from checks import check, finish

bin = sys.argv[1]

def run(*args, env=None):
    return subprocess.run([bin, *args], capture_output=True, text=True, env=env)

def screen(moment, data_args, wait):
    """The main screen's text read-back `wait` seconds after a start at `moment`."""
    with open("s.txt", "w") as f:
        f.write(f"clock {moment}.00\nwait {wait}\ntext page.txt\n")
    result = run("--headless", "s.txt", *data_args)
    assert result.returncode == 0, result.stderr
    return open("page.txt", encoding="utf-8").read().split("\n")

def figure(rows, row, column):
    """The figure a template wrote at (row, column): up to the frame's cells or the next words,
    without the blanks that pad it."""
    text = rows[row - 1][column - 1:].split("\u2592")[0]
    return text.replace(" Cars per hour.", "").replace(" Million per Hour", "").replace(" ", "")

def field(rows, row, label):
    text = rows[row - 1]
    return figure(rows, row, text.index(label) + len(label) + 1)

def half_up(value):
    return int(decimal.Decimal(repr(value)).quantize(decimal.Decimal(1), rounding=decimal.ROUND_HALF_UP))

with open("short.dat", "w") as f:
    f.write("500000000000, 5000000000000, 120000000\n")
with open("tax0.dat", "w") as f:
    f.write("325000000000\n")  # one figure: the others stay 0, a division by zero taxpayers

files = {"defaults": [], "own figures": ["--data", "short.dat"], "one figure": ["--data", "tax0.dat"]}
moments = ["01-15-1994 12:00:00", "10-01-1993 00:00:00", "05-15-1993 08:30:15",
           "02-28-1995 18:45:30", "09-01-1998 23:15:00", "07-04-2026 09:00:00"]
for data_name, data_args in files.items():
    for moment in moments:
        name = f"{moment} / {data_name}"
        text = run("--print", "--at", moment, *data_args)
        js = run("--print", "--json", "--at", moment, *data_args)
        if text.returncode != 0 or js.returncode != 0:
            check(name, False, text.stderr + js.stderr)
            continue
        printed = dict(line.split(": ", 1) for line in text.stdout.strip().split("\n"))
        figures = json.loads(js.stdout)
        # After the first tick, before the second (at midnight the first tick waits for 0.3 s).
        first = screen(moment, data_args, 0.45 if moment.endswith("00:00:00") else 0.05)
        shown = {"debt": figure(first, 6, 8), "per taxpayer": figure(first, 12, 13),
                 "per head": field(first, 25, "Debt Burden per Capita = "), "date": field(first, 27, "What-if? Date = ")}
        for key, value in shown.items():
            check(f"{name}: {key}", printed[key] == value, f"--print {printed[key]!r}, the screen {value!r}")
        check(f"{name}: json date", figures["date"] == printed["date"])
        # The JSON holds the same figures as plain numbers, the debt to the cent.
        debt = figures["debt"]
        check(f"{name}: json debt to the cent", "${:,}".format(half_up(debt)).replace("$", "$%" if debt >= 1e13 else "$")
              == printed["debt"] and js.stdout.split('"debt": ')[1].split(",")[0].split(".")[1].__len__() == 2, js.stdout)
        check(f"{name}: json per taxpayer", "${:,}".format(half_up(figures["per_taxpayer"])) == printed["per taxpayer"])
        check(f"{name}: json per head", "${:,}".format(half_up(figures["per_head"])) == printed["per head"])
        if data_name != "one figure":  # the rates need cars, which need a debt that grows
            later = screen(moment, data_args, 45)  # two full grids of cars, not yet the third
            cars = figure(later, 22, 38)
            million = field(later, 23, "Debt is increasing at ")
            check(f"{name}: cars per hour", printed["cars per hour"] == cars == "{:,}".format(figures["cars_per_hour"]),
                  f'{printed["cars per hour"]} vs {cars}')
            check(f"{name}: millions per hour", printed["millions per hour"] == million ==
                  "${}".format(round(figures["millions_per_hour"])), f'{printed["millions per hour"]} vs {million}')

# The documented moment: the model's debt at noon on 01-15-1994 plus the first tick's increase.
noon = json.loads(run("--json", "--at", "01-15-1994 12:00:00").stdout)
check("noon, 01-15-1994", noon["debt"] == 4445828768256.91 and noon["per_head"] == 17875.5625
      and noon["millions_per_hour"] == 37.10045662100457 and noon["cars_per_hour"] == 3636, str(noon))
# Without --at: now, as the clock reads it (KLOK94_START fixes the real hosts' start).
env = dict(os.environ, KLOK94_START="09-01-1998 23:15:00.00")
check("now is the clock's start", run("--print", env=env).stdout == run("--print", "--at", "09-01-1998 23:15:00").stdout)
# --at takes the years the clock holds as they are written: a year below 94 is refused, not 1994.
r = run("--json", "--at", "01-15-0093 12:00:00")
check("a year below 94 is refused", r.returncode == 2 and r.stdout == ""
      and "--at: 01-15-0093 is outside the years 1980 to 2099" in r.stderr, r.stderr)
for bad in ["02-30-1994 12:00:00", "01-15-1979 12:00:00", "13-01-1994 12:00:00", "01-15-1994 24:00:00", "tomorrow"]:
    r = run("--print", "--at", bad)
    check(f"--at {bad!r} refused", r.returncode == 2 and r.stdout == "" and "--at" in r.stderr, r.stderr)

# --data: missing (the built-in figures, said on stderr), unreadable (an error, nothing
# printed), good (its figures).
missing = run("--json", "--data", "none.dat", "--at", "01-15-1994 12:00:00")
check("--data missing: the defaults", missing.returncode == 0 and json.loads(missing.stdout) == noon
      and "none.dat does not exist" in missing.stderr, missing.stderr)
os.mkdir("folder.dat")
for name, path in [("a folder", "folder.dat")] + ([("no permission", "locked.dat")] if os.geteuid() != 0 else []):
    if path == "locked.dat":
        open(path, "w").write("1 2 3\n"); os.chmod(path, 0)
    r = run("--print", "--data", path)
    check(f"--data unreadable ({name})", r.returncode == 1 and r.stdout == "" and "cannot read" in r.stderr, r.stderr)
good = json.loads(run("--json", "--data", "short.dat", "--at", "01-15-1994 12:00:00").stdout)
check("--data good", good["millions_per_hour"] == 500000000000 / 8760000000 and good["debt"] > 5e12, str(good))
# The clock itself reads --data, and says when it is missing.
with open("c.txt", "w") as f:
    f.write("clock 01-15-1994 12:00:00.00\nwait 0.05\ntext page.txt\n")
r = run("--headless", "c.txt", "--data", "short.dat")
check("headless --data good", r.returncode == 0 and figure(open("page.txt").read().split("\n"), 6, 8) ==
      run("--print", "--data", "short.dat", "--at", "01-15-1994 12:00:00").stdout.split("\n")[0][6:])
r = run("--headless", "c.txt", "--data", "none.dat")
check("headless --data missing", r.returncode == 0 and "none.dat does not exist" in r.stderr and
      figure(open("page.txt").read().split("\n"), 6, 8) == "$4,445,828,768,257", r.stderr)
# A debt that does not grow (no deficit) puts no car: the car panel stays empty and the main
# screen shows no rate line, and --print and --json say 0 for both rates.
with open("flat.dat", "w") as f:
    f.write("0, 4351000000000, 112492218\n")
flat = json.loads(run("--json", "--data", "flat.dat", "--at", "01-15-1994 12:00:00").stdout)
flat_text = run("--print", "--data", "flat.dat", "--at", "01-15-1994 12:00:00").stdout
later = screen("01-15-1994 12:00:00", ["--data", "flat.dat"], 45)
check("a debt that does not grow: no cars, no rates on the screen",
      not any("Cars per hour" in row or "Million per Hour" in row for row in later), "\n".join(later))
check("a debt that does not grow: --json's rates are the number 0",
      type(flat["cars_per_hour"]) is int and flat["cars_per_hour"] == 0 and flat["millions_per_hour"] == 0, str(flat))
check("a debt that does not grow: --print's rates are 0",
      "cars per hour: 0\n" in flat_text and "millions per hour: $0\n" in flat_text, flat_text)

# A data file that gives no figures, or not all of them, shows 0 for the missing ones and says
# so in one line on standard error, whichever way klok94 runs.
def stderr_lines(args, cwd=None):
    r = subprocess.run([bin, *args], capture_output=True, text=True, stdin=subprocess.DEVNULL, cwd=cwd,
                       env={k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")})
    return r, [line for line in r.stderr.split("\n") if line]
os.mkdir("bad")
with open("bad/KLOKFY93.DAT", "w") as f:
    f.write("325000000000\n")
missing = "KLOKFY93.DAT: the debt on 1 October 1993 and the number of taxpayers are missing (the file ends after one figure); they are 0"
with open("bad/s.txt", "w") as f:  # two restarts: the warning is still one line
    f.write("clock 01-15-1994 12:00:00.00\nwait 1\nkeys f\nwait 1\nkeys \\r\nwait 1\nkeys b\nwait 1\nkeys x\nwait 1\ntext page.txt\n")
for args, status, extra in [(["--print", "--at", "01-15-1994 12:00:00"], 0, 0), (["--json"], 0, 0),
                            (["--headless", "s.txt"], 0, 0), (["--terminal"], 2, 1), (["--window"], 2, 1)]:
    r, lines = stderr_lines(args, cwd="bad")
    check(f"a one-figure KLOKFY93.DAT: {args[0]} says what is missing, once",
          r.returncode == status and len(lines) == 1 + extra and lines[0] == "klok94: " + missing +
          ("" if args[0] in ("--print", "--json") else " until the file gives them"), r.stderr)
r, _ = stderr_lines(["--json", "--at", "01-15-1994 12:00:00"], cwd="bad")
check("a one-figure KLOKFY93.DAT: its figures, the others 0 (the debt grows from 0 on 10-01-1993)",
      json.loads(r.stdout)["debt"] == round(325000000000 / 31536000 * (106 * 86400 + 43200 + 0.11), 2), r.stdout)
with open("bad/KLOKFY93.DAT", "w") as f:
    f.write("325000000000, 4351000000000, 112492218\n")
r, lines = stderr_lines(["--headless", "s.txt"], cwd="bad")
check("a good KLOKFY93.DAT: nothing on standard error", r.returncode == 0 and lines == [], r.stderr)

for args, message in [(["--print", "--window"], "--print shows no clock"), (["--at", "01-15-1994 12:00:00"], "--at goes with --print"),
                      (["--scale", "0"], "--scale needs"), (["--scale", "x"], "--scale needs"), (["--terminal", "--fullscreen"], "for the window"),
                      (["--data"], "--data needs a FILE")]:
    r = run(*args)
    check(f"{' '.join(args)} is an error", r.returncode == 2 and message in r.stderr, r.stderr)
finish()

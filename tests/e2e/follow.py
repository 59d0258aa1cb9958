"""The checks of tests/e2e/follow.sh, which says what they are and runs them in a folder of
their own."""
import json, os, signal, subprocess, sys, time

from checks import check, finish

bin = sys.argv[1]
start = "09-01-1998 23:15:00"  # the clock's start (KLOK94_START): every line's second is known

def printed(*args):
    return subprocess.run([bin, *args], capture_output=True, text=True).stdout

def at(second, *args, json_form=True):
    """--print's figures of `second` seconds after the start."""
    return printed("--json" if json_form else "--print", "--at", f"09-01-1998 23:15:{second:02d}", *args)

def follow(*args, clock=start + ".00"):
    env = dict(os.environ, KLOK94_START=clock)
    return subprocess.Popen([bin, "--print", "--follow", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, env=env)

def ended(process, timeout=10):
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return "still running after %d s" % timeout

# Five seconds of --json: five lines, each one JSON object, a second apart, each the figures of
# its second; then the pipe closed.
p = follow("--json")
lines, arrivals = [], []
for _ in range(5):
    lines.append(p.stdout.readline())
    arrivals.append(time.monotonic())
p.stdout.close()
status = ended(p)
stderr = p.stderr.read()
for k, line in enumerate(lines):
    try:
        figures = json.loads(line)
        valid = line.endswith("}\n") and line.count("\n") == 1 and isinstance(figures, dict)
    except ValueError:
        valid = False
    check(f"--json line {k + 1} is one JSON object", valid, repr(line))
    check(f"--json line {k + 1} holds the figures of its second", line == at(k), f"{line!r} vs {at(k)!r}")
gaps = [b - a for a, b in zip(arrivals, arrivals[1:])]
check("the lines come a second apart", all(0.6 < gap < 1.4 for gap in gaps), gaps)
check("a closed pipe ends it quietly with status 0", status == 0 and stderr == "", (status, stderr))

# The plain form: --print's labelled figures on one line, "; " between them.
p = follow()
line = p.stdout.readline()
p.terminate()
ended(p)
check("a plain line is --print's lines joined", line == "; ".join(at(0, json_form=False).splitlines()) + "\n",
      repr(line))

# A longer interval writes on its multiples of the clock's seconds: started at :00.50 with 2,
# the lines are those of :00 (at once), :02 and :04.
p = follow("2", "--json", clock=start + ".50")
lines = [p.stdout.readline() for _ in range(3)]
p.terminate()
ended(p)
check("--follow 2: the lines of 0, 2 and 4 seconds", lines == [at(0), at(2), at(4)], lines)

# The data file is read again for every line, as every start of the main screen reads it.
with open("figures.dat", "w") as f:
    f.write("325000000000, 4351000000000, 112492218\n")
p = follow("--json", "--data", "figures.dat")
first = p.stdout.readline()
with open("new.dat", "w") as f:
    f.write("500000000000, 5000000000000, 120000000\n")
os.replace("new.dat", "figures.dat")
second = p.stdout.readline()
p.terminate()
ended(p)
with open("old.dat", "w") as f:
    f.write("325000000000, 4351000000000, 112492218\n")
check("the data file is read again for the next line",
      first == at(0, "--data", "old.dat") and second == at(1, "--data", "figures.dat")
      and second != at(1, "--data", "old.dat"), (first, second))

# A closed pipe ends it at once, not at the next line an hour later.
p = follow("3600")
p.stdout.readline()
p.stdout.close()
status = ended(p, timeout=20)
check("a closed pipe ends --follow 3600 before its next line", status == 0 and p.stderr.read() == "", status)

# The signals end it quietly with status 0, between two lines.
for name in ("SIGINT", "SIGTERM", "SIGHUP", "SIGPIPE"):
    p = follow("3600")
    p.stdout.readline()
    p.send_signal(getattr(signal, name))
    status = ended(p)
    check(f"{name} ends it quietly with status 0", status == 0 and p.stdout.read() == "" and p.stderr.read() == "",
          status)

for args, message in [(["--follow", "0"], "--follow takes a whole number of seconds from 1 to 86400"),
                      (["--follow", "86401"], "--follow takes"), (["--follow="], "--follow takes"),
                      (["--follow", "--at", start], "leave out --at"), (["--follow", "--window"], "--follow shows no clock: leave out --window")]:
    r = subprocess.run([bin, *args], capture_output=True, text=True)
    check(f"{' '.join(args)} is an error", r.returncode == 2 and message in r.stderr and r.stdout == "", r.stderr)
os.mkdir("folder")
r = subprocess.run([bin, "--follow", "--data", "folder"], capture_output=True, text=True, timeout=10)
check("an unreadable data file ends it at once with status 1", r.returncode == 1 and r.stdout == ""
      and "cannot read" in r.stderr, r.stderr)
finish()

#!/usr/bin/env bash
# Instructions a counting tick of the main screen costs, program and headless host together,
# counted by valgrind's callgrind on the real binary: two headless runs from the same moment,
# one of SHORT and one of LONG virtual seconds on the main screen (its counters, its cars, a
# full grid and its rate lines, no other screen); their difference over the ticks between them
# leaves start-up out. Then the functions that took most of the difference.
#   bench/tick_instructions.sh path/to/klok94
set -u
binary=$(realpath "${1:?usage: $0 path/to/klok94}")
command -v valgrind >/dev/null || { echo "tick_instructions: valgrind is not installed (scripts/install-deps.sh bench)"; exit 0; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
short=2 long=38
for seconds in $short $long; do
    printf 'clock 01-15-1994 12:00:00.00\nwait %s\n' "$seconds" >"run$seconds.txt"
    valgrind --tool=callgrind --callgrind-out-file="cg$seconds.out" "$binary" --headless "run$seconds.txt" \
        >/dev/null 2>"log$seconds.txt" || { cat "log$seconds.txt"; exit 1; }
done
python3 - "$short" "$long" <<'PY'
import re, subprocess, sys
short, long = (float(a) for a in sys.argv[1:3])
def costs(seconds):
    name = f"cg{seconds:g}.out"
    total = 0
    for line in open(name):
        if line.startswith("totals:") or line.startswith("summary:"):
            total = int(line.split()[1])
    text = subprocess.run(["callgrind_annotate", "--threshold=100", name], capture_output=True, text=True).stdout
    functions = {}
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+(?:(?:/|\?\?\?)[^:]*:)?(.*?)(?:\s+\[.*\])?$", line)
        if m and "PROGRAM TOTALS" not in line:
            functions[m.group(2)] = functions.get(m.group(2), 0) + int(m.group(1).replace(",", ""))
    return total, functions
t0, f0 = costs(short)
t1, f1 = costs(long)
ticks = (long - short) / 0.11
per_tick = (t1 - t0) / ticks
print(f"a counting tick: {per_tick:,.0f} instructions (program and headless host, callgrind; "
      f"{ticks:.0f} ticks of the main screen with its cars; goal at most 15,000)")
diff = sorted(((f1.get(k, 0) - f0.get(k, 0), k) for k in f1), reverse=True)[:8]
for cost, name in diff:
    if cost <= 0: break
    print(f"  {cost / ticks:9,.0f} a tick {100 * cost / (t1 - t0):5.1f} %  {name[:100]}")
PY

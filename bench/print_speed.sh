#!/usr/bin/env bash
# How fast `klok94 --print` (and --json, --at) starts and ends, as a status bar calling it every
# second sees it, against `date`, the smallest program a bar runs for a figure: the wall time
# from exec to exit, median and slowest of 200 runs each, taken in turns so that a busy moment
# of a shared machine falls on all of them (goal: --print at most 1.6 times date). The other
# start-ups, exec to the first page shown in the window and headless beside `klok94 --version`,
# are bench_startup's.
#   bench/print_speed.sh path/to/klok94
set -u
binary=$(realpath "${1:?usage: $0 path/to/klok94}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

python3 - "$binary" <<'PY'
import statistics, subprocess, sys, time
binary = sys.argv[1]
commands = [["date"], [binary, "--print"], [binary, "--print", "--json"],
            [binary, "--print", "--at", "09-01-1998 23:15:00"]]
times = {i: [] for i in range(len(commands))}
for _ in range(200):
    for i, command in enumerate(commands):
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
        times[i].append((time.perf_counter() - start) * 1000)
date = statistics.median(times[0])
print(f"date: median {date:.2f} ms, slowest {max(times[0]):.2f} ms (200 runs)")
for i, command in enumerate(commands[1:], 1):
    median = statistics.median(times[i])
    name = "klok94 " + " ".join(command[1:])
    goal = " (goal at most 1.6x)" if i == 1 else ""
    print(f"{name}: median {median:.2f} ms, slowest {max(times[i]):.2f} ms: {median / date:.2f}x date{goal}")
PY

#!/usr/bin/env bash
# How fast `klok94 --print` (and --json) starts and ends, as a status bar calling it every
# second sees it: the wall time from exec to exit, median and slowest of 200 runs (goal: under
# 5 ms). The other start-ups, exec to the first page shown in the window and headless beside
# `klok94 --version`, are bench_startup's.
#   bench/print_speed.sh path/to/klok94
set -u
binary=$(realpath "${1:?usage: $0 path/to/klok94}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

python3 - "$binary" <<'PY'
import statistics, subprocess, sys, time
binary = sys.argv[1]
for args in (["--print"], ["--print", "--json"], ["--print", "--at", "09-01-1998 23:15:00"]):
    times = []
    for _ in range(200):
        start = time.perf_counter()
        subprocess.run([binary, *args], stdout=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - start) * 1000)
    print(f"klok94 {' '.join(args)}: median {statistics.median(times):.2f} ms, slowest {max(times):.2f} ms (200 runs)")
PY

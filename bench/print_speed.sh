#!/usr/bin/env bash
# How fast `klok94 --print` (and --json) starts and ends, as a status bar calling it every
# second sees it: the wall time from exec to exit, median and slowest of 200 runs (goal: under
# 5 ms). Beside it, the window host's start-up for comparison: from exec until its window is
# on a virtual X display (Xvfb), median of 5 starts, polled every 5 ms.
#   bench/print_speed.sh path/to/klok94
set -u
binary=$(realpath "${1:?usage: $0 path/to/klok94}")
scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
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

if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
    echo "window start-up: skipped (Xvfb or xdotool is not installed)"
    exit 0
fi
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>display 2>xvfb.log &
xvfb_pid=$!
for _ in $(seq 50); do [ -s display ] && break; sleep 0.1; done
[ -s display ] || { echo "window start-up: Xvfb did not start"; cat xvfb.log; exit 1; }
export DISPLAY=:$(head -n1 display)
unset WAYLAND_DISPLAY WAYLAND_SOCKET
export SDL_VIDEODRIVER=x11
python3 - "$binary" <<'PY'
import statistics, subprocess, sys, time
binary = sys.argv[1]
times = []
for _ in range(5):
    start = time.perf_counter()
    app = subprocess.Popen([binary, "--window"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^klok94 - "],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        if time.perf_counter() - start > 20:
            break
        time.sleep(0.005)
    times.append((time.perf_counter() - start) * 1000)
    app.terminate()
    app.wait()
print(f"klok94 --window until its window shows: median {statistics.median(times):.0f} ms, slowest {max(times):.0f} ms (5 starts)")
PY

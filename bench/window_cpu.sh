#!/usr/bin/env bash
# CPU time and peak memory of `klok94 --window` while the clock counts: the program runs in a
# virtual X display (Xvfb, 1920x1080, so the window opens at scale 2) for 30 seconds after it
# has started up, then is closed with Ctrl+Q as a user would.
#   bench/window_cpu.sh path/to/klok94        (WINDOW_BENCH_SECONDS=N for another span)
set -u

binary=${1:?usage: $0 path/to/klok94}
seconds=${WINDOW_BENCH_SECONDS:-30}
settle=3  # start-up is left out of the figure: SDL, X and the first page

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "window: skipped (Xvfb is not installed)"
    exit 0
fi
binary=$(realpath "$binary")
scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
if [ ! -s "$scratch/display" ]; then
    echo "window: Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1
fi
export DISPLAY=:$(head -n1 "$scratch/display")

# CPU seconds (user + system) of a process so far; the name field may hold blanks, so the
# fields are counted after its closing parenthesis.
ticks=$(getconf CLK_TCK)
cpu_seconds() { sed 's/.*) //' "/proc/$1/stat" | awk -v hz="$ticks" '{ printf "%.2f", ($12 + $13) / hz }'; }

# In an empty directory, so that the built-in figures are used, not a data file lying about.
(cd "$scratch" && exec "$binary" --window >"$scratch/out.log" 2>&1) &
app_pid=$!
sleep "$settle"
if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "window: klok94 --window ended at start-up:"; cat "$scratch/out.log"; exit 1
fi
start_cpu=$(cpu_seconds "$app_pid")
sleep "$seconds"
if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "window: klok94 --window ended while it was measured:"; cat "$scratch/out.log"; exit 1
fi
end_cpu=$(cpu_seconds "$app_pid")
peak_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status")

awk -v a="$start_cpu" -v b="$end_cpu" -v s="$seconds" -v kib="$peak_kib" 'BEGIN {
    printf "window: CPU %.2f %% of one core over %d s, peak RSS %d MiB\n", (b - a) / s * 100, s, (kib + 1023) / 1024
    printf "window: start-up (first %s s) took %.2f s of CPU\n", '"$settle"', a
}'

# Close it as a user would; a program that does not listen is killed.
how="Ctrl+Q"
if command -v xdotool >/dev/null 2>&1; then
    window=$(xdotool search --pid "$app_pid" 2>/dev/null | head -n1)
    [ -n "$window" ] && xdotool windowfocus --sync "$window" key ctrl+q 2>/dev/null
fi
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
    how="a kill (Ctrl+Q did not close it)"
    kill "$app_pid"
fi
wait "$app_pid"
status=$?
app_pid=""
echo "window: closed by $how, exit status $status"

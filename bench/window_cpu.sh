#!/usr/bin/env bash
# What `klok94 --window` costs while it runs, on a virtual X display (Xvfb, 1920x1080, so the
# window opens at scale 2), the program started at noon on 01-15-1994:
#   - CPU of klok94 and of the X server, each printed, as a share of one core: while the main
#     screen counts (COUNTING_SECONDS, default 40; also as microseconds a tick), and over the
#     whole cycle of the main screen from its start to the end of the homes scene that the cars
#     open (CYCLE_SECONDS, default 90);
#   - its memory as PSS at the end of the cycle;
#   - wake-ups a second (context switches of all its threads) on the main screen and while
#     each other screen waits for a key: facts, about, background, regarding, menu, an article
#     and the homes scene's final wait (keys typed with xdotool as a user does).
# CPU is the scheduler's nanosecond count (/proc/PID/task/*/schedstat). The machine may be
# shared: run it more than once and take the median.
#   bench/window_cpu.sh path/to/klok94
set -u

binary=${1:?usage: $0 path/to/klok94}
counting=${COUNTING_SECONDS:-40}
cycle=${CYCLE_SECONDS:-90}
settle=3  # start-up is left out: SDL, X and the first page

source "$(dirname "$0")/lib/window_bench.sh"

binary=$(realpath "$binary")
window_bench_start window 1920x1080

# In an empty directory, so that the built-in figures are used, not a data file lying about.
(cd "$scratch" && KLOK94_START="01-15-1994 12:00:00.00" exec "$binary" --window >"$scratch/out.log" 2>&1) &
app_pid=$!
sleep "$settle"
alive() {
    kill -0 "$app_pid" 2>/dev/null && return 0
    echo "window: klok94 --window ended $1:"; cat "$scratch/out.log"; exit 1
}
alive "at start-up"

t0_app=$(cpu_ns "$app_pid") t0_x=$(cpu_ns "$xvfb_pid") w0=$(switches "$app_pid")
sleep "$counting"
alive "while it was measured"
t1_app=$(cpu_ns "$app_pid") t1_x=$(cpu_ns "$xvfb_pid") w1=$(switches "$app_pid")
sleep $((cycle - counting))
alive "while it was measured"
t2_app=$(cpu_ns "$app_pid") t2_x=$(cpu_ns "$xvfb_pid")
pss=$(pss_kib "$app_pid")

show() {  # what A_APP B_APP A_X B_X SECONDS
    local app x
    app=$(percent "$2" "$3" "$6") x=$(percent "$4" "$5" "$6")
    awk -v what="$1" -v app="$app" -v x="$x" -v s="$6" 'BEGIN {
        printf "window: %-34s klok94 %.3f %% + X server %.3f %% = %.3f %% of one core over %d s\n", what, app, x, app + x, s }'
}
# The CPU of one tick (0.11 s) while the main screen counts, in microseconds.
per_tick() { awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { printf "%.0f", (b - a) / 1e3 / (s / 0.11) }'; }
show "while the main screen counts:" "$t0_app" "$t1_app" "$t0_x" "$t1_x" "$counting"
printf 'window: %-34s klok94 %s us + X server %s us\n' "CPU a tick while it counts:" \
    "$(per_tick "$t0_app" "$t1_app" "$counting")" "$(per_tick "$t0_x" "$t1_x" "$counting")"
show "over a cycle with the homes scene:" "$t0_app" "$t2_app" "$t0_x" "$t2_x" "$cycle"
awk -v kib="$pss" 'BEGIN { printf "window: memory (PSS) %.1f MiB\n", kib / 1024 }'

# Wake-ups a second of each screen while it waits, between the keys that open and close it.
window=""
if command -v xdotool >/dev/null 2>&1; then
    window=$(xdotool search --pid "$app_pid" 2>/dev/null | head -n1)
fi
press() { xdotool windowfocus --sync "$window" key --delay 50 "$@" 2>/dev/null; }
wakeups() {  # name settle-seconds open-keys... -- close-keys...
    local name=$1 wait=$2 open=() close=() seen=0 a b
    shift 2
    for key in "$@"; do
        if [ "$key" = "--" ]; then seen=1; elif [ $seen = 0 ]; then open+=("$key"); else close+=("$key"); fi
    done
    [ ${#open[@]} -gt 0 ] && press "${open[@]}"
    sleep "$wait"
    a=$(switches "$app_pid")
    sleep 10
    b=$(switches "$app_pid")
    [ ${#close[@]} -gt 0 ] && press "${close[@]}"
    sleep 1.5
    printf '%s %s/s  ' "$name" "$(per_second "$a" "$b" 10)"
}
printf 'window: wake-ups a second: main screen %s/s  ' "$(per_second "$w0" "$w1" "$counting")"
if [ -n "$window" ]; then
    wakeups facts 1.5 f -- Return
    wakeups about 1.5 b -- x
    wakeups background 1.5 b b -- Return
    wakeups regarding 1.5 r -- x
    wakeups menu 1.5 m -- x
    wakeups article 1.5 p -- Escape
    wakeups "homes' final wait" 7 t -- x
    echo
else
    echo "(the other screens skipped: xdotool is not installed)"
fi
alive "while its screens were opened"

# Close it as a user would; a program that does not listen is killed.
how="Ctrl+Q"
[ -n "$window" ] && press ctrl+q
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
    how="a kill (Ctrl+Q did not close it)"
    kill "$app_pid"
fi
wait "$app_pid"
status=$?
app_pid=""
echo "window: closed by $how, exit status $status"

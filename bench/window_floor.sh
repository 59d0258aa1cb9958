#!/usr/bin/env bash
# The window's cost against its floor, in one run on one virtual X display (Xvfb): klok94
# --window at scale 1 (and at scale 2) while the main screen counts, and x_floor_client (beside
# the binary; bench/x_floor_client.cpp), an X client that does only what a tick must (a
# counter's changed digits put into a 640x480 window every 0.11 s), each for SECONDS (default
# 12) in each of ROUNDS rounds (default 5), taken in turns so that a busy moment of a shared
# machine falls on all of them. CPU is the scheduler's nanosecond count of the program and of the
# X server together (goal at scale 1: at most 1.2 times the floor), over all rounds and round by
# round.
#   bench/window_floor.sh path/to/klok94 [SECONDS [ROUNDS]]
set -u
binary=${1:?usage: $0 path/to/klok94 [SECONDS]}
seconds=${2:-${FLOOR_SECONDS:-12}}
rounds=${3:-${FLOOR_ROUNDS:-5}}
settle=3
source "$(dirname "$0")/lib/window_bench.sh"
binary=$(realpath "$binary")
floor=$(dirname "$binary")/x_floor_client
if [ ! -x "$floor" ]; then echo "window floor: skipped ($floor is not built)"; exit 0; fi
window_bench_start "window floor" 1920x1080

# measure NAME COMMAND...: the CPU of the command and of the X server over SECONDS after SETTLE,
# in nanoseconds, "app x".
measure() {
    local name=$1
    shift
    (cd "$scratch" && exec "$@" >"$scratch/out.log" 2>&1) &
    app_pid=$!
    sleep "$settle"
    kill -0 "$app_pid" 2>/dev/null || { echo "window floor: $name ended early:" >&2; cat "$scratch/out.log" >&2; echo "0 0"; return; }
    local a0 x0 a1 x1
    a0=$(cpu_ns "$app_pid") x0=$(cpu_ns "$xvfb_pid")
    sleep "$seconds"
    a1=$(cpu_ns "$app_pid") x1=$(cpu_ns "$xvfb_pid")
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
    echo "$((a1 - a0)) $((x1 - x0))"
}
export KLOK94_START="01-15-1994 12:00:00.00"
# Each round's CPU, "floor_app floor_x one_app one_x two_app two_x", a line a round.
figures=$scratch/rounds.txt
for _ in $(seq "$rounds"); do
    read -r fa fx < <(measure floor "$floor" $((seconds + settle + 5)))
    [ "$fa" != 0 ] || exit 1
    read -r oa ox < <(measure window "$binary" --window --scale 1)
    [ "$oa" != 0 ] || exit 1
    read -r ta tx < <(measure window "$binary" --window --scale 2)
    [ "$ta" != 0 ] || exit 1
    echo "$fa $fx $oa $ox $ta $tx" >>"$figures"
done
# The figures over all rounds together, and each round's ratio at scale 1 with their median:
# a busy moment of a shared machine moves one round, not the median.
awk -v s=$((seconds * rounds)) '
    { fa += $1; fx += $2; oa += $3; ox += $4; ta += $5; tx += $6; ratio[NR] = ($3 + $4) / ($1 + $2) }
    END {
        f = fa + fx
        n = NR
        for (i = 2; i <= n; ++i)  # in order (insertion; any awk)
            for (j = i; j > 1 && ratio[j - 1] > ratio[j]; --j) { t = ratio[j]; ratio[j] = ratio[j - 1]; ratio[j - 1] = t }
        median = n % 2 ? ratio[(n + 1) / 2] : (ratio[n / 2] + ratio[n / 2 + 1]) / 2
        each = ""
        for (i = 1; i <= n; ++i) each = each sprintf(" %.2f", ratio[i])
        printf "window floor: x_floor_client %.3f %% + X server %.3f %% of one core over %d s\n", fa / s / 1e7, fx / s / 1e7, s
        printf "window floor: scale 1: klok94 %.3f %% + X server %.3f %%: %.2fx the floor (program alone %.2fx)\n",
            oa / s / 1e7, ox / s / 1e7, (oa + ox) / f, oa / fa
        printf "window floor: scale 1, round by round:%s; median %.2fx (goal at most 1.2x)\n", each, median
        printf "window floor: scale 2: klok94 %.3f %% + X server %.3f %%: %.2fx the floor\n", ta / s / 1e7, tx / s / 1e7, (ta + tx) / f
    }' "$figures"

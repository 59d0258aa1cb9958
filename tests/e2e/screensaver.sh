#!/usr/bin/env bash
# The screensaver: the window host drawing into a window it is given, on virtual X servers
# (Xvfb) that start with the classic woven root background, so that black bars and a cleared
# screen can be told from the server's own background. The root window (--root, and
# XSCREENSAVER_WINDOW naming it, as screensaver daemons set it), and a window of another
# program (XSCREENSAVER_WINDOW with --root, as xscreensaver starts its programs; --window-id
# with both, as its settings dialog starts its preview; XSCREENSAVER_WINDOW alone): each screenshot equals the headless host's snapshot of the same
# moment (both start at the same date and time: KLOK94_START and a clock line) scaled by the
# largest whole factor that fits, nearest neighbour, centred on black, apart from the parts of
# the page that follow the seconds gone by (the two counters, the car panel, its rate lines),
# painted black in both. So one comparison proves the page, its scale and place, and the black
# around it, over the whole screen or window. SIGTERM ends it within a second with status 0
# and leaves the screen as it found it, no shared memory and no process; the given window
# resized moves the page to its new place and scale; the window destroyed ends it with status
# 0 and no word. A window that is not there, or a bad XSCREENSAVER_WINDOW, is refused.
#   tests/e2e/screensaver.sh path/to/klok94      exit 77: skipped, a tool is missing
#   SCREENSAVER_E2E_KEEP=1 keeps the screenshots and expected images.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/lib/checks.sh"
. "$here/lib/xvfb.sh"
bin=$(realpath "${1:?usage: $0 path/to/klok94}")
for tool in Xvfb xdotool xwininfo import compare python3 ipcs; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool not installed"; exit 77; }
done
convert=$(dirname "$(command -v compare)")/convert
[ -x "$convert" ] || convert=convert

scratch=$(mktemp -d)
app_pid=""
owner_pid=""
mark="klok94-screensaver-$$-$RANDOM"
# The processes that came from the program: they carry the mark in their environment.
marked() { { grep -lsa "KLOK94_TEST_MARK=$mark" /proc/[0-9]*/environ 2>/dev/null || true; } | cut -d/ -f3; }
# shellcheck disable=SC2317  # run by the EXIT trap, which shellcheck 0.9 takes for unreachable
cleanup() {
    set +e  # what is gone already is no failure
    for pid in $(marked); do kill "$pid" 2>/dev/null; done
    [ -n "$owner_pid" ] && kill "$owner_pid" 2>/dev/null
    xvfb_stop
    wait 2>/dev/null
    if [ "$failures" -eq 0 ] && [ -z "${SCREENSAVER_E2E_KEEP:-}" ]; then rm -rf "$scratch"; else echo "The images are kept in $scratch"; fi
}
trap cleanup EXIT

printf 'leak:libdbus-1.so\n' >"$scratch/leaks.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$scratch/leaks.supp"
unset XSCREENSAVER_WINDOW SDL_VIDEODRIVER

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }

start="01-15-1994 12:00:00.00"
timeout=20  # seconds any expected picture may take to show (sanitizer builds are slow)
# The page areas that follow the time gone by (page pixels x0,y0,x1,y1): the debt counter, the
# per-taxpayer counter, the inside of the car panel, and the rate lines under it.
masks=("40,80,223,95" "72,176,191,191" "254,59,616,295" "264,336,609,367")

# The headless host's page two seconds after the common start: what every screenshot shows.
mkdir -p "$scratch/headless"
printf 'clock %s\nwait 2\nsnapshot main.png\n' "$start" >"$scratch/headless/script.txt"
(cd "$scratch/headless" && "$bin" --headless script.txt >log 2>&1) || { fail "the headless run:"; cat "$scratch/headless/log"; exit 1; }
ref="$scratch/headless/main.png"

# A virtual X server of the given size with the woven root background, in place of the last.
start_x() {  # WIDTHxHEIGHT
    xvfb_start "$scratch" "$1" -noreset -retro
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
}

# Starts the program with the given environment and options, as a screensaver daemon does, in
# an empty folder (the built-in figures, not a data file lying about).
start_saver() {  # name env-assignments... -- options...
    app_log="$scratch/$1.log"; shift
    local assignments=()
    while [ "$1" != "--" ]; do assignments+=("$1"); shift; done
    shift
    mkdir -p "$scratch/run"
    (cd "$scratch/run" && exec env KLOK94_TEST_MARK="$mark" KLOK94_START="$start" "${assignments[@]}" "$bin" "$@" >"$app_log" 2>&1) &
    app_pid=$!
}

# Whether the program still runs (its process, not yet reaped, may be a zombie).
running() { case "$(ps -o stat= -p "$app_pid" 2>/dev/null)" in "" | Z*) return 1 ;; *) return 0 ;; esac; }

# Where the page lies in a window or screen of WxH (the largest whole scale that fits, centred;
# in a window smaller than the page, shrunk to the largest size of its shape that fits): sets
# `placed`, `draws` to ImageMagick's drawing of the masks there, `scaled` to the headless page
# placed as the window must show it (shrunk: each window pixel the average of the page pixels it
# covers, ImageMagick's -scale) and `fuzz` to the rounding a comparison allows.
place() {  # w h
    local w=$1 h=$2 s x y m x0 y0 x1 y1 pw ph
    s=$((w / 640 < h / 480 ? w / 640 : h / 480))
    draws=(-fill black -stroke none)
    fuzz=()
    if [ "$s" -ge 1 ]; then
        x=$(((w - 640 * s) / 2)); y=$(((h - 480 * s) / 2))
        placed="scale $s at +$x+$y"
        for m in "${masks[@]}"; do
            IFS=, read -r x0 y0 x1 y1 <<<"$m"
            draws+=(-draw "rectangle $((x0 * s + x)),$((y0 * s + y)) $(((x1 + 1) * s + x - 1)),$(((y1 + 1) * s + y - 1))")
        done
        scaled=(\( "$ref" -sample "$((s * 100))%" \) -geometry "+$x+$y" -composite)
        return
    fi
    if [ $((w * 480)) -le $((h * 640)) ]; then pw=$w; ph=$((w * 480 / 640)); else ph=$h; pw=$((h * 640 / 480)); fi
    x=$(((w - pw) / 2)); y=$(((h - ph) / 2))
    placed="${pw}x${ph} (area-sampled) at +$x+$y"
    for m in "${masks[@]}"; do  # each mask grown to the window pixels that cover any of it
        IFS=, read -r x0 y0 x1 y1 <<<"$m"
        draws+=(-draw "rectangle $((x0 * pw / 640 + x - 1)),$((y0 * ph / 480 + y - 1)) $(((x1 + 1) * pw / 640 + x + 1)),$(((y1 + 1) * ph / 480 + y + 1))")
    done
    scaled=(\( "$ref" -scale "${pw}x${ph}!" \) -geometry "+$x+$y" -composite)
    fuzz=(-fuzz 3%)
}

# Waits until the window (root: the whole screen) shows the page as the headless host draws it.
expect_page() {  # moment window
    local moment=$1 window=$2 name w h differing="" deadline=$((SECONDS + timeout)) t0
    name=$(echo "$moment" | tr -c 'A-Za-z0-9\n' '-')
    t0=$(now)
    while [ $SECONDS -lt $deadline ]; do
        if ! running; then fail "$moment: klok94 has ended:"; tail -n 20 "$app_log"; return; fi
        if import -window "$window" "$scratch/$name-shown-full.png" 2>/dev/null; then
            read -r w h < <(identify -format '%w %h\n' "$scratch/$name-shown-full.png") || true
            place "$w" "$h"
            "$convert" -size "${w}x${h}" xc:black "${scaled[@]}" "${draws[@]}" -type TrueColor "PNG24:$scratch/$name-expected.png"
            "$convert" "$scratch/$name-shown-full.png" "${draws[@]}" -type TrueColor "PNG24:$scratch/$name-shown.png"
            differing=$(compare "${fuzz[@]}" -metric AE "$scratch/$name-shown.png" "$scratch/$name-expected.png" "$scratch/$name-difference.png" 2>&1 || true)
            if [ "$differing" = "0" ]; then
                ok "$moment: ${w}x${h} shows the headless page at $placed on black ($(seconds_since "$t0")s)"
                return 0
            fi
        fi
        sleep 0.2
    done
    fail "$moment: $differing pixels of ${w:-?}x${h:-?} differ from the headless page at ${placed:-?}; see $scratch/$name-*.png"
}

# The debt counter counts: two looks at it a second apart differ.
expect_counting() {  # moment window y height
    import -window "$2" -crop "640x$4+0+$3" +repage "$scratch/counter1.png"
    sleep 1
    import -window "$2" -crop "640x$4+0+$3" +repage "$scratch/counter2.png"
    if compare -metric AE "$scratch/counter1.png" "$scratch/counter2.png" null: 2>/dev/null; then
        fail "$1: the debt counter did not change in a second"
    else
        ok "$1: the debt counter counts"
    fi
}

# Waits for the program to end by itself (or after a signal sent at t0) and checks its status,
# what it said and how long it took.
expect_end() {  # moment status within-seconds t0
    local deadline=$((SECONDS + 10)) status took
    while [ $SECONDS -lt $deadline ] && running; do sleep 0.01; done
    if running; then
        fail "$1: klok94 still runs 10s later"; kill "$app_pid" || true; wait "$app_pid" 2>/dev/null || true; app_pid=""; return
    fi
    status=0
    wait "$app_pid" || status=$?
    took=$(seconds_since "$4")
    if [ "$status" -ne "$2" ]; then fail "$1: status $status, expected $2:"; cat "$app_log"
    elif [ -s "$app_log" ]; then fail "$1: klok94 said something:"; cat "$app_log"
    elif awk -v t="$took" -v limit="$3" 'BEGIN { exit !(t < limit) }'; then ok "$1: klok94 ended with status $2 in ${took}s, without a word"
    else fail "$1: klok94 took ${took}s to end, more than $3s"
    fi
    local left
    left=$(ipcs -m -p | awk -v p="$app_pid" '$3 == p { print $1 }')
    if [ -z "$left" ]; then
        ok "$1: no shared memory of it is left"
    else
        fail "$1: shared memory segments $left of it are left"
    fi
    left=$(marked)
    if [ -z "$left" ]; then
        ok "$1: no process of it is left"
    else
        fail "$1: processes $left of it are left"
    fi
    app_pid=""
}

# SIGTERM, as a daemon ends its screensaver; afterwards the screen shows what it showed before.
expect_sigterm_end() {  # moment screen-before
    # The program draws into shared memory that the X server reads (SDL's MIT-SHM): while it
    # runs, the segment is there, so that the check that none is left means something.
    if [ -n "$(ipcs -m -p | awk -v p="$app_pid" '$3 == p')" ]; then ok "$1: klok94 draws through shared memory"; fi
    local t0
    t0=$(now)
    kill -TERM "$app_pid" || true  # expect_end says what came of it
    expect_end "$1: SIGTERM" 0 1 "$t0"
    if [ -n "$2" ]; then
        import -window root "$scratch/after.png"
        local differing
        differing=$(compare -metric AE "$2" "$scratch/after.png" null: 2>&1 || true)
        if [ "$differing" = "0" ]; then
            ok "$1: the screen shows what it showed before klok94 started"
        else
            fail "$1: $differing pixels of the screen differ from before klok94 started"
        fi
    fi
}

# A window of another program (a daemon's), mapped at +100+50 with a white background; its
# owner runs until it is killed, and the server destroys the window then.
open_owner_window() {  # WxH
    : >"$scratch/owner"
    python3 "$here/owner_window.py" "$1" >"$scratch/owner" &
    owner_pid=$!
    for _ in $(seq 100); do [ -s "$scratch/owner" ] && break; sleep 0.05; done
    given=$(head -n1 "$scratch/owner")
    [ -n "$given" ] || { fail "the window of another program did not open"; exit 1; }
}

# --- The root window: --root on a 1400x1000 screen (scale 2), ended by SIGTERM.
start_x 1400x1000
import -window root "$scratch/before.png"
start_saver root -- --root
expect_page "--root" root
expect_counting "--root" root $((80 * 2 + 20)) 32
expect_sigterm_end "--root" "$scratch/before.png"

# --- XSCREENSAVER_WINDOW naming the root window, with --root and alone (1024x768: scale 1).
start_x 1024x768
import -window root "$scratch/before.png"
start_saver xscreensaver-window-root "XSCREENSAVER_WINDOW=$root" -- --root
expect_page "XSCREENSAVER_WINDOW=$root --root" root
expect_sigterm_end "XSCREENSAVER_WINDOW=$root --root" "$scratch/before.png"
# With the data file named, as a daemon's command line may: the same figures as the built-in ones.
echo "325000000000, 4351000000000, 112492218" >"$scratch/figures.dat"
start_saver xscreensaver-window-alone "XSCREENSAVER_WINDOW=$((root))" -- --data "$scratch/figures.dat"
expect_page "XSCREENSAVER_WINDOW=$((root)) alone" root
expect_sigterm_end "XSCREENSAVER_WINDOW=$((root)) alone" "$scratch/before.png"

# --- A daemon's window (XSCREENSAVER_WINDOW with --root, as xscreensaver starts its programs):
# the page goes there and nowhere else, follows the window's size, and ends with the window.
start_x 1920x1080
import -window root "$scratch/before.png"
open_owner_window 800x600
import -window root "$scratch/before-with-window.png"
given_hex=$(printf '0x%x' "$given")
start_saver daemon-window "XSCREENSAVER_WINDOW=$given_hex" -- --root
expect_page "XSCREENSAVER_WINDOW=$given_hex --root, an 800x600 window" "$given"
import -window root "$scratch/screen.png"
"$convert" "$scratch/screen.png" -fill black -draw "rectangle 100,50 899,649" "$scratch/screen-outside.png"
"$convert" "$scratch/before-with-window.png" -fill black -draw "rectangle 100,50 899,649" "$scratch/before-outside.png"
differing=$(compare -metric AE "$scratch/screen-outside.png" "$scratch/before-outside.png" null: 2>&1 || true)
if [ "$differing" = "0" ]; then
    ok "the screen outside the given window is as it was"
else
    fail "$differing pixels outside the given window changed"
fi
xdotool windowsize "$given" 1500 1000
expect_page "the given window resized to 1500x1000" "$given"
xdotool windowsize "$given" 700 500
expect_page "the given window resized to 700x500" "$given"
# Smaller than the page (a preview pane): shrunk at 0.83, 0.75 and 0.5 by area sampling.
for size in 533x400 480x360 320x240; do
    xdotool windowsize "$given" "${size%x*}" "${size#*x}"
    expect_page "the given window resized to $size" "$given"
done
t0=$(now)
xdotool windowclose "$given"
expect_end "the given window destroyed" 0 1 "$t0"
kill "$owner_pid" 2>/dev/null || true; wait "$owner_pid" 2>/dev/null || true; owner_pid=""

# --- --window-id, in decimal, with --root and XSCREENSAVER_WINDOW beside it, as xscreensaver's
# settings dialog starts its preview (there both name the preview's window; here
# XSCREENSAVER_WINDOW names the root, to show that the window named outright wins). The
# window's owner goes, and its window with it.
open_owner_window 640x480
start_saver window-id "XSCREENSAVER_WINDOW=$root" -- --root --window-id "$given"
expect_page "--root --window-id $given" "$given"
t0=$(now)
kill "$owner_pid"; wait "$owner_pid" 2>/dev/null || true; owner_pid=""
expect_end "the window's owner gone" 0 1 "$t0"

# --- SIGTERM at any moment of the start, from the program's first instruction (once SIGTERM is
# held, as /proc shows, or the window program it starts runs), up to 20 ms later: status 0 every time, as a daemon that ends its
# screensaver at once expects. (Before that only the dynamic loader runs.)
early=0
for cycle in $(seq 60); do
    env KLOK94_TEST_MARK="$mark" "$bin" --root >"$scratch/early.log" 2>&1 &
    pid=$!
    # its first instruction has run (SIGTERM held), or the window program has been started
    for _ in $(seq 2000); do
        blocked=$(awk '/^SigBlk:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        [ -n "$blocked" ] && [ $((0x$blocked & 0x4000)) -ne 0 ] && break
        case "$(readlink "/proc/$pid/exe" 2>/dev/null)" in *klok94-window) break ;; esac
    done
    [ $((cycle % 20)) -gt 0 ] && sleep "0.$(printf '%03d' $((cycle % 20)))"
    kill -TERM "$pid" || true  # its status says whether it ended as it should
    status=0
    wait "$pid" || status=$?
    if [ "$status" -ne 0 ]; then early=$((early + 1)); echo "  cycle $cycle: status $status"; cat "$scratch/early.log"; fi
done
if [ "$early" -eq 0 ]; then
    ok "SIGTERM in the first 20 ms of 60 starts: status 0 every time"
else
    fail "SIGTERM in the first 20 ms: $early of 60 starts did not end with status 0"
fi

# --- What is refused: a window that is not there, a value that is no window id.
for case in "no such window|2|there is no window 0x1fffff on the display|--window-id 0x1fffff" \
    "not an id|2|--window-id needs an X window id, decimal or 0x hexadecimal|--window-id 12ab" \
    "bad XSCREENSAVER_WINDOW|2|XSCREENSAVER_WINDOW=0xzz is not an X window id|--root"; do
    IFS='|' read -r what status message options <<<"$case"
    got=0
    # shellcheck disable=SC2086  # the case's options, a word each
    env XSCREENSAVER_WINDOW="$([ "$what" = "bad XSCREENSAVER_WINDOW" ] && echo 0xzz)" "$bin" $options >"$scratch/out" 2>&1 || got=$?
    if [ "$got" -eq "$status" ] && grep -qF -- "$message" "$scratch/out"; then ok "$what: status $status, \"$message\""
    else fail "$what: status $got, expected $status with \"$message\":"; cat "$scratch/out"; fi
done

echo "screensaver: $failures failed"
finish

#!/usr/bin/env bash
# The real window: `klok94 --window` on a virtual X server (Xvfb), driven with keys from xdotool
# as a user types them, its screenshots compared pixel for pixel with the headless host's
# snapshots of the same moments. Both start at the same date and time (KLOK94_START for the
# window, a clock line for the headless script); the parts of the page that follow the seconds
# gone by (the two counters, the car panel, the rate lines below it) are painted black in both
# before they are compared. The headless page is scaled up and placed as the window must show
# it (the largest whole factor that fits, nearest neighbour, centred between black bars), so
# one comparison checks the page, its square pixels and the bars.
#   tests/e2e/window.sh path/to/klok94      exit 77: skipped, a tool is missing
#   WINDOW_E2E_KEEP=1 keeps the screenshots and expected images of every moment.
set -euo pipefail

here=$(dirname "$(realpath "$0")")
. "$here/lib/checks.sh"
. "$here/lib/xvfb.sh"
bin=$(realpath "${1:?usage: $0 path/to/klok94}")
if ! command -v Xvfb >/dev/null 2>&1; then echo "SKIPPED: Xvfb not installed"; exit 77; fi
for tool in xdotool import compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then echo "SKIPPED: $tool not installed"; exit 77; fi
done
# ImageMagick's own convert, the one beside its compare.
convert=$(dirname "$(command -v compare)")/convert
[ -x "$convert" ] || convert=convert

scratch=$(mktemp -d)
app_pid=""
wm_pid=""
# shellcheck disable=SC2317  # run by the EXIT trap, which shellcheck 0.9 takes for unreachable
cleanup() {
    set +e  # what is gone already is no failure
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    xvfb_stop
    wait 2>/dev/null
    if [ "$failures" -eq 0 ] && [ -z "${WINDOW_E2E_KEEP:-}" ]; then
        rm -rf "$scratch"
    else
        echo "The images are kept in $scratch (a folder for each moment under moments/)"
    fi
}
trap cleanup EXIT

# A sanitizer build reports a leak inside the D-Bus library that SDL brings in; that one alone
# is suppressed, leaks of the program itself still fail the run.
printf 'leak:libdbus-1.so\n' >"$scratch/leaks.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$scratch/leaks.supp"

# The window goes to the virtual X server even from a desktop session with Wayland.
export SDL_VIDEODRIVER=x11

started=$(date +%s.%N)
elapsed() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }

start="01-15-1994 12:00:00.00"  # noon: no moment of the test is near midnight
timeout=20                      # seconds any expected state may take to show (sanitizer builds are slow)

# The page areas that follow the time gone by, as page pixel rectangles x0,y0,x1,y1: the debt
# counter on row 6, the per-taxpayer counter on row 12, the inside of the car panel, and rows
# 22-23 of the what-if panel, where the car animation replaces the remark by its rate lines.
masks=("40,80,223,95" "72,176,191,191" "254,59,616,295" "264,336,609,367")

# The headless host's snapshots for a run: a script of the given lines after the clock line.
headless() {  # dir script-lines...
    local dir=$1; shift
    mkdir -p "$dir"
    { echo "clock $start"; printf '%s\n' "$@"; } >"$dir/script.txt"
    if ! (cd "$dir" && "$bin" --headless script.txt >headless.log 2>&1); then
        fail "headless run for the reference snapshots:"; cat "$dir/headless.log"; exit 1
    fi
}

# A virtual X server of the given size, on a display number it picks itself.
start_x() {  # WIDTHxHEIGHT
    xvfb_start "$scratch" "$1"
}

stop_x() {
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
    xvfb_stop
    wm_pid=""
}

# Starts klok94 --window in an empty folder (so the built-in figures are used, not a data file
# lying about) and waits for its window; sets `window` to its id.
start_window() {  # run-name
    mkdir -p "$scratch/$1/run"
    app_log="$scratch/$1/app.log"
    (cd "$scratch/$1/run" && KLOK94_START="$start" exec "$bin" --window >"$app_log" 2>&1) &
    app_pid=$!
    window=$(timeout "$timeout" xdotool search --sync --onlyvisible --name '^klok94' 2>/dev/null | head -n1 || true)
    if [ -z "$window" ]; then
        fail "$1: no window named klok94 within ${timeout}s"; cat "$app_log"; exit 1
    fi
}

# Waits for the window to have the given size; prints its geometry otherwise, and returns 1
# for the checks that need that size.
expect_size() {  # moment width height
    local deadline=$((SECONDS + timeout)) geometry=""
    while [ $SECONDS -lt $deadline ]; do
        geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry:/ { print $2 }' || true)
        [ "$geometry" = "$2x$3" ] && { ok "$1: the window is $2x$3"; return 0; }
        sleep 0.1
    done
    fail "$1: the window is ${geometry:-gone}, expected $2x$3"
    return 1
}

# Paints the masks into an image of the window where the page lies at +x+y, scaled by s.
paint_masks() {  # in out s x y
    local draws=() m x0 y0 x1 y1
    for m in "${masks[@]}"; do
        IFS=, read -r x0 y0 x1 y1 <<<"$m"
        draws+=(-draw "rectangle $((x0 * $3 + $4)),$((y0 * $3 + $5)) $(((x1 + 1) * $3 + $4 - 1)),$(((y1 + 1) * $3 + $5 - 1))")
    done
    "$convert" "$1" -fill black -stroke none "${draws[@]}" "$2"
}

# The same for a page shrunk to PWxPH at +x+y: each mask grown to the window pixels that show
# any of its page pixels.
paint_shrunk_masks() {  # in out pw ph x y
    local draws=() m x0 y0 x1 y1
    for m in "${masks[@]}"; do
        IFS=, read -r x0 y0 x1 y1 <<<"$m"
        draws+=(-draw "rectangle $((x0 * $3 / 640 + $5 - 1)),$((y0 * $4 / 480 + $6 - 1)) $(((x1 + 1) * $3 / 640 + $5 + 1)),$(((y1 + 1) * $4 / 480 + $6 + 1))")
    done
    "$convert" "$1" -fill black -stroke none "${draws[@]}" "$2"
}

# Waits until the window shows the headless snapshot REF as the window host must show it in a
# window of its present size, apart from the masks. On failure the last screenshot, the
# expected image and their difference are kept under the moment's name.
expect_page() {  # moment ref
    local moment=$1 ref=$2 name
    name=$(echo "$1" | tr -c 'A-Za-z0-9\n' '-')
    local dir="$scratch/moments/$name"
    mkdir -p "$dir"
    local t0 w h s x y differing="" deadline=$((SECONDS + timeout))
    t0=$(date +%s.%N)
    while [ $SECONDS -lt $deadline ]; do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            fail "$moment: klok94 has ended:"; tail -n 30 "$app_log"
            return
        fi
        if import -window "$window" "$dir/screenshot.png" 2>/dev/null; then
            read -r w h < <(identify -format '%w %h\n' "$dir/screenshot.png") || true
            s=$(( w / 640 < h / 480 ? w / 640 : h / 480 ))
            x=$(( (w - 640 * s) / 2 )); y=$(( (h - 480 * s) / 2 ))
            if [ "$s" -ge 1 ]; then
                "$convert" -size "${w}x${h}" xc:black \( "$ref" -sample "$((s * 100))%" \) \
                    -geometry "+$x+$y" -composite -type TrueColor "PNG24:$dir/expected-full.png"
                paint_masks "$dir/expected-full.png" "$dir/expected.png" "$s" "$x" "$y"
                paint_masks "$dir/screenshot.png" "$dir/shown.png" "$s" "$x" "$y"
                differing=$(compare -metric AE "$dir/shown.png" "$dir/expected.png" "$dir/difference.png" 2>&1 || true)
                if [ "$differing" = "0" ]; then
                    ok "$moment: the page equals the headless snapshot (window ${w}x${h}, scale $s at +$x+$y; $(elapsed "$t0")s)"
                    return 0
                fi
            else
                # A window smaller than the page shows it shrunk to the largest size of its
                # shape that fits, each window pixel the average of the page pixels it covers
                # (ImageMagick's -scale), equal but for rounding.
                local pw ph
                if [ $((w * 480)) -le $((h * 640)) ]; then pw=$w; ph=$((w * 480 / 640)); else ph=$h; pw=$((h * 640 / 480)); fi
                x=$(( (w - pw) / 2 )); y=$(( (h - ph) / 2 ))
                "$convert" -size "${w}x${h}" xc:black \( "$ref" -scale "${pw}x${ph}!" \) \
                    -geometry "+$x+$y" -composite -type TrueColor "PNG24:$dir/expected-full.png"
                paint_shrunk_masks "$dir/expected-full.png" "$dir/expected.png" "$pw" "$ph" "$x" "$y"
                paint_shrunk_masks "$dir/screenshot.png" "$dir/shown.png" "$pw" "$ph" "$x" "$y"
                differing=$(compare -fuzz 3% -metric AE "$dir/shown.png" "$dir/expected.png" "$dir/difference.png" 2>&1 || true)
                if [ "$differing" = "0" ]; then
                    ok "$moment: the page equals the headless snapshot area-sampled to ${pw}x${ph} (window ${w}x${h} at +$x+$y; $(elapsed "$t0")s)"
                    return 0
                fi
                s="${pw}x${ph}"
            fi
        fi
        sleep 0.2
    done
    fail "$moment: $differing pixels of the window ${w:-?}x${h:-?} (page at scale ${s:-?} at +${x:-?}+${y:-?}) differ from the headless snapshot $(basename "$ref") after ${timeout}s; see $dir"
}

# Waits for the program to end by itself and checks its exit status.
expect_exit() {  # moment
    local deadline=$((SECONDS + 10)) t0
    t0=$(date +%s.%N)
    while [ $SECONDS -lt $deadline ] && kill -0 "$app_pid" 2>/dev/null; do sleep 0.05; done
    if kill -0 "$app_pid" 2>/dev/null; then
        fail "$1: klok94 still runs 10s later"
        kill "$app_pid" || true; wait "$app_pid" 2>/dev/null || true; app_pid=""
        return
    fi
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    if [ "$status" -eq 0 ]; then
        ok "$1: klok94 ended with status 0 ($(elapsed "$t0")s)"
    else
        fail "$1: klok94 ended with status $status:"; tail -n 30 "$app_log"
    fi
}

# Waits for the program to end after its window was destroyed by another program, and checks
# that it ends as the manual says: status 3, a message that says what happened, and none of
# Xlib's raw error text.
expect_window_lost() {  # moment
    local deadline=$((SECONDS + 10))
    while [ $SECONDS -lt $deadline ] && kill -0 "$app_pid" 2>/dev/null; do sleep 0.05; done
    if kill -0 "$app_pid" 2>/dev/null; then
        fail "$1: klok94 still runs 10s after its window was destroyed"
        kill "$app_pid" || true; wait "$app_pid" 2>/dev/null || true; app_pid=""
        return
    fi
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    if [ "$status" -eq 3 ] && grep -qx "klok94: the window was closed by another program; the clock ends" "$app_log" &&
        ! grep -q -e "X Error" -e "BadWindow" -e "BadDrawable" "$app_log"; then
        ok "$1: klok94 ends with status 3 and says the window was closed by another program"
    else
        fail "$1: status $status, expected 3 with the message alone:"; tail -n 10 "$app_log"
    fi
}

keys() { xdotool type --window "$window" --delay 30 "$1"; }
key() { xdotool key --window "$window" "$@"; }
# The key that ends the program closes the window before its release is sent: xdotool's
# complaint about the vanished window is no failure.
last_key() { xdotool key --window "$window" "$@" 2>/dev/null || true; }

# What a window manager sends a window when its close button is clicked (WM_PROTOCOLS with
# WM_DELETE_WINDOW), sent by hand: no tool here sends it, and no window manager runs.
close_window() {  # window-id
    python3 "$here/close_request.py" "$1"
}

# --- A desktop of 1920x1080 with no window manager: opening, keys, resizing, full screen, Q.
run=main
headless "$scratch/$run" "wait 2" "snapshot main.png" "keys g" "wait 2" "snapshot gdp.png" \
    'keys c98\r9\r1\r' "wait 3" "snapshot whatif.png"
ref="$scratch/$run"
start_x 1920x1080
start_window "$run"
title=$(xdotool getwindowname "$window")
case "$title" in
    klok94*) ok "the window title names the program: \"$title\"" ;;
    *) fail "the window title \"$title\" does not start with klok94" ;;
esac
expect_size "opening on 1920x1080 (scale 2)" 1280 960 || true  # a wrong size is said and counted
expect_page "main screen" "$ref/main.png"
# The counter counts on in the window: two looks at row 6 a second apart differ.
import -window "$window" -crop 1280x32+0+160 +repage "$scratch/counter1.png"
sleep 1
import -window "$window" -crop 1280x32+0+160 +repage "$scratch/counter2.png"
if compare -metric AE "$scratch/counter1.png" "$scratch/counter2.png" null: 2>/dev/null; then
    fail "the debt counter on row 6 did not change in a second"
else
    ok "the debt counter on row 6 counts in the window"
fi
keys g
expect_page "after G (the GDP graph)" "$ref/gdp.png"
keys c98; key Return; keys 9; key Return; keys 1; key Return
expect_page "after C 98 9 1 (what-if date 09-01-1998)" "$ref/whatif.png"
# Smaller than the page: shrunk at 0.83, 0.75 and 0.5, each window pixel the page's average.
for size in 533x400 480x360 320x240; do
    xdotool windowsize "$window" "${size%x*}" "${size#*x}"
    if expect_size "resized" "${size%x*}" "${size#*x}"; then expect_page "resized to $size (shrunk)" "$ref/whatif.png"; fi
done
xdotool windowsize "$window" 1000 700
if expect_size "resized" 1000 700; then expect_page "resized to 1000x700 (scale 1, black bars)" "$ref/whatif.png"; fi
key F11
if expect_size "F11" 1920 1080; then expect_page "full screen after F11" "$ref/whatif.png"; fi
key F11
if expect_size "F11 again" 1000 700; then expect_page "back from full screen after F11" "$ref/whatif.png"; fi
key alt+Return
if expect_size "Alt+Enter" 1920 1080; then expect_page "full screen after Alt+Enter" "$ref/whatif.png"; fi
key alt+Return
expect_size "Alt+Enter again" 1000 700 || true  # a wrong size is said and counted
last_key q
expect_exit "Q"
stop_x

# --- Another keyboard layout (French AZERTY: Q where others have A, the digits shifted): the
# what-if date typed there, and Ctrl+Q.
run=layout
headless "$scratch/$run" 'keys c98\r9\r1\r' "wait 3" "snapshot whatif.png"
start_x 1920x1080
layout="French"
if command -v setxkbmap >/dev/null 2>&1 && setxkbmap -layout fr 2>/dev/null; then
    ok "keyboard layout set to French (AZERTY)"
else
    layout="the usual"
    echo "note: setxkbmap cannot set a French layout; this run types on the usual one"
fi
start_window "$run"
keys c98; key Return; keys 9; key Return; keys 1; key Return
expect_page "$layout layout: after C 98 9 1" "$scratch/$run/whatif.png"
last_key ctrl+q
expect_exit "Ctrl+Q on the $layout layout"
stop_x

# --- A larger screen (2560x1600: scale 3), closed by its close button.
run=large
headless "$scratch/$run" "wait 2" "snapshot main.png"
start_x 2560x1600
start_window "$run"
expect_size "opening on 2560x1600 (scale 3)" 1920 1440 || true  # a wrong size is said and counted
expect_page "main screen at scale 3" "$scratch/$run/main.png"
if command -v python3 >/dev/null 2>&1; then
    if command -v xprop >/dev/null 2>&1; then
        case "$(xprop -id "$window" WM_PROTOCOLS)" in
            *WM_DELETE_WINDOW*) ok "the window takes the close button's request (WM_DELETE_WINDOW)" ;;
            *) fail "the window does not list WM_DELETE_WINDOW: a window manager would kill it" ;;
        esac
    fi
    close_window "$window" || fail "the close button's request could not be sent"
    expect_exit "the close button"
else
    echo "note: python3 is missing to send the close button's request; Q closes the window instead"
    last_key q
    expect_exit "Q"
fi
stop_x

# --- A screen smaller than the page (600x400, no window manager): the window fits the screen
# and lies on it, the page shrunk to 533x400 with its shape kept, rows 1 and 30 in sight. Then
# the X server goes away under the running clock: it ends with the status the manual gives.
run=small
headless "$scratch/$run" "wait 2" "snapshot main.png"
start_x 600x400
start_window "$run"
expect_size "opening on 600x400" 533 400 || true  # a wrong size is said and counted
position=$(xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Position:/ { print $2 }' || true)
if [ "$position" = "33,0" ]; then
    ok "on 600x400 the window lies on the screen, centred at 33,0"
else
    fail "on 600x400 the window lies at ${position:-?}, expected 33,0"
fi
expect_page "main screen on a 600x400 screen" "$scratch/$run/main.png"
# Row 1 (the title) and row 30 (the command line) are on the screen: the screen itself, not
# only the window, shows them as the shrunk snapshot does.
import -window root "$scratch/$run/screen.png"
for band in "title row 1:0:0:533:33" "command line row 30:0:366:533:33"; do
    IFS=: read -r what bx by bw bh <<<"$band"
    "$convert" "$scratch/$run/screen.png" -crop "${bw}x${bh}+$((bx + 33))+$by" +repage "$scratch/$run/band.png"
    "$convert" -size 533x400 xc:black \( "$scratch/$run/main.png" -scale "533x399!" \) \
        -composite -crop "${bw}x${bh}+$bx+$by" +repage -type TrueColor "PNG24:$scratch/$run/band-expected.png"
    differing=$(compare -fuzz 3% -metric AE "$scratch/$run/band.png" "$scratch/$run/band-expected.png" null: 2>&1 || true)
    if [ "$differing" = "0" ]; then ok "on 600x400 the screen shows the $what"; else fail "on 600x400 the $what differs in $differing pixels"; fi
done
xvfb_stop
deadline=$((SECONDS + 10))
while [ $SECONDS -lt $deadline ] && kill -0 "$app_pid" 2>/dev/null; do sleep 0.05; done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "klok94 still runs 10s after its X server went away"
    kill "$app_pid" || true; wait "$app_pid" 2>/dev/null || true
else
    status=0
    wait "$app_pid" || status=$?
    if [ "$status" -eq 3 ] && grep -q "connection to the X display was lost" "$app_log"; then
        ok "the X server gone: klok94 ends with status 3 and says why"
    else
        fail "the X server gone: status $status, expected 3 with a message:"; tail -n 5 "$app_log"
    fi
fi
app_pid=""

# --- The window destroyed by another program (xdotool windowclose), on the counting main
# screen and on the facts screen, which waits for a key and draws nothing meanwhile.
run=destroyed
headless "$scratch/$run" "wait 2" "snapshot main.png" "keys f" "wait 1" "snapshot facts.png"
start_x 1024x768
for screen in main facts; do
    start_window "$run-$screen"
    expect_page "main screen (for windowclose on the $screen screen)" "$scratch/$run/main.png"
    [ "$screen" = facts ] && keys f && expect_page "the facts screen before windowclose" "$scratch/$run/facts.png"
    xdotool windowclose "$window"
    expect_window_lost "windowclose on the $screen screen"
done
stop_x

# --- Under a window manager (Openbox, when installed), which carries out full screen itself.
if command -v openbox >/dev/null 2>&1; then
    run=openbox
    headless "$scratch/$run" "wait 2" "snapshot main.png"
    start_x 1920x1080
    openbox >"$scratch/openbox.log" 2>&1 &
    wm_pid=$!
    # Openbox announces itself on the root window once it manages the screen.
    for _ in $(seq 100); do
        command -v xprop >/dev/null 2>&1 || { sleep 1; break; }
        [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true) == *'window id'* ]] && break
        sleep 0.1
    done
    start_window "$run"
    expect_size "opening under Openbox" 1280 960 || true  # a wrong size is said and counted
    expect_page "main screen under Openbox" "$scratch/$run/main.png"
    key F11
    if expect_size "F11 under Openbox" 1920 1080; then expect_page "full screen under Openbox" "$scratch/$run/main.png"; fi
    key F11
    if expect_size "F11 again under Openbox" 1280 960; then expect_page "back from full screen under Openbox" "$scratch/$run/main.png"; fi
    close_window "$window" || fail "the close button's request could not be sent"
    expect_exit "the close button under Openbox"
    start_window "$run-destroyed"
    expect_page "main screen under Openbox before windowclose" "$scratch/$run/main.png"
    xdotool windowclose "$window"
    expect_window_lost "windowclose under Openbox"
    stop_x
else
    echo "note: openbox is not installed; full screen under a window manager is not tried"
fi

echo "window: done in $(elapsed "$started")s, $failures failed"
finish

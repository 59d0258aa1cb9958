#!/usr/bin/env bash
# The window's start options on virtual X servers (Xvfb, no window manager): --scale N opens it
# at N x 640x480 where that fits and otherwise at the largest scale that does, saying so on
# standard error; --fullscreen covers the display; the window carries the program's 64-pixel
# icon and the window class the desktop entry names, so that docks put it with its launcher.
# The servers never reset (-noreset): between two windows a server has no client, and a reset
# then could refuse the next one.
#   tests/e2e/window_options.sh path/to/klok94      exit 77: skipped, a tool is missing
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/lib/checks.sh"
. "$here/lib/xvfb.sh"
bin=$(realpath "${1:?usage: $0 path/to/klok94}")
desktop_entry=$here/../../data/io.github.klok94.klok94.desktop
for tool in Xvfb xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool not installed"; exit 77; }
done
scratch=$(mktemp -d)
app_pid=""
# shellcheck disable=SC2317  # run by the EXIT trap, which shellcheck 0.9 takes for unreachable
cleanup() {
    set +e  # what is gone already is no failure
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    xvfb_stop
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
printf 'leak:libdbus-1.so\n' >"$scratch/leaks.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$scratch/leaks.supp"
unset SDL_VIDEO_X11_WMCLASS
export SDL_VIDEODRIVER=x11

startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
[ -n "$startup_class" ] || fail "the desktop entry $desktop_entry names no StartupWMClass"

# A virtual X server of the given size in place of the one before.
start_x() {  # WIDTHxHEIGHT
    xvfb_start "$scratch" "$1" -noreset
    screen=$1
}

# Starts the window with the options, waits until it shows the expected size (up to 20 s, for
# sanitizer builds), and checks its icon, its class and what it said on standard error: the
# notice given (a scale that does not fit) or none.
check() {  # name expected-geometry notice options...
    local name="$1 on $screen" expected=$2 notice=$3; shift 3
    (cd "$scratch" && exec "$bin" "$@") >/dev/null 2>"$scratch/err" &
    app_pid=$!
    local window="" geometry=""
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^klok94 - ' 2>/dev/null | head -n1 || true)
        if [ -n "$window" ]; then
            geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}' || true)
            [ "$geometry" = "$expected" ] && break
        fi
        sleep 0.1
    done
    if [ "$geometry" = "$expected" ]; then ok "$name: $geometry"; else fail "$name: $geometry, expected $expected"; cat "$scratch/err"; fi
    # The property read whole before it is searched: grep -q ends at the first match, and under
    # pipefail xprop's broken pipe (its icons run to thousands of lines) would fail the check.
    local icons=""
    [ -n "$window" ] && icons=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null || true)
    if [[ $icons == *'Icon (64 x 64)'* ]]; then
        ok "$name: the window shows the 64-pixel icon"
    else
        fail "$name: no icon"
    fi
    # WM_CLASS(STRING) = "instance", "class": the class is what StartupWMClass names.
    local class
    class=$(xprop -id "$window" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p' || true)
    if [ -n "$class" ] && [ "$class" = "$startup_class" ]; then
        ok "$name: the window's class \"$class\" is the desktop entry's StartupWMClass"
    else
        fail "$name: the window's class \"$class\" is not the desktop entry's StartupWMClass \"$startup_class\""
    fi
    if [ -n "$notice" ]; then
        if grep -qxF "klok94: $notice" "$scratch/err"; then ok "$name: says \"$notice\""; else fail "$name: no notice \"$notice\":"; cat "$scratch/err"; fi
    elif grep -q 'does not fit' "$scratch/err"; then
        fail "$name: a notice for a scale that fits:"; cat "$scratch/err"
    fi
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true  # its status is that of the signal
    app_pid=""
}

start_x 1920x1080
check "--scale 1" 640x480 "" --window --scale 1
check "--scale 3" 1280x960 \
    "--scale 3 (1920x1440) does not fit on the screen (1920x1080 usable); the window opens at scale 2 (1280x960), the largest that fits" \
    --window --scale 3
check "--fullscreen" 1920x1080 "" --fullscreen
start_x 3840x2160
check "--scale 3" 1920x1440 "" --window --scale 3
start_x 1024x768
check "--scale 16" 640x480 \
    "--scale 16 (10240x7680) does not fit on the screen (1024x768 usable); the window opens at scale 1 (640x480), the largest that fits" \
    --window --scale 16
start_x 600x400
check "--scale 1" 533x400 \
    "--scale 1 (640x480) does not fit on the screen (600x400 usable); the window opens at 533x400, as large as fits" \
    --scale 1
finish

#!/usr/bin/env bash
# The window's start options on a virtual X server (Xvfb, 1920x1080, no window manager):
# --scale N opens it at N x 640x480, --fullscreen covers the display, and the window carries
# the program's 64-pixel icon. The server never resets (-noreset): between two windows it has
# no client, and a reset then could refuse the next one.
#   tests/e2e/window_options.sh path/to/klok94      exit 77: skipped, a tool is missing
set -u
bin=$(realpath "${1:?usage: $0 path/to/klok94}")
for tool in Xvfb xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool not installed"; exit 77; }
done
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
printf 'leak:libdbus-1.so\n' >"$scratch/leaks.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$scratch/leaks.supp"
unset WAYLAND_DISPLAY WAYLAND_SOCKET
export SDL_VIDEODRIVER=x11
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$scratch/display")
failures=0

# Starts the window with the options, waits until it shows the expected size (up to 20 s, for
# sanitizer builds), and checks its icon.
check() {  # name expected-geometry options...
    local name=$1 expected=$2; shift 2
    (cd "$scratch" && exec "$bin" "$@") >/dev/null 2>"$scratch/err" &
    app_pid=$!
    local window="" geometry=""
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^klok94 - ' 2>/dev/null | head -n1)
        if [ -n "$window" ]; then
            geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
            [ "$geometry" = "$expected" ] && break
        fi
        sleep 0.1
    done
    if [ "$geometry" = "$expected" ]; then echo "ok   $name: $geometry"; else echo "FAIL $name: $geometry, expected $expected"; cat "$scratch/err"; failures=$((failures + 1)); fi
    if [ -n "$window" ] && xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (64 x 64)'; then
        echo "ok   $name: the window shows the 64-pixel icon"
    else
        echo "FAIL $name: no icon"; failures=$((failures + 1))
    fi
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}
check "--scale 1" 640x480 --window --scale 1
check "--scale 3" 1920x1440 --window --scale 3
check "--fullscreen" 1920x1080 --fullscreen
exit $((failures > 0))

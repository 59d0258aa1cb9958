# shellcheck shell=bash
# A virtual X server (Xvfb) for the tests and benchmarks that run a real window, sourced by them:
#   xvfb_start FOLDER WIDTHxHEIGHT [Xvfb options...]
#       starts one on a display number it picks itself (stopping the one before), exports
#       DISPLAY and leaves no Wayland display named, so that the program opens its window there;
#       sets xvfb_pid; FOLDER keeps its log. Exits 1 when the server does not come up in 10 s.
#   xvfb_stop
#       ends it (nothing when none runs).
# Both may run under set -e: an Xvfb that is already gone is no failure.
xvfb_pid=""
xvfb_start() {
    local folder=$1 size=$2
    shift 2
    xvfb_stop
    : >"$folder/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" 3>"$folder/display" 2>"$folder/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
    if [ ! -s "$folder/display" ]; then
        echo "FAIL Xvfb did not start:"
        cat "$folder/xvfb.log"
        exit 1
    fi
    DISPLAY=:$(head -n1 "$folder/display")
    export DISPLAY
    unset WAYLAND_DISPLAY WAYLAND_SOCKET
}
xvfb_stop() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    xvfb_pid=""
}

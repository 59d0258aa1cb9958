# shellcheck shell=bash
# What the window benchmarks share (sourced): the /proc figures, and a virtual X display in a
# scratch folder that goes at exit together with the program measured ($app_pid) and the server.
#   window_bench_start NAME SIZE    skips the benchmark (exit 0, saying NAME) without Xvfb; else
#                                   sets scratch, starts Xvfb of SIZE and has SDL use it
# shellcheck source=bench/lib/process_figures.sh
source "$(dirname "${BASH_SOURCE[0]}")/process_figures.sh"
# shellcheck source=tests/e2e/lib/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/lib/xvfb.sh"

app_pid=""
# shellcheck disable=SC2317  # run by the EXIT trap, which shellcheck 0.9 takes for unreachable
window_bench_cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    xvfb_stop
    wait 2>/dev/null
    rm -rf "$scratch"
}

window_bench_start() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "$1: skipped (Xvfb is not installed)"
        exit 0
    fi
    scratch=$(mktemp -d)
    trap window_bench_cleanup EXIT
    xvfb_start "$scratch" "$2"
    export SDL_VIDEODRIVER=x11
}

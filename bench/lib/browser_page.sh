# shellcheck shell=bash
# The page the browser benchmarks load, built beside the binary they are given (sourced by them).
#   browser_page NAME BINARY [TOOL...]
# says "NAME: skipped" and exits 0 when chromium, em++, node, terser, brotli, gzip or another TOOL
# is missing; otherwise builds the page and sets root (the checkout), build (the page's build
# folder; its site in $build/site) and scratch (a folder removed at exit).
browser_page() {
    local name=$1 binary=$2 tool
    shift 2
    for tool in chromium em++ node terser brotli gzip "$@"; do
        command -v "$tool" >/dev/null || { echo "$name: skipped ($tool is not installed)"; exit 0; }
    done
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    build=$(dirname "$(realpath "$binary")")/web
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    if ! bash "$root/scripts/build-web.sh" "$build/site" "$build/cmake" >"$scratch/build.log" 2>&1; then
        echo "$name: the web build failed:"; tail -n 30 "$scratch/build.log"; exit 1
    fi
}

#!/usr/bin/env bash
# Builds klok94 for the browser with emscripten. Usage: build-web.sh OUT-FOLDER [BUILD-FOLDER]
# OUT-FOLDER receives index.html and what it loads, and klok94.html (everything in one file).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
build=$(realpath -m "${2:-$out-cmake}")
jobs=${JOBS:-$(nproc)}
# Debian's emscripten runs its JavaScript tools with the node in PATH; Debian's own node
# modules (acorn) live in /usr/share/nodejs, where a node not from Debian does not look.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root/web" -B "$build" -DKLOK_WEB_OUT="$out" >/dev/null
cmake --build "$build" -j "$jobs"

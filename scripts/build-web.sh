#!/usr/bin/env bash
# Builds klok94 for the browser with emscripten.
# Usage: build-web.sh OUT-FOLDER [BUILD-FOLDER [CMAKE-OPTION...]]
# OUT-FOLDER receives index.html and what it loads (see web/site.cmake), each text file beside
# its .br and .gz, and klok94.html (everything in one file).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
build=$(realpath -m "${2:-$out-cmake}")
shift $(($# < 2 ? $# : 2))
jobs=${JOBS:-$(nproc)}
# Debian's emscripten runs its JavaScript tools with the node in PATH; Debian's own node
# modules (acorn) live in /usr/share/nodejs, where a node not from Debian does not look.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKLOK_WEB_OUT="$out" "$@" >/dev/null
cmake --build "$build" -j "$jobs"

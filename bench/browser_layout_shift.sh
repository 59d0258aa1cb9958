#!/usr/bin/env bash
# How much klok94's page moves as it loads, on a desktop window and an emulated phone (see
# browser_layout_shift.js).
#   bench/browser_layout_shift.sh path/to/klok94   (the page is built beside it)
set -u
binary=${1:?usage: $0 path/to/klok94}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
for tool in chromium em++ node terser brotli gzip; do
    command -v "$tool" >/dev/null || { echo "browser layout shift: skipped ($tool is not installed)"; exit 0; }
done
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=$(dirname "$(realpath "$binary")")/web
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! bash "$root/scripts/build-web.sh" "$build/site" "$build/cmake" >"$scratch/build.log" 2>&1; then
    echo "browser layout shift: the web build failed:"; tail -n 30 "$scratch/build.log"; exit 1
fi
node "$here/browser_layout_shift.js" "$build/site" "$scratch"

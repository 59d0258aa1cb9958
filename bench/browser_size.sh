#!/usr/bin/env bash
# What klok94's page costs to download: each file as it is, with brotli and with gzip, and what
# a headless Chromium fetched from a local static server at a first and at a second visit (see
# browser_size.js).
#   bench/browser_size.sh path/to/klok94   (the page is built beside it)
set -u
binary=${1:?usage: $0 path/to/klok94}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
for tool in chromium em++ node terser brotli gzip; do
    command -v "$tool" >/dev/null || { echo "browser size: skipped ($tool is not installed)"; exit 0; }
done
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=$(dirname "$(realpath "$binary")")/web
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! bash "$root/scripts/build-web.sh" "$build/site" "$build/cmake" >"$scratch/build.log" 2>&1; then
    echo "browser size: the web build failed:"; tail -n 30 "$scratch/build.log"; exit 1
fi
node "$root/web/size_budget.js" "$build/site" --report || exit 1
node "$here/browser_size.js" "$build/site" "$scratch"

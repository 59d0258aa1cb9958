#!/usr/bin/env bash
# Lighthouse on klok94's page (see lighthouse.js): its cumulative layout shift on desktop and
# mobile, the meta description and the accessibility score. Lighthouse comes from npm, pinned by
# bench/lighthouse/package-lock.json, and is installed there (bench/lighthouse/node_modules) at
# the first run; nothing else uses it.
#   bench/lighthouse.sh path/to/klok94   (the page is built beside it)
set -u
binary=${1:?usage: $0 path/to/klok94}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
for tool in chromium em++ node npm terser brotli gzip; do
    command -v "$tool" >/dev/null || { echo "lighthouse: skipped ($tool is not installed)"; exit 0; }
done
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
tool="$here/lighthouse/node_modules/lighthouse/cli/index.js"
if [ ! -f "$tool" ]; then
    (cd "$here/lighthouse" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) ||
        { echo "lighthouse: skipped (npm could not install it)"; exit 0; }
fi
build=$(dirname "$(realpath "$binary")")/web
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! bash "$root/scripts/build-web.sh" "$build/site" "$build/cmake" >"$scratch/build.log" 2>&1; then
    echo "lighthouse: the web build failed:"; tail -n 30 "$scratch/build.log"; exit 1
fi
node "$here/lighthouse.js" "$build/site" "$tool"

#!/usr/bin/env bash
# CPU and memory of klok94's page in a headless Chromium against a bare page that writes a
# number ten times a second, interleaved (see browser_cpu.js), and the page's start-up time.
#   bench/browser_cpu.sh path/to/klok94   (the page is built beside it; BROWSER_BENCH_SECONDS=N
#   for another span, BROWSER_BENCH_ROUNDS=N for more rounds of each page, BROWSER_BENCH_OTHER=SITE
#   for rounds of another build's page among them)
set -u
binary=${1:?usage: $0 path/to/klok94}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
for tool in chromium em++ node terser brotli gzip; do
    command -v "$tool" >/dev/null || { echo "browser: skipped ($tool is not installed)"; exit 0; }
done
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=$(dirname "$(realpath "$binary")")/web
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! bash "$root/scripts/build-web.sh" "$build/site" "$build/cmake" >"$scratch/build.log" 2>&1; then
    echo "browser: the web build failed:"; tail -n 30 "$scratch/build.log"; exit 1
fi
node "$here/browser_cpu.js" "$build/site" "$scratch" "${BROWSER_BENCH_SECONDS:-30}" "${BROWSER_BENCH_ROUNDS:-2}" \
    ${BROWSER_BENCH_OTHER:+"$BROWSER_BENCH_OTHER"}

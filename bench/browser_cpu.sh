#!/usr/bin/env bash
# CPU and memory of klok94's page in a headless Chromium against a bare page that writes a
# number ten times a second, interleaved (see browser_cpu.js), and the page's start-up time.
#   bench/browser_cpu.sh path/to/klok94   (the page is built beside it; BROWSER_BENCH_SECONDS=N
#   for another span, BROWSER_BENCH_ROUNDS=N for more rounds of each page, BROWSER_BENCH_OTHER=SITE
#   for rounds of another build's page among them)
set -u
binary=${1:?usage: $0 path/to/klok94}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/browser_page.sh"
browser_page "browser" "$binary"
node "$here/browser_cpu.js" "$build/site" "$scratch" "${BROWSER_BENCH_SECONDS:-30}" "${BROWSER_BENCH_ROUNDS:-2}" \
    ${BROWSER_BENCH_OTHER:+"$BROWSER_BENCH_OTHER"}

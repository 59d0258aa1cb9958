#!/usr/bin/env bash
# What klok94's page costs to download: each file as it is, with brotli and with gzip, and what
# a headless Chromium fetched from a local static server at a first and at a second visit (see
# browser_size.js).
#   bench/browser_size.sh path/to/klok94   (the page is built beside it)
set -u
binary=${1:?usage: $0 path/to/klok94}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/browser_page.sh"
browser_page "browser size" "$binary"
node "$root/tools/size_budget.js" "$build/site" --report || exit 1
node "$here/browser_size.js" "$build/site" "$scratch"

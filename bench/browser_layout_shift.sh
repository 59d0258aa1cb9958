#!/usr/bin/env bash
# How much klok94's page moves as it loads, on a desktop window and an emulated phone (see
# browser_layout_shift.js).
#   bench/browser_layout_shift.sh path/to/klok94   (the page is built beside it)
set -u
binary=${1:?usage: $0 path/to/klok94}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/browser_page.sh"
browser_page "browser layout shift" "$binary"
node "$here/browser_layout_shift.js" "$build/site" "$scratch"

#!/usr/bin/env bash
# Lighthouse on klok94's page (see lighthouse.js): its cumulative layout shift on desktop and
# mobile, the meta description and the accessibility score. Lighthouse comes from npm, pinned by
# bench/lighthouse/package-lock.json, and is installed there (bench/lighthouse/node_modules) at
# the first run; nothing else uses it.
#   bench/lighthouse.sh path/to/klok94   (the page is built beside it)
set -u
binary=${1:?usage: $0 path/to/klok94}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/browser_page.sh"
browser_page "lighthouse" "$binary" npm
tool="$here/lighthouse/node_modules/lighthouse/cli/index.js"
if [ ! -f "$tool" ]; then
    (cd "$here/lighthouse" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) ||
        { echo "lighthouse: skipped (npm could not install it)"; exit 0; }
fi
node "$here/lighthouse.js" "$build/site" "$tool"

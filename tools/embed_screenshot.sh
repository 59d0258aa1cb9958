#!/usr/bin/env bash
# Regenerates the README's picture of an embed (docs/screenshots/embed.png): builds the web page
# beside the given binary's build, shoots it in a headless Chromium (tools/embed_screenshot.js)
# and keeps the picture small with ImageMagick's palette of at most 64 colours.
#   tools/embed_screenshot.sh [path/to/klok94]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$top/build/klok94}")
build=$(dirname "$bin")/web
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
bash "$top/scripts/build-web.sh" "$build/site" "$build/cmake" >/dev/null
shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT
node "$top/tools/embed_screenshot.js" "$build/site" "$shot"
convert "$shot" -colors 64 -strip "PNG8:$top/docs/screenshots/embed.png"
echo "wrote $top/docs/screenshots/embed.png ($(stat -c %s "$top/docs/screenshots/embed.png") bytes)"

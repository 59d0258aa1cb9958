#!/usr/bin/env bash
# Regenerates the program's icon from its own page: the headless host draws the main screen at
# a fixed moment, the red car of the car panel's first row is cut out with the panel's grey
# around it and its cyan frame, and ImageMagick scales it to the hicolor sizes (square pixels
# for the large ones, smoothed for the small ones), and to the 192 and 512 pixels of the web
# page's app manifest. It also writes the 64-pixel icon as the window host's table
# (src/window/window_icon.cpp).
#   tools/make_icons.sh [path/to/klok94]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$top/build/klok94}")
out="$top/data/icons"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
printf 'clock 01-15-1994 12:00:00.00\nwait 40\nsnapshot page.png\n' > "$work/icon.txt"
(cd "$work" && "$bin" --headless icon.txt)
# The car at (533, 68) is 73x23 pixels; its cell with a margin of the panel's grey, squared,
# then the panel's cyan frame around it.
convert "$work/page.png" -crop 81x31+529+64 +repage \
    -background '#555555' -gravity center -extent 81x81 \
    -bordercolor '#00AAAA' -border 4 "$work/base.png"
for size in 16 32 48 64 128 192 256 512; do
    if [ "$size" -ge 128 ]; then filter=(-filter point); else filter=(-filter box); fi
    convert "$work/base.png" "${filter[@]}" -resize "${size}x${size}" -strip \
        -define png:exclude-chunks=date,time "$out/klok94-$size.png"
done
convert "$out/klok94-64.png" -depth 8 rgba:"$work/icon.rgba"
python3 "$top/tools/window_icon_table.py" "$work/icon.rgba" "$top/src/window/window_icon.cpp"
echo "wrote $(find "$out" -mindepth 1 -maxdepth 1 | wc -l) icons to $out and src/window/window_icon.cpp"

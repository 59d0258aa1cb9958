#!/usr/bin/env bash
# Regenerates the README's screenshots with the headless host: one PNG per screen, at a fixed
# virtual time and with the built-in figures. Usage: tools/screenshots.sh [path/to/klok94]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$top/build/klok94}")
out="$top/docs/screenshots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
shot() {  # name, then the script lines after the clock line
  local name=$1; shift
  { echo "clock 01-15-1994 12:00:00.00"; printf '%s\n' "$@"; echo "snapshot $out/$name.png"; } > "$work/$name.txt"
  (cd "$work" && "$bin" --headless "$work/$name.txt")
}
shot main      "wait 40"
shot menu      "wait 3" "keys m" "wait 1"
shot gdp       "wait 3" "keys g" "wait 3"
shot homes     "wait 3" "keys t" "wait 29"
shot facts     "wait 3" "keys f" "wait 1"
shot about     "wait 3" "keys b" "wait 1"
shot background "wait 3" "keys bb" "wait 1"
shot pork      "wait 3" "keys p" "wait 1"
shot savings   "wait 3" "keys s" "wait 1"
shot regarding "wait 3" "keys r" "wait 1"
shot whatif    "wait 3" "keys c98\\r9\\r" "wait 1"
echo "wrote $(find "$out" -mindepth 1 -maxdepth 1 | wc -l) screenshots to $out"

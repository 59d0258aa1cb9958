#!/usr/bin/env bash
# The README's status-bar examples, taken from the README itself and run as the bars run them:
# i3blocks and conky themselves (both in Debian), and waybar's, polybar's and tmux's commands
# run as those bars run them, their output read as they read it (waybar's JSON objects parsed).
#   tests/e2e/status_bars.sh path/to/klok94      exit 77: skipped, python3 is missing
set -euo pipefail
here=$(dirname "$(realpath "$0")")
bin=$(realpath "${1:?usage: $0 path/to/klok94}")
readme=$(realpath "$(dirname "$0")/../../README.md")
command -v python3 >/dev/null 2>&1 || { echo "SKIPPED: python3 not installed"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/bin"
ln -s "$bin" "$dir/bin/klok94"
cd "$dir" || exit 1
PATH="$dir/bin:$PATH" python3 "$here/status_bars.py" "$readme"

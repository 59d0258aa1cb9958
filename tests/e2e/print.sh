#!/usr/bin/env bash
# klok94 --print and --print --json against the main screen: for a table of moments and data
# files, the headless host's text read-back of the main screen started at that moment (its
# first tick, and the rate lines once two grids of cars are full) must show the figures that
# --print writes and --json holds (parsed as JSON). Then --data with a missing, an unreadable
# and a good file, for --print and for the clock itself, and the errors of --at.
#   tests/e2e/print.sh path/to/klok94      exit 77: skipped, python3 is missing
set -euo pipefail
here=$(dirname "$(realpath "$0")")
bin=$(realpath "${1:?usage: $0 path/to/klok94}")
command -v python3 >/dev/null 2>&1 || { echo "SKIPPED: python3 not installed"; exit 77; }
dir=$(mktemp -d)
trap 'chmod -R u+rwx "$dir"; rm -rf "$dir"' EXIT
cd "$dir" || exit 1
python3 "$here/print.py" "$bin"

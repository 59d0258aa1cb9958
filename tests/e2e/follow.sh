#!/usr/bin/env bash
# klok94 --print --follow against --print: five --json lines a second apart at the clock's whole
# seconds, each one JSON object with the figures --print --at gives for its second; the plain
# form's one line a moment; the lines of a longer interval on its multiples; the data file read
# again for every line; the quiet end, with status 0, on a closed pipe (at once, not at the next
# line) and on SIGINT, SIGTERM, SIGHUP and SIGPIPE; and the errors of the option.
#   tests/e2e/follow.sh path/to/klok94      exit 77: skipped, python3 is missing
set -euo pipefail
here=$(dirname "$(realpath "$0")")
bin=$(realpath "${1:?usage: $0 path/to/klok94}")
command -v python3 >/dev/null 2>&1 || { echo "SKIPPED: python3 not installed"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
python3 "$here/follow.py" "$bin"

#!/usr/bin/env bash
# klok94 --print --follow through the changes of local time a long run meets: the fall-back of
# daylight saving time (every second of the repeated hour has its line, the one of 01:00:00
# included), a real set-back of the machine's clock (the lines go on a second apart from the
# time it is then, neither a burst nor a stall), and the machine's zone changed under it (a
# private mount namespace puts Tokyo's zone where /etc/localtime points: the next lines are
# Tokyo's).
#   tests/e2e/zones.sh path/to/klok94      exit 77: skipped, python3 or libfaketime is missing
set -euo pipefail
here=$(dirname "$(realpath "$0")")
bin=$(realpath "${1:?usage: $0 path/to/klok94}")
command -v python3 >/dev/null 2>&1 || { echo "SKIPPED: python3 not installed"; exit 77; }
faketime=$(find /usr/lib/*/faketime -maxdepth 1 -name libfaketime.so.1 2>/dev/null | head -n 1 || true)
[ -n "$faketime" ] || { echo "SKIPPED: libfaketime not installed"; exit 77; }
# A sanitizer build's runtime must come first among the libraries loaded.
asan=$(ldd "$bin" 2>/dev/null | awk '/libasan/ {print $3}' || true)
[ -n "$asan" ] && faketime="$asan:$faketime"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
python3 "$here/zones.py" "$bin" "$faketime"

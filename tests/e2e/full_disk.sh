#!/usr/bin/env bash
# A script's outputs on a full disk: in a private mount namespace a small tmpfs is filled, then
# snapshot, text and record each write into it. Each run fails with status 1 and says, once and
# on one line, the script's line, the file and the system's reason; no library's own message.
#   tests/e2e/full_disk.sh path/to/klok94      exit 77: skipped, no private mount namespace here
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/lib/checks.sh"
bin=$(realpath "${1:?usage: $0 path/to/klok94}")
if [ "${KLOK_IN_NAMESPACE:-}" != 1 ]; then
  KLOK_IN_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$bin" 2>/dev/null ||
    { echo "SKIPPED: no private mount namespace here"; exit 77; }
fi
dir=$(mktemp -d)
trap 'umount "$dir/full" 2>/dev/null || true; rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir full
mount -t tmpfs -o size=64k tmpfs full || { echo "SKIPPED: cannot mount a tmpfs"; exit 77; }
dd if=/dev/zero of=full/filler bs=4k 2>/dev/null || true  # until the disk is full
for what in "snapshot full/a.png" "text full/a.txt" "record full/a.gif 2"; do
  printf 'wait 1\n%s\nwait 3\n' "$what" > script
  status=0
  "$bin" --headless script >out 2>err || status=$?
  file=$(echo "$what" | cut -d' ' -f2)
  expected="klok94: script: line 2: cannot write $file (No space left on device)"
  if [ "$status" = 1 ] && [ "$(cat err)" = "$expected" ]; then
    ok "$what on a full disk: status 1, \"$expected\""
  else
    fail "$what on a full disk: status $status, said:"; cat err
  fi
done
# A disk that fills while a recording runs: the error comes from a later frame, with its line too.
rm -f full/filler full/a.*
dd if=/dev/zero of=full/filler bs=4k count=12 2>/dev/null
printf 'wait 1\nrecord full/long.gif 30\nwait 31\n' > script
status=0
"$bin" --headless script >out 2>err || status=$?
expected="klok94: script: line 2: cannot write full/long.gif (No space left on device)"
if [ "$status" = 1 ] && [ "$(cat err)" = "$expected" ]; then
  ok "a disk filling during a recording: status 1, \"$expected\""
else
  fail "a disk filling during a recording: status $status, said:"; cat err
fi
finish

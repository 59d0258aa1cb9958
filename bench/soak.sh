#!/usr/bin/env bash
# The long soak: 48 hours of virtual time from 11:59 PM on New Year's Eve 1994 (two midnights),
# a random key every one to five seconds, the data file changed between restarts. It runs the
# soak test of the suite at that length twice: in a release build, whose peak RSS is the
# program's own, and in the sanitizer build (ASan + UBSan), which must report nothing. Prints
# virtual hours, keys, restarts, peak RSS at the start and the end, heap in use and wall time.
#
#   bench/soak.sh [ANY]     (make bench passes the binary; the script builds what it needs)
# Environment: SOAK_HOURS (default 48). Both builds run even when the first fails, and the
# last line says how each went.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
hours=${SOAK_HOURS:-48}
jobs=${JOBS:-$(nproc)}

run() {
  local name=$1 dir=$2
  shift 2
  echo "== soak, $name build ($dir)"
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target klok_tests >/dev/null
  local log
  log=$(mktemp)
  local status=0
  local begin=$SECONDS
  KLOK_SOAK_HOURS=$hours "$dir/klok_tests" --gtest_filter='Soak.*' >"$log" 2>&1 || status=$?
  grep '^soak:' "$log" || true
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
    echo "sanitizer report:"
    grep -E -A20 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" | head -60
    status=1
  fi
  echo "wall time of the run: $((SECONDS - begin)) s; exit status $status"
  if [ $status != 0 ]; then
    grep -E 'Failure|Expected|Which is|first:' "$log" | head -40 || true
  fi
  rm -f "$log"
  return $status
}

# Both halves run whatever the first one gives; the script fails when either did.
release=0 sanitizer=0
run release build-soak -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKLOK_BENCH=OFF || release=$?
run sanitizer build-soak-asan -DCMAKE_BUILD_TYPE=Debug -DKLOK_SANITIZE=ON -DKLOK_BENCH=OFF || sanitizer=$?
echo "== soak of $hours hours: release build $([ $release = 0 ] && echo passed || echo FAILED)," \
  "sanitizer build $([ $sanitizer = 0 ] && echo passed || echo FAILED)"
[ $release = 0 ] && [ $sanitizer = 0 ]

#!/usr/bin/env bash
# Builds the fuzz targets with CMake (KLOK_FUZZ: libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, with Debian's clang) and runs each for a bounded time, all at
# once, each from its seed corpus under fuzz/corpus/<target>. Prints, per target, the
# executions and the findings (crash, leak or time-out inputs, kept under build-fuzz/findings).
#
#   fuzz/run.sh [SECONDS] [TARGET...]   run each target SECONDS (default 60)
#   fuzz/run.sh --build-only            only build them (checks that they compile)
#
# Environment: CXX (default clang++), FUZZ_DIR (default build-fuzz), FUZZ_JOBS (worker
# processes per target, libFuzzer's fork mode; default 1), FUZZ_FLAGS (more libFuzzer
# options). Exits 1 when any target found something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
all_targets=(fuzz_data_file fuzz_set_today fuzz_number_template fuzz_prompt fuzz_headless_script)

build_only=0
seconds=60
if [ "${1:-}" = --build-only ]; then build_only=1; shift; fi
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then seconds=$1; shift; fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

CXX=${CXX:-clang++}
if ! command -v "$CXX" >/dev/null; then
  echo "fuzz: $CXX is missing (apt-get install clang)" >&2
  exit 2
fi
dir=${FUZZ_DIR:-$root/build-fuzz}
# The program's libraries and the headless host, all with coverage except the pixel work;
# no window or terminal host.
echo "== building ${targets[*]} with $CXX"
CXX=$CXX cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKLOK_FUZZ=ON -DKLOK_WERROR=ON \
  -DKLOK_HOSTS=OFF -DKLOK_TESTS=OFF -DKLOK_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
echo "== built: ${targets[*]}"
[ $build_only = 1 ] && exit 0

# Each target from its seeds into a working corpus of its own; findings by prefix.
mkdir -p "$dir/findings"
fork=""
[ "${FUZZ_JOBS:-1}" -gt 1 ] && fork="-fork=$FUZZ_JOBS"
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t"
  rm -f "$dir/findings/$t-"*
  # the reader takes the file in chunks of 4 KB: longer inputs cross a chunk's end
  extra=""
  [ "$t" = fuzz_data_file ] && extra=-max_len=16384
  (status=0
   # shellcheck disable=SC2086  # FUZZ_FLAGS holds more of libFuzzer's options, a word each
   cd "$dir" && "./$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$dir/findings/$t-" ${fork:+"$fork"} ${extra:+"$extra"} ${FUZZ_FLAGS:-} "corpus/$t" "$root/fuzz/corpus/$t" \
      >"$dir/$t.log" 2>&1 || status=$?
   echo $status >"$dir/$t.status") &
done
wait

found=0
printf '%-22s %14s %10s %8s  %s\n' target executions exec/s corpus findings
for t in "${targets[@]}"; do
  runs=$(awk '/stat::number_of_executed_units:/ {n = $2} END {print n}' "$dir/$t.log")
  rate=$(awk '/stat::average_exec_per_sec:/ {n = $2} END {print n}' "$dir/$t.log")
  if [ -n "$fork" ]; then  # fork mode: the workers' sum on the parent's last status line
    runs=$(awk '/^#[0-9]+: cov/ {n = substr($1, 2, length($1) - 2)} END {print n}' "$dir/$t.log")
    rate=$(awk '/^#[0-9]+: cov/ {for (i = 1; i < NF; i++) if ($i == "exec/s") n = $(i + 1)} END {print n}' "$dir/$t.log")
  fi
  units=$(find "$dir/corpus/$t" -mindepth 1 -maxdepth 1 | wc -l)
  findings=$(find "$dir/findings" -mindepth 1 -maxdepth 1 -name "$t-*" | wc -l)
  status=$(cat "$dir/$t.status" 2>/dev/null || echo '?')
  note="$findings"
  if [ "$findings" -gt 0 ] || [ "$status" != 0 ]; then
    found=1
    note="$findings (exit $status; see $dir/$t.log)"
  fi
  printf '%-22s %14s %10s %8s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$units" "$note"
done
exit $found

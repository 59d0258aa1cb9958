#!/usr/bin/env bash
# The identity record: every headless output of a table of scripts that opens every screen at
# several moments (snapshots, text read-backs, GIF recordings), and every --print and
# --print --json of a table of moments and data files, compared byte for byte with the record
# in tests/e2e/identity.sha256 (a hash a file). A change of the program's control flow, of a
# host or of the drawing that is meant to show nothing new keeps every one of them.
#   tests/e2e/identity.sh path/to/klok94            compare with the record
#   tests/e2e/identity.sh path/to/klok94 --record   write the record afresh (then look at why)
# IDENTITY_KEEP=FOLDER keeps the outputs there, for a look at the ones that differ.
set -euo pipefail
bin=$(realpath "${1:?usage: $0 path/to/klok94 [--record]}")
record=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/checks.sh"
hashes=$here/identity.sha256
dir=${IDENTITY_KEEP:-$(mktemp -d)}
mkdir -p "$dir"
[ -n "${IDENTITY_KEEP:-}" ] || trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
rm -rf out && mkdir out

# Data files: the built-in figures, figures of its own, one figure alone (no taxpayers: the
# figures that divide by them fail their step), a debt that does not grow.
printf '500000000000, 5000000000000, 120000000\n' >own.dat
printf '325000000000\n' >tax0.dat
printf '0, 4000000000000, 100000000, 100000000\n' >flat.dat
data_args() {  # name -> the --data option
  case $1 in
    defaults) echo "--data missing.dat" ;;
    *) echo "--data $1.dat" ;;
  esac
}

# Runs the script NAME (its lines on standard input) at CLOCK with DATA (and further options);
# its outputs go to out/NAME.*, and its exit status to out/NAME.status (the messages, worded
# apart from the control flow, to NAME.err, outside the record).
run_script() {  # name clock data [option...]
  local name=$1 clock=$2 data=$3; shift 3
  { echo "clock $clock"; sed "s|@|out/$name.|g"; } >"$name.script"
  local status=0
  # shellcheck disable=SC2046  # data_args gives --data and its file, two words
  "$bin" --headless "$name.script" $(data_args "$data") "$@" >"out/$name.status" 2>"$name.err" || status=$?
  echo "exit $status" >>"out/$name.status"
}

# Each screen and each way out of it, at a few moments of the day (noon, where a single's
# hundredths are coarse; the evening, coarser still; the morning; just before midnight).
moments=("01-15-1994 12:00:00.00" "02-28-1995 18:45:30.25" "05-15-1993 08:30:15.07" "12-31-1994 23:59:57.50")
for m in 0 1 2 3; do
  clock=${moments[$m]}
  run_script "main$m" "$clock" defaults <<'EOF'
snapshot @0.png
wait 0.05
snapshot @1.png
wait 1
text @2.txt
record @3.gif 4
wait 5
snapshot @4.png
text @5.txt
wait 30
snapshot @6.png
text @7.txt
EOF
  run_script "menu$m" "$clock" defaults <<'EOF'
wait 1.5
keys M
wait 0.4
snapshot @0.png
keys \e
wait 0.7
snapshot @1.png
keys h
wait 0.3
keys D
wait 1
snapshot @2.png
keys m
wait 0.5
keys x
wait 0.5
text @3.txt
keys M
wait 0.2
keys q
wait 0.5
snapshot @4.png
text @5.txt
EOF
  run_script "graphs$m" "$clock" defaults <<'EOF'
wait 0.6
keys D
wait 0.8
snapshot @0.png
keys G
wait 0.8
snapshot @1.png
keys g
keys d
wait 3
snapshot @2.png
EOF
  run_script "homes$m" "$clock" defaults <<'EOF'
wait 0.5
record @0.gif 33
keys T
wait 0.25
snapshot @1.png
wait 0.9
snapshot @2.png
wait 1.5
snapshot @3.png
wait 2
snapshot @4.png
wait 6
snapshot @5.png
text @6.txt
wait 22
snapshot @7.png
text @8.txt
wait 2
snapshot @9.png
EOF
  run_script "homeskey$m" "$clock" defaults <<'EOF'
wait 0.3
keys t
wait 1
keys x
wait 5
snapshot @0.png
keys T
wait 5.5
keys \r
wait 0.5
snapshot @1.png
text @2.txt
EOF
  run_script "facts$m" "$clock" defaults <<'EOF'
wait 0.4
keys F
wait 0.5
snapshot @0.png
keys abc\r
wait 0.3
text @1.txt
keys 12\b\b99999\r
wait 0.3
snapshot @2.png
keys \r
wait 0.5
snapshot @3.png
EOF
  run_script "about$m" "$clock" defaults <<'EOF'
wait 0.4
keys B
wait 0.5
snapshot @0.png
keys B
wait 0.5
snapshot @1.png
text @2.txt
keys x\r
wait 0.5
snapshot @3.png
keys b
wait 0.5
keys {up}
wait 0.5
snapshot @4.png
EOF
  run_script "pork$m" "$clock" defaults <<'EOF'
wait 0.4
keys P
wait 0.3
snapshot @0.png
keys F
wait 0.3
snapshot @1.png
keys b
wait 0.3
text @2.txt
keys ffff
wait 0.5
snapshot @3.png
keys S
wait 0.3
text @4.txt
keys R
wait 0.6
snapshot @5.png
keys s
wait 0.3
snapshot @6.png
keys {down}
wait 0.3
keys \e
wait 0.5
snapshot @7.png
EOF
  run_script "regarding$m" "$clock" defaults <<'EOF'
wait 0.4
keys R
wait 0.5
snapshot @0.png
keys q
wait 0.5
snapshot @1.png
text @2.txt
EOF
  run_script "whatif$m" "$clock" defaults <<'EOF'
wait 0.4
keys C
wait 0.3
snapshot @0.png
keys 9
wait 0.2
keys 8
wait 0.2
keys x\b
wait 0.2
snapshot @1.png
keys \r
wait 0.2
keys 0
wait 0.1
keys 9\r
wait 0.1
keys 01\r
wait 0.5
snapshot @2.png
text @3.txt
wait 2
keys c
wait 0.3
keys 80\r13\r45\r
wait 0.5
text @4.txt
keys C
wait 0.3
keys \r\r\r
wait 0.5
snapshot @5.png
keys c
keys 2099\r12\r31\r
wait 1
text @6.txt
keys c{left}0123456789012345678901234567890123456789\r\r\r
wait 1
snapshot @7.png
EOF
  run_script "quit$m" "$clock" defaults <<'EOF'
wait 0.7
keys Q
wait 0.2
snapshot @0.png
text @1.txt
keys M
wait 1
snapshot @2.png
EOF
  run_script "close$m" "$clock" defaults <<'EOF'
wait 0.3
keys C
wait 0.3
keys 9
wait 0.2
quit
snapshot @0.png
text @1.txt
EOF
done

# The program not running (a machine asleep), and the hours on the clock around midnight.
run_script suspend "01-15-1994 12:00:00.00" defaults <<'EOF'
wait 2
suspend 3600
wait 0.5
snapshot @0.png
text @1.txt
suspend 86400
wait 0.2
text @2.txt
keys F
suspend 10
wait 0.3
snapshot @3.png
EOF
run_script midnight "12-31-1994 23:59:58.00" defaults <<'EOF'
record @0.gif 4
wait 1.5
text @1.txt
wait 1
snapshot @2.png
text @3.txt
wait 2
snapshot @4.png
EOF
run_script homesmidnight "03-01-1996 23:59:50.00" defaults <<'EOF'
keys T
wait 3
snapshot @0.png
wait 30
snapshot @1.png
text @2.txt
EOF

# Three grids of cars bring the homes scene by themselves; each data file's figures.
for data in defaults own tax0 flat; do
  run_script "grids-$data" "01-15-1994 12:00:00.00" "$data" <<'EOF'
wait 20
text @0.txt
wait 20
text @1.txt
wait 22
snapshot @2.png
text @3.txt
wait 30
snapshot @4.png
text @5.txt
keys F
wait 0.5
text @6.txt
keys \r
keys B
wait 0.5
text @7.txt
EOF
done

# The tour: the screens in turn after the quiet time, a person's key ending it.
tour_script() {  # steps
  echo "record @gif.gif 200"
  for i in $(seq 1 "$1"); do
    echo "wait 3.5"
    echo "text @$i.txt"
  done
  echo "snapshot @end.png"
  echo "keys x"
  echo "wait 2"
  echo "text @key.txt"
  echo "wait 20"
  echo "text @after.txt"
}
tour_script 160 | run_script tour "01-15-1994 12:00:00.00" defaults --tour 5
tour_script 60 | run_script tourevening "02-28-1995 20:10:00.00" own --tour 3

# --print and --print --json of a table of moments and data files.
print_moments=("01-15-1994 12:00:00" "10-01-1993 00:00:00" "05-15-1993 08:30:15" "02-28-1995 18:45:30"
               "09-01-1998 23:15:00" "07-04-2026 09:00:00" "12-31-1979 23:59:59" "01-01-2100 00:00:00")
for data in defaults own tax0 flat; do
  for i in "${!print_moments[@]}"; do
    status=0
    # shellcheck disable=SC2046  # data_args gives --data and its file, two words
    "$bin" --print --at "${print_moments[$i]}" $(data_args "$data") >"out/print-$data-$i.txt" 2>/dev/null || status=$?
    echo "exit $status" >>"out/print-$data-$i.txt"
    status=0
    # shellcheck disable=SC2046  # data_args gives --data and its file, two words
    "$bin" --print --json --at "${print_moments[$i]}" $(data_args "$data") >"out/json-$data-$i.txt" 2>/dev/null || status=$?
    echo "exit $status" >>"out/json-$data-$i.txt"
  done
done

(cd out && sha256sum -- * | sort -k 2) >actual.sha256
if [ "$record" = "--record" ]; then
  cp actual.sha256 "$hashes"
  echo "recorded $(wc -l <"$hashes") outputs in $hashes"
  exit 0
fi
if [ ! -f "$hashes" ]; then
  echo "FAIL no record $hashes: write it with $0 $bin --record"
  exit 1
fi
while read -r hash name; do
  expected=$(awk -v n="$name" '$2 == n { print $1 }' "$hashes")
  if [ -z "$expected" ]; then
    fail "$name: not in the record"
  elif [ "$expected" != "$hash" ]; then
    fail "$name: differs from the record"
  fi
done <actual.sha256
while read -r _ name; do
  [ -e "out/$name" ] || { fail "$name: in the record, not written"; }
done <"$hashes"
if [ "$failures" -eq 0 ]; then ok "$(wc -l <actual.sha256) outputs as recorded"; fi
finish

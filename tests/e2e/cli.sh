#!/usr/bin/env bash
# The command line of the real binary: help, version, unknown options (also beside --help and
# --version), no display for the window's options, bad scripts, what a
# script may write to, and a headless run that writes a snapshot and a text read-back, also
# from standard input.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/lib/checks.sh"
bin=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
check() {  # name expected-status command...
  local name=$1 expected=$2; shift 2
  local status=0
  "$@" >"$dir/out" 2>"$dir/err" || status=$?
  if [ "$status" -ne "$expected" ]; then
    fail "$name: exit $status, expected $expected"; cat "$dir/out" "$dir/err"
  else
    ok "$name"
  fi
}
contains() {  # name file text
  if grep -qF -- "$3" "$2"; then ok "$1"; else fail "$1: '$3' not in $2"; cat "$2"; fi
}

check help 0 "$bin" --help
contains "help names the options" "$dir/out" "--headless SCRIPT"
check version 0 "$bin" --version
contains "version" "$dir/out" "klok94 1.0"
check "unknown option" 2 "$bin" --frobnicate
contains "unknown option message" "$dir/err" "unknown option '--frobnicate'"
check "--help with something that is no option" 2 "$bin" --help --bogus
check "--version with something that is no option" 2 "$bin" --version extra
# Without a display the window's options are an error, and a DISPLAY that cannot be opened is
# said before the terminal is tried.
check "--scale without a display" 2 env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --fullscreen --scale 2
contains "--scale without a display: why" "$dir/err" "--fullscreen is for the window, and there is no display to open a window on (DISPLAY is not set)"
check "a DISPLAY that cannot be opened, and no terminal" 2 env -u WAYLAND_DISPLAY DISPLAY=:93 "$bin" </dev/null
contains "the DISPLAY that cannot be opened is said" "$dir/err" "DISPLAY=:93); the clock runs in the terminal"
check "missing script argument" 2 "$bin" --headless
# The screensaver's settings file: every setting xscreensaver-settings offers gives options
# the program takes (run here with a headless script in place of --root).
settings=$here/../../data/xscreensaver/klok94.xml
printf 'wait 1\n' > "$dir/one-second.txt"
python3 "$here/saver_options.py" "$settings" > "$dir/settings-args" || { fail "the screensaver's settings file"; }
if [ "$(wc -l < "$dir/settings-args")" -ge 5 ]; then
  ok "the settings file offers the tour's delay, no tour and a data file"
else
  fail "the settings file offers too little:"; cat "$dir/settings-args"
fi
while IFS= read -r args; do
  # shellcheck disable=SC2086
  check "the screensaver's setting '$args'" 0 "$bin" --headless "$dir/one-second.txt" $args
done < "$dir/settings-args"
check "unreadable script" 2 "$bin" --headless "$dir/none.txt"
check "a folder as the script" 2 "$bin" --headless "$dir"
contains "unreadable script message" "$dir/err" "cannot read the script"
# Scripts are bounded: a device is not read, and a file or standard input past 16 MB is
# refused before anything runs; a NUL byte in a file name is refused, not cut short.
check "a device as the script" 2 timeout 10 "$bin" --headless /dev/zero
contains "a device is not read" "$dir/err" "cannot read the script /dev/zero"
head -c $((16 * 1024 * 1024 + 1)) /dev/zero | tr '\0' '\n' > "$dir/large.txt"
check "a script past 16 MB" 2 timeout 10 "$bin" --headless "$dir/large.txt"
contains "a script past 16 MB is refused" "$dir/err" "is larger than 16 MB"
# shellcheck disable=SC2016  # the script of sh -c expands its own "$1"
check "standard input past 16 MB" 2 timeout 10 sh -c '"$1" --headless - < /dev/zero' sh "$bin"
contains "standard input past 16 MB is refused" "$dir/err" "is larger than 16 MB"
head -c $((16 * 1024 * 1024)) /dev/zero | tr '\0' '\n' > "$dir/large.txt"
check "a script of 16 MB of blank lines runs" 0 timeout 60 "$bin" --headless "$dir/large.txt"
rm -f "$dir/large.txt"
printf 'text a\0b\n' > "$dir/nul.txt"
(cd "$dir" && check "a NUL in a file name" 2 "$bin" --headless nul.txt)
contains "a NUL in a file name is refused" "$dir/err" "line 1: a file name cannot hold a NUL byte"
if [ ! -e "$dir/a" ]; then
  ok "nothing written for a name with a NUL"
else
  fail "a file 'a' was written"
fi
# A standard input that cannot be read is no empty script.
# shellcheck disable=SC2016  # the script of sh -c expands its own "$1"
check "a closed standard input" 2 sh -c '"$1" --headless - <&-' sh "$bin"
contains "a closed standard input is refused" "$dir/err" "cannot read the script from standard input (Bad file descriptor)"
# shellcheck disable=SC2016  # the script of sh -c expands its own "$1" and "$2"
check "a folder as standard input" 2 sh -c '"$1" --headless - < "$2"' sh "$bin" "$dir"
contains "a folder as standard input is refused" "$dir/err" "cannot read the script from standard input (Is a directory)"

# What a script writes to: a plain file (through a link too) or a new one. A name with a NUL
# byte is a script error; a pipe, a device, a folder, a missing folder, a link to nothing (not
# followed to make the file it names) or a folder it may not write in is a
# file it cannot write, refused at once (a pipe with no reader is never waited on), and the
# data file beside them is left as it was. As root, the run goes without the right to write
# anywhere, so that a folder closed to writing is closed to it too.
runs="$dir/runs"
mkdir -p "$runs/sub" "$runs/ro"
printf '7000000000,8000000000000,9000000\r\n' > "$runs/KLOKFY93.DAT"
cp "$runs/KLOKFY93.DAT" "$dir/figures"
mkfifo "$runs/pipe"
ln -s pipe "$runs/to-pipe"
ln -s /dev/zero "$runs/to-zero"
: > "$runs/kept"
ln -s kept "$runs/to-kept"
ln -s nothing "$runs/to-nothing"
chmod 555 "$runs/ro"
as_user=()
# shellcheck disable=SC2054  # the commas belong to setpriv's list of capabilities
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --bounding-set=-dac_override,-dac_read_search)
output_case() {  # instruction name status message
  local what=$1 name=$2 status=$3 message=$4 args=$2
  [ "$what" = record ] && args="$name 2"
  printf 'wait 1\n%s %b\nwait 1\n' "$what" "$args" > "$runs/script"
  (cd "$runs" && check "$what to $name" "$status" timeout 10 "${as_user[@]}" "$bin" --headless script)
  if [ -n "$message" ]; then contains "$what to $name: its message" "$dir/err" "$message"; fi
  if cmp -s "$runs/KLOKFY93.DAT" "$dir/figures"; then
    ok "$what to $name: the data file as it was"
  else
    fail "$what to $name changed the data file"; cp "$dir/figures" "$runs/KLOKFY93.DAT"
  fi
}
for what in snapshot text record; do
  output_case $what 'KLOKFY93.DAT\0.out' 2 "line 2: a file name cannot hold a NUL byte"
  output_case $what pipe 1 "line 2: cannot write pipe (a pipe, not a plain file)"
  output_case $what to-pipe 1 "line 2: cannot write to-pipe (a pipe, not a plain file)"
  output_case $what sub 1 "line 2: cannot write sub (a folder, not a plain file)"
  output_case $what /dev/null 1 "line 2: cannot write /dev/null (a device, not a plain file)"
  output_case $what to-zero 1 "line 2: cannot write to-zero (a device, not a plain file)"
  output_case $what ro/out 1 "line 2: cannot write ro/out (Permission denied)"
  output_case $what none/out 1 "line 2: cannot write none/out (there is no folder none)"
  output_case $what newdir/ 1 "line 2: cannot write newdir/ (a name that ends in / is a folder's, and there is no folder newdir)"
  output_case $what to-nothing 1 "line 2: cannot write to-nothing (a link to a file that does not exist)"
  output_case $what to-kept 0 ""
  if [ -L "$runs/to-kept" ] && [ -s "$runs/kept" ]; then
    ok "$what through a link writes the file it names"
  else
    fail "$what through a link"
  fi
  : > "$runs/kept"
  output_case $what "new $what" 0 ""
  if [ -s "$runs/new $what" ]; then
    ok "$what makes a new file"
  else
    fail "$what made no new file"
  fi
done
if [ -p "$runs/pipe" ] && [ -z "$(find "$runs/sub" "$runs/ro" -mindepth 1)" ] && [ ! -e "$runs/nothing" ]; then
  ok "nothing written into the pipe or the folders"
else
  fail "something was written into the pipe or the folders"
fi

printf 'clock 01-15-1994 12:00:00.00\nwait 1\nfrobnicate\n' > "$dir/bad.txt"
check "bad script line" 2 "$bin" --headless "$dir/bad.txt"
contains "bad script names the line" "$dir/err" "line 3: unknown instruction 'frobnicate'"
printf 'wait 1\nclock 01-15-1994 12:00:00.00\n' > "$dir/late.txt"
check "clock after wait" 2 "$bin" --headless "$dir/late.txt"

cat > "$dir/run.txt" <<'SCRIPT'
# the main screen at noon, then Q; the snapshot after the end writes the last page
clock 01-15-1994 12:00:00.00
wait 1.5
snapshot main.png
text main.txt
keys q
wait 1
keys m
snapshot end.png
text end.txt
SCRIPT
(cd "$dir" && check "headless run" 0 "$bin" --headless run.txt)
# shellcheck disable=SC2016  # a dollar sign and the figures as the page shows them
contains "counter read back" "$dir/main.txt" '$4,445,828,'
contains "quit shows the date" "$dir/end.txt" "01-15-1994"
# the PNG header: 640 x 480, bit depth 4, colour type 3 (indexed)
header=$(od -An -tx1 -j16 -N10 "$dir/main.png" | tr -d ' \n' || true)
if [ "$header" = "00000280000001e00403" ]; then ok "snapshot is a 640x480 4-bit indexed PNG"; else fail "snapshot header: $header"; fi

# `--headless -` reads the script from standard input; comments follow a blank on any line
printf 'clock 01-15-1994 12:00:00.00 # noon\nwait 1.5 # a second and a half\ntext piped.txt\n' |
  (cd "$dir" && check "script from standard input" 0 "$bin" --headless -)
# shellcheck disable=SC2016  # a dollar sign and the figures as the page shows them
contains "standard input's run read back" "$dir/piped.txt" '$4,445,828,'
printf 'wait 1e9\n' | check "bad line from standard input" 2 "$bin" --headless -
contains "standard input named in the error" "$dir/err" "standard input: line 1: wait 1e9 is longer than the longest wait"

# --tour: the number after it is optional, nonsense is refused; with --headless the tour runs
# in virtual time (after 5 s quiet, the debt graph's 15 s, then the GDP graph).
check "--tour 0" 2 "$bin" --tour 0
check "--tour=soon" 2 "$bin" --tour=soon
contains "--tour's message" "$dir/err" "--tour: 'soon' is no number of seconds from 1 to 86400"
check "--print --tour" 2 "$bin" --print --tour
printf 'clock 01-15-1994 12:00:00.00\nwait 4\ntext before.txt\nwait 24\ntext tour.txt\n' > "$dir/tour-script.txt"
(cd "$dir" && check "headless with --tour 5" 0 "$bin" --headless tour-script.txt --tour 5)
contains "before the tour: the debt graph" "$dir/before.txt" "Debt in"
contains "the tour shows the GDP graph by itself" "$dir/tour.txt" "Debt as % of GDP"
(cd "$dir" && check "headless with --tour (60 s)" 0 "$bin" --tour --headless tour-script.txt)
contains "no tour before 60 s" "$dir/tour.txt" "Debt in"
finish

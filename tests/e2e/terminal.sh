#!/usr/bin/env bash
# klok94 --terminal in a real terminal (tmux): the main screen's texts on their rows and
# columns at 80x30 and centred at 120x40, the facts page and back, a terminal too small and
# resized, Ctrl+Z and fg with the clock alone and under `sh -c`, the terminal left as it was
# after Q, Ctrl+C, SIGTERM and a crash signal, and the main screen with the graphs' scales
# read the same on the Linux console, a monochrome terminal and in an ASCII locale.
# $1 is the klok94 binary. Exit 77 (skipped) without tmux.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/lib/checks.sh"
bin=$(realpath "$1")

# Without a terminal (and without a display) the program says so and exits 2.
no_terminal() {  # name expected-message arguments...
  local name=$1 message=$2 status=0
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$bin" "$@" </dev/null >/dev/null 2>"${TMPDIR:-/tmp}/klok94-e2e-$$.err" || status=$?
  if [ $status -eq 2 ] && grep -qF -- "$message" "${TMPDIR:-/tmp}/klok94-e2e-$$.err"; then
    ok "$name"
  else
    fail "$name: exit $status"; cat "${TMPDIR:-/tmp}/klok94-e2e-$$.err"
  fi
  rm -f "${TMPDIR:-/tmp}/klok94-e2e-$$.err"
}
no_terminal "no display and no terminal" "standard input is not a terminal"
no_terminal "--terminal without a terminal" "standard input is not a terminal" --terminal

command -v tmux >/dev/null 2>&1 || { echo "skipped: tmux is not installed"; exit 77; }
dir=$(mktemp -d)
socket=
runs=0
export LC_ALL=C.UTF-8
tm() { tmux -S "$socket" -f /dev/null "$@"; }
# shellcheck disable=SC2317  # run by the EXIT trap, which shellcheck 0.9 takes for unreachable
cleanup() {
  set +e  # a terminal that is gone already is no failure
  [ -n "$socket" ] && tm kill-server >/dev/null 2>&1
  rm -rf "$dir"
}
trap cleanup EXIT
ln -s "$bin" "$dir/klok94"  # a short command line that fits on one row

screen() { tm capture-pane -p -t k || true; }  # nothing once the terminal is gone
# The text at row, column (1-based) of the pane, `length` characters long.
at() {  # row column length
  local line
  line=$(screen | sed -n "${1}p" || true)
  printf '%s' "${line:$(($2 - 1)):$3}"
}
# The text at its place, within 5 seconds (a screen is painted step by step).
expect_at() {  # name row column text
  local got tries=50
  while :; do
    got=$(at "$2" "$3" "${#4}")
    [ "$got" = "$4" ] && { ok "$1"; return; }
    tries=$((tries - 1))
    [ $tries -gt 0 ] || break
    sleep 0.1
  done
  fail "$1: row $2 column $3 shows '$got', expected '$4'"
  screen
}
# Waits up to `seconds` for `text` to show anywhere in the pane.
wait_for() {  # seconds text
  local tries=$(($1 * 10))
  while [ $tries -gt 0 ]; do
    grep -qF -- "$2" <<<"$(screen)" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}
wait_file() {  # seconds file
  local tries=$(($1 * 10))
  while [ $tries -gt 0 ]; do
    [ -s "$2" ] && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}
klok_pid() { pgrep -n -P "$(tm display -p -t k '#{pane_pid}')" -x klok94; }

# An interactive shell in a terminal of the given size, klok94 on its PATH.
shell() {  # columns rows [environment...]
  local columns=$1 rows=$2
  shift 2
  if [ -n "$socket" ]; then tm kill-server >/dev/null 2>&1 || true; fi
  runs=$((runs + 1))
  socket="$dir/tmux-$runs"  # a server of its own for each run, its socket in the scratch folder
  rm -f "$dir"/before "$dir"/after "$dir"/status
  tm new-session -d -s k -x "$columns" -y "$rows" -c "$dir" \
    "env PS1='$ ' PATH='$dir:$PATH' $* bash --norc --noprofile" \; set -g status off
  tm resize-window -t k -x "$columns" -y "$rows"
  sleep 0.3
}
# klok94 started from the shell the way a user would, with the terminal's modes written down
# before and after.
start() {  # columns rows [environment...]
  shell "$@"
  tm send-keys -t k "stty -g > before; ./klok94 --terminal; echo \$? > status; stty -g > after" Enter
  wait_for 20 "U.S. NATIONAL DEBT - 1994" || { fail "the main screen comes up at ${columns}x${rows}"; screen; return 1; }
  sleep 1  # a few ticks
}
# The terminal as the program found it: its modes (written to after by the shell) as before,
# the normal screen, the cursor shown.
terminal_as_before() {  # name
  wait_file 5 "$dir/after"
  if cmp -s "$dir/before" "$dir/after"; then
    ok "$1: terminal modes as before"
  else
    fail "$1: terminal modes changed"
  fi
  if [ "$(tm display -p -t k '#{alternate_on}')" = 0 ]; then
    ok "$1: normal screen"
  else
    fail "$1: still on the alternate screen"
  fi
  if [ "$(tm display -p -t k '#{cursor_flag}')" = 1 ]; then
    ok "$1: cursor shown"
  else
    fail "$1: cursor hidden"
  fi
}
# After the program ended: the exit status, the modes as before, the normal screen with the
# cursor shown.
ended() {  # name expected-status
  if ! wait_file 20 "$dir/status"; then fail "$1: the program ends"; screen; return; fi
  local status
  status=$(cat "$dir/status")
  if [ "$status" = "$2" ]; then ok "$1: exit status $2"; else fail "$1: exit status $status, expected $2"; fi
  terminal_as_before "$1"
}
# The date Q writes, left on the normal screen under the command line.
date_printed() {  # name
  if grep -qE '^[0-9]{2}-[0-9]{2}-[0-9]{4} *$' <<<"$(screen)"; then ok "$1: the date is printed"; else fail "$1: no date printed"; screen; fi
}

main_screen() {  # name row-offset column-offset
  expect_at "$1: the title" $((1 + $2)) $((26 + $3)) "U.S. NATIONAL DEBT - 1994"
  # shellcheck disable=SC2016  # the dollar sign the counter starts with
  expect_at "$1: the counter" $((6 + $2)) $((8 + $3)) '$4,'
  expect_at "$1: the command line" $((30 + $2)) $((1 + $3)) "Press [M]enu,[D]ebt,[G]DP,[T]oggle,[F]acts,[P]ork,[S]&L,[C]hange Date,[Q]uit"
}

# 80x30: the page fills the terminal; F shows the facts, Enter comes back; Q ends.
if start 80 30; then
  main_screen "80x30" 0 0
  first=$(at 6 8 18)
  sleep 1
  if [ "$(at 6 8 18)" != "$first" ]; then
    ok "80x30: the counter counts"
  else
    fail "80x30: the counter stands at $first"
  fi
  tm send-keys -t k F
  if wait_for 10 "Some Interesting Facts about the National Debt."; then ok "F shows the facts"; else fail "F shows the facts"; screen; fi
  tm send-keys -t k Enter
  if wait_for 10 "Press [M]enu"; then main_screen "back from the facts" 0 0; else fail "Enter leaves the facts"; screen; fi
  tm send-keys -t k Q
  ended "Q" 0
  date_printed "Q"
  expect_at "Q: the screen from before is back" 1 1 '$ stty -g > before;'
  expect_at "Q: the date under the command line" 2 1 "$(date +%m-%d-%Y)"
fi

# 120x40 in 24-bit colour: centred (5 rows and 20 columns to spare on each side); too small a
# terminal shows a message until it is large enough again; Ctrl+C ends as Q does.
if start 120 40 COLORTERM=truecolor; then
  main_screen "120x40" 5 20
  tm resize-window -t k -x 70 -y 20
  if wait_for 5 "needs a terminal of at least 80 x 30"; then ok "too small: the message"; else fail "too small: the message"; screen; fi
  tm resize-window -t k -x 100 -y 34
  if wait_for 5 "U.S. NATIONAL DEBT"; then main_screen "resized to 100x34" 2 10; else fail "resized: the page comes back"; screen; fi
  tm send-keys -t k C-c
  ended "Ctrl+C" 0
  date_printed "Ctrl+C"
fi

# The terminals that can show less: the texts and the graphs' scales stay where they are.
scales() {  # name
  expect_at "$1: the debt graph's 10" 15 1 "10"
  expect_at "$1: the debt graph's 5" 21 2 "5"
  expect_at "$1: the debt graph's 1" 26 2 "1"
  tm send-keys -t k G
  expect_at "$1: the GDP graph's 100" 15 1 "100"
  expect_at "$1: the GDP graph's 50" 21 2 "50"
  expect_at "$1: the GDP graph's 10" 26 2 "10"
  # Back to the debt graph: its scale replaces the GDP graph's, with no digit left over.
  tm send-keys -t k D
  expect_at "$1: the debt graph's legend again" 29 4 "= Conservative,"
  expect_at "$1: the debt graph's 10 again" 15 1 "10"
  expect_at "$1: the debt graph's 1 again" 26 2 "1"
  if [ "$(at 15 3 1)" != 0 ] && [ "$(at 26 3 1)" != 0 ]; then
    ok "$1: no digit of the GDP graph left"
  else
    fail "$1: a digit of the GDP graph is still there"
  fi
}
for kind in "TERM=linux" "TERM=xterm-mono" "LC_ALL=C LANG=C"; do
  # shellcheck disable=SC2086  # one or two assignments (LC_ALL=C LANG=C), each a word of its own
  if start 80 30 $kind; then
    main_screen "$kind" 0 0
    scales "$kind"
    if [ "$kind" = "LC_ALL=C LANG=C" ]; then
      if LC_ALL=C grep -q $'[\x80-\xff]' <<<"$(screen)"; then fail "$kind: only ASCII on the screen"; else ok "$kind: only ASCII on the screen"; fi
    fi
    tm send-keys -t k Q
    ended "$kind: Q" 0
  fi
done

# Ctrl+Z stops the whole job, whatever started the clock, and gives the shell its prompt back;
# fg brings the clock back drawn afresh and counting. The clock started straight from the shell
# (its job's only process) and under `sh -c`, which waits for it; SIGTSTP from outside acts as
# Ctrl+Z, and a hang-up of the terminal ends a stopped clock.
session() { tm display -p -t k '#{pane_pid}'; }  # the shell leads the terminal's session
# The states of the session's processes other than its shell (pgrep cannot print a state).
# shellcheck disable=SC2009
job_states() { ps -o stat=,comm= -s "$(session)" | grep -v ' bash$' | cut -c1 | sort -u | tr -d '\n'; }
last_line() { screen | grep -v '^ *$' | tail -n 1; }
stop_job() {  # name how(ctrl-z|sigtstp) processes-in-the-job
  local tries=50
  if [ "$2" = ctrl-z ]; then tm send-keys -t k C-z; else kill -TSTP "$(pgrep -s "$(session)" -x klok94)" || true; fi
  if wait_for 5 "Stopped"; then ok "$1: the shell says the job stopped"; else fail "$1: no 'Stopped'"; screen; fi
  while [ "$(last_line)" != '$' ] && [ $tries -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
  if [ "$(last_line)" = '$' ]; then ok "$1: the prompt is back"; else fail "$1: no prompt"; screen; fi
  if [ "$(tm display -p -t k '#{alternate_on}')" = 0 ]; then
    ok "$1: normal screen while stopped"
  else
    fail "$1: still on the alternate screen"
  fi
  if [ "$(ps -o pid= -s "$(session)" | wc -l)" = $((1 + $3)) ] && [ "$(job_states)" = T ]; then
    ok "$1: all $3 processes of the job stopped"
  else
    fail "$1: the job's processes"; ps -o pid,pgid,stat,comm -s "$(session)"
  fi
}
resume_job() {  # name
  tm send-keys -t k clear Enter  # nothing of the clock is left on the screen
  sleep 0.3
  tm send-keys -t k fg Enter
  if wait_for 10 "U.S. NATIONAL DEBT - 1994"; then main_screen "$1: after fg" 0 0; else fail "$1: fg brings the clock back"; screen; return; fi
  local first
  first=$(at 6 8 18)
  sleep 1.2
  if [ "$(at 6 8 18)" != "$first" ]; then
    ok "$1: the counter counts after fg"
  else
    fail "$1: the counter stands at $first after fg"
  fi
}
job_ended() {  # name
  local tries=50
  while [ "$(last_line)" != '$' ] && [ $tries -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
  if [ -z "$(pgrep -s "$(session)" -x klok94)" ]; then
    ok "$1: the clock ended"
  else
    fail "$1: the clock still runs"
  fi
  tm send-keys -t k "stty -g > after" Enter
  terminal_as_before "$1"
}
start_job() {  # command
  shell 80 30
  tm send-keys -t k "stty -g > before" Enter
  sleep 0.2
  tm send-keys -t k "$1" Enter
  wait_for 20 "U.S. NATIONAL DEBT - 1994" || { fail "the main screen comes up for $1"; screen; return 1; }
  sleep 0.5
}
if start_job "sh -c 'klok94 --terminal; echo back'"; then
  stop_job "sh -c, Ctrl+Z" ctrl-z 2
  resume_job "sh -c, Ctrl+Z"
  tm send-keys -t k q
  job_ended "sh -c, Ctrl+Z, q"
  if grep -qx 'back' <<<"$(screen)"; then
    ok "sh -c, Ctrl+Z, q: 'back' is printed"
  else
    fail "sh -c, Ctrl+Z, q: no 'back'"; screen
  fi
fi
if start_job "klok94 --terminal"; then
  stop_job "alone, Ctrl+Z" ctrl-z 1
  resume_job "alone, Ctrl+Z"
  tm send-keys -t k C-c
  job_ended "alone, Ctrl+Z, Ctrl+C"
  date_printed "alone, Ctrl+Z, Ctrl+C"
fi
if start_job "sh -c 'klok94 --terminal; echo back'"; then
  stop_job "sh -c, SIGTSTP" sigtstp 2
  clock=$(pgrep -s "$(session)" -x klok94 || true)
  tm kill-server || true  # the terminal hangs up
  tries=50
  while kill -0 "$clock" 2>/dev/null && [ $tries -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
  if kill -0 "$clock" 2>/dev/null; then fail "sh -c, SIGTSTP: a hang-up ends the stopped clock"; else ok "sh -c, SIGTSTP: a hang-up ends the stopped clock"; fi
  socket=
fi

# SIGTERM ends as Q does; a crash signal restores the terminal and still dies of the signal.
if start 80 30 TERM=xterm; then
  kill -TERM "$(klok_pid)" || true  # ended says what came of it
  ended "SIGTERM" 0
  date_printed "SIGTERM"
fi
if start 80 30; then
  kill -SEGV "$(klok_pid)" || true  # ended says what came of it
  ended "SIGSEGV" 139
fi

finish

#!/usr/bin/env bash
# Bytes per second that klok94 --terminal writes on the main screen once it is up (the goal is
# under 2 KB/s), in each colour depth and kind of terminal: an 80x30 tmux pane whose output is
# piped into a file.
# $1 is the klok94 binary; SECONDS_PER_RUN (default 20) is how long each depth is measured.
set -u
command -v tmux >/dev/null 2>&1 || { echo "skipped: tmux is not installed"; exit 0; }
bin=$(realpath "${1:-build/klok94}")
seconds=${SECONDS_PER_RUN:-20}
dir=$(mktemp -d)
socket=
runs=0
tm() { tmux -S "$socket" -f /dev/null "$@"; }
trap '[ -n "$socket" ] && tm kill-server >/dev/null 2>&1; rm -rf "$dir"' EXIT

size() { stat -c %s "$dir/out" 2>/dev/null || echo 0; }
now() { date +%s.%N; }

measure() {  # name environment...
  local name=$1
  shift
  [ -n "$socket" ] && tm kill-server >/dev/null 2>&1
  runs=$((runs + 1))
  socket="$dir/tmux-$runs"  # a server of its own for each run, its socket in the scratch folder
  : > "$dir/out"
  tm new-session -d -s k -x 80 -y 30 -c "$dir" "env PS1='$ ' $* bash --norc --noprofile" \; set -g status off
  tm resize-window -t k -x 80 -y 30
  tm pipe-pane -o -t k "cat >> '$dir/out'"
  sleep 0.3
  tm send-keys -t k "'$bin' --terminal" Enter
  local tries=200
  until tm capture-pane -p -t k 2>/dev/null | grep -qF "Press [M]enu"; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || { echo "$name: the main screen did not come up"; return 1; }
    sleep 0.1
  done
  sleep 1  # the first full frame is written
  local first start end startBytes endBytes
  first=$(size)
  start=$(now)
  startBytes=$(size)
  sleep "$seconds"
  end=$(now)
  endBytes=$(size)
  tm send-keys -t k Q
  awk -v name="$name" -v first="$first" -v b0="$startBytes" -v b1="$endBytes" -v t0="$start" -v t1="$end" \
    'BEGIN { printf "%-12s start-up and first frame %7d bytes, then %7.0f bytes/s over %.1f s\n", name, first, (b1 - b0) / (t1 - t0), t1 - t0 }'
}

measure "24-bit" COLORTERM=truecolor TERM=xterm-256color
measure "256 colours" COLORTERM= TERM=xterm-256color
measure "16 colours" COLORTERM= TERM=xterm
measure "console" COLORTERM= TERM=linux
measure "monochrome" COLORTERM= TERM=xterm-mono
measure "ASCII" COLORTERM= TERM=xterm LC_ALL=C LANG=C
# And as an image, in sixel and kitty terminals (a pseudo-terminal of its own; tmux shows neither).
SECONDS_PER_RUN=$seconds bash "$(dirname "$0")/terminal_graphics_bytes.sh" "$bin"

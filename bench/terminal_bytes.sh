#!/usr/bin/env bash
# What `klok94 --terminal` costs in an 80x30 tmux pane whose output is piped into a file, in
# each colour depth and kind of terminal (the runs side by side, each in a tmux server of its
# own):
#   - bytes a second written over a whole cycle of the main screen (SECONDS_PER_RUN, default
#     90: from the first frame through the homes scene the cars open and back), and the bytes
#     of start-up and the first frame;
#   - CPU of klok94 and of the tmux server over the same span, and over its first 10 s while the
#     main screen counts, also as microseconds a tick (24-bit run);
#   - wake-ups a second (context switches of klok94) on the main screen and while each other
#     screen waits for a key: facts, about, background, regarding, menu, an article and the
#     homes scene's final wait (24-bit run, after the cycle; keys sent with tmux send-keys).
# The picture modes (sixel, kitty) are bench/terminal_graphics_bytes.sh. The machine may be
# shared: run it more than once and take the median.
#   bench/terminal_bytes.sh path/to/klok94
set -u
command -v tmux >/dev/null 2>&1 || { echo "skipped: tmux is not installed"; exit 0; }
bin=$(realpath "${1:-build/klok94}")
seconds=${SECONDS_PER_RUN:-90}
source "$(dirname "$0")/lib/process_figures.sh"
dir=$(mktemp -d)
sockets=()
tm() { local socket=$1; shift; tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
    for socket in "${sockets[@]}"; do tm "$socket" kill-server >/dev/null 2>&1; done
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

size() { stat -c %s "$1" 2>/dev/null || echo 0; }
now() { date +%s.%N; }

measure() {  # name wakeups(yes/no) environment...
    local name=$1 wake=$2
    shift 2
    local key
    key=$(printf '%s' "$name" | tr '[:upper:]' '[:lower:]' | tr -cd 'a-z0-9')  # as in the list of sockets
    local socket="$dir/tmux-$key" out="$dir/$key.out"
    : > "$out"
    tm "$socket" new-session -d -s k -x 80 -y 30 -c "$dir" "env PS1='$ ' $* bash --norc --noprofile" \; set -g status off
    tm "$socket" resize-window -t k -x 80 -y 30
    tm "$socket" pipe-pane -o -t k "cat >> '$out'"
    sleep 0.3
    tm "$socket" send-keys -t k "KLOK94_START='01-15-1994 12:00:00.00' '$bin' --terminal" Enter
    local tries=200
    until tm "$socket" capture-pane -p -t k 2>/dev/null | grep -qF "Press [M]enu"; do
        tries=$((tries - 1))
        [ $tries -gt 0 ] || { echo "$name: the main screen did not come up"; return 1; }
        sleep 0.1
    done
    local pane app server
    pane=$(tm "$socket" display -p -t k '#{pane_pid}')
    app=$(ps -o pid= --ppid "$pane" | tr -d ' ' | head -n1)
    server=$(tm "$socket" display -p '#{pid}')
    sleep 1  # the first full frame is written
    local first start end startBytes endBytes a0 a1 s0 s1 w0 w1
    first=$(size "$out")
    start=$(now) startBytes=$(size "$out")
    a0=$(cpu_ns "$app") s0=$(cpu_ns "$server") w0=$(switches "$app")
    sleep 10
    w1=$(switches "$app") a10=$(cpu_ns "$app") s10=$(cpu_ns "$server")
    sleep $((seconds - 10))
    end=$(now) endBytes=$(size "$out")
    a1=$(cpu_ns "$app") s1=$(cpu_ns "$server")
    awk -v name="$name" -v first="$first" -v b0="$startBytes" -v b1="$endBytes" -v t0="$start" -v t1="$end" \
        'BEGIN { printf "%-12s start-up and first frame %7d bytes, then %7.0f bytes/s over %.0f s (a cycle with the homes scene)\n", name, first, (b1 - b0) / (t1 - t0), t1 - t0 }'
    if [ "$wake" = yes ]; then
        printf '%-12s CPU while it counts: klok94 %s %% + tmux %s %% of one core over 10 s, %s us + %s us a tick\n' \
            "$name" "$(percent "$a0" "$a10" 10)" "$(percent "$s0" "$s10" 10)" \
            "$(awk -v a="$a0" -v b="$a10" 'BEGIN { printf "%.0f", (b - a) / 1e3 / (10 / 0.11) }')" \
            "$(awk -v a="$s0" -v b="$s10" 'BEGIN { printf "%.0f", (b - a) / 1e3 / (10 / 0.11) }')"
        printf '%-12s CPU over the cycle: klok94 %s %% + tmux %s %% of one core\n' "$name" \
            "$(percent "$a0" "$a1" "$seconds")" "$(percent "$s0" "$s1" "$seconds")"
        sleep 2  # past the homes scene, should the cycle have ended in it
        local line
        line="main screen $(per_second "$w0" "$w1" 10)/s  "
        screen() {  # name settle open-key close-key [second open key]
            local a b
            tm "$socket" send-keys -t k "$3"
            [ -n "${5:-}" ] && { sleep 0.5; tm "$socket" send-keys -t k "$5"; }
            sleep "$2"
            a=$(switches "$app")
            sleep 10
            b=$(switches "$app")
            tm "$socket" send-keys -t k "$4"
            sleep 1.5
            line+="$1 $(per_second "$a" "$b" 10)/s  "
        }
        screen facts 1.5 f Enter
        screen about 1.5 b x
        screen background 1.5 b Enter b
        screen regarding 1.5 r x
        screen menu 1.5 m x
        screen article 1.5 p Escape
        screen "homes' final wait" 7 t x
        printf '%-12s wake-ups a second: %s\n' "$name" "$line"
    fi
    tm "$socket" send-keys -t k Q
}

names=(24bit 256colours 16colours console monochrome ascii)
for name in "${names[@]}"; do sockets+=("$dir/tmux-$name"); done
measure "24-bit" yes COLORTERM=truecolor TERM=xterm-256color > "$dir/24bit.log" 2>&1 &
measure "256 colours" no COLORTERM= TERM=xterm-256color > "$dir/256colours.log" 2>&1 &
measure "16 colours" no COLORTERM= TERM=xterm > "$dir/16colours.log" 2>&1 &
measure "console" no COLORTERM= TERM=linux > "$dir/console.log" 2>&1 &
measure "monochrome" no COLORTERM= TERM=xterm-mono > "$dir/monochrome.log" 2>&1 &
measure "ASCII" no COLORTERM= TERM=xterm LC_ALL=C LANG=C > "$dir/ascii.log" 2>&1 &
wait
for name in "${names[@]}"; do cat "$dir/$name.log"; done

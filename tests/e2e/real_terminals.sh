#!/usr/bin/env bash
# klok94 --terminal in real terminal emulators on a virtual X server (Xvfb), each 80x30 cells
# of 8x16 pixels (exactly 640x480), their windows compared with the headless snapshots of the
# same screens:
#   - pictures: xterm as a VT340 (sixel), mlterm (sixel) and kitty (its graphics protocol) show
#     the facts page pixel for pixel as the snapshot has it, and the main screen's title row and
#     its last row (the picture reaches the last row without scrolling the screen);
#   - characters: plain xterm with an outline font (whose glyphs spill a pixel into their
#     neighbours) leaves nothing lit on the facts page, after the main screen, in a cell the
#     snapshot leaves black.
# A terminal that is not installed is skipped; exit 77 when none is or Xvfb, xdotool or
# ImageMagick is missing. $1 is the klok94 binary.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/lib/checks.sh"
. "$here/lib/xvfb.sh"
bin=$(realpath "$1")
for tool in Xvfb xdotool convert compare import xwininfo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
have=0
for terminal in xterm mlterm kitty; do command -v "$terminal" >/dev/null 2>&1 && have=1; done
[ $have -eq 1 ] || { echo "skipped: no xterm, mlterm or kitty"; exit 77; }

dir=$(mktemp -d)
terminal_pid=""
# shellcheck disable=SC2317  # run by the EXIT trap, which shellcheck 0.9 takes for unreachable
cleanup() {
    set +e  # what is gone already is no failure
    if [ -n "$terminal_pid" ]; then kill "$terminal_pid" 2>/dev/null; wait "$terminal_pid" 2>/dev/null; fi
    xvfb_stop
    rm -rf "$dir"
}
trap cleanup EXIT

xvfb_start "$dir" 1024x768
# No one's own settings: a home of the test's, and the terminals find nothing of the user's.
export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config LC_ALL=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME"
unset TMUX STY KITTY_WINDOW_ID TERM_PROGRAM XTERM_VERSION MLTERM KLOK94_TERMINAL_GRAPHICS

# The headless snapshots: the main screen and the facts page.
snapshot() {  # name, then the script's lines after the clock
    local name=$1
    shift
    { echo "clock 01-15-1994 12:00:00.00"; printf '%s\n' "$@"; echo "snapshot $dir/$name.png"; } >"$dir/$name.txt"
    (cd "$dir" && "$bin" --headless "$dir/$name.txt") || { echo "FAIL the headless snapshot $name"; exit 1; }
}
snapshot main "wait 3"
snapshot facts "wait 3" "keys f" "wait 1"

cat >"$dir/klok94.sh" <<EOF
#!/bin/sh
export KLOK94_START="01-15-1994 12:00:00.00"
exec "$bin" --terminal 2>"$dir/klok94.err"
EOF
chmod +x "$dir/klok94.sh"

# The terminal's 80x30 cells as an image: the window's pixels from its text area's corner.
x0=0 y0=0 width=640 height=480
shot() { import -window root -crop "${width}x${height}+$x0+$y0" +repage "$1" 2>/dev/null || true; }
# Pixels of rows [top, top+rows) that differ between the terminal and a snapshot by more than
# the rounding of colours to percent (sixel's unit).
differing() {  # terminal snapshot top rows
    convert "$1" -crop "640x$4+0+$3" +repage "$dir/rows_terminal.png"
    convert "$2" -crop "640x$4+0+$3" +repage "$dir/rows_snapshot.png"
    compare -fuzz 3% -metric AE "$dir/rows_terminal.png" "$dir/rows_snapshot.png" null: 2>&1 || true  # 1: they differ
}
# Waits up to 15 s for rows [top, top+rows) of the terminal to be the snapshot's.
expect_rows() {  # name snapshot top rows
    local tries=75 got
    while :; do
        shot "$dir/shot.png"
        got=$(differing "$dir/shot.png" "$2" "$3" "$4")
        [ "$got" = 0 ] && { ok "$1"; return; }
        tries=$((tries - 1))
        [ $tries -gt 0 ] || break
        sleep 0.2
    done
    fail "$1: $got pixels differ from the headless snapshot"
    cp "$dir/shot.png" "${KEEP_SHOTS:-$dir}/$(echo "$1" | tr -c 'a-zA-Z0-9\n' _).png" 2>/dev/null || true
    cat "$dir/klok94.err" 2>/dev/null || true
}
key() { xdotool mousemove 300 200 sleep 0.2 key "$1" || true; }  # a check after it says what came of it
start() {  # the terminal's command line, klok94.sh last
    "$@" >"$dir/terminal.log" 2>&1 &
    terminal_pid=$!
}
stop() {
    kill "$terminal_pid" 2>/dev/null || true
    wait "$terminal_pid" 2>/dev/null || true  # its status is that of the signal
    terminal_pid=
    sleep 0.3
}

pictures() {  # name, then the terminal's command line
    local name=$1
    shift
    start "$@"
    expect_rows "$name: the main screen's title row" "$dir/main.png" 0 16
    expect_rows "$name: the main screen's last row, the picture not scrolled" "$dir/main.png" 464 16
    key f
    expect_rows "$name: the facts page pixel for pixel" "$dir/facts.png" 0 480
    stop
}

if command -v xterm >/dev/null 2>&1; then
    x0=0 y0=0
    pictures "xterm as a VT340 (sixel)" xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -fn 8x16 \
        -geometry 80x30+0+0 -bw 0 -b 0 -e "$dir/klok94.sh"
else
    echo "skipped: xterm is not installed"
fi
if command -v mlterm >/dev/null 2>&1; then
    # Its 13-pixel font has cells of 8x16; the text area starts right of its scroll bar.
    x0=16 y0=2
    pictures "mlterm (sixel)" mlterm -w 13 -g 80x30+0+0 -e "$dir/klok94.sh"
else
    echo "skipped: mlterm is not installed"
fi
if command -v kitty >/dev/null 2>&1; then
    x0=0 y0=0
    pictures "kitty (its graphics protocol)" kitty -o font_size=10 -o "modify_font=cell_height -1px" \
        -o remember_window_size=no -o initial_window_width=80c -o initial_window_height=30c \
        -o window_padding_width=0 -o placement_strategy=top-left "$dir/klok94.sh"
fi

# Characters: every cell the facts page leaves black is black in the terminal too, whatever
# the main screen before it drew there.
if command -v xterm >/dev/null 2>&1; then
    start xterm -fa "DejaVu Sans Mono" -fs 11 -geometry 80x30+0+0 -bw 0 -b 0 -e "$dir/klok94.sh"
    sleep 1
    size=$(xwininfo -root -tree | awk '/"klok94.sh"/ {print $(NF-1); exit}')
    width=${size%%x*} height=${size#*x}
    height=${height%%+*}
    x0=0 y0=0
    # The cells with anything lit in the snapshot, at the terminal's size.
    convert "$dir/facts.png" -fill white +opaque black -scale 80x30! -threshold 0 -scale "${width}x${height}!" \
        -negate "$dir/black_cells.png"
    tries=75
    sleep 3
    key f
    while :; do
        shot "$dir/shot.png"
        lit=$(convert "$dir/shot.png" -fuzz 10% -fill white +opaque black "$dir/black_cells.png" \
            -compose multiply -composite -format "%[fx:round(mean*w*h)]" info:)
        # The facts page is there when its title is (the cell of "S" lit), and then nothing
        # may be lit elsewhere.
        title=$(convert "$dir/shot.png" -crop "$((width / 80))x$((height / 30))+0+0" -fuzz 10% -fill white \
            +opaque black -format "%[fx:mean>0]" info:)
        [ "$title" = 1 ] && [ "$lit" = 0 ] && break
        tries=$((tries - 1))
        [ $tries -gt 0 ] || break
        sleep 0.2
    done
    if [ "$title" = 1 ] && [ "$lit" = 0 ]; then
        ok "plain xterm (characters): nothing of the main screen stays on the facts page"
    else
        fail "plain xterm (characters): $lit pixels lit in cells the facts page leaves black"
    fi
    stop
fi
finish

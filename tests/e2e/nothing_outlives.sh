#!/usr/bin/env bash
# Nothing the program starts outlives it: `klok94 --window` on a virtual X server, with no
# session bus named in the environment (a kiosk that runs no desktop session), where the D-Bus
# library would start a bus daemon of its own with dbus-launch. A dbus-launch of the test's
# own, first on the PATH, writes down that it was run and leaves a daemon behind as the real
# one would; after Ctrl+Q no process that came from the program is left.
#   tests/e2e/nothing_outlives.sh path/to/klok94      exit 77: skipped, a tool is missing
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/lib/checks.sh"
. "$here/lib/xvfb.sh"
bin=$(realpath "${1:?usage: $0 path/to/klok94}")
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool not installed"; exit 77; }
done
scratch=$(mktemp -d)
app_pid=""
mark="klok94-outlives-$$-$RANDOM"
# The processes that came from the program: they carry the mark in their environment.
marked() {
    { grep -lsa "KLOK94_TEST_MARK=$mark" /proc/[0-9]*/environ 2>/dev/null || true; } | cut -d/ -f3
}
# shellcheck disable=SC2317  # run by the EXIT trap, which shellcheck 0.9 takes for unreachable
cleanup() {
    set +e  # what is gone already is no failure
    for pid in $(marked); do kill "$pid" 2>/dev/null; done
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    xvfb_stop
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

mkdir "$scratch/bin"
cat >"$scratch/bin/dbus-launch" <<SCRIPT
#!/bin/sh
echo "\$@" >"$scratch/dbus-launch-ran"
setsid sleep 300 </dev/null >/dev/null 2>&1 &
exit 1
SCRIPT
chmod +x "$scratch/bin/dbus-launch"

printf 'leak:libdbus-1.so\n' >"$scratch/leaks.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$scratch/leaks.supp"
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
export SDL_VIDEODRIVER=x11

xvfb_start "$scratch" 1280x1024

(cd "$scratch" && exec env KLOK94_TEST_MARK="$mark" PATH="$scratch/bin:$PATH" "$bin" --window) &
app_pid=$!
window=$(timeout 20 xdotool search --sync --pid "$app_pid" --name klok94 2>/dev/null || true)
window=${window%%$'\n'*}  # the first window it found
if [ -n "$window" ]; then
    echo "ok   the window opens"
else
    echo "FAIL the window opens"; exit 1
fi
sleep 1
xdotool key --window "$window" ctrl+q 2>/dev/null || true  # the window may be gone before the key's release
for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "FAIL Ctrl+Q ends the program"; exit 1; fi
status=0
wait "$app_pid" || status=$?
app_pid=""
if [ $status = 0 ]; then ok "Ctrl+Q ends it with status 0"; else fail "exit status $status"; fi
if [ -e "$scratch/dbus-launch-ran" ]; then
    fail "the program ran dbus-launch $(cat "$scratch/dbus-launch-ran")"
else
    ok "no session bus started"
fi
sleep 0.5
left=$(marked)
if [ -z "$left" ]; then
    ok "nothing the program started is left"
else
    fail "left behind:"; for pid in $left; do ps -o pid=,args= -p "$pid"; done
fi
finish

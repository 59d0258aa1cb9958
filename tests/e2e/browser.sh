#!/usr/bin/env bash
# End-to-end test of the clock in a web browser: builds the page with emscripten beside the
# binary under test, makes the headless host's snapshots of the same start, drives headless
# Chromiums through the DevTools protocol (the files of tests/e2e/browser/, run by node's test
# runner on the rig of browser_rig.js), and reads the page as a screen reader does, through
# AT-SPI (reader.py). Skipped (77) only when Chromium, emscripten or node is missing.
set -euo pipefail
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
for tool in chromium em++ emcmake node terser brotli gzip; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
node -e 'require("ws")' 2>/dev/null || { echo "SKIP: node's ws module (node-ws) is not installed"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The page, built beside the binary (the build folder keeps it for the next run).
build=$(dirname "$bin")/web
if ! JOBS=${JOBS:-4} bash "$root/scripts/build-web.sh" "$build/site" "$build/cmake" -DKLOK_WERROR=ON >"$scratch/build.log" 2>&1; then
    echo "FAIL the web build:"; tail -n 40 "$scratch/build.log"; exit 1
fi

# The same page from a later build: another page script, written into a folder by the build's
# own steps, which the test puts in place of the first build.
later="$scratch/later-site"
{ cat "$root/web/page.js"; echo 'window.klokLaterBuild = true;'; } >"$scratch/later-page.js"
if ! cmake -DSOURCE="$root" -DPROGRAM="$build/cmake/klok94.js" -DSINGLE="$build/cmake/klok94_single.js" \
        -DOUT="$later" -DBROTLI="$(command -v brotli)" -DGZIP="$(command -v gzip)" -DTERSER="$(command -v terser)" \
        -DPAGE_SCRIPT="$scratch/later-page.js" -P "$root/web/site.cmake" >"$scratch/later.log" 2>&1; then
    echo "FAIL the later build:"; cat "$scratch/later.log"; exit 1
fi

# The headless host's snapshots: a script of the given lines after the clock line, in a
# folder of its own (holding the data file of the run, if any).
headless() {  # run-name script-lines...
    local dir="$scratch/references/$1"; shift
    mkdir -p "$dir"
    { echo "clock 01-15-1994 12:00:00.00"; printf '%s\n' "$@"; } >"$dir/script.txt"
    if ! (cd "$dir" && "$bin" --headless script.txt >headless.log 2>&1); then
        echo "FAIL headless run for the reference snapshots:"; cat "$dir/headless.log"; exit 1
    fi
}
headless defaults "wait 2" "snapshot main.png" "keys f" "wait 2" "snapshot facts.png" "text facts.txt" \
    'keys \r' "wait 2" "keys m" "wait 2" "snapshot menu.png" 'keys \e' "wait 2" \
    'keys c98\r9\r1\r' "wait 3" "snapshot whatif.png" "keys q" "wait 1" "snapshot end.png"
mkdir -p "$scratch/references/datafile"
echo "400000000000, 4351000000000, 112492218" >"$scratch/references/datafile/KLOKFY93.DAT"
headless datafile "wait 2" "snapshot main.png"
# No taxpayers: every tick's division fails, and the program carries on (exceptions at work).
mkdir -p "$scratch/references/zerotaxpayers"
echo "325000000000, 4351000000000, 0" >"$scratch/references/zerotaxpayers/KLOKFY93.DAT"
headless zerotaxpayers "wait 2" "snapshot main.png" "text main.txt"

# The download's budget, then the page in Chromium: each file of tests/e2e/browser/ with a
# Chromium of its own, three at a time.
budget=0
node "$root/tools/size_budget.js" "$build/site" || budget=$?
mkdir -p "$scratch/browser"
status=0
KLOK94_SITE="$build/site" KLOK94_LATER_SITE="$later" KLOK94_REFERENCES="$scratch/references" \
    KLOK94_SCRATCH="$scratch/browser" KLOK94_BIN="$bin" \
    node --test --test-concurrency=3 "$here"/browser/*.test.js || status=$?
if [ $status -ne 0 ]; then
    kept=$(mktemp -d "${TMPDIR:-/tmp}/klok94-browser-XXXXXX")
    cp -r "$scratch/browser" "$scratch/references" "$kept/"
    echo "The screenshots and references are kept in $kept"
fi
# The page as a screen reader meets it, through the platform's accessibility bus (AT-SPI).
reader=0
if [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null && command -v Xvfb dbus-daemon >/dev/null &&
        [ -x /usr/libexec/at-spi-bus-launcher ]; then
    mkdir -p "$scratch/reader"
    /usr/bin/python3 "$here/reader.py" "$build/site" "$scratch/reader" || reader=$?
else
    echo "FAIL the screen reader's test needs Xvfb, dbus, at-spi2-core and python3-pyatspi: run scripts/install-deps.sh test"
    reader=1
fi
[ $budget -eq 0 ] || exit $budget
[ $reader -eq 0 ] || exit $reader
exit $status

#!/usr/bin/env bash
# make install and make uninstall: cmake --install (what make install runs) of the build under
# test into a scratch DESTDIR, then make uninstall from the same build folder and DESTDIR removes
# every file and link it put and the program's own folders, and nothing else: a file of someone else's in
# a shared folder stays, and so does what lies outside DESTDIR.
#   tests/e2e/install.sh path/to/klok94
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/lib/checks.sh"
bin=$(realpath "${1:?usage: $0 path/to/klok94}")
build=$(dirname "$bin")
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v make >/dev/null 2>&1 || { echo "SKIPPED: make not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

stage="$scratch/stage"
mkdir -p "$stage/usr/local/bin"
echo "another program" >"$stage/usr/local/bin/other"
if DESTDIR="$stage" cmake --install "$build" --prefix /usr/local >"$scratch/install.log" 2>&1; then
    ok "cmake --install into DESTDIR"
else
    cat "$scratch/install.log"; fail "cmake --install"
fi
if [ -x "$stage/usr/local/bin/klok94" ] && [ -x "$stage/usr/local/libexec/klok94/klok94-window" ] &&
    [ -f "$stage/usr/local/share/man/man1/klok94.1" ]; then
    ok "the binaries and the man page are installed"
else
    fail "make install did not put the binaries and the man page"
fi
# The screensaver's program is a link to the window program, where xscreensaver looks for its
# programs; its settings file, the kiosk examples and the web page's serving files beside it.
if [ "$(readlink "$stage/usr/local/libexec/xscreensaver/klok94")" = ../klok94/klok94-window ] &&
    [ -x "$stage/usr/local/libexec/xscreensaver/klok94" ] &&
    [ -f "$stage/usr/local/share/xscreensaver/config/klok94.xml" ] &&
    [ -f "$stage/usr/local/share/doc/klok94/examples/klok94-kiosk.desktop" ] &&
    [ -f "$stage/usr/local/share/doc/klok94/examples/klok94-kiosk.service" ] &&
    [ -f "$stage/usr/local/share/doc/klok94/examples/klok94-nginx.conf" ] &&
    [ -f "$stage/usr/local/share/doc/klok94/examples/Caddyfile" ]; then
    ok "the screensaver's link to the window program, its settings file, the kiosk and the serving examples are installed"
else
    fail "make install did not put the screensaver, the kiosk and the serving examples"
fi
installed=$(find "$stage" \( -type f -o -type l \) ! -path "$stage/usr/local/bin/other" | wc -l)
listed=$(grep -c . "$build/install_manifest.txt" || true)
if [ "$installed" -eq "$listed" ]; then
    ok "the manifest lists the $listed files installed"
else
    fail "$installed files installed, $listed listed"
fi

if make -s -C "$root" uninstall BUILD="$build" DESTDIR="$stage" >"$scratch/uninstall.log" 2>&1; then
    ok "make uninstall"
else
    cat "$scratch/uninstall.log"; fail "make uninstall"
fi
left=$(find "$stage" \( -type f -o -type l \) | sed "s|^$stage||")
if [ "$left" = /usr/local/bin/other ]; then
    ok "every installed file is gone, the other program's stays"
else
    fail "files left: $left"
fi
if [ ! -e "$stage/usr/local/libexec/klok94" ]; then
    ok "the program's own folder is gone"
else
    fail "libexec/klok94 is left"
fi
if [ ! -e "$stage/usr/local/share/doc/klok94" ]; then
    ok "the program's documentation folder is gone"
else
    fail "share/doc/klok94 is left"
fi
if [ -d "$stage/usr/local/share/icons/hicolor/16x16/apps" ]; then
    ok "the shared folders stay"
else
    fail "a shared folder was removed"
fi
if grep -q "removing $stage/usr/local/bin/klok94" "$scratch/uninstall.log"; then
    ok "it says what it removes"
else
    fail "make uninstall did not say what it removed"
fi

# A second uninstall finds nothing to remove and succeeds; a build folder that never installed
# is refused with a message.
if make -s -C "$root" uninstall BUILD="$build" DESTDIR="$stage" >"$scratch/again.log" 2>&1 && [ ! -s "$scratch/again.log" ]; then
    ok "a second make uninstall removes nothing"
else
    cat "$scratch/again.log"; fail "a second make uninstall"
fi
mkdir "$scratch/fresh"
if make -s -C "$root" uninstall BUILD="$scratch/fresh" DESTDIR="$stage" >"$scratch/fresh.log" 2>&1; then
    fail "make uninstall from a build folder with no manifest succeeded"
else
    if grep -q "install_manifest.txt is missing" "$scratch/fresh.log"; then
        ok "no manifest: a clear refusal"
    else
        cat "$scratch/fresh.log"; fail "no manifest: no message"
    fi
fi
# make install's own recipe with a DESTDIR and a PREFIX that hold blanks and a letter outside
# ASCII, and make uninstall from there again.
odd="$scratch/a stage ü"
if make -s -C "$root" install-built BUILD="$build" DESTDIR="$odd" PREFIX="/opt/my apps" >"$scratch/odd.log" 2>&1 &&
    [ -x "$odd/opt/my apps/bin/klok94" ] && [ -x "$odd/opt/my apps/libexec/klok94/klok94-window" ]; then
    ok "make install with blanks and ü in DESTDIR and PREFIX"
else
    cat "$scratch/odd.log"; fail "make install with blanks and ü in DESTDIR and PREFIX"
fi
if make -s -C "$root" uninstall BUILD="$build" DESTDIR="$odd" >"$scratch/odd-uninstall.log" 2>&1 &&
    [ -z "$(find "$odd" \( -type f -o -type l \))" ]; then
    ok "make uninstall with blanks and ü in DESTDIR and PREFIX"
else
    cat "$scratch/odd-uninstall.log"; fail "make uninstall with blanks and ü in DESTDIR and PREFIX"
fi
finish

#!/usr/bin/env bash
# The Debian package, built the Debian way from a clean copy of the checkout
# (scripts/build-deb.sh, as `make deb` does): lintian reports no error, the package holds what
# it must, its binary runs (as the screensaver's program too), the desktop entry, the AppStream
# metadata, the screensaver's settings file and the kiosk's examples validate, and
# installing it into a scratch root and purging it leaves nothing behind. About half a minute:
# it runs in `make test` (the normal build only) where dpkg-buildpackage and debhelper are.
#   tests/e2e/package.sh [path/to/klok94]      exit 77: skipped, a packaging tool is missing
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/lib/checks.sh"
top=$(cd "$(dirname "$0")/../.." && pwd)
for tool in dpkg-buildpackage dh lintian git fakeroot; do
    if ! command -v "$tool" >/dev/null 2>&1; then echo "SKIPPED: $tool not installed"; exit 77; fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! JOBS=${JOBS:-4} bash "$top/scripts/build-deb.sh" "$scratch/out" >"$scratch/build.log" 2>&1; then
    tail -40 "$scratch/build.log"
    fail "dpkg-buildpackage -us -uc -b"
    exit 1
fi
deb=$(ls "$scratch"/out/klok94_*.deb)
ok "dpkg-buildpackage built $(basename "$deb")"

# (lintian's own status counts its warnings too: its errors are what fails the test, below.)
lintian --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1 || true
{ grep -v 'running with root privileges' "$scratch/lintian" || true; } | sed 's/^/     /'
if grep -q '^E:' "$scratch/lintian"; then fail "lintian reports errors"; else ok "lintian reports no error"; fi

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/contents"
for path in /usr/bin/klok94 /usr/libexec/klok94/klok94-window /usr/share/man/man1/klok94.1.gz \
    /usr/share/applications/io.github.klok94.klok94.desktop \
    /usr/share/metainfo/io.github.klok94.klok94.metainfo.xml /usr/share/doc/klok94/copyright \
    /usr/libexec/xscreensaver/klok94 /usr/share/xscreensaver/config/klok94.xml \
    /usr/share/doc/klok94/examples/klok94-kiosk.desktop /usr/share/doc/klok94/examples/klok94-kiosk.service \
    /usr/share/doc/klok94/examples/klok94-nginx.conf /usr/share/doc/klok94/examples/Caddyfile \
    /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/klok94.png; do
    if grep -qx "$path" "$scratch/contents"; then ok "the package holds $path"; else fail "$path is not in the package"; fi
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2 libpng libgif; do
    case "$depends" in *"$library"*) ok "depends on $library";; *) fail "Depends lacks $library: $depends";; esac
done

dpkg-deb -x "$deb" "$scratch/extracted"
for program in usr/bin/klok94 usr/libexec/klok94/klok94-window; do
    version=$("$scratch/extracted/$program" --version || true)
    if [ "$version" = "klok94 $(dpkg-deb -f "$deb" Version)" ]; then ok "the packaged /$program runs: $version"; else fail "/$program --version said '$version'"; fi
done
# klok94 hands the window over to the window program installed beside it: without a display,
# that one says so (klok94 itself knows no display).
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$scratch/extracted/usr/bin/klok94" --window >/dev/null 2>"$scratch/window.err" || status=$?
if [ "$status" -eq 2 ] && grep -q "no display to open a window on" "$scratch/window.err"; then
    ok "klok94 --window starts /usr/libexec/klok94/klok94-window"
else
    cat "$scratch/window.err"; fail "klok94 --window: exit $status"
fi
# The screensaver where Debian's xscreensaver finds its programs: a link to the window program
# that runs (through the link it finds itself), and a settings file that names it and starts it
# with --root, as xscreensaver's own settings files do.
link=$(readlink "$scratch/extracted/usr/libexec/xscreensaver/klok94")
if [ "$link" = ../klok94/klok94-window ]; then
    ok "/usr/libexec/xscreensaver/klok94 links to the window program"
else
    fail "/usr/libexec/xscreensaver/klok94 is '$link', not a link to ../klok94/klok94-window"
fi
version=$("$scratch/extracted/usr/libexec/xscreensaver/klok94" --version || true)
if [ "$version" = "klok94 $(dpkg-deb -f "$deb" Version)" ]; then
    ok "the screensaver's program runs: $version"
else
    fail "/usr/libexec/xscreensaver/klok94 --version said '$version'"
fi
if python3 "$here/saver_settings_file.py" "$scratch/extracted/usr/share/xscreensaver/config/klok94.xml"; then
    ok "the screensaver's settings file names klok94 and starts it with --root"
else
    fail "the screensaver's settings file"
fi
for size in 16 32 48 64 128 256; do
    got=$(identify -format '%wx%h' "$scratch/extracted/usr/share/icons/hicolor/${size}x${size}/apps/klok94.png" 2>/dev/null || echo "?")
    if [ "$got" = "${size}x${size}" ]; then ok "icon $size is ${got}"; else fail "icon $size is $got"; fi
done
if grep -qx 'Icon=klok94' "$scratch/extracted/usr/share/applications/io.github.klok94.klok94.desktop"; then
    ok "the desktop entry names the icon"
else
    fail "the desktop entry names no icon klok94"
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
    if desktop-file-validate "$scratch/extracted/usr/share/applications/io.github.klok94.klok94.desktop"; then
        ok "desktop-file-validate"
    else
        fail "desktop-file-validate"
    fi
    if desktop-file-validate "$scratch/extracted/usr/share/doc/klok94/examples/klok94-kiosk.desktop"; then
        ok "desktop-file-validate: the kiosk's autostart entry"
    else
        fail "desktop-file-validate: the kiosk's autostart entry"
    fi
fi
# The kiosk's unit restarts after a lost display (3), never when there is no display (2).
unit="$scratch/extracted/usr/share/doc/klok94/examples/klok94-kiosk.service"
if grep -qx 'Restart=on-failure' "$unit" && grep -qx 'RestartPreventExitStatus=2' "$unit"; then
    ok "the kiosk's unit is not restarted for ever without a display"
else
    fail "the kiosk's unit restarts without a display"
fi
# The kiosk's unit, checked by systemd: every line understood (systemd only warns of the others,
# so nothing may be said), its program the package's klok94 (there, not yet in /usr/bin).
if command -v systemd-analyze >/dev/null 2>&1; then
    mkdir -p "$scratch/unit"
    sed "s|/usr/bin/klok94|$scratch/extracted/usr/bin/klok94|" \
        "$scratch/extracted/usr/share/doc/klok94/examples/klok94-kiosk.service" >"$scratch/unit/klok94-kiosk.service"
    if systemd-analyze verify "$scratch/unit/klok94-kiosk.service" >"$scratch/unit/said" 2>&1 && [ ! -s "$scratch/unit/said" ]; then
        ok "systemd-analyze verify: the kiosk's unit"
    else
        cat "$scratch/unit/said"; fail "systemd-analyze verify: the kiosk's unit"
    fi
fi
if command -v appstreamcli >/dev/null 2>&1; then
    if appstreamcli validate --no-net "$scratch/extracted/usr/share/metainfo/io.github.klok94.klok94.metainfo.xml" >"$scratch/as" 2>&1; then
        ok "appstreamcli validate"
    else
        cat "$scratch/as"; fail "appstreamcli validate"
    fi
fi

# Installed into a root of its own and purged again: only dpkg's own records remain.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
(cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort) >"$scratch/before"
dpkg_root() { dpkg --root="$root" --force-script-chrootless --force-depends --force-not-root "$@" >>"$scratch/dpkg.log" 2>&1; }
if dpkg_root -i "$deb" && [ -x "$root/usr/bin/klok94" ]; then ok "installs"; else cat "$scratch/dpkg.log"; fail "dpkg -i"; fi
if dpkg_root --purge klok94; then ok "purges"; else cat "$scratch/dpkg.log"; fail "dpkg --purge"; fi
(cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort) >"$scratch/after"
if diff "$scratch/before" "$scratch/after" >"$scratch/left"; then ok "removing it leaves nothing behind"; else cat "$scratch/left"; fail "files left after the purge"; fi
finish

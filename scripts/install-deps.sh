#!/usr/bin/env bash
# Installs the Debian packages the build, the tests or running the clock need, and only those
# that are missing. Usage: install-deps.sh build|check|test|fuzz|deb|format|web|bench
set -euo pipefail
what=${1:-build}
packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev libncurses-dev libgif-dev)
if [ "$what" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [ "$what" = format ]; then
  # The format check: clang-format for the C++, and the linters of the other languages,
  # eslint (from npm, below, on node), shellcheck and pyflakes3.
  packages=(clang-format shellcheck pyflakes3 nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
if [ "$what" = deb ]; then
  # make deb: the Debian way of building the package, and its checks.
  packages+=(debhelper dpkg-dev fakeroot lintian appstream desktop-file-utils git)
fi
# The page for web browsers is built with emscripten (whose tools run on node), its scripts
# minified with terser and written precompressed with brotli and gzip.
if [ "$what" = web ] || [ "$what" = test ] || [ "$what" = bench ]; then
  packages+=(emscripten nodejs node-acorn terser brotli gzip)
fi
if [ "$what" = test ]; then
  # xvfb to python3 serve the window's and the screensaver's end-to-end tests (an X server, keys,
  # screenshots, window properties, a keyboard layout, a window manager, the close button's
  # request, a window of another program); tmux the terminal's.
  # clang and its sanitizer runtime for the second compiler's builds.
  # debhelper to desktop-file-utils build and check the Debian package; clang-format the format check.
  # faketime and tzdata put --follow at a daylight-saving change and swap the machine's zone;
  # i3blocks and conky run the README's status-bar examples; xterm, mlterm and kitty (with the
  # 8x16 font of xfonts-base and DejaVu's outline font) show the terminal's pictures and text.
  packages+=(clang libclang-rt-14-dev libgtest-dev googletest xvfb xdotool imagemagick x11-utils x11-xkb-utils openbox python3 tmux
             debhelper dpkg-dev fakeroot lintian appstream desktop-file-utils git clang-format faketime tzdata
             i3blocks conky-std xterm mlterm kitty xfonts-base fonts-dejavu-core shellcheck pyflakes3)
  # The browser's end-to-end test drives a headless Chromium through its DevTools protocol,
  # and checks the page with axe-core, which only npm has (tests/e2e/package.json, pinned).
  # (A node that brings its own npm, as upstream's packages do, keeps it: Debian's npm would
  # conflict with it.)
  packages+=(chromium node-ws)
  # The screen reader's view of the page: Chromium under Xvfb on a D-Bus session of its own,
  # read through the accessibility bus (AT-SPI) with Debian's python3 and pyatspi.
  packages+=(at-spi2-core python3-pyatspi dbus)
  # What the unpacked nginx and its brotli module run on.
  packages+=(libpcre2-8-0 libssl3 zlib1g libcrypt1 libbrotli1)
  command -v npm >/dev/null || packages+=(npm)
fi
if [ "$what" = check ]; then
  # make check: the unit and scenario tests (GoogleTest) and the layer test (python3).
  packages+=(libgtest-dev googletest python3)
fi
if [ "$what" = bench ]; then
  # make bench: instructions counted by valgrind's callgrind, the window on a virtual X server
  # (keys typed with xdotool), the page in a headless Chromium.
  packages+=(valgrind xvfb xdotool python3 chromium node-ws)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ "$what" = test ] || [ "$what" = format ]; then
  # The npm packages of the browser test (axe-core) and of the format check (eslint and its
  # rules' packages), exactly as tests/e2e's lock file names them, into tests/e2e/node_modules
  # (no install scripts run); again only when one of them is not there at its version.
  e2e=$(cd "$(dirname "$0")/../tests/e2e" && pwd)
  stale=$(node -e '
    const e2e = process.argv[1];
    const wanted = require(e2e + "/package.json").devDependencies;
    const have = (name) => { try { return require(e2e + "/node_modules/" + name + "/package.json").version; } catch { return ""; } };
    console.log(Object.keys(wanted).filter((name) => have(name) !== wanted[name]).join(" "));' "$e2e")
  if [ -n "$stale" ]; then
    echo "Installing from npm: $stale (tests/e2e)"
    (cd "$e2e" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  fi
fi
if [ "$what" = test ]; then
  # The serving files' test runs Debian's nginx, its brotli module and Caddy on 127.0.0.1: their
  # packages are unpacked into a cache folder, not installed, so that no web server starts as a
  # service on the machine (tests/e2e/serve.sh looks there).
  serve=${KLOK94_SERVE_TOOLS:-${XDG_CACHE_HOME:-$HOME/.cache}/klok94/serve}
  serve_packages=(nginx nginx-common libnginx-mod-http-brotli-static caddy)
  stamp=$(apt-cache policy "${serve_packages[@]}" | awk '/Candidate:/ { printf "%s ", $2 }')
  if [ "$(cat "$serve/.versions" 2>/dev/null)" != "$stamp" ]; then
    echo "Unpacking into $serve: ${serve_packages[*]}"
    rm -rf "$serve" && mkdir -p "$serve/debs"
    (cd "$serve/debs" && apt-get download -qq "${serve_packages[@]}")
    for deb in "$serve"/debs/*.deb; do dpkg-deb -x "$deb" "$serve"; done
    rm -rf "$serve/debs"
    echo "$stamp" >"$serve/.versions"
  fi
fi

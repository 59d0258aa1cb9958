#!/usr/bin/env bash
# Builds the Debian package from a clean copy of this checkout (the files git tracks, as they
# are in the working tree), so that nothing of a local build gets in and nothing is written
# beside the checkout. The .deb, its .buildinfo and .changes end up in OUT (default build-deb).
#   scripts/build-deb.sh [OUT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$top/build-deb}" && cd "${1:-$top/build-deb}" && pwd)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
source="$out/src/klok94-$version"
rm -rf "$out/src"
mkdir -p "$source"
(cd "$top" && git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    [ -e "$f" ] || continue
    mkdir -p "$source/$(dirname "$f")"; cp -p "$f" "$source/$f"; done)
(cd "$source" && dpkg-buildpackage -us -uc -b -j"${JOBS:-$(nproc)}")
rm -f "$out"/klok94_* "$out"/klok94-dbgsym_*
mv "$out"/src/klok94_* "$out"/src/klok94-dbgsym_* "$out"/ 2>/dev/null || mv "$out"/src/klok94_* "$out"/
rm -rf "$out/src"
ls "$out"/klok94_*.deb

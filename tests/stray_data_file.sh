#!/usr/bin/env bash
# The whole suite run from a folder that holds a data file of other figures, as a stray
# KLOKFY93.DAT in the build folder would be: every test keeps to its own scratch folder, so
# none may see it. Usage: stray_data_file.sh KLOK_TESTS_BINARY
set -euo pipefail
tests=$1
folder=$(mktemp -d "${TMPDIR:-/tmp}/klok-stray-XXXXXX")
trap 'rm -rf "$folder"' EXIT
printf '1,2,3\n' >"$folder/KLOKFY93.DAT"
cd "$folder"
# The soak is a benchmark-sized run of its own; the rest is the whole suite.
"$tests" --gtest_brief=1 --gtest_filter='-Soak*'
# and the suite left the folder as it found it
[ "$(ls -A "$folder")" = KLOKFY93.DAT ] || { echo "the suite left files behind: $(ls -A "$folder")" >&2; exit 1; }
[ "$(cat "$folder/KLOKFY93.DAT")" = 1,2,3 ] || { echo "the suite changed the data file" >&2; exit 1; }

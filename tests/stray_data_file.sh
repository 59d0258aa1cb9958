#!/usr/bin/env bash
# The folder the unit and scenario tests run from holds a data file of other figures, as a
# stray KLOKFY93.DAT in the build folder would: every test keeps to its own scratch folder, so
# none may read it, change it or leave anything beside it. ctest runs `plant` before the first
# of those tests and `check` after the last (a fixture).
# Usage: stray_data_file.sh plant|check FOLDER   (FOLDER: a build's stray-data-file/)
set -euo pipefail
if [ $# -ne 2 ] || [ "$(basename -- "$2")" != stray-data-file ]; then
    echo "usage: stray_data_file.sh plant|check BUILD/stray-data-file" >&2
    exit 2
fi
action=$1
folder=$2
case $action in
    plant)
        rm -rf -- "$folder"
        mkdir -p -- "$folder"
        printf '1,2,3\n' >"$folder/KLOKFY93.DAT"
        ;;
    check)
        left=$(ls -A -- "$folder")
        [ "$left" = KLOKFY93.DAT ] || { echo "the tests left the folder holding: $left" >&2; exit 1; }
        [ "$(cat -- "$folder/KLOKFY93.DAT")" = 1,2,3 ] || { echo "the tests changed the data file" >&2; exit 1; }
        echo "the stray data file is as it was, alone in $folder"
        ;;
    *)
        echo "usage: stray_data_file.sh plant|check BUILD/stray-data-file" >&2
        exit 2
        ;;
esac

# shellcheck shell=bash
# What the end-to-end tests in bash share, sourced at their top: `ok` and `fail` print a check's
# result with its name ("ok   ..." or "FAIL ..."), `fail` counts it, and `finish` ends the run
# with the status ctest reads: 0 when every check passed, 1 when one failed.
failures=0
ok() { echo "ok   $*"; }
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
finish() { exit $((failures > 0)); }

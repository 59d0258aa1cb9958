#!/usr/bin/env bash
# The end of `make test`: the sizes the browser test measured, then one line a build with the
# tests it passed (and skipped), and one line for all of them ("4 builds: 230, 228, 228, 228
# tests passed"). Usage: test-summary.sh NAME=BUILD-FOLDER...
set -u
counts=()
for pair in "$@"; do
    name=${pair%%=*} build=${pair#*=}
    log="$build/Testing/Temporary/LastTest.log"
    if [ -z "${sizes_shown:-}" ] && grep -q 'within its budget' "$log" 2>/dev/null; then
        echo "The web page's download (the browser test's measure):"
        sed -n '/^file  *KB  brotli    gzip$/,/within its budget/p' "$log" | sed 's/^/  /'
        sizes_shown=1
    fi
    line=$(grep -h -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$build/ctest-output.log" 2>/dev/null | tail -n 1)
    if [ -z "$line" ]; then
        echo "$name ($build): no test summary found"
        counts+=("?")
        continue
    fi
    total=${line##* }
    failed=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed.*/\1/')
    skipped=$(grep -c -E '\(Skipped\)$' "$build/ctest-output.log" 2>/dev/null)
    passed=$((total - failed - skipped))
    extra=""
    [ "$skipped" -gt 0 ] && extra=", $skipped skipped"
    echo "$name ($build): $passed tests passed$extra, $failed failed"
    counts+=("$passed")
done
joined=$(printf '%s, ' "${counts[@]}")
echo "${#counts[@]} builds: ${joined%, } tests passed"

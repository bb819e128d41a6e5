#!/usr/bin/env bash
# The test command's closing line: how many tests the test programs ran and
# how many of them failed, from the XML each program run wrote into
# BUILD/test-results/, and the program runs CTest failed although no test in
# them did (a crash, a sanitizer's report at exit) or that wrote no results.
# Exit code 1 when anything failed.
set -euo pipefail
BUILD="$1"
ran=0 failed=0 runs=0
while IFS= read -r xml; do
  [ -e "$xml" ] || continue
  head="$(grep -m1 -o '<testsuites [^>]*>' "$xml")"
  attr() { sed -n "s/.* $1=\"\\([0-9]*\\)\".*/\\1/p" <<<"$head"; }
  ran=$((ran + $(attr tests) - $(attr disabled)))
  failed=$((failed + $(attr failures) + $(attr errors)))
  runs=$((runs + 1))
done < <(find "$BUILD/test-results" -name "*.xml" 2>/dev/null | sort)
# CTest's own list of the entries that failed in its last run.
bad=()
log="$BUILD/Testing/Temporary/LastTestsFailed.log"
if [ -s "$log" ]; then
  while IFS=: read -r _ name; do
    [ -n "$name" ] && bad+=("$name")
  done <"$log"
fi
line="Tests: $ran ran, $failed failed, in $runs program runs"
if [ ${#bad[@]} -gt 0 ]; then
  line+="; program runs failed: ${bad[*]}"
fi
echo "$line"
[ "$failed" = 0 ] && [ ${#bad[@]} = 0 ]

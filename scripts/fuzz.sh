#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz, writes their seeds from the
# default data tree and the project's writers, and runs every target for
# SECONDS (default 600) in parallel, JOBS at a time. Each target keeps its
# corpus in build/fuzz/corpus/<target>; findings go to build/fuzz/findings.
# The summary gives executions and coverage per target; the exit code is 1
# when any target found something. FUZZ_SEED fixes the fuzzer's random seed
# (the test command uses it so that its short runs repeat). FUZZ_BUILD_DIR
# names a build that already holds the targets and mkdata (the test
# command's own, which builds them with the tests): nothing is built then.
# FUZZ_DATA_TREE names a data tree to copy instead of writing one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
SECONDS_EACH="${1:-600}"
# libFuzzer counts whole seconds from its start and stops only once more than
# the count given has passed: asked for 10 it ran 11. It is asked for one
# less, so that a run lasts the seconds named here.
TOTAL_TIME=$((SECONDS_EACH > 1 ? SECONDS_EACH - 1 : SECONDS_EACH))
FUZZ_SEED="${FUZZ_SEED:-}"
bash "$ROOT/scripts/setup.sh" fuzz
BUILD="${FUZZ_BUILD_DIR:-$ROOT/build/fuzz}"
MKDATA="$BUILD/mkdata"
# What the runs write (seeds, corpora, findings, logs): beside the targets in
# their own build, in a folder of its own in another's. The data tree is
# where the targets look for it, beside their folder in either.
WORK="$BUILD"
if [ -n "${FUZZ_BUILD_DIR:-}" ]; then
  WORK="$BUILD/fuzz-runs"
else
  # Only what the fuzz runs use: the targets, their seed writer and mkdata.
  BUILD_TARGET=fuzz_all configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DQUENOR_FUZZ=ON -DQUENOR_TESTS=OFF -DQUENOR_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG=""
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
rm -rf "$BUILD/data" "$WORK/seeds" "$WORK/logs"
# FUZZ_DATA_TREE names a default data tree already written by mkdata (the
# test command's, which its last test found unchanged): copied, not written
# again.
if [ -n "${FUZZ_DATA_TREE:-}" ] && [ -d "$FUZZ_DATA_TREE" ]; then
  cp -r "$FUZZ_DATA_TREE" "$BUILD/data"
else
  "$MKDATA" "$BUILD/data" > /dev/null
fi
"$BUILD/fuzz/fuzz_seeds" "$WORK/seeds" "$BUILD/data" > /dev/null
mkdir -p "$WORK/logs" "$WORK/findings"

targets=()
for exe in "$BUILD"/fuzz/fuzz_*; do
  # Programs only: CMake leaves a folder beside the target whose precompiled
  # header the others share (fuzz_<name>.dir).
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name="$(basename "$exe")"
  [ "$name" = fuzz_seeds ] && continue
  targets+=("${name#fuzz_}")
done

run_one() {
  local t="$1" corpus="$WORK/corpus/$1" dict=() len=(-max_len=262144)
  mkdir -p "$corpus" "$WORK/findings/$t"
  # The seed writer gives the file targets a dictionary of their own.
  if [ -f "$WORK/seeds/$t.dict" ]; then dict=(-dict="$WORK/seeds/$t.dict"); fi
  # The databases' player table alone is 12 KB: their inputs are mutated at
  # a whole table's length from the start (libFuzzer otherwise lets them
  # grow by a few bytes at a time and never reaches past the first rows),
  # and every seed stays in the corpus, each table whole among them.
  if [ "$t" = database ]; then len=(-max_len=20000 -len_control=0 -keep_seed=1); fi
  # Paths are absolute: a target works in a private folder of its own. A run
  # that outlives its time by two minutes (a hang libFuzzer's own watch does
  # not catch) is killed and counts as a finding.
  timeout -k 10 $((TOTAL_TIME + 120)) nice "$BUILD/fuzz/fuzz_$t" ${FUZZ_SEED:+-seed=$FUZZ_SEED} -max_total_time="$TOTAL_TIME" -timeout=60 -rss_limit_mb=2560 \
    -malloc_limit_mb=1024 "${len[@]}" -close_fd_mask=3 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$WORK/findings/$t/" "$corpus" "$WORK/seeds/$t" > "$WORK/logs/$t.log" 2>&1
}
export -f run_one
export BUILD WORK TOTAL_TIME FUZZ_SEED
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one {} || echo {} >> "$WORK/logs/failed"' || true
for t in "${targets[@]}"; do
  log="$WORK/logs/$t.log"
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  cov="$(grep -oE '(DONE|pulse|NEW|REDUCE|INITED) +cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || echo 'cov: ?')"
  status=ok
  if grep -q "^$t\$" "$WORK/logs/failed" 2>/dev/null; then status="FINDING (see $log)"; failed=1; fi
  printf 'fuzz %-12s %10s runs  %-22s %s\n' "$t" "$runs" "$cov" "$status"
done
rm -f "$WORK/logs/failed"
exit "$failed"

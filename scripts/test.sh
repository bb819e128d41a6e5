#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# The seconds each stage took, said at the end (what a CI run's time went to).
stages=""
stage() { stages+="$1 $((SECONDS - ${stage_start:-0})) s, "; stage_start=$SECONDS; }
bash "$ROOT/scripts/setup.sh"
# The sources keep the layout .clang-format states (scripts/format.sh applies it).
bash "$ROOT/scripts/format.sh" --check
BUILD="${BUILD_DIR:-$ROOT/build/test}"
mkdir -p "$BUILD"
# One checked build, with clang: the libraries carry the address and
# undefined-behaviour checks and the fuzzer's coverage, and the tests, the
# benchmarks (kept compiling; they are timed in the optimised build) and the
# fuzz targets all link them. A second build for the fuzz targets alone
# compiled every library twice; on two cores it was a fifth of the run.
# Line tables are all the sanitizers' reports need (-g1): full debug
# information made the compiles and links of the whole tree a quarter longer.
# Every link checks the layers (QUENOR_CHECK_LAYERS): a call from a folder up
# to one above it fails the build. The game itself (scripts/run.sh) is built
# by the system's default compiler.
bash "$ROOT/scripts/setup.sh" fuzz
stage set-up
configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DQUENOR_SANITIZE=ON \
  -DQUENOR_FUZZ=ON -DCMAKE_CXX_FLAGS="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="" -DQUENOR_CHECK_LAYERS=ON
# Tests never touch the user's own registry file.
export QUENOR_REGISTRY="$BUILD/test-registry"
# LeakSanitizer is on; scripts/lsan.supp names the leaks it must not report
# and says why.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# CTest runs every test program whole (CMakeLists.txt); each program run
# leaves its results in test-results/, summed up below.
rm -rf "$BUILD/test-results" "$BUILD/Testing/Temporary/LastTestsFailed.log"
rc=0
# Every entry has a time limit of its own (CMakeLists.txt); --timeout bounds
# any entry that might come without one.
stage build
(cd "$BUILD" && ctest --output-on-failure --timeout 900 -j "$JOBS" "$@") || rc=$?
stage tests
summary="$(bash "$ROOT/scripts/test_summary.sh" "$BUILD")" || rc=1
echo "$summary"
[ "$rc" = 0 ] || exit "$rc"
# Every fuzz target over its seeds and a short run (about 10 s each, in
# parallel, with a fixed seed); QUENOR_SKIP_FUZZ=1 leaves them out.
if [ "${QUENOR_SKIP_FUZZ:-0}" != 1 ]; then
  FUZZ_BUILD_DIR="$BUILD" FUZZ_DATA_TREE="$BUILD/test-data" FUZZ_SEED=1 bash "$ROOT/scripts/fuzz.sh" 10
  stage fuzz
  echo "$summary"
fi
echo "Stages: ${stages%, }"

#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/setup.sh"
# The sources keep the layout .clang-format states (scripts/format.sh applies it).
bash "$ROOT/scripts/format.sh" --check
BUILD="${BUILD_DIR:-$ROOT/build/test}"
mkdir -p "$BUILD"
# The fuzz targets' build (scripts/fuzz.sh) needs nothing of this one but
# its data writer, which only the fuzz runs use: it runs beside the
# sanitizer build and the tests at the lowest priority, on the time they
# leave a core idle (a link, a test waiting for the disk, the last test
# program alone), and the fuzz runs start once all three are done.
fuzz_build=""
if [ "${QUENOR_SKIP_FUZZ:-0}" != 1 ]; then
  bash "$ROOT/scripts/setup.sh" fuzz
  # A process group of its own (in this session, where the priority
  # counts), ended with the script.
  set -m
  FUZZ_BUILD_ONLY=1 MKDATA="$BUILD/mkdata" nice -n 19 bash "$ROOT/scripts/fuzz.sh" >"$BUILD/fuzz-build.log" 2>&1 &
  fuzz_build=$!
  set +m
  trap 'kill -- -"$fuzz_build" 2>/dev/null || true' EXIT
fi
# Line tables are all the sanitizers' reports need (-g1): full debug
# information made the compiles and links of the whole tree a quarter longer.
# Every link checks the layers (QUENOR_CHECK_LAYERS): a call from a folder up
# to one above it fails the build.
configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DQUENOR_SANITIZE=ON -DCMAKE_CXX_FLAGS="-O1 -g1" \
  -DCMAKE_CXX_FLAGS_DEBUG="" -DQUENOR_CHECK_LAYERS=ON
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
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" "$@") || rc=$?
summary="$(bash "$ROOT/scripts/test_summary.sh" "$BUILD")" || rc=1
echo "$summary"
[ "$rc" = 0 ] || exit "$rc"
# Every fuzz target over its seeds and a short run (about 10 s each, in
# parallel, with a fixed seed); QUENOR_SKIP_FUZZ=1 leaves them out.
if [ -n "$fuzz_build" ]; then
  if ! wait "$fuzz_build"; then
    tail -n 40 "$BUILD/fuzz-build.log"
    echo "the fuzz targets' build failed (its log: $BUILD/fuzz-build.log)" >&2
    exit 1
  fi
  MKDATA="$BUILD/mkdata" FUZZ_SEED=1 bash "$ROOT/scripts/fuzz.sh" 10
  echo "$summary"
fi

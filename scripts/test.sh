#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/setup.sh"
BUILD="${BUILD_DIR:-$ROOT/build/test}"
configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DQUENOR_SANITIZE=ON -DCMAKE_CXX_FLAGS="-O1 -g"
# Tests never touch the user's own registry file.
export QUENOR_REGISTRY="$BUILD/test-registry"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$BUILD"
ctest --output-on-failure -j "$JOBS" "$@"

#!/usr/bin/env bash
# Sets up, builds optimised, writes the default data tree and starts the game
# on it, in a window when a display is present. Extra arguments go to the game
# (for example "--frames 300 --step 16", "--windowed", "--backend headless").
# "--program quenor_setup|quenor_tables" starts a side program instead, with
# the arguments after it ("--backend gtk|headless", "--script FILE").
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/setup.sh"
BUILD="${BUILD_DIR:-$ROOT/build/release}"
# Only what this command runs: the game, its data writer and the side
# programs (the tools and benchmarks are the developers', built by the test
# command).
BUILD_TARGET="quenor mkdata quenor_setup quenor_tables" \
  configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DQUENOR_TESTS=OFF
DATA="$(realpath -m "${QUENOR_DATA:-$ROOT/build/data}")"
"$BUILD/mkdata" "$DATA"
# The game finds its data through the registry value "Path", and the setup
# starts the game by the value "File"; set them when they are missing
# (QUENOR_REGISTRY chooses another registry file).
"$BUILD/mkdata" --register "$DATA" "$BUILD/quenor"
# The game chooses its backend itself: a display (X11 or Wayland) gets the
# SDL backend's window, without one it runs headless and says so.
# QUENOR_BACKEND or "--backend sdl|headless" choose otherwise.
mkdir -p "$ROOT/build/run"
cd "$ROOT/build/run"
if [ "${1:-}" = "--program" ]; then
  case "${2:-}" in
    # Play records the setup's folder as the game's "Path": it runs in the data tree.
    quenor_setup) shift 2; cd "$DATA"; exec "$BUILD/quenor_setup" "$@" ;;
    quenor_tables) shift 2; exec "$BUILD/quenor_tables" "$@" ;;
    *) echo "run.sh: --program takes quenor_setup or quenor_tables" >&2; exit 2 ;;
  esac
fi
exec "$BUILD/quenor" "$@"

#!/usr/bin/env bash
# Renews the golden matches (tests/matchrun/golden_matches.txt): plays each
# line's matchrun arguments with MATCHRUN (default: the test build's) and
# writes the SHA-256 of its CSV in front of them. Run it only in a commit that
# means to change the football, and say why in that commit.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
MATCHRUN="${1:-$ROOT/build/test/matchrun}"
FILE="$ROOT/tests/matchrun/golden_matches.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# matchrun writes its own data tree beside itself when the registry has no
# "Path": a registry of the run's own.
export QUENOR_REGISTRY="$work/registry"
out="$work/golden"
while IFS= read -r line; do
  case "$line" in
    '#'* | '') echo "$line" >>"$out"; continue ;;
  esac
  args="${line#* }"
  # The scripts are named by their file names in tests/matchrun.
  run="${args//golden_/$ROOT/tests/matchrun/golden_}"
  # shellcheck disable=SC2086
  "$MATCHRUN" $run --csv "$work/match.csv" >/dev/null 2>&1
  echo "$(sha256sum "$work/match.csv" | cut -d' ' -f1) $args" >>"$out"
done <"$FILE"
mv "$out" "$FILE"
echo "renewed $FILE"

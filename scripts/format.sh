#!/usr/bin/env bash
# Formats the C++ sources by .clang-format (--check: only says which files
# differ, and fails when any does). The style is pinned to one clang-format
# release, since releases lay out the same code differently.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
CLANG_FORMAT="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "format: $CLANG_FORMAT is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
cd "$ROOT"
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'apps/*.cpp' 'apps/*.h' 'tools/*.cpp' 'tools/*.h' \
  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if [ "${1:-}" = --check ]; then
  bad="$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$JOBS" "$CLANG_FORMAT" --dry-run 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)"
  if [ -n "$bad" ]; then
    echo "format: these files differ from .clang-format (bash scripts/format.sh formats them):" >&2
    echo "$bad" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files follow .clang-format"
else
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$JOBS" "$CLANG_FORMAT" -i
fi

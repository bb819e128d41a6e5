#!/usr/bin/env bash
# The default data tree the test programs share under CTest.
#   default_data.sh write MKDATA DIR  writes it with mkdata, and the sums of
#                                     its files beside it (DIR.sums)
#   default_data.sh check DIR         fails, naming the files, when a test
#                                     changed, added or removed any
set -euo pipefail
sums() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
case "${1:-}" in
  write)
    rm -rf "$3" "$3.sums"
    "$2" "$3" >/dev/null
    sums "$3" >"$3.sums"
    ;;
  check)
    if ! diff <(sums "$2") "$2.sums" >"$2.diff"; then
      echo "a test changed the shared default data in $2 (test programs copy it, DefaultDataTree()):" >&2
      cat "$2.diff" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: default_data.sh write MKDATA DIR | check DIR" >&2
    exit 2
    ;;
esac

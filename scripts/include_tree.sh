#!/usr/bin/env bash
# A compiler launcher for the layer check: runs the compile given as its
# arguments with -H, and keeps the include tree the compiler prints (a line
# per header opened, its depth in dots) in OBJECT.tree beside the object it
# writes (-o OBJECT); everything else the compiler says goes on to standard
# error. scripts/check_deps.sh reads the trees for who included what,
# however the include was spelt.
set -uo pipefail
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = -o ] && out="$arg"
  prev="$arg"
done
[ -n "$out" ] || exec "$@"
: >"$out.tree.tmp"
exec 3>&1
"$@" -H 2>&1 1>&3 3>&- | awk -v tree="$out.tree.tmp" '/^\.+ / { print > tree; next } { print > "/dev/stderr" }'
rc=${PIPESTATUS[0]}
mv -f "$out.tree.tmp" "$out.tree"
exit "$rc"

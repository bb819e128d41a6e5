#!/usr/bin/env bash
# The layers at the symbols: every function or variable a folder library
# uses from another folder library is defined in one that it declares in
# CMakeLists.txt. The layer links (QUENOR_CHECK_LAYERS) fail a call up, but
# they link each library with everything below it, so a call down to a
# folder the caller does not declare (reached only through another's links,
# its function declared by hand) links; this check fails it. A symbol is
# owned by the library that defines it strongly, or else by the one library
# that defines it at all (a template's copy, weak, that only the folder
# instantiating it holds: a hand-declared call of it from an undeclared
# folder fails too); one that several libraries make for themselves (an
# inline function of a shared header) is used only by a library that makes
# it itself or declares one that does. A weak reference (declared
# __attribute__((weak))) is a use like any other.
#   check_links.sh NM TABLE STAMP
# TABLE: one line per library: its name, its archive, then the names of the
# libraries it declares. STAMP is written when every library keeps to them.
set -euo pipefail
nm_tool="$1"
table="$2"
stamp="$3"
rm -f "$stamp"
syms="$(mktemp)"
trap 'rm -f "$syms"' EXIT
# "library type symbol" for every global symbol of every library.
while read -r lib archive _; do
  [ -n "$lib" ] || continue
  "$nm_tool" -g -P "$archive" | awk -v lib="$lib" 'NF >= 2 && $1 !~ /:$/ { print lib, $2, $1 }' >>"$syms"
done <"$table"
faults="$(awk '
  NR == FNR {
    for (i = 3; i <= NF; ++i) declares[$1, $i] = 1
    next
  }
  # A weak reference is a use: the program that links both calls through
  # it (only a program without the definition sees it null).
  $2 == "U" || $2 == "w" || $2 == "v" { used[$1, $3] = 1; next }
  {
    if (!(($1, $3) in defined) && $2 ~ /^[WVu]$/) {
      weak[$3] = weak[$3] == "" ? $1 : "(several)"
      makers[$3] = makers[$3] " " $1
    }
    defined[$1, $3] = 1
    # A strong definition names the library that owns the symbol.
    if ($2 ~ /^[TDBRGSCi]$/) owner[$3] = $1
  }
  END {
    for (sym in weak)
      if (!(sym in owner) && weak[sym] != "(several)") owner[sym] = weak[sym]
    for (key in used) {
      split(key, part, SUBSEP)
      lib = part[1]; sym = part[2]
      if ((lib, sym) in defined) continue
      if (!(sym in owner)) {
        # Made by several libraries for themselves and by none strongly: the
        # user declares one of them, or it reaches the symbol past its links.
        if (weak[sym] != "(several)") continue
        n = split(makers[sym], maker, " ")
        ok = 0
        for (i = 1; i <= n; ++i) if ((lib, maker[i]) in declares) ok = 1
        if (!ok) print lib, substr(makers[sym], 2), sym
        continue
      }
      from = owner[sym]
      if (from != lib && !((lib, from) in declares)) print lib, from, sym
    }
  }' "$table" "$syms" | sort)"
if [ -n "$faults" ]; then
  while IFS=' ' read -r lib rest; do
    sym="${rest##* }"
    from="${rest% *}"
    echo "$lib uses $(c++filt "$sym" 2>/dev/null || echo "$sym") from $from, which it does not declare" \
      "(a call down is declared in its target_link_libraries in CMakeLists.txt)"
  done <<<"$faults"
  echo "$(wc -l <<<"$faults") symbols used from libraries not declared" >&2
  exit 1
fi
touch "$stamp"

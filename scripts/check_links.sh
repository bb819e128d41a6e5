#!/usr/bin/env bash
# The layers at the symbols: every function or variable a library, backend or
# program of the layer table uses from another is defined in one that it
# declares in CMakeLists.txt. The layer links (QUENOR_CHECK_LAYERS) fail a
# call up, but they link each library with everything below it, so a call
# down to a folder the caller does not declare (its function declared by
# hand) links; this check fails it. Three rules:
# - A symbol is owned by the library that defines it strongly, or else by
#   the one library that defines it at all (a template's copy that only the
#   folder instantiating it holds); one that several make for themselves (an
#   inline function of a shared header) is used only by a library that makes
#   it or declares one that does.
# - A weak reference (__attribute__((weak))) is a use like any other.
# - A weak definition that another library defines strongly is a use of that
#   library's: the strong one replaces it wherever both are linked, so a weak
#   default in a lower folder that an upper one overrides is a call up.
#   check_links.sh NM TABLE STAMP
# TABLE: one line per library or program: its name, its archive or its
# objects (separated by commas), then the names of those it declares. STAMP
# is written when every one keeps to them.
set -euo pipefail
nm_tool="$1"
table="$2"
stamp="$3"
rm -f "$stamp"
syms="$(mktemp)"
trap 'rm -f "$syms"' EXIT
# "library type symbol" for every global symbol of every library.
while read -r lib files _; do
  [ -n "$lib" ] || continue
  IFS=, read -r -a list <<<"$files"
  "$nm_tool" -g -P "${list[@]}" | awk -v lib="$lib" 'NF >= 2 && $1 !~ /:$/ { print lib, $2, $1 }' >>"$syms"
done <"$table"
faults="$(awk '
  NR == FNR {
    for (i = 3; i <= NF; ++i) declares[$1, $i] = 1
    next
  }
  # A weak reference is a use: the program that links both calls through
  # it (only a program without the definition sees it null).
  $2 == "U" || $2 == "w" || $2 == "v" { used[$1, $3] = 1; next }
  # The strong definitions name the owners of a symbol (several only where
  # each is linked apart: every program has a main, the film module its own
  # copies of the platform calls).
  $2 ~ /^[TDBRGSCi]$/ {
    if (!(($1, $3) in strong)) owners[$3] = owners[$3] " " $1
    strong[$1, $3] = 1
    next
  }
  $2 ~ /^[WVu]$/ {
    if (!(($1, $3) in weak)) makers[$3] = makers[$3] " " $1
    weak[$1, $3] = 1
  }
  END {
    # A weak definition that a strong one replaces uses it.
    for (key in weak) {
      split(key, part, SUBSEP)
      if (owners[part[2]] != "") used[key] = 1
    }
    for (key in used) {
      split(key, part, SUBSEP)
      lib = part[1]; sym = part[2]
      if ((lib, sym) in strong) continue
      # Its owners, else the libraries that make it for themselves; none:
      # a system library'"'"'s.
      from = owners[sym] != "" ? owners[sym] : makers[sym]
      n = split(from, maker, " ")
      ok = n == 0
      for (i = 1; i <= n; ++i) if (maker[i] == lib || (lib, maker[i]) in declares) ok = 1
      if (!ok) print lib, substr(from, 2), sym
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

#!/usr/bin/env bash
# The layers at what the compiler opened: every file of the repository that
# the compiler read for an object (the dependency lists the build keeps,
# `ninja -t deps`, links followed to the file itself) belongs to the object's
# own folder or to one below it, reached through the folders it declares in
# CMakeLists.txt (the table the build writes), and is never another folder's
# internal header (but an enclosing folder's: a platform backend implements
# what the platform's internal headers declare for it). However an include is
# spelt (a macro, a comment or a line splice inside it, a digraph, #import, a
# header of any extension, a linked folder or file), the file it opened is
# in the list. An object of the tests, the benchmarks or the fuzz targets may
# open any file of the repository: they reach every layer, and the programs'
# own sources, to test them.
# The text check (check_includes.cmake) keeps the rule this one cannot see:
# a folder's own includes name only folders it declares, not one it reaches
# through another's links.
#   check_deps.sh BUILD_DIR SOURCE_DIR TABLE TARGETS
# TABLE: one line per folder, the folder and the folders it declares.
# TARGETS: one line per target, the target and its folder (tests, bench and
# fuzz for those; "-" for one whose objects are not checked).
set -euo pipefail
build="$1"
source_dir="$(realpath -e "$2")"
table="$3"
targets="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# "object dependency" pairs, the dependency as the build names it.
ninja -C "$build" -t deps >"$work/deps"
awk '
  /^[^ \t].*: #deps/ { sub(/: #deps.*/, ""); object = $0; next }
  /^[ \t]+[^ \t]/ { sub(/^[ \t]+/, ""); print object "\t" $0 }
' "$work/deps" >"$work/pairs"
if [ ! -s "$work/pairs" ]; then
  echo "no dependency lists in $build: build it with Ninja first" >&2
  exit 1
fi
# Each dependency once, resolved to the file itself, as a path from the
# repository ("" outside it, or in a build folder inside it).
cut -f2 "$work/pairs" | sort -u >"$work/names"
# One process resolves them all: a realpath per name took minutes on a loaded
# machine.
(cd "$build" && python3 -c '
import os, sys
build, source = os.path.realpath(sys.argv[1]), sys.argv[2]
for name in sys.stdin.read().split("\n"):
    if not name:
        continue
    real = os.path.realpath(name) if os.path.exists(name) else ""
    if real == build or real.startswith(build + "/") or not real.startswith(source + "/"):
        real = ""
    else:
        real = real[len(source) + 1:]
    print(name + "\t" + real)
' . "$source_dir" <"$work/names") >"$work/resolved"

awk -F'\t' -v table="$table" -v targets="$targets" -v resolved="$work/resolved" '
  function owner(path,   p) {
    p = path
    while (p != "" && p != ".") {
      if (p in isFolder) return p
      if (p !~ /\//) break
      sub(/\/[^\/]*$/, "", p)
    }
    return ""
  }
  # Whether folder "to" is "from" or below it through the declared links.
  function reaches(from, to,   todo, seen, f, n, i, k, parts) {
    if (from == to) return 1
    if ((from, to) in reachMemo) return reachMemo[from, to]
    n = 0
    todo[++n] = from
    seen[from] = 1
    for (i = 1; i <= n; ++i) {
      k = split(declares[todo[i]], parts, " ")
      for (f = 1; f <= k; ++f) {
        if (parts[f] == to) { reachMemo[from, to] = 1; return 1 }
        if (!(parts[f] in seen)) { seen[parts[f]] = 1; todo[++n] = parts[f] }
      }
    }
    reachMemo[from, to] = 0
    return 0
  }
  BEGIN {
    while ((getline line < table) > 0) {
      k = split(line, parts, " ")
      if (k == 0) continue
      isFolder[parts[1]] = 1
      d = ""
      for (i = 2; i <= k; ++i) d = d " " parts[i]
      declares[parts[1]] = d
    }
    while ((getline line < targets) > 0) {
      split(line, parts, " ")
      folderOf[parts[1]] = parts[2]
    }
    while ((getline line < resolved) > 0) {
      split(line, parts, "\t")
      fileOf[parts[1]] = parts[2]
    }
    isFolder["tests"] = isFolder["bench"] = isFolder["fuzz"] = 1
  }
  {
    object = $1
    target = object
    if (!match(target, /CMakeFiles\/[^\/]+\.dir\//)) next
    target = substr(target, RSTART + 11, RLENGTH - 16)
    if (!(target in folderOf)) {
      if (!(target in unknown)) print "an object of " target ", a target the layer table does not name: " object
      unknown[target] = 1
      ++faults
      next
    }
    folder = folderOf[target]
    if (folder == "-") next
    path = fileOf[$2]
    if (path == "") next
    ++checked
    to = owner(path)
    why = ""
    if (folder == "tests" || folder == "bench" || folder == "fuzz") {
      why = ""
    } else if (to == "") {
      why = path " is in no folder of the layer table"
    } else if (to == folder) {
      why = ""
    } else if (path ~ /_internal\.h$/ && index(folder, to "/") != 1) {
      why = "another folder'"'"'s internal header (a public header of " to " declares what other folders use)"
    } else if (!reaches(folder, to)) {
      if (reaches(to, folder)) why = to " stands above " folder ", which may not call it"
      else why = folder " declares no link that reaches " to
    }
    if (why != "" && !((object, path) in said)) {
      said[object, path] = 1
      print object ": opened " path " (as " $2 "): " why
      ++faults
    }
  }
  END {
    if (faults > 0) {
      print faults " files opened for objects break the layer table (" checked " checked)" > "/dev/stderr"
      exit 1
    }
    print "the " checked " files the compiler opened for the objects keep to the layer table"
  }
' "$work/pairs"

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
# With "trees" it also reads the include trees the compiler printed for the
# layer folders' objects (scripts/include_tree.sh): a file of a folder
# includes only files of its own folder or of one it declares itself, not
# one it reaches through another's links, however the include is spelt. A
# header the compiler had already read is not opened again, and not in the
# tree, for its second includer: the text check (check_includes.cmake) keeps
# the same rule on every include spelt plainly.
#   check_deps.sh BUILD_DIR SOURCE_DIR TABLE TARGETS [trees]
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
# "includer included object" for every header in the include trees of the
# layer folders' objects; "@missing object" for an object without its tree.
: >"$work/edges"
if [ "${5:-}" = trees ]; then
  cut -f1 "$work/pairs" | sort -u | awk -v build="$build" -v targets="$targets" -v src="$source_dir" '
    BEGIN { while ((getline line < targets) > 0) { split(line, p, " "); folderOf[p[1]] = p[2] } }
    {
      object = $0
      if (!match(object, /CMakeFiles\/[^\/]+\.dir\//)) next
      target = substr(object, RSTART + 11, RLENGTH - 16)
      rest = substr(object, RSTART + RLENGTH)
      f = folderOf[target]
      if (f == "" || f == "-" || f == "tests" || f == "bench" || f == "fuzz" || rest !~ /\.o$/) next
      tree = build "/" object ".tree"
      got = (getline line < tree)
      if (got < 0) { print "@missing\t\t" object; next }
      # The object source includes the first level; a unity batch includes
      # its own sources, which the dependency check places.
      sub(/\.o$/, "", rest)
      split("", stack)
      stack[0] = rest ~ /^Unity\// ? "" : src "/" rest
      while (got > 0) {
        match(line, /^\.+ /)
        depth = RLENGTH - 1
        stack[depth] = substr(line, RLENGTH + 1)
        if (stack[depth - 1] != "") print stack[depth - 1] "\t" stack[depth] "\t" object
        got = (getline line < tree)
      }
      close(tree)
    }' >"$work/edges"
fi

# Each dependency once, resolved to the file itself, as a path from the
# repository ("" outside it). A file in the build folder is placed by what
# made it: "@target:T" for a file of target T's own (its unity batches, its
# precompiled header), "@made:A,B" for a file a rule of the build made from
# the repository's files A and B (the files its command names).
{ cut -f2 "$work/pairs"; cut -f1,2 "$work/edges" | tr '\t' '\n'; } | grep -v '^@missing$' | sort -u >"$work/names"
# One process resolves them all: a realpath per name took minutes on a loaded
# machine.
(cd "$build" && python3 -c '
import os, re, subprocess, sys
build, source = os.path.realpath(sys.argv[1]), sys.argv[2]
made = re.compile(re.escape(source) + r"/[^ \t\x27\x22;:]+")
for name in sys.stdin.read().split("\n"):
    if not name:
        continue
    real = os.path.realpath(name) if os.path.exists(name) else ""
    if real == build or real.startswith(build + "/"):
        rel = os.path.relpath(real, build)
        target = re.match(r"CMakeFiles/([^/]+)\.dir/", rel)
        if target:
            real = "@target:" + target.group(1)
        else:
            # Made by a rule of the build: the repository files its command
            # names are what it carries.
            run = subprocess.run(["ninja", "-t", "commands", rel], capture_output=True, text=True)
            origins = sorted({m for m in made.findall(run.stdout)
                              if not (m == build or m.startswith(build + "/")) and os.path.exists(m)})
            real = "@made:" + ",".join(os.path.relpath(os.path.realpath(m), source) for m in origins)
    elif not real.startswith(source + "/"):
        real = ""
    else:
        real = real[len(source) + 1:]
    print(name + "\t" + real)
' . "$source_dir" <"$work/names") >"$work/resolved"

awk -F'\t' -v table="$table" -v targets="$targets" -v resolved="$work/resolved" -v edges="$work/edges" '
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
  # Whether an object of "folder" may open "path" (a file of the
  # repository; a folder name ending in "/" for a file of that folder made in
  # the build), which it opened as "name"; "made" says how the build made it.
  function judge(object, folder, path, name, made,   to, why, what) {
    ++checked
    to = path ~ /\/$/ ? substr(path, 1, length(path) - 1) : owner(path)
    what = made == "" ? path : path == "" ? name : made
    why = ""
    if (to == "") {
      why = made != "" && path == "" ? made : path " is in no folder of the layer table"
    } else if (to == folder) {
      why = ""
    } else if (path ~ /_internal\.h$/ && index(folder, to "/") != 1) {
      why = "another folder'"'"'s internal header (a public header of " to " declares what other folders use)"
    } else if (!reaches(folder, to)) {
      if (reaches(to, folder)) why = to " stands above " folder ", which may not call it"
      else why = folder " declares no link that reaches " to
    }
    if (why != "" && !((object, name, path) in said)) {
      said[object, name, path] = 1
      print object ": opened " (path == "" || path ~ /\/$/ ? name : path) " (as " name (made == "" ? "" : ", " made) "): " why
      ++faults
    }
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
  # An include of the tree: the includer folder names the included file
  # folder itself, or declares it.
  FILENAME == edges {
    if ($1 == "@missing") {
      print $3 ": no include tree (compiled without scripts/include_tree.sh): build it again"
      ++faults
      next
    }
    from = fileOf[$1]
    path = fileOf[$2]
    if (from == "" || path == "" || from ~ /^@/ || path ~ /^@/) next
    ++included
    f = owner(from)
    to = owner(path)
    if (f == "" || to == "" || f == to || index(declares[f] " ", " " to " ")) next
    if (reaches(to, f)) why = to " stands above " f ", which may not call it"
    else why = f " does not declare " to " (its links in CMakeLists.txt:" declares[f] ")"
    if (!((from, path) in saidInclude)) {
      saidInclude[from, path] = 1
      print from ": includes " path " (in the tree of " $3 "): " why
      ++faults
    }
    next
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
    if (folder == "tests" || folder == "bench" || folder == "fuzz") { ++checked; next }
    if (path ~ /^@target:/) {
      # A unity batch or precompiled header of another target carries that
      # target, and its folder, into this object.
      made = substr(path, 9)
      if (!(made in folderOf) || folderOf[made] == "-" || folderOf[made] == folder) { ++checked; next }
      judge(object, folder, folderOf[made] "/", $2, "a file of target " made)
      next
    }
    if (path ~ /^@made:/) {
      n = split(substr(path, 7), origin, ",")
      if (n == 0) {
        judge(object, folder, "", $2, "a file made in the build folder from no file of the repository")
        next
      }
      for (i = 1; i <= n; ++i) judge(object, folder, origin[i], $2, "made from " origin[i])
      next
    }
    judge(object, folder, path, $2, "")
  }
  END {
    if (faults > 0) {
      print faults " files opened for objects break the layer table (" checked " checked)" > "/dev/stderr"
      exit 1
    }
    print "the " checked " files the compiler opened for the objects keep to the layer table" \
      (included ? ", and the " included " includes of their trees to the declared links" : "")
  }
' "$work/pairs" "$work/edges"

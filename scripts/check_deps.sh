#!/usr/bin/env bash
# The layers at what the compiler was given and what it opened. The text
# check (check_includes.cmake) judges every include of the layer folders,
# which it can because each is spelt plainly; this check holds the build to
# what makes that true, for every object of a layer folder's target:
# 1. Its compile command gives no include folder but the repository's src/
#    (and tools/ for a tool) and the system's folders under /usr, forces no
#    header in (-include) and uses no precompiled header.
# 2. Every file it opened is its own source, a file of the repository, or a
#    system file under /usr: no header made or copied into the build folder,
#    none from outside the repository.
# 3. A file of the repository it opened (links followed to the file itself)
#    belongs to its own folder or to one below it through the folders it
#    declares (the table the build writes), and is never another folder's
#    internal header (but an enclosing folder's: a platform backend
#    implements what the platform's internal headers declare for it).
# Objects of the tests, the benchmarks and the fuzz targets may open any file
# of the repository and take any flags: they reach every layer to test it.
#   check_deps.sh BUILD_DIR SOURCE_DIR TABLE TARGETS
# TABLE: one line per folder, the folder and the folders it declares.
# TARGETS: one line per target, the target and its folder (tests, bench and
# fuzz for those; "-" for one whose objects are not checked).
set -euo pipefail
build="$(realpath -e "$1")"
source_dir="$(realpath -e "$2")"
table="$3"
targets="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ninja -C "$build" -t deps >"$work/deps"
[ -f "$build/compile_commands.json" ] || {
  echo "no compile_commands.json in $build: configure it with CMAKE_EXPORT_COMPILE_COMMANDS" >&2
  exit 1
}
# One process for the whole build: a process per file took minutes on a
# loaded machine.
python3 - "$build" "$source_dir" "$table" "$targets" "$work/deps" <<'EOF'
import json, os, re, shlex, sys

build, source, table, targets, deps = sys.argv[1:6]
declares, folder_of = {}, {}
for line in open(table):
    parts = line.split()
    if parts:
        declares[parts[0]] = parts[1:]
for line in open(targets):
    parts = line.split()
    if len(parts) == 2:
        folder_of[parts[0]] = parts[1]
free = {"tests", "bench", "fuzz", "-"}
target_of = re.compile(r"CMakeFiles/([^/]+)\.dir/")

def within(path, folder):
    return path == folder or path.startswith(folder + "/")

def owner(rel):
    p = rel
    while p:
        if p in declares:
            return p
        p = os.path.dirname(p)
    return ""

reach_memo = {}
def reaches(frm, to):
    if (frm, to) not in reach_memo:
        seen, todo = {frm}, [frm]
        while todo:
            for d in declares.get(todo.pop(), []):
                if d not in seen:
                    seen.add(d)
                    todo.append(d)
        reach_memo[frm, to] = to in seen
    return reach_memo[frm, to]

faults, checked = [], 0
def fault(obj, what):
    faults.append(f"{obj}: {what}")

def layer_folder(obj):
    m = target_of.search(obj)
    if not m:
        return None
    t = m.group(1)
    if t not in folder_of:
        return "?" + t
    return folder_of[t]

# 1. The compile commands, said once per target and flag.
allowed_dirs = [os.path.join(source, "src"), os.path.join(source, "tools")]
unknown, said, source_of = set(), set(), {}
dir_flags = ("-I", "-isystem", "-iquote", "-idirafter")
forced = ("-include", "-imacros", "-include-pch")
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    args = entry.get("arguments") or shlex.split(entry["command"])
    cwd = entry.get("directory", build)
    obj = entry.get("output") or (args[args.index("-o") + 1] if "-o" in args else "")
    obj = os.path.relpath(os.path.join(cwd, obj), build)
    source_of[obj] = os.path.realpath(os.path.join(cwd, entry["file"]))
    folder = layer_folder(obj)
    if folder is None or folder in free:
        continue
    target = target_of.search(obj).group(1)
    if folder.startswith("?"):
        if folder not in unknown:
            unknown.add(folder)
            fault(obj, f"an object of {folder[1:]}, a target the layer table does not name")
        continue
    # The flags without the compiler's own wrapping (-Xclang X).
    flags = [a for a in args if a != "-Xclang"]
    for i, a in enumerate(flags):
        what = ""
        flag = next((f for f in dir_flags + forced if a == f or (f in dir_flags and a.startswith(f))), "")
        value = (a[len(flag):] or (flags[i + 1] if i + 1 < len(flags) else "")) if flag else a
        if flag in forced:
            what = f"its compile forces {value} in ({flag}): a layer folder's object includes what its text says"
        elif flag:
            real = os.path.realpath(os.path.join(cwd, value))
            if real not in allowed_dirs and not within(real, "/usr"):
                what = (f"its compile is given the include folder {value} ({flag}): a layer folder's object is "
                        "given src/ (tools/ for a tool) and the system's folders alone")
        elif a.endswith((".pch", ".gch")):
            what = f"its compile uses the precompiled header {a}: a layer folder's object uses none"
        if what and (target, what) not in said:
            said.add((target, what))
            faults.append(f"target {target} ({folder}): {what}")

# 2 and 3. What the compiler opened, from the build's dependency lists.
obj = None
for line in open(deps):
    if line and not line[0].isspace():
        obj = line.split(": #deps")[0] if ": #deps" in line else None
        continue
    name = line.strip()
    if not name or obj is None:
        continue
    folder = layer_folder(obj)
    if folder is None or folder in free or folder.startswith("?"):
        continue
    checked += 1
    real = os.path.realpath(os.path.join(build, name))
    if within(real, build):
        if real != source_of.get(obj):
            fault(obj, f"opened {name}, a file made in the build folder: a layer folder's object opens its "
                       "own source and the repository's files alone")
        continue
    if not within(real, source):
        if not within(real, "/usr"):
            fault(obj, f"opened {real}, outside the repository and the system's folders")
        continue
    rel = os.path.relpath(real, source)
    to = owner(rel)
    why = ""
    if not to:
        why = f"{rel} is in no folder of the layer table"
    elif to == folder:
        continue
    elif rel.endswith("_internal.h") and not folder.startswith(to + "/"):
        why = f"another folder's internal header (a public header of {to} declares what other folders use)"
    elif not reaches(folder, to):
        why = f"{to} stands above {folder}, which may not call it" if reaches(to, folder) \
            else f"{folder} declares no link that reaches {to}"
    if why:
        fault(obj, f"opened {rel} (as {name}): {why}")

for f in sorted(set(faults)):
    print(f)
if faults:
    # The summary after the report lines, never inside one.
    sys.stdout.flush()
    print(f"{len(set(faults))} faults of the layer folders' objects ({checked} files opened checked)", file=sys.stderr)
    sys.exit(1)
print(f"the {checked} files the compiler opened for the layer folders' objects, and their commands, keep to the layer table")
EOF

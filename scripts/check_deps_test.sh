#!/usr/bin/env bash
# The layer checks' rules on a small project of their own, built with Ninja:
# each case is a source that opens src/high/high.h from src/low (a folder
# below it), or a folder's header from one that does not declare it, by one
# way round the rules: a spelling of an include, a link, a header copied into
# the build folder by a rule, into a target's own build folder or by a
# script, a relay outside the repository, another target's precompiled
# header. One of the two checks of the includes (check_deps.sh on what the
# build was given and opened, check_includes.cmake on the text) must name
# each one, and neither may name a source that keeps to the table. The
# symbols' check (check_links.sh) must fail a hand-declared call of a template
# that only an undeclared folder makes, or that two undeclared folders make,
# a weak reference to an undeclared folder's function or to a program's own,
# and a weak default that a folder above replaces.
#   check_deps_test.sh SOURCE_DIR WORK CXX NM
set -euo pipefail
source_dir="$1"
work="$2"
cxx="$3"
nm_tool="$4"
rm -rf "$work"
tree="$work/tree"
mkdir -p "$tree/src/low/part" "$tree/src/low/pch" "$tree/src/low/given" "$tree/src/high" "$tree/src/side" "$tree/src/top" "$tree/tests" \
  "$tree/src/prog" "$work/outside"
cd "$tree"
printf '#pragma once\ninline int High() { return 2; }\n' >src/high/high.h
printf '#pragma once\ninline int Low() { return 1; }\n' >src/low/low.h
printf '#pragma once\n' >src/low/low_internal.h
printf '#pragma once\n' >src/side/side_internal.h
ln -s ../high src/low/linked_folder
ln -s ../high/high.h src/low/linked_header.h
printf '#include "high/high.h"\n' >src/low/part/upward.inc
printf '#include "high/high.h"\n' >src/low/part/upward.hpp
# A relay outside the repository, reached through an include folder.
printf '#include "high/high.h"\n' >"$work/outside/relay.h"

# file | its text | whether a check names it
cases=(
  'src/low/own.cpp|#include "low/low.h"\n#include "low_internal.h"\nint Own() { return Low(); }|no'
  'src/high/down.cpp|#include "low/low.h"\nint Down() { return Low(); }|no'
  'src/low/plain.cpp|#include "high/high.h"\nint Plain() { return High(); }|yes'
  'src/low/macro.cpp|#define HIGH "high/high.h"\n#include HIGH\nint Macro() { return High(); }|yes'
  'src/low/comment.cpp|#include /* the one above */ "high/high.h"\nint Comment() { return High(); }|yes'
  'src/low/splice.cpp|#inc\\\nlude "high/high.h"\nint Splice() { return High(); }|yes'
  'src/low/digraph.cpp|%%:include "high/high.h"\nint Digraph() { return High(); }|yes'
  'src/low/import.cpp|#pragma clang diagnostic ignored "-W#pragma-messages"\n#import "high/high.h"\nint Import() { return High(); }|yes'
  'src/low/inc.cpp|#include "low/part/upward.inc"\nint Inc() { return High(); }|yes'
  'src/low/hpp.cpp|#include "low/part/upward.hpp"\nint Hpp() { return High(); }|yes'
  'src/low/folder_link.cpp|#include "low/linked_folder/high.h"\nint FolderLink() { return High(); }|yes'
  'src/low/header_link.cpp|#include "low/linked_header.h"\nint HeaderLink() { return High(); }|yes'
  'src/high/internal.cpp|#include "side/side_internal.h"\nint Internal() { return 0; }|yes'
  'tests/anything.cpp|#include "high/high.h"\n#include "side/side_internal.h"\nint Anything() { return High(); }|no'
  'src/low/given/generated.cpp|#include "copied.h"\nint Generated() { return High(); }|yes'
  'src/low/given/own_build.cpp|#include "own_copy.h"\nint OwnBuild() { return High(); }|yes'
  'src/low/given/scripted.cpp|#include "scripted.h"\nint Scripted() { return High(); }|yes'
  'src/low/given/relay.cpp|#include "relay.h"\nint Relay() { return High(); }|yes'
  'src/low/pch/reused.cpp|int Reused() { return High(); }|yes'
  'src/top/own.cpp|#include "high/high.h"\nint TopOwn() { return High(); }|no'
  'src/top/plain_low.cpp|#include "low/low.h"\nint TopPlain() { return Low(); }|yes'
  'src/top/macro_low.cpp|#define LOW "low/low.h"\n#include LOW\nint TopMacro() { return Low(); }|yes'
  'src/top/second_macro.cpp|#include "high/high.h"\n#define LOW "low/low.h"\n#include LOW\nint TopSecond() { return Low(); }|yes'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file text _ <<<"$c"
  # shellcheck disable=SC2059
  printf "$text\n" >"$file"
done
# A template that only src/side makes (weak), called from src/high, which
# declares src/low alone, through a declaration written by hand.
printf 'template <int N> int Twice() { return 2 * N; }\nint Side() { return Twice<3>(); }\n' >src/side/side.cpp
printf 'template <int N> int Twice();\nint HandDeclared() { return Twice<3>(); }\n' >src/high/hand.cpp
# A function of src/side that src/low, which declares nothing, reaches by a
# weak reference declared by hand: linked null alone, called where both are.
printf 'int SideOnly() { return 5; }\n' >src/side/side_only.cpp
printf '__attribute__((weak)) int SideOnly();\nint LowWeak() { return SideOnly ? SideOnly() : 0; }\n' \
  >src/low/weak.cpp
# A template that src/high and src/side both make (weak, no strong owner),
# called by hand from src/low, which declares neither.
for f in high side; do
  printf 'template <int N> int Probe() { return N; }\nint %sProbe() { return Probe<1>(); }\n' "$f" >src/$f/probe.cpp
done
printf 'template <int N> int Probe();\nint LowProbe() { return Probe<1>(); }\n' >src/low/probe_use.cpp
# A weak default of src/low that src/high defines strongly: linked together,
# src/low calls up into src/high.
printf '__attribute__((weak)) int Default() { return 0; }\nint LowDefault() { return Default(); }\n' \
  >src/low/default.cpp
printf 'int Default() { return 1; }\n' >src/high/override.cpp
# A program's own function that src/low reaches by a weak reference.
printf 'int ProgOnly() { return 7; }\nint main() { return 0; }\n' >src/prog/main.cpp
printf '__attribute__((weak)) int ProgOnly();\nint LowProg() { return ProgOnly ? ProgOnly() : 0; }\n' \
  >src/low/weak_prog.cpp

cat >CMakeLists.txt <<EOF
cmake_minimum_required(VERSION 3.25)
project(layer_rules CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
include_directories(\${CMAKE_SOURCE_DIR}/src)
foreach(folder low high side top)
  file(GLOB srcs \${CMAKE_SOURCE_DIR}/src/\${folder}/*.cpp)
  add_library(\${folder} STATIC \${srcs})
  # No inlining: a template's copy stays in the library that makes it.
  target_compile_options(\${folder} PRIVATE -O0 -w)
endforeach()
add_executable(prog \${CMAKE_SOURCE_DIR}/src/prog/main.cpp)
add_library(tested STATIC \${CMAKE_SOURCE_DIR}/tests/anything.cpp)
target_compile_options(tested PRIVATE -w)
# A header of src/high copied into the build folder by a rule, which a
# source of src/low includes from there.
add_custom_command(OUTPUT \${CMAKE_BINARY_DIR}/gen/copied.h
  COMMAND \${CMAKE_COMMAND} -E copy \${CMAKE_SOURCE_DIR}/src/high/high.h \${CMAKE_BINARY_DIR}/gen/copied.h)
file(GLOB given \${CMAKE_SOURCE_DIR}/src/low/given/*.cpp)
add_library(lowgiven STATIC \${given} \${CMAKE_BINARY_DIR}/gen/copied.h)
target_include_directories(lowgiven PRIVATE \${CMAKE_BINARY_DIR}/gen)
# The same copied into the target's own build folder, and by a script.
file(MAKE_DIRECTORY \${CMAKE_BINARY_DIR}/CMakeFiles/lowgiven.dir \${CMAKE_BINARY_DIR}/script)
file(COPY_FILE \${CMAKE_SOURCE_DIR}/src/high/high.h \${CMAKE_BINARY_DIR}/CMakeFiles/lowgiven.dir/own_copy.h)
target_include_directories(lowgiven PRIVATE \${CMAKE_BINARY_DIR}/CMakeFiles/lowgiven.dir)
file(WRITE \${CMAKE_BINARY_DIR}/copy.cmake
  "file(COPY_FILE \${CMAKE_SOURCE_DIR}/src/high/high.h \${CMAKE_BINARY_DIR}/script/scripted.h)")
execute_process(COMMAND \${CMAKE_COMMAND} -P \${CMAKE_BINARY_DIR}/copy.cmake)
target_include_directories(lowgiven PRIVATE \${CMAKE_BINARY_DIR}/script)
# A relay outside the repository.
target_include_directories(lowgiven PRIVATE $work/outside)
# A target of src/low that reuses the tests' precompiled header, which holds
# src/high's header.
target_precompile_headers(tested PRIVATE \${CMAKE_SOURCE_DIR}/src/high/high.h)
add_library(lowpch STATIC \${CMAKE_SOURCE_DIR}/src/low/pch/reused.cpp)
target_precompile_headers(lowpch REUSE_FROM tested)
EOF
printf 'src/low\nsrc/high src/low\nsrc/side src/low\nsrc/top src/high\nsrc/prog src/low\n' >layers.txt
printf 'low src/low\nlowgiven src/low\nlowpch src/low\nhigh src/high\nside src/side\ntop src/top\nprog src/prog\ntested tests\n' \
  >targets.txt
cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build build >/dev/null

failed=""
deps="$(bash "$source_dir/scripts/check_deps.sh" build . layers.txt targets.txt 2>&1)" &&
  failed+="  the check of the build passed a tree with faults"$'\n'
text="$(cmake -DSOURCE_DIR="$PWD" -DTABLE="$PWD/layers.txt" -P "$source_dir/scripts/check_includes.cmake" 2>&1)" &&
  failed+="  the check of the text passed a tree with faults"$'\n'
text="$(tr '\n' ' ' <<<"$text" | sed 's/  */ /g')"
for c in "${cases[@]}"; do
  IFS='|' read -r file _ want <<<"$c"
  object="CMakeFiles/[a-z]*\\.dir/${file}\\.o"
  named=""
  grep -q "^$object: " <<<"$deps" && named="the build's check: $(grep "^$object: " <<<"$deps" | head -1)"
  # What a target's compile was given is said of the target.
  target="$(grep -o "CMakeFiles/[a-z]*\.dir/$file\.o" build/compile_commands.json | head -1 | cut -d/ -f2)"
  [ -z "$named" ] && grep -q "^target ${target%.dir} " <<<"$deps" && named="the build's check, of ${target%.dir}"
  [ -z "$named" ] && grep -q " $file:[0-9]*: " <<<" $text" && named="the text's check"
  if [ "$want" = yes ] && [ -z "$named" ]; then
    failed+="  $file: not named"$'\n'
  elif [ "$want" = no ] && [ -n "$named" ]; then
    failed+="  $file: named, should pass, by $named"$'\n'
  fi
done
for say in "low.dir/src/low/plain.cpp.o: opened src/high/high.h .*src/high stands above src/low" \
  "internal.cpp.o: opened src/side/side_internal.h .*another folder's internal header" \
  "target lowgiven (src/low): its compile is given the include folder .*outside" \
  "relay.cpp.o: opened .*outside/relay.h, outside the repository" \
  "generated.cpp.o: opened .*gen/copied.h, a file made in the build folder" \
  "own_build.cpp.o: opened .*CMakeFiles/lowgiven.dir/own_copy.h, a file made in the build folder" \
  "scripted.cpp.o: opened .*script/scripted.h, a file made in the build folder" \
  "target lowpch (src/low): its compile forces .*cmake_pch"; do
  grep -q "$say" <<<"$deps" || failed+="  the build's check does not say: $say"$'\n'
done
# A target that the table does not name is a fault of its own.
grep -v '^tested ' targets.txt >targets_short.txt
short="$(bash "$source_dir/scripts/check_deps.sh" build . layers.txt targets_short.txt 2>&1)" || true
grep -q "an object of tested, a target the layer table does not name" <<<"$short" ||
  failed+="  an unnamed target passes"$'\n'

printf 'high %s low\nlow %s\nside %s low\nprog %s low\n' "$PWD/build/libhigh.a" "$PWD/build/liblow.a" \
  "$PWD/build/libside.a" "$PWD/build/CMakeFiles/prog.dir/src/prog/main.cpp.o" >links.txt
if links="$(bash "$source_dir/scripts/check_links.sh" "$nm_tool" links.txt links.ok 2>&1)"; then
  failed+="  the symbols' check passed calls past the declared links"$'\n'
else
  for say in "high uses int Twice<3>() from side" "low uses SideOnly() from side" \
    "low uses int Probe<1>() from high side" "low uses Default() from high" "low uses ProgOnly() from prog"; do
    grep -qF "$say" <<<"$links" || failed+="  the symbols' check does not say: $say"$'\n'
  done
fi

if [ -n "$failed" ]; then
  printf 'the layer checks'"'"' rules:\n%sthe build'"'"'s check:\n%s\nthe text'"'"'s check:\n%s\nthe symbols'"'"' check:\n%s\n' \
    "$failed" "$deps" "$text" "${links:-}" >&2
  exit 1
fi
echo "the layer checks' ${#cases[@]} cases and the symbols' five hold"

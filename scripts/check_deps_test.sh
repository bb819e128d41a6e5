#!/usr/bin/env bash
# The layer checks' rules on a small project of their own, built with Ninja:
# each case is a source of src/low that opens src/high/high.h (a folder above
# it) by one spelling of an include, through a copy a rule makes in the build
# folder, or through src/high's precompiled header, and the check of what the
# compiler opened (check_deps.sh) must name each one, and nothing of the
# sources that keep to the table. The symbols' check (check_links.sh) must fail a
# hand-declared call of a template that only an undeclared folder makes, or
# that two undeclared folders make, and a weak reference to an undeclared
# folder's function.
#   check_deps_test.sh SOURCE_DIR WORK CXX NM
set -euo pipefail
source_dir="$1"
work="$2"
cxx="$3"
nm_tool="$4"
rm -rf "$work"
tree="$work/tree"
mkdir -p "$tree/src/low/part" "$tree/src/low/pch" "$tree/src/high" "$tree/src/side" "$tree/src/top" "$tree/tests"
cd "$tree"
printf '#pragma once\ninline int High() { return 2; }\n' >src/high/high.h
printf '#pragma once\ninline int Low() { return 1; }\n' >src/low/low.h
printf '#pragma once\n' >src/low/low_internal.h
printf '#pragma once\n' >src/side/side_internal.h
ln -s ../high src/low/linked_folder
ln -s ../high/high.h src/low/linked_header.h
printf '#include "high/high.h"\n' >src/low/part/upward.inc
printf '#include "high/high.h"\n' >src/low/part/upward.hpp

# file | its text | whether the check names it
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
  'src/low/generated.cpp|#include "copied.h"\nint Generated() { return High(); }|yes'
  'src/low/pch/reused.cpp|int Reused() { return High(); }|yes'
  'src/top/own.cpp|#include "high/high.h"\nint TopOwn() { return High(); }|no'
  'src/top/plain_low.cpp|#include "low/low.h"\nint TopPlain() { return Low(); }|tree'
  'src/top/macro_low.cpp|#define LOW "low/low.h"\n#include LOW\nint TopMacro() { return Low(); }|tree'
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

cat >CMakeLists.txt <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(layer_rules CXX)
include_directories(${CMAKE_SOURCE_DIR}/src)
foreach(folder low high side top)
  file(GLOB srcs ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(${folder} STATIC ${srcs})
  # No inlining: a template's copy stays in the library that makes it.
  target_compile_options(${folder} PRIVATE -O0 -w)
endforeach()
add_library(tested STATIC ${CMAKE_SOURCE_DIR}/tests/anything.cpp)
target_compile_options(tested PRIVATE -w)
# A header of src/high copied into the build folder by a rule, which a
# source of src/low includes from there.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/gen/copied.h
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/high/high.h ${CMAKE_BINARY_DIR}/gen/copied.h)
target_sources(low PRIVATE ${CMAKE_BINARY_DIR}/gen/copied.h)
target_include_directories(low PRIVATE ${CMAKE_BINARY_DIR}/gen)
# A target of src/low that reuses the precompiled header of src/high.
target_precompile_headers(high PRIVATE ${CMAKE_SOURCE_DIR}/src/high/high.h)
add_library(lowpch STATIC ${CMAKE_SOURCE_DIR}/src/low/pch/reused.cpp)
target_precompile_headers(lowpch REUSE_FROM high)
EOF
printf 'src/low\nsrc/high src/low\nsrc/side src/low\nsrc/top src/high\n' >layers.txt
printf 'low src/low\nlowpch src/low\nhigh src/high\nside src/side\ntop src/top\ntested tests\n' >targets.txt
cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_COMPILER_LAUNCHER="bash;$source_dir/scripts/include_tree.sh" >/dev/null
cmake --build build >/dev/null

failed=""
report="$(bash "$source_dir/scripts/check_deps.sh" build . layers.txt targets.txt trees 2>&1)" &&
  failed+="  the check passed a tree with faults"$'\n'
for c in "${cases[@]}"; do
  IFS='|' read -r file _ want <<<"$c"
  object="CMakeFiles/[a-z]*\\.dir/${file}\\.o"
  if [ "$want" = yes ] && ! grep -q "^$object: opened" <<<"$report"; then
    failed+="  $file: not named"$'\n'
  elif [ "$want" = tree ] && ! grep -q "^$file: includes src/low/low.h .*src/top does not declare src/low" <<<"$report"; then
    failed+="  $file: its include of a folder it does not declare is not named"$'\n'
  elif [ "$want" != yes ] && grep -q "^$object: opened" <<<"$report"; then
    failed+="  $file: named, should pass: $(grep "^$object: opened" <<<"$report" | head -1)"$'\n'
  elif [ "$want" = no ] && grep -q "^$file: includes" <<<"$report"; then
    failed+="  $file: named, should pass: $(grep "^$file: includes" <<<"$report" | head -1)"$'\n'
  fi
done
grep -q "^CMakeFiles/low.dir/src/low/plain.cpp.o: opened src/high/high.h .*src/high stands above src/low" <<<"$report" ||
  failed+="  the report does not say that src/high stands above src/low"$'\n'
grep -q "internal.cpp.o: opened src/side/side_internal.h .*another folder's internal header" <<<"$report" ||
  failed+="  the report does not name the internal header"$'\n'
# A target that the table does not name is a fault of its own.
printf 'low src/low\nlowpch src/low\nhigh src/high\nside src/side\ntop src/top\n' >targets_short.txt
short="$(bash "$source_dir/scripts/check_deps.sh" build . layers.txt targets_short.txt 2>&1)" || true
grep -q "an object of tested, a target the layer table does not name" <<<"$short" ||
  failed+="  an unnamed target passes"$'\n'

printf 'high %s low\nlow %s\nside %s low\n' "$PWD/build/libhigh.a" "$PWD/build/liblow.a" "$PWD/build/libside.a" \
  >links.txt
if links="$(bash "$source_dir/scripts/check_links.sh" "$nm_tool" links.txt links.ok 2>&1)"; then
  failed+="  the symbols' check passed calls past the declared links"$'\n'
else
  grep -q "high uses int Twice<3>() from side" <<<"$links" ||
    failed+="  the symbols' check passed a call of a template only an undeclared folder makes: $links"$'\n'
  grep -q "low uses SideOnly() from side" <<<"$links" ||
    failed+="  the symbols' check passed a weak reference to an undeclared folder: $links"$'\n'
  grep -q "low uses int Probe<1>() from high side" <<<"$links" ||
    failed+="  the symbols' check passed a template two undeclared folders make: $links"$'\n'
fi

if [ -n "$failed" ]; then
  printf 'the layer checks'"'"' rules:\n%sthe report:\n%s\n' "$failed" "$report" >&2
  exit 1
fi
echo "the layer checks' ${#cases[@]} cases and the template's call hold"

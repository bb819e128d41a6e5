#!/usr/bin/env bash
# The layer checks' rules on a small project of their own, built with Ninja:
# each case is a source of src/low that opens src/high/high.h (a folder above
# it) by one spelling of an include, and the check of what the compiler
# opened (check_deps.sh) must name each one, and nothing of the sources that
# keep to the table. The symbols' check (check_links.sh) must fail a
# hand-declared call of a template that only an undeclared folder makes.
#   check_deps_test.sh SOURCE_DIR WORK CXX NM
set -euo pipefail
source_dir="$1"
work="$2"
cxx="$3"
nm_tool="$4"
rm -rf "$work"
tree="$work/tree"
mkdir -p "$tree/src/low/part" "$tree/src/high" "$tree/src/side" "$tree/tests"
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

cat >CMakeLists.txt <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(layer_rules CXX)
include_directories(${CMAKE_SOURCE_DIR}/src)
foreach(folder low high side)
  file(GLOB srcs ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(${folder} STATIC ${srcs})
  # No inlining: a template's copy stays in the library that makes it.
  target_compile_options(${folder} PRIVATE -O0 -w)
endforeach()
add_library(tested STATIC ${CMAKE_SOURCE_DIR}/tests/anything.cpp)
target_compile_options(tested PRIVATE -w)
EOF
printf 'src/low\nsrc/high src/low\nsrc/side src/low\n' >layers.txt
printf 'low src/low\nhigh src/high\nside src/side\ntested tests\n' >targets.txt
cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build build >/dev/null

failed=""
report="$(bash "$source_dir/scripts/check_deps.sh" build . layers.txt targets.txt 2>&1)" && failed+="  the check passed a tree with faults"$'\n'
for c in "${cases[@]}"; do
  IFS='|' read -r file _ want <<<"$c"
  object="CMakeFiles/[a-z]*\\.dir/${file}\\.o"
  if [ "$want" = yes ] && ! grep -q "^$object: opened" <<<"$report"; then
    failed+="  $file: not named"$'\n'
  elif [ "$want" = no ] && grep -q "^$object: opened" <<<"$report"; then
    failed+="  $file: named, should pass: $(grep "^$object: opened" <<<"$report" | head -1)"$'\n'
  fi
done
grep -q "^CMakeFiles/low.dir/src/low/plain.cpp.o: opened src/high/high.h .*src/high stands above src/low" <<<"$report" ||
  failed+="  the report does not say that src/high stands above src/low"$'\n'
grep -q "internal.cpp.o: opened src/side/side_internal.h .*another folder's internal header" <<<"$report" ||
  failed+="  the report does not name the internal header"$'\n'
# A target that the table does not name is a fault of its own.
printf 'low src/low\nhigh src/high\nside src/side\n' >targets_short.txt
short="$(bash "$source_dir/scripts/check_deps.sh" build . layers.txt targets_short.txt 2>&1)" || true
grep -q "an object of tested, a target the layer table does not name" <<<"$short" ||
  failed+="  an unnamed target passes"$'\n'

printf 'high %s low\nlow %s\nside %s low\n' "$PWD/build/libhigh.a" "$PWD/build/liblow.a" "$PWD/build/libside.a" \
  >links.txt
if links="$(bash "$source_dir/scripts/check_links.sh" "$nm_tool" links.txt links.ok 2>&1)"; then
  failed+="  the symbols' check passed a call of a template only an undeclared folder makes"$'\n'
elif ! grep -q "high uses int Twice<3>() from side" <<<"$links"; then
  failed+="  the symbols' check says: $links"$'\n'
fi

if [ -n "$failed" ]; then
  printf 'the layer checks'"'"' rules:\n%sthe report:\n%s\n' "$failed" "$report" >&2
  exit 1
fi
echo "the layer checks' ${#cases[@]} cases and the template's call hold"

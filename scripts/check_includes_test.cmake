# The include check's rules on a small tree of its own: each case is a file
# holding one include (or a directive spelt so that it could hide one), and
# the check's report names the file when, and only when, the case breaks the
# layers or is not spelt plainly.
#   cmake -DSOURCE_DIR=<repo> -DWORK=<scratch folder> -P check_includes_test.cmake
cmake_minimum_required(VERSION 3.25)
set(_tree "${WORK}/tree")
file(REMOVE_RECURSE "${_tree}")
# src/low/sub stands inside src/low as a platform backend stands inside the
# platform; the tool declares src/low alone.
file(WRITE "${_tree}/layers.txt" "src/low\nsrc/high src/low\nsrc/low/sub src/low\ntools/tool src/low\n")
foreach(_header src/low/low.h src/low/low_internal.h src/high/high.h src/low/sub/sub.h tools/tool/tool.h)
  file(WRITE "${_tree}/${_header}" "#pragma once\n")
endforeach()

# file | include | what the report says of it ("" for nothing)
set(_cases
  "src/high/quoted.cpp|\"low/low.h\"|"
  "src/high/angle.cpp|<low/low.h>|"
  "src/low/beside.cpp|\"low.h\"|"
  "src/high/system.cpp|<vector>|"
  "src/low/sub/enclosing_internal.cpp|\"low/low_internal.h\"|"
  "src/low/up_angle.cpp|<high/high.h>|src/high stands above src/low"
  "src/low/up_dotdot.cpp|\"../high/high.h\"|src/high stands above src/low"
  "src/low/sub/dotdot_undeclared.cpp|\"../../high/high.h\"|src/low/sub does not declare src/high"
  "src/low/core_to_nested.cpp|\"low/sub/sub.h\"|src/low/sub stands above src/low"
  "src/high/undeclared_nested.cpp|<low/sub/sub.h>|src/high does not declare src/low/sub"
  "src/high/internal.cpp|\"low/low_internal.h\"|another folder's internal header"
  "tools/tool/undeclared.cpp|\"high/high.h\"|tools/tool does not declare src/high"
  "src/high/commented.cpp|\"low/low.h\"  // why|"
  "src/low/ext.inc|<high/high.h>|src/high stands above src/low"
  "src/low/macro.cpp|HIGH|not spelt plainly"
  "src/low/inner_comment.cpp|/* above */ \"high/high.h\"|not spelt plainly"
  "src/low/next.cpp|_next \"high/high.h\"|#include_next"
  "src/low/import.cpp|@#import \"high/high.h\"|#import"
  "src/low/digraph.cpp|@%:include \"high/high.h\"|digraph"
  "src/low/splice.cpp|@#inc\\\nlude \"high/high.h\"|spliced"
  "src/low/hidden.cpp|@# /* x */ include \"high/high.h\"|name is hidden")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _case "${_case}")
  list(GET _case 0 _file)
  list(GET _case 1 _inc)
  # "@" gives the whole line, else it follows "#include"; "_next" is glued.
  if(_inc MATCHES "^@")
    string(SUBSTRING "${_inc}" 1 -1 _text)
  elseif(_inc MATCHES "^_")
    set(_text "#include${_inc}")
  else()
    set(_text "#include ${_inc}")
  endif()
  file(WRITE "${_tree}/${_file}" "${_text}\n")
endforeach()
# A link among the folders' files is a fault of its own.
file(CREATE_LINK "${_tree}/src/high/high.h" "${_tree}/src/low/linked.h" SYMBOLIC)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${_tree} -DTABLE=${_tree}/layers.txt
                        -P ${SOURCE_DIR}/scripts/check_includes.cmake
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
set(_report "${_out}${_err}")
set(_failed "")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _case "${_case}")
  list(GET _case 0 _file)
  list(LENGTH _case _n)
  set(_want "")
  if(_n GREATER 2)
    list(GET _case 2 _want)
  endif()
  string(REGEX MATCH "${_file}:1: [^\n]*" _line "${_report}")
  if(_want STREQUAL "" AND _line)
    string(APPEND _failed "  ${_file}: reported, should pass: ${_line}\n")
  elseif(NOT _want STREQUAL "" AND NOT _line MATCHES "${_want}")
    string(APPEND _failed "  ${_file}: should report \"${_want}\", got \"${_line}\"\n")
  endif()
endforeach()
if(_rc EQUAL 0)
  string(APPEND _failed "  the check passed a tree with faults\n")
endif()
if(NOT _report MATCHES "src/low/linked.h: a link")
  string(APPEND _failed "  src/low/linked.h: a link among the files is not reported\n")
endif()
if(_failed)
  message(FATAL_ERROR "the include check's rules:\n${_failed}its report:\n${_report}")
endif()
list(LENGTH _cases _count)
message("the include check's ${_count} cases hold")

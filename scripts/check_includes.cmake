# The layers at the includes. Every include of src/, tools/ and apps/ is spelt
# plainly, `#include "path"` or `#include <path>` on a line of its own (a
# comment may follow): no macro, #include_next, #import, digraph, trigraph,
# line splice or comment inside it, and no link among the folders' files. So
# this check reads every include the compiler follows into the repository
# (check_deps.sh holds the build to the rest: no include folder but src/, no
# header made in the build folder or from outside, no precompiled header).
# Every #include that
# names a file of the repository, quoted or in angle brackets, written from
# the include path or through "..", names the including folder itself or one
# that it declares in CMakeLists.txt (the table the build writes to TABLE, the
# same declarations the layer check links with), and never another folder's
# internal header (but the enclosing folder's: a platform backend implements
# what the platform's internal headers declare for it). An include of a folder above fails, and so does one of a
# folder below that is not declared (a folder that reaches a library only
# through another's links). The table's folders are paths from the repository
# (src/match, src/platform/sdl, tools/matchrun); a file belongs to the deepest
# folder that holds it, so the platform's backends are folders of their own
# above the platform's core.
#   cmake -DSOURCE_DIR=<repo> -DTABLE=<build>/layers.txt -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT TABLE)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -DTABLE=<build>/layers.txt -P check_includes.cmake")
endif()
if(NOT EXISTS "${TABLE}")
  message(FATAL_ERROR "no layer table at ${TABLE}: configure the build first")
endif()

# One line per folder: the folder, then the folders it declares.
file(STRINGS "${TABLE}" _rows)
set(_folders "")
foreach(_row IN LISTS _rows)
  string(REPLACE " " ";" _row "${_row}")
  list(POP_FRONT _row _folder)
  list(APPEND _folders ${_folder})
  set(_declares_${_folder} ${_row})
  set(_is_folder_${_folder} TRUE)
endforeach()

# The folder a path of the repository belongs to: the deepest one holding it
# (empty for none).
function(_owner path out)
  set(_p "${path}")
  while(_p)
    if(_is_folder_${_p})
      set(${out} "${_p}" PARENT_SCOPE)
      return()
    endif()
    cmake_path(GET _p PARENT_PATH _p)
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# A folder above another reaches it through the declared links.
function(_reaches from to out)
  set(_seen "")
  set(_todo ${from})
  while(_todo)
    list(POP_FRONT _todo _f)
    if(_f IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_f})
    list(APPEND _todo ${_declares_${_f}})
  endwhile()
  list(REMOVE_ITEM _seen ${from})
  if(to IN_LIST _seen)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The file of the repository an include names, as the compiler finds it: a
# quoted one beside the including file first, then on the include path (src/,
# and tools/ for the tools); empty for a file outside the repository (the
# standard library's, a system library's).
function(_resolve dir form inc out)
  set(_tries "")
  if(form STREQUAL "\"")
    list(APPEND _tries "${dir}/${inc}")
  endif()
  list(APPEND _tries "src/${inc}" "tools/${inc}")
  foreach(_try IN LISTS _tries)
    cmake_path(SET _p NORMALIZE "${_try}")
    if(NOT _p MATCHES "^\\.\\./" AND EXISTS "${SOURCE_DIR}/${_p}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${_p}")
      set(${out} "${_p}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The line of a file that holds text (read only for a fault).
function(_line_of file text out)
  file(READ "${file}" _all)
  string(FIND "${_all}" "${text}" _at)
  string(SUBSTRING "${_all}" 0 ${_at} _before)
  string(REGEX MATCHALL "\n" _breaks "${_before}")
  list(LENGTH _breaks _n)
  math(EXPR _n "${_n} + 1")
  set(${out} ${_n} PARENT_SCOPE)
endfunction()

# Every file of every folder, whatever its extension, each read once, as its
# deepest folder's.
set(_files "")
foreach(_folder IN LISTS _folders)
  if(IS_DIRECTORY "${SOURCE_DIR}/${_folder}")
    file(GLOB_RECURSE _in RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES true "${SOURCE_DIR}/${_folder}/*")
    list(APPEND _files ${_in})
  elseif(EXISTS "${SOURCE_DIR}/${_folder}")
    list(APPEND _files ${_folder})
  endif()
endforeach()
list(REMOVE_DUPLICATES _files)
list(SORT _files)

set(_faults 0)
set(_checked 0)
# The plain spelling, and the start of any directive.
set(_plain "^[ \t]*#[ \t]*include[ \t]*(\"[^\"]+\"|<[^>]+>)[ \t]*(//.*)?$")
set(_directive "^[ \t]*(#|%:|\\?\\?=)")
foreach(_rel IN LISTS _files)
  if(IS_SYMLINK "${SOURCE_DIR}/${_rel}")
    message("${_rel}: a link: a layer folder holds its own files, so that each belongs to one folder")
    math(EXPR _faults "${_faults} + 1")
    continue()
  elseif(IS_DIRECTORY "${SOURCE_DIR}/${_rel}" OR _rel MATCHES "\\.(py|sh|md|txt|cmake|json)$")
    # (A folder's scripts and notes are no sources.)
    continue()
  endif()
  _owner("${_rel}" _folder)
  cmake_path(GET _rel PARENT_PATH _dir)
  # Every directive that could open a file is spelt plainly.
  file(STRINGS "${SOURCE_DIR}/${_rel}" _directives REGEX "${_directive}")
  foreach(_line IN LISTS _directives)
    string(REGEX REPLACE "${_directive}[ \t]*" "" _word "${_line}")
    string(REGEX MATCH "^[A-Za-z_]+" _name "${_word}")
    set(_why "")
    if(NOT _line MATCHES "^[ \t]*#")
      set(_why "a directive spelt with a digraph or trigraph")
    elseif(_line MATCHES "\\\\$" AND NOT _name MATCHES "^(define|if|elif)$")
      set(_why "a directive spliced over two lines")
    elseif(_name MATCHES "^(include_next|import)$")
      set(_why "#${_name}")
    elseif(_name STREQUAL "include" AND NOT _line MATCHES "${_plain}")
      set(_why "an include not spelt plainly (a macro or a comment in it)")
    elseif(_name STREQUAL "" AND NOT _word MATCHES "^(//.*)?$")
      set(_why "a directive whose name is hidden (a comment or a splice before it)")
    endif()
    if(_why)
      _line_of("${SOURCE_DIR}/${_rel}" "${_line}" _at)
      message("${_rel}:${_at}: ${_why}: an include is spelt \"#include \\\"path\\\"\" or \"#include <path>\", on its own line")
      math(EXPR _faults "${_faults} + 1")
    endif()
  endforeach()
  file(STRINGS "${SOURCE_DIR}/${_rel}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">].*" "\\1;\\2" _parts "${_line}")
    list(GET _parts 0 _form)
    list(GET _parts 1 _inc)
    _resolve("${_dir}" "${_form}" "${_inc}" _path)
    if(NOT _path)
      continue()
    endif()
    math(EXPR _checked "${_checked} + 1")
    _owner("${_path}" _to)
    if(_to STREQUAL _folder)
      continue()
    endif()
    set(_why "")
    if(NOT _to)
      set(_why "${_path} is in no folder of the layer table")
    elseif(_path MATCHES "_internal\\.h$" AND NOT _folder MATCHES "^${_to}/")
      set(_why "another folder's internal header (a public header of ${_to} declares what other folders use)")
    elseif(NOT _to IN_LIST _declares_${_folder})
      _reaches(${_to} ${_folder} _above)
      if(_above)
        set(_why "${_to} stands above ${_folder}, which may not call it")
      else()
        list(JOIN _declares_${_folder} " " _declared)
        set(_why "${_folder} does not declare ${_to} (its links in CMakeLists.txt: ${_declared})")
      endif()
    endif()
    if(_why)
      _line_of("${SOURCE_DIR}/${_rel}" "${_line}" _at)
      message("${_rel}:${_at}: includes ${_inc} (${_path}): ${_why}")
      math(EXPR _faults "${_faults} + 1")
    endif()
  endforeach()
endforeach()
if(_faults GREATER 0)
  message(FATAL_ERROR "${_faults} of ${_checked} includes of the layer folders break the layer table")
endif()
message("the ${_checked} includes of the layer folders keep to the layer table")

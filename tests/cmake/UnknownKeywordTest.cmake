# cmake -DTARROW_CMAKE_DIR=<cmake/> -DSCRATCH_DIR=<folder> -P UnknownKeywordTest.cmake
#
# Configures one tiny project per case, each including a module of cmake/ and
# making one call, in a project without the framework's targets (so a call
# that is accepted makes no bundle and needs no compiler). A refused call must
# fail to configure and print the function's message; the accepted call must
# configure, which shows that the refusals come from the keyword alone.
cmake_minimum_required(VERSION 3.25)

set(failures "")
set(case_count 0)

# configure(<expected message, or "" to configure> <module> <function> <argument>...)
function(configure expected module function)
  math(EXPR case "${case_count} + 1")
  set(case_count ${case} PARENT_SCOPE)
  set(project_dir ${SCRATCH_DIR}/case${case})
  file(REMOVE_RECURSE ${project_dir})
  list(JOIN ARGN " " arguments)
  set(call "${function}(${arguments})")
  file(WRITE ${project_dir}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\n"
    "project(UnknownKeyword LANGUAGES NONE)\n"
    "list(APPEND CMAKE_MODULE_PATH \"${TARROW_CMAKE_DIR}\")\n"
    "include(${module})\n"
    "${call}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${project_dir} -B ${project_dir}/build
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # CMake wraps long messages: compare with every run of white space as one space.
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  set(failure "")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      set(failure "${call} did not configure: ${output}")
    endif()
  elseif(status EQUAL 0)
    set(failure "${call} configured")
  else()
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      set(failure "${call} failed without saying ${expected}: ${output}")
    endif()
  endif()
  if(failure)
    set(failures "${failures}${failure}\n" PARENT_SCOPE)
  endif()
endfunction()

configure("" TarrowPlugin tarrow_add_plugin
  NAME X KERNEL x UI_DESCRIPTION x.uidesc PRESETS x.tsv)
# The keyword of the other bundle function, a misspelt one, a stray word.
configure("tarrow_add_plugin: unknown argument(s) \"DESCRIPTION;x.uidesc\""
  TarrowPlugin tarrow_add_plugin NAME X KERNEL x DESCRIPTION x.uidesc)
configure("tarrow_add_plugin: unknown argument(s) \"PRESET;x.tsv\""
  TarrowPlugin tarrow_add_plugin NAME X KERNEL x PRESET x.tsv)
configure("tarrow_add_plugin: unknown argument(s) \"stray\""
  TarrowPlugin tarrow_add_plugin NAME X KERNEL x stray)
# The functions it calls, and the tests' own, refuse theirs too.
configure("tarrow_add_lv2_bundle: unknown argument(s) \"DESCRIPTION;x.uidesc\""
  TarrowLv2Bundle tarrow_add_lv2_bundle NAME X KERNEL x DESCRIPTION x.uidesc)
configure("tarrow_add_vst3_bundle: unknown argument(s) \"UI_DESCRIPTION;x.uidesc\""
  TarrowVst3Bundle tarrow_add_vst3_bundle NAME X KERNEL x UI_DESCRIPTION x.uidesc)
# (After a keyword of several values, any word is one of its values.)
configure("tarrow_add_gtest: unknown argument(s) \"LABEL;bundle\""
  TarrowTesting tarrow_add_gtest LABEL bundle NAME x SOURCES x.cpp)

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${case_count} calls: the accepted one configured, every other stopped the configure step")

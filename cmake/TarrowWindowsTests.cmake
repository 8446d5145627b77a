# Under Wine every process start costs a good part of a second, so the
# Windows build registers each test program as one test (GoogleTest runs all
# its cases in that one process and names any that fail) instead of one
# process per case discovered at build time. The test folders keep calling
# gtest_discover_tests, with the same PROPERTIES, on both platforms.
include(TarrowArguments)
function(gtest_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
  tarrow_refuse_unknown_arguments(gtest_discover_tests arg PROPERTIES)
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  if(arg_PROPERTIES)
    set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()

# tarrow_add_gtest(NAME <target> SOURCES <file>...
#                  [LIBRARIES <library>...] [DEFINITIONS <NAME=value>...]
#                  [INCLUDES <folder>...] [DEPENDS <target>...]
#                  [LABELS <label>...] [TIMEOUT <seconds>] [VST3])
#
# One GoogleTest program: linked with GoogleTest's main and the one list of
# system-library leak suppressions (tests/support), compiled with our warnings
# (VST3: the variant for code that includes the SDK's headers), its cases
# registered with ctest under the given labels.
include(TarrowArguments)
function(tarrow_add_gtest)
  cmake_parse_arguments(PARSE_ARGV 0 TEST "VST3" "NAME;TIMEOUT"
    "SOURCES;LIBRARIES;DEFINITIONS;INCLUDES;DEPENDS;LABELS")
  tarrow_refuse_unknown_arguments(tarrow_add_gtest TEST NAME SOURCES LIBRARIES DEFINITIONS
    INCLUDES DEPENDS LABELS TIMEOUT VST3)
  add_executable(${TEST_NAME} ${TEST_SOURCES})
  target_link_libraries(${TEST_NAME} PRIVATE ${TEST_LIBRARIES} tarrow_leak_suppressions
    GTest::gtest GTest::gtest_main)
  if(TEST_DEFINITIONS)
    target_compile_definitions(${TEST_NAME} PRIVATE ${TEST_DEFINITIONS})
  endif()
  if(TEST_INCLUDES)
    target_include_directories(${TEST_NAME} PRIVATE ${TEST_INCLUDES})
  endif()
  if(TEST_DEPENDS)
    add_dependencies(${TEST_NAME} ${TEST_DEPENDS})
  endif()
  if(TEST_VST3)
    tarrow_vst3_warnings(${TEST_NAME})
  else()
    tarrow_warnings(${TEST_NAME})
  endif()
  set(properties "")
  if(TEST_LABELS)
    list(APPEND properties LABELS "${TEST_LABELS}")
  endif()
  if(TEST_TIMEOUT)
    list(APPEND properties TIMEOUT ${TEST_TIMEOUT})
  endif()
  if(properties)
    gtest_discover_tests(${TEST_NAME} PROPERTIES ${properties})
  else()
    gtest_discover_tests(${TEST_NAME})
  endif()
endfunction()

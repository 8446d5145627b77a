# TARROW_SANITIZE applies to every target, the SDK included, so that the
# sanitizer runtimes see the whole process.
if(TARROW_SANITIZE)
  string(REPLACE "," ";" sanitizer_list "${TARROW_SANITIZE}")
  foreach(sanitizer IN LISTS sanitizer_list)
    add_compile_options(-fsanitize=${sanitizer})
    add_link_options(-fsanitize=${sanitizer})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()

# The fuzz tree: every target carries libFuzzer's coverage instrumentation
# (without its main, which only the fuzz executables link) and ASan + UBSan,
# so that a finding anywhere in the process stops the run.
if(TARROW_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARROW_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  if(TARROW_SANITIZE)
    message(FATAL_ERROR "TARROW_FUZZ brings its own sanitizers: leave TARROW_SANITIZE empty")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

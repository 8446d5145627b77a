# What the Windows x64 build (cross-compiled with
# toolchain-mingw-w64-x86_64.cmake) does differently from the Linux one.

# The C and C++ runtimes and winpthreads are linked into every binary: the
# module then imports only Windows system DLLs, and the test programs run
# under Wine without MinGW's runtime DLLs beside them.
add_link_options(-static)

# Test programs and the build-time tools run under Wine, in a prefix of this
# build tree's own (created on first use).
find_program(TARROW_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TARROW_WINE NAMES wine64 wine)
if(NOT TARROW_WINE)
  message(FATAL_ERROR "wine64 not found: run scripts/install-deps.sh")
endif()
set(TARROW_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix the tests and build-time tools run in")
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${TARROW_WINE} ${TARROW_WINEPREFIX})

find_program(TARROW_OBJDUMP ${TARROW_MINGW_TRIPLET}-objdump REQUIRED)

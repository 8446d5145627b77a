# Cross-compiles for Windows x64 with Debian's MinGW-w64 toolchain, POSIX
# thread model (std::thread and std::mutex need it). Everything else the
# Windows build does differently lives in TarrowWindows.cmake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARROW_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARROW_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARROW_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TARROW_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW-w64 sysroot only; programs
# (windres, objdump, wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TARROW_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

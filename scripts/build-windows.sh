#!/usr/bin/env bash
# Configures and builds the Windows x64 tree in build-windows/ with the
# MinGW-w64 cross compiler; the bundle lands in build-windows/Tarrow.vst3.
# Extra arguments go to the configure step (e.g. -DTARROW_BUILD_TESTS=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiler-cache entries keyed on paths inside the checkout, so every build
# tree here and every other clone of the repository shares them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
./scripts/install-deps.sh

cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/toolchain-mingw-w64-x86_64.cmake" "$@"
cmake --build build-windows -j"$(nproc)"

#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs the whole suite
# twice: once optimised, once under AddressSanitizer and UndefinedBehaviorSanitizer
# (LeakSanitizer included, which checks the plug-in's create/terminate cycles
# and module load/unload). A third, ThreadSanitizer build compiles only what the
# concurrency tests need and runs them. Last, a clang tree runs each fuzz target
# for 60 s (scripts/fuzz.sh) and fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiler-cache entries keyed on paths inside the checkout, so every build
# tree here and every other clone of the repository shares them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
./scripts/install-deps.sh

jobs=$(nproc)

# Every C++ file as clang-format writes it (first: it takes a second).
./scripts/check-format.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARROW_SANITIZE=address,undefined \
  -DTARROW_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt" \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# The kernel framework, the effect and the LV2 DSP library for Linux on 64-bit
# ARM, run under qemu-aarch64: their tests, and the effect's and the LV2
# library's output for a fixed signal, which must equal the x86-64 build's
# byte for byte.
cmake -S . -B build-aarch64 -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake -DTARROW_KERNEL_ONLY=ON
cmake --build build-aarch64 -j"$jobs"
ctest --test-dir build-aarch64 --output-on-failure -j"$jobs"
build/tests/effect/kernel-reference-render build/kernel-reference-x86_64.raw
qemu-aarch64 build-aarch64/tests/effect/kernel-reference-render build-aarch64/kernel-reference-aarch64.raw
build/tests/effect/kernel-reference-render --compare build/kernel-reference-x86_64.raw \
  build-aarch64/kernel-reference-aarch64.raw
# The LV2 DSP library the same way, loaded as hosts load it (the AArch64 program
# is linked dynamically to load it; Debian's cross libraries serve it).
build/tests/lv2shell/lv2-reference-render build/Tarrow.lv2/Tarrow.so build/lv2-reference-x86_64.raw
qemu-aarch64 -L /usr/aarch64-linux-gnu build-aarch64/tests/lv2shell/lv2-reference-render \
  build-aarch64/Tarrow.lv2/Tarrow.so build-aarch64/lv2-reference-aarch64.raw
build/tests/effect/kernel-reference-render --compare build/lv2-reference-x86_64.raw \
  build-aarch64/lv2-reference-aarch64.raw

# Only the bundle and the concurrency tests (the shell's, the editor's and the
# render tool's file threads): the rest of the suite has no threads.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARROW_SANITIZE=thread \
  -DTARROW_BUILD_BENCHMARKS=OFF
cmake --build build-tsan -j"$jobs" --target vst3shell_concurrency_tests editor_concurrency_tests \
  render_support_tests render_pipeline_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -L concurrency -j"$jobs"

# The Windows tree (build-windows/, its own Wine prefix inside it).
./scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure -j"$jobs"

# Every input parser that takes bytes from outside, fuzzed for a bounded time.
./scripts/fuzz.sh 60

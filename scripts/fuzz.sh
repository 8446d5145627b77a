#!/usr/bin/env bash
# Builds the fuzz targets in their own clang tree (build-fuzz/) and runs each
# for SECONDS (default 60) under AddressSanitizer and UndefinedBehaviorSanitizer,
# starting from the seeds in tests/fuzz/corpus/. Fails on the first finding;
# the input that caused it is left in build-fuzz/findings/.
#   ./scripts/fuzz.sh             # 60 s per target
#   ./scripts/fuzz.sh 3600        # a longer run
#   ./scripts/fuzz.sh 600 fuzz_preset_file   # one target
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiler-cache entries keyed on paths inside the checkout, so every build
# tree here and every other clone of the repository shares them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_component_state fuzz_preset_file fuzz_ui_description fuzz_render_options
           fuzz_typed_value)
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARROW_FUZZ=ON \
  -DTARROW_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

mkdir -p build-fuzz/findings
rm -f build-fuzz/*.failed
# One target per core at a time; any finding fails the run once all have ended
# (each leaves a marker, whatever order the runs end in).
fuzz_target() {
  local target=$1
  local seeds=tests/fuzz/corpus/${target#fuzz_}
  local corpus=build-fuzz/corpus/${target#fuzz_}  # grows with what the runs find; the seeds stay as they are
  mkdir -p "$corpus"
  local dictionary=()
  if [ -f "tests/fuzz/${target#fuzz_}.dict" ]; then
    dictionary=(-dict="tests/fuzz/${target#fuzz_}.dict")
  fi
  echo "== $target: $seconds s" >&2
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" "${dictionary[@]}" \
    "$corpus" "$seeds" 2>"build-fuzz/$target.log" \
    || { tail -n 60 "build-fuzz/$target.log" >&2; echo "$target: finding in build-fuzz/findings/" >&2
         touch "build-fuzz/$target.failed"; return 1; }
  grep -E "^stat::number_of_executed_units|^Done" "build-fuzz/$target.log" | sed "s/^/$target: /" >&2 || true
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  fuzz_target "$target" &
done
wait
if compgen -G "build-fuzz/*.failed" >/dev/null; then exit 1; fi

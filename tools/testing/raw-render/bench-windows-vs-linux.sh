#!/usr/bin/env bash
# process() time per stereo frame at 512 frames: the Linux bundle natively and
# the Windows bundle under Wine, runs interleaved so that both see the same
# machine load. Needs build/ and build-windows/ with tarrow-raw-render built:
#   tools/testing/raw-render/bench-windows-vs-linux.sh [ROUNDS] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../../.."
rounds=${1:-3}
runs=${2:-15}
root=$(pwd)
for round in $(seq "$rounds"); do
  echo "round $round"
  printf '  linux:   '
  build/tools/testing/raw-render/tarrow-raw-render --bench build/Tarrow.vst3 "$runs"
  printf '  windows: '
  scripts/wine-run.sh "$(command -v wine64 || echo /usr/lib/wine/wine64)" "$root/build-windows/wineprefix" \
    build-windows/tools/testing/raw-render/tarrow-raw-render.exe --bench "Z:$root/build-windows/Tarrow.vst3" "$runs"
done

#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, installs the
# bundle to ~/.vst3 and renders the demo through it with tarrow-render.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
cmake --install build >/dev/null
echo "Installed the plug-in to ${HOME}/.vst3/Tarrow.vst3"

./build/tools/render/tarrow-render --plugin "${HOME}/.vst3/Tarrow.vst3" --demo-dir demo

#!/usr/bin/env bash
# The main job: installs what is missing, builds everything and renders the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

mkdir -p demo
./build/tools/demo/tarrow-demo demo
echo "Demo written to $(pwd)/demo: dry.wav (the input) and wet.wav (through the reverb)."

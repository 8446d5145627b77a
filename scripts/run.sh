#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, installs the
# bundle and its factory presets to ~/.vst3 and the LV2 bundle (with its
# presets) to ~/.lv2, renders the demo through it with
# tarrow-render (and the demo phrase through each preset), writes the presets'
# page and the Trails picture of the docs and leaves the Debian package in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiler-cache entries keyed on paths inside the checkout, so every build
# tree here and every other clone of the repository shares them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
./scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
cmake --install build >/dev/null
echo "Installed the plug-in to ${HOME}/.vst3/Tarrow.vst3 and ${HOME}/.lv2/Tarrow.lv2"
presets="${HOME}/.vst3/presets/Brightmoss Labs/Tarrowind"
echo "Installed the factory presets to ${presets}"

render=./build/tools/product/render/tarrow-render
"$render" --plugin "${HOME}/.vst3/Tarrow.vst3" --demo-dir demo
# demo/ is not committed; the README shows the Trails picture from docs/.
cp demo/trails.png docs/trails.png

# The demo phrase through each factory preset, and the page that lists them
# with their settings and measured reverb times.
mkdir -p demo/presets
grep -v '^#' presets/presets.tsv | tail -n +2 | cut -f1 | while IFS= read -r name; do
  "$render" --plugin "${HOME}/.vst3/Tarrow.vst3" --quiet --load-state "$presets/${name}.vstpreset" \
    demo/dry.wav "demo/presets/${name}.wav"
done
echo "Rendered the demo phrase through each preset into $(pwd)/demo/presets"
./build/tools/product/preset-sheet/tarrow-preset-sheet build/Tarrow.vst3 presets/presets.tsv build/presets \
  ../demo/presets >docs/presets.md.partial
mv docs/presets.md.partial docs/presets.md

(cd build && cpack -G DEB >/dev/null)
echo "Debian package: $(ls "$(pwd)"/build/tarrowind_*_amd64.deb)"

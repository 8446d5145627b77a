#!/usr/bin/env bash
# A new effect from scripts/new-effect.sh, built outside the tree against this
# build tree's libraries (find_package(Tarrow), cmake/TarrowPackage.cmake)
# with the one line the script prints, then put through the same generic
# VST 3 and LV2 suites as the product, through the list its own build writes,
# and through Debian's lv2info and lv2apply as an LV2 host finds it.
#
#   new-effect-test.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR C_COMPILER CXX_COMPILER
#                      VST3_GENERIC_TEST LV2_RUN_TEST LV2_ALLOCATION_TEST
set -euo pipefail
[[ $# -eq 8 ]] || { echo "usage: see the head of $0" >&2; exit 2; }
source_dir=$1 build_dir=$2 scratch=$3 c_compiler=$4 cxx_compiler=$5
vst3_generic=$6 lv2_run=$7 lv2_allocation=$8

fail() {
  echo "FAIL: $1" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
new_effect=$source_dir/scripts/new-effect.sh

# Refusals: a name that is not a word, the template's own name, an existing
# destination. Each exits 2 and writes nothing.
mkdir "$scratch/taken"
refusals=("9lives $scratch/a" "has_underscore $scratch/a" "Tremolo $scratch/a" "Ripple $scratch/taken")
for arguments in "${refusals[@]}"; do
  status=0
  # shellcheck disable=SC2086 # the table's entries are argument lists
  "$new_effect" $arguments > /dev/null 2>&1 || status=$?
  [[ $status -eq 2 ]] || fail "new-effect.sh $arguments exited $status, not 2"
done
[[ ! -e $scratch/a ]] || fail "a refused call wrote $scratch/a"

"$new_effect" Ripple "$scratch/ripple" > "$scratch/new-effect.txt"
line=$(sed -n 's/^  \(add_subdirectory(.*)\)$/\1/p' "$scratch/new-effect.txt")
[[ -n $line ]] || fail "new-effect.sh printed no add_subdirectory line"

# The copy's comments describe the new effect, not the template's tremolo:
# a placeholder for its account, and no comment that still speaks of a
# tremolo or its LFO.
grep -qxF "// Ripple: describe what it does." "$scratch/ripple/RippleCore.h" ||
  fail "RippleCore.h does not start with the placeholder for its description"
if grep -rniE '(//|#).*(tremolo|\<lfo)' "$scratch/ripple"; then
  fail "the template's description survives in the copy"
fi

# The smallest project that builds an effect outside the tree: the package of
# this build tree, then the printed line.
mkdir "$scratch/project"
cat > "$scratch/project/CMakeLists.txt" << EOF
cmake_minimum_required(VERSION 3.25)
project(NewEffect LANGUAGES C CXX)
find_package(Tarrow CONFIG REQUIRED)
$line
EOF
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$scratch/project" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release \
  -DTarrow_DIR="$build_dir" -DCMAKE_C_COMPILER="$c_compiler" \
  -DCMAKE_CXX_COMPILER="$cxx_compiler" "${launcher[@]}" > "$scratch/configure.log" ||
  { cat "$scratch/configure.log"; fail "the new effect's project did not configure"; }
cmake --build "$scratch/build" -j2 > "$scratch/build.log" ||
  { cat "$scratch/build.log"; fail "the new effect did not build"; }

# Its own identity: no bundle of this tree has its name or class id.
new_facts=$scratch/build/ripple/TarrowRipple.facts
while IFS=$'\t' read -r bundle _ facts; do
  for key in name classId; do
    new_value=$(grep "^$key=" "$new_facts") || fail "no $key in $new_facts"
    [[ $new_value != "$(grep "^$key=" "$facts")" ]] || fail "$new_value is $bundle's too"
  done
done < "$build_dir/vst3-bundles.list"

# The generic suites over the new effect's lists: each must have run it.
run_suite() {
  local variable=$1 list=$2 program=$3
  local output
  output=$(env "$variable=$list" "$program" 2>&1) || { echo "$output"; fail "$program failed"; }
  grep -q "/TarrowRipple" <<< "$output" || { echo "$output"; fail "$program did not run TarrowRipple"; }
}
run_suite TARROW_VST3_BUNDLE_LIST "$scratch/build/vst3-bundles.list" "$vst3_generic"
run_suite TARROW_LV2_BUNDLE_LIST "$scratch/build/lv2-bundles.list" "$lv2_run"
run_suite TARROW_LV2_BUNDLE_LIST "$scratch/build/lv2-bundles.list" "$lv2_allocation"

# As an LV2 host finds it: its URIs are none of this tree's bundles'; lv2info
# describes each under the name its kernel states, and lv2apply runs each
# over a short file with as many channels as the plug-in has inputs.
mkdir "$scratch/lv2-new" "$scratch/lv2-tree"
ln -s "$scratch/build/TarrowRipple.lv2" "$scratch/lv2-new/"
while IFS=$'\t' read -r _ folder; do
  ln -s "$folder" "$scratch/lv2-tree/"
done < "$build_dir/lv2-bundles.list"
uris=$(LV2_PATH=$scratch/lv2-new lv2ls 2> /dev/null)
[[ -n $uris ]] || fail "lv2ls finds no plug-in in TarrowRipple.lv2"
tree_uris=$(LV2_PATH=$scratch/lv2-tree lv2ls 2> /dev/null)
[[ -n $tree_uris ]] || fail "lv2ls finds no plug-in in $build_dir's LV2 bundles"
if [[ -n $(comm -12 <(sort <<< "$uris") <(sort <<< "$tree_uris")) ]]; then
  fail "the new effect's LV2 URIs collide with this tree's"
fi
python3 - "$scratch" << 'EOF'
import math, struct, sys, wave
for channels in (1, 2):
    with wave.open(f"{sys.argv[1]}/in{channels}.wav", "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(48000)
        for i in range(4800):
            out.writeframes(struct.pack("<h", int(8000 * math.sin(0.05 * i))) * channels)
EOF
kernel_name=$(sed -n 's/^name=//p' "$new_facts")
while read -r uri; do
  LV2_PATH=$scratch/lv2-new lv2info "$uri" > "$scratch/lv2info.txt" 2> /dev/null || fail "lv2info $uri"
  grep -q "Name: *$kernel_name" "$scratch/lv2info.txt" || fail "lv2info $uri: not $kernel_name"
  inputs=$(grep -A1 "#AudioPort" "$scratch/lv2info.txt" | grep -c "#InputPort" || true)
  rm -f "$scratch/out.wav"
  LV2_PATH=$scratch/lv2-new lv2apply -i "$scratch/in$inputs.wav" -o "$scratch/out.wav" "$uri" ||
    fail "lv2apply $uri"
  [[ -s $scratch/out.wav ]] || fail "lv2apply $uri wrote nothing"
done <<< "$uris"
echo "TarrowRipple: made, built against $build_dir and passed the generic suites"

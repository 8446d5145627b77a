#!/usr/bin/env bash
# Usage: deb-package-test.sh PACKAGE.deb LINTIAN
# Unpacks the package into a temporary root, then from that root only: checks
# the files a user gets and that tarrow-render looks for its plug-in only
# where installed bundles live, loads the bundle through tarrow-render (the
# project's host library), renders a file through an installed preset, and
# runs lintian, which must report no error.
set -euo pipefail
deb=$1
lintian=${2:-}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dpkg-deb -x "$deb" "$root/fs"
presets="$root/fs/usr/share/vst3/presets/Brightmoss Labs/Tarrowind"
for file in usr/lib/vst3/Tarrow.vst3/Contents/x86_64-linux/Tarrow.so \
    usr/lib/vst3/Tarrow.vst3/Contents/Resources/PluginGUI.uidesc \
    usr/bin/tarrow-render usr/share/man/man1/tarrow-render.1.gz \
    usr/share/doc/tarrowind/copyright usr/share/doc/tarrowind/README.md \
    "usr/share/vst3/presets/Brightmoss Labs/Tarrowind/Pedal Off.vstpreset"; do
  [ -s "$root/fs/$file" ] || fail "$file missing or empty"
done
count=$(find "$presets" -name '*.vstpreset' | wc -l)
[ "$count" -ge 8 ] || fail "only $count presets"

# Dependencies come from what the binaries link, not from a typed list.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsndfile1 libcairo2; do
  [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done

render="$root/fs/usr/bin/tarrow-render"
bundle="$root/fs/usr/lib/vst3/Tarrow.vst3"

# The installed program looks for its plug-in only where installed bundles
# live (~/.vst3, then /usr/lib/vst3), never in the tree it was built in (the
# package's folder).
build_dir=$(cd "$(dirname "$deb")" && pwd)
if grep -aqF "$build_dir/Tarrow.vst3" "$render"; then
  fail "tarrow-render carries the build tree's bundle path $build_dir/Tarrow.vst3"
fi
if [ ! -e /usr/lib/vst3/Tarrow.vst3 ]; then
  mkdir -p "$root/home"
  if HOME="$root/home" "$render" --list >/dev/null 2>"$root/lookup.txt"; then
    fail "tarrow-render found a plug-in with none installed"
  fi
  grep -qF "$root/home/.vst3/Tarrow.vst3 or /usr/lib/vst3/Tarrow.vst3" "$root/lookup.txt" ||
    fail "the lookup error names the wrong places: $(cat "$root/lookup.txt")"
fi
"$render" --plugin "$bundle" --load-state "$presets/Wide Hall.vstpreset" --list >"$root/list.txt"
grep -Eq '^RevTime +.* 1\.40$' "$root/list.txt" || fail "Wide Hall not loaded: $(cat "$root/list.txt")"

# A file in, a file out: the demo's dry phrase through an installed preset.
"$render" --plugin "$bundle" --quiet --demo-dir "$root/demo" >/dev/null
"$render" --plugin "$bundle" --quiet --load-state "$presets/Wide Hall.vstpreset" \
  "$root/demo/dry.wav" "$root/wet.wav"
[ -s "$root/wet.wav" ] || fail "no rendered file"
cmp -s "$root/demo/dry.wav" "$root/wet.wav" && fail "the rendered file equals its input"

if [ -z "$lintian" ]; then
  fail "lintian is not installed"
fi
# Exits non-zero on any error; warnings and notes are printed, not failed.
"$lintian" --fail-on error "$deb"
echo "package checked: $count presets, Depends: $depends"

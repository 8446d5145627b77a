#!/usr/bin/env bash
# Usage: deb-package-test.sh PACKAGE.deb LINTIAN
# Unpacks the package into a temporary root, then from that root only: checks
# the files a user gets and that tarrow-render looks for its plug-in only
# where installed bundles live, loads the bundle through tarrow-render (the
# project's host library), renders a file through an installed preset, renders
# a file through each URI of the installed LV2 bundle with Debian's lv2apply and
# compares it with tarrow-render's render through the VST 3 bundle, and runs
# lintian, which must report no error.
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
    "usr/share/vst3/presets/Brightmoss Labs/Tarrowind/Pedal Off.vstpreset" \
    usr/lib/lv2/Tarrow.lv2/Tarrow.so usr/lib/lv2/Tarrow.lv2/manifest.ttl \
    usr/lib/lv2/Tarrow.lv2/Tarrow.ttl usr/lib/lv2/Tarrow.lv2/presets.ttl; do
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

# The installed LV2 bundle in a real LV2 host: a float file with a moment of
# silence first (so both hosts have the settings in force when the sound
# starts), through each URI, sample for sample what tarrow-render gives
# through the VST 3 bundle (mono to stereo: the mono render on both channels).
samples() {  # FILE CHANNELS: one line per frame, channels repeated up to CHANNELS
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
channels = struct.unpack_from('<H', data, data.find(b'fmt ') + 10)[0]
start = data.find(b'data') + 8
count = struct.unpack_from('<I', data, start - 4)[0] // 4
values = struct.unpack_from('<%dI' % count, data, start)
for frame in range(0, count, channels):
    row = values[frame:frame + channels]
    print(' '.join('%08x' % row[min(c, channels - 1)] for c in range(int(sys.argv[2]))))
PY
}
for channels in 1 2; do
  python3 - "$root/in$channels.wav" "$channels" <<'PY'
import random, struct, sys
random.seed(7)
channels = int(sys.argv[2])
frames = [0.0] * (4410 * channels) + [random.uniform(-0.4, 0.4) for _ in range(11025 * channels)]
body = struct.pack('<%df' % len(frames), *frames)
fmt = struct.pack('<HHIIHH', 3, channels, 44100, 44100 * 4 * channels, 4 * channels, 32)
riff = b'WAVEfmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(body)) + body
open(sys.argv[1], 'wb').write(b'RIFF' + struct.pack('<I', len(riff)) + riff)
PY
  "$render" --plugin "$bundle" --quiet --tail 0 --set "OffOn=SWITCH ON" --set RevTime=1.5 \
    "$root/in$channels.wav" "$root/vst3-$channels.wav"
done
uri_base=https://www.brightmosslabs.com/plugins/tarrowind
for configuration in "mono 1 1" "mono-stereo 1 2" "stereo 2 2"; do
  read -r suffix inputs outputs <<<"$configuration"
  LV2_PATH="$root/fs/usr/lib/lv2:/usr/lib/lv2" lv2apply -i "$root/in$inputs.wav" \
    -o "$root/lv2-$suffix.wav" -c offon 1 -c revtime 1.5 "$uri_base/$suffix" >/dev/null
  cmp -s <(samples "$root/lv2-$suffix.wav" "$outputs") <(samples "$root/vst3-$inputs.wav" "$outputs") ||
    fail "lv2apply through $suffix differs from tarrow-render"
done
LV2_PATH="$root/fs/usr/lib/lv2" lv2ls | grep -qx "$uri_base/stereo" || fail "lv2ls does not list the bundle"

if [ -z "$lintian" ]; then
  fail "lintian is not installed"
fi
# Exits non-zero on any error; warnings and notes are printed, not failed.
"$lintian" --fail-on error "$deb"
echo "package checked: $count presets, Depends: $depends"

#!/usr/bin/env bash
# Installs the Windows installer silently into a fresh Wine prefix, checks
# every installed file against its source, loads the installed module through
# the Windows host library (tarrow-moduleinfo), uninstalls silently and checks
# that nothing of it is left:
#   test-installer.sh WINE_RUN WINE INSTALLER BUNDLE PRESET_DIR MODULEINFO_EXE WORK_DIR
# Exit code 77 (skipped) when there is no installer (no Linux presets).
set -euo pipefail
wine_run=$1 wine=$2 installer=$3 bundle=$4 presets=$5 moduleinfo=$6 work=$7
[ -f "$installer" ] || { echo "no installer $installer: skipped"; exit 77; }

# A prefix of its own, whose Documents is a home of its own: the test must not
# write into the real user's home (Wine links Documents to it).
rm -rf "$work"
mkdir -p "$work/home"
export HOME=$work/home
prefix=$work/prefix
server="$(dirname "$wine")/wineserver"
[ -x "$server" ] || server=wineserver
run() { "$wine_run" "$wine" "$prefix" "$@"; }
# The uninstaller re-spawns itself from a temporary copy and returns at once;
# waiting for the prefix's server waits for every program in it.
settle() { WINEPREFIX=$prefix "$server" -w; }

fail() { echo "FAIL: $*" >&2; exit 1; }
drive_c=$prefix/drive_c
installed_bundle="$drive_c/Program Files/Common Files/VST3/Tarrow.vst3"
company_dir="$drive_c/Program Files/Brightmoss Labs"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarrowind'

run "$installer" /S || fail "installer exited with $?"
settle
documents=$(realpath "$drive_c/users/$(whoami)/Documents")
preset_root="$documents/VST3 Presets"

# Every file of the bundle and every preset, byte for byte, and nothing else.
diff -r "$bundle" "$installed_bundle" || fail "installed bundle differs from $bundle"
diff -r "$presets" "$preset_root/Brightmoss Labs/Tarrowind" -x CMakeFiles -x '*.cmake' -x Makefile \
  -x CTestTestfile.cmake || fail "installed presets differ from $presets"
[ -f "$company_dir/Tarrowind/Uninstall.exe" ] || fail "no uninstaller"
run reg query "$key" /v QuietUninstallString >/dev/null || fail "no uninstall registry entry"

run "$moduleinfo" 'C:\Program Files\Common Files\VST3\Tarrow.vst3' 0.0.0 "Z:$work/moduleinfo.json" ||
  fail "the installed module does not load"

run 'C:\Program Files\Brightmoss Labs\Tarrowind\Uninstall.exe' /S || fail "uninstaller exited with $?"
settle
for left in "$installed_bundle" "$company_dir" "$preset_root"; do
  [ ! -e "$left" ] || fail "left after uninstalling: $left"
done
if run reg query "$key" >/dev/null 2>&1; then fail "uninstall registry entry left"; fi
echo "installed, loaded and uninstalled cleanly"

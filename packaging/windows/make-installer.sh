#!/usr/bin/env bash
# Builds the Windows installer with makensis:
#   make-installer.sh MAKENSIS SCRIPT VERSION BUNDLE PRESET_DIR WORK_DIR OUTPUT
# The factory presets come from a Linux build tree (the Windows tree cannot run
# tarrow-render); when PRESET_DIR holds none, no installer is made and this
# says so, without failing the build.
set -euo pipefail
makensis=$1 script=$2 version=$3 bundle=$4 presets=$5 work=$6 output=$7

shopt -s nullglob
files=("$presets"/*.vstpreset)
if [ ${#files[@]} -eq 0 ]; then
  echo "make-installer.sh: no presets in $presets (build the Linux tree's tarrow_presets first): no installer" >&2
  rm -f "$output"
  exit 0
fi

# NSIS strings are double-quoted and expand $; preset names are written
# by us, but a name with either would silently install the wrong file.
mkdir -p "$work"
: >"$work/presets-install.nsh"
: >"$work/presets-uninstall.nsh"
for file in "${files[@]}"; do
  name=$(basename "$file")
  case $name in
    *'"'* | *'$'* | *'`'*)
      echo "make-installer.sh: preset name not allowed in the installer: $name" >&2
      exit 1
      ;;
  esac
  printf 'File "%s"\n' "$file" >>"$work/presets-install.nsh"
  printf 'Delete "${PRESET_DIR}\\%s"\n' "$name" >>"$work/presets-uninstall.nsh"
done

timeout 60 "$makensis" -V2 -NOCD "-DVERSION=$version" "-DBUNDLE=$bundle" "-DGENERATED=$work" \
  "-DOUTFILE=$output.partial" "$script" </dev/null
mv "$output.partial" "$output"

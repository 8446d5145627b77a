#!/usr/bin/env bash
# The Windows module's export and import tables, as objdump -p reports them:
#   check-windows-module-tables.sh OBJDUMP DLL
# Exports: exactly ExitDll, GetPluginFactory and InitDll at ordinals 1, 2, 3,
# in an export directory that names the module Tarrow.vst3. Imports: Windows
# system DLLs only (a MinGW runtime DLL here would be missing on a user's
# machine). Prints every difference and fails on any.
set -euo pipefail
objdump=$1
dll=$2
table=$("$objdump" -p "$dll")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

name=$(sed -n 's/^Name[[:space:]]\+[0-9a-fA-F]\+[[:space:]]\+\(.*\)$/\1/p' <<<"$table")
[ "$name" = "Tarrow.vst3" ] || fail "export directory names the module '$name', not 'Tarrow.vst3'"

# "[   0] ExitDll" lines of the name pointer table: index 0 is ordinal base 1.
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$table" |
  sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]\+\)\][[:space:]]\+\(.*\)$/\1 \2/p')
expected_exports=$'0 ExitDll\n1 GetPluginFactory\n2 InitDll'
base=$(sed -n 's/^Ordinal Base[[:space:]]\+\([0-9]\+\)$/\1/p' <<<"$table")
[ "$base" = "1" ] || fail "ordinal base is '$base', not 1"
if [ "$exports" != "$expected_exports" ]; then
  fail "exports differ; expected:"$'\n'"$expected_exports"$'\n'"found:"$'\n'"$exports"
fi

# Every system DLL a Windows x64 module may reasonably import; anything else
# (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll, ...) fails.
system_dlls=(kernel32.dll user32.dll gdi32.dll advapi32.dll ole32.dll oleaut32.dll shell32.dll
  shlwapi.dll msvcrt.dll ucrtbase.dll ntdll.dll comdlg32.dll d2d1.dll dwrite.dll windowscodecs.dll
  xmllite.dll uxtheme.dll imm32.dll bcrypt.dll ws2_32.dll version.dll)
is_system_dll() {
  local dll
  for dll in "${system_dlls[@]}"; do
    [ "$1" = "$dll" ] && return 0
  done
  [[ $1 == api-ms-win-* ]]
}
imports=$(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*\(.*\)$/\1/p' <<<"$table")
[ -n "$imports" ] || fail "no import table found"
while read -r import; do
  [ -n "$import" ] || continue
  is_system_dll "$(tr '[:upper:]' '[:lower:]' <<<"$import")" ||
    fail "imports $import, which is not a Windows system DLL"
done <<<"$imports"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "exports: $(tr '\n' ' ' <<<"$exports"); imports: $(tr '\n' ' ' <<<"$imports")"

#!/usr/bin/env bash
# Renders the fixed test signal through the Linux module and, under Wine,
# through the Windows module, and requires the two outputs to be identical:
#   compare-windows-linux-render.sh LINUX_TOOL LINUX_BUNDLE LINUX_OUT WINDOWS_OUT \
#     WINDOWS_COMMAND...
# WINDOWS_COMMAND is the Windows tool with its emulator and arguments (the
# Windows module's bundle and WINDOWS_OUT as Wine sees them). Exit code 77
# (skipped) when the Linux build has no tool.
set -euo pipefail
linux_tool=$1
linux_bundle=$2
linux_out=$3
windows_out=$4
shift 4

if [ ! -x "$linux_tool" ] || [ ! -d "$linux_bundle" ]; then
  echo "SKIP: no Linux build at $linux_tool (build the Linux tree first)"
  exit 77
fi
rm -f "$linux_out" "$windows_out"
"$linux_tool" "$linux_bundle" "$linux_out"
"$@"
size=$(stat -c %s "$linux_out")
[ "$size" -gt 0 ] || { echo "FAIL: empty Linux output"; exit 1; }
if ! cmp "$linux_out" "$windows_out"; then
  echo "FAIL: the Windows module's output differs from the Linux module's"
  cmp -l "$linux_out" "$windows_out" | wc -l | xargs echo "bytes differing:"
  exit 1
fi
echo "identical: $size bytes"

#!/usr/bin/env bash
# Runs a Windows program that opens windows under Wine, in an X server of
# its own:
#   wine-gui-run.sh WINE PREFIX PROGRAM [ARGUMENTS...]
# Xvfb picks a free display itself (-displayfd), so several of these can run
# beside other X servers. The prefix's Wine processes are ended before the
# server goes (they hold connections to it); use a prefix no other test
# shares at the same time.
set -euo pipefail
wine=$1
prefix=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
cleanup() {
  WINEPREFIX=$(realpath -m "$prefix") "$(dirname "$wine")/wineserver" -k 2>/dev/null ||
    WINEPREFIX=$(realpath -m "$prefix") wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$displayfile"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$displayfile" ] && break
  sleep 0.1
done
if [ ! -s "$displayfile" ]; then
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=:$(head -n1 "$displayfile")
status=0
"$here/../../scripts/wine-run.sh" "$wine" "$prefix" "$@" || status=$?
exit $status

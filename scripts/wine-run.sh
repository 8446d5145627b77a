#!/usr/bin/env bash
# Runs a Windows program under Wine in a given prefix, quietly:
#   wine-run.sh WINE PREFIX PROGRAM [ARGUMENTS...]
# The prefix is created on first use, once even when several programs start
# at the same time (Wine's first-run set-up takes tens of seconds).
set -euo pipefail
wine=$1
prefix=$(realpath -m "$2")
shift 2

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko installers: nothing here needs .NET or a browser engine.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      "$wine" wineboot --init >/dev/null 2>&1
      # The registry reaches the disk when the server that wrote it exits.
      server="$(dirname "$wine")/wineserver"
      [ -x "$server" ] || server=wineserver
      "$server" -w
    fi
  ) 9>"$prefix.lock"
fi
exec "$wine" "$@"

#!/usr/bin/env bash
# Runs a command with DISPLAY set to an Xvfb server of its own, which is
# stopped afterwards:  with-xvfb.sh PROGRAM [ARGUMENTS...]
# Xvfb picks a free display number itself (-displayfd), so runs side by side
# do not collide.
set -euo pipefail
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$fifo_dir"' EXIT
read -r number <"$fifo_dir/display"
export DISPLAY=":$number"
status=0
"$@" || status=$?
exit "$status"

#!/usr/bin/env bash
# png-compare on the editor's real pages (rendered headless by editor-render):
# a page matches itself, every other page is told apart from it (they share
# the pedal and differ only in the page's controls, so a limit loose enough
# to let a wrong page through fails here), and unequal sizes or an unreadable
# file are never a match.
#   screen-compare-test.sh <editor-render> <png-compare> <resources> <scratch folder>
set -euo pipefail
render=$1 compare=$2 resources=$3 scratch=$4
mkdir -p "$scratch"
for page in 0 1 2; do "$render" "$resources" "$page" "$scratch/page-$page.png"; done
head -c 100 "$scratch/page-0.png" > "$scratch/truncated.png"
printf 'P6\n1 1\n255\n\0\0\0' > "$scratch/not-a-png.png"

failures=0
# first image | second image | expected exit status
while read -r first second expected; do
  status=0
  "$compare" "$scratch/$first" "$scratch/$second" > "$scratch/out.txt" 2>&1 || status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAIL: $first against $second gave $status, expected $expected: $(cat "$scratch/out.txt")"
    failures=$((failures + 1))
  fi
done <<'CASES'
page-0.png page-0.png 0
page-1.png page-1.png 0
page-0.png page-1.png 1
page-0.png page-2.png 1
page-1.png page-2.png 1
page-0.png truncated.png 2
page-0.png not-a-png.png 2
CASES
exit $((failures > 0))

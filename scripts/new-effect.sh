#!/usr/bin/env bash
# new-effect.sh NAME [DESTINATION]
#
# Starts a new effect from the example tremolo: copies examples/tremolo to
# DESTINATION (default examples/<name>, in lower case), with every Tremolo
# token renamed after NAME (files, class, namespace, library, bundles, the
# name hosts list, which the LV2 URIs derive from), a class id of its own,
# and in place of the template's account of what it does (the header's
# paragraph that starts "// Tremolo: ") a placeholder for the new effect's.
# Then prints the one line examples/CMakeLists.txt needs, or adds it when the
# destination is inside examples/.
#
# NAME is a word of letters and digits starting with a letter, e.g. Chorus.
# Exit code 0 on success, 1 when the template cannot be renamed, 2 for a bad
# name, an existing destination or other usage errors.
set -euo pipefail

repository=$(cd "$(dirname "$0")/.." && pwd)
template=$repository/examples/tremolo

fail_usage() {
  echo "new-effect.sh: $1" >&2
  exit 2
}

[[ $# -eq 1 || $# -eq 2 ]] || fail_usage "usage: new-effect.sh NAME [DESTINATION]"
name=$1
[[ $name =~ ^[A-Za-z][A-Za-z0-9]*$ ]] ||
  fail_usage "'$name' is not a name: letters, then letters or digits (e.g. Chorus)"
lower=${name,,}
upper=${name^^}
word=${name^}
# Bundle names and LV2 URIs come from the name: the template's would collide.
[[ $lower != tremolo ]] || fail_usage "'$name' is the template's own name; choose another"

destination=$(realpath -m "${2:-$repository/examples/$lower}")
[[ ! -e $destination ]] || fail_usage "$destination exists already; nothing was written"

# Work on a copy beside the destination, moved into place only when complete.
mkdir -p "$(dirname "$destination")"
work=$(mktemp -d "$(dirname "$destination")/.new-effect.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$template/." "$work/"

# Files first (deepest paths first, so a renamed folder never hides a file).
while IFS= read -r -d '' path; do
  base=$(basename "$path")
  renamed=${base//Tremolo/$word}
  renamed=${renamed//tremolo/$lower}
  [[ $renamed == "$base" ]] || mv "$path" "$(dirname "$path")/$renamed"
done < <(find "$work" -mindepth 1 -depth -print0)

# The template's class id, wherever it is stated: a new plug-in must never
# reuse it, since hosts tell plug-ins apart by it.
old_id=$(find "$work" -type f -exec perl -0777 -ne \
  'print "$1\n" while /classIdText[^"]{0,80}"(\{[0-9A-Fa-f-]{36}\})"/g' {} + | sort -u)
if [[ $(printf '%s' "$old_id" | grep -c .) -ne 1 ]]; then
  echo "new-effect.sh: expected one classIdText in $template, found: ${old_id:-none}" >&2
  exit 1
fi
new_id="{$(tr -d '\n' < /proc/sys/kernel/random/uuid)}"

find "$work" -type f -print0 | xargs -0 perl -pi -e "
  s/\\Q$old_id\\E/$new_id/gi;
  s/Tremolo/$word/g; s/tremolo/$lower/g; s/TREMOLO/$upper/g;"

if grep -rqiF "$old_id" "$work"; then
  echo "new-effect.sh: the template's class id is still in the copy" >&2
  exit 1
fi

# What the template does is not what the new effect does: its account, the
# paragraph of comment lines from "// $word: " to the next bare "//", gives
# way to a placeholder.
header=$work/${word}Core.h
if ! perl -0777 -pi -e "s{^// \\Q$word\\E: .*?\\n(?=//\\n)}{// $word: describe what it does.\\n}ms or exit 1" \
    "$header"; then
  echo "new-effect.sh: no paragraph starting \"// $word: \" in $header" >&2
  exit 1
fi
mv "$work" "$destination"
trap - EXIT

examples=$repository/examples
case $destination/ in
  "$examples"/*/)
    line="add_subdirectory(${destination#"$examples"/})"
    if ! grep -qxF "$line" "$examples/CMakeLists.txt"; then
      echo "$line" >> "$examples/CMakeLists.txt"
    fi
    echo "Made $destination (class id $new_id); added to examples/CMakeLists.txt:"
    echo "  $line"
    ;;
  *)
    echo "Made $destination (class id $new_id). Add this line to examples/CMakeLists.txt:"
    echo "  add_subdirectory($destination \${CMAKE_CURRENT_BINARY_DIR}/$lower)"
    ;;
esac
echo "Then build: cmake --build build; the bundles land in build/Tarrow$word.vst3 and build/Tarrow$word.lv2."

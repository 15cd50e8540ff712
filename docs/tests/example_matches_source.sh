#!/usr/bin/env bash
# Each MIDI file in examples/ is, byte for byte, what the project's writer
# makes of the description beside it (NAME.txt for NAME.mid), so that neither
# can change without the other.
#   example_matches_source.sh SOURCE_DIR MIDIWRITE
set -euo pipefail
src=$1
midiwrite=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failed=0
for midi in "$src"/examples/*.mid; do
  name=$(basename "$midi" .mid)
  "$midiwrite" "$src/examples/$name.txt" "$tmp/$name.mid"
  if ! cmp "$tmp/$name.mid" "$midi"; then
    echo "examples/$name.mid is not what examples/$name.txt describes; after changing the"
    echo "description, rebuild the file: midiwrite examples/$name.txt examples/$name.mid"
    failed=1
  fi
done
exit "$failed"

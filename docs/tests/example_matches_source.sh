#!/usr/bin/env bash
# examples/example.mid is, byte for byte, what the project's writer makes of
# examples/example.txt, so that neither can change without the other.
#   example_matches_source.sh SOURCE_DIR MIDIWRITE
set -euo pipefail
src=$1
midiwrite=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$midiwrite" "$src/examples/example.txt" "$tmp/example.mid"
if ! cmp "$tmp/example.mid" "$src/examples/example.mid"; then
  echo "examples/example.mid is not what examples/example.txt describes; after changing the"
  echo "description, rebuild the file: midiwrite examples/example.txt examples/example.mid"
  exit 1
fi

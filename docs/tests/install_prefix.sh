#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts the program in bin/ and the
# manual page, compressed, in share/man/man1/, and the installed program
# converts the shipped example exactly as the one in the build tree does.
#   install_prefix.sh SOURCE_DIR BUILD_DIR FRETSCRIBE CMAKE
set -euo pipefail
src=$1
build=$2
exe=$3
cmake=$4

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  echo "cmake --install failed:"; cat "$tmp/install.log"; exit 1
fi
failed=0
[ -x "$prefix/bin/fretscribe" ] || { echo "no executable bin/fretscribe in the prefix"; failed=1; }
if [ -f "$prefix/share/man/man1/fretscribe.1.gz" ]; then
  gzip -dc "$prefix/share/man/man1/fretscribe.1.gz" | cmp -s - "$src/docs/fretscribe.1" ||
    { echo "installed manual page differs from docs/fretscribe.1"; failed=1; }
else
  echo "no share/man/man1/fretscribe.1.gz in the prefix"; failed=1
fi
[ "$failed" -eq 0 ] || { find "$prefix" >&2; exit 1; }

cd "$src"
status=0
"$prefix/bin/fretscribe" examples/example.mid >"$tmp/installed.out" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "installed fretscribe examples/example.mid: status $status, want 0"; cat "$tmp/installed.out"; exit 1
fi
"$exe" examples/example.mid >"$tmp/build.out" 2>&1
grep -q '^Track 1:$' "$tmp/installed.out" || { echo "installed program printed no tablature:"; cat "$tmp/installed.out"; exit 1; }
if ! cmp -s "$tmp/installed.out" "$tmp/build.out"; then
  echo "installed and build-tree programs differ on examples/example.mid:"
  diff -u "$tmp/build.out" "$tmp/installed.out" || true
  exit 1
fi

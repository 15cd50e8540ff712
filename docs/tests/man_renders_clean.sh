#!/usr/bin/env bash
# The manual page renders without a single groff warning, and a reader finds
# the sections a manual page of a command is expected to have.
#   man_renders_clean.sh PAGE
set -euo pipefail
page=$1

command -v groff >/dev/null || { echo "groff not found (Debian package groff-base)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! groff -man -Tutf8 -ww "$page" >"$tmp/page.txt" 2>"$tmp/warnings"; then
  echo "groff failed on $page:"; cat "$tmp/warnings"; exit 1
fi
if [ -s "$tmp/warnings" ]; then
  echo "groff warns about $page:"; cat "$tmp/warnings"; exit 1
fi

# Plain text (no bold or underline overstrikes), so headings can be matched.
groff -man -Tutf8 -P-cbou "$page" >"$tmp/plain.txt"
failed=0
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" DIAGNOSTICS EXAMPLE; do
  grep -qx "$section" "$tmp/plain.txt" || { echo "missing section: $section"; failed=1; }
done
# whatis and apropos read the NAME line as "name - summary".
grep -qE '^ +fretscribe - [a-z]' "$tmp/plain.txt" || { echo "NAME line is not 'fretscribe - summary'"; failed=1; }
exit "$failed"

#!/usr/bin/env bash
# Every ERROR message the sources can end a run with is in the manual page's
# DIAGNOSTICS: each text given to end_error, or formatted into the error
# line, its conversions (%d, %s, ...) standing for any text.
#   man_lists_every_error.sh SOURCE_DIR
set -euo pipefail
src=$1

command -v groff >/dev/null || { echo "groff not found (Debian package groff-base)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A wide line, so that no message is broken or hyphenated; hyphens may come
# out as U+2010 or U+2212 on other systems' groff.
groff -man -Tutf8 -P-cbou -rLL=400n "$src/docs/fretscribe.1" | sed 's/‐/-/g; s/−/-/g' >"$tmp/page"
awk '$0 == "DIAGNOSTICS" { on = 1; next } /^[A-Z]/ { on = 0 } on' "$tmp/page" |
  sed 's/^ *//; s/ *$//' >"$tmp/diagnostics"
if [ ! -s "$tmp/diagnostics" ]; then echo "no DIAGNOSTICS section in the manual page"; exit 1; fi

# The string literals of every end_error(...) call and of every
# error_str = format_text<"...">, in the program's sources (the web page's
# module reports through the same calls).
find "$src/src" -name '*.cpp' -o -name '*.h' | sort | xargs perl -0777 -ne '
  s{^\s*//.*$}{}mg;
  while (/end_error\s*\(([^;]*?)\)\s*;/sg) { my $call = $1; print "$1\n" while $call =~ /"((?:[^"\\]|\\.)*)"/g; }
  while (/error_str\s*=\s*format_text<"((?:[^"\\]|\\.)*)">/sg) { print "$1\n"; }
' | sed 's/\\n$//' | sort -u | grep -v '^$' >"$tmp/messages"
count=$(wc -l <"$tmp/messages")
if [ "$count" -lt 20 ]; then echo "only $count error messages found in $src/src:"; cat "$tmp/messages"; exit 1; fi

failed=0
while IFS= read -r message; do
  # A conversion stands for a number, a name or a reason; the rest is literal.
  pattern=$(printf '%s' "$message" | perl -pe 's/\\"/"/g; $_ = join("", map { /^%/ ? ".+" : quotemeta($_) } split(/(%-?[0-9]*l?[dxsc])/, $_))')
  grep -qP "^(ERROR: )?$pattern\$" "$tmp/diagnostics" || { echo "not in DIAGNOSTICS: $message"; failed=1; }
done <"$tmp/messages"
exit "$failed"

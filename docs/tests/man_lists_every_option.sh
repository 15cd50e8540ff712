#!/usr/bin/env bash
# Every option letter of the program's own usage text, and every long option
# its --help lists, is described in the manual page (SYNOPSIS and OPTIONS) and
# in the README's option tables, and neither documents an option that the
# program does not have.
#   man_lists_every_option.sh SOURCE_DIR FRETSCRIBE
set -euo pipefail
src=$1
exe=$2

command -v groff >/dev/null || { echo "groff not found (Debian package groff-base)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# With no arguments the program prints its usage text and fails.
status=0
"$exe" >"$tmp/usage" 2>&1 || status=$?
if [ "$status" -ne 255 ]; then echo "fretscribe without arguments: status $status, want 255"; exit 1; fi
# Option lines of the usage text start with the option itself: "-p        ...".
mapfile -t letters < <(sed -n 's/^-\([a-zA-Z]\) .*/\1/p' "$tmp/usage" | sort -u)
if [ ${#letters[@]} -eq 0 ]; then echo "no option lines in the usage text:"; cat "$tmp/usage"; exit 1; fi

# Hyphens may come out as U+2010 or U+2212 on other systems' groff.
groff -man -Tutf8 -P-cbou "$src/docs/fretscribe.1" | sed 's/‐/-/g; s/−/-/g' >"$tmp/page"
section() { awk -v name="$1" '$0 == name { on = 1; next } /^[A-Z]/ { on = 0 } on' "$tmp/page"; }
section SYNOPSIS >"$tmp/synopsis"
section OPTIONS >"$tmp/options"
# An option's entry in OPTIONS is a tag line: seven spaces, the option, then
# its value or its description.
sed -n 's/^       -\([a-zA-Z]\)\( .*\)\{0,1\}$/\1/p' "$tmp/options" | sort -u >"$tmp/page_letters"
# README table rows start with the option in code: | `-c <#>` | ...
sed -n 's/^| `-\([a-zA-Z]\)[ `].*/\1/p' "$src/README.md" | sort -u >"$tmp/readme_letters"

failed=0
for letter in "${letters[@]}"; do
  grep -qx "$letter" "$tmp/page_letters" || { echo "-$letter has no entry in OPTIONS"; failed=1; }
  grep -qE "(^|[^a-zA-Z])-$letter([^a-zA-Z]|$)" "$tmp/synopsis" || { echo "-$letter missing from SYNOPSIS"; failed=1; }
  grep -qx "$letter" "$tmp/readme_letters" || { echo "-$letter has no row in the README's option table"; failed=1; }
done
printf '%s\n' "${letters[@]}" >"$tmp/usage_letters"
for doc in page readme; do
  while read -r letter; do
    grep -qx "$letter" "$tmp/usage_letters" || { echo "$doc documents -$letter, which the usage text lacks"; failed=1; }
  done <"$tmp/${doc}_letters"
done

# Long options: the lines of --help after its usage text, "--name ..." or
# "--name=<value> ...", against OPTIONS tag lines "--name" or "--name=value"
# and README rows | `--name` | or | `--name=<value>` |.
status=0
"$exe" --help >"$tmp/help" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then echo "fretscribe --help: status $status, want 0"; exit 1; fi
sed -n 's/^--\([a-z][a-z-]*\)[= ].*/\1/p' "$tmp/help" | sort -u >"$tmp/help_names"
if [ ! -s "$tmp/help_names" ]; then echo "no long options in --help:"; cat "$tmp/help"; exit 1; fi
sed -n 's/^       --\([a-z][a-z-]*\)\([= ].*\)\{0,1\}$/\1/p' "$tmp/options" | sort -u >"$tmp/page_names"
sed -n 's/^| `--\([a-z][a-z-]*\)[=`].*/\1/p' "$src/README.md" | sort -u >"$tmp/readme_names"
while read -r name; do
  grep -qx "$name" "$tmp/page_names" || { echo "--$name has no entry in OPTIONS"; failed=1; }
  grep -qE "(^|[^a-zA-Z-])--$name([^a-zA-Z-]|$)" "$tmp/synopsis" || { echo "--$name missing from SYNOPSIS"; failed=1; }
  grep -qx "$name" "$tmp/readme_names" || { echo "--$name has no row in the README's option tables"; failed=1; }
done <"$tmp/help_names"
for doc in page readme; do
  while read -r name; do
    grep -qx "$name" "$tmp/help_names" || { echo "$doc documents --$name, which --help lacks"; failed=1; }
  done <"$tmp/${doc}_names"
done
exit "$failed"

#!/usr/bin/env bash
# Every sample run shown in the manual page and in the README, a line
# "$ fretscribe ARGS" followed by its output, is what the program prints for
# those arguments, run from the source directory. "$ scripts/example ARGS"
# stands for "fretscribe ARGS examples/example.mid", which is what that script
# runs after building. Trailing blanks are ignored (a manual page cannot keep
# them), and so are blank lines at the end.
#   samples_match_program.sh SOURCE_DIR FRETSCRIBE
set -euo pipefail
src=$1
exe=$2

command -v groff >/dev/null || { echo "groff not found (Debian package groff-base)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Write each sample of a document as DIR/N.args and DIR/N.out. In the README
# a sample ends at the next "$ " line or at the end of its code fence; in the
# rendered page, at the next "$ " line or at the first line indented less
# than its prompt.
extract() {
  local mode=$1 doc=$2 dir=$3
  mkdir -p "$dir"
  awk -v mode="$mode" -v dir="$dir" '
    function finish() { if (out != "") close(out); out = "" }
    mode == "readme" && /^```/ { finish(); next }
    {
      if (match($0, /^ *\$ /)) {
        finish()
        if ($0 !~ /^ *\$ (fretscribe|scripts\/example)( |$)/) next
        indent = RLENGTH - 2
        n++
        command = substr($0, indent + 3)
        print command > (dir "/" n ".args"); close(dir "/" n ".args")
        out = dir "/" n ".out"
        printf "" > out
        next
      }
      if (out == "") next
      if (mode == "page" && $0 != "" && substr($0, 1, indent) !~ /^ *$/) { finish(); next }
      print substr($0, indent + 1) > out
    }
    END { finish() }' "$doc"
}

normalise() { sed -e 's/[[:space:]]*$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

groff -man -Tutf8 -P-cbou "$src/docs/fretscribe.1" | sed 's/‐/-/g; s/−/-/g' >"$tmp/page.txt"
extract page "$tmp/page.txt" "$tmp/page"
extract readme "$src/README.md" "$tmp/readme"

# The samples that the documents promise their readers.
failed=0
require() {
  local doc=$1 command=$2
  grep -qxF -- "$command" "$tmp/$doc"/*.args 2>/dev/null || { echo "$doc: no sample of '$command'"; failed=1; }
}
require page "fretscribe examples/example.mid"
require readme "scripts/example"
require readme "fretscribe -l -s -h examples/example.mid"

# The samples run as the documents show them: "fretscribe" found on PATH.
bindir=$(cd "$(dirname "$exe")" && pwd)
for doc in page readme; do
  for argsfile in "$tmp/$doc"/*.args; do
    [ -e "$argsfile" ] || continue
    read -r -a words <"$argsfile" || true
    args=("${words[@]:1}")
    [ "${words[0]}" = scripts/example ] && args+=(examples/example.mid)
    (cd "$src" && PATH="$bindir:$PATH" fretscribe "${args[@]}" </dev/null) >"$tmp/actual" 2>&1 || true
    if ! diff -u <(normalise <"${argsfile%.args}.out") <(normalise <"$tmp/actual") >"$tmp/diff"; then
      echo "$doc: sample '$(cat "$argsfile")' differs from the program's output (-shown +actual):"
      cat "$tmp/diff"
      failed=1
    fi
  done
done
exit "$failed"

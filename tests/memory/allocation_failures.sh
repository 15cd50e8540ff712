#!/usr/bin/env bash
# Fails the program's allocations one at a time. For each case a run through
# the stand-in allocator without failures counts the allocations made from
# main on; then one run for each K fails every allocation from the K-th on.
# Each run must end as the normal run does (the failure did not matter) or
# through the fatal path: status 255, standard output the start of the normal
# output followed by the memory line, the -n file the start of its normal content,
# and nothing on standard error but the hint after a complete run. Only the failure of the very first track
# record ends with its own "Memory exhausted!", at exactly one K of a run that
# reads a track.
#
# usage: allocation_failures.sh PROGRAM SHIM MIDIWRITE EXAMPLE_MID
set -euo pipefail
program=$1
shim=$2
midiwrite=$3
example=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Track names and texts longer than a string keeps in place, on several tracks.
cat >"$work/named.txt" <<'EOF'
file format=1 division=96
track
  0 name "Conductor and tempo map"
  0 copyright "Copyright held by nobody at all"
  0 tempo 500000
  0 end_of_track
end
track
  0 name "Lead guitar, first verse"
  0 instrument "Steel-string acoustic guitar"
  0 note_on 1 64
  96 note_off 1 64
  0 lyric "words that run past the short buffer"
  0 note_on 1 67
  96 note_off 1 67
  0 end_of_track
end
track
  0 name "Bass"
  0 note_on 2 40
  192 note_off 2 40
  0 end_of_track
end
EOF
named="$work/a-file-name-longer-than-a-short-string.mid"
"$midiwrite" "$work/named.txt" "$named"

out="$work/written-with-the-n-option.txt"
# Each case: the number of K that end with the first track record's own
# message (1 when the run reads a track, else 0), then the arguments.
cases=(
  "1 $example"
  "1 -d $example"
  "1 -a -h -l -s $example"
  "1 -n $out $example"
  "1 -d -n $out $named"
  "1 -a -s -l -c 12 -t 3 -g 1 $named"
  "1 -w $named"
  "0 -g 9 $example"
  "0 $work/no-such-file.mid"
  "0 -q"
)

printf 'ERROR: Memory Exhausted!\n' >"$work/line"
printf 'ERROR: Memory exhausted!\n' >"$work/first_track_line"
line_size=$(wc -c <"$work/line")

failures=0
fail() {
  echo "FAIL [$args] K=$k: $*"
  failures=$((failures + 1))
}

# Runs the program with the stand-in allocator; FAIL_ALLOC_FROM as given.
run() {
  rm -f "$out"
  local status=0
  # The braces take the shell's own word on a run that a signal ended.
  # shellcheck disable=SC2086 # the case's arguments are split on purpose
  {
    env LD_PRELOAD="$shim" FAIL_ALLOC_FROM="$1" FAIL_ALLOC_REPORT="$work/count" \
      "$program" $args </dev/null >"$work/stdout" 2>"$work/stderr"
  } 2>/dev/null || status=$?
  [ -e "$out" ] || : >"$out"
  return "$status"
}

# Standard error holds nothing but, after a complete run, the hint that
# points to --auto.
stray_error_output() {
  grep -v -e "^fretscribe: [0-9]* of [0-9]* notes lie below the strings; --auto tabs each track in its instrument's octave\.\$" "$1" | grep -q .
}

# True when the first $3 bytes of $1 are those of $2.
starts_like() {
  [ "$3" -eq 0 ] || cmp -s -n "$3" "$1" "$2"
}

for entry in "${cases[@]}"; do
  first_track_expected=${entry%% *}
  args=${entry#* }
  k=0
  normal_status=0
  rm -f "$work/count"
  run 0 || normal_status=$?
  cp "$work/stdout" "$work/normal_stdout"
  cp "$out" "$work/normal_out"
  if [ ! -s "$work/count" ]; then
    echo "FAIL: the stand-in allocator counted nothing: it was not loaded"
    exit 1
  fi
  read -r total before_main <"$work/count"
  if [ "$total" -le "$before_main" ]; then
    fail "no allocation counted from main on ($total in all, $before_main before main)"
    continue
  fi
  if stray_error_output "$work/stderr"; then fail "the run without failures wrote to standard error"; fi

  unaffected=0 fatal=0 first_track=0 first_track_at=
  for ((k = before_main + 1; k <= total; ++k)); do
    status=0
    run "$k" || status=$?
    if stray_error_output "$work/stderr"; then
      fail "standard error: $(head -c 200 "$work/stderr")"
      continue
    fi
    if [ "$status" -eq "$normal_status" ] && cmp -s "$work/stdout" "$work/normal_stdout" &&
      cmp -s "$out" "$work/normal_out"; then
      # The failure did not matter: the C library did without (a stream
      # buffer), or the runtime took an exception from its reserve.
      unaffected=$((unaffected + 1))
      continue
    fi
    if [ "$status" -ne 255 ]; then
      fail "status $status"
      continue
    fi
    fatal=$((fatal + 1))
    size=$(wc -c <"$work/stdout")
    if [ "$size" -lt "$line_size" ]; then
      fail "no memory line: '$(cat "$work/stdout")'"
      continue
    fi
    if tail -c "$line_size" "$work/stdout" | cmp -s - "$work/first_track_line"; then
      first_track=$((first_track + 1))
      first_track_at="$first_track_at $((k - before_main))"
    elif ! tail -c "$line_size" "$work/stdout" | cmp -s - "$work/line"; then
      fail "standard output ends otherwise: '$(tail -c 80 "$work/stdout")'"
      continue
    fi
    if ! starts_like "$work/stdout" "$work/normal_stdout" $((size - line_size)); then
      fail "what precedes the memory line is not the start of the normal output"
    fi
    if ! starts_like "$out" "$work/normal_out" "$(wc -c <"$out")"; then
      fail "the -n file is not the start of its normal content"
    fi
  done
  k=-
  # Each K fails an allocation; when none of them shows, none was failed.
  if [ "$fatal" -eq 0 ]; then fail "no run ended for want of memory"; fi
  if [ "$first_track" -ne "$first_track_expected" ]; then
    fail "$first_track runs ended with the first track record's message, expected $first_track_expected"
  fi
  echo "[$args] $((total - before_main)) allocations from main on ($before_main before it, not failed):" \
    "$unaffected unaffected, $fatal fatal, $first_track of them at the first track record${first_track_at:+ (the allocation${first_track_at})}"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi

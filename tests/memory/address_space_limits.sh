#!/usr/bin/env bash
# Runs the program under a sweep of limits on its address space (ulimit -v)
# on a file of many named one-note tracks, so that memory runs out wherever
# the limit happens to fall: in the arguments, the run's buffers, the track
# records, the track names, the notes or the output. Every run that starts
# must end complete, with the normal output, or through the fatal path:
# status 255, standard output the start of the normal output followed by the
# memory line. Nothing may appear on standard error but the hint after a
# complete run. Below some limit the
# C library cannot even be loaded; that is allowed only beneath every limit
# at which the program ran.
#
# usage: address_space_limits.sh PROGRAM MIDIWRITE [TRACKS [LOW_KB HIGH_KB STEP_KB]]
set -euo pipefail
program=$1
midiwrite=$2
tracks=${3:-30000}
low=${4:-3000}
high=${5:-24000}
step=${6:-100}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each name is too long to be kept in place: it needs memory of its own.
awk -v tracks="$tracks" 'BEGIN {
  print "file format=1 division=96"
  for (i = 1; i <= tracks; ++i) {
    note = 40 + i % 40
    name = "Guitar track number " i " of the set"
    printf "track\n0 name \"%s\"\n0 note_on 1 %d\n96 note_off 1 %d\n0 end_of_track\nend\n", name, note, note
  }
}' >"$work/tracks.txt"
file="$work/many-named-tracks.mid"
"$midiwrite" "$work/tracks.txt" "$file"

# Standard error holds nothing but, after a complete run, the hint that
# points to --auto.
stray_error_output() {
  grep -v -e "^fretscribe: [0-9]* of [0-9]* notes lie below the strings; --auto tabs each track in its instrument's octave\.\$" "$1" | grep -q .
}

"$program" "$file" >"$work/normal" 2>"$work/normal_err"
if stray_error_output "$work/normal_err"; then
  echo "FAIL: the run without a limit wrote to standard error"
  exit 1
fi

printf 'ERROR: Memory Exhausted!\n' >"$work/line"
printf 'ERROR: Memory exhausted!\n' >"$work/first_track_line"
line_size=$(wc -c <"$work/line")

failures=0
fail() {
  echo "FAIL at ${kb} KB: $*"
  failures=$((failures + 1))
}

unloaded=0 complete=0 fatal=0 first_ran=
for ((kb = low; kb <= high; kb += step)); do
  status=0
  # The braces take the shell's own word on a run that a signal ended.
  {
    (ulimit -v "$kb" && exec "$program" "$file") >"$work/stdout" 2>"$work/stderr"
  } 2>/dev/null || status=$?
  if [ "$status" -eq 127 ] && [ ! -s "$work/stdout" ] && [ -z "$first_ran" ]; then
    unloaded=$((unloaded + 1)) # the loader's own failure, before the program
    continue
  fi
  first_ran=${first_ran:-$kb}
  if stray_error_output "$work/stderr"; then
    fail "status $status, standard error: $(head -c 200 "$work/stderr")"
    continue
  fi
  case $status in
  0)
    complete=$((complete + 1))
    cmp -s "$work/stdout" "$work/normal" || fail "a complete run whose output differs from the normal one"
    ;;
  255)
    fatal=$((fatal + 1))
    size=$(wc -c <"$work/stdout")
    if [ "$size" -lt "$line_size" ] ||
      ! { tail -c "$line_size" "$work/stdout" | cmp -s - "$work/line" ||
        tail -c "$line_size" "$work/stdout" | cmp -s - "$work/first_track_line"; }; then
      fail "standard output ends otherwise: '$(tail -c 80 "$work/stdout")'"
    elif [ "$size" -gt "$line_size" ] &&
      ! cmp -s -n $((size - line_size)) "$work/stdout" "$work/normal"; then
      fail "what precedes the memory line is not the start of the normal output"
    fi
    ;;
  *) fail "status $status" ;;
  esac
done

echo "$tracks tracks, ${low} to ${high} KB in steps of ${step} KB: $unloaded too small to load the program," \
  "$fatal fatal, $complete complete"
# A sweep that never ends a run through the fatal path, or never lets one
# finish, no longer brackets what the program needs.
if [ "$fatal" -eq 0 ] || [ "$complete" -eq 0 ]; then
  echo "FAIL: the limits do not bracket what the program needs"
  failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi

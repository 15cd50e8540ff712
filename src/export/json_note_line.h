#pragma once
// A note of the JSON document as its one line, from its opening brace to its
// closing one. A file writes one for every note, so the line goes straight
// into room taken once for all of it; a plain writer beside it says the same
// with the standard conversions, and the tests hold the two together.

#include <cstddef>
#include <string>
#include <string_view>

#include "export/document_model.h"
#include "export/time_map.h"
#include "fingering/placement.h"

namespace fretscribe {

// A note's time and length in seconds and its onset's place in the score.
struct NoteTimes {
    Microseconds onset = 0;
    Microseconds duration = 0;
    ScorePlace place;
};

// Room enough for any note's line: its names and punctuation take under 210
// characters, its numbers at their widest (64-bit ticks and times with six
// decimals, 16-bit pitches) under 170, and the fast writer copies some
// pieces whole past their end.
inline constexpr std::size_t widest_note_line = 512;

// Writes the line of `note` at `out`, which has room for widest_note_line,
// and returns its end. Without times (a file of 0 division) the seconds,
// measure and beat are null.
char* write_note_line(char* out, const DocumentNote& note, const NoteTimes* times);

// The same line, written plainly.
std::string note_line_plain(const DocumentNote& note, const NoteTimes* times);

// A time as a JSON number of seconds, with at least one decimal and no
// trailing zeros (2.0, 0.25, 1.333333): written at `out`, which has room
// for widest_seconds, and its end returned.
inline constexpr std::size_t widest_seconds = 28;
char* write_seconds(char* out, Microseconds time);

// How a note not shown says why, in the document.
std::string_view reason_of(NotShown why_not);

} // namespace fretscribe

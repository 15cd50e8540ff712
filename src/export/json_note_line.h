#pragma once
// A note of the JSON document as its one line, from its opening brace to its
// closing one. A file writes one for every note, so the line goes straight
// into room taken once for all of it; a plain writer beside it says the same
// with the standard conversions, and the tests hold the two together.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "export/document_model.h"
#include "fingering/placement.h"
#include "score/time_map.h"

namespace fretscribe {

// A note's time and length in seconds and its onset's place in the score.
struct NoteTimes {
    Microseconds onset = 0;
    Microseconds duration = 0;
    ScorePlace place;
};

// A piece of a line written ahead, as long as its longest text, as it is
// copied whole.
template <std::size_t size>
struct TextPiece {
    std::array<char, size> text{};
    std::size_t length = 0;
};

// A line's text that the notes of one onset share, written once for them
// all: from the line's start to the key of the note's duration in ticks,
// from its seconds to the key of the duration in seconds, and from its
// measure to the key of the pitch.
struct OnsetText {
    TextPiece<48> tick;
    TextPiece<64> seconds;
    TextPiece<80> place;

    // Writes the text of `onset` and `times` (of any of its notes) in
    // place of the last. Without times (a file of 0 division) the seconds,
    // measure and beat are null.
    void set(std::uint64_t onset, const NoteTimes* times);
};

// A note's duration in seconds as text, which the writer keeps from one
// note to the next: the notes of a chord mostly last as long.
struct LengthText {
    TextPiece<32> seconds;

    // Writes the duration of `times` in place of the last, null without times.
    void set(const NoteTimes* times);
};

// Room enough for any note's line: its names and punctuation take under 210
// characters, its numbers at their widest (64-bit ticks and times with six
// decimals, 16-bit pitches) under 170, and the fast writer copies each
// piece whole, past its end.
inline constexpr std::size_t widest_note_line = 512;

// Writes the line of `note` at `out`, which has room for widest_note_line,
// and returns its end: `onset` and `length` are the texts of the note's
// onset and times.
char* write_note_line(char* out, const OnsetText& onset, const LengthText& length, const DocumentNote& note);

// The same line, written plainly.
std::string note_line_plain(const DocumentNote& note, const NoteTimes* times);

// A time as a JSON number of seconds, with at least one decimal and no
// trailing zeros (2.0, 0.25, 1.333333): written at `out`, which has room
// for widest_seconds, and its end returned.
inline constexpr std::size_t widest_seconds = 28;
char* write_seconds(char* out, Microseconds time);

} // namespace fretscribe

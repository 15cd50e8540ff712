#pragma once
// A document states no pitch it does not mean: every string a printed track
// is placed on is checked, before a byte is written, against the notes the
// document can hold (MIDI's 0 to 127, a MusicXML score's 12 to 127).

#include <cstdint>
#include <vector>

#include "driver/globals.h"

namespace fretscribe {

// The lowest note a MusicXML score writes: its octave 0 starts at MIDI 12.
inline constexpr std::int16_t lowest_score_note = 12;

// Ends the run with an error that names the track, the string and the
// options that moved it when a string of a printed track (by index, with
// its choice of strings and octave), or of the run's strings for a score
// without a printed track, lies outside what the run's document holds: as
// the document states its tuning (without the capo) and as it sounds open
// (with it); with -f, also where the folding lifts a note above the lowest
// string, up to 11 semitones.
void refuse_strings_past_document(Program& g, const std::vector<std::uint32_t>& tracks);

} // namespace fretscribe

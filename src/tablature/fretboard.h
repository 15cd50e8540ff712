#pragma once
#include <cstdint>

#include "driver/globals.h"

namespace fretscribe {

// Frets 0 (the open string) to 21 can be played.
inline constexpr std::int16_t highest_fret = 21;

// Places one note (or a negative column label) into the column tn, choosing
// the string and fret nearest the hand position. Returns 1 when the note found
// a string and fret, 0 otherwise.
std::int16_t insert_note(PrinterState& printer, const Settings& settings, const StringVectors& strings,
                         TAB_NODE& tn, std::int16_t note, char special, std::int16_t channel);

} // namespace fretscribe

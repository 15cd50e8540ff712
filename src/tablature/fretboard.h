#pragma once
#include <cstdint>

#include "driver/globals.h"

namespace fretscribe {

// Places one note (or a negative column label) into the column tn, choosing
// the string and fret nearest the hand position. Returns 1 when the note found
// a string and fret, 0 otherwise.
std::int16_t insert_note(PrinterState& printer, const Settings& settings, const StringVectors& strings,
                         TAB_NODE& tn, std::int16_t note, char special, std::int16_t channel);

// Where a note number is played with the hand at hand_fret.
Placement choose_placement(std::int32_t note, std::int32_t hand_fret, const Settings& settings,
                           const StringVectors& strings);

// Plans the placements of the notes lowest_note to highest_note (within 0 to
// 255) from the settings and strings, which must not change afterwards.
void plan_placements(PrinterState& printer, const Settings& settings, const StringVectors& strings,
                     std::int16_t lowest_note, std::int16_t highest_note);

} // namespace fretscribe

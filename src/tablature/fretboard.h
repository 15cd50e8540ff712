#pragma once
#include <cstdint>

#include "base/settings.h"
#include "fingering/tunings.h"
#include "tablature/printer_state.h"

namespace fretscribe {

// Places one note (or a negative column label) into the column tn, choosing
// the string and fret nearest the hand position. Returns 1 when the note found
// a string and fret, 0 otherwise. The settings and strings must be the same
// for every call on one printer: the placements it works out are kept.
std::int16_t insert_note(PrinterState& printer, const Settings& settings, const StringVectors& strings, TAB_NODE& tn,
                         std::int16_t note, char special, std::int16_t channel);

} // namespace fretscribe

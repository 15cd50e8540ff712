#pragma once
#include <string_view>

#include "fingering/tunings.h"
#include "tablature/printer_state.h"

namespace fretscribe {

// The name of the chord the column's frets sound in the tuning without
// transposition, or three spaces when the pitch classes form no known chord.
std::string_view get_chord(const TAB_NODE& tn, const StringVectors& strings);

} // namespace fretscribe

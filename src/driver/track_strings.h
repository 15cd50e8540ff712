#pragma once
// The strings each track is placed on: the tuning chosen for it, moved by
// its octave.

#include <cstdint>
#include <optional>

#include "driver/globals.h"

namespace fretscribe {

// The strings the track tuned to `tuned` and moved by `octave` (none: not
// moved) is placed on.
// The fingerings' tables hold placements on the strings they were worked out
// for, so they start afresh when these differ from the last track's.
StringVectors track_strings(Program& g, const StringVectors& tuned, std::optional<std::int16_t> octave);

} // namespace fretscribe

#pragma once
// The strings each track is placed on: the run's own, or with --octave the
// run's moved by the track's octave.

#include <cstdint>
#include <optional>

#include "driver/globals.h"

namespace fretscribe {

// The strings the track moved by `octave` (none: not moved) is placed on.
// The fingerings' tables hold placements on the strings they were worked out
// for, so they start afresh when these differ from the last track's.
StringVectors track_strings(Program& g, std::optional<std::int16_t> octave);

} // namespace fretscribe

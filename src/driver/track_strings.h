#pragma once
// The strings each track is placed on: the run's own, or with --octave the
// run's moved by the track's octave; and the weights the playable fingering
// prices it with, its instrument's.

#include <cstdint>
#include <optional>

#include "driver/globals.h"
#include "fingering/hand_model.h"

namespace fretscribe {

// The strings the track moved by `octave` (none: not moved) is placed on.
// The fingerings' tables hold placements on the strings they were worked out
// for, so they start afresh when these differ from the last track's.
StringVectors track_strings(Program& g, std::optional<std::int16_t> octave);

// The weights the playable fingering prices the track at `track` (from 0)
// with, its instrument's; a track the file lacks takes the defaults. The
// fingering's caches hold costs worked out with the weights, so they start
// afresh when these differ from the last track's.
HandWeights track_weights(Program& g, std::uint32_t track);

} // namespace fretscribe

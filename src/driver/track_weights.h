#pragma once
// The weights the playable fingering prices each track with: its
// instrument's.

#include <cstdint>

#include "driver/globals.h"
#include "fingering/hand_model.h"

namespace fretscribe {

// The weights of the track at `track` (from 0), chosen for its instrument;
// a track the file lacks takes the defaults.
HandWeights track_weights(const Program& g, std::uint32_t track);

} // namespace fretscribe

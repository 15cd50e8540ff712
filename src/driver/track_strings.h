#pragma once
// The strings each track is placed on: the tuning chosen for it, moved by
// its octave.

#include <cstdint>
#include <optional>

#include "fingering/tunings.h"

namespace fretscribe {

// The strings the track tuned to `tuned` and moved by `octave` (none: not
// moved) is placed on.
StringVectors track_strings(const StringVectors& tuned, std::optional<std::int16_t> octave);

} // namespace fretscribe

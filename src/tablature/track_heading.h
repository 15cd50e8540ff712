#pragma once
// What a track's heading says beyond the track's own texts: the choices the
// options made for it.

#include <cstdint>
#include <optional>
#include <string>

namespace fretscribe {

struct TrackHeading {
    std::optional<std::int16_t> octave; // how far --octave moved the notes
    std::string tuning;                 // the tuning --auto states, as tuning_text writes it; empty for none
};

} // namespace fretscribe

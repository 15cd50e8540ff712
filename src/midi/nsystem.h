#pragma once
#include <cstdint>

#include "driver/globals.h"

namespace fretscribe {

// Reads one meta event, positioned after its 0xFF. Returns 0 after the
// end-of-track event, 1 after any other.
std::int16_t note_system(Program& g);

} // namespace fretscribe

#pragma once
#include <cstdint>

#include "driver/globals.h"

namespace fretscribe {

// Reads one delta time and one event of the current track. Returns 0 when the
// track has ended (its end-of-track event, or the file ended inside the delta
// time), 1 otherwise.
std::int16_t read_note(Program& g);

} // namespace fretscribe

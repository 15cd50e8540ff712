#pragma once
#include <cstdint>

#include "driver/globals.h"

namespace fretscribe {

// Reads the current track's events up to the end of its budget, or of the file.
// The file ending inside an event, before the budget is spent, is fatal.
void read_track_events(Program& g);

} // namespace fretscribe

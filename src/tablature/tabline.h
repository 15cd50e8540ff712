#pragma once
#include "driver/globals.h"

namespace fretscribe {

// Empties the columns of a line and resets the hand position.
void init_line(PrinterState& printer, const Settings& settings);
// Prints the columns in use as one block, then pauses when -w asked for it.
void eject_line(Program& g);

} // namespace fretscribe

#pragma once
// The line buffer of the printer: emptied as each line starts, printed as a
// block of string lines (and the lines -l, -s and -h add) as it ends.
#include "base/console.h"
#include "base/settings.h"
#include "fingering/tunings.h"
#include "tablature/printer_state.h"

namespace fretscribe {

// Empties the columns of a line, and goes to its first.
void init_line(PrinterState& printer, const Settings& settings);
// Prints the columns in use as one block, then pauses when -w asked for it.
void eject_line(const PrinterState& printer, const Settings& settings, const StringVectors& strings,
                Console& console);

} // namespace fretscribe

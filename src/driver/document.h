#pragma once
// The runs that write a document for other programs instead of the text:
// what may not go with them, and the document itself.

#include "driver/globals.h"

namespace fretscribe {

// The first option given that writes text of its own (-d, -a, -p or -w),
// or '\0'.
char text_only_option(const Settings& settings);

// Ends the run with an error when such an option goes with a document format.
void refuse_text_options(const Settings& settings, Console& console);

// Lays out each track the text would print, as it would, and writes where
// its notes went, with their times, as the run's document.
void write_document(Program& g);

} // namespace fretscribe

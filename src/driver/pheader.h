#pragma once
#include <string_view>

#include "base/output.h"

namespace fretscribe {

// Writes s centred in an 80-column line, then a line end.
void print_center(Output& out, std::string_view s);
// The banner printed once the whole file has been read.
void print_header(Output& out);

} // namespace fretscribe

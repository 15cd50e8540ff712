#pragma once
#include <string_view>

#include "base/output.h"

namespace fretscribe {

// The usage text, which doubles as the option table, with fname as the program name.
void print_usage(Output& standard_output, std::string_view fname);

} // namespace fretscribe

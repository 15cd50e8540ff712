#pragma once
#include <cstdint>

#include "driver/globals.h"

namespace fretscribe {

// Decodes a variable-length quantity: seven bits a byte, most significant first.
std::uint32_t read_variable_len(ReaderState& reader);

} // namespace fretscribe

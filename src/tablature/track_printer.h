#pragma once
#include <cstdint>

#include "driver/globals.h"

namespace fretscribe {

// Prints the track at index ptrack (from 0) under its heading as tablature;
// a track without notes prints nothing.
void print_track(Program& g, std::int64_t ptrack);
// Puts one note into the line, after a bar column when a bar has passed. Returns 1.
std::int16_t add_line(Program& g, std::int16_t note, std::int16_t channel, char special, std::uint32_t dt);

} // namespace fretscribe

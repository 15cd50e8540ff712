#pragma once
#include <array>
#include <cstdint>

#include "base/console.h"
#include "base/settings.h"
#include "midi/reader_state.h"

namespace fretscribe {

// A track chunk's 8-byte header as it stands in the file.
struct midi_trak_header {
    std::array<std::uint8_t, 4> mtrk{};
    std::array<std::uint8_t, 4> head_size{};
};

// Reads and checks the next track header and sets the track's byte budget.
// Returns 1; every failure ends the run.
std::int16_t read_track_header(ReaderState& reader, const Settings& settings, Console& console, midi_trak_header& th);

} // namespace fretscribe

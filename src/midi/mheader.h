#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/console.h"
#include "base/settings.h"
#include "midi/reader_state.h"

namespace fretscribe {

// The file's 14-byte header chunk as it stands in the file.
struct midi_file_header {
    std::array<std::uint8_t, 4> mthd{};
    std::array<std::uint8_t, 4> head_size{};
    std::array<std::uint8_t, 2> type{};
    std::array<std::uint8_t, 2> ntracks{};
    std::array<std::uint8_t, 2> tick_time{};
};
using MIDI_FILE_HEADER = midi_file_header;

// A 16-bit big-endian field, signed, widened to 32 bits with its sign.
inline std::uint32_t widen_field(const std::array<std::uint8_t, 2>& field)
{
    const auto value = static_cast<std::int16_t>((field[0] << 8) | field[1]);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

// Opens the MIDI file, checks its header and sets midi_type, num_tracks and
// division. Returns 1; every failure ends the run.
std::int16_t read_header(ReaderState& reader, const Settings& settings, Console& console, const std::string& fname,
                         midi_file_header& mh);

} // namespace fretscribe

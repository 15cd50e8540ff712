#pragma once
// The MIDI reader's state: header values, byte budget, timing and running status.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "midi/input_stream.h"
#include "music/music_db.h"

namespace fretscribe {

struct ReaderState {
    InputStream fp;
    std::optional<std::span<const std::uint8_t>> file_bytes; // the file's bytes, when already in memory
    std::uint32_t midi_type = 0;
    std::uint32_t num_tracks = 0;
    std::uint32_t division = 96;
    std::int32_t bytes_to_read = 0;
    std::int16_t premature_end = 0;
    std::uint32_t current_dt = 0;
    std::uint32_t track_time = 0;
    std::uint32_t program = 0;
    std::int16_t ntype = 0;
    TrackTexts staging; // the eight staging text buffers
    // With times kept, the notes sounding on each channel and note number,
    // earliest first from `first`: a note off ends the earliest.
    struct Sounding {
        std::vector<std::uint32_t> notes;
        std::size_t first = 0;
    };
    std::vector<Sounding> sounding; // by channel * 256 + note
    // The track's time as a document counts it: track_time wraps at 32 bits,
    // as its trace shows it, where a document's times must not.
    std::uint64_t document_time = 0;
    // With the performance kept, the parameter each channel's data entry sets
    // in this track (controllers 101 and 100, 127 and 127 for none).
    struct Parameter {
        std::uint8_t coarse = 127;
        std::uint8_t fine = 127;
    };
    std::array<Parameter, 16> parameters{};
};

} // namespace fretscribe

#pragma once
#include <cstdint>

#include "driver/globals.h"

namespace fretscribe {

// The next byte of the current track, 0 to 255, or -1 when the track's budget
// is spent (nothing is read) or the file has ended (premature_end is set).
inline std::int16_t read_byte(ReaderState& reader)
{
    if (reader.bytes_to_read == 0) return -1;
    // The byte counts even when the read then fails.
    reader.bytes_to_read = static_cast<std::int32_t>(static_cast<std::uint32_t>(reader.bytes_to_read) - 1U);
    const std::int16_t byte = reader.fp.get();
    if (byte < 0) reader.premature_end = 1;
    return byte;
}

// Gives back the byte read last; it will be read, and counted, once more.
inline void unread_byte(ReaderState& reader)
{
    reader.fp.unget();
    reader.bytes_to_read = static_cast<std::int32_t>(static_cast<std::uint32_t>(reader.bytes_to_read) + 1U);
}

} // namespace fretscribe

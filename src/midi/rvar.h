#pragma once
#include <cstdint>

#include "midi/rbyte.h"

namespace fretscribe {

// Decodes a variable-length quantity from a byte source (EventBytes or
// TrackBytes): seven bits a byte, most significant first, a set top bit
// announcing another byte.
template <typename Bytes>
std::uint32_t read_quantity(Bytes& bytes)
{
    // Once the file has ended nothing more is read. A read can only end it by
    // failing, which ends the quantity too, so this is checked once.
    if (bytes.reader().premature_end != 0) return 0;
    std::uint32_t value = 0;
    bool done = false;
    while (!done) {
        const std::int16_t byte = bytes.read();
        // A missing byte reads as 0xFF, as if another byte followed.
        const auto c = static_cast<std::uint8_t>(byte);
        value = (value << 7) + (c & 0x7FU);
        // Past the track's budget no further byte would ever come: stop there too.
        done = c <= 0x7F || byte < 0;
    }
    return value;
}

// The same for a track's events, whose delta times are mostly of one or two
// bytes: those are decoded at once when the span holds them, and true is
// returned; false, with nothing read, leaves a longer one, or one at the
// span's edge, to read_quantity.
inline bool read_short_quantity(EventBytes& bytes, std::uint32_t& value)
{
    if (bytes.spare() < 2) return false;
    const std::uint32_t first = bytes.peek()[0];
    const std::uint32_t second = bytes.peek()[1];
    if ((first & second & 0x80U) != 0) return false;
    // By arithmetic rather than a branch: the length is data that the
    // processor cannot guess.
    const std::uint32_t more = first >> 7; // 1 when the second byte belongs to it
    bytes.skip(1 + more);
    value = ((first & 0x7FU) << (7 * more)) | (second & (0U - more));
    return true;
}

inline std::uint32_t read_variable_len(ReaderState& reader)
{
    TrackBytes bytes{reader};
    return read_quantity(bytes);
}

} // namespace fretscribe

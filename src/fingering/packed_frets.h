#pragma once
// A column's frets from one hand position in three bytes, three bits a
// string for as many as eight strings, for the table the whole-track
// fingering keeps of every column it met from every position: from a
// position the hand plays only open strings and the six frets from the
// position's own to five above (a stretch either side of the four it covers).

#include <array>
#include <cstddef>
#include <cstdint>

#include "fingering/hand_model.h"

namespace fretscribe {

struct PackedFrets {
    // By string, bits 3 st to 3 st + 2 of the bytes read as one number, the
    // first the lowest: 0 not played, 1 open, 2 + the fret less the position index.
    std::array<std::uint8_t, 3> bytes{};
};
static_assert(3 * column_strings <= 8 * sizeof(PackedFrets));

inline PackedFrets pack_frets(const StringFrets& frets, std::size_t position)
{
    std::uint32_t codes = 0;
    for (std::size_t st = 0; st < column_strings; ++st) {
        const std::int32_t fret = frets[st];
        const auto code = static_cast<std::uint32_t>(fret < 0    ? 0
                                                     : fret == 0 ? 1
                                                                 : 2 + fret - static_cast<std::int32_t>(position));
        codes |= code << (3 * st);
    }
    PackedFrets packed;
    for (std::size_t b = 0; b < packed.bytes.size(); ++b)
        packed.bytes[b] = static_cast<std::uint8_t>(codes >> (8 * b));
    return packed;
}

inline StringFrets unpack_frets(const PackedFrets& packed, std::size_t position)
{
    // Each code's fret from this position, looked up rather than branched on.
    const auto lowest = static_cast<std::int8_t>(position);
    const std::array<std::int8_t, 8> fret_of_code = {-1,
                                                     0,
                                                     lowest,
                                                     static_cast<std::int8_t>(lowest + 1),
                                                     static_cast<std::int8_t>(lowest + 2),
                                                     static_cast<std::int8_t>(lowest + 3),
                                                     static_cast<std::int8_t>(lowest + 4),
                                                     static_cast<std::int8_t>(lowest + 5)};
    const std::uint32_t codes =
        std::uint32_t{packed.bytes[0]} | std::uint32_t{packed.bytes[1]} << 8 | std::uint32_t{packed.bytes[2]} << 16;
    StringFrets frets{};
    for (std::size_t st = 0; st < column_strings; ++st) frets[st] = fret_of_code[(codes >> (3 * st)) & 0x7];
    return frets;
}

} // namespace fretscribe

#pragma once
// A column's frets from one hand position in three bytes, four bits a
// string, for the table the whole-track fingering keeps of every column it
// met from every position: from a position the hand plays only open strings
// and the six frets from the position's own to five above (a stretch either
// side of the four it covers).

#include <array>
#include <cstddef>
#include <cstdint>

#include "fingering/hand_model.h"

namespace fretscribe {

struct PackedFrets {
    // By string: 0 not played, 1 open, 2 + the fret less the position index.
    std::array<std::uint8_t, column_strings / 2> nibbles{};
};

inline PackedFrets pack_frets(const StringFrets& frets, std::size_t position)
{
    PackedFrets packed;
    for (std::size_t st = 0; st < column_strings; ++st) {
        const std::int32_t fret = frets[st];
        const auto code = static_cast<std::uint8_t>(fret < 0    ? 0
                                                    : fret == 0 ? 1
                                                                : 2 + fret - static_cast<std::int32_t>(position));
        packed.nibbles[st / 2] = static_cast<std::uint8_t>(packed.nibbles[st / 2] | code << (4 * (st % 2)));
    }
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
    StringFrets frets{};
    for (std::size_t st = 0; st < column_strings; ++st)
        frets[st] = fret_of_code[(packed.nibbles[st / 2] >> (4 * (st % 2))) & 0x7];
    return frets;
}

} // namespace fretscribe

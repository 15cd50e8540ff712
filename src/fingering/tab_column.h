#pragma once
// One column of the tab as a fingering fills it: a fret on each string and a
// label that says what the column holds. The classic fingering decides what a
// column shows from the column itself, so it keeps the printer's columns.

#include <array>
#include <cstdint>

#include "fingering/placement.h"
#include "fingering/tunings.h"

namespace fretscribe {

// A column's info label: what the column holds.
namespace column_label {
inline constexpr std::int16_t empty = 0;
inline constexpr std::int16_t played = -1;              // notes placed on strings
inline constexpr std::int16_t below_lowest_string = -2; // a note below the lowest string
inline constexpr std::int16_t out_of_reach = -3;        // a note with no reachable fret
inline constexpr std::int16_t bar_line = -4;
inline constexpr std::int16_t track_start = -5; // the opening margin
inline constexpr std::int16_t track_end = -6;   // the closing margin
} // namespace column_label
static_assert(column_label::below_lowest_string == Placement::below_lowest_string &&
              column_label::out_of_reach == Placement::out_of_reach);

// The fret of each string (-1 not played, as every entry past the strings
// stays) and the label.
struct ColumnFrets {
    std::array<std::int16_t, StringVectors::most> frets{-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t info = column_label::empty;
};

} // namespace fretscribe

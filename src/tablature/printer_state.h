#pragma once
// The track printer's state: the line buffer of columns, the hand position
// and the placements worked out so far.

#include <array>
#include <cstddef>
#include <cstdint>

#include "fingering/nearest.h"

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

// One column of tablature: the fret of each string (-1 not played, as
// every entry past the strings stays), its label, the channel of its last
// note (-1 none) and its mark.
struct TAB_NODE {
    std::array<std::int16_t, StringVectors::most> frets{-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t info = column_label::empty;
    std::int16_t channel = -1;
    std::int16_t special = ' ';
};

inline constexpr std::size_t tab_capacity = 50;

struct PrinterState {
    std::array<TAB_NODE, tab_capacity> tab{};
    std::int16_t tab_pos = 0;
    std::int16_t last_fret = 0;
    std::int16_t last_string = 0;
    std::uint32_t current_ticks = 0;
    PlacementTable placements;
    TrackPlacement track_placement; // the track printed last from a whole-track fingering
};

} // namespace fretscribe

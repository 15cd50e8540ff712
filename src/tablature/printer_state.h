#pragma once
// The track printer's state: the line buffer of columns, where the layout
// stands in it, the placement of the track printed last and its technique
// marks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fingering/placement.h"
#include "fingering/tab_column.h"
#include "fingering/tab_lines.h"

namespace fretscribe {

// One printed column of tablature: the frets and label a fingering gave it,
// the channel of its last note (-1 none) and its mark.
struct TAB_NODE : ColumnFrets {
    std::int16_t channel = -1;
    std::int16_t special = ' ';
};

// With --techniques, the mark under each column of notes of the track
// being printed, in order, and how many of them the lines printed so far showed.
struct TechniqueLine {
    std::vector<char> marks;
    std::size_t shown = 0;
};

struct PrinterState {
    std::array<TAB_NODE, tab_capacity> tab{};
    LineCursor cursor;
    TrackPlacement track_placement; // the track printed last from a whole-track fingering
    TechniqueLine techniques;
};

} // namespace fretscribe

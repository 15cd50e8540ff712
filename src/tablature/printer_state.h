#pragma once
// The track printer's state: the line buffer of columns, where the layout
// stands in it, and the placement of the track printed last.

#include <array>
#include <cstdint>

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

struct PrinterState {
    std::array<TAB_NODE, tab_capacity> tab{};
    LineCursor cursor;
    TrackPlacement track_placement; // the track printed last from a whole-track fingering
};

} // namespace fretscribe

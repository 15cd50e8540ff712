#pragma once
// The classic fingering's hand: each note goes to the fret nearest the fret
// the hand last played (nearest.h), and the hand moves there. It starts each
// line of the tab afresh.

#include <cstddef>
#include <cstdint>

#include "base/settings.h"
#include "fingering/nearest.h"
#include "fingering/tab_column.h"
#include "fingering/tunings.h"

namespace fretscribe {

struct NearestHand {
    PlacementTable placements; // for the strings and settings of every note it places
    std::int16_t last_fret = 0;
    std::int16_t last_string = 0;
};

// At the start of a line, at the nut, over the fourth string.
inline void begin_line(NearestHand& hand)
{
    hand.last_string = 3;
    hand.last_fret = 0;
}

// Places a note into `column` and moves the hand there; a note that finds no
// string and fret labels the column with the reason instead. Returns whether
// it found one.
inline bool place_nearest(NearestHand& hand, ColumnFrets& column, std::int16_t note, const Settings& settings,
                          const StringVectors& strings)
{
    const Placement where = planned_placement(hand.placements, note, hand.last_fret, settings, strings);
    if (where.string < 0) {
        column.info = where.string;
        return false;
    }
    column.frets[static_cast<std::size_t>(where.string)] = where.fret;
    hand.last_string = where.string;
    hand.last_fret = where.fret;
    // An open string marks the column played whatever it held; a fretted note
    // leaves an earlier failure mark in place.
    if (where.fret == 0 || column.info == column_label::empty) column.info = column_label::played;
    return true;
}

} // namespace fretscribe

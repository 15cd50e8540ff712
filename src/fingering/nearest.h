#pragma once
// The classic fingering: each note on its own, an open string where one
// sounds it, else the fret nearest the hand.

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/settings.h"
#include "fingering/placement.h"
#include "fingering/tunings.h"

namespace fretscribe {

// Where a note number is played with the hand at hand_fret.
Placement choose_placement(std::int32_t note, std::int32_t hand_fret, const Settings& settings,
                           const StringVectors& strings);

// The placement of every note number from every hand fret, each worked out
// the first time it is needed: the tuning and the settings are fixed before
// printing starts, so placing a note is then a lookup.
struct PlacementTable {
    std::array<std::array<Placement, highest_fret + 1>, 256> by_note{};
};

// choose_placement, from the table. The settings and strings must be the
// same for every call on one table.
inline Placement planned_placement(PlacementTable& table, std::int16_t note, std::int16_t hand_fret,
                                   const Settings& settings, const StringVectors& strings)
{
    if (static_cast<std::size_t>(note) >= table.by_note.size() || hand_fret < 0 || hand_fret > highest_fret)
        [[unlikely]] {
        return choose_placement(note, hand_fret, settings, strings);
    }
    Placement& entry = table.by_note[static_cast<std::size_t>(note)][static_cast<std::size_t>(hand_fret)];
    if (entry.string == Placement::not_planned) [[unlikely]]
        entry = choose_placement(note, hand_fret, settings, strings);
    return entry;
}

} // namespace fretscribe

#pragma once
// The state of the fingering that plans a whole track at once, in three
// records by how long each lives. Empty until that fingering is used.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "fingering/hand_model.h"
#include "fingering/hand_steps.h"

namespace fretscribe {

// Worked out once a run, from its strings and -f, which it keeps.
struct PlayableTables {
    bool prepared = false;
    // The pitch each note number sounds at on the strings (after -f), or
    // Placement::below_lowest_string or Placement::out_of_reach.
    std::array<std::int16_t, 256> note_pitch{};
};

// What the run has worked out for the columns it met: the costs of each hand
// position for a lone pitch and for each chord, by its pitches; and the
// string a lone pitch is played on from each position.
struct PlayableCaches {
    static constexpr std::int8_t not_worked_out = -2;

    std::array<std::uint32_t, 256> lone{}; // an index into costs plus one, or 0
    // An open table of chords by their packed pitches (0: an empty slot),
    // each with its index into costs; at most half full.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> chords;
    std::size_t chords_kept = 0;
    std::vector<ColumnLanes> costs;
    // The frets of chords met lately from a position, by their costs' index
    // and the position (a slot holds the index plus one, 0 when empty).
    struct KeptFrets {
        std::uint32_t chord = 0;
        std::uint8_t position = 0;
        StringFrets frets{};
    };
    std::vector<KeptFrets> chord_frets; // made at its first use
    std::array<std::array<std::int8_t, hand_positions>, 256> lone_string = [] {
        std::array<std::array<std::int8_t, hand_positions>, 256> strings{};
        for (auto& by_position : strings) by_position.fill(not_worked_out);
        return strings;
    }(); // -1: none
};

// The track at hand: each column's index into the costs, and its hand position.
struct TrackPlanning {
    std::vector<std::uint32_t> columns;
    std::vector<std::uint8_t> positions;
};

struct PlayableState {
    PlayableTables tables;
    PlayableCaches caches;
    TrackPlanning track;
};

} // namespace fretscribe

#pragma once
// The state of the fingering that plans a whole track at once, in three
// records by how long each lives. Empty until that fingering is used.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "fingering/hand_model.h"
#include "fingering/hand_steps.h"
#include "fingering/packed_frets.h"

namespace fretscribe {

// Worked out once a run, from its strings and -f, which it keeps.
struct PlayableTables {
    bool prepared = false;
    std::uint8_t strings = 6; // the tuning's count, the most pitches a column keeps
    // The pitch each note number sounds at on the strings (after -f), or
    // Placement::below_lowest_string or Placement::out_of_reach.
    std::array<std::int16_t, 256> note_pitch{};
};

// A chord of the open table below: its pitches packed a byte each, the
// lowest first, beside how many there are and how many were dropped (never
// 0, so that 0 marks an empty slot), and its index into the costs.
struct KeptChord {
    std::uint64_t pitches = 0;
    std::uint32_t shape = 0;
    std::uint32_t index = 0;
};

// What the run has worked out for the columns it met, by their pitches:
// the costs of each hand position as the plan takes them, and the frets
// played from each position, and the weights they were worked out with.
struct PlayableCaches {
    std::array<std::uint32_t, 256> lone{}; // a lone pitch's index into costs plus one, or 0
    // An open table of chords by their pitches, at most half full.
    std::vector<KeptChord> chords;
    std::size_t chords_kept = 0;
    std::vector<ColumnLanes> costs;
    std::vector<std::array<PackedFrets, hand_positions>> frets; // by the same index
    // By the same index, 1 where a chord's costs were worked out with
    // weights before `weights` that price it otherwise: worked out again
    // where next met.
    std::vector<std::uint8_t> stale;
    HandWeights weights;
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

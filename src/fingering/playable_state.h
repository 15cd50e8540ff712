#pragma once
// The state of the fingering that plans a whole track at once, in three
// records by how long each lives. Empty until that fingering is used.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "fingering/hand_model.h"

namespace fretscribe {

// Worked out once a run, from its strings and -f, which it keeps.
struct PlayableTables {
    bool prepared = false;
    // The pitch each note number sounds at on the strings (after -f), or
    // Placement::below_lowest_string or Placement::out_of_reach.
    std::array<std::int16_t, 256> note_pitch{};
};

// What the run has worked out for the columns it met: the costs of each hand
// position for a lone pitch and for each chord, by its pitches.
struct PlayableCaches {
    std::array<std::uint32_t, 256> lone{}; // an index into costs plus one, or 0
    std::unordered_map<std::uint64_t, std::uint32_t> chords;
    std::vector<PositionCosts> costs;
};

// The track at hand: each column's hand position.
struct TrackPlanning {
    std::vector<std::uint8_t> positions;
};

struct PlayableState {
    PlayableTables tables;
    PlayableCaches caches;
    TrackPlanning track;
};

} // namespace fretscribe

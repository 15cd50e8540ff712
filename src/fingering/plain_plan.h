#pragma once
// A plain whole-track plan of the hand, to hold the fast one to: a Viterbi
// pass (dynamic programming over the hand positions), column by column,
// keeping every column's costs and where the hand came from, written to be
// read rather than to be quick.

#include <cstdint>
#include <span>
#include <vector>

#include "fingering/track_plan.h"

namespace fretscribe {

// What moving the hand costs.
struct HandCostWeights {
    std::uint32_t per_fret = 1; // for each fret the hand moves along the neck
};

// The cost of moving the hand from one position to another.
std::uint32_t hand_move_cost(std::uint8_t from, std::uint8_t to, const HandCostWeights& weights);

// Each column's rank and hand position, from the choices of each column (as
// search_choices gives them; 0 for a column no string plays, whose entry is
// rank 0 at position 0). The plan moves the hand as little as it can
// between the columns that need it: a column open strings alone play takes
// open_position, one that allows every position takes the position of the
// next column that needs the hand (after the last, the last one's). On
// equal cost the hand stays, else comes from the nearest position below,
// else the nearest above; at the end it is the lowest of the cheapest.
std::vector<PlannedColumn> plan_plainly(std::span<const std::uint32_t> choices, const HandCostWeights& weights = {});

} // namespace fretscribe

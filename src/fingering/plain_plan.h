#pragma once
// A plain whole-track plan of the hand, to hold the one the fingering uses
// (hand_plan.h) to: the same Viterbi pass, written to be read rather than
// to be quick, every column's costs and sources kept, every move priced by
// move_cost.

#include <cstdint>
#include <span>
#include <vector>

#include "fingering/hand_model.h"

namespace fretscribe {

// Each column's position index, from each column's costs. On equal totals
// the hand stays, else comes from the nearer position, else from the lower;
// after the last column it is the lowest of the cheapest.
std::vector<std::uint8_t> plan_plainly(std::span<const PositionCosts> columns, const HandWeights& weights);

} // namespace fretscribe

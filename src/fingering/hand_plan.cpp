#include "fingering/hand_plan.h"

#include <algorithm>

namespace fretscribe {

void step_hand(PositionCosts& costs, const PositionCosts& column, const HandWeights& weights)
{
    // The least total from another position, by a scan each way that carries
    // the least so far one fret on at a time.
    constexpr std::uint32_t none = UINT32_MAX / 4;
    std::array<std::uint32_t, hand_positions> moved{};
    std::uint32_t carried = none;
    for (std::size_t p = 0; p < hand_positions; ++p) {
        moved[p] = carried;
        carried = std::min(carried, costs[p]) + weights.shift_fret;
    }
    carried = none;
    for (std::size_t p = hand_positions; p-- > 0;) {
        moved[p] = std::min(moved[p], carried);
        carried = std::min(carried, costs[p]) + weights.shift_fret;
    }
    std::uint32_t least = UINT32_MAX;
    for (std::size_t p = 0; p < hand_positions; ++p) {
        costs[p] = std::min(costs[p], moved[p] + weights.shift) + column[p];
        least = std::min(least, costs[p]);
    }
    for (std::uint32_t& cost : costs) cost -= least;
}

std::size_t source_of(const PositionCosts& costs, std::size_t position, const HandWeights& weights)
{
    std::size_t best = position;
    std::uint64_t best_total = costs[position];
    for (std::size_t distance = 1; distance < hand_positions; ++distance) {
        for (const std::size_t q : {position - distance, position + distance}) {
            if (q >= hand_positions) continue; // below 0 wraps past the top
            const std::uint64_t total = std::uint64_t{costs[q]} + move_cost(q, position, weights);
            if (total < best_total) {
                best = q;
                best_total = total;
            }
        }
    }
    return best;
}

std::size_t cheapest_position(const PositionCosts& costs)
{
    return static_cast<std::size_t>(std::min_element(costs.begin(), costs.end()) - costs.begin());
}

} // namespace fretscribe

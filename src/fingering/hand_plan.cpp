#include "fingering/hand_plan.h"

#include <algorithm>

namespace fretscribe {

void step_hand(PositionCosts& costs, const PositionCosts& column, const HandWeights& weights,
               PositionSources* sources)
{
    // The least total from a lower position and from a higher one, with its
    // source, by a scan each way: a step along the scan costs a fret more.
    // The nearer source wins a tie.
    PositionCosts below{};
    PositionCosts above{};
    PositionSources from_below{};
    PositionSources from_above{};
    constexpr std::uint32_t none = UINT32_MAX / 4;
    below[0] = none;
    for (std::size_t p = 1; p < hand_positions; ++p) {
        const bool nearest = costs[p - 1] <= below[p - 1];
        below[p] = (nearest ? costs[p - 1] : below[p - 1]) + weights.shift_fret;
        from_below[p] = static_cast<std::uint8_t>(nearest ? p - 1 : from_below[p - 1]);
    }
    above[hand_positions - 1] = none;
    for (std::size_t p = hand_positions - 1; p-- > 0;) {
        const bool nearest = costs[p + 1] <= above[p + 1];
        above[p] = (nearest ? costs[p + 1] : above[p + 1]) + weights.shift_fret;
        from_above[p] = static_cast<std::uint8_t>(nearest ? p + 1 : from_above[p + 1]);
    }
    PositionCosts next{};
    for (std::size_t p = 0; p < hand_positions; ++p) {
        // From below on a tie of cost and distance: the lower.
        const bool lower = below[p] < above[p] || (below[p] == above[p] && p - from_below[p] <= from_above[p] - p);
        const std::uint32_t moved = (lower ? below[p] : above[p]) + weights.shift;
        const bool stays = costs[p] <= moved;
        next[p] = (stays ? costs[p] : moved) + column[p];
        if (sources != nullptr)
            (*sources)[p] = static_cast<std::uint8_t>(stays ? p : lower ? from_below[p] : from_above[p]);
    }
    const std::uint32_t least = *std::min_element(next.begin(), next.end());
    for (std::size_t p = 0; p < hand_positions; ++p) costs[p] = next[p] - least;
}

std::size_t cheapest_position(const PositionCosts& costs)
{
    return static_cast<std::size_t>(std::min_element(costs.begin(), costs.end()) - costs.begin());
}

} // namespace fretscribe

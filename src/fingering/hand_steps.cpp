#include "fingering/hand_steps.h"

namespace fretscribe {

namespace {

// 16-bit arithmetic that stops at its ends, as the registers' does.
std::int16_t saturated(std::int32_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}

} // namespace

ColumnLanes column_lanes(const PositionCosts& costs)
{
    ColumnLanes lanes;
    const std::uint32_t least = *std::min_element(costs.begin(), costs.end());
    for (std::size_t p = 0; p < hand_positions; ++p)
        lanes.costs[p] = static_cast<std::int16_t>(std::min<std::uint32_t>(costs[p] - least, INT16_MAX));
    return lanes;
}

void step_lanes_portable(HandLanes& hand, const ColumnLanes& column, const HandWeights& weights)
{
    const auto& heights = hand.heights;
    const auto shift_fret = static_cast<std::int32_t>(weights.shift_fret);
    // The best of each lane and of those up to 31 away, a fret dearer a
    // lane, by doubling: lanes 1, 2, 4, 8 and 16 away each way in turn.
    std::array<std::int16_t, hand_lanes> reached = heights;
    for (std::size_t k = 1; k <= 16; k *= 2) {
        const std::int32_t dearer = static_cast<std::int32_t>(k) * shift_fret;
        const std::array<std::int16_t, hand_lanes> before = reached;
        for (std::size_t p = 0; p < hand_lanes; ++p) {
            const std::int16_t from_below = saturated((p >= k ? before[p - k] : 0) - dearer);
            const std::int16_t from_above = saturated((p + k < hand_lanes ? before[p + k] : 0) - dearer);
            reached[p] = std::max({before[p], from_below, from_above});
        }
    }
    std::array<std::int16_t, hand_lanes> next{};
    std::int16_t best = 0;
    for (std::size_t p = 0; p < hand_positions; ++p) {
        const std::int16_t moved = saturated(reached[p] - static_cast<std::int32_t>(weights.shift));
        next[p] = saturated(std::max(heights[p], moved) - column.costs[p]);
        best = std::max(best, next[p]);
    }
    const std::int32_t raise = HandLanes::headroom - best;
    for (std::size_t p = 0; p < hand_positions; ++p) hand.heights[p] = saturated(next[p] + raise);
}

} // namespace fretscribe

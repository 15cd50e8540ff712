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
    // The best from a lower and from a higher position, a fret dearer a lane:
    // first from the next lane, then, doubling, from lanes 2 to 32 away.
    std::array<std::int16_t, hand_lanes> below{};
    std::array<std::int16_t, hand_lanes> above{};
    for (std::size_t p = 0; p < hand_lanes; ++p) {
        below[p] = saturated((p > 0 ? heights[p - 1] : 0) - shift_fret);
        above[p] = saturated((p + 1 < hand_lanes ? heights[p + 1] : 0) - shift_fret);
    }
    for (std::size_t k = 1; k <= 16; k *= 2) {
        const std::int32_t dearer = static_cast<std::int32_t>(k) * shift_fret;
        const std::array<std::int16_t, hand_lanes> below_before = below;
        const std::array<std::int16_t, hand_lanes> above_before = above;
        for (std::size_t p = 0; p < hand_lanes; ++p) {
            below[p] = std::max(below_before[p], saturated((p >= k ? below_before[p - k] : 0) - dearer));
            above[p] = std::max(above_before[p], saturated((p + k < hand_lanes ? above_before[p + k] : 0) - dearer));
        }
    }
    std::array<std::int16_t, hand_lanes> next{};
    std::int16_t best = 0;
    for (std::size_t p = 0; p < hand_positions; ++p) {
        const std::int16_t moved = saturated(std::max(below[p], above[p]) - static_cast<std::int32_t>(weights.shift));
        next[p] = saturated(std::max(heights[p], moved) - column.costs[p]);
        best = std::max(best, next[p]);
    }
    const std::int32_t raise = HandLanes::headroom - best;
    for (std::size_t p = 0; p < hand_positions; ++p) hand.heights[p] = saturated(next[p] + raise);
}

} // namespace fretscribe

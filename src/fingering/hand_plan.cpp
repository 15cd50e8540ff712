#include "fingering/hand_plan.h"

#include <algorithm>

namespace fretscribe {

std::size_t source_of(const HandLanes& hand, std::size_t position, const HandWeights& weights)
{
    const std::uint32_t staying = hand.total(position);
    // A step leaves the least total at 0, and a move costs a shift at least:
    // within a shift of the least, the hand stays, as it mostly does.
    if (staying <= weights.shift) return position;
    // The least total of a move, then the nearer, then the lower, as one key
    // a position, so that the loop has no branch to guess wrong. Staying's
    // own key, a shift dearer, never hides a move that costs less.
    std::uint64_t best = UINT64_MAX;
    for (std::size_t q = 0; q < hand_positions; ++q) {
        const std::uint64_t distance = q < position ? position - q : q - position;
        const std::uint64_t total = hand.total(q) + weights.shift + weights.shift_fret * distance;
        best = std::min(best, total << 16 | distance << 8 | q);
    }
    return (best >> 16) < staying ? static_cast<std::size_t>(best & 0xFF) : position;
}

std::size_t cheapest_position(const HandLanes& hand)
{
    std::size_t best = 0;
    for (std::size_t p = 1; p < hand_positions; ++p) {
        if (hand.heights[p] > hand.heights[best]) best = p;
    }
    return best;
}

} // namespace fretscribe

#include "fingering/hand_plan.h"

namespace fretscribe {

std::size_t source_of(const HandLanes& hand, std::size_t position, const HandWeights& weights)
{
    const std::uint32_t staying = hand.total(position);
    // A step leaves the least total at 0, and a move costs a shift at least:
    // within a shift of the least, the hand stays, as it mostly does.
    if (staying <= weights.shift) return position;
    std::size_t best = position;
    std::uint32_t best_total = staying;
    std::size_t best_distance = 0;
    for (std::size_t q = 0; q < hand_positions; ++q) {
        const std::size_t distance = q < position ? position - q : q - position;
        const std::uint32_t total =
            hand.total(q) + weights.shift + weights.shift_fret * static_cast<std::uint32_t>(distance);
        // The nearer wins a tie, then the lower, which comes first.
        if (q != position &&
            (total < best_total || (total == best_total && best != position && distance < best_distance))) {
            best = q;
            best_total = total;
            best_distance = distance;
        }
    }
    return best;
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

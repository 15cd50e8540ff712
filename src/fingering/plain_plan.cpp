/*
 * Finds a hand position for each column by dynamic programming. Going forward, a position's total
 * is the least sum of a total from the column before and the move from there, plus the column's
 * own cost, and the position it came from is kept. Going back, those sources are followed from the
 * cheapest last position.
 */
#include "fingering/plain_plan.h"

#include <cstddef>

namespace fretscribe {

std::vector<std::uint8_t> plan_plainly(std::span<const PositionCosts> columns, const HandWeights& weights)
{
    std::vector<std::uint8_t> positions(columns.size(), 0);
    // The first row and totals.back() below need at least one column.
    if (columns.empty()) return positions;
    // Totals in 64 bits: unlike the fast plan's, they are never brought down.
    std::vector<std::array<std::uint64_t, hand_positions>> totals(columns.size());
    std::vector<std::array<std::uint8_t, hand_positions>> sources(columns.size());
    for (std::size_t p = 0; p < hand_positions; ++p) totals[0][p] = columns[0][p];
    for (std::size_t c = 1; c < columns.size(); ++c) {
        for (std::size_t p = 0; p < hand_positions; ++p) {
            // The sources in the order ties go: staying, then the nearer, the lower first.
            std::size_t best = p;
            std::uint64_t best_total = totals[c - 1][p];
            for (std::size_t distance = 1; distance < hand_positions; ++distance) {
                for (const std::size_t q : {p - distance, p + distance}) {
                    if (q >= hand_positions) continue; // below 0 wraps past the top
                    const std::uint64_t total = totals[c - 1][q] + move_cost(q, p, weights);
                    // Strictly less, so a tie keeps the source tried earlier: for p = 5, equal
                    // totals from 4 and 6 leave 4.
                    if (total < best_total) {
                        best = q;
                        best_total = total;
                    }
                }
            }
            totals[c][p] = best_total + columns[c][p];
            sources[c][p] = static_cast<std::uint8_t>(best);
        }
    }
    std::size_t position = 0;
    for (std::size_t p = 1; p < hand_positions; ++p) {
        if (totals.back()[p] < totals.back()[position]) position = p;
    }
    for (std::size_t c = columns.size(); c-- > 0;) {
        positions[c] = static_cast<std::uint8_t>(position);
        // At column 0 this reads a source still 0, which nothing uses.
        position = sources[c][position];
    }
    return positions;
}

} // namespace fretscribe

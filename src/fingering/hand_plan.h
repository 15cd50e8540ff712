#pragma once
// The whole-track plan of the playable fingering: the hand position of every
// column that makes the track's total cost least, the cost of each column
// (hand_model.h) and of each move between them, by dynamic programming over
// the columns and the hand positions (a Viterbi pass). Time grows with the
// columns; memory holds one position a column, beside the hand's costs every
// so many columns, from which the way back works a stretch out again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fingering/hand_model.h"
#include "fingering/hand_steps.h"

namespace fretscribe {

// Where the hand came from to be at `position` at the least total, given
// the totals before the step: on equal totals it stays, else comes from the
// nearer position, else from the lower.
std::size_t source_of(const HandLanes& hand, std::size_t position, const HandWeights& weights);

// The position of least total, the lowest of equals.
std::size_t cheapest_position(const HandLanes& hand);

// The plan over a track's columns: each column's position index into
// `positions`. `columns.size()` is the number of columns and `columns[c]`
// the lanes of column c.
template <typename Columns>
void plan_hand(const Columns& columns, const HandWeights& weights, std::vector<std::uint8_t>& positions)
{
    constexpr std::size_t segment_columns = 1024;
    const std::size_t count = columns.size();
    // Forward: the totals before each segment's first column.
    std::vector<HandLanes> checkpoints;
    checkpoints.reserve(count / segment_columns + 1);
    HandLanes hand; // the hand starts wherever the first column wants it
    for (std::size_t c = 0; c < count; ++c) {
        if (c % segment_columns == 0) checkpoints.push_back(hand);
        step_lanes(hand, columns[c], weights);
    }
    positions.assign(count, 0);
    if (count == 0) return;

    // Back, a segment at a time from the last: its steps again, keeping the
    // totals before each, then the hand followed back through them.
    std::vector<HandLanes> before(segment_columns);
    std::size_t position = cheapest_position(hand);
    for (std::size_t segment = checkpoints.size(); segment-- > 0;) {
        const std::size_t start = segment * segment_columns;
        const std::size_t end = std::min(count, start + segment_columns);
        HandLanes again = checkpoints[segment];
        for (std::size_t c = start; c < end; ++c) {
            before[c - start] = again;
            step_lanes(again, columns[c], weights);
        }
        for (std::size_t c = end; c-- > start;) {
            positions[c] = static_cast<std::uint8_t>(position);
            position = source_of(before[c - start], position, weights);
        }
    }
}

} // namespace fretscribe

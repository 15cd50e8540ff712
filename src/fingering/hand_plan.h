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

namespace fretscribe {

// One column's step: `costs`, the least total of each position up to the
// column before, becomes that up to this one, whose own costs are `column`;
// all less the least of them, so that they stay small.
void step_hand(PositionCosts& costs, const PositionCosts& column, const HandWeights& weights);

// Where the hand came from to be at `position` at the least total, given
// the totals before the step: on equal totals it stays, else comes from the
// nearer position, else from the lower.
std::size_t source_of(const PositionCosts& costs, std::size_t position, const HandWeights& weights);

// The position of least total after the last column, the lowest of equals.
std::size_t cheapest_position(const PositionCosts& costs);

// The plan over a track's columns: each column's position index into
// `positions`. `columns` gives each column's costs in order from a cursor:
// `columns.start()` gives a cursor at the first, and `columns.next(cursor)`
// the costs of the column at the cursor, moving it on, or null after the
// last (read at once, before the next call). A cursor is copied to come
// back to a column.
template <typename Columns>
void plan_hand(Columns& columns, const HandWeights& weights, std::vector<std::uint8_t>& positions)
{
    constexpr std::size_t segment_columns = 1024;
    using Cursor = decltype(columns.start());
    struct Checkpoint {
        PositionCosts costs;
        Cursor cursor;
    };
    // Forward: the costs and the cursor before each segment's first column.
    std::vector<Checkpoint> checkpoints;
    PositionCosts costs{}; // the hand starts wherever the first column wants it
    std::size_t count = 0;
    for (Cursor cursor = columns.start();;) {
        if (count % segment_columns == 0) checkpoints.push_back({costs, cursor});
        const PositionCosts* column = columns.next(cursor);
        if (column == nullptr) break;
        step_hand(costs, *column, weights);
        ++count;
    }
    positions.assign(count, 0);
    if (count == 0) return;

    // Back, a segment at a time from the last: its steps again, keeping the
    // totals before each, then the hand followed back through them.
    std::vector<PositionCosts> before(segment_columns);
    std::size_t position = cheapest_position(costs);
    for (std::size_t segment = (count - 1) / segment_columns + 1; segment-- > 0;) {
        const std::size_t start = segment * segment_columns;
        const std::size_t end = std::min(count, start + segment_columns);
        PositionCosts again = checkpoints[segment].costs;
        Cursor cursor = checkpoints[segment].cursor;
        for (std::size_t c = start; c < end; ++c) {
            before[c - start] = again;
            step_hand(again, *columns.next(cursor), weights);
        }
        for (std::size_t c = end; c-- > start;) {
            positions[c] = static_cast<std::uint8_t>(position);
            position = source_of(before[c - start], position, weights);
        }
    }
}

} // namespace fretscribe

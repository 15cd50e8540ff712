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
// Eight positions at a time where SSE2 is there, held to the portable one by
// the tests.
std::size_t source_of(const HandLanes& hand, std::size_t position, const HandWeights& weights);
std::size_t source_of_portable(const HandLanes& hand, std::size_t position, const HandWeights& weights);

// The position of least total, the lowest of equals.
std::size_t cheapest_position(const HandLanes& hand);

// Asks for column `c`'s lanes ahead of their use, where finding them takes
// long; by default nothing. The plan asks this many columns ahead.
inline constexpr std::size_t fetch_distance = 16;
template <typename Columns>
void fetch_ahead(const Columns&, std::size_t)
{
}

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
        fetch_ahead(columns, c + fetch_distance);
        step_lanes(hand, columns[c], weights);
    }
    positions.assign(count, 0);
    if (count == 0) return;

    // Back, a segment at a time from the last: its steps again, keeping the
    // totals before each, then the hand followed back through them. Two
    // segments' steps are worked out side by side, since neither waits for
    // the other's.
    std::vector<HandLanes> before(2 * segment_columns);
    std::size_t position = cheapest_position(hand);
    for (std::size_t segment = checkpoints.size(); segment > 0;) {
        const std::size_t first_segment = segment >= 2 ? segment - 2 : segment - 1;
        const std::size_t start = first_segment * segment_columns;
        const std::size_t end = std::min(count, segment * segment_columns);
        const std::size_t split = std::min(end, start + segment_columns);
        HandLanes early = checkpoints[first_segment];
        HandLanes late = split < end ? checkpoints[first_segment + 1] : HandLanes{};
        for (std::size_t i = 0; start + i < split; ++i) {
            before[i] = early;
            fetch_ahead(columns, start + i + fetch_distance);
            step_lanes(early, columns[start + i], weights);
            if (split + i < end) {
                before[segment_columns + i] = late;
                fetch_ahead(columns, split + i + fetch_distance);
                step_lanes(late, columns[split + i], weights);
            }
        }
        for (std::size_t c = end; c-- > start;) {
            positions[c] = static_cast<std::uint8_t>(position);
            position = source_of(before[c - start], position, weights);
        }
        segment = first_segment;
    }
}

} // namespace fretscribe

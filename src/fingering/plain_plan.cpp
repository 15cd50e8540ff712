#include "fingering/plain_plan.h"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>

#include "fingering/fingering_search.h"

namespace fretscribe {

namespace {

using PositionCosts = std::array<std::uint64_t, fingering_positions>;
using Sources = std::array<std::uint8_t, fingering_positions>;

constexpr std::uint64_t unreachable = std::numeric_limits<std::uint64_t>::max();

bool played(std::uint32_t choices) { return choices != 0; }
bool open_strings_alone(std::uint32_t choices) { return (choices & open_bit) != 0; }
bool every_position(std::uint32_t choices) { return (choices & position_bits) == position_bits; }
bool needs_hand(std::uint32_t choices)
{
    return played(choices) && !open_strings_alone(choices) && !every_position(choices);
}
bool allows(std::uint32_t choices, std::size_t position) { return ((choices >> position) & 1U) != 0; }

// The position of the cheapest way to `to` from `costs`: staying on a tie,
// else the nearest below, else the nearest above; none when nothing reaches it.
std::optional<std::uint8_t> cheapest_source(const PositionCosts& costs, std::size_t to,
                                            const HandCostWeights& weights)
{
    std::optional<std::uint8_t> best;
    std::uint64_t best_cost = unreachable;
    const auto consider = [&](std::size_t from) {
        if (costs[from] == unreachable) return;
        const std::uint64_t cost =
            costs[from] + hand_move_cost(static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), weights);
        if (cost < best_cost) {
            best_cost = cost;
            best = static_cast<std::uint8_t>(from);
        }
    };
    consider(to);
    for (std::size_t from = to; from-- > 0;) consider(from);
    for (std::size_t from = to + 1; from < fingering_positions; ++from) consider(from);
    return best;
}

} // namespace

std::uint32_t hand_move_cost(std::uint8_t from, std::uint8_t to, const HandCostWeights& weights)
{
    const std::uint32_t frets = from < to ? to - from : from - to;
    return weights.per_fret * frets;
}

std::vector<PlannedColumn> plan_plainly(std::span<const std::uint32_t> choices, const HandCostWeights& weights)
{
    // Forward: the least cost of each position after each column that needs
    // the hand, and where the hand came from. It starts anywhere for free.
    PositionCosts costs{};
    std::vector<Sources> sources; // by step, one for each column that needs the hand
    for (const std::uint32_t column : choices) {
        if (!needs_hand(column)) continue;
        PositionCosts next;
        next.fill(unreachable);
        Sources from{};
        for (std::size_t position = 0; position < fingering_positions; ++position) {
            if (!allows(column, position)) continue;
            const std::optional<std::uint8_t> source = cheapest_source(costs, position, weights);
            if (!source) continue;
            from[position] = *source;
            next[position] = costs[*source] + hand_move_cost(*source, static_cast<std::uint8_t>(position), weights);
        }
        costs = next;
        sources.push_back(from);
    }

    // Back: from the lowest of the cheapest last positions, the position of each step.
    std::uint8_t position = 0;
    for (std::size_t p = 1; p < fingering_positions; ++p) {
        if (costs[p] < costs[position]) position = static_cast<std::uint8_t>(p);
    }
    std::vector<std::uint8_t> step_positions(sources.size());
    for (std::size_t step = sources.size(); step-- > 0;) {
        step_positions[step] = position;
        position = sources[step][position];
    }

    std::vector<PlannedColumn> planned(choices.size(), PlannedColumn(0, 0));
    std::size_t step = sources.size();
    std::uint8_t next_hand = step > 0 ? step_positions[step - 1] : position; // where the next column has the hand
    for (std::size_t column = choices.size(); column-- > 0;) {
        const std::uint32_t c = choices[column];
        if (!played(c)) continue;
        const std::uint32_t rank = c >> rank_shift;
        if (open_strings_alone(c)) {
            planned[column] = PlannedColumn(rank, open_position);
            continue;
        }
        if (needs_hand(c)) next_hand = step_positions[--step];
        planned[column] = PlannedColumn(rank, next_hand);
    }
    return planned;
}

} // namespace fretscribe

#include "fingering/hand_model.h"

#include <algorithm>
#include <bit>

namespace fretscribe {

namespace {

constexpr std::int32_t hand_frets = 4; // the index finger's fret and the three above

// A depth-first search of one column from a hand position: each pitch in
// turn on each string that can take it, or left out; a branch stops as soon
// as it costs as much as the best found. The strings that sound each pitch
// are found once, for every position searched.
class ColumnSearch {
public:
    ColumnSearch(const ColumnPitches& column, const StringVectors& strings, const HandWeights& weights)
        : column_(column), weights_(weights)
    {
        for (std::size_t i = 0; i < column.count; ++i) {
            for (std::size_t st = 0; st < column_strings; ++st) {
                const std::int32_t fret = column.pitches[i] - strings.note_vect[st];
                if (fret >= 0 && fret <= highest_fret)
                    choices_[i][choice_count_[i]++] = {static_cast<std::uint8_t>(st), static_cast<std::int8_t>(fret)};
            }
        }
    }

    ColumnFingering run(std::size_t position)
    {
        first_ = static_cast<std::int32_t>(position) + 1;
        best_ = ColumnFingering{};
        best_.cost = UINT32_MAX;
        frets_.fill(-1);
        lowest_ = highest_fret + 1;
        highest_ = 0;
        visit(0, 0, column_.dropped * weights_.left_out + weights_.position * static_cast<std::uint32_t>(position));
        return best_;
    }

private:
    struct Choice {
        std::uint8_t string;
        std::int8_t fret;
    };

    // The cost of a note at `fret` from the hand, or UINT32_MAX where the hand cannot reach it.
    std::uint32_t note_cost(std::int32_t fret) const
    {
        if (fret == 0) return weights_.open_string;
        if (fret >= first_ && fret < first_ + hand_frets) return 0;
        if (fret == first_ - 1 || fret == first_ + hand_frets) return weights_.stretch;
        return UINT32_MAX;
    }

    std::uint32_t span_cost() const
    {
        if (lowest_ > highest_) return 0;
        const auto span = static_cast<std::uint32_t>(highest_ - lowest_);
        const std::uint32_t past = span > hand_frets ? span - hand_frets : 0;
        return span * weights_.span + past * weights_.past_span;
    }

    // The strings left out between the highest and the lowest the column plays.
    std::uint32_t skipped_cost(unsigned used_strings) const
    {
        if (used_strings == 0) return 0;
        const auto outer = static_cast<unsigned>(std::bit_width(used_strings)) -
                           static_cast<unsigned>(std::countr_zero(used_strings));
        return (outer - static_cast<unsigned>(std::popcount(used_strings))) * weights_.skipped_string;
    }

    void visit(std::size_t pitch, unsigned used_strings, std::uint32_t cost)
    {
        if (cost + span_cost() >= best_.cost) return;
        if (pitch == column_.count) {
            const std::uint32_t total = cost + span_cost() + skipped_cost(used_strings);
            if (total >= best_.cost) return;
            best_.cost = total;
            best_.frets = frets_;
            return;
        }
        for (std::size_t c = 0; c < choice_count_[pitch]; ++c) {
            const Choice choice = choices_[pitch][c];
            if ((used_strings >> choice.string) & 1U) continue;
            const std::uint32_t extra = note_cost(choice.fret);
            if (extra == UINT32_MAX) continue;
            const std::int32_t lowest = lowest_, highest = highest_;
            if (choice.fret > 0) {
                lowest_ = std::min<std::int32_t>(lowest_, choice.fret);
                highest_ = std::max<std::int32_t>(highest_, choice.fret);
            }
            frets_[choice.string] = choice.fret;
            visit(pitch + 1, used_strings | 1U << choice.string, cost + extra);
            frets_[choice.string] = -1;
            lowest_ = lowest;
            highest_ = highest;
        }
        visit(pitch + 1, used_strings, cost + weights_.left_out);
    }

    const ColumnPitches& column_;
    const HandWeights& weights_;
    std::array<std::array<Choice, column_strings>, column_strings> choices_{}; // by pitch, the highest string first
    std::array<std::size_t, column_strings> choice_count_{};
    std::int32_t first_ = 1; // the fret of the index finger
    StringFrets frets_{-1, -1, -1, -1, -1, -1};
    std::int32_t lowest_ = highest_fret + 1; // of the fretted notes so far
    std::int32_t highest_ = 0;
    ColumnFingering best_;
};

} // namespace

ColumnFingering finger_column(const ColumnPitches& column, std::size_t position, const StringVectors& strings,
                              const HandWeights& weights)
{
    return ColumnSearch(column, strings, weights).run(position);
}

PositionCosts column_costs(const ColumnPitches& column, const StringVectors& strings, const HandWeights& weights)
{
    ColumnSearch search(column, strings, weights);
    PositionCosts costs{};
    for (std::size_t p = 0; p < hand_positions; ++p) costs[p] = search.run(p).cost;
    return costs;
}

std::uint32_t move_cost(std::size_t from, std::size_t to, const HandWeights& weights)
{
    if (from == to) return 0;
    const std::size_t frets = from < to ? to - from : from - to;
    return weights.shift + weights.shift_fret * static_cast<std::uint32_t>(frets);
}

} // namespace fretscribe

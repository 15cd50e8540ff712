#include "fingering/hand_model.h"

#include <algorithm>
#include <bit>

namespace fretscribe {

namespace {

// The index finger's fret and the three above, one finger a fret. A bass's
// frets lie wider apart: below the fifth fret, where they are widest, its
// hand covers the index finger's and the two above.
constexpr std::int32_t hand_frets = 4;
constexpr std::int32_t low_bass_hand_frets = 3;
constexpr std::int32_t bass_full_hand_from = 5; // the index finger's fret

// The strings left out between the highest and the lowest of each set of
// strings, a bit a string, looked up rather than counted: the search asks
// at every fingering it completes, and counting bits is a call where the
// processor's instruction for it is not assumed.
constexpr std::array<std::uint8_t, std::size_t{1} << column_strings> skipped_between = [] {
    std::array<std::uint8_t, std::size_t{1} << column_strings> table{};
    for (unsigned used = 1; used < table.size(); ++used)
        table[used] = static_cast<std::uint8_t>(std::bit_width(used) - static_cast<unsigned>(std::countr_zero(used)) -
                                                static_cast<unsigned>(std::popcount(used)));
    return table;
}();

// What playing a column from one hand position costs at best, and how.
struct ColumnFingering {
    std::uint32_t cost = 0;
    StringFrets frets = no_frets;
};

// A depth-first search of one column from a hand position: each pitch in
// turn on each string that can take it, or left out; a branch stops as soon
// as it costs as much as the best found. The strings that sound each pitch,
// and which of them the hand reaches from each position, are found once,
// for every position searched.
class ColumnSearch {
public:
    ColumnSearch(const ColumnPitches& column, const StringVectors& strings, const HandWeights& weights)
        : column_(column), weights_(weights), bass_(bass_tuning(strings))
    {
        // A fretted note is reached from the few positions around its fret
        // only, an open string from all: each choice is kept where it is
        // reached, in the order of the strings, the highest first.
        const std::int16_t lowest = lowest_open(strings);
        for (std::size_t i = 0; i < column.count; ++i) {
            for (std::size_t st = 0; st < strings.size(); ++st) {
                const std::int32_t fret = column.pitches[i] - strings.note_vect[st];
                if (fret < 0 || fret > highest_fret) continue;
                const std::int32_t nearest = fret == 0 ? 0 : std::max(0, fret - hand_frets - 1);
                const std::int32_t farthest = fret == 0
                                                  ? static_cast<std::int32_t>(hand_positions) - 1
                                                  : std::min(fret, static_cast<std::int32_t>(hand_positions) - 1);
                const std::uint32_t open =
                    strings.note_vect[st] == lowest ? weights.open_lowest : weights.open_string;
                for (std::int32_t p = nearest; p <= farthest; ++p) {
                    const std::uint32_t cost = note_cost(fret, p + 1, open);
                    if (cost == UINT32_MAX) continue;
                    Reach& reach = by_position_[static_cast<std::size_t>(p)];
                    reach.choices[i][reach.count[i]++] = {static_cast<std::uint8_t>(st),
                                                          static_cast<std::int8_t>(fret), cost};
                }
            }
        }
    }

    ColumnFingering run(std::size_t position)
    {
        reach_ = &by_position_[position];
        hand_ = hand_frets_from(static_cast<std::int32_t>(position) + 1);
        keep_least();
        best_cost_ = UINT32_MAX;
        best_frets_ = frets_ = none_played;
        lowest_ = highest_fret + 1;
        highest_ = 0;
        visit(0, 0, column_.dropped * weights_.left_out + weights_.position * static_cast<std::uint32_t>(position));
        ColumnFingering best{best_cost_, no_frets};
        for (std::size_t st = 0; st < column_strings; ++st)
            best.frets[st] = static_cast<std::int8_t>(best_frets_ >> (8 * st));
        return best;
    }

private:
    struct Choice {
        std::uint8_t string;
        std::int8_t fret;
        std::uint32_t cost; // from the hand at its position
    };
    // The choices of each pitch the hand reaches from one position; only
    // the first `count` of a pitch are written.
    struct Reach {
        std::array<std::array<Choice, column_strings>, column_strings> choices;
        std::array<std::uint8_t, column_strings> count{};
    };

    // The frets the hand covers with its index finger at `first`.
    std::int32_t hand_frets_from(std::int32_t first) const
    {
        return bass_ && first < bass_full_hand_from ? low_bass_hand_frets : hand_frets;
    }

    // The cost of a note at `fret` from the hand with its index finger at
    // `first`, or UINT32_MAX where the hand cannot reach it; `open` is the
    // price of its string played open.
    std::uint32_t note_cost(std::int32_t fret, std::int32_t first, std::uint32_t open) const
    {
        const std::int32_t hand = hand_frets_from(first);
        const bool inside = static_cast<std::uint32_t>(fret - first) < static_cast<std::uint32_t>(hand);
        const bool stretched = (fret == first - 1) | (fret == first + hand);
        const std::uint32_t fretted = inside ? 0 : stretched ? weights_.stretch : UINT32_MAX;
        return fret == 0 ? open : fretted;
    }

    // What the pitches from each on cost at least from the position, which
    // cuts a branch that cannot beat the best found (and no other).
    void keep_least()
    {
        std::uint32_t rest = 0;
        for (std::size_t i = column_.count; i-- > 0;) {
            std::uint32_t least = weights_.left_out;
            for (std::size_t c = 0; c < reach_->count[i]; ++c) least = std::min(least, reach_->choices[i][c].cost);
            rest += least;
            least_from_[i] = rest;
        }
        least_from_[column_.count] = 0;
    }

    std::uint32_t span_cost() const
    {
        if (lowest_ > highest_) return 0;
        const auto span = static_cast<std::uint32_t>(highest_ - lowest_);
        const auto hand = static_cast<std::uint32_t>(hand_);
        const std::uint32_t past = span > hand ? span - hand : 0;
        return span * weights_.span + past * weights_.past_span;
    }

    // The strings left out between the highest and the lowest the column plays.
    std::uint32_t skipped_cost(unsigned used_strings) const
    {
        return skipped_between[used_strings] * weights_.skipped_string;
    }

    void visit(std::size_t pitch, unsigned used_strings, std::uint32_t cost)
    {
        if (cost + span_cost() + least_from_[pitch] >= best_cost_) return;
        if (pitch == column_.count) {
            const std::uint32_t total = cost + span_cost() + skipped_cost(used_strings);
            if (total >= best_cost_) return;
            best_cost_ = total;
            best_frets_ = frets_;
            return;
        }
        for (std::size_t c = 0; c < reach_->count[pitch]; ++c) {
            const Choice choice = reach_->choices[pitch][c];
            if ((used_strings >> choice.string) & 1U) continue;
            const std::int32_t lowest = lowest_, highest = highest_;
            if (choice.fret > 0) {
                lowest_ = std::min<std::int32_t>(lowest_, choice.fret);
                highest_ = std::max<std::int32_t>(highest_, choice.fret);
            }
            const std::uint64_t string_byte = std::uint64_t{0xFF} << (8 * choice.string);
            frets_ = (frets_ & ~string_byte) | std::uint64_t{static_cast<std::uint8_t>(choice.fret)}
                                                   << (8 * choice.string);
            visit(pitch + 1, used_strings | 1U << choice.string, cost + choice.cost);
            frets_ |= string_byte;
            lowest_ = lowest;
            highest_ = highest;
        }
        visit(pitch + 1, used_strings, cost + weights_.left_out);
    }

    const ColumnPitches& column_;
    const HandWeights& weights_;
    bool bass_;
    std::int32_t hand_ = hand_frets; // the frets the hand covers from the position searched
    std::array<Reach, hand_positions> by_position_;
    const Reach* reach_ = nullptr; // the position searched
    std::array<std::uint32_t, column_strings + 1> least_from_{};
    // The frets so far and of the best found, a byte a string from the
    // lowest byte, 0xFF (-1) for none: written and read whole, since an
    // array written a byte at a time and then read whole stalls the
    // processor on every fingering found.
    static constexpr std::uint64_t none_played = ~std::uint64_t{0};
    std::uint64_t frets_ = none_played;
    std::uint64_t best_frets_ = none_played;
    std::uint32_t best_cost_ = UINT32_MAX;
    std::int32_t lowest_ = highest_fret + 1; // of the fretted notes so far
    std::int32_t highest_ = 0;
};

// What an electric guitar's open string costs but the lowest's: more than a
// stretch, so that the hand frets a note a fret outside it rather than take
// the open string, less than the least move, so that an open note still
// spares the hand a shift there and back.
constexpr std::uint32_t electric_open_string = 180;

} // namespace

HandWeights hand_weights_for(Instrument instrument)
{
    HandWeights weights;
    if (instrument == Instrument::electric_guitar) weights.open_string = electric_open_string;
    return weights;
}

ColumnChoices column_choices(const ColumnPitches& column, const StringVectors& strings, const HandWeights& weights)
{
    ColumnSearch search(column, strings, weights);
    ColumnChoices choices;
    for (std::size_t p = 0; p < hand_positions; ++p) {
        const ColumnFingering best = search.run(p);
        choices.costs[p] = best.cost;
        choices.frets[p] = best.frets;
    }
    return choices;
}

std::uint32_t move_cost(std::size_t from, std::size_t to, const HandWeights& weights)
{
    if (from == to) return 0;
    const std::size_t frets = from < to ? to - from : from - to;
    return weights.shift + weights.shift_fret * static_cast<std::uint32_t>(frets);
}

} // namespace fretscribe

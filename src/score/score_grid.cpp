/*
 * Turns the rhythm grid and the timeline's meters into one count of divisions a quarter note, then
 * derives from it the point sets onsets are rounded to and the table of single-note values. The
 * constructor does this in a fixed order, since points and lengths are fractions of the final
 * quarter_. The lookups afterwards only read what it built. A grid that cannot be served throws,
 * some only once the table is found to lack a value of one division.
 */
#include "score/score_grid.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "score/meter_layout.h"

namespace fretscribe {
namespace {

constexpr std::uint64_t largest_quarter = 1 << 20; // divisions a quarter note, at most

// Each odd number of notes in the time of the largest power of two below it:
// 3 in 2, 5 in 4, 9 in 8.
std::pair<int, int> tuplet_ratio(std::uint64_t steps)
{
    while (steps % 2 == 0) steps /= 2;
    // Ends at the largest power of two below an odd count above 1: 9 goes 1, 2, 4, 8. A count of 0
    // would never leave the halving above, so callers pass at least 1.
    int normal = 1;
    while (static_cast<std::uint64_t>(normal) * 2 < steps) normal *= 2;
    return {static_cast<int>(steps), normal};
}

} // namespace

ScoreGrid::ScoreGrid(const Timeline& timeline, const Grid& grid)
{
    if (grid.divisions.empty()) throw std::invalid_argument("an empty rhythm grid");
    const std::uint32_t division = timeline.division;
    const auto widen = [&](std::uint64_t steps) {
        quarter_ = std::lcm(quarter_, steps);
        // Checked after every step, so the next multiple is of a number up to 2^20 and an int,
        // which fits 64 bits.
        if (quarter_ > largest_quarter) throw std::invalid_argument("a rhythm grid too fine to write");
    };
    for (const int steps : grid.divisions) {
        if (steps < 1) throw std::invalid_argument("a rhythm grid step of less than 1");
        widen(static_cast<std::uint64_t>(steps));
    }
    for (const MeterChange& meter : timeline.meters) {
        if (valid_meter(meter) && meter.beat_type > 4) widen(static_cast<std::uint64_t>(meter.beat_type / 4));
    }
    using Points = std::vector<std::uint64_t>;
    const auto points_of = [&](int steps, Points& points) {
        for (int k = 0; k <= steps; ++k) {
            // Exact, as quarter_ is already a multiple of steps.
            points.push_back(quarter_ * static_cast<std::uint64_t>(k) / static_cast<std::uint64_t>(steps));
        }
        // The points of several grids may gather in one list, and all share 0 and the quarter's
        // end: steps 3 and 4 give 0, 3, 4, 6, 8, 9, 12.
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
    };
    std::vector<int> steps_in_order = grid.divisions;
    std::sort(steps_in_order.begin(), steps_in_order.end()); // of tuplet grids that fit alike, the coarser
    Points all, straight;
    for (const int steps : steps_in_order) {
        points_of(steps, all);
        const bool power_of_two = (steps & (steps - 1)) == 0;
        if (power_of_two) {
            points_of(steps, straight);
        } else {
            Points tuplet;
            points_of(steps, tuplet);
            tuplets_.emplace_back(std::move(tuplet), division, quarter_);
        }
    }
    all_ = GridPoints(std::move(all), division, quarter_);
    straight_ = GridPoints(std::move(straight), division, quarter_);

    std::vector<std::pair<int, int>> ratios{{1, 1}};
    for (const int steps : grid.divisions) ratios.push_back(tuplet_ratio(static_cast<std::uint64_t>(steps)));
    // Steps 3 and 5 cut the quarter into 15, and only 15 in 8 shows a single division.
    ratios.push_back(tuplet_ratio(quarter_));
    std::sort(ratios.begin(), ratios.end());
    ratios.erase(std::unique(ratios.begin(), ratios.end()), ratios.end()); // a power of two gives 1 in 1
    for (const auto& [actual, normal] : ratios) {
        const int most_dots = actual == 1 ? 2 : 0;
        for (int type = 0; type < note_type_count; ++type) {
            const int shift = type - quarter_type; // a whole note is 2 to the 2 quarters
            for (int dots = 0; dots <= most_dots; ++dots) {
                // quarter_ * 2^shift * (2 - 2^-dots) * normal / actual
                std::uint64_t numerator =
                    quarter_ * ((std::uint64_t{2} << dots) - 1) * static_cast<std::uint64_t>(normal)
                    << std::max(shift, 0);
                // With 12 divisions a dotted eighth is 36 / 4 = 9 and a triplet eighth 24 / 6 = 4;
                // a plain 32nd, 12 / 8, is not whole and is skipped.
                std::uint64_t denominator = static_cast<std::uint64_t>(actual) << (dots + std::max(-shift, 0));
                if (numerator % denominator != 0) continue;
                const std::uint64_t length = numerator / denominator;
                // A tuplet longer than a beat would hide where the beat falls.
                if (actual != 1 && length >= quarter_) continue;
                values_.push_back({length, type, dots, actual, normal});
            }
        }
    }
    std::stable_sort(values_.begin(), values_.end(), [](const NoteValue& a, const NoteValue& b) {
        if (a.length != b.length) return a.length > b.length;
        if ((a.actual == 1) != (b.actual == 1)) return a.actual == 1;
        return a.dots < b.dots;
    });
    values_.erase(std::unique(values_.begin(), values_.end(),
                              [](const NoteValue& a, const NoteValue& b) { return a.length == b.length; }),
                  values_.end());
    // Every length must be a sum of these; one division makes any.
    if (values_.empty() || values_.back().length != 1) {
        throw std::invalid_argument("a rhythm grid finer than a 1024th note");
    }
    std::vector<std::uint64_t> lengths;
    for (const NoteValue& value : values_) lengths.push_back(value.length);
    // An index found here is used directly in values_, so both must keep the same order.
    value_index_ = LengthIndex(std::move(lengths));
}

const GridPoints& ScoreGrid::points_holding(std::uint64_t position) const
{
    if (straight_.holds(position)) return straight_;
    for (const GridPoints& points : tuplets_) {
        if (points.holds(position)) return points;
    }
    // With steps 4 and 3, position 6 is straight, 4 a triplet's, and 1, on neither, ends here
    // unchecked.
    return all_;
}

} // namespace fretscribe

#include "score/grid_points.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace fretscribe {

namespace {

// Past this many ticks a quarter note the table would take more memory
// than the search saves time (16 bytes a tick).
constexpr std::uint32_t largest_tabled_division = 1 << 14;

std::uint64_t distance(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

} // namespace

GridPoints::GridPoints(std::vector<std::uint64_t> points, std::uint32_t division, std::uint64_t quarter)
    : points_(std::move(points)), division_(division), quarter_(quarter)
{
    if (points_.empty() || division_ > largest_tabled_division) return;
    // The nearest point only moves on as the tick does: one sweep of both.
    nearest_.resize(division_);
    std::size_t k = 0;
    for (std::uint32_t into = 0; into < division_; ++into) {
        const std::uint64_t scaled = std::uint64_t{into} * quarter_;
        while (k + 1 < points_.size() &&
               distance(points_[k + 1] * division_, scaled) <= distance(points_[k] * division_, scaled)) {
            ++k;
        }
        nearest_[into] = {points_[k], distance(points_[k] * division_, scaled)};
    }
}

GridPoints::Place GridPoints::nearest_by_search(std::uint64_t into) const
{
    const std::uint64_t scaled = into * quarter_;
    Place best{0, std::numeric_limits<std::uint64_t>::max()};
    for (const std::uint64_t point : points_) {
        const std::uint64_t miss = distance(point * division_, scaled);
        if (miss <= best.miss) best = {point, miss}; // a tie goes to the later point
        if (miss == 0) break;                        // on the point: no later one ties it
    }
    return best;
}

GridPoints::Fit GridPoints::fit_by_search(std::uint64_t tick) const
{
    const Place place = nearest_by_search(tick % division_);
    return {tick / division_ * quarter_ + place.point, place.miss, tick / division_};
}

std::uint64_t GridPoints::next_after(std::uint64_t position) const
{
    const std::uint64_t into = position % quarter_;
    return position - into + *std::upper_bound(points_.begin(), points_.end(), into);
}

bool GridPoints::holds(std::uint64_t position) const
{
    return std::binary_search(points_.begin(), points_.end(), position % quarter_);
}

} // namespace fretscribe

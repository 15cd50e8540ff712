#pragma once
// The points of one rhythm grid inside a quarter note, and where a tick of
// the file falls on them. A score asks this for every column's onset and
// end, so each place a tick can have inside its quarter note (one of the
// file's division) is worked out once, when the table stays small.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fretscribe {

class GridPoints {
public:
    // `points`: sorted, distinct, from 0 to `quarter` (the divisions a
    // quarter note is cut into); `division`: the file's ticks a quarter note.
    GridPoints(std::vector<std::uint64_t> points, std::uint32_t division, std::uint64_t quarter);
    GridPoints() = default;

    // The nearest point to a tick (a tie goes to the later point), as a
    // position in divisions from the start, and how far it misses it, in
    // ticks times `quarter` (so that every miss is a whole number).
    struct Fit {
        std::uint64_t position = 0;
        std::uint64_t miss = 0;
        std::uint64_t quarter_note = 0; // the tick's, from 0
    };
    Fit fit(std::uint64_t tick) const
    {
        const std::uint64_t quarters = tick / division_;
        const std::uint64_t into = tick % division_;
        const Place place = nearest_.empty() ? nearest_by_search(into) : nearest_[static_cast<std::size_t>(into)];
        return {quarters * quarter_ + place.point, place.miss, quarters};
    }
    // The same, from the points one by one: what the table holds.
    Fit fit_by_search(std::uint64_t tick) const;

    // The first point after a position, in divisions.
    std::uint64_t next_after(std::uint64_t position) const;
    // Whether a position, in divisions, lies on a point.
    bool holds(std::uint64_t position) const;
    bool empty() const { return points_.empty(); }

private:
    struct Place {
        std::uint64_t point = 0; // in divisions into the quarter note
        std::uint64_t miss = 0;
    };
    Place nearest_by_search(std::uint64_t into) const;

    std::vector<std::uint64_t> points_;
    std::uint32_t division_ = 1;
    std::uint64_t quarter_ = 1;
    std::vector<Place> nearest_; // by ticks into a quarter note; empty for a large division
};

} // namespace fretscribe

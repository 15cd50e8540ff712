#pragma once
// The divisions a score cuts a quarter note into, the grids its onsets are
// rounded to, and every value a single note can show in them.
//
// A quarter note is cut into the least common multiple of the grid's steps
// (and of the notes of a beat type finer than a quarter, so that a 7/16
// measure is whole). The values are every type with up to two dots, and in
// the grid's tuplets, down to one division: a length no single value shows
// is several tied together.

#include <cstdint>
#include <optional>
#include <vector>

#include "music/timeline.h"
#include "score/grid_points.h"
#include "score/length_index.h"
#include "score/score_events.h"

namespace fretscribe {

// The grid onsets and durations are rounded to: each value divides a quarter
// note into that many equal steps (4: sixteenths; 3: eighth-note triplets).
struct Grid {
    std::vector<int> divisions{4, 3};
};

class ScoreGrid {
public:
    // Throws std::invalid_argument when the grid is empty, holds a value
    // below 1 or is finer than a 1024th note; the timeline's division is above 0.
    ScoreGrid(const Timeline& timeline, const Grid& grid);

    std::uint64_t quarter() const { return quarter_; }       // divisions a quarter note
    const GridPoints& all() const { return all_; }           // of all the grid's values
    const GridPoints& straight() const { return straight_; } // of its powers of two (none when it has none)
    const std::vector<GridPoints>& tuplets() const { return tuplets_; } // of each of its other values
    const std::vector<NoteValue>& values() const { return values_; }    // longest first
    // The value a single note shows a length with, if any.
    const NoteValue* single_value(std::uint64_t length) const
    {
        const std::optional<std::size_t> index = value_index_.find(length);
        return index ? &values_[*index] : nullptr;
    }
    // The first grid with a point at a position: straight, tuplets, the whole.
    const GridPoints& points_holding(std::uint64_t position) const;

private:
    std::uint64_t quarter_ = 1;
    GridPoints all_;
    GridPoints straight_;
    std::vector<GridPoints> tuplets_;
    std::vector<NoteValue> values_;
    LengthIndex value_index_;
};

} // namespace fretscribe

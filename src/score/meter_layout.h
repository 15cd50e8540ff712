#pragma once
// Where measures fall, one rule for every writer: measures of 4/4 until the
// first meter change; each change takes effect at the first bar line at or
// after its tick, so that every measure holds exactly its time signature; a
// later change for the same bar line wins. Meters with beats outside 1 to
// 255 or a beat type that is not a power of two up to 64 are left out.
//
// Positions are in units a writer chooses (divisions of a quarter note, or
// parts of a tick) in which every measure is a whole number of them.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "music/timeline.h"

namespace fretscribe {

bool valid_meter(const MeterChange& meter);

// A stretch of measures of one time signature, starting at a bar line.
struct MeterStretch {
    std::uint64_t start = 0;
    std::uint64_t measure_length = 0;
    std::uint64_t note_length = 0; // of the beat type's note
    std::uint64_t first_measure = 1;
    int beats = 4;
    int beat_type = 4;
};

// A meter change kept, and the measure its time signature starts at.
struct MeterStart {
    std::uint64_t tick = 0; // as the file holds it
    int beats = 4;
    int beat_type = 4;
    std::uint64_t measure = 1;
};

class MeterLayout {
public:
    MeterLayout() = default;
    // `whole`: the units of a whole note, which every valid beat type
    // divides; `position(tick)`: a tick in those units, rounded up.
    template <typename Position>
    MeterLayout(const std::vector<MeterChange>& changes, std::uint64_t whole, Position position) : whole_(whole)
    {
        stretches_.push_back(stretch_of(0, 4, 4, 1));
        std::vector<MeterChange> sorted = changes;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const MeterChange& a, const MeterChange& b) { return a.tick < b.tick; });
        for (const MeterChange& change : sorted) {
            if (valid_meter(change)) add(change, position(change.tick));
        }
    }

    // The first bar line at or after a position, and the last at or before it.
    std::uint64_t bar_at_or_after(std::uint64_t position) const;
    std::uint64_t bar_at_or_before(std::uint64_t position) const;
    // From the start of the file, each of another time signature than the one before.
    const std::vector<MeterStretch>& stretches() const { return stretches_; }
    // Every valid change, in order of tick.
    const std::vector<MeterStart>& changes() const { return changes_; }

private:
    MeterStretch stretch_of(std::uint64_t start, int beats, int beat_type, std::uint64_t first_measure) const;
    const MeterStretch& stretch_at(std::uint64_t position) const;
    void add(const MeterChange& change, std::uint64_t position);

    std::uint64_t whole_ = 4;
    std::vector<MeterStretch> stretches_;
    std::vector<MeterStart> changes_;
};

} // namespace fretscribe

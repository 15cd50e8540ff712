#pragma once
// Where a tick of the file falls in time and in the score: seconds from its
// tempo changes, measure and beat from its meter changes, for the JSON
// document's notes.
//
// - Until the first tempo change a quarter note lasts 500000 microseconds
//   (120 a minute), as MIDI plays it; a change at a tick holds from there,
//   a later one at the same tick replacing it. Tempos of 0 are left out.
// - Measures fall as score/meter_layout.h lays them out, in 1/64 ticks so
//   that every measure and beat is a whole number of them. Beats are the
//   time signature's own (eighths in 6/8).

#include <cstdint>
#include <vector>

#include "music/timeline.h"
#include "score/meter_layout.h"

namespace fretscribe {

// A time as whole microseconds, rounded to the nearest (a half rounds up).
using Microseconds = std::uint64_t;

// A place in the score: its measure from 1, and its beat from 1 with the
// part of a beat after it in millionths, cut short.
struct ScorePlace {
    std::uint64_t measure = 1;
    std::uint64_t beat = 1;
    std::uint32_t beat_millionths = 0;
};

class TimeMap {
public:
    // The timeline's changes in order of tick; its division is above 0.
    explicit TimeMap(const Timeline& timeline);

    // Any tick, in any order: a search of the tempo changes.
    Microseconds time_at(std::uint64_t tick) const;
    // Ticks in the order of a track's onsets, each at or after the one
    // before: the map keeps its place, so that a track costs one pass.
    Microseconds time_at_onset(std::uint64_t tick);
    ScorePlace place_at_onset(std::uint64_t tick);
    // A tick at or after the last onset (a note's end): a search of the
    // tempo changes from there.
    Microseconds time_after_onset(std::uint64_t tick) const;
    // The time from the last onset to `ticks` after it (a note's length):
    // time_after_onset(onset + ticks) - time_at_onset(onset), worked out
    // from the onset's own time while the tempo holds, and kept for the
    // next note, as the notes of a chord mostly last as long.
    Microseconds length_after_onset(std::uint64_t ticks);
    // A new track starts from the file's start.
    void restart();

    // The tempo changes kept, and each meter change with the measure it
    // starts at, in order.
    struct Tempo {
        std::uint64_t tick = 0;
        std::uint32_t microseconds_per_quarter = 500000;
        Microseconds at = 0;
    };
    using Meter = MeterStart;
    const std::vector<Tempo>& tempos() const { return tempo_changes_; }
    const std::vector<Meter>& meters() const { return meters_.changes(); }

private:
    // A stretch of one tempo, in ticks, and its start in microseconds with
    // the part of one left over, in 1/division.
    struct TempoStretch {
        std::uint64_t start = 0;
        std::uint32_t microseconds_per_quarter = 500000;
        std::uint64_t microseconds = 0;
        std::uint64_t remainder = 0;
    };
    // A time in whole microseconds and the part of one left, in 1/division.
    struct ExactTime {
        std::uint64_t microseconds = 0;
        std::uint64_t remainder = 0;
    };
    ExactTime exact_time(const TempoStretch& stretch, std::uint64_t tick) const;
    Microseconds rounded(ExactTime time) const;
    Microseconds time_in(const TempoStretch& stretch, std::uint64_t tick) const;

    std::uint64_t division_;
    std::vector<TempoStretch> tempo_stretches_; // the first from tick 0
    MeterLayout meters_;                        // in 1/64 ticks
    std::vector<Tempo> tempo_changes_;
    std::size_t tempo_at_ = 0; // the stretches of the last onset
    std::size_t meter_at_ = 0;
    std::uint64_t onset_tick_ = 0; // the last onset and its time
    ExactTime onset_exact_;
    Microseconds onset_time_ = 0;
    // The last length worked out: what it depends on, and what it was.
    struct Length {
        std::uint64_t ticks = ~std::uint64_t{0};
        std::uint64_t onset_remainder = 0;
        std::size_t stretch = 0;
        Microseconds length = 0;
    };
    Length last_length_;
    std::uint64_t measure_start_ = 0; // the measure of the last onset, in 1/64 ticks
    std::uint64_t measure_ = 1;
};

} // namespace fretscribe

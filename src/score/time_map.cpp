#include "score/time_map.h"

#include <algorithm>
#include <stdexcept>

namespace fretscribe {

namespace {

// Positions in the score are kept in 1/64 ticks: a 64th is the shortest beat.
constexpr std::uint64_t parts_of_a_tick = 64;

} // namespace

TimeMap::TimeMap(const Timeline& timeline) : division_(timeline.division)
{
    if (division_ == 0) throw std::invalid_argument("a timeline of 0 ticks a quarter note");
    tempo_stretches_.push_back({});
    for (const TempoChange& change : timeline.tempos) {
        if (change.microseconds_per_quarter == 0) continue; // no time to take
        TempoStretch& last = tempo_stretches_.back();
        if (change.tick == last.start) {
            last.microseconds_per_quarter = change.microseconds_per_quarter;
        } else {
            // The next stretch starts from the exact time, its fraction kept.
            const ExactTime start = exact_time(last, change.tick);
            tempo_stretches_.push_back(
                {change.tick, change.microseconds_per_quarter, start.microseconds, start.remainder});
        }
        tempo_changes_.push_back({change.tick, change.microseconds_per_quarter, time_at(change.tick)});
    }

    meters_ = MeterLayout(timeline.meters, 4 * division_ * parts_of_a_tick,
                          [](std::uint64_t tick) { return tick * parts_of_a_tick; });
}

TimeMap::ExactTime TimeMap::exact_time(const TempoStretch& stretch, std::uint64_t tick) const
{
    const std::uint64_t ticks = tick - stretch.start;
    // One division while the product fits (a tempo is 24 bits, a division
    // 16), which is for any stretch shorter than 2^39 ticks.
    if (ticks < std::uint64_t{1} << 39) {
        const std::uint64_t scaled = ticks * stretch.microseconds_per_quarter + stretch.remainder;
        return {stretch.microseconds + scaled / division_, scaled % division_};
    }
    const std::uint64_t scaled = (ticks % division_) * stretch.microseconds_per_quarter + stretch.remainder;
    return {stretch.microseconds + ticks / division_ * stretch.microseconds_per_quarter + scaled / division_,
            scaled % division_};
}

Microseconds TimeMap::rounded(ExactTime time) const
{
    return time.microseconds + (2 * time.remainder >= division_ ? 1 : 0);
}

Microseconds TimeMap::time_in(const TempoStretch& stretch, std::uint64_t tick) const
{
    return rounded(exact_time(stretch, tick));
}

Microseconds TimeMap::time_at(std::uint64_t tick) const
{
    const auto after = std::upper_bound(tempo_stretches_.begin(), tempo_stretches_.end(), tick,
                                        [](std::uint64_t at, const TempoStretch& s) { return at < s.start; });
    return time_in(*(after - 1), tick);
}

Microseconds TimeMap::time_after_onset(std::uint64_t tick) const
{
    const auto after = std::upper_bound(tempo_stretches_.begin() + static_cast<std::ptrdiff_t>(tempo_at_) + 1,
                                        tempo_stretches_.end(), tick,
                                        [](std::uint64_t at, const TempoStretch& s) { return at < s.start; });
    return time_in(*(after - 1), tick);
}

Microseconds TimeMap::time_at_onset(std::uint64_t tick)
{
    while (tempo_at_ + 1 < tempo_stretches_.size() && tempo_stretches_[tempo_at_ + 1].start <= tick) ++tempo_at_;
    onset_tick_ = tick;
    onset_exact_ = exact_time(tempo_stretches_[tempo_at_], tick);
    onset_time_ = rounded(onset_exact_);
    return onset_time_;
}

Microseconds TimeMap::length_after_onset(std::uint64_t ticks)
{
    const std::uint64_t end = onset_tick_ + ticks;
    const bool tempo_holds = tempo_at_ + 1 == tempo_stretches_.size() || end < tempo_stretches_[tempo_at_ + 1].start;
    // The product below fits as in exact_time; an end past the last tick wraps.
    if (!tempo_holds || ticks >= std::uint64_t{1} << 39 || end < onset_tick_)
        return time_after_onset(end) - onset_time_;
    // Within one tempo the length depends only on the ticks and on the
    // part of a microsecond the onset falls after.
    const Length key{ticks, onset_exact_.remainder, tempo_at_, 0};
    if (key.ticks != last_length_.ticks || key.onset_remainder != last_length_.onset_remainder ||
        key.stretch != last_length_.stretch) {
        const std::uint64_t scaled =
            ticks * tempo_stretches_[tempo_at_].microseconds_per_quarter + key.onset_remainder;
        const ExactTime end_time{onset_exact_.microseconds + scaled / division_, scaled % division_};
        last_length_ = key;
        last_length_.length = rounded(end_time) - onset_time_;
    }
    return last_length_.length;
}

ScorePlace TimeMap::place_at_onset(std::uint64_t tick)
{
    const std::uint64_t position = tick * parts_of_a_tick;
    const std::vector<MeterStretch>& stretches = meters_.stretches();
    while (meter_at_ + 1 < stretches.size() && stretches[meter_at_ + 1].start <= position) {
        ++meter_at_;
        measure_start_ = stretches[meter_at_].start;
        measure_ = stretches[meter_at_].first_measure;
    }
    const MeterStretch& stretch = stretches[meter_at_];
    // Most onsets fall in the measure of the one before or the next: only
    // a longer step needs a division.
    if (position - measure_start_ >= stretch.measure_length) {
        measure_start_ += stretch.measure_length;
        ++measure_;
        if (position - measure_start_ >= stretch.measure_length) {
            const std::uint64_t measures = (position - measure_start_) / stretch.measure_length;
            measure_start_ += measures * stretch.measure_length;
            measure_ += measures;
        }
    }
    const std::uint64_t into_measure = position - measure_start_;
    const std::uint64_t into_beat = into_measure % stretch.note_length;
    ScorePlace place;
    place.measure = measure_;
    place.beat = 1 + into_measure / stretch.note_length;
    place.beat_millionths = static_cast<std::uint32_t>(into_beat * 1000000 / stretch.note_length);
    return place;
}

void TimeMap::restart()
{
    tempo_at_ = 0;
    meter_at_ = 0;
    measure_start_ = 0;
    measure_ = 1;
}

} // namespace fretscribe

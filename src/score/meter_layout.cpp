/*
 * Lays time signatures out as stretches of equal measures and answers bar line questions from
 * them. The constructor hands valid changes to add in tick order; add moves each up to a bar line
 * of the stretches so far, so the measures before it stay whole. Questions find their stretch by
 * binary search, then count whole measures from its start.
 */
#include "score/meter_layout.h"

namespace fretscribe {

bool valid_meter(const MeterChange& meter)
{
    // Beats fit the file's byte; a beat type finer than a 64th could not be
    // cut into notes a grid step long.
    const bool power_of_two = meter.beat_type > 0 && (meter.beat_type & (meter.beat_type - 1)) == 0;
    return meter.beats >= 1 && meter.beats <= 255 && power_of_two && meter.beat_type <= 64;
}

MeterStretch MeterLayout::stretch_of(std::uint64_t start, int beats, int beat_type, std::uint64_t first_measure) const
{
    const std::uint64_t note = whole_ / static_cast<std::uint64_t>(beat_type);
    return {start, note * static_cast<std::uint64_t>(beats), note, first_measure, beats, beat_type};
}

void MeterLayout::add(const MeterChange& change, std::uint64_t position)
{
    const std::uint64_t bar = bar_at_or_after(position);
    const MeterStretch& last = stretches_.back();
    const std::uint64_t measure = last.first_measure + (bar - last.start) / last.measure_length;
    // Recorded even when the time signature stays the same and no stretch is added.
    changes_.push_back({change.tick, change.beats, change.beat_type, measure});
    const auto same = [](const MeterStretch& a, const MeterStretch& b) {
        return a.beats == b.beats && a.beat_type == b.beat_type;
    };
    const MeterStretch stretch = stretch_of(bar, change.beats, change.beat_type, measure);
    if (bar == last.start) {
        stretches_.back() = stretch;
        // Replacing a stretch can make it equal to the one before: 3/4, then 4/4 at the same bar
        // line after a stretch of 4/4. Dropping it keeps neighbours different.
        if (stretches_.size() > 1 && same(stretches_[stretches_.size() - 2], stretch)) stretches_.pop_back();
    } else if (!same(last, stretch)) {
        stretches_.push_back(stretch);
    }
}

// The last stretch that starts at or before the position.
const MeterStretch& MeterLayout::stretch_at(std::uint64_t position) const
{
    const auto after = std::upper_bound(stretches_.begin(), stretches_.end(), position,
                                        [](std::uint64_t at, const MeterStretch& s) { return at < s.start; });
    return after == stretches_.begin() ? stretches_.front() : *(after - 1);
}

std::uint64_t MeterLayout::bar_at_or_before(std::uint64_t position) const
{
    const MeterStretch& stretch = stretch_at(position);
    if (position <= stretch.start) return stretch.start;
    return stretch.start + (position - stretch.start) / stretch.measure_length * stretch.measure_length;
}

std::uint64_t MeterLayout::bar_at_or_after(std::uint64_t position) const
{
    const MeterStretch& stretch = stretch_at(position);
    if (position <= stretch.start) return stretch.start;
    // Adding the length less one rounds up, while a position already on a bar line stays there.
    const std::uint64_t bars = (position - stretch.start + stretch.measure_length - 1) / stretch.measure_length;
    return stretch.start + bars * stretch.measure_length;
}

} // namespace fretscribe

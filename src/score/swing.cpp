#include "score/swing.h"

namespace fretscribe {

namespace {

// A passage being gathered: where it starts, its evidence, and the straight
// beats that follow one another at its end.
class Passage {
public:
    Passage(std::vector<TickRange>& found, const SwingWeights& weights) : found_(found), weights_(weights) {}

    // The next quarter note with onsets, from `start` in ticks.
    void add_beat(const BeatPoints& points, std::uint64_t start)
    {
        if (points.swung()) {
            if (!open_) {
                open_ = true;
                range_.start = start;
                swung_ = 0;
                straight_ = 0;
            }
            ++swung_;
            straight_run_ = 0;
        } else if (open_ && points.straight()) {
            if (straight_run_ == 0) run_start_ = start;
            ++straight_run_;
            ++straight_;
            if (straight_run_ == weights_.straight_beats_to_end) {
                // The run is straight playing, not the passage's.
                straight_ -= straight_run_;
                range_.end = run_start_;
                close();
            }
        }
    }

    // The notes are over: an open passage lasts as long as the part.
    void end()
    {
        range_.end = to_the_end;
        close();
    }

private:
    // The passage, when it is one, goes to the list.
    void close()
    {
        if (open_ && swung_ >= weights_.least_swung_beats && swung_ >= weights_.swung_per_straight * straight_)
            found_.push_back(range_);
        open_ = false;
        straight_run_ = 0;
    }

    std::vector<TickRange>& found_;
    const SwingWeights& weights_;
    bool open_ = false;
    TickRange range_;
    std::uint64_t swung_ = 0, straight_ = 0;
    std::uint64_t straight_run_ = 0, run_start_ = 0;
};

} // namespace

BeatPlace beat_place(std::uint64_t tick, std::uint32_t division)
{
    // Halfway between neighbouring points, in 1/24 of a quarter note: the
    // beat 0, sixteenths 6 and 18, thirds 8 and 16, the half 12.
    const std::uint64_t quarter = tick / division;
    const std::uint64_t into = tick % division * 24;
    const std::uint64_t d = division;
    if (into < 3 * d) return {quarter, BeatPoint::on_beat};
    if (into < 7 * d) return {quarter, BeatPoint::first_sixteenth};
    if (into < 10 * d) return {quarter, BeatPoint::first_third};
    if (into < 14 * d) return {quarter, BeatPoint::half};
    if (into < 17 * d) return {quarter, BeatPoint::second_third};
    if (into < 21 * d) return {quarter, BeatPoint::last_sixteenth};
    return {quarter + 1, BeatPoint::on_beat};
}

bool BeatPoints::long_short() const
{
    const std::uint8_t pair = bit(BeatPoint::on_beat) | bit(BeatPoint::second_third);
    return (bits_ & bit(BeatPoint::second_third)) != 0 && (bits_ & ~pair) == 0;
}

bool BeatPoints::straight() const
{
    const std::uint8_t thirds = bit(BeatPoint::first_third) | bit(BeatPoint::second_third);
    return (bits_ & bit(BeatPoint::half)) != 0 && (bits_ & thirds) == 0;
}

std::vector<TickRange> swung_passages(const NoteStore& notes, std::uint32_t division, const SwingWeights& weights)
{
    std::vector<TickRange> found;
    if (division == 0) return found;
    Passage passage(found, weights);
    std::uint64_t tick = 0;
    std::uint64_t quarter = 0;
    BeatPoints points;
    const auto end_beat = [&] {
        passage.add_beat(points, quarter * division);
        points = BeatPoints{};
    };
    for (const stored_note note : notes) {
        tick += note.dt;
        const BeatPlace place = beat_place(tick, division);
        if (place.quarter_note != quarter && !points.empty()) end_beat();
        quarter = place.quarter_note;
        points.add(place.point);
    }
    if (!points.empty()) end_beat();
    passage.end();
    return found;
}

} // namespace fretscribe

#include "score/swing.h"

#include <algorithm>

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

// Halfway between neighbouring points, in 1/24 of a quarter note: the beat
// 0, the sixteenths 6 and 18, the thirds 8 and 16, the half 12, and the next
// beat 24.
std::uint64_t early_beat_from(std::uint64_t quarter_note, std::uint32_t division)
{
    // The first tick at least 21/24 of the way.
    return quarter_note * division + (std::uint64_t{21} * division + 23) / 24;
}

std::uint64_t quarter_note_of(std::uint64_t tick, std::uint32_t division)
{
    return (tick + division - (early_beat_from(0, division))) / division;
}

BeatPoint beat_point(std::uint64_t into, std::uint32_t division)
{
    const std::uint64_t at = into * 24;
    const std::uint64_t d = division;
    if (at < 3 * d) return BeatPoint::on_beat;
    if (at < 7 * d) return BeatPoint::first_sixteenth;
    if (at < 10 * d) return BeatPoint::first_third;
    if (at < 14 * d) return BeatPoint::half;
    if (at < 17 * d) return BeatPoint::second_third;
    return BeatPoint::last_sixteenth;
}

BeatReading::BeatReading(std::uint64_t quarter_note, std::uint32_t division, std::int64_t track_lag)
    : quarter_note_(quarter_note), start_(quarter_note * division), beat_(start_), track_lag_(track_lag),
      division_(division), strum_(division / 16)
{
    // Before the file's start, the beat falls at it.
    if (track_lag >= 0 || start_ >= static_cast<std::uint64_t>(-track_lag))
        beat_ = start_ + static_cast<std::uint64_t>(track_lag);
}

std::int64_t BeatReading::lag() const
{
    return beat_ >= start_ ? static_cast<std::int64_t>(beat_ - start_) : -static_cast<std::int64_t>(start_ - beat_);
}

void BeatReading::add(std::uint64_t tick)
{
    const bool first = points_.empty();
    if (!first && tick - cluster_ < strum_) return;
    cluster_ = tick;
    // Near the beat: within an eighth of a beat of where it falls, and of
    // the quarter note's start (an onset before that is the beat before's).
    const bool near_beat = (tick < beat_ ? beat_ - tick : tick - beat_) * 8 < division_;
    const bool near_start = tick < start_ || beat_point(tick - start_, division_) == BeatPoint::on_beat;
    if (first && near_beat && near_start) {
        beat_ = tick;
        played_beat_ = true;
        points_.add(BeatPoint::on_beat);
        return;
    }
    points_.add(tick < beat_ ? BeatPoint::last_sixteenth : beat_point(tick - beat_, division_));
}

std::uint64_t BeatReading::straightened(std::uint64_t tick) const
{
    if (tick < beat_ || tick - beat_ >= division_) return tick;
    const std::uint64_t into = tick - beat_;
    const std::uint64_t d = division_;
    // Up to two thirds, 3/4 of the way; after, the half and 3/2 of the way
    // past two thirds: (3 * into - d) / 2.
    if (3 * into <= 2 * d) return beat_ + (3 * into + 2) / 4;
    return beat_ + (3 * into - d + 1) / 2;
}

const BeatReading* BeatTracker::add(std::uint64_t tick)
{
    if (started_ && tick >= current_from_ && tick < current_to_) {
        current_.add(tick);
        return nullptr;
    }
    // Onsets come in order: mostly in the next quarter note, found without a division.
    const bool next = started_ && tick >= current_to_ && tick - current_to_ < division_;
    const std::uint64_t quarter_note = next ? current_.quarter_note() + 1 : quarter_note_of(tick, division_);
    const bool completes = started_;
    if (started_) {
        if (current_.played_beat()) learn_lag(current_.lag());
        done_ = current_;
        done_any_ = true;
    }
    current_ = BeatReading(quarter_note, division_, track_lag_);
    if (next) {
        current_from_ = current_to_;
        current_to_ += division_;
    } else {
        current_from_ = quarter_note == 0 ? 0 : early_beat_from(quarter_note - 1, division_);
        current_to_ = early_beat_from(quarter_note, division_);
    }
    current_.add(tick);
    started_ = true;
    return completes ? &done_ : nullptr;
}

void BeatTracker::learn_lag(std::int64_t lag)
{
    // Until three beats are played, the first's.
    if (played_ == 0) latest_[1] = latest_[2] = lag;
    latest_[played_++ % latest_.size()] = lag;
    const std::int64_t a = latest_[0], b = latest_[1], c = latest_[2];
    const std::int64_t middle = std::max(std::min(a, b), std::min(std::max(a, b), c));
    // Under a 32nd of a beat, a lag is a player's unevenness, which the
    // grid takes as it comes; taken for a lag, it would move the other onsets
    // by as much.
    track_lag_ = static_cast<std::uint64_t>(middle < 0 ? -middle : middle) * 32 < division_ ? 0 : middle;
}

const BeatReading* BeatTracker::reading_of(std::uint64_t quarter_note) const
{
    if (started_ && current_.quarter_note() == quarter_note) return &current_;
    if (done_any_ && done_.quarter_note() == quarter_note) return &done_;
    return nullptr;
}

bool BeatPoints::swung() const { return bits_ == (bit(BeatPoint::on_beat) | bit(BeatPoint::second_third)); }

bool BeatPoints::long_short() const
{
    const std::uint8_t short_note = bit(BeatPoint::second_third) | bit(BeatPoint::last_sixteenth);
    return (bits_ & short_note) != 0 && (bits_ & ~(short_note | bit(BeatPoint::on_beat))) == 0;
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
    BeatTracker beats(division);
    std::uint64_t tick = 0;
    for (const stored_note note : notes) {
        tick += note.dt;
        if (const BeatReading* done = beats.add(tick))
            passage.add_beat(done->points(), done->quarter_note() * division);
    }
    if (const BeatReading* last = beats.last()) passage.add_beat(last->points(), last->quarter_note() * division);
    passage.end();
    return found;
}

} // namespace fretscribe

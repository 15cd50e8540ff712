#pragma once
// Swing: the passages of a part whose off-beat eighths sit near two thirds
// of the beat (long-short pairs), which musicians write as straight eighths
// under a "Swing" mark rather than as triplets. A pass over a stored track
// before its part is written finds them; the score writes them straight.
// The rule's reasons are in the manual page (docs/fretscribe.1, Swing).

#include <array>
#include <cstdint>
#include <vector>

#include "music/note_store.h"

namespace fretscribe {

struct SwingWeights {
    // A passage is swung when it holds at least this many swung beats: a
    // mark claims a passage, not a beat or two that happen to be long-short.
    std::uint64_t least_swung_beats = 4;
    // ...and at least this many times as many swung beats as straight ones:
    // a shuffle's player plays a straight pair now and then, but a passage
    // of both alike is no shuffle.
    std::uint64_t swung_per_straight = 2;
    // A passage ends where this many straight beats follow one another
    // (beats that show neither feel neither count nor break the run): two
    // bars of 4/4, so that a straight fill of a bar does not end a shuffle.
    std::uint64_t straight_beats_to_end = 8;
};

inline constexpr SwingWeights swing_weights{};

// The points of a quarter note a listener tells apart: the beat, its
// sixteenths, its eighth-note triplets and its half.
enum class BeatPoint : std::uint8_t { on_beat, first_sixteenth, first_third, half, second_third, last_sixteenth };

// The quarter note an onset belongs to, from the file's start, from 0: an
// onset in the last eighth of a quarter note is the next one's beat, played
// early. The division is above 0 here and below.
std::uint64_t quarter_note_of(std::uint64_t tick, std::uint32_t division);
// The first tick of a quarter note that is the next one's beat.
std::uint64_t early_beat_from(std::uint64_t quarter_note, std::uint32_t division);

// The point nearest to a time `into` a beat (everything past the last
// sixteenth is a late one).
BeatPoint beat_point(std::uint64_t into, std::uint32_t division);

// The points one quarter note's onsets fall on.
class BeatPoints {
public:
    void add(BeatPoint point) { bits_ |= bit(point); }
    bool empty() const { return bits_ == 0; }
    // Evidence of swing: onsets on the beat and near two thirds, and nowhere
    // else: a long-short pair, both played.
    bool swung() const;
    // An off-beat near two thirds or later (a harder swing) and, if any, an
    // onset on the beat, and nowhere else: a long-short pair or its short
    // note alone, which the score writes straight inside a swung passage.
    bool long_short() const;
    // Evidence of straight playing: an off-beat at the half, no triplet's.
    bool straight() const;

private:
    static std::uint8_t bit(BeatPoint point) { return static_cast<std::uint8_t>(1U << static_cast<unsigned>(point)); }
    std::uint8_t bits_ = 0;
};

// One quarter note's onsets as the rule hears them, given in order. The
// player's beat falls as far from the quarter note's start as the track's
// beats have lately fallen from theirs (the track's lag, under an eighth of
// a beat); a first onset near there is the beat, and the others are measured
// from it: a track that lags or leads the file's beat keeps its rhythm, and
// a late note of the beat before is not taken for this one's. Onsets less
// than a 64th note after the one that starts their cluster are a strum's or
// a chord's, one onset.
class BeatReading {
public:
    BeatReading(std::uint64_t quarter_note, std::uint32_t division, std::int64_t track_lag);
    void add(std::uint64_t tick); // an onset of the quarter note (quarter_note_of)
    std::uint64_t quarter_note() const { return quarter_note_; }
    const BeatPoints& points() const { return points_; }
    // Where the beat fell against the quarter note's start, when played.
    bool played_beat() const { return played_beat_; }
    std::int64_t lag() const;
    // The track's lag as it stood before this quarter note.
    std::int64_t track_lag() const { return track_lag_; }
    // Where a tick of a long-short quarter note is written straight: the
    // beat stays, two thirds of it go to its half, and the time between
    // moves in proportion, so that each note keeps its share of its part of
    // the beat (to the nearest tick). Ticks outside the beat stay.
    std::uint64_t straightened(std::uint64_t tick) const;

private:
    std::uint64_t quarter_note_;
    std::uint64_t start_;       // the quarter note's, in ticks
    std::uint64_t beat_;        // where the beat falls, in ticks
    std::uint64_t cluster_ = 0; // the onset the last cluster started with
    std::int64_t track_lag_;
    std::uint32_t division_;
    std::uint64_t strum_; // onsets closer than this to their cluster's first are one
    bool played_beat_ = false;
    BeatPoints points_;
};

// A track's onsets, in order, read a quarter note at a time, each with the
// track's lag: the middle of the last three played beats' lags, so that one
// beat played early or late does not move it and a steady lag is learnt in
// two beats; none while that is under a 32nd of a beat.
class BeatTracker {
public:
    explicit BeatTracker(std::uint32_t division) : division_(division), current_(0, division, 0), done_(current_) {}
    // Returns the reading of the quarter note before when the onset starts
    // another one (null otherwise).
    const BeatReading* add(std::uint64_t tick);
    // The quarter note the onsets reached, after the last onset; or null.
    const BeatReading* last() const { return started_ ? &current_ : nullptr; }
    // The reading of a quarter note, if it is the last one or the one before.
    const BeatReading* reading_of(std::uint64_t quarter_note) const;

private:
    void learn_lag(std::int64_t lag);

    std::uint32_t division_;
    std::array<std::int64_t, 3> latest_{}; // the lags of the last three played beats, in turn
    std::uint64_t played_ = 0;
    std::int64_t track_lag_ = 0;
    BeatReading current_, done_;
    // The ticks of the current quarter note's onsets, found without a division.
    std::uint64_t current_from_ = 0, current_to_ = 0;
    bool started_ = false, done_any_ = false;
};

// Ticks from `start` up to, not including, `end`.
struct TickRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool operator==(const TickRange&) const = default;
};

// A passage that lasts as long as its part: no straight playing follows.
inline constexpr std::uint64_t to_the_end = ~std::uint64_t{0};

// The swung passages of a track's notes, in order, each from the start of
// its first swung beat's quarter note to the start of the straight run that
// ends it, or `to_the_end`. One pass, memory for the passages found; a
// division of 0 has no beats and none.
std::vector<TickRange> swung_passages(const NoteStore& notes, std::uint32_t division,
                                      const SwingWeights& weights = swing_weights);

} // namespace fretscribe

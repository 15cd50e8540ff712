// The swing rule on onsets a writer makes: shuffles, straight eighths and
// triplets, alone and in passages of one another, exact and as a person
// plays them, must give the swung passages a musician hears.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "score/swing.h"
#include "support/random.h"

namespace fretscribe {

std::ostream& operator<<(std::ostream& os, const TickRange& range)
{
    os << "[" << range.start << ", ";
    return range.end == to_the_end ? os << "the end)" : os << range.end << ")";
}

namespace {

constexpr std::uint32_t division = 480;
constexpr std::uint64_t q = division; // a quarter note

// Where a beat's onsets fall, in ticks from its start.
const std::vector<int> shuffle{0, 320};
const std::vector<int> straight{0, 240};
const std::vector<int> triplets{0, 160, 320};
const std::vector<int> dotted{0, 360}; // a dotted eighth and a sixteenth
const std::vector<int> quarters{0};    // a note a beat
const std::vector<int> sixteenths{0, 120, 240, 360};
const std::vector<int> rest{};
// A track that lags the file's beat by a tenth of it.
const std::vector<int> late_straight{48, 288};
const std::vector<int> late_shuffle{48, 368};

// So many beats of one pattern.
struct Stretch {
    const std::vector<int>* pattern;
    std::uint64_t beats;
};

// How a person plays them: each onset up to `jitter` ticks early or late,
// each a chord of `strum` notes a few ticks apart.
struct Playing {
    int jitter = 0;
    int strum = 1;
    int spread = 6; // at most, between a chord's notes
};

NoteStore played(const std::vector<Stretch>& song, Playing playing = {}, std::uint32_t seed = 1)
{
    testing::Random random(seed);
    std::vector<std::uint64_t> onsets;
    std::uint64_t beat = 0;
    for (const Stretch& stretch : song) {
        for (std::uint64_t b = 0; b < stretch.beats; ++b, ++beat) {
            for (const int into : *stretch.pattern) {
                const auto exact = static_cast<std::int64_t>(beat * q) + into;
                std::int64_t tick =
                    std::max<std::int64_t>(0, exact + random.between(-playing.jitter, playing.jitter));
                for (int n = 0; n < playing.strum; ++n) {
                    onsets.push_back(static_cast<std::uint64_t>(tick));
                    tick += random.between(0, playing.spread);
                }
            }
        }
    }
    std::sort(onsets.begin(), onsets.end());
    NoteStore notes;
    std::uint64_t last = 0;
    for (const std::uint64_t onset : onsets) {
        notes.push_back(static_cast<std::uint32_t>(onset - last), 60, 1);
        last = onset;
    }
    return notes;
}

struct SongCase {
    std::string what;
    std::vector<Stretch> song;
    std::vector<TickRange> swung;
};

void expect_passages(const std::vector<SongCase>& cases, Playing playing = {})
{
    for (const SongCase& c : cases) {
        EXPECT_EQ(swung_passages(played(c.song, playing), division), c.swung) << c.what;
    }
}

TEST(SwingRule, FindsTheShufflesOfASong)
{
    expect_passages({
        {"a shuffle", {{&shuffle, 32}}, {{0, to_the_end}}},
        {"straight eighths", {{&straight, 32}}, {}},
        {"straight eighths a tenth of a beat late", {{&late_straight, 32}}, {}},
        {"a shuffle a tenth of a beat late", {{&late_shuffle, 32}}, {{0, to_the_end}}},
        {"eighth triplets", {{&triplets, 32}}, {}},
        {"sixteenths", {{&sixteenths, 32}}, {}},
        {"a dotted eighth and a sixteenth, beat after beat", {{&dotted, 32}}, {}},
        {"quarter notes", {{&quarters, 32}}, {}},
        {"a shuffle inside a straight piece", {{&straight, 32}, {&shuffle, 32}, {&straight, 32}}, {{32 * q, 64 * q}}},
        {"a shuffle after straight quarter notes", {{&quarters, 8}, {&shuffle, 16}}, {{8 * q, to_the_end}}},
        {"triplet fills inside a shuffle", {{&shuffle, 8}, {&triplets, 4}, {&shuffle, 8}}, {{0, to_the_end}}},
        {"a shuffle, a long rest, a shuffle", {{&shuffle, 8}, {&rest, 200}, {&shuffle, 8}}, {{0, to_the_end}}},
    });
}

TEST(SwingRule, OneOddBeatOrBarDoesNotToggle)
{
    expect_passages({
        {"a swung beat in a straight piece", {{&straight, 16}, {&shuffle, 1}, {&straight, 16}}, {}},
        {"three swung beats are no passage", {{&shuffle, 3}, {&straight, 16}}, {}},
        {"four are", {{&shuffle, 4}, {&straight, 16}}, {{0, 4 * q}}},
        {"a straight bar inside a shuffle", {{&shuffle, 16}, {&straight, 4}, {&shuffle, 16}}, {{0, to_the_end}}},
        {"two straight bars end it",
         {{&shuffle, 16}, {&straight, 8}, {&shuffle, 16}},
         {{0, 16 * q}, {24 * q, to_the_end}}},
        {"twice as many swung beats as straight", {{&shuffle, 4}, {&straight, 4}, {&shuffle, 4}}, {{0, to_the_end}}},
        {"fewer are no shuffle", {{&shuffle, 4}, {&straight, 4}, {&shuffle, 3}}, {}},
    });
}

TEST(SwingRule, HearsAShuffleAsAPersonPlaysIt)
{
    // Strummed chords, each onset up to 15 ticks (1/32 of a beat) off.
    expect_passages(
        {
            {"a shuffle", {{&shuffle, 64}}, {{0, to_the_end}}},
            {"straight eighths", {{&straight, 64}}, {}},
            {"eighth triplets", {{&triplets, 64}}, {}},
            {"a shuffle inside a straight piece",
             {{&straight, 32}, {&shuffle, 32}, {&straight, 32}},
             {{32 * q, 64 * q}}},
        },
        {15, 3});
}

// How one quarter note's onsets read, after a quarter note whose beat fell
// `lag` ticks late.
struct BeatCase {
    std::string what;
    std::int64_t lag;
    std::vector<std::int64_t> onsets; // from the quarter note's start
    bool swung, straight, long_short;
};

TEST(SwingRule, ReadsEachQuarterNoteFromItsPlayedBeat)
{
    const std::vector<BeatCase> cases{
        {"a long-short pair at two thirds", 0, {0, 320}, true, false, true},
        {"a light swing, 3 to 2", 0, {0, 288}, true, false, true},
        {"lighter still: straight", 0, {0, 279}, false, true, false},
        {"a hard swing, 7 to 3", 0, {0, 336}, true, false, true},
        {"3 to 1: a dotted eighth and a sixteenth, written straight as that", 0, {0, 360}, false, false, true},
        {"eighth triplets", 0, {0, 160, 320}, false, false, false},
        {"straight sixteenths", 0, {0, 120, 240, 360}, false, true, false},
        {"the short note alone", 0, {320}, false, false, true},
        {"a pair strummed, each chord over 20 ticks", 0, {0, 10, 20, 320, 330, 340}, true, false, true},
        {"the beat played early", 0, {-40, 280}, true, false, true},
        {"straight eighths a tenth of a beat late", 0, {48, 288}, false, true, false},
        {"a late note of the beat before is not this one's beat", 48, {-30, 288}, false, true, false},
        {"...but with no lag it is", 0, {-30, 288}, true, false, true},
    };
    for (const BeatCase& c : cases) {
        // One quarter note on its played beat sets the lag; the case's is the next.
        BeatTracker beats(division);
        beats.add(static_cast<std::uint64_t>(4 * static_cast<std::int64_t>(q) + c.lag));
        for (const std::int64_t onset : c.onsets)
            beats.add(static_cast<std::uint64_t>(5 * static_cast<std::int64_t>(q) + onset));
        const BeatReading* reading = beats.reading_of(5);
        ASSERT_NE(reading, nullptr) << c.what;
        EXPECT_EQ(reading->points().swung(), c.swung) << c.what;
        EXPECT_EQ(reading->points().straight(), c.straight) << c.what;
        EXPECT_EQ(reading->points().long_short(), c.long_short) << c.what;
    }
}

// The track's lag is the middle of its last three played beats' lags.
TEST(SwingRule, ATracksLagIsLearntFromItsLastBeats)
{
    struct Case {
        std::string what;
        std::vector<std::int64_t> lags; // of the beats played, in order
        std::int64_t track_lag;         // the next beat's
    };
    const std::vector<Case> cases{
        {"one beat played late does not move it", {0, 0, 0, 40}, 0},
        {"two steady beats are the lag", {0, 0, 0, 48, 48}, 48},
        {"the middle of three", {0, 0, 48, 48, 10}, 48},
        {"a track that leads the beat", {-20, -22, -18}, -20},
        {"the first beat's own", {30}, 30},
        {"under a 32nd of a beat, none", {14, 14, 14}, 0},
        {"a 32nd", {-15, -15}, -15},
    };
    for (const Case& c : cases) {
        BeatTracker beats(division);
        std::uint64_t quarter_note = 1;
        for (const std::int64_t lag : c.lags)
            beats.add(static_cast<std::uint64_t>(static_cast<std::int64_t>(quarter_note++ * q) + lag));
        beats.add(quarter_note * q + 240); // the next beat's off-beat alone
        const BeatReading* next = beats.reading_of(quarter_note);
        ASSERT_NE(next, nullptr) << c.what;
        EXPECT_EQ(next->track_lag(), c.track_lag) << c.what;
    }
}

TEST(SwingRule, StraightensALongShortPairFromItsPlayedBeat)
{
    struct Case {
        std::uint64_t beat; // where the beat was played, from the quarter note's start
        std::uint64_t tick;
        std::uint64_t written;
    };
    const std::vector<Case> cases{
        {0, 0, 0},      // the beat stays
        {0, 320, 240},  // two thirds go to the half
        {0, 160, 120},  // the long note's half: its half
        {0, 400, 360},  // the short note's half: its half
        {0, 480, 480},  // the next beat stays
        {0, 300, 225},  // a light swing: before the half, as a straight grid rounds it
        {0, 340, 270},  // a harder one: nearer the half than the last sixteenth
        {48, 368, 288}, // a late beat: two thirds after it, the half after it
        {48, 40, 40},   // before the beat: stays
    };
    for (const Case& c : cases) {
        BeatReading reading(5, division, 0);
        reading.add(5 * q + c.beat);
        EXPECT_EQ(reading.straightened(5 * q + c.tick), 5 * q + c.written) << c.beat << " " << c.tick;
    }
}

TEST(SwingRule, NoDivisionNoPassages)
{
    EXPECT_EQ(swung_passages(played({{&shuffle, 32}}), 0), std::vector<TickRange>{});
}

} // namespace
} // namespace fretscribe

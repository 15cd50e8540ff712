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

// Where a beat's onsets fall, in twelfths of it.
const std::vector<int> shuffle{0, 8};
const std::vector<int> straight{0, 6};
const std::vector<int> triplets{0, 4, 8};
const std::vector<int> dotted{0, 9}; // a dotted eighth and a sixteenth
const std::vector<int> quarters{0};  // a note a beat
const std::vector<int> sixteenths{0, 3, 6, 9};
const std::vector<int> rest{};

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
};

NoteStore played(const std::vector<Stretch>& song, Playing playing = {}, std::uint32_t seed = 1)
{
    testing::Random random(seed);
    std::vector<std::uint64_t> onsets;
    std::uint64_t beat = 0;
    for (const Stretch& stretch : song) {
        for (std::uint64_t b = 0; b < stretch.beats; ++b, ++beat) {
            for (const int twelfth : *stretch.pattern) {
                const auto exact = static_cast<std::int64_t>(beat * q + static_cast<std::uint64_t>(twelfth) * q / 12);
                std::int64_t tick =
                    std::max<std::int64_t>(0, exact + random.between(-playing.jitter, playing.jitter));
                for (int n = 0; n < playing.strum; ++n) {
                    onsets.push_back(static_cast<std::uint64_t>(tick));
                    tick += random.between(0, 6);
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

TEST(SwingRule, OnsetsGoToTheNearestPointOfTheirBeat)
{
    struct Case {
        std::uint64_t tick;
        std::uint64_t quarter_note;
        BeatPoint point;
    };
    const std::vector<Case> cases{
        {5 * q + 320, 5, BeatPoint::second_third},   // two thirds
        {5 * q + 288, 5, BeatPoint::second_third},   // a light swing, 3 to 2
        {5 * q + 279, 5, BeatPoint::half},           // lighter still: straight
        {5 * q + 336, 5, BeatPoint::second_third},   // a hard swing, 7 to 3
        {5 * q + 360, 5, BeatPoint::last_sixteenth}, // 3 to 1: a dotted eighth's sixteenth
        {5 * q + 160, 5, BeatPoint::first_third},    // a triplet's second note
        {5 * q + 470, 6, BeatPoint::on_beat},        // the next beat, played early
        {5 * q + 59, 5, BeatPoint::on_beat},         // this beat, played late
    };
    for (const Case& c : cases) {
        const BeatPlace place = beat_place(c.tick, division);
        EXPECT_EQ(place.quarter_note, c.quarter_note) << c.tick;
        EXPECT_EQ(place.point, c.point) << c.tick;
    }
}

TEST(SwingRule, NoDivisionNoPassages)
{
    EXPECT_EQ(swung_passages(played({{&shuffle, 32}}), 0), std::vector<TickRange>{});
}

} // namespace
} // namespace fretscribe

// The technique step on hostile performances: bend ranges of nothing and of
// 127 semitones, a wheel that moves with no note sounding, a million wheel
// moves under one note and a legato chain of a million notes. Each is read
// by the stated rule, and no bend is ever wider than the range allows.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "technique/technique_rule.h"

namespace fretscribe {
namespace {

using T = Technique;
using midiwriter::wheel_value;

// One channel's gestures, kept alive beside the view of them.
struct Gestures {
    ChannelPerformance channel;
    PerformanceView view() const
    {
        PerformanceView view;
        view.channels[0].wheel = channel.wheel;
        view.channels[0].bend_range = channel.bend_range;
        view.channels[0].modulation = channel.modulation;
        return view;
    }
};

TechniqueNote note_at(std::uint64_t onset, std::uint64_t duration, std::int8_t fret = 5, std::uint8_t velocity = 90)
{
    return {onset, duration, 1, velocity, 2, fret};
}

// A rise to `value` over a note of 0 to 960, back at rest after it.
Gestures bend_to(std::uint16_t value, std::uint16_t range_cents)
{
    Gestures g;
    g.channel.bend_range = {{0, range_cents}};
    g.channel.wheel = {{0, wheel_centre}, {100, value}, {1000, wheel_centre}};
    return g;
}

TEST(TechniqueLimits, NoBendIsWiderThanTheRangeAllows)
{
    struct Case {
        const char* what;
        std::uint16_t range;
        std::uint16_t wheel;
        std::vector<T> techniques;
        std::int16_t peak;
    };
    const std::vector<Case> cases{
        {"a range of 0: the wheel bends nothing", 0, 16383, {}, 0},
        {"30 cents: less than a quarter tone at the top", 30, 16383, {}, 0},
        {"one semitone: a full wheel is a half bend", 100, 16383, {T::bend}, 2},
        {"1 semitone 80 cents: three quarter tones, not four", 180, 16383, {T::bend}, 3},
        {"two semitones: a full bend", 200, 16383, {T::bend}, 4},
        {"127 semitones: a small move is a full bend",
         12700,
         static_cast<std::uint16_t>(wheel_value(200, 12700)),
         {T::bend},
         4},
        {"127 semitones: two tones and a half are past any string's bend: a slide",
         12700,
         static_cast<std::uint16_t>(wheel_value(500, 12700)),
         {T::slide_out_up},
         0},
        {"127 semitones, the wheel at its top: a slide", 12700, 16383, {T::slide_out_up}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Gestures g = bend_to(c.wheel, c.range);
        const std::vector<TechniqueNote> notes{note_at(0, 960)};
        const TrackTechniques found = find_techniques(notes, g.view());
        for (int t = 0; t <= static_cast<int>(T::pull_off); ++t) {
            const T technique = static_cast<T>(t);
            bool wanted = false;
            for (T w : c.techniques) wanted = wanted || w == technique;
            EXPECT_EQ(found.notes[0].techniques.has(technique), wanted) << t;
        }
        if (c.peak > 0) {
            ASSERT_EQ(found.bends.size(), 1U);
            EXPECT_EQ(found.bends[0].peak, c.peak);
            EXPECT_LE(found.bends[0].peak * 50, c.range);
        } else {
            EXPECT_TRUE(found.bends.empty());
        }
    }
}

// Moves while nothing sounds are no technique; where the wheel stands at
// the next onset is: up, a pre-bend; back at rest, nothing.
TEST(TechniqueLimits, TheWheelMovingBetweenNotesCountsOnlyWhereItStands)
{
    Gestures g;
    for (std::uint64_t tick = 100; tick < 1'000'100; ++tick)
        g.channel.wheel.emplace_back(tick, static_cast<std::uint16_t>(tick % 2 == 0 ? 16383 : 0));
    g.channel.wheel.emplace_back(1'000'100, wheel_centre);
    g.channel.wheel.emplace_back(3'000'000, 16383);
    const std::vector<TechniqueNote> notes{note_at(0, 100), note_at(2'000'000, 100), note_at(4'000'000, 100)};
    const TrackTechniques found = find_techniques(notes, g.view());
    EXPECT_TRUE(found.notes[0].techniques.empty());
    EXPECT_TRUE(found.notes[1].techniques.empty());
    EXPECT_TRUE(found.notes[2].techniques.has(T::pre_bend));
    EXPECT_FALSE(found.notes[2].techniques.has(T::bend));
}

TEST(TechniqueLimits, AMillionWheelMovesUnderOneNote)
{
    constexpr std::uint64_t moves = 1'000'000;
    // A wobble of 30 cents either way, every move a turn: a vibrato.
    Gestures wobble;
    for (std::uint64_t i = 0; i < moves; ++i)
        wobble.channel.wheel.emplace_back(i + 1, static_cast<std::uint16_t>(wheel_value(i % 2 == 0 ? 30 : -30, 200)));
    // A slow rise, one wheel step a move, to a full bend and over its top.
    Gestures rise;
    for (std::uint64_t i = 0; i < moves; ++i)
        rise.channel.wheel.emplace_back(i + 1, static_cast<std::uint16_t>(wheel_centre + i * 8191 / moves));
    const std::vector<TechniqueNote> notes{note_at(0, moves + 10)};

    const TrackTechniques vibrato = find_techniques(notes, wobble.view());
    EXPECT_TRUE(vibrato.notes[0].techniques.has(T::vibrato));
    EXPECT_FALSE(vibrato.notes[0].techniques.has(T::bend));
    const TrackTechniques bend = find_techniques(notes, rise.view());
    EXPECT_TRUE(bend.notes[0].techniques.has(T::bend));
    EXPECT_FALSE(bend.notes[0].techniques.has(T::vibrato));
    ASSERT_EQ(bend.bends.size(), 1U);
    EXPECT_EQ(bend.bends[0].peak, 4);
}

// Each note of the chain joins the one before: up a hammer-on, down a
// pull-off. The chain overlaps each note by a tick.
TEST(TechniqueLimits, ALegatoChainOfAMillionNotes)
{
    constexpr std::size_t length = 1'000'000;
    std::vector<TechniqueNote> notes;
    notes.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        notes.push_back(note_at(i * 10, 11, static_cast<std::int8_t>(i % 2 == 0 ? 5 : 7)));
    const TrackTechniques found = find_techniques(notes, PerformanceView{});
    EXPECT_TRUE(found.notes[0].techniques.empty());
    std::size_t hammered = 0;
    std::size_t pulled = 0;
    std::size_t joined_to_the_last = 0;
    for (std::size_t i = 1; i < length; ++i) {
        hammered += found.notes[i].techniques.has(T::hammer_on);
        pulled += found.notes[i].techniques.has(T::pull_off);
        joined_to_the_last += found.notes[i].joined_from == i - 1;
    }
    EXPECT_EQ(hammered, length / 2);
    EXPECT_EQ(pulled, length / 2 - 1);
    EXPECT_EQ(joined_to_the_last, length - 1);
}

} // namespace
} // namespace fretscribe

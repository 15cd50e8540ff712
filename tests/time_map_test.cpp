// Seconds and places in the score from a file's tempo and meter changes,
// where ticks do not divide evenly into microseconds or beats.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "score/time_map.h"

namespace fretscribe {
namespace {

// At 3 ticks a quarter a tick of a second a quarter is a third of a second:
// each time rounds to the nearest microsecond, and the thirds left over at a
// change are carried, not dropped.
TEST(TimeMap, FractionsOfAMicrosecondAreCarriedAcrossTempoChanges)
{
    Timeline timeline;
    timeline.division = 3;
    timeline.tempos = {{1, 1000000}, {2, 500000}, {2, 0}, {4, 1}};
    TimeMap map(timeline);
    struct Case {
        std::uint64_t tick;
        Microseconds expected;
    };
    // Tick 1 is 166666 2/3 (rounds up); tick 2 adds 333333 1/3, exactly
    // 500000 with the carried 2/3; tick 4, 833333 1/3, goes on at one
    // microsecond a quarter: 1 1/3 more by tick 7.
    const std::vector<Case> cases = {{0, 0}, {1, 166667}, {2, 500000}, {3, 666667}, {4, 833333}, {7, 833334}};
    for (const Case& c : cases) {
        EXPECT_EQ(map.time_at(c.tick), c.expected) << c.tick;
        EXPECT_EQ(map.time_at_onset(c.tick), c.expected) << c.tick;
    }
    // The tempo of 0 is left out; the one at tick 1 stays where it is.
    ASSERT_EQ(map.tempos().size(), 3U);
    EXPECT_EQ(map.tempos()[1].at, 500000U);
}

// A 7/16 measure at 6 ticks a quarter is 10.5 ticks: bar lines fall between
// ticks, and a change waits for the next.
TEST(TimeMap, MeasuresAndBeatsOfMetersThatSplitTicks)
{
    Timeline timeline;
    timeline.division = 6;
    timeline.meters = {{0, 7, 16}, {22, 2, 4}};
    TimeMap map(timeline);
    struct Case {
        std::uint64_t tick;
        std::uint64_t measure, beat;
        std::uint32_t millionths;
    };
    // Sixteenths are 1.5 ticks; the 2/4 starts at the third bar line, 31.5,
    // the first at or after tick 22 (21 is before it).
    const std::vector<Case> cases = {{0, 1, 1, 0},       {1, 1, 1, 666666},  {10, 1, 7, 666666},
                                     {11, 2, 1, 333333}, {31, 3, 7, 666666}, {32, 4, 1, 83333}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        const ScorePlace place = map.place_at_onset(c.tick);
        EXPECT_EQ(place.measure, c.measure);
        EXPECT_EQ(place.beat, c.beat);
        EXPECT_EQ(place.beat_millionths, c.millionths);
    }
    ASSERT_EQ(map.meters().size(), 2U);
    EXPECT_EQ(map.meters()[1].measure, 4U);
}

// A note's length from its onset's time, kept from one note to the next,
// against the difference of the two times searched for: at divisions that
// leave fractions, across tempo changes, for lengths of 0 and of more than
// the product of ticks and tempo holds, on onsets in order and in chords.
TEST(TimeMap, LengthsAfterOnsetsAreTheTimesBetween)
{
    Timeline odd;
    odd.division = 7;
    odd.tempos = {{0, 333333}, {50, 1000001}, {50, 250000}, {51, 0}, {400, 16777215}, {401, 1}};
    Timeline common;
    common.division = 480;
    common.tempos = {{960, 400000}, {100000, 600000}};
    Timeline steady;
    steady.division = 96;
    std::mt19937_64 random(7);
    for (const Timeline& timeline : {odd, common, steady}) {
        TimeMap map(timeline);
        std::uint64_t onset = 0;
        for (int i = 0; i < 20000; ++i) {
            onset += random() % 4 == 0 ? 0 : random() % 200;
            const Microseconds start = map.time_at_onset(onset);
            for (int note = 0; note < 3; ++note) {
                std::uint64_t ticks = random() % 3 == 0 ? 120 : random() % 1000;
                if (random() % 500 == 0) ticks = (std::uint64_t{1} << 39) + random() % 1000;
                SCOPED_TRACE(testing::Message() << onset << " + " << ticks);
                ASSERT_EQ(start, map.time_at(onset));
                ASSERT_EQ(map.length_after_onset(ticks), map.time_at(onset + ticks) - map.time_at(onset));
            }
        }
    }
}

} // namespace
} // namespace fretscribe

// The cursor through a list of timed values: asked in order of tick or out
// of it, it finds the first value after the tick, as a search from the
// start finds it; ticks past 48 bits are kept as the last one 48 bits hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "technique/timed_cursor.h"

namespace fretscribe {
namespace {

TEST(TimedCursor, FindsTheFirstValueAfterEachTickInAnyOrder)
{
    const std::vector<TimedValue> values{{0, 1}, {10, 2}, {10, 3}, {20, 4}, {35, 5}};
    struct Query {
        std::uint64_t tick;
        std::size_t after;
        std::uint16_t before; // the value in force, 0 for none
    };
    const std::vector<Query> queries{
        {0, 1, 1},  {5, 1, 1},   {10, 3, 3}, {10, 3, 3}, {34, 4, 4}, {9, 1, 1}, // back to an earlier tick
        {40, 5, 5}, {100, 5, 5}, {19, 3, 3}, {20, 4, 4},
    };
    TimedCursor cursor;
    for (const Query& q : queries) {
        SCOPED_TRACE(q.tick);
        const std::size_t after = cursor.after(values, q.tick);
        EXPECT_EQ(after, q.after);
        EXPECT_EQ(value_before(values, after, 0), q.before);
    }
    TimedCursor empty;
    EXPECT_EQ(empty.after({}, 7), 0U);
    EXPECT_EQ(value_before({}, 0, 8192), 8192);
    // A cursor used on a shorter list than before starts afresh.
    EXPECT_EQ(cursor.after(std::vector<TimedValue>{{50, 9}}, 0), 0U);
}

TEST(TimedCursor, TicksPastFortyEightBitsAreTheLastTheyHold)
{
    const TimedValue late(std::uint64_t{1} << 60, 16383);
    EXPECT_EQ(late.tick(), TimedValue::last_tick);
    EXPECT_EQ(late.value(), 16383);
    const TimedValue edge(TimedValue::last_tick, 0xFFFF);
    EXPECT_EQ(edge.tick(), TimedValue::last_tick);
    EXPECT_EQ(edge.value(), 0xFFFF);
}

} // namespace
} // namespace fretscribe

// Where a tick falls on a rhythm grid: the table worked out once must say
// what the search of the points says, for every tick of a quarter note.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "score/grid_points.h"

namespace fretscribe {
namespace {

// The points of `steps` equal steps in a quarter note of `quarter` divisions, merged.
std::vector<std::uint64_t> points_of(const std::vector<std::uint64_t>& steps, std::uint64_t quarter)
{
    std::vector<std::uint64_t> points;
    for (const std::uint64_t n : steps) {
        for (std::uint64_t k = 0; k <= n; ++k) points.push_back(quarter * k / n);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

TEST(GridPoints, TableAgreesWithTheSearchOnEveryTick)
{
    struct Case {
        std::vector<std::uint64_t> steps;
        std::uint32_t division;
    };
    // Divisions that fall between points, on them and halfway (the ties),
    // one just inside the table's bound and one past it.
    const std::vector<Case> cases{{{4, 3}, 480},  {{4, 3}, 96},        {{4, 3}, 7},       {{3}, 1},
                                  {{8, 6}, 1000}, {{32, 24, 20}, 384}, {{4, 3}, 1 << 14}, {{4, 3}, 20000}};
    for (const Case& c : cases) {
        const std::uint64_t quarter =
            std::accumulate(c.steps.begin(), c.steps.end(), std::uint64_t{1},
                            [](std::uint64_t a, std::uint64_t b) { return std::lcm(a, b); });
        const GridPoints grid(points_of(c.steps, quarter), c.division, quarter);
        for (std::uint64_t tick = 0; tick < 3 * std::uint64_t{c.division}; ++tick) {
            const GridPoints::Fit table = grid.fit(tick);
            const GridPoints::Fit search = grid.fit_by_search(tick);
            ASSERT_EQ(table.position, search.position) << "division " << c.division << ", tick " << tick;
            ASSERT_EQ(table.miss, search.miss) << "division " << c.division << ", tick " << tick;
        }
    }
}

TEST(GridPoints, TiesGoToTheLaterPoint)
{
    // Sixteenths of 4 ticks: tick 2 lies halfway between 0 and the first.
    const GridPoints grid(points_of({4}, 4), 16, 4);
    EXPECT_EQ(grid.fit(2).position, 1U);
    EXPECT_EQ(grid.fit(2).miss, 8U); // 2 ticks, times 4 divisions a quarter note
    EXPECT_EQ(grid.fit(17).position, 4U);
    EXPECT_EQ(grid.fit(17).miss, 4U);
    EXPECT_EQ(grid.fit(17).quarter_note, 1U);
}

} // namespace
} // namespace fretscribe

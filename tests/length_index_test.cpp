// Which note value a length is: the table must say what the search says,
// for every length up to past the longest.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "score/length_index.h"

namespace fretscribe {
namespace {

TEST(LengthIndex, TableAgreesWithTheSearch)
{
    const std::vector<std::vector<std::uint64_t>> lists{
        {168, 96, 72, 48, 36, 24, 18, 12, 9, 8, 6, 4, 3, 2, 1}, // a quarter note of 12
        {1},
        {70000, 3, 1}, // longer than the table holds: searched
    };
    for (const std::vector<std::uint64_t>& lengths : lists) {
        const LengthIndex index(lengths);
        for (std::uint64_t length = 0; length < 200; ++length) {
            ASSERT_EQ(index.find(length), index.find_by_search(length)) << "length " << length;
        }
        for (std::size_t i = 0; i < lengths.size(); ++i) EXPECT_EQ(index.find(lengths[i]), i);
    }
    EXPECT_EQ(LengthIndex({12, 6}).find(7), std::nullopt);
    EXPECT_EQ(LengthIndex({12, 6}).find(13), std::nullopt);
}

} // namespace
} // namespace fretscribe

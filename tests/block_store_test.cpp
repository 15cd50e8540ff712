// The block store behind a track's notes: order, stable addresses, and
// sequences that end anywhere in a block.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "music/block_store.h"

namespace fretscribe {
namespace {

TEST(BlockStore, KeepsOrderAcrossBlocks)
{
    // Lengths that end at, just past and inside block edges (16, 32, 64, ... then 8192 each).
    const std::vector<std::size_t> lengths{0, 1, 16, 17, 48, 49, 8191, 16368, 16369, 30000};
    for (const std::size_t length : lengths) {
        SCOPED_TRACE(length);
        BlockStore<std::size_t> store;
        for (std::size_t i = 0; i < length; ++i) EXPECT_EQ(store.push_back(i * 3), i * 3);
        EXPECT_EQ(store.size(), length);
        EXPECT_EQ(store.empty(), length == 0);
        std::vector<std::size_t> seen(store.begin(), store.end());
        ASSERT_EQ(seen.size(), length);
        for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(seen[i], i * 3) << "at " << i;
        if (length > 0) {
            EXPECT_EQ(store.back(), (length - 1) * 3);
        }
    }
}

TEST(BlockStore, StoredElementsStayWhereTheyAre)
{
    BlockStore<int> store;
    std::vector<const int*> addresses;
    for (int i = 0; i < 20000; ++i) addresses.push_back(&store.push_back(i));
    store.back() = -1;
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(*addresses[static_cast<std::size_t>(i)], i == 19999 ? -1 : i);
}

} // namespace
} // namespace fretscribe

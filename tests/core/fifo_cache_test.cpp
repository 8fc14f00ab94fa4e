#include "core/fifo_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace korvanta {
namespace {

TEST(FifoCacheTest, EvictsTheOldestInsertionEvenWhenItIsReadOften) {
    FifoCache<std::string, int> cache(2);
    cache.put("a", 1);
    cache.put("b", 2);
    // Reading "a" does not save it: a cache that refreshed on lookup would
    // evict "b" here.
    for (int i = 0; i < 5; ++i) ASSERT_NE(cache.find("a"), nullptr);
    cache.put("c", 3);
    EXPECT_EQ(cache.find("a"), nullptr);
    ASSERT_NE(cache.find("b"), nullptr);
    EXPECT_EQ(*cache.find("c"), 3);

    // A replaced value keeps its place in line.
    cache.put("b", 20);
    cache.put("d", 4);
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_EQ(*cache.find("c"), 3);
    EXPECT_EQ(cache.size(), 2u);

    // A removed key frees its slot and leaves the line.
    EXPECT_TRUE(cache.remove("c"));
    EXPECT_FALSE(cache.remove("c"));
    cache.put("e", 5);
    cache.put("f", 6);
    EXPECT_EQ(cache.find("d"), nullptr);
    EXPECT_EQ(*cache.find("e"), 5);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.find("f"), nullptr);
}

}  // namespace
}  // namespace korvanta

/*
 * Runs 20000 random steps on an IndexMap and a plain array side by side, so a key lost or left
 * behind shows as a difference.
 */
#include "memory/index_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace plovix {
namespace {

TEST(IndexMap, AgreesWithAPlainArrayAsKeysComeAndGo) {
    std::mt19937 random(1);
    std::vector<u32> keys(500);
    std::generate(keys.begin(), keys.end(), std::ref(random));
    std::vector<u32> values(keys.size(), no_index);
    IndexMap map;

    for (u32 step = 0; step < 20000; ++step) {
        const std::size_t i = random() % keys.size();
        ASSERT_EQ(map.find(keys[i]), values[i]);
        // Both sides give up the key here, so the insert below always adds one that is absent.
        ASSERT_EQ(map.take(keys[i]), std::exchange(values[i], no_index));
        if (random() % 2) {
            map.insert(keys[i], values[i] = step);
        }
    }
    EXPECT_EQ(map.take(no_index), no_index);
    EXPECT_FALSE(map.empty());
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(std::ranges::all_of(keys, [&](u32 key) { return map.find(key) == no_index; }));
}

}  // namespace
}  // namespace plovix

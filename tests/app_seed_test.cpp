#include <gtest/gtest.h>

#include <set>

#include "app/random_seed.h"

TEST(RandomSeed, DrawsFreshSeedsWithTheTopBitClear) {
  std::set<zor::u32> seen;
  bool high = false;
  for (int i = 0; i < 64; ++i) {
    const zor::u32 seed = randomSeed();
    EXPECT_LE(seed, 0x7fffffffu);
    high = high || seed >= 0x40000000u;
    seen.insert(seed);
  }
  // 64 draws of 31 bits: a repeat or none in the upper half is all but impossible.
  EXPECT_EQ(seen.size(), 64u);
  EXPECT_TRUE(high);
}

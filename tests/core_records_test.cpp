/*
 * Pins down the Rng output stream, the seed-mixing helpers that derive map and level seeds, and
 * the byte sizes of records meant for the wire.
 */
#include <gtest/gtest.h>

#include "core/records.h"
#include "core/rng.h"

namespace zor {
namespace {

TEST(Rng, MatchesPublishedPcg32Stream) {
  Rng r;
  r.seed(42, 54);
  // Known outputs for seed 42 and stream 54; any change to the generator's step changes them.
  const u32 expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (u32 e : expected) EXPECT_EQ(r.next(), e);
}

TEST(Rng, SeedZeroZeroState) {
  Rng r;
  r.seed(0, 0);
  // Locks the exact state and increment that seed(0, 0) produces.
  EXPECT_EQ(r.inc, 1u);
  EXPECT_EQ(r.state, 0x5851F42D4C957F2DULL + 1);
}

TEST(Rng, BelowIsPlainModuloAndUnitStaysBelowOne) {
  Rng a, b;
  a.seed(7, 9);
  b.seed(7, 9);
  // below(n) is next() % n with no rejection step, so two generators seeded alike stay in
  // lockstep.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.below(13), b.next() % 13);

  // The largest draw maps to (2^24 - 1) / 2^24, never 1.
  Rng top;
  top.state = 0;
  EXPECT_LT(static_cast<f32>(0xFFFFFFFFu >> 8) * (1.0f / 16777216.0f), 1.0f);
  // Ten thousand draws starting from state 0 must all fall in [0, 1).
  for (int i = 0; i < 10000; ++i) {
    const f32 u = top.unit();
    EXPECT_GE(u, 0.0f);
    EXPECT_LT(u, 1.0f);
  }
}

TEST(SeedMixing, KnownAnswers) {
  EXPECT_EQ(splitmix64(0), 0xe220a8397b1dcdafULL);
  EXPECT_EQ(fold32(0x0123456789abcdefULL), 0x01234567u ^ 0x89abcdefu);
  // The seed sits in the high word: 64-bit shift, not a 32-bit one.
  EXPECT_EQ(mapSeed(1, 3), fold32(splitmix64((1ULL << 32) | 3)));
  // Level start seeds take L + 0xA5A50000 modulo 2^32.
  Rng expected;
  // levelRng(seed, level, serial) mixes the level plus the offset with the seed and passes serial
  // as the second argument of seed.
  expected.seed(fold32(splitmix64((5ULL << 32) | (2u + 0xA5A50000u))), 4);
  Rng got = levelRng(5, 2, 4);
  EXPECT_EQ(got.state, expected.state);
  EXPECT_EQ(got.inc, expected.inc);
}

TEST(SeedMixing, LevelGeneratorsDifferByLevelAndSerial) {
  // A different level or serial changes the first draw, while mapSeed depends only on its
  // arguments.
  const u32 l1 = levelRng(99, 1, 1).next();
  Rng l2 = levelRng(99, 2, 2);
  Rng again = levelRng(99, 1, 7);
  EXPECT_NE(l1, l2.next());
  EXPECT_NE(l1, again.next());
  EXPECT_EQ(mapSeed(99, 1), mapSeed(99, 1));
  EXPECT_NE(mapSeed(99, 1), mapSeed(99, 2));
}

TEST(Records, WireSizedLayouts) {
  // These static_asserts stop the build if any of these records changes size.
  static_assert(sizeof(PlayerInput) == 16);
  static_assert(sizeof(Event) == 20);
  static_assert(sizeof(WorldConfig) == 16);
  static_assert(sizeof(GenOptions) == 2);
  EXPECT_EQ(PlayerInput{}.weaponSlot, kNoWeaponSlot);
  EXPECT_EQ(static_cast<int>(EventKind::BagFull) + 1, kEventKindCount);
  EXPECT_EQ(static_cast<int>(SkillCue::SkillLearned), 8);
}

}  // namespace
}  // namespace zor

// The soft target lock of the aim, one call per row from a player at the
// origin aiming along +x.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/aim_assist.h"

namespace zor::test {
namespace {

// Point at the given angle and distance from the origin, where every row's player stands.
Vec2 polar(float angle, float dist) { return {std::cos(angle) * dist, std::sin(angle) * dist}; }

TEST(AimAssist, BendsTowardTheBestTargetWithinItsLimits) {
  struct Row {
    const char* name;
    std::vector<AimTarget> targets;
    float aim;
    float strength;
    u16 lock;  // before the call
    u16 locked;
    float result;
  };
  // Cones: radius 16 at 400 units gives atan2(50, 400) = 0.1244.
  const float cone400 = std::atan2(50.0f, 400.0f);
  // Ratio for targets 0.05 off the aim, where the expected pull is offset times strength times 1 -
  // k².
  const float k = 0.05f / cone400;
  // Expected bends follow offset times strength times (1 - (offset/cone)²): the 0.3 row with the
  // 0.42 cap gives 0.15 × (1 - 0.510) = 0.0735. 0xffff is no lock; strength 2 is held to 0.9.
  const Row rows[] = {
      {"nothing to bend to", {}, 0.2f, 0.5f, 7, 0xffff, 0.2f},
      {"closer than 16", {{1, polar(0.3f, 15.9f), 16}}, 0, 0.5f, 0xffff, 0xffff, 0},
      {"16 is close enough; the cone caps at 0.42", {{1, polar(0.3f, 16.01f), 16}}, 0, 0.5f, 0xffff, 1,
       0.3f * 0.5f * (1 - (0.3f / 0.42f) * (0.3f / 0.42f))},
      {"720 still counts", {{1, polar(0.02f, 719.9f), 16}}, 0, 0.5f, 0xffff, 1,
       0.02f * 0.5f * (1 - std::pow(0.02f / std::atan2(50.0f, 719.9f), 2.0f))},
      {"farther than 720", {{1, polar(0.02f, 720.5f), 16}}, 0, 0.5f, 0xffff, 0xffff, 0},
      {"a huge target still caps at 0.42", {{1, polar(0.41f, 100), 400}}, 0, 0.5f, 0xffff, 1,
       0.41f * 0.5f * (1 - std::pow(0.41f / 0.42f, 2.0f))},
      {"a tiny far target gets 0.05", {{1, polar(0.049f, 700), 0}}, 0, 0.5f, 0xffff, 1,
       0.049f * 0.5f * (1 - std::pow(0.049f / 0.05f, 2.0f))},
      {"outside the cone", {{1, polar(cone400 + 0.001f, 400), 16}}, 0, 0.5f, 0xffff, 0xffff, 0},
      {"at the cone's edge: locked, not pulled", {{1, polar(cone400 - 1e-6f, 400), 16}}, 0, 0.5f, 0xffff, 1, 0},
      {"at most 90 % of the way", {{1, polar(0.001f, 400), 16}}, 0, 2, 0xffff, 1,
       0.001f * 0.9f * (1 - std::pow(0.001f / cone400, 2.0f))},
      {"no strength, still locked", {{1, polar(0.05f, 400), 16}}, 0, 0, 0xffff, 1, 0},
      {"the lock widens its cone by 1.3", {{1, polar(1.2f * cone400, 400), 16}}, 0, 0.5f, 1, 1, 0},
      {"the lock's cone ends at 1.3", {{1, polar(1.31f * cone400, 400), 16}}, 0, 0.5f, 1, 0xffff, 0},
      {"a later equal target does not win",
       {{1, polar(0.05f, 400), 16}, {2, polar(0.05f, 400), 16}}, 0, 0.5f, 0xffff, 1, 0.05f * 0.5f * (1 - k * k)},
      {"the better score wins", {{1, polar(0.08f, 400), 16}, {2, polar(0.05f, 400), 16}}, 0, 0.5f, 0xffff, 2,
       0.05f * 0.5f * (1 - k * k)},
      {"the lock's 0.18 bonus keeps it", {{1, polar(0.02f, 400), 16}, {2, polar(0.0f, 400), 16}}, 0, 0.5f, 1, 1,
       0.02f * 0.5f * (1 - std::pow(0.02f / cone400, 2.0f))},
      {"without the lock the nearer aim wins", {{1, polar(0.02f, 400), 16}, {2, polar(0.0f, 400), 16}}, 0, 0.5f,
       0xffff, 2, 0},
      {"across the wrap of the angle", {{1, polar(-3.1f, 400), 16}}, 3.1f, 0.5f, 0xffff, 1,
       3.1f + (2 * 3.1415927f - 6.2f) * 0.5f * (1 - std::pow((2 * 3.1415927f - 6.2f) / cone400, 2.0f))},
  };
  // Each row runs on a fresh AimAssist whose lock is set beforehand, then checks the bent aim and
  // the lock it ends with.
  for (const Row& r : rows) {
    AimAssist assist;
    assist.lock = r.lock;
    const float bent = assist.apply({0, 0}, r.aim, r.targets, r.strength);
    EXPECT_NEAR(bent, r.result, 2e-5f) << r.name;
    EXPECT_EQ(assist.lock, r.locked) << r.name;
  }
}

// Locks at 0.9 of the cone, moves the target to 1.25, inside the locked 1.3 widening; a fresh
// assist ignores it there, and an empty list resets the lock.
TEST(AimAssist, TheLockHoldsATargetThatDriftsOutOfTheOrdinaryCone) {
  AimAssist assist;
  const float cone = std::atan2(50.0f, 400.0f);
  std::vector<AimTarget> targets{{4, polar(0.9f * cone, 400), 16}};
  assist.apply({0, 0}, 0, targets, 0.65f);
  ASSERT_EQ(assist.lock, 4);
  targets[0].pos = polar(1.25f * cone, 400);
  assist.apply({0, 0}, 0, targets, 0.65f);
  EXPECT_EQ(assist.lock, 4) << "held by the wider cone";
  AimAssist fresh;
  fresh.apply({0, 0}, 0, targets, 0.65f);
  EXPECT_EQ(fresh.lock, 0xffff) << "a target not locked before is outside its cone";
  targets.clear();
  assist.apply({0, 0}, 0, targets, 0.65f);
  EXPECT_EQ(assist.lock, 0xffff) << "no target qualifies: the lock resets";
}

}  // namespace
}  // namespace zor::test

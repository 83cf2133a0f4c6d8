/*
 * Checks the skill table lookups and the numbers behind skills: skillPower from rarity and level,
 * the bonus, cooldown and effect helpers, and the effect texts built from them. Most helpers take
 * a power value rather than a Skill, so the expected numbers below are a power times a per-unit
 * rate, sometimes capped or floored.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/skills.h"

namespace zor {
namespace {

TEST(Skills, InfoTableWrapsAround) {
  EXPECT_STREQ(skillInfo(SkillId::Vitality).name, "VITALITY");
  EXPECT_STREQ(skillInfo(SkillId::RapidFire).name, "RAPID FIRE");
  EXPECT_STREQ(skillInfo(SkillId::LongDash).description, "Your dash goes further and recharges sooner");
  EXPECT_STREQ(skillInfo(SkillId::ArcLightning).name, "ARC LIGHTNING");
  EXPECT_STREQ(skillInfo(SkillId::ArcLightning).description, "A bolt that jumps between enemies");
  // Ids wrap modulo the nine table rows: 9 lands on Vitality and 255 on row 255 % 9 = 3, and the
  // very same row object is returned.
  EXPECT_EQ(&skillInfo(static_cast<SkillId>(9)), &skillInfo(SkillId::Vitality));
  EXPECT_EQ(&skillInfo(static_cast<SkillId>(255)), &skillInfo(static_cast<SkillId>(255 % 9)));
}

TEST(Skills, PowerGrowsWithLevelAndRarity) {
  const struct {
    Skill s;
    f32 power;
  } cases[] = {
      {{0, 0}, 0.0f},  {{2, 0}, 0.0f},  {{0, 1}, 1.0f},  {{1, 1}, 1.5f},
      {{2, 1}, 2.2f},  {{0, 5}, 1.6f},  {{0, 10}, 2.35f}, {{2, 10}, 5.17f},
  };
  // The rows fit rarity factors 1, 1.5 and 2.2 times 1 + 0.15 × (level − 1), with level 0 giving
  // 0. Level 10 gives 2.35, and rarity 2 at level 10 gives 2.2 × 2.35 = 5.17.
  for (const auto& c : cases)
    EXPECT_NEAR(skillPower(c.s), c.power, 1e-5f) << int(c.s.rarity) << " " << int(c.s.level);
  // Out-of-range rarity and level count as the highest ones.
  EXPECT_EQ(skillPower({5, 12}), skillPower({2, 10}));
}

TEST(Skills, FormulaTable) {
  const struct {
    const char* what;
    f32 got, want;
  } cases[] = {
      {"vitality", skillBonus(SkillId::Vitality, 2), 0.16f},
      {"might", skillBonus(SkillId::Might, 2), 0.14f},
      {"swiftness", skillBonus(SkillId::Swiftness, 2), 0.10f},
      {"swiftness cap", skillBonus(SkillId::Swiftness, 7), 0.35f},
      {"swiftness past cap", skillBonus(SkillId::Swiftness, 9), 0.35f},
      {"rapid fire", skillBonus(SkillId::RapidFire, 2), 0.12f},
      {"vampirism", skillBonus(SkillId::Vampirism, 2), 0.03f},
      {"vampirism cap", skillBonus(SkillId::Vampirism, 8), 0.12f},
      {"vampirism past cap", skillBonus(SkillId::Vampirism, 9), 0.12f},
      {"aegis", skillBonus(SkillId::Aegis, 2), 0.24f},
      {"long dash bonus", skillBonus(SkillId::LongDash, 2), 0.0f},
      {"stun bonus", skillBonus(SkillId::StunPulse, 2), 0.0f},
      {"arc bonus", skillBonus(SkillId::ArcLightning, 2), 0.0f},
      {"stun cooldown", skillCooldown(SkillId::StunPulse, 1), 13.8f},
      {"stun cooldown at top power", skillCooldown(SkillId::StunPulse, 5.17f), 8.796f},
      {"stun cooldown min", skillCooldown(SkillId::StunPulse, 8), 7.0f},
      {"arc cooldown", skillCooldown(SkillId::ArcLightning, 1), 8.2f},
      {"arc cooldown min", skillCooldown(SkillId::ArcLightning, 7), 4.0f},
      {"passive cooldown", skillCooldown(SkillId::Vitality, 3), 0.0f},
      {"reach unlearned", longDashReach(0), 1.0f},
      {"reach", longDashReach(1), 1.12f},
      {"reach cap", longDashReach(5.17f), 1.6f},
      {"dash cooldown unlearned", longDashCooldown(0), 0.85f},
      {"dash cooldown", longDashCooldown(1), 0.79f},
      {"dash cooldown min", longDashCooldown(5.17f), 0.5398f},
      {"stun radius", stunRadius(1), 186.0f},
      {"stun time", stunTime(2), 1.3f},
      {"arc damage", arcDamage(1.5f), 42.0f},
      {"regen", vitalityRegen(2), 1.2f},
  };
  // Bonuses are linear in power: 0.08 per unit for Vitality, 0.07 for Might, 0.05 for Swiftness up
  // to 0.35, 0.06 for Rapid Fire, 0.015 for Vampirism up to 0.12 and 0.12 for Aegis. Cooldowns
  // fall with power down to a floor. Stun Pulse fits 15 − 1.2 × power: 13.8 at 1, 8.796 at 5.17,
  // and the floor of 7 at power 8.
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5f) << c.what;
  // Jump counts fit 2 plus the whole part of the power: 3, 4 and 7.
  EXPECT_EQ(arcJumps(1), 3);
  EXPECT_EQ(arcJumps(2.9f), 4);
  EXPECT_EQ(arcJumps(5.17f), 7);
}

TEST(Skills, EffectTexts) {
  const struct {
    SkillId id;
    Skill s;
    const char* text;
  } cases[] = {
      {SkillId::Vitality, {0, 1}, "+8% max health, +0.6 health/s"},
      {SkillId::Vitality, {2, 10}, "+41% max health, +3.1 health/s"},
      // Not learned yet: previewed at level 1; 10.5 in single precision rounds up.
      {SkillId::Might, {1, 0}, "+11% damage"},
      {SkillId::Swiftness, {0, 1}, "+5% move speed"},
      {SkillId::Swiftness, {2, 10}, "+26% move speed"},
      {SkillId::RapidFire, {1, 3}, "+12% fire rate"},
      {SkillId::Vampirism, {0, 1}, "1.5% of damage dealt heals you"},
      {SkillId::Vampirism, {2, 10}, "7.8% of damage dealt heals you"},
      {SkillId::Aegis, {2, 0}, "+26% max shield"},
      {SkillId::LongDash, {0, 1}, "Dash +12% further, recharges in 0.79s"},
      {SkillId::LongDash, {2, 10}, "Dash +60% further, recharges in 0.54s"},
      {SkillId::StunPulse, {0, 1}, "Stun for 1.1s in 186, every 13.8s"},
      {SkillId::StunPulse, {2, 10}, "Stun for 1.8s in 252, every 8.8s"},
      {SkillId::ArcLightning, {0, 1}, "28 damage, 3 jumps, every 8.2s"},
      {SkillId::ArcLightning, {2, 10}, "144 damage, 7 jumps, every 4.9s"},
      {static_cast<SkillId>(9), {0, 1}, ""},
  };
  // Texts use the skill's own power and preview level 0 as level 1. Vitality at power 5.17 gives
  // 8% × 5.17 ≈ 41% and 0.6 × 5.17 ≈ 3.1 health/s. Aegis at rarity 2 level 0 previews power 2.2,
  // so 12% × 2.2 ≈ 26%. An id past the table gives an empty text rather than wrapping.
  for (const auto& c : cases)
    EXPECT_EQ(skillEffect(c.id, c.s), c.text) << int(c.id) << " " << int(c.s.rarity) << " " << int(c.s.level);
}

}  // namespace
}  // namespace zor

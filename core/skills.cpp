/*
 * Holds the display text of each skill and the formulas that turn a learned skill into numbers. A
 * skill's rarity and level become one power value, and every bonus, cooldown and effect function
 * takes that power, clamping where a ceiling or floor applies. skillEffect formats the same
 * functions' results for the HUD, so the text shown and the values used come from one set of
 * formulas.
 */
#include "core/skills.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zor {
namespace {

// Rows follow SkillId order, since skillInfo indexes this table by the id's byte value.
constexpr SkillInfo kSkillTable[kSkills] = {
    {"VITALITY", "More health, slowly coming back"},
    {"MIGHT", "More damage with every weapon"},
    {"SWIFTNESS", "Move faster"},
    {"RAPID FIRE", "Every gun fires faster"},
    {"VAMPIRISM", "Damage you deal heals you"},
    {"AEGIS", "Stronger shields"},
    {"LONG DASH", "Your dash goes further and recharges sooner"},
    {"STUN PULSE", "Stun every enemy around you"},
    {"ARC LIGHTNING", "A bolt that jumps between enemies"},
};

f32 rarityFactor(u8 rarity) {
  // Factors for rarity 0, 1 and 2.
  static constexpr f32 kFactors[3] = {1.0f, 1.5f, 2.2f};
  // A rarity above 2 takes the top factor, so rarity 7 reads as 2.2.
  return kFactors[std::min<u8>(rarity, 2)];
}

// Percentages are shown rounded half away from zero.
int percent(f32 fraction) { return static_cast<int>(std::lround(100.0f * fraction)); }

}  // namespace

// An id outside 0..8 wraps around the table: byte 9 gives VITALITY's row.
const SkillInfo& skillInfo(SkillId id) { return kSkillTable[static_cast<u8>(id) % kSkills]; }

f32 skillPower(const Skill& s) {
  // Level 0 means not learned and gives no power at all.
  if (s.level == 0) return 0;
  const int level = std::min(s.level, kMaxSkillLevel);
  // Each level above 1 adds 15% before the rarity factor. Level 3 at rarity 1 gives (1 + 0.3) *
  // 1.5 = 1.95, and any level above 10 counts as 10.
  return (1.0f + 0.15f * static_cast<f32>(level - 1)) * rarityFactor(s.rarity);
}

// Passive bonuses as fractions; the active skills fall to 0. Swiftness stops at 0.35 from power 7
// on, and Vampirism stops at 0.12 from power 8 on.
f32 skillBonus(SkillId id, f32 p) {
  switch (id) {
    case SkillId::Vitality: return 0.08f * p;
    case SkillId::Might: return 0.07f * p;
    case SkillId::Swiftness: return std::min(0.05f * p, 0.35f);
    case SkillId::RapidFire: return 0.06f * p;
    case SkillId::Vampirism: return std::min(0.015f * p, 0.12f);
    case SkillId::Aegis: return 0.12f * p;
    default: return 0;
  }
}

// Cooldowns shrink with power down to a floor. At power 1 they are 13.8 s for StunPulse and 8.2 s
// for ArcLightning, and they reach their floors of 7 s and 4 s past power 6.67 and 6.25.
f32 skillCooldown(SkillId id, f32 p) {
  switch (id) {
    case SkillId::StunPulse: return std::max(15.0f - 1.2f * p, 7.0f);
    case SkillId::ArcLightning: return std::max(9.0f - 0.8f * p, 4.0f);
    default: return 0;
  }
}

// With no power, both functions return the plain 1.0 reach and 0.85 s recharge. At power 5, reach
// hits its 1.6 cap and the recharge is 0.55 s.
f32 longDashReach(f32 p) { return p > 0 ? std::min(1.0f + 0.12f * p, 1.6f) : 1.0f; }
f32 longDashCooldown(f32 p) { return p > 0 ? std::max(0.85f - 0.06f * p, 0.5f) : 0.85f; }
f32 stunRadius(f32 p) { return 170.0f + 16.0f * p; }
f32 stunTime(f32 p) { return 1.0f + 0.15f * p; }
f32 arcDamage(f32 p) { return 28.0f * p; }
// Power is truncated before the +2, so power 1.95 gives 3 jumps.
int arcJumps(f32 p) { return static_cast<int>(p) + 2; }
f32 vitalityRegen(f32 p) { return 0.6f * p; }

std::string skillEffect(SkillId id, const Skill& s) {
  // Rarity factor alone equals skillPower at level 1, which is how an unlearned skill previews its
  // level-1 numbers.
  const f32 p = s.level == 0 ? rarityFactor(s.rarity) : skillPower(s);
  char text[96];
  // Stays -1 when the id matches no case, which returns an empty string.
  int n = -1;
  switch (id) {
    case SkillId::Vitality:
      n = std::snprintf(text, sizeof text, "+%d%% max health, +%.1f health/s", percent(skillBonus(id, p)),
                        static_cast<f64>(vitalityRegen(p)));
      break;
    case SkillId::Might:
      n = std::snprintf(text, sizeof text, "+%d%% damage", percent(skillBonus(id, p)));
      break;
    case SkillId::Swiftness:
      n = std::snprintf(text, sizeof text, "+%d%% move speed", percent(skillBonus(id, p)));
      break;
    case SkillId::RapidFire:
      n = std::snprintf(text, sizeof text, "+%d%% fire rate", percent(skillBonus(id, p)));
      break;
    case SkillId::Vampirism:
      // Printed with one decimal because the fraction is small: power 1 shows 1.5%.
      n = std::snprintf(text, sizeof text, "%.1f%% of damage dealt heals you",
                        static_cast<f64>(100.0f * skillBonus(id, p)));
      break;
    case SkillId::Aegis:
      n = std::snprintf(text, sizeof text, "+%d%% max shield", percent(skillBonus(id, p)));
      break;
    case SkillId::LongDash:
      n = std::snprintf(text, sizeof text, "Dash +%d%% further, recharges in %.2fs",
                        percent(longDashReach(p) - 1.0f), static_cast<f64>(longDashCooldown(p)));
      break;
    case SkillId::StunPulse:
      n = std::snprintf(text, sizeof text, "Stun for %.1fs in %d, every %.1fs", static_cast<f64>(stunTime(p)),
                        static_cast<int>(stunRadius(p)), static_cast<f64>(skillCooldown(id, p)));
      break;
    case SkillId::ArcLightning:
      n = std::snprintf(text, sizeof text, "%d damage, %d jumps, every %.1fs", static_cast<int>(arcDamage(p)),
                        arcJumps(p), static_cast<f64>(skillCooldown(id, p)));
      break;
  }
  // snprintf reports the length it would have written, so the copy is clamped to what the buffer
  // actually holds.
  if (n < 0) return {};
  return std::string(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

}  // namespace zor

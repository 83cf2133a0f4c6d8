// The nine skills and the formulas that turn a learned skill into numbers,
// shared by the world's player, weapon and movement code and the client's HUD.
#pragma once

#include <string>

#include "core/vec2.h"

namespace zor {

enum class SkillId : u8 {
  Vitality = 0,
  Might,
  Swiftness,
  RapidFire,
  Vampirism,
  Aegis,
  LongDash,
  StunPulse,
  ArcLightning,
};
inline constexpr int kSkills = 9;
inline constexpr u8 kMaxSkillLevel = 10;
inline constexpr u8 kNoSkill = 0xFF;

struct SkillInfo {
  const char* name;
  const char* description;
};

struct Skill {
  u8 rarity = 0;  // 0-2
  u8 level = 0;   // 0 = not learned
};

struct SkillOption {
  u8 skill = kNoSkill;  // SkillId, kNoSkill for an empty option
  u8 rarity = 0;
  u8 level = 1;
};

const SkillInfo& skillInfo(SkillId id);

f32 skillPower(const Skill& s);
f32 skillBonus(SkillId id, f32 power);
// Seconds between uses of an active skill; 0 for the passive ones.
f32 skillCooldown(SkillId id, f32 power);

f32 longDashReach(f32 power);
f32 longDashCooldown(f32 power);
f32 stunRadius(f32 power);
f32 stunTime(f32 power);
f32 arcDamage(f32 power);
int arcJumps(f32 power);
f32 vitalityRegen(f32 power);

// One line for the HUD; a skill not learned yet is shown at its level-1 power.
std::string skillEffect(SkillId id, const Skill& s);

}  // namespace zor

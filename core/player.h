// The world's record of one player and the maxima derived from it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/items.h"
#include "core/movement.h"
#include "core/skills.h"

namespace zor {

// Seconds of protection after joining, respawning and every level start.
inline constexpr f32 kSpawnGuard = 2.5f;

// Inputs waiting for a player: a ring of 32, the oldest dropped when full.
class InputQueue {
 public:
  static constexpr int kCapacity = 32;

  void push(const PlayerInput& in) {
    if (count_ == kCapacity) pop();
    items_[(head_ + count_) % kCapacity] = in;
    ++count_;
  }
  PlayerInput pop() {
    const PlayerInput in = items_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return in;
  }
  const PlayerInput& front() const { return items_[head_]; }
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear() { head_ = count_ = 0; }

 private:
  std::array<PlayerInput, kCapacity> items_{};
  int head_ = 0;
  int count_ = 0;
};

struct Player {
  u16 id = 0;
  std::string name;
  u8 colour = 0;
  PlayerClass playerClass = PlayerClass::Dps;
  PlayerClass wantedClass = PlayerClass::Dps;
  f32 abilityCooldown = 0;
  f32 abilityTime = 0;
  u16 beamTarget = 0;
  u16 healSource = 0;
  f32 healLock = 0;
  f32 healChannel = 0;
  u16 shieldSource = 0;
  f32 shieldLock = 0;
  f32 shieldChannel = 0;
  f32 energy = 100;
  f32 energyIdle = 0;
  f32 drainLock = 0;
  f32 bastionGuard = 0;
  u8 exhausted = 0;
  u8 alive = 1;
  u8 immortal = 0;
  u8 infiniteAmmo = 0;
  MoveState move;
  f32 aim = 0;
  f32 hp = 100;
  f32 shield = 50;
  WeaponId weapon = WeaponId::Rifle;
  u8 weaponMask = 1;  // the Rifle is always owned
  u16 ammo[kWeapons] = {};
  f32 fireCooldown = 0;
  f32 spawnGuard = 0;
  f32 respawnTimer = 0;
  f32 buffs[kBuffs] = {};
  u8 upgrades[kUpgrades] = {};
  u32 score = 0;
  f64 scoreFrac = 0;
  u16 kills = 0;
  u16 deaths = 0;
  PlayerInput lastInput;
  u32 lastSeq = 0;
  InputQueue inputs;
  f32 inputCredit = 2.0f;
  i32 idleTicks = 0;
  i32 room = -1;
  GearItem worn[kGearSlots];
  BagItem wornBag = kStarterBag;
  std::vector<Item> bag;
  GearStats gear;
  u32 coins = 0;
  f32 bagFullCooldown = 0;
  u16 boughtOnce = 0;
  u8 automatic = 0;
  f32 debuffs[kDebuffs] = {};
  f32 classSkillCooldown = 0;
  u8 activeSkills[2] = {kNoSkill, kNoSkill};
  f32 activeCooldowns[2] = {};
  f32 eatTime = 0;
  f32 eatRate = 0;
  f32 chargeTime = 0;
  f32 warpCooldown = 0;
  Skill skills[kSkills];
  SkillOption offer[3];
  std::vector<u8> pendingOrbs;

  f32 maxHp() const;
  f32 maxShield() const;
  // Multiplier of the walking speed.
  f32 speedFactor() const;

  bool buff(BuffId b) const { return buffs[idx(b)] > 0; }
  bool debuff(Debuff d) const { return debuffs[idx(d)] > 0; }
  bool owns(WeaponId w) const { return (weaponMask >> idx(w)) & 1u; }
  const Skill& skill(SkillId s) const { return skills[idx(s)]; }
  // Whether the item would fit, in the bag or in the stacks already carried.
  bool roomFor(const Item& item) const;
  u32 carried(Consumable type) const;
};

}  // namespace zor

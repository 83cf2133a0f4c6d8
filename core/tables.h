// The game's fixed numbers. Lookups never fail: the enumeration value is
// taken as a byte modulo the table size, so any value yields a row.
#pragma once

#include "core/records.h"

namespace zor {

enum class PropKind : u8 { Crate, Barrel, Desk, Locker, Console, Plant, FireCanister, GasCanister };
enum class WeaponId : u8 { Rifle, Shotgun, Smg, Railgun, Rockets, Plasma, Remedy, Bastion };
enum class BulletKind : u8 {
  RifleRound, Pellet, SmgRound, Slug, Rocket, PlasmaCell,
  EnemyShot, EnemyBolt, BossOrb, BossShot, HealDose,
};
enum class EnemyKind : u8 { Scout, Gunner, Bomber, Lancer, Healer, Tank, Elite, Boss };
enum class BuffId : u8 { Fury, Haste, Armor, Multishot, Regen, Reach };
enum class UpgradeId : u8 { Damage, FireRate, Speed, MaxHealth, MaxShield };
enum class PickupKind : u8 { Food, Meal, Ammo, Weapon, Buff, Upgrade, Energy, Coins, Item, SkillOrb };

inline constexpr int kPropKinds = 8;
inline constexpr int kWeapons = 8;
inline constexpr int kBulletKinds = 11;
inline constexpr int kEnemyKinds = 8;
inline constexpr int kClasses = 3;
inline constexpr int kBuffs = 6;
inline constexpr int kUpgrades = 5;

// Index of an enumeration value in its tables.
template <class E>
constexpr int idx(E e) { return static_cast<int>(e); }

struct PropInfo {
  const char* name;
  f32 hp;
  bool explodes;
};

struct WeaponInfo {
  const char* name;
  const char* ammoName;
  BulletKind bullet;
  f32 interval;
  f32 damage;
  f32 speed;
  f32 spread;
  f32 life;
  i32 pellets;
  i32 ammoPerPickup;  // 0: uses no ammunition
  i32 ammoCap;
};

struct BulletInfo {
  f32 radius;
  u8 pierce;   // bit 0: passes through enemies
  u8 bounces;  // wall rebounds
  f32 splash;  // blast radius, 0 for none
};

struct EnemyInfo {
  const char* name;
  f32 radius;
  f32 hp;
  f32 shield;
  f32 speed;
  f32 contactDamage;
  f32 shotDamage;
  f32 attackInterval;
  f32 range;
  i32 score;
};

struct ClassInfo {
  const char* name;
  const char* abilityName;
  f32 hp;
  f32 shield;
  f32 damageFactor;
  f32 speedFactor;
  f32 threat;
  f32 abilityCooldown;
  f32 abilityTime;
  const char* skillName;
  f32 skillCooldown;
};

const PropInfo& propInfo(PropKind kind);
const WeaponInfo& weaponInfo(WeaponId weapon);
const BulletInfo& bulletInfo(BulletKind kind);
const EnemyInfo& enemyInfo(EnemyKind kind);
const ClassInfo& classInfo(PlayerClass cls);

const char* bossName(u8 boss);
const char* buffName(BuffId buff);
const char* upgradeName(UpgradeId upgrade);

}  // namespace zor

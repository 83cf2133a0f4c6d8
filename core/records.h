// The small value records every part of the core shares: the world's setting,
// one tick of player input, and the events a tick leaves behind.
#pragma once

#include "core/vec2.h"

namespace zor {

struct GenOptions {
  u8 secretBoss = 0;      // force the secret boss room on every level
  u8 noRandomSecret = 0;  // switch off the random chance of one
};

struct WorldConfig {
  u32 seed = 0;
  i32 startLevel = 1;
  f32 nextLevelDelay = 10.0f;
  u8 envEnabled = 1;
  u8 online = 0;
  GenOptions gen;
};
static_assert(sizeof(WorldConfig) == 16);

enum class PlayerClass : u8 { Dps = 0, Tank = 1, Healer = 2 };

namespace button {
inline constexpr u8 kFire = 1;
inline constexpr u8 kDash = 2;
inline constexpr u8 kAbility = 4;
inline constexpr u8 kAll = kFire | kDash | kAbility;
}  // namespace button

inline constexpr u8 kNoWeaponSlot = 255;

struct PlayerInput {
  u32 seq = 0;
  i8 moveX = 0;
  i8 moveY = 0;
  u16 aim = 0;  // 1/65536 of a turn
  u8 buttons = 0;
  u8 weaponSlot = kNoWeaponSlot;
  u8 aimDistance = 0;  // distance / 4
  u16 target = 0;      // HEALER beam lock, 0 for automatic
};
static_assert(sizeof(PlayerInput) == 16);

enum class EventKind : u8 {
  Shot = 0,
  Hit,
  Explosion,
  EnemyKilled,
  WarpIn,
  PlayerHurt,
  PlayerDown,
  PlayerSpawned,
  PickedUp,
  Dashed,
  CheckpointReached,
  PropDestroyed,
  BossAwoke,
  BossDefeated,
  AbilityUsed,
  ClassChanged,
  DrainPulse,
  RoomHazardStarted,
  MineBlast,
  LeadTaken,
  RunComplete,
  ItemGained,
  CoinsGained,
  ClosetOpened,
  Blink,
  Bounce,
  SkillCue,
  EnvCue,
  SkillOffered,
  BagFull,
};
inline constexpr int kEventKindCount = 30;

// Bits of `a` in a Hit event.
namespace HitFlag {
inline constexpr u16 Shield = 1;
inline constexpr u16 Kill = 2;
inline constexpr u16 Wall = 4;
inline constexpr u16 Enemy = 8;
inline constexpr u16 Crit = 16;
inline constexpr u16 Heal = 32;
}  // namespace HitFlag

enum class HurtKind : u16 { Health = 0, Shield = 1, Poison = 2 };

enum class SkillCue : u16 {
  Grenade = 0,
  Fortify = 1,
  Renewal = 2,
  StunPulse = 3,
  ArcLightning = 4,
  Eat = 5,
  ShieldCharge = 6,
  SkillLearned = 8,
  Denied = 9,
  Bastion = 10,
};

enum class EnvStage : u16 { Begin = 0, Strike = 1, Warp = 2, Prize = 3, End = 4 };

enum class ClosetOutcome : u16 { Gear = 0, Coins = 1, Buff = 2, Upgrade = 3, BoobyTrap = 4, Curse = 5 };

enum class LootSource : u16 { Ground = 0, Enemy = 1, Boss = 2, Closet = 3, Shop = 4 };

enum class ActionKind : u8 {
  Wear = 0,
  TakeOff = 1,
  Sell = 2,
  Buy = 3,
  Drop = 4,
  OpenCloset = 5,
  UseSlot = 6,
  LearnSkill = 7,
};

struct Event {
  EventKind kind = EventKind::Shot;
  Vec2 pos;
  f32 value = 0;
  u16 a = 0;
  u16 b = 0;
};
static_assert(sizeof(Event) == 20);

}  // namespace zor

// The world's records of everything in a level that is not a player: bullets,
// pickups, hazards, blasts, mines, room hazards, closets, enemies and the
// per-room wave state. Plain values, owned by the world's lists.
#pragma once

#include <vector>

#include "core/records.h"
#include "core/tables.h"

namespace zor {

namespace tune {
inline constexpr f32 foodHeal = 25;
inline constexpr f32 mealHeal = 60;
}  // namespace tune

// Stored enemy ids use this for "no enemy".
inline constexpr u16 kNoEnemy = 0xffff;

struct Bullet {
  u16 id = 0;
  BulletKind kind = BulletKind::RifleRound;
  u8 fromPlayer = 0;
  u8 dead = 0;
  Vec2 pos;
  Vec2 vel;
  f32 life = 0;
  f32 damage = 0;
  u16 owner = 0;
  u8 bounces = 0;
  u8 crit = 0;
  u8 hitCount = 0;
  u16 hitIds[8] = {};
};

struct Pickup {
  u16 id = 0;
  PickupKind kind = PickupKind::Food;
  u8 sub = 0;
  u16 item = 0;
  u16 owner = 0;
  f32 ownerDelay = 0;
  Vec2 pos;
  f32 life = 0;
  u8 expires = 0;
  u8 gone = 0;
  std::vector<u16> takenBy;
};

enum class HazardKind : u8 { Bomb = 0, DrainPulse = 1, Grenade = 2 };

struct Hazard {
  u16 id = 0;
  HazardKind kind = HazardKind::Bomb;
  Vec2 pos;
  f32 radius = 0;
  f32 fuse = 0;
  f32 fuseTotal = 0;
  f32 damage = 0;
  u16 owner = 0;
  u8 done = 0;
};

enum class BlastKind : u8 { Player = 0, Hostile = 1, Both = 2 };

struct Blast {
  Vec2 pos;
  f32 radius = 0;
  f32 damage = 0;
  f32 delay = 0;
  BlastKind kind = BlastKind::Player;
  u16 owner = 0;
};

struct Mine {
  u16 number = 0;
  Vec2 pos;
  f32 fuse = -1;  // -1 while armed and untouched
  u8 exploded = 0;
};

struct RoomHazard {
  u8 kind = 1;  // 1 fire, 2 gas
  i32 room = -1;
  Vec2 pos;
  f32 elapsed = 0;
  f32 duration = 0;
  f32 pulse = 0;
};

struct Closet {
  bool trapped = false;
  ClosetOutcome trap = ClosetOutcome::BoobyTrap;
  i32 forced = -1;
  bool destroyed = false;
  std::vector<u16> openers;
};

struct Enemy {
  u16 id = 0;
  EnemyKind kind = EnemyKind::Scout;
  u8 variant = 0;
  u8 secret = 0;
  u8 minion = 0;
  u8 awake = 0;
  u8 dead = 0;
  u8 telegraph = 0;
  u8 enraged = 0;
  Vec2 pos;
  Vec2 vel;
  Vec2 home;
  Vec2 dashDir;
  f32 facing = 0;
  f32 radius = 12;
  f32 warpIn = 0;  // beside pos and radius: the neighbour searches read the three
  f32 hp = 1, maxHp = 1, baseHp = 1;
  f32 shield = 0, maxShield = 0, baseShield = 0;
  f32 shieldDelay = 0;
  f32 damageMul = 1;
  f32 stun = 0;
  i32 room = -1;
  f32 buffs[kBuffs] = {};
  f32 fireCooldown = 0;
  f32 contactCooldown = 0;
  f32 actionTimer = 0;
  f32 strafeTimer = 0;
  f32 idleTime = 0;
  f32 spinAngle = 0;
  f32 strafeSign = 1;
  i32 state = 0;
  i32 counter = 0;
  i32 pattern = -1;
  i32 patternStep = 0;
  u16 healTarget = kNoEnemy;
};

struct RoomState {
  u8 entered = 0;
  i32 wavesLeft = 0;
  i32 lastWave = 0;
  i32 alive = 0;
  f32 reinforceTimer = 0;
};

}  // namespace zor

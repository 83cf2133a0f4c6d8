// What one player, the viewer, is shown of a world at one tick: the header,
// the viewer's own exact block, the boss bar and compact display rows of what
// lies near. Built by the local session and the server, carried as message 21,
// and blended between two ticks for drawing.
#pragma once

#include <vector>

#include "core/world.h"
#include "net/bytes.h"

namespace zor {

// Every caller builds with this view radius, in world units.
inline constexpr f32 kViewRadius = 1150.0f;

struct SnapSelf {
  bool alive = false;
  MoveState move;
  f32 aim = 0;
  f32 hp = 0;
  f32 maxHp = 1;
  f32 shield = 0;
  f32 maxShield = 1;
  u8 weapon = 0;      // WeaponId
  u8 weaponMask = 1;  // bit w: weapon w is owned
  u16 ammo[kWeapons] = {};
  f32 buffs[kBuffs] = {};
  u8 upgrades[kUpgrades] = {};
  f32 respawnTimer = 0;
  f32 spawnGuard = 0;
  u32 score = 0;
  u16 kills = 0;
  u16 deaths = 0;
  u32 lastSeq = 0;
  u8 playerClass = 0;  // PlayerClass
  f32 abilityCooldown = 0;
  f32 abilityTime = 0;
  f32 energy = 0;
  f32 drainLock = 0;
  f32 speed = 1;  // handed to the movement step
  u32 coins = 0;
  u16 boughtOnce = 0;
  u16 worn[kGearSlots] = {};  // GearItem::pack, in GearSlot order
  u8 wornBag = 0;             // BagItem::pack
  std::vector<u16> bag;       // Item::pack, in bag order
  f32 debuffs[kDebuffs] = {};
  f32 classSkillCooldown = 0;
  u8 activeSkills[2] = {kNoSkill, kNoSkill};
  f32 activeCooldowns[2] = {};
  u16 rations = 0;
  u16 shieldCells = 0;
  f32 eating = 0;
  f32 shieldCharge = 0;
  Skill skills[kSkills] = {};
  SkillOption offer[3] = {};
  u8 pendingOffers = 0;
};

// SnapPlayer::flags.
namespace PlayerFlag {
inline constexpr u16 Alive = 0x001;
inline constexpr u16 Dashing = 0x002;
inline constexpr u16 Guarded = 0x004;  // spawn protection
inline constexpr u16 Firing = 0x008;
inline constexpr u16 Ability = 0x010;
inline constexpr u16 DrainLocked = 0x020;
inline constexpr u16 Exhausted = 0x040;
inline constexpr u16 Eating = 0x080;
inline constexpr u16 Bastion = 0x100;
}  // namespace PlayerFlag

// SnapEnemy::flags.
namespace EnemyFlag {
inline constexpr u8 Awake = 0x01;
inline constexpr u8 WarpingIn = 0x02;
inline constexpr u8 Telegraph = 0x04;
inline constexpr u8 Enraged = 0x08;
inline constexpr u8 Secret = 0x10;
inline constexpr u8 Stunned = 0x20;
}  // namespace EnemyFlag

// Health, shield and energy bytes are fractions of their maxima: 0 for
// nothing, 1-255 for any positive amount.
struct SnapPlayer {
  u16 id = 0;
  Vec2 pos;
  f32 aim = 0;
  u8 hp = 0;
  u8 shield = 0;
  u8 weapon = 0;
  u16 flags = 0;
  u8 buffs = 0;  // bit i: buff i runs
  u8 colour = 0;
  u8 playerClass = 0;
  u16 beamTarget = 0;
  u8 energy = 0;
  u16 worn[kGearSlots] = {};
  u8 wornBag = 0;
};

struct SnapEnemy {
  u16 id = 0;
  u8 kind = 0;  // EnemyKind
  u8 variant = 0;
  Vec2 pos;
  f32 facing = 0;
  u8 hp = 0;
  u8 shield = 0;
  u8 buffs = 0;
  u8 flags = 0;
  u16 healTarget = kNoEnemy;
};

struct SnapBullet {
  u16 id = 0;
  u8 kind = 0;  // BulletKind
  Vec2 pos;
  Vec2 vel;
};

struct SnapPickup {
  u16 id = 0;
  u8 kind = 0;  // PickupKind
  u8 sub = 0;
  u16 item = 0;  // a SkillOrb: 1 when the viewer already took it
  Vec2 pos;
};

struct SnapHazard {
  u16 id = 0;
  u8 kind = 0;  // HazardKind
  Vec2 pos;
  f32 radius = 0;
  f32 fuse = 0;
  f32 fuseTotal = 0;
};

struct SnapRoomHazard {
  u8 kind = 0;  // 1 fire, 2 gas
  u8 room = 0;
  Vec2 pos;
  f32 elapsed = 0;
  f32 duration = 0;
};

struct SnapMine {
  u16 number = 0;
  Vec2 pos;
  bool triggered = false;
};

struct Snapshot {
  u32 tick = 0;
  u32 levelSerial = 0;
  u16 level = 1;
  bool levelDone = false;
  f32 levelCountdown = 0;
  u8 checkpoint = 0;
  u16 selfId = 0;
  SnapSelf self;
  bool hasBoss = false;
  u16 bossId = 0;
  u8 bossIndex = 0;
  bool bossSecret = false;
  bool bossEnraged = false;
  f32 bossHp = 0;
  f32 bossShield = 0;
  std::vector<SnapPlayer> players;
  std::vector<SnapEnemy> enemies;
  std::vector<SnapBullet> bullets;
  std::vector<SnapPickup> pickups;
  std::vector<SnapHazard> hazards;
  std::vector<SnapRoomHazard> roomHazards;
  std::vector<SnapMine> mines;
  u32 closetsSpent = 0;  // bit i: closet i is spent for this viewer
  u16 leadId = 0;
  std::vector<EnvEvent> envEvents;
  std::vector<Event> events;  // routed to this viewer; empty when built
};

// Every field back to its default; the lists are emptied but keep their storage.
void resetSnapshot(Snapshot& s);

// Refills out for the viewer, keeping the storage of its lists.
void buildSnapshot(const World& world, u16 viewerId, Snapshot& out, f32 radius);
Snapshot buildSnapshot(const World& world, u16 viewerId, f32 radius);

// The body of message 21, after its type byte. The reader refuses a short or
// malformed body, and one holding a non-finite float.
void writeSnapshot(ByteWriter& w, const Snapshot& s);
bool readSnapshot(ByteReader& r, Snapshot& s);
void writeEvent(ByteWriter& w, const Event& e);
Event readEvent(ByteReader& r);
// The whole datagram: type byte 21 and the body.
std::vector<u8> encodeSnapshot(const Snapshot& s);

// The wire's 16-bit angle and velocity component.
u16 quantiseAngle(f32 a);
f32 angleFromWire(u16 q);
i16 quantiseVelocity(f32 v);

// out = cur with what moved in both placed between prev and cur at t (0-1).
// out must be neither prev nor cur.
void interpolateSnapshot(const Snapshot& prev, const Snapshot& cur, f32 t, Snapshot& out);

}  // namespace zor

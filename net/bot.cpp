#include "net/bot.h"

#include <cmath>

#include "net/session.h"

namespace zor {
namespace {

constexpr f32 kSight2 = 313600.0f;   // 560 units: enemies it fights
constexpr f32 kGreed2 = 176400.0f;   // 420 units: pickups it fetches
constexpr int kChaseGiveUp = 900;    // thinks before a pickup is ignored
constexpr int kFieldMaxAge = 44;     // thinks between rebuilds of a kept goal
constexpr f32 kDodge2 = 120.0f * 120.0f;
constexpr f32 kGuardReach2 = 190.0f * 190.0f;
constexpr f32 kHealReach2 = 480.0f * 480.0f;

Vec2 perp(Vec2 v) { return {-v.y, v.x}; }

Vec2 normalise(Vec2 v) {
  const f32 len = length(v);
  return len <= 1e-6f ? Vec2{} : v / len;
}

f32 angleOf(Vec2 v) { return std::atan2(v.y, v.x); }

bool owns(const SnapSelf& self, WeaponId w) { return (self.weaponMask >> idx(w)) & 1u; }

// Rockets, Remedy and Bastion stand for whichever of them the class carries.
WeaponId classWeapon(u8 playerClass) {
  constexpr WeaponId kByClass[3] = {WeaponId::Rockets, WeaponId::Bastion, WeaponId::Remedy};
  return kByClass[playerClass % 3];
}

bool wanted(const SnapPickup& p, const SnapSelf& self) {
  switch (static_cast<PickupKind>(p.kind)) {
    case PickupKind::Food:
    case PickupKind::Meal: return self.hp < 0.6f * self.maxHp;
    case PickupKind::Buff: return true;
    case PickupKind::Upgrade: return self.upgrades[p.sub % kUpgrades] <= 11;
    case PickupKind::Weapon: {
      int w = p.sub & 7;
      if (w == idx(WeaponId::Rockets) || w == idx(WeaponId::Remedy) || w == idx(WeaponId::Bastion))
        w = idx(classWeapon(self.playerClass));
      return !((self.weaponMask >> w) & 1u);
    }
    default: return false;
  }
}

// The heaviest weapon owned with ammunition left, for tough targets.
WeaponId heavyWeapon(const SnapSelf& self) {
  for (const WeaponId w : {WeaponId::Plasma, WeaponId::Rockets, WeaponId::Railgun, WeaponId::Smg})
    if (owns(self, w) && self.ammo[idx(w)] > 0) return w;
  if (owns(self, WeaponId::Shotgun) && self.ammo[idx(WeaponId::Shotgun)] > 0) return WeaponId::Shotgun;
  return WeaponId::Rifle;
}

const SnapEnemy* pickTarget(const Map& map, const Snapshot& view, Vec2 me) {
  const SnapEnemy* target = nullptr;
  f32 best = kSight2;
  for (const SnapEnemy& e : view.enemies) {
    if (e.flags & EnemyFlag::WarpingIn) continue;
    const f32 d2 = distSq(e.pos, me);
    if (!(d2 < kSight2)) continue;
    const f32 weighed = d2 * (static_cast<EnemyKind>(e.kind) == EnemyKind::Healer ? 0.1f : 1.0f);
    if (weighed < best && !map.raycast(me, e.pos, nullptr, false)) {
      best = weighed;
      target = &e;
    }
  }
  return target;
}

// What the bot means to do this tick, before packing.
struct Intent {
  Vec2 move;
  f32 angle = 0;
  int slot = -1;
  bool fire = false;
  bool dash = false;
  bool ability = false;
};

// Fights the target: keeps its distance while circling, closes in on a boss
// in another room, and picks a weapon for it.
void engage(const Map& map, const SnapSelf& self, const SnapEnemy& target, Vec2 d, f32 strafe, Intent& it) {
  const Vec2 me = self.move.pos;
  const Vec2 to = target.pos - me;
  const f32 u = length(to);
  const Vec2 t = u <= 0.01f ? Vec2{1, 0} : to / u;
  it.angle = angleOf(t);
  const EnemyKind kind = static_cast<EnemyKind>(target.kind);
  const bool isBoss = kind == EnemyKind::Boss;
  if (isBoss && map.roomAt(me) != map.roomAt(target.pos))
    it.move = normalise(t + 0.4f * strafe * perp(t));
  else if (u < (isBoss ? 300.0f : 190.0f))
    it.move = normalise(-t + 0.7f * strafe * perp(t));
  else if (u < 430)
    it.move = normalise(0.5f * d + strafe * perp(t));
  const bool tough = isBoss || kind == EnemyKind::Tank || kind == EnemyKind::Elite;
  const WeaponId w = tough ? heavyWeapon(self) : WeaponId::Rifle;
  it.fire = true;
  it.slot = idx(w) == self.weapon ? -1 : idx(w);
}

// Dashes sideways out of the path of the first enemy shot closing in.
void dodgeBullets(const Snapshot& view, f32 strafe, Intent& it) {
  const Vec2 me = view.self.move.pos;
  for (const SnapBullet& b : view.bullets) {
    if (b.kind < idx(BulletKind::EnemyShot) || distSq(b.pos, me) > kDodge2 || !(dot(me - b.pos, b.vel) > 0)) continue;
    it.dash = true;
    it.move = strafe * perp(normalise(b.vel));
    return;
  }
}

// Steers round armed mines ahead, away from burning ones, and shoots armed
// mines along the way from afar when nothing else needs shooting.
void handleMines(const Map& map, const Snapshot& view, Vec2 d, bool hasTarget, Intent& it) {
  const Vec2 me = view.self.move.pos;
  for (const SnapMine& m : view.mines) {
    const f32 t = length(me - m.pos);
    if (t > 0.5f && t < 105 && lengthSq(it.move) > 0.01f && !m.triggered && dot(m.pos - me, it.move) > 0) {
      const Vec2 n = normalise(it.move);
      const f32 c = (me.x - m.pos.x) * n.y - (me.y - m.pos.y) * n.x;
      if (std::fabs(c) < 58) {
        f32 k = (1 - std::fabs(c) / 58) * 1.8f;
        if (c > 0) k = -k;
        it.move = normalise(it.move + k * perp(n));
      }
    } else if (t > 0.5f && t < 110 && m.triggered) {
      it.move = normalise(it.move + (me - m.pos) / t * 2.5f);
    }
    if (t > 130 && t < 320 && !m.triggered && !hasTarget && lengthSq(d) > 0 &&
        !map.raycast(me, m.pos, nullptr, false) && dot(d, m.pos - me) / t > 0.8f) {
      it.angle = angleOf(m.pos - me);
      it.fire = true;
    }
  }
}

// Two or more enemies at its body.
bool crowded(const Snapshot& view) {
  const Vec2 me = view.self.move.pos;
  int close = 0;
  for (const SnapEnemy& e : view.enemies) {
    const f32 r = enemyInfo(static_cast<EnemyKind>(e.kind)).radius + kBodyRadius + 8;
    if (distSq(e.pos, me) < r * r) ++close;
  }
  return close >= 2;
}

// A TANK guards when its own or a near ally's shield runs low; a HEALER
// beams the weakest ally in reach, or itself when hurt.
void useAbility(const Snapshot& view, Intent& it) {
  const SnapSelf& self = view.self;
  const int cls = self.playerClass % 3;
  if (cls == idx(PlayerClass::Dps) || self.abilityCooldown > 0 || self.abilityTime > 0 || self.energy < 25 ||
      self.drainLock > 0)
    return;
  const Vec2 me = self.move.pos;
  auto ally = [&](const SnapPlayer& p) { return p.id != view.selfId && (p.flags & PlayerFlag::Alive); };
  if (cls == idx(PlayerClass::Tank)) {
    it.ability = self.shield < 0.45f * self.maxShield;
    for (const SnapPlayer& p : view.players)
      if (ally(p) && p.shield <= 89 && distSq(p.pos, me) <= kGuardReach2) it.ability = true;
    return;
  }
  const SnapPlayer* weakest = nullptr;
  for (const SnapPlayer& p : view.players)
    if (ally(p) && distSq(p.pos, me) <= kHealReach2 && p.hp < 165 && (!weakest || p.hp < weakest->hp)) weakest = &p;
  if (weakest) it.angle = angleOf(weakest->pos - me);
  it.ability = weakest || self.hp < 0.6f * self.maxHp;
}

}  // namespace

void Bot::rebuildField(const Map& map, int goal) {
  field.build(map, goal);
  age = 0;
}

// The boss room's centre, or a wanted pickup near by; gives up on a pickup
// it has chased for too long.
Vec2 Bot::destination(const Map& map, const Snapshot& view) {
  const Room& boss = map.rooms[map.bossRoom];
  Vec2 dest{(static_cast<f32>(boss.x) + static_cast<f32>(boss.w) / 2) * kTile,
            (static_cast<f32>(boss.y) + static_cast<f32>(boss.h) / 2) * kTile};
  if (chase != 0) {
    for (const SnapPickup& p : view.pickups) {
      if (p.id != chase || !wanted(p, view.self)) continue;
      if (chaseTicks++ < kChaseGiveUp) return p.pos;
      ignored = chase;
      break;
    }
    chase = 0;
  }
  f32 nearest = kGreed2;
  for (const SnapPickup& p : view.pickups) {
    if (p.id == ignored || !wanted(p, view.self)) continue;
    const f32 d2 = distSq(p.pos, view.self.move.pos);
    if (!(d2 < nearest)) continue;
    nearest = d2;
    chase = p.id;
    chaseTicks = 0;
    dest = p.pos;
  }
  return dest;
}

// Keeps the field pointing at dest: rebuilt for a new level, a new goal
// tile, another map, or after a while.
void Bot::followField(const Map& map, u32 serial, Vec2 dest) {
  const int col = tileOf(dest.x), row = tileOf(dest.y);
  const int goalTile = map.inside(col, row) ? map.index(col, row) : -1;
  if (levelSerial != serial) {
    chase = ignored = 0;
    levelSerial = serial;
    rebuildField(map, goalTile);
  } else if (goalTile != field.goal || age++ > kFieldMaxAge || field.dist.size() != map.tiles.size()) {
    rebuildField(map, goalTile);
  }
}

PlayerInput Bot::think(const Map& map, const Snapshot& view) {
  ticks += 1;
  const SnapSelf& self = view.self;
  if (!self.alive || map.rooms.empty() || map.bossRoom < 0 || map.bossRoom >= static_cast<int>(map.rooms.size()))
    return {};
  const Vec2 me = self.move.pos;

  const SnapEnemy* target = pickTarget(map, view, me);
  followField(map, view.levelSerial, destination(map, view));
  const Vec2 d = field.dir(map, me);

  strafeTimer -= 1;
  if (strafeTimer <= 0) {
    strafe = -strafe;
    strafeTimer = static_cast<i32>((ticks * 0x9e3779b1u) >> 27) + 40;
  }

  Intent it;
  it.move = d;
  it.angle = lengthSq(d) > 0 ? angleOf(d) : self.aim;
  if (target) engage(map, self, *target, d, strafe, it);
  if (self.move.dashCooldown <= 0) dodgeBullets(view, strafe, it);
  handleMines(map, view, d, target != nullptr, it);
  if (self.move.dashCooldown <= 0 && !it.dash) it.dash = crowded(view);
  useAbility(view, it);

  // Packed like a player's frame: the move capped at length 1.
  InputSample sample;
  sample.moveX = it.move.x;
  sample.moveY = it.move.y;
  sample.aim = it.angle;
  sample.fire = it.fire;
  return packInput(sample, false, it.dash, it.ability, it.slot);
}

}  // namespace zor

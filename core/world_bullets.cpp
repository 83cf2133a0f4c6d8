// Every bullet's flight for one tick: walls and bounces, Remedy doses on
// teammates, mines, enemies (one, or up to eight for a piercing Slug), props,
// splash, and enemy bullets on players.
//
// Damage and explosions may grow the world's lists, so bullets are addressed
// by index and no reference into a list is held across those calls.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

constexpr f32 kHealReach = 13.0f;  // a teammate's body for a Remedy dose
constexpr f32 kShotReach = 11.0f;  // a player's body for an enemy bullet
constexpr f32 kMineReach = 9.0f;
constexpr f32 kEnemyMargin = 70.0f;
constexpr f32 kHealScore = 5.5f;
constexpr int kMaxPierce = 8;

// Fraction along s..e where the segment first touches the circle, or -1.
f32 contact(Vec2 s, Vec2 e, Vec2 c, f32 r) {
  const Vec2 sc = s - c;
  const f32 outside = lengthSq(sc) - r * r;
  if (outside <= 0) return 0;
  const Vec2 d = e - s;
  const f32 dd = lengthSq(d);
  if (dd < 1e-9f) return -1;
  const f32 k = 2 * dot(sc, d);
  const f32 m = k * k - 4 * dd * outside;
  if (m < 0) return -1;
  const f32 t = (-k - std::sqrt(m)) / (2 * dd);
  return t >= 0 && t <= 1 ? t : -1;
}

u8 splashKind(const Bullet& b) { return static_cast<u8>(b.fromPlayer ? BlastKind::Player : BlastKind::Hostile); }

// The living player the segment touches first (the earlier one on a tie).
Player* firstPlayerTouched(World& w, Vec2 s, Vec2 e, f32 reach, u16 skipId, f32& at) {
  Player* target = nullptr;
  auto consider = [&](Player& p) {
    if (!p.alive || (skipId != 0 && p.id == skipId)) return;
    const f32 t = contact(s, e, p.move.pos, reach);
    if (t >= 0 && (!target || t < at)) {
      target = &p;
      at = t;
    }
  };
  // A player the segment touches stands within reach of it, and rounding in
  // contact moves a touch by well under a unit at this scale; so a player the
  // index leaves out, more than reach + 8 off the segment's box along an
  // axis, could not be touched.
  if (w.playersIndexed) {
    const Vec2 margin{reach + 8, reach + 8};
    const Vec2 lo{std::min(s.x, e.x), std::min(s.y, e.y)}, hi{std::max(s.x, e.x), std::max(s.y, e.y)};
    w.forPlayersIn(lo - margin, hi + margin, [&](std::size_t i) {
      consider(w.players[i]);
      return true;
    });
  } else {
    for (Player& p : w.players) consider(p);
  }
  return target;
}

// A Remedy dose heals the first teammate it touches and nothing else.
void flyHealDose(World& w, std::size_t i, Vec2 end, const RayHit* wall) {
  Bullet& b = w.bullets[i];
  f32 t = 0;
  Player* target = firstPlayerTouched(w, b.pos, end, bulletInfo(b.kind).radius + kHealReach, b.owner, t);
  if (target) {
    b.dead = 1;
    const f32 heal = std::min(b.damage, target->maxHp() - target->hp);
    if (heal > 0) {
      target->hp += heal;
      if (Player* owner = w.player(b.owner)) w.addScore(*owner, heal * kHealScore);
    }
    w.emit(EventKind::Hit, b.pos + (end - b.pos) * t, heal, HitFlag::Heal, target->id);
  } else if (wall) {
    b.dead = 1;
    w.emit(EventKind::Hit, wall->point, 0, HitFlag::Wall, 0);
  } else {
    b.pos = end;
  }
}

// True when the bullet stopped at a mine it set off.
bool hitMine(World& w, std::size_t i, Vec2 end) {
  Bullet& b = w.bullets[i];
  for (Mine& m : w.mines) {
    if (m.exploded || m.fuse >= 0) continue;
    if (contact(b.pos, end, m.pos, kMineReach) < 0) continue;
    m.fuse = 0;  // goes off in this tick's mine step
    if (bulletInfo(b.kind).pierce & 1u) return false;
    b.dead = 1;
    return true;
  }
  return false;
}

// True when the bullet stopped in the enemies along its path.
bool hitEnemies(World& w, std::size_t i, Vec2 end) {
  const Bullet shot = w.bullets[i];
  const BulletInfo& info = bulletInfo(shot.kind);
  const Vec2 mid = shot.pos + (end - shot.pos) * 0.5f;
  const f32 reach = length(end - shot.pos) * 0.5f + kEnemyMargin;
  auto touch = [&](std::size_t ei) -> f32 {
    if (ei >= w.enemies.size()) return -1;
    const Enemy& e = w.enemies[ei];
    if (e.dead || e.warpIn > 0) return -1;
    return contact(shot.pos, end, e.pos, e.radius + info.radius);
  };
  auto strike = [&](std::size_t ei) {
    w.critHit = shot.crit;
    w.damageEnemy(w.enemies[ei], shot.damage, shot.owner);
    w.critHit = 0;
  };

  if (info.pierce & 1u) {
    w.forEnemiesNear(mid, reach, [&](std::size_t ei) {
      if (w.bullets[i].dead || touch(ei) < 0) return;
      Bullet& b = w.bullets[i];
      const u16 id = w.enemies[ei].id;
      if (std::find(b.hitIds, b.hitIds + b.hitCount, id) != b.hitIds + b.hitCount) return;
      b.hitIds[b.hitCount++] = id;
      if (b.hitCount >= kMaxPierce) b.dead = 1;
      strike(ei);
    });
    return w.bullets[i].dead != 0;
  }

  std::size_t found = 0;
  f32 best = -1;
  w.forEnemiesNear(mid, reach, [&](std::size_t ei) {
    const f32 t = touch(ei);
    if (t >= 0 && (best < 0 || t < best)) {
      best = t;
      found = ei;
    }
  });
  if (best < 0) return false;
  w.bullets[i].dead = 1;
  strike(found);
  if (info.splash > 0)
    w.explode(shot.pos + (end - shot.pos) * best, info.splash, shot.damage, idx(BlastKind::Player), shot.owner);
  return true;
}

// True when an enemy bullet stopped in a player.
bool hitPlayer(World& w, std::size_t i, Vec2 end) {
  Bullet& b = w.bullets[i];
  f32 t = 0;
  Player* target = firstPlayerTouched(w, b.pos, end, bulletInfo(b.kind).radius + kShotReach, 0, t);
  if (!target) return false;
  b.dead = 1;
  w.damagePlayer(*target, b.damage);
  return true;
}

void hitWall(World& w, std::size_t i, const RayHit& hit) {
  // Enemy bullets break props as well as players' ones.
  if (hit.prop >= 0) w.damageProp(hit.prop, w.bullets[i].damage);
  Bullet& b = w.bullets[i];
  if (hit.prop < 0 && b.bounces > 0) {
    b.bounces -= 1;
    b.vel = b.vel - hit.normal * (2 * dot(b.vel, hit.normal));
    b.pos = hit.point + hit.normal;
    w.emit(EventKind::Bounce, hit.point, 0, 0, 0);
    return;
  }
  b.dead = 1;
  w.emit(EventKind::Hit, hit.point, 0, HitFlag::Wall, 0);
  const f32 splash = bulletInfo(b.kind).splash;
  if (splash > 0) w.explode(hit.point + hit.normal * 2, splash, b.damage, splashKind(b), b.owner);
}

void flyBullet(World& w, std::size_t i) {
  Bullet& b = w.bullets[i];
  const f32 splash = bulletInfo(b.kind).splash;
  b.life -= kDt;
  if (b.life <= 0) {
    b.dead = 1;
    if (splash > 0) w.explode(b.pos, splash, b.damage, splashKind(b), b.owner);
    return;
  }

  const Vec2 next = b.pos + b.vel * kDt;
  RayHit hit;
  hit.t = 1;
  const bool walled = w.map.raycast(b.pos, next, &hit, false);
  const Vec2 end = walled ? hit.point : next;

  if (b.kind == BulletKind::HealDose) {
    flyHealDose(w, i, end, walled ? &hit : nullptr);
    return;
  }
  if (b.fromPlayer) {
    if (hitMine(w, i, end) || hitEnemies(w, i, end)) return;
  } else if (hitPlayer(w, i, end)) {
    return;
  }
  if (walled)
    hitWall(w, i, hit);
  else
    w.bullets[i].pos = next;
}

}  // namespace

void World::updateBullets() {
  for (std::size_t i = 0; i < bullets.size(); ++i)
    if (!bullets[i].dead) flyBullet(*this, i);
}

}  // namespace zor

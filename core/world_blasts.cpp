// Explosions and what sets them off: breakable props, delayed blasts, mines,
// timed bombs, grenades and drain pulses.
//
// An explosion can break props that queue further blasts, so the blast list
// is walked by index with its count re-read, and nothing holds a reference
// into a list across damage calls.
#include <algorithm>
#include <cmath>

#include "core/world.h"

namespace zor {
namespace {

// Queues blasts and sets them off. Broken props, grenades, bombs and mines push entries onto the
// blast list, and updateBlasts detonates each one whose delay has run out. A detonation hurts
// enemies, players or both according to its kind, gives nearby unarmed mines a short fuse, and
// damages props in range. Those props can queue more blasts or start a room hazard, so chains
// spread over later ticks through the short delays. Hazards become blasts or drain pulses when
// their fuse ends, and mines arm when a player steps close.
constexpr f32 kBarrelRadius = 105.0f;
constexpr f32 kBarrelDamage = 45.0f;
constexpr f32 kBarrelDelay = 0.08f;
constexpr f32 kCanisterRadius = 70.0f;
constexpr f32 kCanisterDamage = 22.0f;
constexpr f32 kCanisterDelay = 0.05f;
constexpr f32 kCrateDropChance = 0.3f;
constexpr f32 kEnemyMargin = 70.0f;
constexpr f32 kPropMargin = 12.0f;
constexpr f32 kMineChain = 0.12f;
constexpr f32 kMineTrigger2 = 900.0f;  // 30 units
constexpr f32 kMineFuse = 0.5f;
constexpr f32 kMineRadius = 100.0f;
constexpr f32 kMineDamage = 60.0f;
constexpr f32 kDrainLock = 4.0f;

// Scales damage by how far a target's edge lies from the centre, as a fraction of the radius. A
// target overlapping the centre takes full damage and one at the rim takes 0.4; for example, q =
// 0.5 gives 1 - 0.3 = 0.7.
f32 falloff(f32 q) { return q < 0 ? 1.0f : 1 - 0.6f * std::min(q, 1.0f); }

// Tile index range covering [lo, hi], clamped to [0, count - 1]; empty when
// the span misses the map.
bool tileSpan(f32 lo, f32 hi, int count, int& first, int& last) {
  const f32 a = std::floor(lo / kTile), b = std::floor(hi / kTile);
  if (!(b >= 0) || !(a < static_cast<f32>(count))) return false;
  first = a > 0 ? static_cast<int>(a) : 0;
  last = b < static_cast<f32>(count - 1) ? static_cast<int>(b) : count - 1;
  return first <= last;
}

}  // namespace

void World::damageProp(int prop, f32 amount) {
  if (prop < 0 || prop >= static_cast<int>(map.props.size()) || prop >= static_cast<int>(propHp.size()) ||
      !map.propAlive[prop])
    return;
  propHp[prop] -= amount;
  if (propHp[prop] > 0) return;

  const Prop pr = map.props[prop];
  const Vec2 centre = tileCentre(pr.col, pr.row);
  map.destroyProp(prop);
  emit(EventKind::PropDestroyed, centre, 0, static_cast<u16>(prop), static_cast<u16>(pr.kind));

  // Exploding props queue a delayed barrel blast rather than detonating at once, so a row of
  // barrels goes off over successive ticks.
  if (propInfo(pr.kind).explodes)
    blasts.push_back({centre, kBarrelRadius, kBarrelDamage, kBarrelDelay, BlastKind::Both, 0});
  if (pr.kind == PropKind::FireCanister || pr.kind == PropKind::GasCanister) {
    blasts.push_back({centre, kCanisterRadius, kCanisterDamage, kCanisterDelay, BlastKind::Both, 0});
    // Fire canisters start room hazard 1 and gas canisters start hazard 2 in the room holding the
    // prop; outside any room only the blast happens.
    const int room = map.roomAt(centre);
    if (room >= 0) startRoomHazard(room, centre, pr.kind == PropKind::FireCanister ? 1 : 2);
  }
  // Thirty percent of crates drop a pickup, and the second roll splits it into 50% food, 35% ammo
  // and 15% meal.
  if (pr.kind == PropKind::Crate && rng.unit() < kCrateDropChance) {
    const f32 u = rng.unit();
    const PickupKind kind = u < 0.5f ? PickupKind::Food : u < 0.85f ? PickupKind::Ammo : PickupKind::Meal;
    spawnPickup(kind, 0, centre, true);
  }
}

void World::explode(Vec2 pos, f32 radius, f32 damage, u8 kind, u16 owner) {
  // With zero delay the blast goes off on the next updateBlasts pass, or on the current pass if it
  // was queued during one, because that loop re-reads the list size.
  blasts.push_back({pos, radius, damage, 0, static_cast<BlastKind>(kind), owner});
}

void World::updateBlasts() {
  std::size_t i = 0;
  while (i < blasts.size()) {
    blasts[i].delay -= kDt;
    if (blasts[i].delay > 0) {
      ++i;
      continue;
    }
    // The entry is copied and erased before it runs. i is not advanced, because the erase shifts
    // the next blast into slot i, and blasts this one queues are appended and reached later in the
    // same pass.
    const Blast blast = blasts[i];
    blasts.erase(blasts.begin() + static_cast<std::ptrdiff_t>(i));
    doExplosion(blast);
  }
}

void World::doExplosion(const Blast& queued) {
  const Blast blast = queued;  // breaking props appends to the blast list
  const Vec2 c = blast.pos;
  const f32 r = blast.radius;
  emit(EventKind::Explosion, c, r, 0, 0);

  const bool hurtsEnemies = blast.kind == BlastKind::Player || blast.kind == BlastKind::Both;
  const bool hurtsPlayers = blast.kind == BlastKind::Hostile || blast.kind == BlastKind::Both;
  if (hurtsEnemies) {
    // The query widens the radius so enemies whose bodies poke into the blast are found; the exact
    // test below measures to the enemy's edge.
    forEnemiesNear(c, r + kEnemyMargin, [&](std::size_t ei) {
      if (ei >= enemies.size() || enemies[ei].dead) return;
      const f32 e = length(enemies[ei].pos - c) - enemies[ei].radius;
      if (e < r) damageEnemy(enemies[ei], blast.damage * falloff(e / r), blast.owner);
    });
  }
  if (hurtsPlayers) {
    const f32 share = blast.kind == BlastKind::Both ? 0.6f : 1.0f;
    for (std::size_t i = 0; i < players.size(); ++i) {
      const f32 e = length(players[i].move.pos - c) - kBodyRadius;
      if (e < r) damagePlayer(players[i], blast.damage * falloff(e / r) * share);
    }
  }
  // Mines with a negative fuse inside the radius get a short fuse, so mines set each other off in
  // a chain.
  for (Mine& m : mines)
    if (!m.exploded && m.fuse < 0 && distSq(m.pos, c) < r * r) m.fuse = kMineChain;

  int c0, c1, r0, r1;
  // Only tiles in the square bounding the blast are scanned. A prop whose tile centre lies within
  // the radius plus a small margin takes the blast's full damage, with no falloff.
  if (!tileSpan(c.x - r, c.x + r, map.width, c0, c1) || !tileSpan(c.y - r, c.y + r, map.height, r0, r1)) return;
  const f32 reach = r + kPropMargin;
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      const int prop = map.propIndex[map.index(col, row)];
      if (prop >= 0 && distSq(tileCentre(col, row), c) < reach * reach) damageProp(prop, blast.damage);
    }
  }
}

void World::updateHazards() {
  for (std::size_t i = 0; i < hazards.size(); ++i) {
    if (hazards[i].done) continue;
    hazards[i].fuse -= kDt;
    if (hazards[i].fuse > 0) continue;
    // The hazard is marked done before it acts, so it fires only once; done hazards stay in the
    // list.
    hazards[i].done = 1;
    const Hazard h = hazards[i];
    switch (h.kind) {
      case HazardKind::Grenade: explode(h.pos, h.radius, h.damage, idx(BlastKind::Player), h.owner); break;
      case HazardKind::DrainPulse: drainPulse(h); break;
      case HazardKind::Bomb: explode(h.pos, h.radius, h.damage, idx(BlastKind::Hostile), 0); break;
    }
  }
}

void World::drainPulse(const Hazard& h) {
  emit(EventKind::DrainPulse, h.pos, h.radius, 0, 0);
  for (Player& p : players) {
    if (!p.alive || p.playerClass == PlayerClass::Dps || p.move.dashTime > 0 || p.immortal) continue;
    if (distSq(p.move.pos, h.pos) > h.radius * h.radius) continue;
    // A caught support player loses all energy and is drain-locked, and any active ability is cut
    // off with its full cooldown.
    p.energy = 0;
    p.drainLock = kDrainLock;
    if (p.abilityTime > 0) {
      p.abilityTime = 0;
      p.abilityCooldown = classInfo(p.playerClass).abilityCooldown;
    }
  }
}

void World::updateMines() {
  for (std::size_t i = 0; i < mines.size(); ++i) {
    Mine& m = mines[i];
    if (m.exploded) continue;
    // A negative fuse means the mine is unarmed. A living player within trigger range arms it with
    // a 0.5 s fuse, which starts counting down on the next tick, and the blast it then queues
    // hurts both sides.
    if (m.fuse < 0) {
      const bool stepped = std::any_of(players.begin(), players.end(), [&m](const Player& p) {
        return p.alive && distSq(p.move.pos, m.pos) <= kMineTrigger2;
      });
      if (stepped) {
        m.fuse = kMineFuse;
        emit(EventKind::MineBlast, m.pos, 0, 0, 0);
      }
      continue;
    }
    m.fuse -= kDt;
    if (m.fuse <= 0) {
      m.exploded = 1;
      explode(m.pos, kMineRadius, kMineDamage, idx(BlastKind::Both), 0);
    }
  }
}

}  // namespace zor

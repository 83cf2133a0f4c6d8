// Enemies placed by hand in a test arena, and the little sums over events
// and bullets that enemy tests keep asking for.
#pragma once

#include <algorithm>
#include <vector>

#include "tests/world_arena.h"

namespace zor::test {

// An enemy of the given kind with its table health and shield, at home at
// pos, in room 0, already in the grid. Returns its id.
inline u16 placeEnemy(World& w, EnemyKind kind, Vec2 pos, bool awake = true) {
  const EnemyInfo& info = enemyInfo(kind);
  Enemy e;
  e.id = World::takeId(w.nextEnemyId);
  e.kind = kind;
  e.radius = info.radius;
  e.hp = e.maxHp = e.baseHp = info.hp;
  e.shield = e.maxShield = e.baseShield = info.shield;
  e.pos = e.home = pos;
  e.room = 0;
  e.awake = awake ? 1 : 0;
  w.enemies.push_back(e);
  w.rebuildGrid();
  return e.id;
}

inline std::vector<Event> eventsOf(const std::vector<Event>& events, EventKind kind) {
  std::vector<Event> out;
  for (const Event& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

inline int bulletsOf(const World& w, BulletKind kind) {
  return static_cast<int>(
      std::count_if(w.bullets.begin(), w.bullets.end(), [kind](const Bullet& b) { return b.kind == kind && !b.dead; }));
}

inline int pickupsOf(const World& w, PickupKind kind) {
  return static_cast<int>(
      std::count_if(w.pickups.begin(), w.pickups.end(), [kind](const Pickup& p) { return p.kind == kind && !p.gone; }));
}

// One enemy sub-step as the tick runs it: the grid first, then every enemy.
inline void enemyTick(World& w) {
  w.tick += 1;
  w.rebuildGrid();
  w.updateEnemies();
}

}  // namespace zor::test

// Sub-steps and calls whose rules are not in the game yet. Each does nothing
// (or the least it must), so a level plays without them.
#include <algorithm>

#include "core/world.h"

namespace zor {

void World::updateQuickBar(Player&) {}
void World::offerSkills(Player&, u8) {}
// No bags yet: floor items stay on the floor.
bool World::giveItem(Player&, const Item&, LootSource, Vec2) { return false; }
void World::bagFull(Player&) {}
int World::addConsumables(Player&, Consumable, int) { return 0; }
void World::scheduleEnv(int timer, f32) { envTimers[timer & 1] = -1; }
void World::updateEnvironment() {}
void World::updateEnemies() {}

// Stand-in until enemies have their behaviour: shield first, then health,
// and an enemy at no health is dead. No score, no waking, no loot.
void World::damageEnemy(Enemy& e, f32 amount, u16) {
  if (e.dead || !(amount > 0) || e.warpIn > 0) return;
  u16 flags = HitFlag::Enemy | (critHit ? HitFlag::Crit : 0);
  f32 rest = amount;
  if (e.shield > 0) {
    const f32 taken = std::min(rest, e.shield);
    e.shield -= taken;
    rest -= taken;
    flags |= HitFlag::Shield;
  }
  e.hp -= rest;
  if (e.hp <= 0) flags |= HitFlag::Kill;
  emit(EventKind::Hit, e.pos, amount, flags, e.id);
  if (e.hp <= 0) {
    e.hp = 0;
    e.dead = 1;
  }
}

void World::updateBossResets() {}

}  // namespace zor

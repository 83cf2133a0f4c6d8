/*
 * Checks buildSnapshot, which turns the world into one viewer's snapshot: an own block with
 * derived stats, plus lists of nearby entities filtered by an inclusive radius around the viewer.
 * test::room gives a small Arena where tests place players, enemies and mines by hand. Each test
 * then builds a snapshot either with the returning form or with the form that refills an existing
 * Snapshot. The refilling form must reset every list and flag left by the previous build while
 * keeping the lists' storage, which the last test checks.
 */
#include <gtest/gtest.h>

#include "net/snapshot.h"
#include "tests/snapshot_fixture.h"
#include "tests/world_arena.h"

namespace zor {
namespace {

using test::Arena;

TEST(BuildSnapshot, UnknownViewerGetsTheDefaultBlockAndSeesFromTheFirstSpawn) {
  Arena a = test::room();
  // An unknown viewer has no position, so the radius is centred on spawn point 0.
  const Vec2 spawn = a.w.spawnPoint(0);
  // 50 units from spawn is inside the radius of 100. The enemy 300 away is left out, while the
  // player 300 away is still listed.
  const u16 nearSpawn = a.enemy(spawn + Vec2{50, 0}, 10);
  a.enemy(spawn + Vec2{-300, 0}, 10);
  a.add(PlayerClass::Dps, spawn + Vec2{-300, 100});

  // Viewer 999 matches no player, so the own block carries placeholder values instead of failing.
  const Snapshot s = buildSnapshot(a.w, 999, 100);
  EXPECT_EQ(s.selfId, 999);
  EXPECT_FALSE(s.self.alive);
  EXPECT_EQ(s.self.maxHp, 1.0f);
  EXPECT_EQ(s.self.maxShield, 1.0f);
  EXPECT_EQ(s.self.speed, 1.0f);
  EXPECT_EQ(s.self.weaponMask, 1);
  EXPECT_EQ(s.self.activeSkills[0], kNoSkill);
  EXPECT_EQ(s.self.offer[2].skill, kNoSkill);
  ASSERT_EQ(s.enemies.size(), 1u);
  EXPECT_EQ(s.enemies[0].id, nearSpawn);
  EXPECT_EQ(s.players.size(), 1u) << "players are listed whatever the distance";
  EXPECT_TRUE(s.events.empty());
}

TEST(BuildSnapshot, OwnBlockCarriesTheDerivedMaximaAndSpeed) {
  Arena a = test::room();
  const u16 id = a.add(PlayerClass::Tank, {200, 200});
  Player& p = a.player(id);
  p.upgrades[idx(UpgradeId::MaxHealth)] = 2;
  p.upgrades[idx(UpgradeId::Speed)] = 3;
  p.buffs[idx(BuffId::Haste)] = 1;
  p.debuffs[idx(Debuff::Slowed)] = 1;
  p.skills[idx(SkillId::Swiftness)] = {1, 4};
  // 300 pending orbs exceed what a byte holds, so pendingOffers saturates at 255.
  p.pendingOrbs.assign(300, 0);
  // The two ration stacks sum to 6 rations, and the bag still keeps all three stacks.
  p.bag = {Item::of(Consumable::FieldRation, 4), Item::of(Consumable::ShieldCell, 3), Item::of(Consumable::FieldRation, 2)};

  const Snapshot s = buildSnapshot(a.w, id, kViewRadius);
  const ClassInfo& c = classInfo(PlayerClass::Tank);
  const f32 swift = 1 + skillBonus(SkillId::Swiftness, skillPower(p.skills[idx(SkillId::Swiftness)]));
  // The expected speed repeats the build's product in the same order so the floats compare
  // exactly: 6% per Speed level (3 levels), ×1.3 for Haste, the class factor, gear, ×0.72 for
  // Slowed, then 1 plus the Swiftness bonus. Reordering the factors on either side can break the
  // exact match.
  f32 speed = 1 + 0.06f * 3;
  speed *= 1.3f;
  speed *= c.speedFactor;
  speed *= 1 + p.gear.speed;
  speed *= 0.72f;
  speed *= swift;
  EXPECT_EQ(s.self.speed, speed);
  // Max health is the class base plus 20 per MaxHealth level plus gear.
  EXPECT_EQ(s.self.maxHp, c.hp + 20.0f * 2 + p.gear.health);
  EXPECT_EQ(s.self.rations, 6);
  EXPECT_EQ(s.self.shieldCells, 3);
  EXPECT_EQ(s.self.bag.size(), 3u);
  EXPECT_EQ(s.self.pendingOffers, 255);
  EXPECT_EQ(s.self.playerClass, 1);
}

TEST(BuildSnapshot, DeadPlayersKeepTheirBlockAndLoseTheAliveFlags) {
  Arena a = test::room();
  const u16 id = a.add(PlayerClass::Healer, {200, 200});
  Player& p = a.player(id);
  // Every state that could set a player-row flag is switched on while the player is dead.
  p.alive = 0;
  p.respawnTimer = 2.5f;
  p.lastInput.buttons = button::kFire;
  p.abilityTime = 1;
  p.drainLock = 1;
  p.eatTime = 1;
  p.bastionGuard = 1;
  p.exhausted = 1;
  p.spawnGuard = 1;

  Snapshot s = buildSnapshot(a.w, id, kViewRadius);
  EXPECT_FALSE(s.self.alive);
  EXPECT_EQ(s.self.respawnTimer, 2.5f);
  EXPECT_EQ(s.self.maxHp, p.maxHp());
  ASSERT_EQ(s.players.size(), 1u);
  // A dead row keeps only Guarded, and its beam target is cleared.
  EXPECT_EQ(s.players[0].flags, PlayerFlag::Guarded);
  EXPECT_EQ(s.players[0].beamTarget, 0);

  p.alive = 1;
  // Rebuilding into the same s with the player alive must replace the dead row's flags rather than
  // keep them.
  buildSnapshot(a.w, id, s, kViewRadius);
  EXPECT_EQ(s.players[0].flags, 0x1FD) << "every flag but the dash";
}

TEST(BuildSnapshot, PlayerRowsShowFractionsBeamAndEnergy) {
  Arena a = test::room();
  const u16 healer = a.add(PlayerClass::Healer, {100, 100});
  const u16 tank = a.add(PlayerClass::Tank, {200, 100});
  const u16 dps = a.add(PlayerClass::Dps, {300, 100});
  for (Player& p : a.w.players) {
    p.abilityTime = 1;
    p.beamTarget = dps;
    p.energy = 50;
  }
  // Health packs as a byte fraction of max health; anything above the maximum clamps to 255. Rows
  // follow the world's player order: healer, tank, dps.
  a.player(healer).hp = a.player(healer).maxHp() * 1e-6f;
  a.player(tank).hp = a.player(tank).maxHp() * 2;
  a.player(dps).shield = 0;
  a.player(dps).buffs[idx(BuffId::Regen)] = 0.5f;

  Snapshot s = buildSnapshot(a.w, healer, kViewRadius);
  ASSERT_EQ(s.players.size(), 3u);
  EXPECT_EQ(s.players[0].hp, 1) << "a sliver of health shows, never 0";
  EXPECT_EQ(s.players[1].hp, 255);
  EXPECT_EQ(s.players[2].shield, 0);
  // Only the healer's beam is shown, and only while its ability time runs, as the rebuild with
  // abilityTime 0 shows. The tank's and dps's beamTarget values are ignored.
  EXPECT_EQ(s.players[0].beamTarget, dps);
  EXPECT_EQ(s.players[1].beamTarget, 0);
  EXPECT_EQ(s.players[2].beamTarget, 0);
  // Energy 50 packs to 128 on the row's energy byte, while the dps row sends 0 whatever its
  // energy.
  EXPECT_EQ(s.players[0].energy, 128);
  EXPECT_EQ(s.players[2].energy, 0) << "DPS has no energy bar";
  // The buffs byte has one bit per active buff, indexed by BuffId.
  EXPECT_EQ(s.players[2].buffs, 1 << idx(BuffId::Regen));

  a.player(healer).abilityTime = 0;
  buildSnapshot(a.w, healer, s, kViewRadius);
  EXPECT_EQ(s.players[0].beamTarget, 0);
}

TEST(BuildSnapshot, RadiusIsInclusive) {
  Arena a = test::room();
  const u16 id = a.add(PlayerClass::Dps, {100, 100});
  // This enemy is exactly 100 from the viewer and the next one 100.01. The bullets at y 200 and
  // the mines at x 0 repeat the pattern, so the distance test must include equality.
  const u16 edge = a.enemy({200, 100}, 10);
  a.enemy({200.01f, 100}, 10);
  a.w.bullets.push_back({});
  a.w.bullets.back().pos = {100, 200};
  a.w.bullets.push_back({});
  a.w.bullets.back().pos = {100, 200.01f};
  a.mine({0, 100});
  a.mine({-0.01f, 100});

  const Snapshot s = buildSnapshot(a.w, id, 100);
  ASSERT_EQ(s.enemies.size(), 1u);
  EXPECT_EQ(s.enemies[0].id, edge);
  EXPECT_EQ(s.bullets.size(), 1u);
  ASSERT_EQ(s.mines.size(), 1u);
  EXPECT_FALSE(s.mines[0].triggered);
}

TEST(BuildSnapshot, BossBarFollowsRangeAndRoom) {
  Arena a = test::room();
  const u16 id = a.add(PlayerClass::Dps, {100, 100});
  // The bosses are 50, 150 and 600 units away, so with radius 400 only the first two can show.
  const u16 first = a.enemy({150, 100}, 100, 30, EnemyKind::Boss);
  const u16 second = a.enemy({250, 100}, 100, 30, EnemyKind::Boss);
  const u16 far = a.enemy({700, 100}, 100, 30, EnemyKind::Boss);
  a.w.enemy(first)->room = 1;
  a.w.enemy(second)->room = 2;
  a.w.enemy(second)->hp = 25;
  a.w.enemy(second)->variant = 3;
  a.w.enemy(second)->enraged = 1;
  a.w.enemy(far)->room = 3;

  // When no in-range boss shares the viewer's room, the first in-range boss in world order is
  // chosen.
  a.player(id).room = 0;
  Snapshot s = buildSnapshot(a.w, id, 400);
  EXPECT_TRUE(s.hasBoss);
  EXPECT_EQ(s.bossId, first) << "the first in the world's order";

  a.player(id).room = 2;
  buildSnapshot(a.w, id, s, 400);
  EXPECT_EQ(s.bossId, second) << "the viewer stands in the second boss's room";
  // Health 25 of 100 reads as 0.25, and the variant becomes bossIndex.
  EXPECT_EQ(s.bossHp, 0.25f);
  EXPECT_EQ(s.bossShield, 0.0f);
  EXPECT_EQ(s.bossIndex, 3);
  EXPECT_TRUE(s.bossEnraged);

  a.player(id).room = 3;
  buildSnapshot(a.w, id, s, 400);
  // far shares room 3 but is 600 away, so the fallback to the first boss applies.
  EXPECT_EQ(s.bossId, first) << "a boss beyond the radius never shows";

  // Sleeping bosses are not shown, and the rebuild resets bossId to 0 instead of keeping the
  // previous one.
  for (Enemy& e : a.w.enemies) e.awake = 0;
  buildSnapshot(a.w, id, s, 400);
  EXPECT_FALSE(s.hasBoss);
  EXPECT_EQ(s.bossId, 0);
}

TEST(BuildSnapshot, ClosetsBeyond32AreNotShown) {
  Arena a = test::room();
  const u16 id = a.add(PlayerClass::Dps, {100, 100});
  // closetsSpent is a 32-bit mask indexed by closet. A bit is set when the closet is destroyed or
  // the viewer is among its openers. Closet 6, opened only by someone else, stays clear, and
  // closet 35 has no bit at all.
  a.w.closets.resize(40);
  a.w.closets[3].destroyed = true;
  a.w.closets[5].openers = {7, id};
  a.w.closets[6].openers = {7};
  a.w.closets[31].destroyed = true;
  a.w.closets[35].destroyed = true;
  EXPECT_EQ(buildSnapshot(a.w, id, kViewRadius).closetsSpent, (1u << 3) | (1u << 5) | (1u << 31));
}

TEST(BuildSnapshot, SkillOrbsTellWhetherTheViewerTookThem) {
  Arena a = test::room();
  const u16 id = a.add(PlayerClass::Dps, {100, 100});
  // For skill orbs the item becomes 1 if the viewer is in takenBy and 0 otherwise, hiding the
  // orb's own value. Other pickups keep their item, and gone pickups are left out, so four pickups
  // yield three rows.
  Pickup& orb = a.w.spawnPickup(PickupKind::SkillOrb, 1, {120, 100}, false);
  orb.item = 0x1234;
  orb.takenBy = {id};
  Pickup& other = a.w.spawnPickup(PickupKind::SkillOrb, 1, {140, 100}, false);
  other.takenBy = {77};
  a.w.spawnPickup(PickupKind::Coins, 2, {160, 100}, false).item = 0x4321;
  a.w.spawnPickup(PickupKind::Food, 0, {180, 100}, false).gone = 1;

  const Snapshot s = buildSnapshot(a.w, id, kViewRadius);
  ASSERT_EQ(s.pickups.size(), 3u);
  EXPECT_EQ(s.pickups[0].item, 1);
  EXPECT_EQ(s.pickups[1].item, 0);
  EXPECT_EQ(s.pickups[2].item, 0x4321);
}

TEST(BuildSnapshot, ReusesTheListStorageOfItsTarget) {
  // A played-out busy level gives non-empty lists to refill.
  World w = test::busyLevel(5, 3, 8);
  test::playBusy(w, 30, 1);
  const u16 id = w.players[0].id;
  Snapshot s = buildSnapshot(w, id, kViewRadius);
  // buildSnapshot leaves events empty, so these stale entries must be cleared by the rebuild.
  s.events.resize(4);
  const void* players = s.players.data();
  const void* enemies = s.enemies.data();
  const std::size_t bag = s.self.bag.capacity();
  buildSnapshot(w, id, s, kViewRadius);
  // Unchanged data pointers show the lists were cleared and refilled in place, not reallocated.
  EXPECT_EQ(s.players.data(), players);
  EXPECT_EQ(s.enemies.data(), enemies);
  EXPECT_EQ(s.self.bag.capacity(), bag);
  EXPECT_TRUE(s.events.empty());
  EXPECT_FALSE(s.enemies.empty());
}

}  // namespace
}  // namespace zor

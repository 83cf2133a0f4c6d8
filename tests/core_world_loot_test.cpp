/*
 * Checks World's loot rolls by counting. Each test seeds a World, adds players, clears pickups and
 * calls dropLoot or lootFromEnemy many times on an enemy from enemyIn, then compares pickups or
 * ItemGained events against expected rates within tolerances. The fixed seed makes the counts
 * repeatable. bagDropped carries the per-level epic-bag limit between calls and is reset by hand
 * or by loadLevel.
 */
#include <gtest/gtest.h>

#include "core/world.h"

namespace zor {
namespace {

WorldConfig config(u32 seed, bool online = false) {
  WorldConfig c;
  c.seed = seed;
  c.online = online ? 1 : 0;
  return c;
}

// A stand-alone enemy with id 500 at the centre tile of room 0.
Enemy enemyIn(const World& w, EnemyKind kind, bool secret = false) {
  Enemy e;
  e.id = 500;
  e.kind = kind;
  e.secret = secret ? 1 : 0;
  const Room& r = w.map.rooms[0];
  e.pos = tileCentre(r.x + r.w / 2, r.y + r.h / 2);
  return e;
}

struct Counts {
  int byKind[10] = {};
  int reach = 0;
};

// Tallies pickups by kind index, and counts Reach buffs separately.
Counts countPickups(const World& w) {
  Counts c;
  for (const Pickup& p : w.pickups) {
    c.byKind[idx(p.kind)] += 1;
    if (p.kind == PickupKind::Buff && p.sub == idx(BuffId::Reach)) c.reach += 1;
  }
  return c;
}

// 2000 elite drops with only DPS players yield no Energy or Reach pickup; with a tank added, about
// 30 and 20 percent of drops are Energy and Reach.
TEST(Loot, SupportDropsOnlyWhenASupportClassPlays) {
  World dpsOnly(config(3));
  dpsOnly.addPlayer("a", PlayerClass::Dps);
  dpsOnly.addPlayer("b", PlayerClass::Dps);
  dpsOnly.pickups.clear();
  for (int i = 0; i < 2000; ++i) dpsOnly.dropLoot(enemyIn(dpsOnly, EnemyKind::Elite));
  const Counts none = countPickups(dpsOnly);
  EXPECT_EQ(none.byKind[idx(PickupKind::Energy)], 0);
  EXPECT_EQ(none.reach, 0);

  World mixed(config(3));
  mixed.addPlayer("a", PlayerClass::Dps);
  mixed.addPlayer("t", PlayerClass::Tank);
  mixed.pickups.clear();
  for (int i = 0; i < 2000; ++i) mixed.dropLoot(enemyIn(mixed, EnemyKind::Elite));
  const Counts some = countPickups(mixed);
  EXPECT_NEAR(some.byKind[idx(PickupKind::Energy)], 600, 120);  // 30 %
  EXPECT_NEAR(some.reach, 400, 100);                           // 20 %
}

TEST(Loot, ScoutsRarelyGiveBuffsAndElitesAlwaysGiveOneBoost) {
  World w(config(5));
  w.addPlayer("a", PlayerClass::Dps);
  w.pickups.clear();
  for (int i = 0; i < 20000; ++i) w.dropLoot(enemyIn(w, EnemyKind::Scout));
  const Counts scouts = countPickups(w);
  EXPECT_EQ(scouts.byKind[idx(PickupKind::Upgrade)], 0);
  EXPECT_NEAR(scouts.byKind[idx(PickupKind::Buff)], 300, 90);  // 1.5 %

  for (int i = 0; i < 500; ++i) {
    w.pickups.clear();
    w.dropLoot(enemyIn(w, EnemyKind::Elite));
    const Counts c = countPickups(w);
    EXPECT_EQ(c.byKind[idx(PickupKind::Buff)] + c.byKind[idx(PickupKind::Upgrade)], 1);
    for (const Pickup& p : w.pickups) {
      EXPECT_FALSE(p.kind == PickupKind::Buff && p.sub == idx(BuffId::Reach));
    }
  }
}

// Counts epic bags among Item pickups and expects none of them to expire.
int epicBags(const World& w) {
  int n = 0;
  for (const Pickup& p : w.pickups) {
    if (p.kind != PickupKind::Item) continue;
    const Item it = Item::unpack(p.item);
    if (it.kind == ItemKind::Bag && it.bag.rarity == BagRarity::Epic) {
      ++n;
      EXPECT_FALSE(p.expires);
    }
  }
  return n;
}

TEST(Loot, AtMostOneEpicBagPerLevelAtTheStatedOdds) {
  World w(config(9));
  w.addPlayer("a", PlayerClass::Dps);
  w.pickups.clear();
  // 300 bosses on one level still yield a single epic bag.
  for (int i = 0; i < 300; ++i) w.lootFromEnemy(enemyIn(w, EnemyKind::Boss));
  EXPECT_EQ(epicBags(w), 1);

  // 1 - 0.9 * 0.9 * 0.99 offline: about 19.8 % per boss.
  int dropped = 0;
  for (int i = 0; i < 5000; ++i) {
    // Clearing bagDropped makes each boss a fresh trial against the limit.
    w.bagDropped = 0;
    w.pickups.clear();
    w.lootFromEnemy(enemyIn(w, EnemyKind::Boss));
    dropped += epicBags(w);
  }
  // 5000 × 0.198 = 990.
  EXPECT_NEAR(dropped, 990, 110);

  w.loadLevel(1);
  EXPECT_EQ(w.bagDropped, 0);
}

TEST(Loot, OrdinaryBagsOnLevelOneHaveSixSlots) {
  World w(config(4));
  w.addPlayer("a", PlayerClass::Dps);
  w.pickups.clear();
  for (int i = 0; i < 5000; ++i) w.lootFromEnemy(enemyIn(w, EnemyKind::Gunner));
  int bags = 0;
  for (const Pickup& p : w.pickups) {
    const Item it = Item::unpack(p.item);
    if (p.kind != PickupKind::Item || it.kind != ItemKind::Bag) continue;
    ++bags;
    EXPECT_EQ(it.bag.slots, 6);
    EXPECT_EQ(it.bag.rarity, BagRarity::Uncommon);
    EXPECT_TRUE(p.expires);
  }
  // 3 percent of 5000 is 150.
  EXPECT_NEAR(bags, 150, 50);  // 3 % offline
}

TEST(Loot, BossGearReachesDeadPlayersAndOverflowsNearThem) {
  World w(config(6));
  const u16 alive = w.addPlayer("a", PlayerClass::Dps);
  const u16 dead = w.addPlayer("d", PlayerClass::Healer);
  w.killPlayer(*w.player(dead));
  w.takeEvents();
  w.pickups.clear();
  w.lootFromEnemy(enemyIn(w, EnemyKind::Boss));
  int gained[2] = {};
  for (const Event& e : w.takeEvents())
    if (e.kind == EventKind::ItemGained && e.a == static_cast<u16>(LootSource::Boss)) gained[e.b == dead] += 1;
  EXPECT_EQ(gained[0], 1);
  EXPECT_EQ(gained[1], 1);
  (void)alive;

  // A full bag: the piece lies near its player instead.
  Player& p = *w.player(dead);
  while (static_cast<int>(p.bag.size()) < p.wornBag.slots) p.bag.push_back(Item::of(Consumable::FieldRation, 1));
  for (GearItem& g : p.worn) g = rollGear(w.rng, 1, Rarity::Basic, p.playerClass);
  w.pickups.clear();
  w.lootFromEnemy(enemyIn(w, EnemyKind::Boss));
  bool nearby = false;
  for (const Pickup& pk : w.pickups) {
    const Item it = Item::unpack(pk.item);
    if (pk.kind == PickupKind::Item && it.kind == ItemKind::Gear && it.gear.role == PlayerClass::Healer)
      nearby |= distSq(pk.pos, p.move.pos) <= 24.5f * 24.5f;
  }
  EXPECT_TRUE(nearby);
}

}  // namespace
}  // namespace zor

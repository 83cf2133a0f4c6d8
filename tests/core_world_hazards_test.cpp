/*
 * Drives the world's pickup, prop, blast, mine, drain-pulse and room-hazard rules through small
 * arenas from the test helpers, and checks what they do to players, enemies and props and which
 * events they emit. Most tests build a fresh Arena with room() and place players, enemies or props
 * by position or tile. They then call one world method directly, or step combatTick or
 * updateRoomHazards and drain events with takeEvents between steps. Table-driven tests loop over
 * case structs and tag each expectation with the row's name or fields, so a failure points at its
 * row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/world_arena.h"

namespace zor {
namespace {

using test::Arena;
using test::room;

// Keeps only the events of one kind, in their original order; tests use it where a step also emits
// events of other kinds.
std::vector<Event> only(const std::vector<Event>& events, EventKind kind) {
  std::vector<Event> out;
  for (const Event& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// Damage factor for a hit q radii beyond the target's body: 1 for negative q, then falling
// linearly to 0.4 at q >= 1. For example q = 48/96 = 0.5 gives 1 - 0.3 = 0.7.
f32 falloff(f32 q) { return q < 0 ? 1.0f : 1 - 0.6f * std::min(q, 1.0f); }

// Each row spawns one pickup on a fresh player and states whether applyPickup consumes it, the
// value its PickedUp event carries and a check of the player afterwards; rows with taken false
// expect no event at all.
TEST(Pickups, WhatEachKindDoesAndWhenItStays) {
  const u8 kReach = static_cast<u8>(BuffId::Reach);
  const struct {
    const char* name;
    PlayerClass cls;
    PickupKind kind;
    u8 sub;
    std::function<void(Player&)> setup;
    bool taken;
    f32 value;  // of PickedUp
    // Null when a row checks nothing beyond the pickup's state and the events.
    std::function<bool(const Player&)> check;
  } cases[] = {
      {"food restores what is missing", PlayerClass::Dps, PickupKind::Food, 0, [](Player& p) { p.hp = 80; }, true, 20,
       [](const Player& p) { return p.hp == 100; }},
      {"meal restores 45 percent", PlayerClass::Dps, PickupKind::Meal, 0,
       [](Player& p) { p.gear.health = 100; p.hp = 50; }, true, 90, [](const Player& p) { return p.hp == 140; }},
      {"food stays at full health", PlayerClass::Dps, PickupKind::Food, 0, [](Player&) {}, false, 0, nullptr},
      {"ammo stays with only the Rifle", PlayerClass::Dps, PickupKind::Ammo, 0, [](Player&) {}, false, 0, nullptr},
      {"ammo tops up owned weapons", PlayerClass::Dps, PickupKind::Ammo, 0,
       [](Player& p) { p.weaponMask = 0x07; p.ammo[1] = 70; p.ammo[2] = 0; }, true, 0,
       [](const Player& p) { return p.ammo[1] == 72 && p.ammo[2] == 96; }},
      {"ammo stays when all are full", PlayerClass::Dps, PickupKind::Ammo, 0,
       [](Player& p) { p.weaponMask = 0x03; p.ammo[1] = 72; }, false, 0, nullptr},
      {"rockets become a healer's remedy", PlayerClass::Healer, PickupKind::Weapon, idx(WeaponId::Rockets),
       [](Player&) {}, true, 0,
       [](const Player& p) { return p.owns(WeaponId::Remedy) && p.ammo[6] == 60 && p.weapon == WeaponId::Remedy; }},
      {"a rifle pickup is used up for nothing", PlayerClass::Dps, PickupKind::Weapon, 8, [](Player&) {}, true, 0,
       [](const Player& p) { return p.weaponMask == 1 && p.weapon == WeaponId::Rifle; }},
      {"an owned weapon gains a pickup of ammunition", PlayerClass::Dps, PickupKind::Weapon, 1,
       [](Player& p) { p.weaponMask = 0x03; p.ammo[1] = 60; }, true, 0,
       [](const Player& p) { return p.ammo[1] == 72 && p.weapon == WeaponId::Rifle; }},
      {"a full owned weapon stays", PlayerClass::Dps, PickupKind::Weapon, 1,
       [](Player& p) { p.weaponMask = 0x03; p.ammo[1] = 72; }, false, 0, nullptr},
      {"reach stays for a dps", PlayerClass::Dps, PickupKind::Buff, kReach, [](Player&) {}, false, 0, nullptr},
      {"reach for a tank", PlayerClass::Tank, PickupKind::Buff, kReach, [](Player&) {}, true, 0,
       [](const Player& p) { return p.buffs[idx(BuffId::Reach)] == 16; }},
      {"a longer buff is kept", PlayerClass::Dps, PickupKind::Buff, 6,
       [](Player& p) { p.buffs[0] = 20; }, true, 0, [](const Player& p) { return p.buffs[0] == 20; }},
      {"a full upgrade is still taken", PlayerClass::Dps, PickupKind::Upgrade, idx(UpgradeId::Speed),
       [](Player& p) { p.upgrades[idx(UpgradeId::Speed)] = 12; }, true, 0,
       [](const Player& p) { return p.upgrades[idx(UpgradeId::Speed)] == 12; }},
      {"energy stays for a dps", PlayerClass::Dps, PickupKind::Energy, 0,
       [](Player& p) { p.energy = 10; }, false, 0, nullptr},
      {"energy stays for a ready tank", PlayerClass::Tank, PickupKind::Energy, 0,
       [](Player& p) { p.energy = 99; }, false, 0, nullptr},
      {"energy lifts a drained tank", PlayerClass::Tank, PickupKind::Energy, 0,
       [](Player& p) { p.energy = 0; p.exhausted = 1; p.drainLock = 2; p.abilityCooldown = 5; }, true, 0,
       [](const Player& p) {
         return p.energy == 100 && !p.exhausted && p.drainLock == 0 && p.abilityCooldown == 0;
       }},
  };
  for (const auto& c : cases) {
    Arena a = room();
    // Player and pickup share one position, so the pickup is in reach without moving anyone.
    Player& p = a.player(a.add(c.cls, {300, 180}));
    c.setup(p);
    Pickup& pk = a.w.spawnPickup(c.kind, c.sub, {300, 180}, false);
    // Expected event code puts the kind index in the high byte and the sub-kind in the low byte,
    // e.g. kind index 2 with sub 1 gives 513.
    const u16 code = static_cast<u16>(idx(c.kind) * 256 + c.sub);
    a.w.applyPickup(p, pk);
    // The arena starts without pickups, so the one just spawned is pickups[0].
    EXPECT_EQ(a.w.pickups[0].gone, c.taken ? 1 : 0) << c.name;
    const auto events = a.w.takeEvents();
    if (c.taken) {
      ASSERT_EQ(events.size(), 1u) << c.name;
      EXPECT_EQ(events[0].kind, EventKind::PickedUp) << c.name;
      EXPECT_EQ(events[0].a, code) << c.name;
      EXPECT_EQ(events[0].b, p.id) << c.name;
      EXPECT_FLOAT_EQ(events[0].value, c.value) << c.name;
    } else {
      EXPECT_TRUE(events.empty()) << c.name;
    }
    if (c.check) {
      EXPECT_TRUE(c.check(p)) << c.name;
    }
  }
}

// With sub 3 on level 4, each player ends at 12 coins, the dead one included, while the single
// CoinsGained event names only the taker in b.
TEST(Pickups, CoinsPayEveryPlayerAndNameOnlyTheTaker) {
  Arena a = room();
  const u16 taker = a.add(PlayerClass::Dps, {300, 180});
  const u16 other = a.add(PlayerClass::Dps, {600, 180});
  // Marked dead to show that the payment does not depend on being alive.
  a.player(other).alive = 0;
  a.w.level = 4;
  a.w.applyPickup(a.player(taker), a.w.spawnPickup(PickupKind::Coins, 3, {300, 180}, true));
  EXPECT_EQ(a.player(taker).coins, 12u);
  EXPECT_EQ(a.player(other).coins, 12u);
  EXPECT_EQ(a.w.pickups[0].gone, 1);
  const auto events = a.w.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::CoinsGained);
  EXPECT_EQ(events[0].value, 12);
  EXPECT_EQ(events[0].b, taker);
}

// Goes through collectPickups, so reach is checked too; the orb stays until the second player has
// also collected it, and each player's collection emits exactly one PickedUp.
TEST(Pickups, SkillOrbStaysUntilEveryPlayerTookIt) {
  Arena a = room();
  const u16 first = a.add(PlayerClass::Dps, {300, 180});
  const u16 second = a.add(PlayerClass::Dps, {600, 180});
  a.w.spawnPickup(PickupKind::SkillOrb, 1, {300, 180}, false);
  a.w.collectPickups(a.player(first));
  a.w.collectPickups(a.player(first));  // a taker never takes it twice
  EXPECT_EQ(a.w.pickups[0].gone, 0);
  EXPECT_EQ(only(a.w.takeEvents(), EventKind::PickedUp).size(), 1u);
  // The second player starts 300 units away and must be moved onto the orb to reach it.
  a.player(second).move.pos = {300, 180};
  a.w.collectPickups(a.player(second));
  EXPECT_EQ(a.w.pickups[0].gone, 1);
  const auto picked = only(a.w.takeEvents(), EventKind::PickedUp);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].a, idx(PickupKind::SkillOrb) * 256 + 1);
  EXPECT_EQ(picked[0].b, second);
}

// An Item pickup with no item set is consumed without any event, while a bot (automatic set)
// leaves a pack of three field rations lying.
TEST(Pickups, EmptyItemsVanishAndBotsLeaveConsumables) {
  Arena a = room();
  Player& bot = a.player(a.add(PlayerClass::Dps, {300, 180}));
  bot.automatic = 1;
  Pickup& empty = a.w.spawnPickup(PickupKind::Item, 0, {300, 180}, false);
  a.w.applyPickup(bot, empty);
  Pickup& rations = a.w.spawnPickup(PickupKind::Item, 0, {300, 180}, false);
  rations.item = Item::of(Consumable::FieldRation, 3).pack();
  // pickups[1] is the rations pickup spawned just above.
  a.w.applyPickup(bot, a.w.pickups[1]);
  EXPECT_EQ(a.w.pickups[0].gone, 1);
  EXPECT_EQ(a.w.pickups[1].gone, 0);
  EXPECT_TRUE(a.w.takeEvents().empty());
}

// Three barrels one tile apart in a walled corridor; breaking the first must set off the other two
// in turn.
TEST(Props, BarrelsChainOneBlastDelayApart) {
  Arena a({
      "##########",
      "#.b.b.b..#",
      "##########",
  });
  // Prop 0 is the leftmost barrel; 100 damage breaks it and queues exactly one blast instead of
  // exploding at once.
  a.w.damageProp(0, 100);
  EXPECT_EQ(a.w.blasts.size(), 1u);
  std::vector<int> blastSteps;
  // Only blasts are stepped here, one sub-step per updateBlasts call, and each Explosion is
  // recorded with the step that emitted it.
  for (int step = 1; step <= 20; ++step) {
    a.w.updateBlasts();
    for (const Event& e : a.w.takeEvents())
      if (e.kind == EventKind::Explosion) blastSteps.push_back(step);
  }
  // 0.08 s is the fifth blast sub-step, counting the one of the tick it was
  // queued in; a barrel broken by a blast starts counting in that same walk.
  EXPECT_EQ(blastSteps, (std::vector<int>{5, 9, 13}));
  // All three barrels end up broken.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.w.map.propAlive[i], 0);
}

// A desk takes 55 damage: 54 leaves 1 hp and one more breaks it. Further damage to a broken prop
// or to an index out of range (-1, 99) emits nothing more.
TEST(Props, BreakingEachKind) {
  Arena a = room();
  const int crate = a.prop(3, 3, PropKind::Crate);
  const int desk = a.prop(5, 3, PropKind::Desk);
  const int fire = a.prop(7, 3, PropKind::FireCanister);
  a.w.damageProp(desk, 54);
  EXPECT_EQ(a.w.map.propAlive[desk], 1);
  EXPECT_FLOAT_EQ(a.w.propHp[desk], 1);
  a.w.damageProp(desk, 1);
  EXPECT_EQ(a.w.map.propAlive[desk], 0);
  a.w.damageProp(desk, 100);  // already gone
  a.w.damageProp(-1, 100);
  a.w.damageProp(99, 100);
  auto events = a.w.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::PropDestroyed);
  EXPECT_EQ(events[0].pos, tileCentre(5, 3));
  EXPECT_EQ(events[0].a, desk);
  EXPECT_EQ(events[0].b, idx(PropKind::Desk));
  // Breaking a desk queues no blast.
  EXPECT_TRUE(a.w.blasts.empty());

  // A fire canister breaks at 12 damage. It queues a blast of radius 70 with a 0.05 s delay and
  // starts a kind-1 room hazard, whose RoomHazardStarted is the second event.
  a.w.damageProp(fire, 12);
  ASSERT_EQ(a.w.blasts.size(), 1u);
  EXPECT_EQ(a.w.blasts[0].radius, 70);
  EXPECT_FLOAT_EQ(a.w.blasts[0].delay, 0.05f);
  ASSERT_EQ(a.w.roomHazards.size(), 1u);
  EXPECT_EQ(a.w.roomHazards[0].kind, 1);
  events = a.w.takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, EventKind::RoomHazardStarted);

  // A crate drops food, ammunition or a meal 30 percent of the time, from
  // one draw and a second one for the kind.
  Rng replay = a.w.rng;
  // replay is a copy of the world's generator taken before the crate breaks, so its draws predict
  // the world's.
  const f32 chance = replay.unit();
  PickupKind expected = PickupKind::Food;
  if (chance < 0.3f) {
    const f32 u = replay.unit();
    expected = u < 0.5f ? PickupKind::Food : u < 0.85f ? PickupKind::Ammo : PickupKind::Meal;
  }
  a.w.damageProp(crate, 30);
  // Equal states show the crate drew exactly as many numbers as the replay did: one, plus a second
  // only when it drops something.
  EXPECT_EQ(a.w.rng.state, replay.state);
  ASSERT_EQ(a.w.pickups.size(), chance < 0.3f ? 1u : 0u);
  if (chance < 0.3f) {
    EXPECT_EQ(a.w.pickups[0].kind, expected);
    EXPECT_EQ(a.w.pickups[0].expires, 1);
  }
}

// Each source hits targets 48 units beyond their bodies: a grenade hurts only the enemy, a bomb
// only the player, and a mine both, the player at 60 percent. For the mine, 48/100 gives falloff
// 0.712, so 42.72 to the enemy and 25.632 to the player.
TEST(Blasts, GrenadesHurtEnemiesBombsHurtPlayersMinesHurtBoth) {
  enum Source { Grenade, Bomb, Mine };
  const struct {
    Source source;
    bool enemies, players;
    f32 radius, damage, playerShare;
  } cases[] = {
      {Grenade, true, false, 96, 100, 1},
      {Bomb, false, true, 96, 100, 1},
      {Mine, true, true, 100, 60, 0.6f},
  };
  for (const auto& c : cases) {
    Arena a = room();
    const Vec2 centre{400, 180};
    const u16 p = a.add(PlayerClass::Dps, {461, 180});   // 48 beyond its body
    const u16 e = a.enemy({340, 180}, 1000);             // the same
    const int crate = a.prop(10, 6, PropKind::Crate);    // its tile centre 82.5 away
    // Shield zeroed so the whole hit lands on hp, which the expectation reads.
    a.player(p).shield = 0;
    if (c.source == Mine) {
      a.mine(centre);
      a.w.mines[0].fuse = 0;  // as if shot
    } else {
      Hazard h;
      h.kind = c.source == Grenade ? HazardKind::Grenade : HazardKind::Bomb;
      h.pos = centre;
      h.radius = c.radius;
      h.damage = c.damage;
      // A one-tick fuse makes the hazard go off within the single combatTick below.
      h.fuse = kDt;
      a.w.hazards.push_back(h);
    }
    a.combatTick();
    const f32 hit = c.damage * falloff(48 / c.radius);
    EXPECT_FLOAT_EQ(a.w.enemy(e)->hp, c.enemies ? 1000 - hit : 1000) << c.source;
    EXPECT_FLOAT_EQ(a.player(p).hp, c.players ? 100 - hit * c.playerShare : 100) << c.source;
    EXPECT_FLOAT_EQ(a.w.propHp[crate], 30 - c.damage) << c.source;  // props take it all
    // No hazard remains after the tick, whatever the source.
    EXPECT_TRUE(a.w.hazards.empty());
  }
}

// A player 25 units from the first mine sets it off once; its blast reaches the second mine 80
// units away, which goes off eight ticks later without a second MineBlast event.
TEST(Mines, SteppedOnMineChainsIntoTheNextOne) {
  Arena a = room();
  a.mine({300, 180});
  a.mine({380, 180});
  const u16 id = a.add(PlayerClass::Dps, {325, 180});
  std::vector<int> blastTicks;
  int triggers = 0;
  for (int t = 1; t <= 60; ++t) {
    a.combatTick();
    for (const Event& e : a.w.takeEvents()) {
      if (e.kind == EventKind::Explosion) blastTicks.push_back(t);
      triggers += e.kind == EventKind::MineBlast;
    }
  }
  EXPECT_EQ(triggers, 1);
  ASSERT_EQ(blastTicks.size(), 2u);
  EXPECT_EQ(blastTicks[1] - blastTicks[0], 8);  // 0.12 s
  EXPECT_GE(blastTicks[0], 30);
  // Both blasts hit at 60 percent: 12 and 42 units beyond the player's body.
  const f32 taken = 60 * falloff(12 / 100.0f) * 0.6f + 60 * falloff(42 / 100.0f) * 0.6f;
  const Player& p = a.player(id);
  // Shield and hp are summed because the test leaves open how the damage splits between them; 150
  // is their starting total.
  EXPECT_NEAR(p.shield + p.hp, 150 - taken, 1e-3);
  EXPECT_TRUE(a.w.mines.empty());
}

// A drain pulse of radius 150 empties the near tank's energy, sets its drain lock, ends its
// running ability and starts its cooldown. A dashing healer and a tank 300 units away keep full
// energy.
TEST(Hazards, DrainPulseEmptiesSupportEnergyAndEndsChannels) {
  Arena a = room();
  const u16 tank = a.add(PlayerClass::Tank, {300, 180});
  a.add(PlayerClass::Dps, {310, 180});
  a.add(PlayerClass::Dps, {320, 180});
  a.add(PlayerClass::Dps, {330, 180});
  const u16 healer = a.add(PlayerClass::Healer, {300, 200});
  const u16 farTank = a.add(PlayerClass::Tank, {600, 180});
  a.player(tank).abilityTime = 2;
  a.player(tank).energy = 60;
  a.player(healer).move.dashTime = 0.1f;  // dashing through it
  Hazard h;
  h.kind = HazardKind::DrainPulse;
  h.pos = {300, 180};
  h.radius = 150;
  // Two ticks of fuse: after the first combatTick the hazard is still queued and there is no
  // event.
  h.fuse = 2 * kDt;
  a.w.hazards.push_back(h);
  a.combatTick();
  EXPECT_EQ(a.w.hazards.size(), 1u);
  EXPECT_TRUE(a.w.takeEvents().empty());
  a.combatTick();
  const auto events = a.w.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::DrainPulse);
  EXPECT_EQ(events[0].value, 150);
  const Player& t = a.player(tank);
  EXPECT_EQ(t.energy, 0);
  EXPECT_EQ(t.drainLock, 4);
  EXPECT_EQ(t.abilityTime, 0);
  EXPECT_EQ(t.abilityCooldown, 12);
  EXPECT_EQ(a.player(healer).energy, 100);
  EXPECT_EQ(a.player(farTank).energy, 100);
}

// Each row sets one guard and runs fire (kind 1) or gas (kind 2) in room 0 for 60 updates, from a
// 50 shield and 100 hp. Plain fire takes 27 from the shield and plain gas 13 from hp. Bastion
// guard halves either, a dash stops fire but not gas, armour halves fire only, and being outside
// the room stops both. A finished level stops fire.
TEST(RoomHazards, FireAndGasPulseThroughTheirRoom) {
  enum Guard { None, Bastion, Dash, Armoured, Outside, LevelDone };
  const struct {
    u8 kind;
    Guard guard;
    f32 shield, hp;  // after one second: four pulses
  } cases[] = {
      {1, None, 23, 100},     {1, Bastion, 36.5f, 100}, {1, Dash, 50, 100},  {1, Armoured, 36.5f, 100},
      {1, Outside, 50, 100},  {1, LevelDone, 50, 100},  {2, None, 50, 87},   {2, Bastion, 50, 93.5f},
      {2, Dash, 50, 87},      {2, Armoured, 50, 87},    {2, Outside, 50, 100},
  };
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(PlayerClass::Dps, {310, 180}));
    switch (c.guard) {
      case None: break;
      case Bastion: p.bastionGuard = 10; break;
      case Dash: p.move.dashTime = 10; break;
      case Armoured: p.buffs[idx(BuffId::Armor)] = 10; break;
      case Outside: a.w.map.roomIndex[a.w.map.index(7, 4)] = -1; break;
      case LevelDone: a.w.levelDone = 1; break;
    }
    a.w.startRoomHazard(0, {300, 180}, c.kind);
    int hurts = 0;
    for (int t = 0; t < 60; ++t) {
      a.w.updateRoomHazards();
      hurts += static_cast<int>(only(a.w.takeEvents(), EventKind::PlayerHurt).size());
    }
    EXPECT_FLOAT_EQ(p.shield, c.shield) << int(c.kind) << " " << c.guard;
    EXPECT_FLOAT_EQ(p.hp, c.hp) << int(c.kind) << " " << c.guard;
    // Each pulse that does damage emits one PlayerHurt, so four are expected exactly when the
    // total fell below its starting 150.
    EXPECT_EQ(hurts, p.shield + p.hp < 150 ? 4 : 0) << int(c.kind) << " " << c.guard;
  }
}

// Four fire pulses cost a scout 7 each, a boss 2.1 each and a crate 6 each, and leave a desk
// whole; gas costs an enemy 4 each and burns no prop.
TEST(RoomHazards, EnemiesAndBurnableProps) {
  Arena a = room();
  const u16 scout = a.enemy({340, 180}, 100);
  const u16 boss = a.enemy({260, 180}, 100, 20, EnemyKind::Boss);
  const int crate = a.prop(7, 5, PropKind::Crate);
  const int desk = a.prop(8, 4, PropKind::Desk);
  a.w.startRoomHazard(0, {300, 180}, 1);
  for (int t = 0; t < 60; ++t) a.w.updateRoomHazards();
  EXPECT_FLOAT_EQ(a.w.enemy(scout)->hp, 100 - 4 * 7.0f);
  EXPECT_FLOAT_EQ(a.w.enemy(boss)->hp, 100 - 4 * 2.1f);
  EXPECT_FLOAT_EQ(a.w.propHp[crate], 30 - 4 * 6.0f);
  EXPECT_FLOAT_EQ(a.w.propHp[desk], 55);

  Arena g = room();
  const u16 e = g.enemy({340, 180}, 100);
  const int crate2 = g.prop(7, 5, PropKind::Crate);
  g.w.startRoomHazard(0, {300, 180}, 2);
  for (int t = 0; t < 60; ++t) g.w.updateRoomHazards();
  EXPECT_FLOAT_EQ(g.w.enemy(e)->hp, 100 - 4 * 4.0f);
  EXPECT_FLOAT_EQ(g.w.propHp[crate2], 30);  // gas burns nothing
}

TEST(RoomHazards, ACanisterFireBurnsForSevenSecondsAndSpreadsToCanisters) {
  Arena a = room();
  const int first = a.prop(5, 4, PropKind::FireCanister);
  const int second = a.prop(12, 4, PropKind::FireCanister);
  a.w.startRoomHazard(-1, {0, 0}, 1);  // not rooms of the map
  a.w.startRoomHazard(1, {0, 0}, 1);
  EXPECT_TRUE(a.w.roomHazards.empty());
  // Breaking the first canister starts a seven-second fire; the loop steps it until it ends,
  // capped at 1000 updates.
  a.w.damageProp(first, 12);
  ASSERT_EQ(a.w.roomHazards.size(), 1u);
  EXPECT_EQ(a.w.roomHazards[0].duration, 7);
  std::vector<Event> all;
  int ticks = 0;
  while (!a.w.roomHazards.empty() && ticks < 1000) {
    a.w.updateRoomHazards();
    ++ticks;
    for (const Event& e : a.w.takeEvents()) all.push_back(e);
  }
  // The spreading fire breaks the other canister within its first second,
  // which keeps the fire at its 7 s and starts no second one.
  EXPECT_EQ(a.w.map.propAlive[second], 0);
  EXPECT_EQ(only(all, EventKind::RoomHazardStarted).size(), 1u);
  // The fire's whole run is 7 s, give or take two ticks.
  EXPECT_NEAR(ticks * kDt, 7.0f, 2 * kDt);
}

// Starting fire again in a room that already burns extends that hazard instead of adding one: with
// elapsed set to 5 the duration becomes 9.2. Gas in the same room is a separate hazard of duration
// 9.
TEST(RoomHazards, FireProlongedFiveSecondsInLastsNinePointTwo) {
  Arena a = room();
  a.w.startRoomHazard(0, {300, 180}, 1);
  // Runs 300 updates first, then sets elapsed directly.
  for (int t = 0; t < 300; ++t) a.w.updateRoomHazards();
  a.w.roomHazards[0].elapsed = 5;  // the moment of the second canister
  a.w.startRoomHazard(0, {500, 180}, 1);
  EXPECT_FLOAT_EQ(a.w.roomHazards[0].duration, 9.2f);
  EXPECT_EQ(only(a.w.takeEvents(), EventKind::RoomHazardStarted).size(), 1u);  // the first one only
  a.w.startRoomHazard(0, {500, 180}, 2);  // gas is a hazard of its own
  EXPECT_EQ(a.w.roomHazards.size(), 2u);
  EXPECT_FLOAT_EQ(a.w.roomHazards[1].duration, 9);
}

}  // namespace
}  // namespace zor

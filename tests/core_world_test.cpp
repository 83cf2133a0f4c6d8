/*
 * Tests of world setup, level loading, id counters, sweeping, starting over, players and replay,
 * each on a fresh World built by config from a seed and a start level. A test sets fields
 * directly, calls step or a single method, and checks fields and the events drained by takeEvents.
 * Going by the timings the tests expect, each step is 1/60 s. The last test runs a seeded
 * four-player script twice and compares digests of its events and final state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/world.h"
#include "tests/digest.h"

namespace zor {
namespace {

using test::Digest;

// Builds a config from a seed and a start level; the world clamps the level to 1..10.
WorldConfig config(u32 seed, int startLevel = 1) {
  WorldConfig c;
  c.seed = seed;
  c.startLevel = startLevel;
  return c;
}

// One input carrying only a sequence number and buttons; sticks and aim stay at their defaults.
PlayerInput input(u32 seq, u8 buttons = 0) {
  PlayerInput in;
  in.seq = seq;
  in.buttons = buttons;
  return in;
}

// The asked level is clamped to 1..10, and building the world counts exactly one level load.
TEST(WorldLifecycle, StartLevelIsClampedAndCountedOnce) {
  const struct {
    int asked, played;
  } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {7, 7}, {10, 10}, {15, 10}};
  for (const auto& c : cases) {
    World w(config(3, c.asked));
    EXPECT_EQ(w.level, c.played) << c.asked;
    EXPECT_EQ(w.levelSerial, 1u);
    EXPECT_EQ(w.map.level, c.played);
  }
}

// Loading the same level again keeps the map but bumps the serial and advances the rng, so the
// random draws differ. The per-level arrays are rebuilt to the map's sizes.
TEST(WorldLifecycle, RestartedLevelKeepsMapButDrawsAfresh) {
  World w(config(11, 2));
  const u64 hash = w.map.hash();
  const Rng before = w.rng;
  w.loadLevel(2);
  EXPECT_EQ(w.map.hash(), hash);
  EXPECT_EQ(w.levelSerial, 2u);
  EXPECT_NE(w.rng.state, before.state);
  EXPECT_EQ(w.closets.size(), w.map.closets.size());
  EXPECT_EQ(w.propHp.size(), w.map.props.size());
  EXPECT_EQ(w.roomStates.size(), w.map.rooms.size());
}

// takeId returns the current value and then advances; from 0xffff the next value would be 0, which
// is skipped, so 1 follows.
TEST(WorldLifecycle, IdCountersSkipZeroWhenTheyWrap) {
  u16 counter = 0xffff;
  EXPECT_EQ(World::takeId(counter), 0xffff);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(World::takeId(counter), 1);
}

// Dead enemies (ids 2 and 4) are dropped, survivors keep their order, and pending enemies are
// appended after them.
TEST(WorldLifecycle, SweepKeepsOrderAndAppendsPendingEnemiesLast) {
  World w(config(5));
  w.enemies.clear();
  for (u16 id = 1; id <= 4; ++id) {
    Enemy e;
    e.id = id;
    e.dead = id % 2 == 0;
    w.enemies.push_back(e);
  }
  Enemy late;
  late.id = 9;
  w.pendingEnemies.push_back(late);
  w.sweep();
  ASSERT_EQ(w.enemies.size(), 3u);
  EXPECT_EQ(w.enemies[0].id, 1);
  EXPECT_EQ(w.enemies[1].id, 3);
  EXPECT_EQ(w.enemies[2].id, 9);
  EXPECT_TRUE(w.pendingEnemies.empty());
}

// At level 10 the issued kit is level 9. Starting over resets worn and bagged gear to level 1,
// drops learned skills to level 1 while unlearned ones stay at 0, clears upgrades, and leaves only
// the Rifle with no SMG ammo. Coins and score are kept, and health and shield are refilled. The
// queued Shot event is discarded, leaving a single RunComplete event whose a field is the run
// count.
TEST(WorldLifecycle, StartOverResetsGearAndSkillsAndLeavesOnlyRunComplete) {
  World w(config(8, 10));
  const u16 id = w.addPlayer("a", PlayerClass::Dps);
  Player& p = *w.player(id);
  ASSERT_EQ(p.worn[0].level, 9);
  p.bag.push_back(Item::of(p.worn[1]));
  p.skills[idx(SkillId::Might)].level = 6;
  p.upgrades[idx(UpgradeId::Speed)] = 4;
  p.weaponMask = 0b111;
  p.weapon = WeaponId::Smg;
  p.ammo[idx(WeaponId::Smg)] = 40;
  p.coins = 77;
  p.score = 500;
  w.emit(EventKind::Shot, {}, 0, 0, 0);
  w.startOver();

  const Player& q = *w.player(id);
  EXPECT_EQ(w.runs, 1u);
  EXPECT_EQ(w.level, 1);
  for (const GearItem& g : q.worn) EXPECT_EQ(g.level, 1);
  EXPECT_EQ(q.bag[0].gear.level, 1);
  EXPECT_EQ(q.skills[idx(SkillId::Might)].level, 1);
  EXPECT_EQ(q.skills[idx(SkillId::Vitality)].level, 0);
  EXPECT_EQ(q.upgrades[idx(UpgradeId::Speed)], 0);
  EXPECT_EQ(q.weapon, WeaponId::Rifle);
  EXPECT_EQ(q.weaponMask, 1);
  EXPECT_EQ(q.ammo[idx(WeaponId::Smg)], 0);
  EXPECT_EQ(q.coins, 77u);
  EXPECT_EQ(q.score, 500u);
  EXPECT_EQ(q.hp, q.maxHp());
  EXPECT_EQ(q.shield, q.maxShield());
  const auto events = w.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::RunComplete);
  EXPECT_EQ(events[0].a, 1);
  EXPECT_TRUE(w.takeEvents().empty());
}

// A countdown of 0.05 s runs out within three steps of 1/60 s, after which the next level loads
// with a new serial and levelDone cleared.
TEST(WorldLifecycle, CountdownLoadsTheNextLevel) {
  World w(config(4, 3));
  w.levelDone = 1;
  w.countdown = 0.05f;
  for (int i = 0; i < 3; ++i) w.step();
  EXPECT_EQ(w.level, 4);
  EXPECT_EQ(w.levelSerial, 2u);
  EXPECT_EQ(w.levelDone, 0);
}

// An empty name becomes "Player", an invalid class 7 falls back to Dps, and the colour is (id - 1)
// % 8. When the counter is at 0xffff, that id is handed out; the next skips 0 and the taken id 1.
TEST(Players, JoiningNamesColoursAndIds) {
  World w(config(1));
  const u16 a = w.addPlayer("", PlayerClass::Dps);
  const u16 b = w.addPlayer("Bo", static_cast<PlayerClass>(7));
  EXPECT_EQ(w.player(a)->name, "Player");
  EXPECT_EQ(w.player(b)->wantedClass, PlayerClass::Dps);
  EXPECT_EQ(w.player(b)->colour, (b - 1) % 8);
  EXPECT_NE(a, b);
  EXPECT_EQ(w.player(a)->spawnGuard, 2.5f);

  w.nextPlayerId = 0xffff;
  const u16 c = w.addPlayer("c", PlayerClass::Dps);
  EXPECT_EQ(c, 0xffff);
  const u16 d = w.addPlayer("d", PlayerClass::Dps);
  EXPECT_NE(d, 0);
  EXPECT_NE(d, a);  // 1 is taken, so the next free id follows
  EXPECT_FALSE(w.removePlayer(999));
  EXPECT_TRUE(w.removePlayer(a));
  EXPECT_EQ(w.player(a), nullptr);
}

TEST(Players, SupportClassesOpenOnePerFourPlayers) {
  // Three players with one Tank: a fourth Tank waits, a fifth is promoted.
  World w(config(1));
  w.addPlayer("t", PlayerClass::Tank);
  w.addPlayer("d1", PlayerClass::Dps);
  w.addPlayer("d2", PlayerClass::Dps);
  const u16 fourth = w.addPlayer("t2", PlayerClass::Tank);
  EXPECT_EQ(w.player(fourth)->playerClass, PlayerClass::Dps);
  EXPECT_EQ(w.player(fourth)->wantedClass, PlayerClass::Tank);
  EXPECT_FALSE(w.classOpen(PlayerClass::Tank));
  EXPECT_TRUE(w.classOpen(PlayerClass::Healer));
  const u16 fifth = w.addPlayer("t3", PlayerClass::Tank);
  // Rebalancing walks in join order: the waiting fourth takes the new slot.
  EXPECT_EQ(w.player(fourth)->playerClass, PlayerClass::Tank);
  EXPECT_EQ(w.player(fifth)->playerClass, PlayerClass::Dps);
  // Four players again: one Tank slot, still held by the first.
  w.removePlayer(fourth);
  EXPECT_EQ(w.player(fifth)->playerClass, PlayerClass::Dps);
  w.removePlayer(1);
  EXPECT_EQ(w.player(fifth)->playerClass, PlayerClass::Tank);
}

// Dps health of 50 of 100 is half, so a Tank keeps half of its maximum, 80, and the shield
// fraction is kept the same way. Setting the same class again emits nothing.
TEST(Players, SetClassKeepsHealthFractions) {
  World w(config(1));
  const u16 id = w.addPlayer("h", PlayerClass::Dps);
  Player& p = *w.player(id);
  p.hp = 50;  // half of 100
  p.shield = 25;
  w.takeEvents();
  w.setClass(p, PlayerClass::Tank);
  EXPECT_FLOAT_EQ(p.hp, 80.0f);
  EXPECT_FLOAT_EQ(p.shield, 50.0f);
  const auto ev = w.takeEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].kind, EventKind::ClassChanged);
  w.setClass(p, PlayerClass::Tank);
  EXPECT_TRUE(w.takeEvents().empty());
}

// A player who joins at level 4 wears Basic issued gear of level 3 in every slot, made for their
// class, which lifts max health above the class base.
TEST(Players, JoiningLateWearsIssuedKitOfTheLevelBefore) {
  World w(config(2, 4));
  const u16 id = w.addPlayer("late", PlayerClass::Healer);
  const Player& p = *w.player(id);
  EXPECT_EQ(p.playerClass, PlayerClass::Healer);
  for (int s = 0; s < kGearSlots; ++s) {
    EXPECT_EQ(p.worn[s].slot, static_cast<GearSlot>(s));
    EXPECT_EQ(p.worn[s].level, 3);
    EXPECT_EQ(p.worn[s].rarity, Rarity::Basic);
    EXPECT_EQ(p.worn[s].role, PlayerClass::Healer);
    EXPECT_TRUE(p.worn[s].issued);
  }
  EXPECT_GT(p.maxHp(), classInfo(PlayerClass::Healer).hp);
  EXPECT_EQ(p.hp, p.maxHp());
  EXPECT_EQ(p.shield, p.maxShield());
}

// The queue holds 32 inputs: pushing 40 drops the oldest eight, so seq 9 is at the front. Input
// for an unknown id is ignored.
TEST(Players, InputQueueKeepsNewest32) {
  World w(config(1));
  const u16 id = w.addPlayer("q", PlayerClass::Dps);
  for (u32 s = 1; s <= 40; ++s) w.pushInput(id, input(s));
  w.pushInput(999, input(1000));
  const Player& p = *w.player(id);
  EXPECT_EQ(p.inputs.size(), 32);
  EXPECT_EQ(p.inputs.front().seq, 9u);
}

TEST(Players, BackedUpQueueDrainsTwoPerTick) {
  World w(config(1));
  const u16 id = w.addPlayer("q", PlayerClass::Dps);
  const Player& p = *w.player(id);
  for (u32 s = 1; s <= 6; ++s) w.pushInput(id, input(s));
  // Credit starts at 2 and gains 1 per tick, so the burst drains 2, 2, then
  // one per tick once three or fewer wait.
  const u32 expected[] = {2, 4, 5, 6, 6};
  // lastSeq is the newest input consumed after each step.
  for (u32 e : expected) {
    w.step();
    EXPECT_EQ(p.lastSeq, e);
  }
}

TEST(Players, HeldFireStopsTwelveTicksAfterTheLastInput) {
  // Two SMG gunners: one sends a single fire input then goes silent, the
  // other keeps sending. They shoot alike until the silent one's idleTicks
  // reaches 12; its shot due on tick 14 never comes.
  World w(config(1));
  const u16 silent = w.addPlayer("s", PlayerClass::Dps);
  const u16 steady = w.addPlayer("k", PlayerClass::Dps);
  for (Player& p : w.players) {
    p.weaponMask |= 1u << idx(WeaponId::Smg);
    p.ammo[idx(WeaponId::Smg)] = 100;
    p.weapon = WeaponId::Smg;
  }
  std::vector<int> shotTicks[2];
  int lastSilentIdle = -1;
  for (int t = 1; t <= 20; ++t) {
    if (t == 1) w.pushInput(silent, input(1, button::kFire));
    w.pushInput(steady, input(static_cast<u32>(t), button::kFire));
    w.step();
    for (const Event& e : w.takeEvents()) {
      if (e.kind != EventKind::Shot) continue;
      shotTicks[e.b == silent ? 0 : 1].push_back(t);
      if (e.b == silent) lastSilentIdle = w.player(silent)->idleTicks;
    }
  }
  // The silent player's shot on tick 11 comes at idleTicks 10; the next one, on tick 14, would
  // fall at idle 13, past the cutoff.
  EXPECT_EQ(shotTicks[0], (std::vector<int>{1, 4, 7, 11}));
  EXPECT_EQ(shotTicks[1], (std::vector<int>{1, 4, 7, 11, 14, 18}));
  EXPECT_EQ(lastSilentIdle, 10);
  EXPECT_EQ(w.player(steady)->idleTicks, 0);
}

// Reaching the last checkpoint jumps straight to it and announces the index in a and the player in
// b; touching an earlier one later leaves it unchanged.
TEST(Players, CheckpointsSkipAheadAndNeverGoBack) {
  World w(config(21, 6));
  ASSERT_GE(w.map.checkpoints.size(), 3u);
  const u16 id = w.addPlayer("c", PlayerClass::Dps);
  Player& p = *w.player(id);
  const int last = static_cast<int>(w.map.checkpoints.size()) - 1;
  w.takeEvents();
  p.move.pos = w.map.checkpoints[last].pos;
  w.step();
  EXPECT_EQ(w.checkpoint, last);
  bool announced = false;
  for (const Event& e : w.takeEvents())
    announced |= e.kind == EventKind::CheckpointReached && e.a == last && e.b == id;
  EXPECT_TRUE(announced);
  p.move.pos = w.map.checkpoints[1].pos;
  w.step();
  EXPECT_EQ(w.checkpoint, last);
}

TEST(Players, LeadChangesNeedTimeAndAreAnnouncedAfterALongLead) {
  World w(config(1));
  const u16 a = w.addPlayer("a", PlayerClass::Dps);
  const u16 b = w.addPlayer("b", PlayerClass::Dps);
  auto leadTakenIn = [](const std::vector<Event>& ev) {
    for (const Event& e : ev)
      if (e.kind == EventKind::LeadTaken) return true;
    return false;
  };
  w.step();
  EXPECT_EQ(w.leadId, 0);  // nobody has scored
  w.player(a)->score = 10;
  w.step();
  EXPECT_EQ(w.leadId, a);  // the first leader takes over at once
  w.player(b)->score = 10;
  for (int i = 0; i < 200; ++i) w.step();
  EXPECT_EQ(w.leadId, a);  // a tie keeps the leader
  w.takeEvents();

  // a has led for over 3 s but under 6 s: b takes over silently.
  w.player(b)->score = 11;
  // A higher score must be held for more than 80 and at most 100 ticks before the lead changes.
  for (int i = 0; i < 80; ++i) w.step();
  EXPECT_EQ(w.leadId, a);
  for (int i = 0; i < 20; ++i) w.step();
  EXPECT_EQ(w.leadId, b);
  EXPECT_FALSE(leadTakenIn(w.takeEvents()));

  // b holds for over 6 s, then a passes it: announced.
  for (int i = 0; i < 400; ++i) w.step();
  w.player(a)->score = 20;
  for (int i = 0; i < 100; ++i) w.step();
  EXPECT_EQ(w.leadId, a);
  const auto ev = w.takeEvents();
  ASSERT_TRUE(leadTakenIn(ev));
  for (const Event& e : ev)
    if (e.kind == EventKind::LeadTaken) {
      // a is the player who lost the lead and b the one who took it.
      EXPECT_EQ(e.a, b);
      EXPECT_EQ(e.b, a);
    }
}

TEST(Players, ScoreKeepsFractionsAndUpgradesCap) {
  World w(config(1));
  Player& p = *w.player(w.addPlayer("s", PlayerClass::Dps));
  // Ten additions of 0.25 make 2.5, and the negative addition leaves the score unchanged. The
  // upgrade index is taken mod 5, and each counter stops at 12. Twelve MaxHealth upgrades raise
  // max health to 340, which is 240 above the Dps base of 100.
  for (int i = 0; i < 10; ++i) w.addScore(p, 0.25f);
  w.addScore(p, -5);
  EXPECT_EQ(p.score, 2u);
  EXPECT_DOUBLE_EQ(p.scoreFrac, 0.5);
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(w.grantUpgrade(p, 3));
  EXPECT_FALSE(w.grantUpgrade(p, 8));  // 8 mod 5 is the same counter
  EXPECT_EQ(p.upgrades[idx(UpgradeId::MaxHealth)], 12);
  EXPECT_FLOAT_EQ(p.maxHp(), 340.0f);
}

// Dying clears buffs, counts a death and starts the full class ability cooldown. Respawn comes
// after more than 179 and at most 181 steps, about 3 s, with full health and half shield.
TEST(Players, DeathAndRespawn) {
  World w(config(1));
  Player& p = *w.player(w.addPlayer("d", PlayerClass::Tank));
  ASSERT_EQ(p.playerClass, PlayerClass::Tank);
  p.abilityTime = 1;
  p.buffs[0] = 5;
  p.shield = 10;
  w.killPlayer(p);
  EXPECT_FALSE(p.alive);
  EXPECT_EQ(p.deaths, 1);
  EXPECT_EQ(p.abilityCooldown, classInfo(PlayerClass::Tank).abilityCooldown);
  EXPECT_EQ(p.buffs[0], 0.0f);
  for (int i = 0; i < 179; ++i) w.step();
  EXPECT_FALSE(p.alive);
  for (int i = 0; i < 2; ++i) w.step();
  EXPECT_TRUE(p.alive);
  EXPECT_EQ(p.hp, p.maxHp());
  EXPECT_EQ(p.shield, p.maxShield() * 0.5f);
}

// Four players driven by a seeded script: sticks, dashes, fire and weapon
// slots. The event stream and the final state must replay bit for bit.
std::pair<u64, u64> scriptedRun(int ticks) {
  // The script rng is seeded apart from the world's, so both runs draw the same inputs. Sticks
  // change on about 1 tick in 30 and are held in between, and about 1 tick in 50 sends no input at
  // all.
  World w(config(1234));
  u16 ids[4];
  const PlayerClass classes[4] = {PlayerClass::Dps, PlayerClass::Tank, PlayerClass::Healer, PlayerClass::Dps};
  for (int i = 0; i < 4; ++i) ids[i] = w.addPlayer("p" + std::to_string(i), classes[i]);
  Rng script;
  script.seed(777, 3);
  Digest events;
  PlayerInput held[4];
  for (int t = 1; t <= ticks; ++t) {
    for (int i = 0; i < 4; ++i) {
      PlayerInput& in = held[i];
      if (script.below(30) == 0) {
        in.moveX = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
        in.moveY = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
      }
      in.seq = static_cast<u32>(t);
      in.aim = static_cast<u16>(script.next());
      in.buttons = static_cast<u8>(script.below(8));
      in.weaponSlot = script.below(10) == 0 ? static_cast<u8>(script.below(8)) : kNoWeaponSlot;
      if (script.below(50) != 0) w.pushInput(ids[i], in);  // some ticks lose their input
    }
    w.step();
    for (const Event& e : w.takeEvents()) {
      events.event(e);
    }
  }
  Digest state;
  for (const Player& p : w.players) {
    state.value(p.move.pos);
    state.value(p.move.slide);
    state.value(p.aim);
    state.value(p.hp);
    state.value(p.shield);
    state.value(p.weapon);
    state.value(p.lastSeq);
    state.value(p.room);
  }
  state.value(w.checkpoint);
  state.value(w.rng.state);
  return {events.h, state.h};
}

// 36000 steps is ten minutes of play at 60 steps per second.
TEST(WorldDeterminism, ScriptedPlayersReplayBitForBit) {
  const auto first = scriptedRun(36000);
  const auto second = scriptedRun(36000);
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
}

}  // namespace
}  // namespace zor

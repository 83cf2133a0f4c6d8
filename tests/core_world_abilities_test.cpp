/*
 * Drives World::updateAbility directly, one tick per call, for each class's ability: the Dps timed
 * buff, the Tank's shield aura and channel, and the Healer's heal aura and targeted beam. The
 * tests check energy costs and thresholds, the regeneration delay and cooldowns. They also check
 * how the beam picks and keeps a target, and how healSource, healLock and healChannel keep two
 * healers from stacking on one player. abilityEvents drains the event queue, so each count covers
 * only events since the last drain.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/world_arena.h"

namespace zor {
namespace {

using test::Arena;
using test::room;

// Takes and discards every queued event and counts the AbilityUsed ones.
int abilityEvents(World& w) {
  int n = 0;
  for (const Event& e : w.takeEvents()) n += e.kind == EventKind::AbilityUsed;
  return n;
}

TEST(Abilities, DpsFrenzyRunsFiveSecondsThenCoolsDownTwenty) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Dps, {300, 180}));
  a.w.updateAbility(p, true);
  EXPECT_EQ(abilityEvents(a.w), 1);
  // The first tick sets exactly 5 s, so the countdown begins on the next call.
  EXPECT_EQ(p.abilityTime, 5);
  int ticks = 0;
  while (p.abilityTime > 0) {
    a.w.updateAbility(p, true);  // presses while it runs change nothing
    ++ticks;
  }
  // 5 s at 60 ticks per second is 300 calls; the ±1 absorbs rounding from subtracting kDt over and
  // over.
  EXPECT_NEAR(ticks, 300, 1);
  EXPECT_EQ(p.abilityCooldown, 20);
  int wait = 0;
  while (abilityEvents(a.w) == 0) {
    a.w.updateAbility(p, true);
    ++wait;
  }
  // The 20 s cooldown is 1200 ticks. Only after it ends does the held press start a new frenzy and
  // raise an event.
  EXPECT_NEAR(wait, 1200, 1);
}

TEST(Abilities, TankAloneWithFullShieldSpendsNothing) {
  Arena a = room();
  Player& p = a.player(a.add(PlayerClass::Tank, {300, 180}));
  p.energy = 50;
  for (int t = 0; t < 60; ++t) a.w.updateAbility(p, false);
  // With no one else near and the shield full, 60 ticks of aura cost no energy.
  EXPECT_EQ(p.energy, 50);
  // Its own aura is free even when it has shield to fill.
  p.shield -= 10;
  p.energyIdle = 0;  // no regeneration during the check
  const f32 before = p.shield;
  for (int t = 0; t < 30; ++t) a.w.updateAbility(p, false);
  EXPECT_EQ(p.energy, 50);
  // The aura refills the Tank's own shield at 4 per second, 30 ticks adding 2 units, still at no
  // energy cost.
  EXPECT_NEAR(p.shield, before + 30 * 4 * kDt, 1e-4);
}

TEST(Abilities, AuraGiftsToOthersCostEnergyAndScore) {
  const struct {
    PlayerClass cls;
    f32 perTick, cost, score;
    bool delaysRegen;
  } cases[] = {
      {PlayerClass::Tank, 4 * kDt, 0.25f, 1.9f, true},
      {PlayerClass::Healer, 3 * kDt, 0.4f, 5.5f, false},
  };
  for (const auto& c : cases) {
    Arena a = room();
    const u16 caster = a.add(c.cls, {300, 180});
    const u16 mate = a.add(PlayerClass::Dps, {450, 180});  // within 190
    Player& q = a.player(mate);
    q.hp = 20;
    q.shield = 0;
    Player& p = a.player(caster);
    p.energy = 50;
    p.energyIdle = 0;
    a.w.updateAbility(p, false);
    const bool tank = c.cls == PlayerClass::Tank;
    // Per tick the Tank gives 4 × kDt of shield and the Healer 3 × kDt of health. Energy falls by
    // that amount times the per-point cost, and scoreFrac rises by it times the per-point score.
    EXPECT_NEAR(tank ? q.shield : q.hp - 20, c.perTick, 1e-6);
    EXPECT_NEAR(p.energy, 50 - c.perTick * c.cost, 1e-5);
    EXPECT_NEAR(p.scoreFrac, c.perTick * c.score, 1e-6);
    // Only the Tank's gifts reset energyIdle, which postpones its energy regeneration.
    EXPECT_EQ(p.energyIdle == 0, c.delaysRegen);
    // The receiver records the caster's id as its source.
    EXPECT_EQ(tank ? q.shieldSource : q.healSource, caster);
  }
}

TEST(Abilities, SupportEnergyThresholds) {
  const struct {
    const char* name;
    f32 energy;
    u8 exhausted;
    f32 drainLock, cooldown;
    bool starts;
    u8 exhaustedAfter;
  } cases[] = {
      {"just short", 14.9f, 0, 0, 0, false, 0},
      {"enough", 15, 0, 0, 0, true, 0},
      {"exhausted below 25", 24.9f, 1, 0, 0, false, 1},
      {"recovered at 25", 25, 1, 0, 0, true, 0},
      {"empty", 0, 0, 0, 0, false, 1},
      {"drained", 80, 0, 1, 0, false, 0},
      {"cooling down", 80, 0, 0, 2 * kDt, false, 0},
      {"last tick of the cooldown", 80, 0, 0, kDt, true, 0},
  };
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(PlayerClass::Tank, {300, 180}));
    p.energy = c.energy;
    p.exhausted = c.exhausted;
    p.drainLock = c.drainLock;
    p.abilityCooldown = c.cooldown;
    a.w.updateAbility(p, true);
    // Starting costs at least 15 energy. A player at 0 becomes exhausted and then needs 25 to
    // start again, which also clears the flag. drainLock blocks any start. A cooldown of exactly
    // one tick runs out on this call and lets the ability start.
    EXPECT_EQ(abilityEvents(a.w), c.starts ? 1 : 0) << c.name;
    EXPECT_EQ(p.abilityTime > 0, c.starts) << c.name;
    EXPECT_EQ(p.exhausted, c.exhaustedAfter) << c.name;
  }
}

TEST(Abilities, EnergyRegeneratesAfterTheDelayUpToAHundred) {
  const struct {
    PlayerClass cls;
    f32 delay, rate;
  } cases[] = {{PlayerClass::Tank, 1.5f, 12}, {PlayerClass::Healer, 1.0f, 15}};
  for (const auto& c : cases) {
    Arena a = room();
    Player& p = a.player(a.add(c.cls, {300, 180}));
    p.energy = 40;
    p.energyIdle = 0;
    int waited = 0;
    while (p.energy == 40) {
      a.w.updateAbility(p, false);
      ++waited;
    }
    // Regeneration waits 1.5 s for the Tank and 1 s for the Healer after energyIdle is reset.
    EXPECT_NEAR(waited * kDt, c.delay, 2 * kDt);
    for (int t = 0; t < 59; ++t) a.w.updateAbility(p, false);
    // One more second, the first regen tick plus 59, adds the class rate of 12 or 15.
    EXPECT_NEAR(p.energy, 40 + c.rate, 1e-3);
    for (int t = 0; t < 600; ++t) a.w.updateAbility(p, false);
    // 600 more ticks would pass 100 at either rate, yet energy stops at exactly 100.
    EXPECT_EQ(p.energy, 100);
  }
}

TEST(Abilities, TankChannelShieldsEveryoneAroundAndEndsOnTime) {
  Arena a = room();
  const u16 tank = a.add(PlayerClass::Tank, {300, 180});
  const u16 mate = a.add(PlayerClass::Dps, {450, 180});
  a.player(mate).shield = 0;
  Player& p = a.player(tank);
  a.w.updateAbility(p, true);
  // The channel lasts 3.5 s, and the first call already uses up one tick of it.
  EXPECT_FLOAT_EQ(p.abilityTime, 3.5f - kDt);
  // On that tick the mate gets the aura's 4 × kDt plus the channel's 40 × kDt, and shieldChannel
  // marks the mate for 1.5 s.
  EXPECT_FLOAT_EQ(a.player(mate).shield, 4 * kDt + 40 * kDt);
  EXPECT_EQ(a.player(mate).shieldChannel, 1.5f);
  int ticks = 1;
  while (p.abilityTime > 0) {
    a.w.updateAbility(p, false);
    ++ticks;
  }
  // 3.5 s is 210 ticks. A 12 s cooldown follows, and by then the mate's shield has filled to 50.
  EXPECT_NEAR(ticks, 210, 1);
  EXPECT_EQ(p.abilityCooldown, 12);
  EXPECT_FLOAT_EQ(a.player(mate).shield, 50);
}

TEST(Abilities, HealerBeamPicksTheTeammateNearestTheAimWoundedFirst) {
  Arena a = room();
  const u16 healer = a.add(PlayerClass::Healer, {100, 180});
  const u16 straight = a.add(PlayerClass::Dps, {100 + 300 * std::cos(0.1f), 180 + 300 * std::sin(0.1f)});
  const u16 wounded = a.add(PlayerClass::Dps, {100 + 300 * std::cos(0.2f), 180 - 300 * std::sin(0.2f)});
  const u16 far = a.add(PlayerClass::Dps, {600, 180});  // dead ahead, but 500 away
  a.player(wounded).hp = 30;  // 0.2 - 0.3 * 0.7 beats 0.1
  a.player(healer).aim = 0;
  a.w.updateAbility(a.player(healer), true);
  // The far teammate, 500 away, is beyond the 480 reach that beamReaches checks, so only the two
  // teammates 300 away compete.
  EXPECT_EQ(a.player(healer).beamTarget, wounded);
  EXPECT_EQ(a.player(wounded).healSource, healer);
  EXPECT_GT(a.player(wounded).healChannel, 0);

  // With the wounded one held by another Healer's channel the choice moves on.
  Arena b = room();
  const u16 h2 = b.add(PlayerClass::Healer, {100, 180});
  const u16 s2 = b.add(PlayerClass::Dps, {100 + 300 * std::cos(0.1f), 180 + 300 * std::sin(0.1f)});
  const u16 w2 = b.add(PlayerClass::Dps, {100 + 300 * std::cos(0.2f), 180 - 300 * std::sin(0.2f)});
  b.player(w2).hp = 30;
  // Sets all three fields that a channel from another caster would set.
  b.player(w2).healSource = 999;
  b.player(w2).healLock = 1;
  b.player(w2).healChannel = 1;
  b.w.updateAbility(b.player(h2), true);
  EXPECT_EQ(b.player(h2).beamTarget, s2);
  (void)straight;
  (void)far;
}

TEST(Abilities, HealerAskedTargetMustQualifyOrTheBeamFallsOnItself) {
  Arena a({
      "####################",
      "#..................#",
      "#.........#........#",
      "#.........#........#",
      "#.........#........#",
      "#..................#",
      "####################",
  });
  const u16 healer = a.add(PlayerClass::Healer, {100, 60});
  const u16 ok = a.add(PlayerClass::Dps, {300, 60});
  const u16 dead = a.add(PlayerClass::Dps, {300, 100});
  const u16 walled = a.add(PlayerClass::Dps, {500, 140});
  const u16 far = a.add(PlayerClass::Dps, {620, 60});  // in sight, 520 away
  const u16 held = a.add(PlayerClass::Dps, {250, 140});
  a.player(dead).alive = 0;
  a.player(held).healSource = 999;
  a.player(held).healLock = 1;
  a.player(held).healChannel = 1;
  const struct {
    u16 asked;
    u16 target;
  } cases[] = {{ok, ok}, {healer, healer}, {dead, healer}, {walled, healer},
               {far, healer}, {held, healer}, {12345, healer}};
  for (const auto& c : cases) {
    Player& p = a.player(healer);
    // Resets the healer each case so the ability can start, with its own hp below full so the beam
    // can fall back on itself.
    p.abilityTime = 0;
    p.abilityCooldown = 0;
    p.energy = 100;
    p.hp = 50;
    p.lastInput.target = c.asked;
    a.w.updateAbility(p, true);
    // Only a living teammate in sight, within 480 and not held by another channel is taken.
    // Anything else, including an id no player has, leaves the beam on the healer.
    EXPECT_EQ(p.beamTarget, c.target) << c.asked;
    if (c.target == healer) {
      // The beam on itself is a channel like any other: it costs energy.
      EXPECT_LT(p.energy, 100) << c.asked;
    }
    // Drains the AbilityUsed event so the queue does not grow across cases.
    a.w.takeEvents();
  }
}

TEST(Abilities, HealerBeamEndsWhenItsTargetWalksOff) {
  Arena a = room();
  const u16 healer = a.add(PlayerClass::Healer, {100, 180});
  const u16 mate = a.add(PlayerClass::Dps, {400, 180});
  a.player(mate).hp = 10;
  Player& p = a.player(healer);
  p.lastInput.target = mate;
  a.w.updateAbility(p, true);
  ASSERT_EQ(p.beamTarget, mate);
  a.player(mate).move.pos = {676, 180};  // exactly 576: still held
  a.w.updateAbility(p, false);
  EXPECT_GT(p.abilityTime, 0);
  a.player(mate).move.pos = {677, 180};
  a.w.updateAbility(p, false);
  // At 577 the beam breaks and the ability ends at once with the Healer's 9 s cooldown. So a
  // running beam holds up to 576, although starting one needs 480 or less.
  EXPECT_EQ(p.abilityTime, 0);
  EXPECT_EQ(p.abilityCooldown, 9);
}

TEST(Abilities, TwoHealersDoNotStackOnOnePlayer) {
  Arena a = room();
  const u16 first = a.add(PlayerClass::Healer, {100, 100});
  const u16 second = a.add(PlayerClass::Healer, {100, 260});
  const u16 patient = a.add(PlayerClass::Dps, {250, 180});  // in both auras
  a.player(patient).hp = 10;
  a.player(first).lastInput.target = patient;
  a.w.updateAbility(a.player(first), true);
  ASSERT_EQ(a.player(patient).healSource, first);
  const f32 hp = a.player(patient).hp;

  // The second one's channel waits while the first one's channel holds ...
  a.player(second).lastInput.target = patient;
  a.w.updateAbility(a.player(second), true);
  EXPECT_EQ(a.player(second).beamTarget, second);  // held: it falls on itself
  a.player(second).beamTarget = patient;  // as if it had locked on earlier
  a.player(second).abilityTime = 1;
  a.w.updateAbility(a.player(second), false);
  EXPECT_FLOAT_EQ(a.player(patient).hp, hp);
  EXPECT_EQ(a.player(patient).healSource, first);

  // ... and its aura does nothing either while any lock of the first holds.
  a.player(patient).healChannel = 0;
  a.player(second).abilityTime = 0;
  a.player(second).abilityCooldown = 5;
  a.w.updateAbility(a.player(second), false);
  EXPECT_FLOAT_EQ(a.player(patient).hp, hp);

  // Once only an aura holds the lock, a channel takes over.
  a.player(second).beamTarget = patient;
  a.player(second).abilityTime = 1;
  a.w.updateAbility(a.player(second), false);
  EXPECT_GT(a.player(patient).hp, hp);
  // The channel takes over as the source, so the patient now reports the second healer.
  EXPECT_EQ(a.player(patient).healSource, second);
}

TEST(Abilities, DrainLockBlocksEveryGift) {
  Arena a = room();
  const u16 tank = a.add(PlayerClass::Tank, {300, 180});
  const u16 mate = a.add(PlayerClass::Dps, {350, 180});
  a.player(mate).shield = 0;
  Player& p = a.player(tank);
  p.shield = 0;
  p.drainLock = 4;
  p.energy = 0;
  // A drainLock of 4 outlasts all 60 ticks, so neither the press, the aura to the mate or to
  // itself, nor regeneration does anything.
  for (int t = 0; t < 60; ++t) a.w.updateAbility(p, true);
  EXPECT_EQ(a.player(mate).shield, 0);
  EXPECT_EQ(p.shield, 0);
  EXPECT_EQ(p.energy, 0);  // no regeneration either
  EXPECT_EQ(p.abilityTime, 0);
}

TEST(Abilities, BeamReachesNeedsSightWithin480) {
  Arena a({
      "################",
      "#......#.......#",
      "#..............#",
      "################",
  });
  // Same row, 160 apart, with no wall between them.
  EXPECT_TRUE(beamReaches(a.w.map, {60, 60}, {220, 60}));
  EXPECT_FALSE(beamReaches(a.w.map, {60, 60}, {340, 60}));    // the wall
  EXPECT_TRUE(beamReaches(a.w.map, {60, 100}, {500, 100}));   // 440
  // Both lie along an open row: 440 passes and 481 just exceeds 480.
  EXPECT_FALSE(beamReaches(a.w.map, {41, 100}, {522, 100}));  // 481
}

}  // namespace
}  // namespace zor

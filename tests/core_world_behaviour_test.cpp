/*
 * Tests enemy damage, death, room clearing and each enemy kind's behaviour in the world
 * simulation. Each case builds a fresh Arena from an ASCII map, places players and enemies, and
 * then either calls world methods directly (damageEnemy, killEnemy, updateEnemy) or steps the
 * simulation with enemyTick. The checks read enemy and player fields, pickups, bullets and blasts,
 * and the events drained with takeEvents. Events pile up until they are taken, so a test drains
 * them after each step it inspects. Table-driven tests rebuild the arena on every row, so no state
 * carries between rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/enemy_fixture.h"

namespace zor {
namespace {

using test::Arena;
using test::enemyTick;
using test::eventsOf;
using test::placeEnemy;

// A single walled rectangle with no inner walls; the tests treat it as room 0 and reach its state
// through roomStates[0].
Arena room() {
  return Arena({
      "####################################",
      "#..................................#",
      "#..................................#",
      "#..................................#",
      "#..................................#",
      "#..................................#",
      "#..................................#",
      "#..................................#",
      "####################################",
  });
}

// A pillar at tile (5, 3): (100, 140) cannot see (340, 140) but sees (340, 60).
Arena pillar() {
  // The lone inner wall tile is the only thing that blocks sight in this map, so the line-of-sight
  // tests depend on where it sits.
  return Arena({
      "###########",
      "#.........#",
      "#.........#",
      "#....#....#",
      "#.........#",
      "#.........#",
      "###########",
  });
}

// The id must name an enemy that was placed; the pointer from enemy() is dereferenced without a
// check.
Enemy& get(Arena& a, u16 id) { return *a.w.enemy(id); }

// Damage.

TEST(EnemyDamage, HitFlagsShowShieldCritAndKill) {
  // Across the rows, 8 is set on every hit, 1 where the shield absorbed something, 2 where hp
  // reached zero and 16 on a crit, so row two's 25 is 8+16+1. The dealt value is the amount after
  // armour and is not capped: in the last row 30 is reported although only 10 was absorbed. In row
  // one, armour halves 30 to 15, the shield takes 10, and the other 5 takes hp from 50 to 45.
  const struct {
    bool armor;
    f32 shield, hp, amount;
    bool crit;
    f32 dealt, shieldAfter, hpAfter;
    u16 flags;
  } cases[] = {
      {true, 10, 50, 30, false, 15, 0, 45, 9},    // armour halves, the shield takes its 10
      {true, 10, 50, 30, true, 15, 0, 45, 25},
      {false, 0, 50, 30, false, 30, 0, 20, 8},
      {false, 40, 50, 30, false, 30, 10, 50, 9},  // all on the shield
      {false, 0, 10, 30, true, 30, 0, 0, 26},
      {false, 5, 5, 30, false, 30, 0, 0, 11},
  };
  for (const auto& c : cases) {
    Arena a = room();
    const u16 id = placeEnemy(a.w, EnemyKind::Gunner, {300, 180});
    Enemy& e = get(a, id);
    e.shield = e.maxShield = c.shield;
    e.hp = c.hp;
    e.maxHp = 50;
    if (c.armor) e.buffs[idx(BuffId::Armor)] = 1;
    // The crit is world state that damageEnemy reads, not an argument, so it is set just before
    // the call and cleared just after.
    a.w.critHit = c.crit ? 1 : 0;
    a.w.damageEnemy(e, c.amount, 0);
    a.w.critHit = 0;

    const auto hits = eventsOf(a.w.takeEvents(), EventKind::Hit);
    ASSERT_EQ(hits.size(), 1u) << c.flags;
    EXPECT_EQ(hits[0].a, c.flags);
    EXPECT_EQ(hits[0].b, id);
    EXPECT_EQ(hits[0].value, c.dealt);
    const Enemy& after = a.w.enemies[0];
    EXPECT_EQ(after.shield, c.shieldAfter) << c.flags;
    EXPECT_EQ(after.hp, c.hpAfter) << c.flags;
    EXPECT_EQ(after.dead != 0, c.hpAfter <= 0);
    // Every hit, including a killing one, restarts the 3.5 s shield recharge delay.
    EXPECT_EQ(after.shieldDelay, 3.5f);
  }
}

// Zero, negative and NaN amounts, dead targets and enemies still warping in must all be ignored
// completely: no event, no change to hp (a fresh Gunner's 30), no reset of the recharge delay and
// no score.
TEST(EnemyDamage, DeadWarpingAndEmptyHitsChangeNothing) {
  const struct {
    f32 amount;
    bool dead;
    f32 warpIn;
  } cases[] = {{0, false, 0},
               {-5, false, 0},
               {std::numeric_limits<f32>::quiet_NaN(), false, 0},
               {10, true, 0},
               {10, false, 0.3f}};
  for (const auto& c : cases) {
    Arena a = room();
    const u16 pid = a.add(PlayerClass::Dps, {600, 180});
    const u16 id = placeEnemy(a.w, EnemyKind::Gunner, {300, 180});
    Enemy& e = get(a, id);
    e.dead = c.dead;
    e.warpIn = c.warpIn;
    a.w.damageEnemy(e, c.amount, pid);
    EXPECT_TRUE(a.w.takeEvents().empty());
    EXPECT_EQ(e.hp, 30);
    EXPECT_EQ(e.shieldDelay, 0);
    EXPECT_EQ(a.player(pid).score, 0u);
  }

  // A sleeping boss shrugs hits off and says so.
  Arena a = room();
  const u16 pid = a.add(PlayerClass::Dps, {600, 180});
  // Passing false places the enemy asleep. Below, the boss keeps its full 1700 hp, stays asleep,
  // and still reports a Hit with flags 9 and value 0.
  const u16 boss = placeEnemy(a.w, EnemyKind::Boss, {300, 180}, false);
  a.w.damageEnemy(get(a, boss), 500, pid);
  const auto events = a.w.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::Hit);
  EXPECT_EQ(events[0].a, 9);
  EXPECT_EQ(events[0].b, boss);
  EXPECT_EQ(events[0].value, 0);
  EXPECT_EQ(get(a, boss).hp, 1700);
  EXPECT_FALSE(get(a, boss).awake);
  EXPECT_EQ(a.player(pid).score, 0u);
}

// A room of -1 marks an enemy as roomless. Hitting it wakes only that enemy, so loneB stays asleep
// and no BossAwoke event is sent.
TEST(EnemyDamage, WakesTheWholeRoomOrOnlyARoomlessEnemy) {
  Arena a = room();
  const u16 loneA = placeEnemy(a.w, EnemyKind::Gunner, {100, 100}, false);
  const u16 loneB = placeEnemy(a.w, EnemyKind::Gunner, {200, 100}, false);
  const u16 inRoom = placeEnemy(a.w, EnemyKind::Scout, {300, 100}, false);
  const u16 boss = placeEnemy(a.w, EnemyKind::Boss, {900, 180}, false);
  get(a, loneA).room = get(a, loneB).room = -1;

  a.w.damageEnemy(get(a, loneA), 1, 0);
  EXPECT_TRUE(get(a, loneA).awake);
  EXPECT_EQ(get(a, loneA).hp, 29);
  EXPECT_FALSE(get(a, loneB).awake);
  EXPECT_FALSE(get(a, inRoom).awake);
  EXPECT_TRUE(eventsOf(a.w.takeEvents(), EventKind::BossAwoke).empty());

  // Hitting a sleeper of a room wakes its room, boss included.
  a.w.damageEnemy(get(a, inRoom), 1, 0);
  // Hitting inRoom wakes the whole of room 0, so the boss 600 units away also wakes and exactly
  // one BossAwoke event is sent.
  EXPECT_TRUE(get(a, inRoom).awake);
  EXPECT_TRUE(get(a, boss).awake);
  EXPECT_FALSE(get(a, loneB).awake);
  EXPECT_EQ(eventsOf(a.w.takeEvents(), EventKind::BossAwoke).size(), 1u);
}

// The Scout has 22 hp, so a 30 hit kills it and credits the attacker with 22 points plus 10 * 1 *
// 0.3 = 3 for the kill, giving 25. Vampirism at level 1 heals 1.5 % of the damage taken (22 *
// 0.015 = 0.33), but only while the player is alive.
TEST(EnemyDamage, AttackersScoreWhatTheyTakeAndVampirismHeals) {
  const struct {
    bool vampire, alive;
    f32 hpAfter;
  } cases[] = {{false, true, 50}, {true, true, 50 + 22 * 0.015f}, {true, false, 50}};
  for (const auto& c : cases) {
    Arena a = room();
    const u16 pid = a.add(PlayerClass::Dps, {600, 180});
    Player& p = a.player(pid);
    p.hp = 50;
    p.alive = c.alive;
    if (c.vampire) p.skills[idx(SkillId::Vampirism)] = {0, 1};
    const u16 id = placeEnemy(a.w, EnemyKind::Scout, {300, 180});
    a.w.roomStates[0].wavesLeft = 1;
    // With wavesLeft at 1 the kill does not roll for an orb, as the path-room test shows.
    a.w.damageEnemy(get(a, id), 30, pid);
    // 22 of health taken, then 10 * level 1 * 0.3 for the kill.
    EXPECT_EQ(p.score, 25u);
    EXPECT_EQ(p.kills, 1);
    EXPECT_FLOAT_EQ(p.hp, c.hpAfter);
  }

  // An id that names nobody credits nobody, but the enemy still dies.
  Arena a = room();
  const u16 pid = a.add(PlayerClass::Dps, {600, 180});
  const u16 id = placeEnemy(a.w, EnemyKind::Scout, {300, 180});
  // pid + 7 matches no player, so the kill is applied but nobody gets score.
  a.w.damageEnemy(get(a, id), 30, static_cast<u16>(pid + 7));
  EXPECT_TRUE(a.w.enemies[0].dead);
  EXPECT_EQ(a.player(pid).score, 0u);
}

// Deaths and the room's orb.

TEST(EnemyDeath, MinionsScoreButSkipTheRoomCount) {
  // The room starts with alive set to 3 so that the test can see whether each death lowers it.
  Arena a = room();
  const u16 pid = a.add(PlayerClass::Dps, {600, 180});
  RoomState& st = a.w.roomStates[0];
  st.alive = 3;
  st.wavesLeft = 1;
  const u16 minion = placeEnemy(a.w, EnemyKind::Scout, {300, 180});
  get(a, minion).minion = 1;
  const u16 wave = placeEnemy(a.w, EnemyKind::Scout, {400, 180});

  // A minion's death still gives 25 score and a kill, but it leaves the room's alive count at 3.
  // The wave Scout's death then lowers it to 2.
  a.w.damageEnemy(get(a, minion), 100, pid);
  EXPECT_EQ(st.alive, 3);
  EXPECT_EQ(a.player(pid).score, 25u);
  EXPECT_EQ(a.player(pid).kills, 1);

  a.w.damageEnemy(get(a, wave), 100, pid);
  EXPECT_EQ(st.alive, 2);
  EXPECT_EQ(a.player(pid).kills, 2);
  const auto killed = eventsOf(a.w.takeEvents(), EventKind::EnemyKilled);
  ASSERT_EQ(killed.size(), 2u);
  EXPECT_EQ(killed[1].a, idx(EnemyKind::Scout));
  EXPECT_EQ(killed[1].value, 11);
}

// In a side room the skill orb drops only when the room's last non-minion enemy dies. The orb
// lands where that enemy stood, carries sub 1 and does not expire. The minion still alive does not
// count toward holding the room.
TEST(EnemyDeath, SideRoomDropsItsOrbWhereTheLastEnemyFalls) {
  Arena a = room();
  a.w.map.rooms[0].type = RoomType::Side;
  const u16 gunner = placeEnemy(a.w, EnemyKind::Gunner, {300, 180});
  const u16 elite = placeEnemy(a.w, EnemyKind::Elite, {500, 140});
  const u16 minion = placeEnemy(a.w, EnemyKind::Scout, {700, 180});
  get(a, minion).minion = 1;  // a boss's minion never holds a room

  a.w.killEnemy(get(a, gunner), 0, false);
  EXPECT_EQ(test::pickupsOf(a.w, PickupKind::SkillOrb), 0);
  a.w.killEnemy(get(a, elite), 0, false);
  ASSERT_EQ(test::pickupsOf(a.w, PickupKind::SkillOrb), 1);
  const Pickup& orb = a.w.pickups.back();
  EXPECT_EQ(orb.sub, 1);
  EXPECT_EQ(orb.pos, (Vec2{500, 140}));
  EXPECT_FALSE(orb.expires);

  // One of the room's own still warping in keeps the room from clearing.
  Arena b = room();
  b.w.map.rooms[0].type = RoomType::Side;
  const u16 last = placeEnemy(b.w, EnemyKind::Gunner, {300, 180});
  // The copy keeps the gunner's room, and a distinct id plus a warpIn above zero turn it into a
  // pending arrival.
  Enemy coming = b.w.enemies[0];
  coming.id = 500;
  coming.warpIn = 1;
  b.w.pendingEnemies.push_back(coming);
  b.w.killEnemy(get(b, last), 0, false);
  EXPECT_EQ(test::pickupsOf(b.w, PickupKind::SkillOrb), 0);
}

// On the default path room, rng.state is compared before and after to prove that no random roll
// happens while waves remain.
TEST(EnemyDeath, PathRoomMayDropAnOrbOnlyAfterItsLastWave) {
  Arena a = room();
  a.w.roomStates[0].wavesLeft = 1;
  const u16 id = placeEnemy(a.w, EnemyKind::Scout, {300, 180});
  const u64 before = a.w.rng.state;
  a.w.killEnemy(get(a, id), 0, false);
  EXPECT_EQ(a.w.rng.state, before);  // no roll while a wave is still to come
  EXPECT_EQ(test::pickupsOf(a.w, PickupKind::SkillOrb), 0);
  a.w.sweep();

  a.w.roomStates[0].wavesLeft = 0;
  // Each trial places and kills a single Scout, so every kill is the room's last. The sampled rate
  // has a standard error of about sqrt(0.35 * 0.65 / 2000) ≈ 0.011, so the 0.04 tolerance is
  // nearly four of those.
  constexpr int kTrials = 2000;
  for (int i = 0; i < kTrials; ++i) {
    const u16 next = placeEnemy(a.w, EnemyKind::Scout, {300, 180});
    a.w.killEnemy(get(a, next), 0, false);
    a.w.sweep();
  }
  const int orbs = test::pickupsOf(a.w, PickupKind::SkillOrb);
  EXPECT_NEAR(static_cast<f32>(orbs) / kTrials, 0.35f, 0.04f);
  for (const Pickup& p : a.w.pickups)
    if (p.kind == PickupKind::SkillOrb) {
      // Path-room orbs carry sub 0, whereas a side room's orb carries sub 1.
      EXPECT_EQ(p.sub, 0);
    }
}

// Behaviour by kind.

TEST(EnemyBehaviour, HasteMakesAGunnerFasterAndQuicker) {
  // The player is far off, so the Gunner chases it for 60 ticks (one second). Haste raises its
  // speed from 120 to 162, a factor of 1.35. A buff value of 1e9 keeps the buff from running out
  // during the test.
  for (const bool haste : {false, true}) {
    Arena a = room();
    a.add(PlayerClass::Dps, {1200, 180});
    const u16 id = placeEnemy(a.w, EnemyKind::Gunner, {100, 180});
    if (haste) get(a, id).buffs[idx(BuffId::Haste)] = 1e9f;
    for (int t = 0; t < 60; ++t) enemyTick(a.w);
    EXPECT_NEAR(length(get(a, id).vel), haste ? 162.0f : 120.0f, 0.1f);
  }

  // Within range it fires, waiting pace * 1.45 * (0.85 to 1.2) between shots.
  for (const bool haste : {false, true}) {
    Arena a = room();
    a.add(PlayerClass::Dps, {700, 180});
    const u16 id = placeEnemy(a.w, EnemyKind::Gunner, {300, 180});
    if (haste) get(a, id).buffs[idx(BuffId::Haste)] = 1e9f;
    // After each shot the cooldown is drawn from pace * 1.45 * 0.85 to pace * 1.45 * 1.2. Without
    // haste that is 1.23 to 1.74 s, so 1200 ticks (20 s) hold at least 12 shots. Bullets are
    // cleared every tick so that none of them reach the player.
    const f32 pace = haste ? 0.7f : 1.0f;
    int shots = 0;
    for (int t = 0; t < 1200; ++t) {
      enemyTick(a.w);
      a.w.bullets.clear();
      if (eventsOf(a.w.takeEvents(), EventKind::Shot).empty()) continue;
      ++shots;
      EXPECT_GE(get(a, id).fireCooldown, pace * 1.45f * 0.85f - 1e-5f);
      EXPECT_LE(get(a, id).fireCooldown, pace * 1.45f * 1.2f + 1e-5f);
    }
    EXPECT_GE(shots, haste ? 16 : 12);
  }
}

// Variants 0, 1 and 2 give the tank's aura as Armor, Fury and Haste. The aura sets 0.35 on allies
// 100 to 120 units away, including one still warping in. It does not reach the Gunner 235 units
// away, other Tanks or the Boss. It never shortens a longer buff that is already running, and it
// sets no other buff.
TEST(EnemyBehaviour, TankAuraReachesAlliesButNotTanksOrBosses) {
  const BuffId auras[3] = {BuffId::Armor, BuffId::Fury, BuffId::Haste};
  for (u8 variant = 0; variant < 3; ++variant) {
    Arena a = room();
    a.add(PlayerClass::Dps, {1000, 180});
    const u16 tank = placeEnemy(a.w, EnemyKind::Tank, {300, 180});
    get(a, tank).variant = variant;
    const u16 near = placeEnemy(a.w, EnemyKind::Gunner, {300, 300});
    const u16 warping = placeEnemy(a.w, EnemyKind::Scout, {200, 180});
    const u16 longer = placeEnemy(a.w, EnemyKind::Lancer, {400, 180});
    const u16 far = placeEnemy(a.w, EnemyKind::Gunner, {535, 180});
    const u16 otherTank = placeEnemy(a.w, EnemyKind::Tank, {300, 100});
    const u16 boss = placeEnemy(a.w, EnemyKind::Boss, {150, 150});
    get(a, warping).warpIn = 1;
    const int b = idx(auras[variant]);
    get(a, longer).buffs[b] = 5;
    a.w.updateEnemy(get(a, tank));

    EXPECT_EQ(get(a, near).buffs[b], 0.35f) << int(variant);
    EXPECT_EQ(get(a, warping).buffs[b], 0.35f);
    EXPECT_EQ(get(a, longer).buffs[b], 5);
    EXPECT_EQ(get(a, far).buffs[b], 0);
    EXPECT_EQ(get(a, otherTank).buffs[b], 0);
    EXPECT_EQ(get(a, boss).buffs[b], 0);
    for (int other = 0; other < kBuffs; ++other)
      if (other != b) {
        EXPECT_EQ(get(a, near).buffs[other], 0);
      }
  }
}

// The Lancer starts a charge, with a telegraph, once it sees its target. If it loses sight within
// the first half second, the charge is cancelled and fireCooldown becomes 0.5. The loop below
// checks that the next charge comes 30 to 31 ticks later.
TEST(EnemyBehaviour, LancerDropsAChargeOnlyInItsFirstHalfSecond) {
  Arena a = pillar();
  const u16 pid = a.add(PlayerClass::Dps, {340, 60});
  Player& p = a.player(pid);
  const u16 id = placeEnemy(a.w, EnemyKind::Lancer, {100, 140});
  get(a, id).fireCooldown = 0;

  enemyTick(a.w);
  ASSERT_EQ(get(a, id).state, 1);
  EXPECT_TRUE(get(a, id).telegraph);
  for (int t = 0; t < 10; ++t) enemyTick(a.w);
  ASSERT_EQ(get(a, id).state, 1);

  p.move.pos = {340, 140};  // behind the pillar
  enemyTick(a.w);
  EXPECT_EQ(get(a, id).state, 0);
  EXPECT_FALSE(get(a, id).telegraph);
  EXPECT_EQ(get(a, id).fireCooldown, 0.5f);

  p.move.pos = {340, 60};
  int wait = 0;
  while (get(a, id).state == 0 && wait < 100) {
    enemyTick(a.w);
    ++wait;
  }
  EXPECT_GE(wait, 30);
  EXPECT_LE(wait, 31);

  // Late in the charge the bolt flies whether or not the target is seen.
  while (get(a, id).actionTimer > 0.3f) enemyTick(a.w);
  p.move.pos = {340, 140};
  int more = 0;
  while (test::bulletsOf(a.w, BulletKind::EnemyBolt) == 0 && more < 60) {
    enemyTick(a.w);
    ++more;
  }
  EXPECT_LE(more, 19);
  EXPECT_EQ(test::bulletsOf(a.w, BulletKind::EnemyBolt), 1);
  EXPECT_EQ(get(a, id).state, 0);
  EXPECT_EQ(get(a, id).fireCooldown, 2.5f);
  const Bullet& bolt = a.w.bullets.back();
  EXPECT_FALSE(bolt.fromPlayer);
  EXPECT_EQ(bolt.owner, id);
  EXPECT_EQ(bolt.damage, 20);
  EXPECT_NEAR(length(bolt.vel), 880, 0.01f);
}

// A stun freezes the Lancer in place and hides the warning, but the charge state and actionTimer
// survive it, so the charge carries on after the stun.
TEST(EnemyBehaviour, StunClearsTheWarningButKeepsTheCharge) {
  Arena a = pillar();
  a.add(PlayerClass::Dps, {340, 60});
  const u16 id = placeEnemy(a.w, EnemyKind::Lancer, {100, 140});
  get(a, id).fireCooldown = 0;
  enemyTick(a.w);
  ASSERT_EQ(get(a, id).state, 1);
  const f32 timer = get(a, id).actionTimer;
  get(a, id).stun = 0.1f;
  enemyTick(a.w);
  EXPECT_EQ(get(a, id).state, 1);
  EXPECT_FALSE(get(a, id).telegraph);
  EXPECT_EQ(get(a, id).vel, Vec2{});
  EXPECT_EQ(get(a, id).actionTimer, timer);
}

// The Scout at 11 of 22 hp (half) is the only ally the healer may pick. Each row below rules out
// one other candidate that has a lower fraction or is nearly whole.
TEST(EnemyBehaviour, HealerTendsTheWorstHurtAllyItMay) {
  Arena a = room();
  a.add(PlayerClass::Dps, {700, 180});
  const u16 healer = placeEnemy(a.w, EnemyKind::Healer, {300, 180});
  const u16 scout = placeEnemy(a.w, EnemyKind::Scout, {350, 180});
  get(a, scout).hp = 11;
  struct Other {
    EnemyKind kind;
    Vec2 pos;
    f32 frac;
    bool dead;
    f32 warpIn;
  };
  const Other others[] = {
      {EnemyKind::Healer, {300, 230}, 0.1f, false, 0},  // another Healer
      {EnemyKind::Boss, {300, 100}, 0.1f, false, 0},
      {EnemyKind::Gunner, {250, 180}, 0.2f, false, 0.5f},  // warping in
      {EnemyKind::Gunner, {250, 220}, 0.2f, true, 0},
      {EnemyKind::Lancer, {330, 150}, 0.996f, false, 0},   // as good as whole
      {EnemyKind::Tank, {590, 180}, 0.2f, false, 0},       // 290 units off
  };
  for (const Other& o : others) {
    Enemy& e = get(a, placeEnemy(a.w, o.kind, o.pos));
    e.hp = e.maxHp * o.frac;
    e.dead = o.dead;
    e.warpIn = o.warpIn;
  }
  a.w.updateEnemy(get(a, healer));
  EXPECT_EQ(get(a, healer).healTarget, scout);
  // Healing per tick is (8 + 3.5 % of the target's max hp) / 60, so 8.77 / 60 ≈ 0.146 for the 22
  // hp Scout.
  EXPECT_FLOAT_EQ(get(a, scout).hp, 11 + (8 + 0.035f * 22) / 60);

  get(a, scout).hp = 22;
  a.w.updateEnemy(get(a, healer));
  EXPECT_EQ(get(a, healer).healTarget, kNoEnemy);
  for (const Enemy& e : a.w.enemies)
    if (e.kind == EnemyKind::Lancer) {
      EXPECT_EQ(e.hp, e.maxHp * 0.996f);
    }
}

// A large actionTimer keeps the Elite from dashing, so only its gun fires. The burst fires three
// shots 8 ticks apart, and Multishot turns each shot into three bullets, 9 in all.
TEST(EnemyBehaviour, EliteBurstsThreeShotsAndMultishotTriplesThem) {
  for (const bool multishot : {false, true}) {
    Arena a = room();
    a.add(PlayerClass::Dps, {600, 180});
    const u16 id = placeEnemy(a.w, EnemyKind::Elite, {300, 180});
    Enemy& e = get(a, id);
    e.fireCooldown = 0;
    e.actionTimer = 100;  // no dash
    if (multishot) e.buffs[idx(BuffId::Multishot)] = 1e9f;
    std::vector<int> shotTicks;
    for (int t = 0; t < 60; ++t) {
      enemyTick(a.w);
      if (!eventsOf(a.w.takeEvents(), EventKind::Shot).empty()) shotTicks.push_back(t);
    }
    ASSERT_EQ(shotTicks.size(), 3u);
    EXPECT_EQ(shotTicks[0], 1);  // the burst is armed a tick before its first shot
    EXPECT_EQ(shotTicks[1] - shotTicks[0], 8);
    EXPECT_EQ(shotTicks[2] - shotTicks[1], 8);
    EXPECT_EQ(test::bulletsOf(a.w, BulletKind::EnemyShot), multishot ? 9 : 3);
  }
}

// Zeroing actionTimer and setting a large fireCooldown starts the dash cycle without any shooting.
// The cycle is a wind-up in state 1 with a telegraph (about 26 ticks), then a dash in state 2
// along the unit direction toward the player (about 22 ticks). It ends with actionTimer reset to
// somewhere in [3.5, 6) s.
TEST(EnemyBehaviour, EliteWindsUpThenDashes) {
  Arena a = room();
  const u16 pid = a.add(PlayerClass::Dps, {500, 180});
  const u16 id = placeEnemy(a.w, EnemyKind::Elite, {300, 180});
  get(a, id).actionTimer = 0;
  get(a, id).fireCooldown = 100;
  enemyTick(a.w);
  ASSERT_EQ(get(a, id).state, 1);
  EXPECT_TRUE(get(a, id).telegraph);
  int windUp = 0;
  while (get(a, id).state == 1 && windUp < 100) {
    enemyTick(a.w);
    ++windUp;
  }
  EXPECT_NEAR(windUp, 26, 1);  // 0.42 s
  EXPECT_EQ(get(a, id).state, 2);
  EXPECT_FALSE(get(a, id).telegraph);
  EXPECT_NEAR(get(a, id).dashDir.x, 1, 1e-4f);

  int dash = 0;
  while (get(a, id).state == 2 && dash < 100) {
    enemyTick(a.w);
    ++dash;
  }
  EXPECT_NEAR(dash, 22, 1);  // 0.36 s
  EXPECT_GE(get(a, id).actionTimer, 3.5f);
  EXPECT_LT(get(a, id).actionTimer, 6.0f);
  // It reached the player and struck once at 18.
  EXPECT_EQ(a.player(pid).shield, 50 - 18);
}

// With the player 40 units away, the Bomber arms at once and explodes 0.5 s later. The blast is
// hostile, has radius 88, does 52 damage with damageMul 2 and has owner 0. The death gives nobody
// score or a kill, but it still lowers the room's alive count to 0.
TEST(EnemyBehaviour, BomberBlowsItselfUpForNoScore) {
  Arena a = room();
  const u16 pid = a.add(PlayerClass::Dps, {340, 180});
  const u16 id = placeEnemy(a.w, EnemyKind::Bomber, {300, 180});
  get(a, id).damageMul = 2;
  a.w.roomStates[0] = {1, 1, 1, 1, 0};
  enemyTick(a.w);
  ASSERT_EQ(get(a, id).state, 1);
  EXPECT_TRUE(get(a, id).telegraph);
  int fuse = 1;
  while (!a.w.enemies[0].dead && fuse < 100) {
    enemyTick(a.w);
    ++fuse;
  }
  EXPECT_NEAR(fuse, 31, 1);  // 0.5 s after arming
  ASSERT_EQ(a.w.blasts.size(), 1u);
  EXPECT_EQ(a.w.blasts[0].kind, BlastKind::Hostile);
  EXPECT_EQ(a.w.blasts[0].radius, 88);
  EXPECT_EQ(a.w.blasts[0].damage, 52);
  EXPECT_EQ(a.w.blasts[0].owner, 0);
  EXPECT_EQ(a.player(pid).score, 0u);
  EXPECT_EQ(a.player(pid).kills, 0);
  EXPECT_EQ(a.w.roomStates[0].alive, 0);
}

// The player is in reach, so the Scout strikes every 42 ticks (0.7 s) for 12 with damageMul 1.5.
// In 90 ticks it hits three times, taking 36 off the player's 50 shield.
TEST(EnemyBehaviour, ScoutStrikesInReachEverySevenTenths) {
  Arena a = room();
  const u16 pid = a.add(PlayerClass::Dps, {320, 180});
  const u16 id = placeEnemy(a.w, EnemyKind::Scout, {300, 180});
  get(a, id).damageMul = 1.5f;
  std::vector<int> hits;
  for (int t = 0; t < 90; ++t) {
    enemyTick(a.w);
    for (const Event& e : eventsOf(a.w.takeEvents(), EventKind::PlayerHurt)) {
      EXPECT_EQ(e.value, 12);
      hits.push_back(t);
    }
  }
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[1] - hits[0], 42, 1);
  EXPECT_EQ(a.player(pid).shield, 50 - 36);
}

// A sleeper checks for players only on ticks where (tick + id) % 8 is 0. It wakes when the player
// is 300 units away and in sight, but not at 345 units or behind the pillar. When it wakes, it
// wakes its room's mate.
TEST(EnemyBehaviour, SleepersLookOutEveryEighthTickAndWakeTheirRoom) {
  const struct {
    Vec2 player;
    bool pillarMap, wakes;
  } cases[] = {
      {{400, 180}, false, true},
      {{445, 180}, false, false},  // 345 units off
      {{340, 140}, true, false},   // behind the pillar
      {{340, 60}, true, true},
  };
  for (const auto& c : cases) {
    Arena a = c.pillarMap ? pillar() : room();
    const Vec2 at = c.pillarMap ? Vec2{100, 140} : Vec2{100, 180};
    a.add(PlayerClass::Dps, c.player);
    const u16 id = placeEnemy(a.w, EnemyKind::Gunner, at, false);
    // Too far from the player to look out for itself; only the room wakes it.
    const u16 mate = c.pillarMap ? 0 : placeEnemy(a.w, EnemyKind::Scout, {1200, 220}, false);
    int woke = -1;
    for (int t = 0; t < 16 && woke < 0; ++t) {
      enemyTick(a.w);
      if (get(a, id).awake) woke = static_cast<int>(a.w.tick);
    }
    EXPECT_EQ(woke >= 0, c.wakes) << c.player.x;
    if (woke < 0) continue;
    EXPECT_EQ((woke + id) % 8, 0);
    if (mate) {
      EXPECT_TRUE(get(a, mate).awake);
    }
  }
}

// With no player anywhere, the first tick clears the telegraph but keeps state. The enemy falls
// asleep after 4 s, which is 240 ticks, plus the first tick counted before the loop.
TEST(EnemyBehaviour, AwakeEnemiesWithNobodyNearSleepAfterFourSeconds) {
  Arena a = room();
  const u16 id = placeEnemy(a.w, EnemyKind::Bomber, {300, 180});
  get(a, id).telegraph = 1;
  get(a, id).state = 1;
  enemyTick(a.w);
  EXPECT_FALSE(get(a, id).telegraph);
  EXPECT_EQ(get(a, id).state, 1);
  int ticks = 1;
  while (get(a, id).awake && ticks < 400) {
    enemyTick(a.w);
    ++ticks;
  }
  EXPECT_NEAR(ticks, 241, 1);
}

// The 3.5 s shield delay lasts 210 ticks, so after 209 ticks the shield is still 0, and after 211
// it holds at most two ticks of 0.2 * 80 per second.
TEST(EnemyBehaviour, ShieldsRechargeAfterAPauseAndRegenHeals) {
  Arena a = room();
  const u16 elite = placeEnemy(a.w, EnemyKind::Elite, {300, 180});
  Enemy& e = get(a, elite);
  e.shield = 0;
  e.shieldDelay = 3.5f;
  e.hp = 100;
  e.buffs[idx(BuffId::Regen)] = 1;
  const u16 boss = placeEnemy(a.w, EnemyKind::Boss, {900, 180});
  get(a, boss).hp = 1000;
  get(a, boss).buffs[idx(BuffId::Regen)] = 1;

  for (int t = 0; t < 209; ++t) enemyTick(a.w);
  EXPECT_EQ(get(a, elite).shield, 0);
  for (int t = 0; t < 2; ++t) enemyTick(a.w);
  EXPECT_GT(get(a, elite).shield, 0);
  EXPECT_LE(get(a, elite).shield, 2 * 0.2f * 80 / 60 + 1e-4f);
  // 2 % of maximum health a second; a boss 0.5 %. Regen lasted 1 s.
  EXPECT_NEAR(get(a, elite).hp, 100 + 0.02f * 190, 0.1f);
  EXPECT_NEAR(get(a, boss).hp, 1000 + 0.005f * 1700, 0.2f);
}

}  // namespace
}  // namespace zor

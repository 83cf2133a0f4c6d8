/*
 * Tests the world's boss logic: the order of each boss variant's attack patterns, each pattern on
 * its own, the reset when a boss's room has no one in it, what a level boss's death and a secret
 * boss's death each clear and drop, and a full seeded fight. The helpers build a walled hall, can
 * split it into two rooms, and place awake bosses and immortal players. The tests then drive World
 * directly through startBossPattern, updateEnemy, enemyTick, updateBossResets, damageEnemy and
 * step. They read the results from bullets, hazards, pendingEnemies, pickups and the queued
 * events. Tick counts in the expectations fit 60 ticks per second; for example, 0.7 s of warp-in
 * is about 42 ticks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/enemy_fixture.h"

namespace zor {
namespace {

using test::Arena;
using test::enemyTick;
using test::eventsOf;
using test::placeEnemy;

// An open hall of 36 columns by 12 rows, walled on every side, with one room.
Arena hall() {
  return Arena({
      "####################################",
      "#..................................#",
      "#..................................#",
      "#..................................#",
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

// Columns 18 and up become room 1; the rest stays room 0.
void splitRooms(Arena& a) {
  // The original room is narrowed to columns 0–17. A copy of it then covers the rest of the width,
  // so 36 columns give the east room x = 18 and w = 18.
  Map& m = a.w.map;
  m.rooms[0].w = 18;
  Room east = m.rooms[0];
  east.x = 18;
  east.w = m.width - 18;
  m.rooms.push_back(east);
  // Every tile from column 18 onward is mapped to room 1, in every row, so positions there resolve
  // to the east room.
  for (int row = 0; row < m.height; ++row)
    for (int col = 18; col < m.width; ++col) m.roomIndex[m.index(col, row)] = 1;
  // Per-room state is rebuilt to two default entries, so that index 1 is valid for wave counts and
  // similar values.
  a.w.roomStates.assign(2, RoomState{});
}

// A boss of full strength made as a level makes it, at home at pos; awake
// unless asked, as if one player had woken it.
u16 placeBoss(World& w, u8 variant, Vec2 pos, int room = 0, bool secret = false, bool awake = true) {
  Enemy b = w.makeEnemy(EnemyKind::Boss, pos, room, 1.0f, variant);
  b.secret = secret ? 1 : 0;
  b.awake = awake ? 1 : 0;
  w.enemies.push_back(b);
  (secret ? w.secretBossId : w.bossId) = b.id;
  // The grid is rebuilt after the push so that lookups by position include the new boss.
  w.rebuildGrid();
  return b.id;
}

// A player standing in room `room` (as its own update would record).
u16 playerIn(Arena& a, PlayerClass cls, Vec2 pos, int room = 0) {
  const u16 id = a.add(cls, pos);
  // The room is set by hand because no player update runs to work it out from the position.
  a.player(id).room = room;
  // Immortal, so that boss attacks over long loops cannot end a test early.
  a.player(id).immortal = 1;
  return id;
}

Enemy& get(Arena& a, u16 id) { return *a.w.enemy(id); }

f32 angleOf(Vec2 v) { return std::atan2(v.y, v.x); }

// Patterns.

TEST(Bosses, PatternListsRunInOrderAndRepeat) {
  // A summon leaves the boss idle (state 0, pattern -1), so it is recognised by the minions it
  // queues rather than by a pattern number.
  constexpr i32 kSummon = 4;
  const i32 lists[4][6] = {{0, 3, 8, 1, 4, 2}, {4, 2, 8, 5, 0, 5}, {1, 5, 8, 6, 2, 1}, {7, 0, 8, 6, 7, 1}};
  for (u8 v = 0; v < 4; ++v) {
    Arena a = hall();
    playerIn(a, PlayerClass::Tank, {1000, 240});  // a drain has someone to drain
    const u16 id = placeBoss(a.w, v, {300, 240});
    for (int k = 0; k < 12; ++k) {
      Enemy& b = get(a, id);
      a.w.startBossPattern(b);
      // A running pattern shows as nonzero state. Otherwise, queued minions mean the step was a
      // summon, and -1 means nothing started.
      const i32 started = b.state ? b.pattern : (a.w.pendingEnemies.empty() ? -1 : kSummon);
      // Each variant's list of six repeats. For example, k = 7 for variant 2 expects lists[2][1] =
      // 5.
      EXPECT_EQ(started, lists[v][k % 6]) << int(v) << " " << k;
      EXPECT_EQ(b.patternStep, k + 1);
      // The boss and world are cleared between starts so that the next call begins from idle, with
      // no leftover minions or hazards.
      b.state = 0;
      b.pattern = -1;
      a.w.pendingEnemies.clear();
      a.w.hazards.clear();
    }
  }
}

TEST(Bosses, WardenOpensWithFanVolleysFasterWhenEnraged) {
  for (const bool enraged : {false, true}) {
    Arena a = hall();
    playerIn(a, PlayerClass::Dps, {600, 240});
    // The boss starts asleep and is woken through wakeEnemy, so its first pattern timer is the one
    // that waking sets.
    const u16 id = placeBoss(a.w, 0, {600, 420}, 0, false, false);
    a.w.wakeEnemy(get(a, id));
    // Health is set to 30% of maximum so that the boss becomes enraged.
    if (enraged) get(a, id).hp = 0.3f * get(a, id).maxHp;

    std::vector<int> volleyTicks;
    std::vector<int> volleySizes;
    bool fanSeen = false;
    for (int t = 0; t < 600; ++t) {
      enemyTick(a.w);
      const Enemy& b = get(a, id);
      // Any tick that leaves bullets counts as one volley. The bullets are cleared so that the
      // next volley is counted on its own.
      if (!a.w.bullets.empty()) {
        volleyTicks.push_back(t);
        volleySizes.push_back(static_cast<int>(a.w.bullets.size()));
        for (const Bullet& s : a.w.bullets) {
          EXPECT_EQ(s.kind, BulletKind::BossShot);
          // Each fan shot hits for 10 times damageMul, or 14 times when enraged.
          EXPECT_FLOAT_EQ(s.damage, b.damageMul * (enraged ? 14.0f : 10.0f));
        }
        a.w.bullets.clear();
      }
      if (b.pattern == 0) fanSeen = true;
      // The loop stops on the first tick after the fan pattern ends, so only that pattern's
      // volleys are counted.
      if (fanSeen && b.pattern != 0) break;
    }
    ASSERT_TRUE(fanSeen);
    ASSERT_EQ(volleyTicks.size(), enraged ? 4u : 3u);
    // 7 shots per volley, or 9 when enraged.
    for (std::size_t i = 0; i < volleySizes.size(); ++i) EXPECT_EQ(volleySizes[i], enraged ? 9 : 7);
    for (std::size_t i = 1; i < volleyTicks.size(); ++i)
      EXPECT_EQ(volleyTicks[i] - volleyTicks[i - 1], enraged ? 18 : 23);  // 0.38 s, or 0.38 / 1.3 s
    // The first pattern starts 1.3 s after waking (less when enraged keeps
    // the same timer) and its first volley 0.25 s later.
    EXPECT_NEAR(volleyTicks[0], 78 + 15, 2);
    EXPECT_EQ(get(a, id).enraged, enraged ? 1 : 0);
    // The pause after the pattern is bounded only from below, at 80% of 1.4 s (1.12 s), or 80% of
    // 0.8 s (0.64 s) when enraged.
    EXPECT_GE(get(a, id).actionTimer, (enraged ? 0.8f : 1.4f) * 0.8f - 1e-5f);
  }
}

TEST(Bosses, DrainIsSkippedWithoutASupportPlayerInTheRoom) {
  // Each case gives the player's class, whether that player is alive and in room 0, and whether
  // the drain should start.
  const struct {
    PlayerClass cls;
    bool alive, inRoom, drains;
  } cases[] = {
      {PlayerClass::Dps, true, true, false},    {PlayerClass::Tank, true, true, true},
      {PlayerClass::Healer, true, true, true},  {PlayerClass::Tank, false, true, false},
      {PlayerClass::Tank, true, false, false},
  };
  for (const auto& c : cases) {
    Arena a = hall();
    // A room of -1 puts the player outside every room.
    const u16 pid = playerIn(a, c.cls, {900, 240}, c.inRoom ? 0 : -1);
    a.player(pid).alive = c.alive;
    const u16 id = placeBoss(a.w, 0, {300, 240});
    Enemy& b = get(a, id);
    // Step 2 of variant 0's list {0, 3, 8, 1, 4, 2} is the drain, pattern 8.
    b.patternStep = 2;
    a.w.startBossPattern(b);
    if (c.drains) {
      // The drain telegraphs for 1.35 s and places a single DrainPulse hazard at the boss: radius
      // 380, with a 1.2 s fuse that counts down from 1.2 s.
      EXPECT_EQ(b.pattern, 8);
      EXPECT_EQ(b.patternStep, 3);
      EXPECT_TRUE(b.telegraph);
      EXPECT_EQ(b.actionTimer, 1.35f);
      ASSERT_EQ(a.w.hazards.size(), 1u);
      const Hazard& h = a.w.hazards[0];
      EXPECT_EQ(h.kind, HazardKind::DrainPulse);
      EXPECT_EQ(h.radius, 380);
      EXPECT_EQ(h.fuse, 1.2f);
      EXPECT_EQ(h.fuseTotal, 1.2f);
      EXPECT_EQ(h.pos, b.pos);
    } else {
      EXPECT_EQ(b.pattern, 1);      // the spiral that follows
      // The skipped drain still uses up its step, and the next pattern in the list starts in the
      // same call.
      EXPECT_EQ(b.patternStep, 4);  // two steps on
      EXPECT_TRUE(a.w.hazards.empty());
    }
  }
}

TEST(Bosses, SummonedMinionsWarpInAroundTheBoss) {
  const struct {
    u8 variant;
    int level;
    bool enraged;
    int count;
  } cases[] = {{1, 7, false, 6}, {1, 1, false, 3}, {1, 1, true, 4}, {0, 5, true, 6}, {0, 10, false, 6}};
  for (const auto& c : cases) {
    Arena a = hall();
    a.w.level = c.level;
    playerIn(a, PlayerClass::Dps, {1000, 240});
    const u16 id = placeBoss(a.w, c.variant, {500, 240});
    get(a, id).enraged = c.enraged;
    get(a, id).patternStep = c.variant == 1 ? 0 : 4;
    a.w.startBossPattern(get(a, id));

    const Enemy& b = get(a, id);
    // A summon starts no pattern. It only sets the next action timer, at no less than 80% of the
    // base pause.
    EXPECT_EQ(b.state, 0);
    EXPECT_EQ(b.pattern, -1);
    EXPECT_GE(b.actionTimer, (c.enraged ? 0.8f : 1.4f) * 0.8f);
    ASSERT_EQ(static_cast<int>(a.w.pendingEnemies.size()), c.count) << c.level;
    // Each queued minion is matched by one WarpIn event.
    EXPECT_EQ(static_cast<int>(eventsOf(a.w.takeEvents(), EventKind::WarpIn).size()), c.count);
    for (const Enemy& m : a.w.pendingEnemies) {
      EXPECT_TRUE(m.minion);
      EXPECT_TRUE(m.awake);
      EXPECT_EQ(m.warpIn, 0.7f);
      EXPECT_EQ(m.room, 0);
      // Minions are placed on a circle 55 beyond the boss's radius.
      EXPECT_NEAR(length(m.pos - b.pos), b.radius + 55, 0.01f);
      if (c.variant == 1)
        EXPECT_TRUE(m.kind == EnemyKind::Bomber || m.kind == EnemyKind::Scout);
      else
        EXPECT_TRUE(m.kind == EnemyKind::Gunner || m.kind == EnemyKind::Scout);
      // Minion health is the kind's base health scaled by hpScale(0.5).
      EXPECT_FLOAT_EQ(m.maxHp, enemyInfo(m.kind).hp * a.w.hpScale(0.5f));
    }
  }

  // HIVE MOTHER's minions are Bombers half the time; they act only once
  // they have warped in.
  Arena a = hall();
  playerIn(a, PlayerClass::Dps, {1000, 240});
  const u16 id = placeBoss(a.w, 1, {500, 240});
  int bombers = 0, total = 0;
  // Two hundred summons give a large enough sample to check the Bomber share against one half,
  // within 0.06.
  for (int i = 0; i < 200; ++i) {
    get(a, id).patternStep = 0;
    a.w.startBossPattern(get(a, id));
    for (const Enemy& m : a.w.pendingEnemies) bombers += m.kind == EnemyKind::Bomber;
    total += static_cast<int>(a.w.pendingEnemies.size());
    // The last batch is kept so that sweep brings it into the world.
    if (i < 199) a.w.pendingEnemies.clear();
  }
  EXPECT_NEAR(static_cast<f32>(bombers) / static_cast<f32>(total), 0.5f, 0.06f);
  // After sweep, the boss is enemies[0] and the first kept minion is enemies[1].
  a.w.sweep();
  const Enemy first = a.w.enemies[1];
  int ticks = 0;
  // While warpIn is above zero the minion does not move. Its 0.7 s warp lasts about 42 ticks.
  while (a.w.enemies[1].warpIn > 0 && ticks < 100) {
    EXPECT_EQ(a.w.enemies[1].pos, first.pos);
    a.w.updateEnemy(a.w.enemies[1]);
    ++ticks;
  }
  EXPECT_NEAR(ticks, 42, 1);
}

TEST(Bosses, SummonTurnsIntoRingsWhenMoreThanSevenMinionsStand) {
  // Seven standing minions still allow a summon; eight switch the boss to the ring pattern.
  for (const int standing : {7, 8}) {
    Arena a = hall();
    playerIn(a, PlayerClass::Dps, {1000, 240});
    const u16 id = placeBoss(a.w, 1, {500, 240});
    for (int i = 0; i < standing; ++i) get(a, placeEnemy(a.w, EnemyKind::Scout, {100, 60.0f + 30 * i})).minion = 1;
    // This minion stands in room 1, so it does not count toward the room-0 total.
    const u16 otherRoom = placeEnemy(a.w, EnemyKind::Scout, {150, 60});
    get(a, otherRoom).minion = 1;
    get(a, otherRoom).room = 1;
    a.w.startBossPattern(get(a, id));
    if (standing == 7) {
      EXPECT_FALSE(a.w.pendingEnemies.empty());
      continue;
    }
    EXPECT_TRUE(a.w.pendingEnemies.empty());
    EXPECT_EQ(get(a, id).pattern, 2);
    // Three volleys, with the first one a quarter of a second after the start.
    EXPECT_EQ(get(a, id).counter, 3);
    EXPECT_EQ(get(a, id).fireCooldown, 0.25f);
    // The rings: three volleys of 22 orbs, each turned 0.14 rad on.
    std::vector<f32> firsts;
    for (int t = 0; t < 300 && get(a, id).pattern == 2; ++t) {
      const std::size_t before = a.w.bullets.size();
      a.w.updateEnemy(get(a, id));
      if (a.w.bullets.size() > before) {
        EXPECT_EQ(a.w.bullets.size() - before, 22u);
        firsts.push_back(angleOf(a.w.bullets[before].vel));
      }
    }
    ASSERT_EQ(firsts.size(), 3u);
    // The first orb's angle falls by 0.14 rad with each volley: 3 × 0.14, then 2 × 0.14, then 1 ×
    // 0.14.
    EXPECT_NEAR(firsts[0], 0.42f, 1e-4f);
    EXPECT_NEAR(firsts[1], 0.28f, 1e-4f);
    EXPECT_NEAR(firsts[2], 0.14f, 1e-4f);
    // Three rings of 22 orbs make 66 BossOrb bullets.
    EXPECT_EQ(test::bulletsOf(a.w, BulletKind::BossOrb), 66);
  }
}

TEST(Bosses, ChargeEndsTheFirstTickAWallStopsIt) {
  const struct {
    bool wall;
    int dashTicks;
  } cases[] = {{true, 6}, {false, 39}};
  for (const auto& c : cases) {
    Arena a = c.wall ? Arena({
                           "####################################",
                           "#..................#...............#",
                           "#..................#...............#",
                           "#..................#...............#",
                           "#..................#...............#",
                           "#..................#...............#",
                           "#..................#...............#",
                           "#..................#...............#",
                           "####################################",
                       })
                     : hall();
    const Vec2 target = {1300, 180};
    const Vec2 start = {c.wall ? 700.0f : 200.0f, 180};
    playerIn(a, PlayerClass::Dps, target);
    const u16 id = placeBoss(a.w, 0, start);
    get(a, id).patternStep = 1;
    a.w.startBossPattern(get(a, id));
    ASSERT_EQ(get(a, id).pattern, 3);

    int dash = 0;
    for (int t = 0; t < 300 && get(a, id).pattern == 3; ++t) {
      a.w.updateEnemy(get(a, id));
      // A counter of 1 marks the ticks spent dashing, as opposed to winding up or recovering.
      if (get(a, id).counter == 1) ++dash;
    }
    const Enemy& b = get(a, id);
    EXPECT_EQ(b.pattern, -1);
    EXPECT_NEAR(dash, c.dashTicks, 1) << c.wall;
    if (c.wall) {
      EXPECT_NEAR(b.pos.x, 19 * 40 - 34, 0.5f);  // against the wall
    }
    // When the charge stops, the boss's velocity is zeroed.
    EXPECT_EQ(b.vel, Vec2{});
    // It finishes with a ring of 16 shots, π/8 apart, starting at angle 0, each moving at speed
    // 360.
    ASSERT_EQ(a.w.bullets.size(), 16u);
    for (int k = 0; k < 16; ++k) {
      EXPECT_NEAR(wrapAngle(angleOf(a.w.bullets[k].vel) - k * kPi / 8), 0, 1e-4f);
      EXPECT_NEAR(length(a.w.bullets[k].vel), 360, 0.01f);
    }
  }
}

TEST(Bosses, StrikesMarkEveryPlayerInTheRoomAndAroundTheTarget) {
  for (const bool enraged : {false, true}) {
    Arena a = hall();
    // With the rooms split, the player in room 1 must not be marked. The dead player in room 0
    // must not be marked either.
    splitRooms(a);
    const u16 near = playerIn(a, PlayerClass::Dps, {400, 240});
    const u16 other = playerIn(a, PlayerClass::Dps, {600, 300});
    playerIn(a, PlayerClass::Dps, {500, 100});
    a.w.players.back().alive = 0;
    playerIn(a, PlayerClass::Dps, {1000, 240}, 1);
    const u16 id = placeBoss(a.w, 1, {300, 300});
    get(a, id).enraged = enraged;
    get(a, id).patternStep = 3;
    a.w.startBossPattern(get(a, id));
    ASSERT_EQ(get(a, id).pattern, 5);
    // The marks appear only after a short wind-up, so the loop waits up to 20 ticks for them.
    for (int t = 0; t < 20 && a.w.hazards.empty(); ++t) a.w.updateEnemy(get(a, id));

    const std::size_t around = enraged ? 5 : 3;
    // One bomb is placed per living player in room 0, plus 3 (or 5 when enraged) scattered bombs.
    ASSERT_EQ(a.w.hazards.size(), 2 + around);
    EXPECT_LE(length(a.w.hazards[0].pos - a.player(near).move.pos), 36);
    EXPECT_LE(length(a.w.hazards[1].pos - a.player(other).move.pos), 36);
    // From the boss at (300, 300), the player at (400, 240) is about 117 away and the one at (600,
    // 300) is 300 away, so the first one is the target.
    const Vec2 t = a.player(near).move.pos;  // the nearest is the target
    for (const Hazard& h : a.w.hazards) {
      EXPECT_EQ(h.kind, HazardKind::Bomb);
      EXPECT_EQ(h.radius, 68);
      EXPECT_EQ(h.fuse, 1.15f);
      EXPECT_FLOAT_EQ(h.damage, get(a, id).damageMul * 24);
    }
    for (std::size_t i = 2; i < a.w.hazards.size(); ++i) {
      // Scattered bombs land within 230 of the target on each axis.
      EXPECT_LE(std::fabs(a.w.hazards[i].pos.x - t.x), 230);
      EXPECT_LE(std::fabs(a.w.hazards[i].pos.y - t.y), 230);
    }
    const auto shots = eventsOf(a.w.takeEvents(), EventKind::Shot);
    // The whole strike raises a single Shot event.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].a, 108);
  }
}

TEST(Bosses, GapRingLeavesOneGapOfFourOrFiveShots) {
  Arena a = hall();
  playerIn(a, PlayerClass::Dps, {900, 240});
  const u16 id = placeBoss(a.w, 2, {500, 240});
  get(a, id).patternStep = 3;
  a.w.startBossPattern(get(a, id));
  ASSERT_EQ(get(a, id).pattern, 6);
  int volleys = 0;
  for (int t = 0; t < 300 && get(a, id).pattern == 6; ++t) {
    a.w.updateEnemy(get(a, id));
    if (a.w.bullets.empty()) continue;
    ++volleys;
    const int n = static_cast<int>(a.w.bullets.size());
    // A full ring minus a gap of four or five shots leaves 29 or 30 bullets.
    EXPECT_TRUE(n == 29 || n == 30) << n;
    EXPECT_EQ(eventsOf(a.w.takeEvents(), EventKind::Shot).size(), 1u);
    a.w.bullets.clear();
  }
  // The pattern fires exactly two rings before it ends.
  EXPECT_EQ(volleys, 2);
}

TEST(Bosses, PhantomBlinksNearItsTargetWhenThereIsRoom) {
  for (const bool roomy : {true, false}) {
    // The cramped room has no spot at the required distance from the target, so the blink has
    // nowhere to go.
    Arena a = roomy ? hall()
                    : Arena({
                          "#######",
                          "#.....#",
                          "#.....#",
                          "#.....#",
                          "#######",
                      });
    const Vec2 target = roomy ? Vec2{900, 240} : Vec2{140, 100};
    playerIn(a, PlayerClass::Dps, target);
    const u16 id = placeBoss(a.w, 3, roomy ? Vec2{300, 240} : Vec2{100, 100});
    // Variant 3 starts its list with pattern 7, the blink.
    a.w.startBossPattern(get(a, id));
    ASSERT_EQ(get(a, id).pattern, 7);
    for (int t = 0; t < 120 && get(a, id).pattern == 7; ++t) a.w.updateEnemy(get(a, id));

    const auto blinks = eventsOf(a.w.takeEvents(), EventKind::Blink);
    ASSERT_EQ(blinks.size(), 2u);
    // The second Blink event carries the position where the boss lands.
    const Vec2 landed = blinks[1].pos;
    if (roomy) {
      const f32 d = length(landed - target);
      EXPECT_GE(d, 200);
      EXPECT_LE(d, 440);
      // The landing point must leave a clear circle of radius 30 around it.
      EXPECT_FALSE(a.w.map.circleBlocked(landed, 30));
    } else {
      EXPECT_EQ(blinks[0].pos, blinks[1].pos);  // nowhere to go: it stays
    }
    EXPECT_EQ(get(a, id).pos, landed);
    // After landing, the boss fires five shots. The middle shot points at the target and the first
    // is 0.28 rad to one side of it.
    ASSERT_EQ(a.w.bullets.size(), 5u);
    const f32 aim = angleOf(target - landed);
    EXPECT_NEAR(wrapAngle(angleOf(a.w.bullets[2].vel) - aim), 0, 1e-3f);
    EXPECT_NEAR(wrapAngle(angleOf(a.w.bullets[0].vel) - aim), -0.28f, 1e-3f);
  }
}

// Resets.

TEST(Bosses, LeavingTheRoomForFiveSecondsResetsTheBoss) {
  Arena a = hall();
  splitRooms(a);
  // Two living players stand in room 1 and the only room-0 player is dead, so no living player is
  // in the boss's room.
  const u16 out = playerIn(a, PlayerClass::Dps, {1000, 240}, 1);
  const u16 dead = playerIn(a, PlayerClass::Dps, {400, 240}, 0);
  a.player(dead).alive = 0;
  playerIn(a, PlayerClass::Dps, {1100, 240}, 1);

  const u16 id = placeBoss(a.w, 0, {300, 240});
  {
    // The boss is put into a damaged, enraged, buffed, mid-charge state, away from home, so the
    // reset has something to undo.
    Enemy& b = get(a, id);
    b.hp = 0.01f * b.maxHp;
    b.enraged = 1;
    b.buffs[idx(BuffId::Fury)] = b.buffs[idx(BuffId::Haste)] = 1e9f;
    b.pattern = 3;
    b.state = 1;
    b.patternStep = 4;
    b.pos = {420, 300};
    b.telegraph = 1;
  }
  const u16 minion = placeEnemy(a.w, EnemyKind::Scout, {200, 200});
  get(a, minion).minion = 1;
  const u16 eastMinion = placeEnemy(a.w, EnemyKind::Scout, {1000, 200});
  get(a, eastMinion).minion = 1;
  get(a, eastMinion).room = 1;
  // Two queued enemies, one a minion and one not, check that the reset removes only queued
  // minions.
  Enemy coming = get(a, minion);
  coming.id = 900;
  a.w.pendingEnemies.push_back(coming);
  coming.id = 901;
  coming.minion = 0;
  a.w.pendingEnemies.push_back(coming);
  // Boss orbs in the west and east halves, plus a player's round in the west, check which bullets
  // the reset removes.
  a.w.spawnBullet(BulletKind::BossOrb, {250, 250}, {}, 5, 3, false, id);
  a.w.spawnBullet(BulletKind::RifleRound, {260, 250}, {}, 5, 3, true, out);
  a.w.spawnBullet(BulletKind::BossOrb, {1000, 250}, {}, 5, 3, false, id);
  // Bombs in room 0 and room 1 check which hazards are ended.
  a.w.hazards.push_back({1, HazardKind::Bomb, {300, 300}, 68, 1, 1, 10, 0, 0});
  a.w.hazards.push_back({2, HazardKind::Bomb, {1000, 300}, 68, 1, 1, 10, 0, 0});

  // Without a target in its room it walks home, keeping its health.
  const f32 hp = get(a, id).hp;
  // The pattern is cleared first so that the update takes the path with no target.
  const f32 far = length(get(a, id).pos - get(a, id).home);
  get(a, id).pattern = -1;
  get(a, id).state = 0;
  a.w.updateEnemy(get(a, id));
  EXPECT_LT(length(get(a, id).pos - get(a, id).home), far);
  EXPECT_EQ(get(a, id).hp, hp);
  EXPECT_FALSE(get(a, id).telegraph);

  get(a, id).buffs[idx(BuffId::Regen)] = 1e9f;
  a.w.takeEvents();
  int ticks = 0;
  while (get(a, id).awake && ticks < 400) {
    a.w.updateBossResets();
    ++ticks;
  }
  // About 301 ticks, which is five seconds at 60 ticks per second.
  EXPECT_NEAR(ticks, 301, 1);
  const Enemy& b = get(a, id);
  EXPECT_EQ(b.hp, b.baseHp);
  EXPECT_EQ(b.maxHp, b.baseHp);
  EXPECT_EQ(b.shield, b.baseShield);
  EXPECT_FALSE(b.enraged);
  EXPECT_EQ(b.pattern, -1);
  EXPECT_EQ(b.patternStep, 0);
  EXPECT_EQ(b.pos, b.home);
  EXPECT_EQ(b.buffs[idx(BuffId::Fury)], 0);
  EXPECT_EQ(b.buffs[idx(BuffId::Haste)], 0);
  EXPECT_EQ(b.buffs[idx(BuffId::Regen)], 1e9f);
  // The room-0 minion dies and the room-1 minion lives. Only the queued non-minion, id 901, stays
  // queued.
  EXPECT_TRUE(get(a, minion).dead);
  EXPECT_FALSE(get(a, eastMinion).dead);
  ASSERT_EQ(a.w.pendingEnemies.size(), 1u);
  EXPECT_EQ(a.w.pendingEnemies[0].id, 901);
  // Only the boss orb in room 0 is removed; the orb at x = 1000 and the player's round stay.
  EXPECT_TRUE(a.w.bullets[0].dead);
  EXPECT_FALSE(a.w.bullets[1].dead);  // players' bullets fly on
  EXPECT_FALSE(a.w.bullets[2].dead);
  EXPECT_TRUE(a.w.hazards[0].done);
  EXPECT_FALSE(a.w.hazards[1].done);
  // A reset raises no events.
  EXPECT_TRUE(a.w.takeEvents().empty());

  // Coming back wakes it at full health for the two living players.
  a.w.enterRoom(a.player(out), 0);
  EXPECT_TRUE(get(a, id).awake);
  EXPECT_FLOAT_EQ(get(a, id).hp, get(a, id).baseHp * 1.6f);
  EXPECT_EQ(eventsOf(a.w.takeEvents(), EventKind::BossAwoke).size(), 1u);

  // A living player in the room holds the timer at zero.
  a.player(out).room = 0;
  for (int t = 0; t < 400; ++t) a.w.updateBossResets();
  EXPECT_TRUE(get(a, id).awake);
  EXPECT_EQ(a.w.bossResetTimer, 0);
}

// Deaths.

TEST(Bosses, LevelBossDeathEndsTheLevel) {
  Arena a = hall();
  splitRooms(a);
  const u16 killer = playerIn(a, PlayerClass::Dps, {500, 240}, 0);
  const u16 dead = playerIn(a, PlayerClass::Dps, {1000, 240}, 1);
  a.player(dead).alive = 0;
  const u16 id = placeBoss(a.w, 0, {300, 240});
  // A secret boss in room 1 checks that a level boss's death also takes it down.
  placeBoss(a.w, 3, {1200, 240}, 1, true);
  const u16 scout = placeEnemy(a.w, EnemyKind::Scout, {1000, 100});
  get(a, scout).room = 1;
  const u16 minion = placeEnemy(a.w, EnemyKind::Gunner, {200, 100});
  get(a, minion).minion = 1;
  a.w.pendingEnemies.push_back(get(a, scout));
  a.w.roomStates[1].wavesLeft = 2;
  a.w.spawnBullet(BulletKind::BossOrb, {1000, 250}, {}, 5, 3, false, id);
  a.w.spawnBullet(BulletKind::RifleRound, {260, 250}, {}, 5, 3, true, killer);
  a.w.hazards.push_back({1, HazardKind::Bomb, {1000, 300}, 68, 1, 1, 10, 0, 0});
  a.w.takeEvents();

  // A hit far larger than any health total makes this a killing blow.
  a.w.damageEnemy(get(a, id), 1e7f, killer);

  const auto events = a.w.takeEvents();
  const auto defeated = eventsOf(events, EventKind::BossDefeated);
  ASSERT_EQ(defeated.size(), 1u);
  // The event's a holds the boss variant and b holds its room; the secret-boss test sees 3 and 1.
  EXPECT_EQ(defeated[0].a, 0);
  EXPECT_EQ(defeated[0].b, 0);
  // Four kills: the level boss, the secret boss, the scout and the minion, which is every enemy
  // present.
  EXPECT_EQ(eventsOf(events, EventKind::EnemyKilled).size(), 4u);
  for (const Enemy& e : a.w.enemies) EXPECT_TRUE(e.dead);
  EXPECT_TRUE(a.w.pendingEnemies.empty());
  EXPECT_TRUE(a.w.bullets[0].dead);
  EXPECT_FALSE(a.w.bullets[1].dead);
  EXPECT_TRUE(a.w.hazards[0].done);
  // Room 1's remaining waves are cancelled, so no more spawns follow the win.
  EXPECT_EQ(a.w.roomStates[1].wavesLeft, 0);
  EXPECT_TRUE(a.w.levelDone);
  // The level ends and the countdown is set to the configured delay before the next level.
  EXPECT_EQ(a.w.countdown, a.w.config.nextLevelDelay);
  EXPECT_EQ(a.player(dead).score, 250u);  // every player, living or not

  const Vec2 at = get(a, id).pos;
  EXPECT_EQ(test::pickupsOf(a.w, PickupKind::Upgrade), 2);
  EXPECT_EQ(test::pickupsOf(a.w, PickupKind::Meal), 1);
  EXPECT_EQ(test::pickupsOf(a.w, PickupKind::Buff), 0);
  // The drops are spread around the boss's position. Every drop other than Coins and Item lies 58
  // away and does not expire.
  for (const Pickup& p : a.w.pickups) {
    if (p.kind == PickupKind::Weapon) {
      EXPECT_GE(p.sub, 1);
      EXPECT_LE(p.sub, 5);
      // The weapon drop sits at 2.1 rad from the boss, with a sub value from 1 to 5.
      EXPECT_NEAR(wrapAngle(angleOf(p.pos - at) - 2.1f), 0, 1e-3f);
    }
    if (p.kind == PickupKind::SkillOrb) {
      EXPECT_EQ(p.sub, 2);
    }
    if (p.kind != PickupKind::Coins && p.kind != PickupKind::Item) {
      EXPECT_FALSE(p.expires);
      EXPECT_NEAR(length(p.pos - at), 58, 0.01f);
    }
  }
  EXPECT_EQ(test::pickupsOf(a.w, PickupKind::Weapon), 1);
  EXPECT_EQ(test::pickupsOf(a.w, PickupKind::SkillOrb), 1);

  // The countdown then starts the next level.
  a.w.sweep();
  // Stepping ends once the level number changes, after at most 601 ticks of countdown.
  for (int t = 0; t < 601 && a.w.level == 1; ++t) a.w.step();
  EXPECT_EQ(a.w.level, 2);
}

TEST(Bosses, SecretBossDeathLeavesTheLevelRunning) {
  Arena a = hall();
  splitRooms(a);
  const u16 killer = playerIn(a, PlayerClass::Dps, {1000, 240}, 1);
  const u16 id = placeBoss(a.w, 0, {300, 240});
  const u16 secret = placeBoss(a.w, 3, {1200, 240}, 1, true);
  const u16 scout = placeEnemy(a.w, EnemyKind::Scout, {1000, 100});
  get(a, scout).room = 1;
  const u16 eastMinion = placeEnemy(a.w, EnemyKind::Gunner, {900, 100});
  get(a, eastMinion).minion = 1;
  get(a, eastMinion).room = 1;
  const u16 westMinion = placeEnemy(a.w, EnemyKind::Gunner, {200, 100});
  get(a, westMinion).minion = 1;
  a.w.spawnBullet(BulletKind::BossOrb, {1000, 250}, {}, 5, 3, false, id);
  a.w.takeEvents();

  // The killer stands in room 1 with the secret boss.
  a.w.damageEnemy(get(a, secret), 1e7f, killer);

  const auto events = a.w.takeEvents();
  const auto defeated = eventsOf(events, EventKind::BossDefeated);
  ASSERT_EQ(defeated.size(), 1u);
  EXPECT_EQ(defeated[0].a, 3);
  EXPECT_EQ(defeated[0].b, 1);
  // Only the boss itself and the minion in its own room die. The scout, the west minion and the
  // level boss are all left alive.
  EXPECT_EQ(eventsOf(events, EventKind::EnemyKilled).size(), 2u);  // itself and its minion
  EXPECT_TRUE(get(a, eastMinion).dead);
  EXPECT_FALSE(get(a, westMinion).dead);
  EXPECT_FALSE(get(a, scout).dead);
  EXPECT_FALSE(get(a, id).dead);
  // The boss orb survives and the level keeps running.
  EXPECT_FALSE(a.w.bullets[0].dead);
  EXPECT_FALSE(a.w.levelDone);

  // The secret boss drops one more Upgrade than the level boss, plus a Buff with a sub value below
  // 5, and a weapon with a sub value of 3 to 5.
  EXPECT_EQ(test::pickupsOf(a.w, PickupKind::Upgrade), 3);
  EXPECT_EQ(test::pickupsOf(a.w, PickupKind::Meal), 1);
  EXPECT_EQ(test::pickupsOf(a.w, PickupKind::Buff), 1);
  EXPECT_EQ(test::pickupsOf(a.w, PickupKind::SkillOrb), 1);
  for (const Pickup& p : a.w.pickups) {
    if (p.kind == PickupKind::Weapon) {
      EXPECT_GE(p.sub, 3);
      EXPECT_LE(p.sub, 5);
    }
    if (p.kind == PickupKind::Buff) {
      EXPECT_LT(p.sub, 5);
    }
  }
  // The kill's own score comes on top of 500 per level.
  EXPECT_GE(a.player(killer).score, 500u + 300u);
}

// A whole fight on a generated level.

struct FightResult {
  // The hash of every event over the fight, the tick on which the level was won (-1 if it never
  // was), and the level number when the run stopped.
  u64 events = 0;
  int ticksToWin = -1;
  int levelAfter = 0;
};

// Xors in a whole 64-bit value, then multiplies by the 64-bit FNV prime. Paired with the FNV
// offset basis, this gives an order-sensitive hash.
void mixInto(u64& h, u64 v) {
  h ^= v;
  h *= 0x100000001b3ull;
}

// Takes the raw bits of the float, so that two runs match only if their values are bit-for-bit
// equal.
u64 bits(f32 f) {
  u32 u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Builds a seeded level and places four immortal Dps players with infinite ammo around the centre
// of the boss room. It then fires every player at the nearest enemy each tick until the level
// changes or 240 s pass.
FightResult bossFight(u32 seed) {
  WorldConfig cfg;
  cfg.seed = seed;
  World w(cfg);
  const int bossRoom = w.map.bossRoom;
  const Room& r = w.map.rooms[bossRoom];
  // The centre is converted from tile units to world units by kTile.
  const Vec2 centre{(static_cast<f32>(r.x) + static_cast<f32>(r.w) / 2) * kTile,
                    (static_cast<f32>(r.y) + static_cast<f32>(r.h) / 2) * kTile};
  for (int i = 0; i < 4; ++i) {
    Player& p = *w.player(w.addPlayer("tester" + std::to_string(i), PlayerClass::Dps));
    p.immortal = 1;
    p.infiniteAmmo = 1;
    // The angles π/4, 3π/4, 5π/4 and 7π/4 set the players on the diagonals, 170 from the centre.
    // moveCircle with radius 13 gives the position they end up at.
    const f32 a = static_cast<f32>(i) * kPi / 2 + kPi / 4;
    p.move.pos = w.map.moveCircle(centre, Vec2{std::cos(a), std::sin(a)} * 170.0f, 13);
  }

  FightResult out;
  out.events = 0xcbf29ce484222325ull;
  u32 seq = 0;
  constexpr int kLimit = 60 * 240;
  for (int t = 0; t < kLimit; ++t) {
    ++seq;
    for (const Player& p : w.players) {
      const Enemy* aimAt = nullptr;
      f32 best = 0;
      for (const Enemy& e : w.enemies) {
        // Skips enemies that are dead, still warping in, or outside the boss room.
        if (e.dead || e.warpIn > 0 || e.room != bossRoom) continue;
        const f32 d2 = distSq(e.pos, p.move.pos);
        if (!aimAt || d2 < best) {
          aimAt = &e;
          best = d2;
        }
      }
      PlayerInput in;
      in.seq = seq;
      if (aimAt) {
        const Vec2 d = aimAt->pos - p.move.pos;
        f32 a = std::atan2(d.y, d.x);
        // The angle is shifted into [0, 2π), then turned into a 16-bit aim in units of kAimToRad.
        if (a < 0) a += 2 * kPi;
        in.aim = static_cast<u16>(static_cast<u32>(std::lround(a / kAimToRad)) & 0xffffu);
        in.buttons = button::kFire;
      }
      // A player with no target still sends an input, with the same sequence number but no fire
      // button.
      w.pushInput(p.id, in);
    }
    // The flag is read before step so that the tick on which levelDone turns true can be recorded.
    const bool wasDone = w.levelDone;
    w.step();
    for (const Event& e : w.takeEvents()) {
      mixInto(out.events, static_cast<u64>(e.kind));
      mixInto(out.events, bits(e.pos.x));
      mixInto(out.events, bits(e.pos.y));
      mixInto(out.events, bits(e.value));
      mixInto(out.events, (static_cast<u64>(e.a) << 16) | e.b);
    }
    if (!wasDone && w.levelDone) out.ticksToWin = t + 1;
    // The loop stops once the next level has begun.
    if (w.level != 1) break;
  }
  out.levelAfter = w.level;
  return out;
}

TEST(BossFight, FourPlayersBeatTheFirstBossAndTheNextLevelStarts) {
  const FightResult first = bossFight(7);
  ASSERT_GT(first.ticksToWin, 0) << "the boss was not beaten";
  EXPECT_EQ(first.levelAfter, 2);
  // A second run with the same seed must match the first in win tick and event hash, which shows
  // the fight is deterministic.
  const FightResult second = bossFight(7);
  EXPECT_EQ(second.ticksToWin, first.ticksToWin);
  EXPECT_EQ(second.events, first.events);
}

}  // namespace
}  // namespace zor

/*
 * Tests the world's environment events: the per-level start timers, the one-call starts made
 * through startEnv, and what each kind does once it runs (raid, meteor, portal, flare, breach,
 * wheel), plus a check that whole runs replay exactly. EnvLevel puts a hand-drawn four-room map
 * into a World and drives only updateEnvironment, so nothing else moves between ticks. RealLevel
 * builds a real level through WorldConfig and steps the whole world. Tests read what the world
 * emitted by draining takeEvents, then filter it with only() and compare cue ids built by cueOf.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world.h"
#include "tests/digest.h"
#include "tests/map_fixture.h"

namespace zor {
namespace {

using test::Digest;

// Tests expect EnvCue events to carry kind and stage packed this way in `a`, with the kind in the
// high byte and the stage in the low byte. For example, kind index 2 and stage 1 give 2*256+1 =
// 513.
u16 cueOf(EnvKind kind, EnvStage stage) { return static_cast<u16>(idx(kind) * 256 + static_cast<int>(stage)); }

// Keeps the order of the input. The default a = -1, or any negative value, matches every `a`, so
// only the kind filters.
std::vector<Event> only(const std::vector<Event>& events, EventKind kind, int a = -1) {
  std::vector<Event> out;
  for (const Event& e : events)
    if (e.kind == kind && (a < 0 || e.a == a)) out.push_back(e);
  return out;
}

// Ticks until a timer of `seconds` counting down by kDt reaches 0 or less.
int ticksFor(f32 seconds) {
  // Counts the loop steps instead of dividing seconds by kDt, so the result carries the same float
  // rounding as a world timer that subtracts kDt each tick. A plain division can be off by one
  // tick.
  int n = 0;
  for (f32 t = seconds; t > 0; t -= kDt) ++n;
  return n;
}

// Four rooms on a hand-drawn level: A (columns 1-10, rows 1-8) is a roofed
// path room, B (columns 15-24) a path room under the sky, joined to A by a
// corridor in rows 4-5 that belongs to no room; S is the secret room and X
// the boss room, both walled off.
constexpr const char* kArt[] = {
    "###############################",
    "#..........####..........#....#",
    "#..........####..........#....#",
    "#..........####..........#....#",
    "#........................#....#",
    "#........................######",
    "#..........####..........#....#",
    "#..........####..........#....#",
    "#..........####..........#....#",
    "###############################",
};
// The indices follow the order of the addRoom calls in EnvLevel, where A is added first and B
// second.
constexpr int kRoomA = 0, kRoomB = 1;
// Positions are in world units at 40 per tile, the scale the raid-centre and portal-distance
// checks rely on. 220/40 = 5.5 and 200/40 = 5 put this point at column 5, row 5, inside A.
const Vec2 kCentreA{220, 200};
const Vec2 kCentreB{800, 200};
// Column 13, rows 4-5: the corridor tiles, which belong to no room.
const Vec2 kCorridor{520, 200};
// Column 28, row 3, inside the secret room's rectangle.
const Vec2 kCentreS{1120, 120};

// Builds a World on the hand-drawn map and empties every list the environment code reads, so each
// test adds exactly the players, enemies, props, mines and events it checks.
struct EnvLevel {
  World w;

  explicit EnvLevel(int level, u32 seed = 5) : w(config(seed)) {
    // mapFromArt takes the rows in order, top row first, so kArt[0] is row 0.
    Map m = test::mapFromArt({kArt[0], kArt[1], kArt[2], kArt[3], kArt[4], kArt[5], kArt[6], kArt[7], kArt[8], kArt[9]});
    m.level = level;
    m.seed = seed;
    addRoom(m, {1, 1, 10, 8}, RoomType::Path, 0);
    addRoom(m, {15, 1, 10, 8}, RoomType::Path, 1);
    addRoom(m, {26, 1, 4, 4}, RoomType::Secret, -1);
    addRoom(m, {26, 6, 4, 3}, RoomType::Boss, -1);
    // The whole map is replaced after the World was built from the config. Every list that depends
    // on it is then reset or resized to match the new rooms.
    w.map = m;
    w.players.reserve(16);  // tests hold references to the players they add
    w.level = level;
    w.propHp.clear();
    // One RoomState for each of the four rooms added above.
    w.roomStates.assign(w.map.rooms.size(), RoomState{});
    w.enemies.clear();
    w.pendingEnemies.clear();
    w.pickups.clear();
    w.hazards.clear();
    w.mines.clear();
    w.closets.clear();
    w.envEvents.clear();
    // -1 is the value the schedule tests read as not armed, so no event starts by itself while a
    // test drives the environment.
    w.envTimers[0] = w.envTimers[1] = -1;
    w.events.clear();
    // Rebuilt last, after the map swap and the enemy clear, so the grid reflects this map and no
    // enemies.
    w.rebuildGrid();
  }

  static WorldConfig config(u32 seed) {
    WorldConfig c;
    c.seed = seed;
    return c;
  }

  // Records the room and stamps its index into every tile of the rectangle. roomAt depends on that
  // stamp, which is how the tests tell which room a position is in. Rooms with pathIndex -1 are
  // off the main path.
  static void addRoom(Map& m, Rect r, RoomType type, int pathIndex) {
    Room room;
    room.x = r.x;
    room.y = r.y;
    room.w = r.w;
    room.h = r.h;
    room.type = type;
    room.pathIndex = pathIndex;
    room.danger = 0.3f;
    const int index = static_cast<int>(m.rooms.size());
    m.rooms.push_back(room);
    for (int row = r.y; row < r.y + r.h; ++row)
      for (int col = r.x; col < r.x + r.w; ++col) m.roomIndex[m.index(col, row)] = static_cast<i8>(index);
  }

  // Returns a reference into w.players. It stays valid only while the player count is within the
  // 16 slots reserved in the constructor.
  Player& add(Vec2 pos, PlayerClass cls = PlayerClass::Dps) {
    const u16 id = w.addPlayer("p" + std::to_string(w.players.size()), cls);
    Player& p = *w.player(id);
    // Bare of the issued kit, so damage reaches it unarmoured.
    for (GearItem& g : p.worn) g = GearItem{};
    // Gear is refreshed before hp and shield are set, so maxHp and maxShield are the bare values
    // the damage checks divide by.
    w.refreshGear(p);
    p.hp = p.maxHp();
    p.shield = p.maxShield();
    p.move.pos = pos;
    // Zeroed so the player is open to environment damage and warps at once. The portal test shows
    // a warp sets it to 1.
    p.spawnGuard = 0;
    // Drains the join events so the next takeEvents sees only what the test provokes.
    w.takeEvents();
    return p;
  }

  // Each enemy starts at hp 1000, so damage reads as 1000 minus the expected amount. The returned
  // reference can dangle after the next push onto w.enemies, which is why tests keep ids instead.
  Enemy& enemy(Vec2 pos, int room, EnemyKind kind = EnemyKind::Scout, bool awake = true) {
    Enemy e;
    e.id = World::takeId(w.nextEnemyId);
    e.kind = kind;
    e.pos = pos;
    e.room = room;
    e.radius = 12;
    e.hp = e.maxHp = 1000;
    e.awake = awake ? 1 : 0;
    w.enemies.push_back(e);
    // Rebuilt after every push so the new enemy is on the grid before the environment looks for
    // targets.
    w.rebuildGrid();
    return w.enemies.back();
  }

  // Keeps propHp parallel to the map's prop list. The returned index is what tests use with
  // map.propAlive.
  int prop(int col, int row, PropKind kind) {
    const int i = w.map.addProp(col, row, kind);
    w.propHp.push_back(propInfo(kind).hp);
    return i;
  }

  Mine& mine(Vec2 pos) {
    // Ids count from 1. A fuse of -1 is the value tests read as an untouched mine, so a lit fuse
    // shows as a value of 0 or more.
    w.mines.push_back({static_cast<u16>(w.mines.size() + 1), pos, -1.0f, 0});
    return w.mines.back();
  }

  // Injects an event directly at the given stage, without startEnv. A timer and duration of 100
  // keep it alive through any test that drives it.
  EnvEvent& event(EnvKind kind, Vec2 pos, int room, u8 stage) {
    EnvEvent e;
    e.id = World::takeId(w.nextEnvId);
    e.kind = kind;
    e.stage = stage;
    e.room = static_cast<i16>(room);
    e.pos = pos;
    e.timer = e.duration = 100;
    w.envEvents.push_back(e);
    return w.envEvents.back();
  }

  // Runs the environment sub-step alone and keeps what it emitted.
  std::vector<Event> run(int ticks) {
    std::vector<Event> out;
    for (int i = 0; i < ticks; ++i) {
      // Only the environment sub-step runs, so players and enemies stay where the test put them,
      // apart from moves the events cause.
      w.updateEnvironment();
      for (const Event& e : w.takeEvents()) out.push_back(e);
    }
    return out;
  }
};

// A real level of the given number with one unhurtable player at its spawn.
struct RealLevel {
  World w;
  explicit RealLevel(int level, bool env = true) : w(config(level, env)) {
    const u16 id = w.addPlayer("solo", PlayerClass::Dps);
    // Immortal, so the environment can hit the player for minutes without ending the run.
    w.player(id)->immortal = 1;
    w.takeEvents();
  }
  static WorldConfig config(int level, bool env) {
    WorldConfig c;
    c.seed = 99;
    c.startLevel = level;
    c.envEnabled = env ? 1 : 0;
    return c;
  }
};

// Initial timers in seconds for each level, where -1 means the timer is not armed. Only level 10
// arms the second timer, which the level-ten test shows to be the breach.
TEST(EnvSchedule, EachLevelArmsItsTimers) {
  const struct {
    int level;
    f32 main, breach;
  } cases[] = {
      {1, -1, -1}, {2, -1, -1}, {3, -1, -1}, {4, 22, -1}, {5, -1, -1},
      {6, 14, -1}, {7, 8, -1},  {8, -1, -1}, {9, 16, -1}, {10, 24, 34},
  };
  for (const auto& c : cases) {
    RealLevel l(c.level);
    EXPECT_EQ(l.w.envTimers[0], c.main) << "level " << c.level;
    EXPECT_EQ(l.w.envTimers[1], c.breach) << "level " << c.level;
  }
}

// scheduleEnv only overwrites a timer the level already armed. Level 4 leaves timer 1 at -1, so
// setting it does nothing, and index 7 is out of range.
TEST(EnvSchedule, ExplicitTimeIsKeptOnlyOnATimerTheLevelUses) {
  RealLevel l(4);
  l.w.scheduleEnv(0, 5);
  l.w.scheduleEnv(1, 5);
  l.w.scheduleEnv(7, 5);  // no such timer: nothing happens
  EXPECT_EQ(l.w.envTimers[0], 5);
  EXPECT_EQ(l.w.envTimers[1], -1);
}

TEST(EnvSchedule, RaidsComeAt22SecondsThenEvery26To38) {
  RealLevel l(4);
  ASSERT_GE(l.w.map.roomAt(l.w.players[0].move.pos), 0);
  std::vector<u32> starts;
  // Steps the whole world until three raids have begun, giving up after 200 seconds of ticks.
  while (starts.size() < 3 && l.w.tick < 200 * 60) {
    l.w.step();
    for (const Event& e : l.w.takeEvents())
      if (e.kind == EventKind::EnvCue && e.a == cueOf(EnvKind::Raid, EnvStage::Begin)) starts.push_back(l.w.tick);
  }
  ASSERT_EQ(starts.size(), 3u);
  // The first raid begins on the tick the 22-second timer runs out.
  EXPECT_EQ(starts[0], static_cast<u32>(ticksFor(22)));
  for (int i = 1; i < 3; ++i) {
    // The gap must be 26 to 38 seconds at 60 ticks a second, with one tick of slack on each side
    // for rounding.
    EXPECT_GE(starts[i] - starts[i - 1], 26u * 60 - 1);
    EXPECT_LE(starts[i] - starts[i - 1], 38u * 60 + 1);
  }
}

TEST(EnvSchedule, NoEventsOnLevelFiveOrWithTheSwitchOff) {
  const struct {
    int level;
    bool env;
  } cases[] = {{5, true}, {10, false}, {4, false}};
  for (const auto& c : cases) {
    RealLevel l(c.level, c.env);
    const f32 t0 = l.w.envTimers[0], t1 = l.w.envTimers[1];
    for (int i = 0; i < 60 * 60; ++i) {
      l.w.step();
      EXPECT_TRUE(only(l.w.takeEvents(), EventKind::EnvCue).empty());
    }
    EXPECT_TRUE(l.w.envEvents.empty());
    // With the switch off, even the clocks stand still: envTick stays 0 and both timers keep their
    // starting values.
    if (!c.env) {
      EXPECT_EQ(l.w.envTick, 0u);
      EXPECT_EQ(l.w.envTimers[0], t0);
      EXPECT_EQ(l.w.envTimers[1], t1);
    }
  }
}

// Slippery floors on level 8 come from the map, not from an event, so they stay even with the
// switch off.
TEST(EnvSchedule, LevelEightFloorsStaySlipperyWithTheSwitchOff) {
  RealLevel l(8, false);
  Player& p = l.w.players[0];
  PlayerInput in;
  in.seq = 1;
  in.moveX = 127;
  l.w.pushInput(p.id, in);
  l.w.step();
  EXPECT_TRUE(moveEnvAt(l.w.map, l.w.envEvents, p.move.pos).slippery);
  // A full push right (moveX 127) for one step must leave the player some sliding velocity.
  EXPECT_NE(p.move.slide.x, 0.0f);
}

TEST(EnvSchedule, FlareAndBreachTakeTurnsOnLevelTen) {
  RealLevel l(10);
  ASSERT_GE(l.w.map.roomAt(l.w.players[0].move.pos), 0);
  u32 flareBegin = 0, flareEnd = 0, breachBegin = 0;
  // Runs until the first breach begins, at most 120 seconds.
  while (breachBegin == 0 && l.w.tick < 120 * 60) {
    l.w.step();
    int flares = 0, breaches = 0;
    for (const EnvEvent& e : l.w.envEvents) {
      flares += e.kind == EnvKind::Flare;
      breaches += e.kind == EnvKind::Breach;
    }
    // Checked every tick: a flare and a breach must never be live at the same time.
    ASSERT_FALSE(flares > 0 && breaches > 0) << "tick " << l.w.tick;
    for (const Event& e : only(l.w.takeEvents(), EventKind::EnvCue)) {
      if (e.a == cueOf(EnvKind::Flare, EnvStage::Begin) && !flareBegin) flareBegin = l.w.tick;
      if (e.a == cueOf(EnvKind::Flare, EnvStage::End) && !flareEnd) flareEnd = l.w.tick;
      if (e.a == cueOf(EnvKind::Breach, EnvStage::Begin)) breachBegin = l.w.tick;
    }
  }
  // The flare comes from the main timer, armed at 24 seconds on level 10.
  EXPECT_EQ(flareBegin, static_cast<u32>(ticksFor(24)));
  // The breach was due at 34 s, inside the flare; it retries every 2 s.
  ASSERT_GT(flareEnd, static_cast<u32>(ticksFor(34)));
  EXPECT_GT(breachBegin, flareEnd);
  // The breach begins within one two-second retry of the flare ending, plus one tick.
  EXPECT_LE(breachBegin - flareEnd, 2u * 60 + 1);
}

// Once levelDone is set, live events are dropped and both timers and envTick stop where they were.
TEST(EnvSchedule, ClearedLevelDropsEventsAndFreezesTimers) {
  EnvLevel l(10);
  l.add(kCentreA);
  l.w.envTimers[0] = 3;
  l.w.envTimers[1] = 4;
  l.event(EnvKind::Flare, {}, -1, 1);
  l.w.levelDone = 1;
  l.run(10);
  EXPECT_TRUE(l.w.envEvents.empty());
  EXPECT_EQ(l.w.envTimers[0], 3);
  EXPECT_EQ(l.w.envTimers[1], 4);
  EXPECT_EQ(l.w.envTick, 0u);
}

TEST(EnvSchedule, FailedStartRetriesInTwoSeconds) {
  EnvLevel l(4);
  l.add(kCorridor);  // a raid needs a player in a room
  l.w.envTimers[0] = kDt;
  EXPECT_TRUE(only(l.run(1), EventKind::EnvCue).empty());
  // The raid found no player in a room, so the timer is reset to exactly 2 seconds for a retry.
  EXPECT_EQ(l.w.envTimers[0], 2.0f);
  EXPECT_EQ(l.w.startEnv(EnvKind::None), nullptr);
}

// Ids come from nextEnvId and start at 1 on this fresh world. Each kind carries its own first
// timer: a 4-second raid warning, a 6-second flare duration and a 3.6-second wheel spin.
TEST(EnvStart, IdsCountUpAndBeginCarriesRoomOrPrize) {
  EnvLevel l(4);
  l.add(kCentreA);
  const EnvEvent raid = *l.w.startEnv(EnvKind::Raid);
  const EnvEvent flare = *l.w.startEnv(EnvKind::Flare);
  const EnvEvent wheel = *l.w.startEnv(EnvKind::Wheel);
  EXPECT_EQ(raid.id, 1);
  EXPECT_EQ(flare.id, 2);
  EXPECT_EQ(wheel.id, 3);
  EXPECT_EQ(raid.timer, 4.0f);
  EXPECT_EQ(flare.duration, 6.0f);
  EXPECT_EQ(wheel.timer, 3.6f);
  const auto begins = only(l.w.takeEvents(), EventKind::EnvCue);
  ASSERT_EQ(begins.size(), 3u);
  // In the Begin cue, `b` holds the raid's room, 0xffff for the flare, which has no room, and the
  // prize for the wheel.
  EXPECT_EQ(begins[0].b, kRoomA);
  EXPECT_EQ(begins[1].b, 0xffff);
  EXPECT_EQ(begins[2].b, wheel.prize);
  EXPECT_LT(wheel.prize, kWheelPrizes);
  // One of each kind at a time.
  EXPECT_EQ(l.w.startEnv(EnvKind::Raid), nullptr);
  EXPECT_EQ(l.w.startEnv(EnvKind::Flare), nullptr);
  EXPECT_EQ(l.w.startEnv(EnvKind::Wheel), nullptr);
}

// Each kind tried here needs a living player to place itself, so with the only player dead none
// starts.
TEST(EnvStart, NoLivingPlayerNoEvent) {
  EnvLevel l(6);
  Player& p = l.add(kCentreA);
  p.alive = 0;
  for (const EnvKind k : {EnvKind::Raid, EnvKind::Meteor, EnvKind::Portal, EnvKind::Breach, EnvKind::Wheel})
    EXPECT_EQ(l.w.startEnv(k), nullptr) << idx(k);
  EXPECT_TRUE(l.w.envEvents.empty());
}

// Room A holds two players, B one, and the corridor player counts for no room, so A is chosen.
TEST(Raid, TargetsTheMostCrowdedRoom) {
  EnvLevel l(4);
  l.add(kCentreB);
  l.add(kCentreA);
  l.add(kCentreA + Vec2{40, 0});
  l.add(kCorridor);
  const EnvEvent* e = l.w.startEnv(EnvKind::Raid);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->room, kRoomA);
  // The raid sits at the centre of the room rectangle in tiles, scaled by 40: x (1+5)*40 = 240 and
  // y (1+4)*40 = 200.
  EXPECT_EQ(e->pos, (Vec2{(1 + 10 / 2.0f) * 40, (1 + 8 / 2.0f) * 40}));
  EXPECT_GE(e->angle, 0);
  EXPECT_LT(e->angle, 2 * kPi);
}

// A raid warns, then strikes once, and only inside its room. Players there lose 38% of max hp plus
// shield. A scout loses 450 even asleep and a boss loses 50. A crate in A breaks, and a mine in A
// gets a short fuse. Everything in B is left alone.
TEST(Raid, StrikesOnlyTheChosenRoom) {
  EnvLevel l(4);
  Player& in1 = l.add(kCentreA);
  Player& in2 = l.add(kCentreA + Vec2{80, 40}, PlayerClass::Tank);
  Player& out = l.add(kCentreB);
  l.w.startEnv(EnvKind::Raid);
  const Enemy scout = l.enemy(kCentreA + Vec2{-100, 0}, kRoomA, EnemyKind::Scout, false);
  const Enemy boss = l.enemy(kCentreA + Vec2{0, 100}, kRoomA, EnemyKind::Boss);
  l.enemy(kCentreB, kRoomB);
  const int crate = l.prop(3, 3, PropKind::Crate);
  const int desk = l.prop(17, 3, PropKind::Desk);
  l.mine(kCentreA + Vec2{-60, -60});
  l.mine(kCentreB + Vec2{60, 60});
  l.w.takeEvents();

  // The 4-second warning runs out within this window, so the strike lands in it.
  const auto events = l.run(ticksFor(4));
  const auto strikes = only(events, EventKind::EnvCue, cueOf(EnvKind::Raid, EnvStage::Strike));
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0].b, kRoomA);

  const auto hurt = only(events, EventKind::PlayerHurt);
  ASSERT_EQ(hurt.size(), 2u);
  EXPECT_EQ(hurt[0].b, in1.id);
  EXPECT_FLOAT_EQ(hurt[0].value, 0.38f * (in1.maxHp() + in1.maxShield()));
  EXPECT_EQ(hurt[1].b, in2.id);
  EXPECT_FLOAT_EQ(hurt[1].value, 0.38f * (in2.maxHp() + in2.maxShield()));
  EXPECT_EQ(out.hp, out.maxHp());

  EXPECT_FLOAT_EQ(l.w.enemy(scout.id)->hp, 1000 - 450);  // asleep or not
  EXPECT_FLOAT_EQ(l.w.enemy(boss.id)->hp, 1000 - 50);
  EXPECT_EQ(l.w.enemies[2].hp, 1000);
  EXPECT_FALSE(l.w.map.propAlive[crate]);
  EXPECT_TRUE(l.w.map.propAlive[desk]);
  EXPECT_GE(l.w.mines[0].fuse, 0.1f);
  EXPECT_LT(l.w.mines[0].fuse, 0.5f);
  EXPECT_EQ(l.w.mines[1].fuse, -1);

  const auto blasts = only(events, EventKind::Explosion);
  // Seven explosions, each placed inside room A with a size value from 90 up to, but not
  // including, 150.
  ASSERT_EQ(blasts.size(), 7u);
  for (const Event& b : blasts) {
    EXPECT_EQ(l.w.map.roomAt(b.pos), kRoomA);
    EXPECT_GE(b.value, 90);
    EXPECT_LT(b.value, 150);
  }
  ASSERT_EQ(l.w.envEvents.size(), 1u);
  EXPECT_EQ(l.w.envEvents[0].stage, 1);
  // After striking, the raid moves to stage 1 and lingers 1.6 seconds before it is removed.
  EXPECT_EQ(l.w.envEvents[0].duration, 1.6f);
  l.run(ticksFor(1.6f));
  EXPECT_TRUE(l.w.envEvents.empty());
}

TEST(Meteor, LandsWithin110OfAPlayer) {
  EnvLevel l(6);
  const Player& p = l.add(kCentreA);
  // Meteors do not block each other, so twenty can be live at once.
  for (int i = 0; i < 20; ++i) ASSERT_NE(l.w.startEnv(EnvKind::Meteor), nullptr);  // showers overlap
  EXPECT_EQ(l.w.envEvents.size(), 20u);
  for (const EnvEvent& e : l.w.envEvents) {
    EXPECT_LE(distSq(e.pos, p.move.pos), 110.0f * 110.0f);
    EXPECT_EQ(e.room, l.w.map.roomAt(e.pos));
  }
}

TEST(Meteor, NearWallFallsOnThePlayer) {
  EnvLevel l(6);
  // (60, 60) is the centre of tile (1, 1), right against both walls.
  const Player& p = l.add({60, 60});  // in the corner of room A
  int onPlayer = 0;
  for (int i = 0; i < 40; ++i) {
    const EnvEvent e = *l.w.startEnv(EnvKind::Meteor);
    // A meteor spot that would sit in a wall is replaced by the player's own position, so every
    // result is either open floor or exactly the player.
    EXPECT_FALSE(l.w.map.circleBlocked(e.pos, 4) && !(e.pos == p.move.pos));
    onPlayer += e.pos == p.move.pos;
  }
  EXPECT_GT(onPlayer, 0);
}

// Resolves one meteor directly, 120 units right of room A's centre. It checks the falloff, who is
// spared and how far the blast reaches.
TEST(Meteor, DamageFallsOffWithDistance) {
  EnvLevel l(6);
  Player& p = l.add(kCentreA);
  Player& far = l.add(kCentreA + Vec2{-130, 0});
  const Vec2 hit = kCentreA + Vec2{120, 0};
  const Enemy& near = l.enemy(hit + Vec2{52, 0}, kRoomA);  // 40 units from its edge
  const u16 nearId = near.id;
  const u16 asleep = l.enemy(hit + Vec2{0, 60}, kRoomA, EnemyKind::Scout, false).id;
  const u16 boss = l.enemy(hit + Vec2{0, -60}, kRoomA, EnemyKind::Boss).id;
  const u16 beyond = l.enemy(hit + Vec2{260, 0}, -1).id;
  const int crate = l.prop(10, 1, PropKind::Crate);  // 161 units from the hit
  const int desk = l.prop(1, 4, PropKind::Desk);     // out of reach
  l.mine(hit + Vec2{0, 100});
  l.mine(hit + Vec2{0, 250});

  EnvEvent e;
  e.kind = EnvKind::Meteor;
  e.pos = hit;
  e.room = kRoomA;
  l.w.resolveEnv(e);
  const auto events = l.w.takeEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].kind, EventKind::EnvCue);
  EXPECT_EQ(events[0].a, cueOf(EnvKind::Meteor, EnvStage::Strike));
  EXPECT_EQ(events[0].b, kRoomA);
  const auto blasts = only(events, EventKind::Explosion);
  ASSERT_EQ(blasts.size(), 1u);
  // 168 is the blast size this meteor reports.
  EXPECT_EQ(blasts[0].value, 168);

  const auto hurt = only(events, EventKind::PlayerHurt);
  ASSERT_EQ(hurt.size(), 1u);  // the other player stands 250 away
  EXPECT_EQ(hurt[0].b, p.id);
  // 0.266 equals (1 - 0.67*120/240)*0.4, with 120 being the player's distance from the hit.
  EXPECT_NEAR(hurt[0].value / (p.maxHp() + p.maxShield()), 0.266f, 1e-5f);
  EXPECT_EQ(far.shield, far.maxShield());

  // 52 units away minus the 12-unit radius leaves 40 to the edge: (1 - 0.67*40/240)*0.6*1000 ≈ 533
  // damage.
  EXPECT_NEAR(1000 - l.w.enemy(nearId)->hp, (1 - 0.67f * 40 / 240) * 0.6f * 1000, 0.01f);
  // Unlike the raid, the meteor spares a sleeping enemy.
  EXPECT_EQ(l.w.enemy(asleep)->hp, 1000);
  EXPECT_FLOAT_EQ(l.w.enemy(boss)->hp, 1000 - 40);
  EXPECT_EQ(l.w.enemy(beyond)->hp, 1000);
  // The crate tile's centre (420, 60) lies sqrt(80²+140²) ≈ 161 from the hit and still breaks. The
  // desk's centre (60, 180) is 280 away and survives.
  EXPECT_FALSE(l.w.map.propAlive[crate]);
  EXPECT_TRUE(l.w.map.propAlive[desk]);
  // The mine 100 away gets a 0.15 fuse. The one 250 away stays at -1.
  EXPECT_EQ(l.w.mines[0].fuse, 0.15f);
  EXPECT_EQ(l.w.mines[1].fuse, -1);
}

TEST(Portal, OpensBesideFurnitureAwayFromPlayers) {
  EnvLevel l(7);
  l.add(kCentreB);  // far from the desk, in its own room
  // (60, 320) is column 1, row 8, inside room A and far from the desk at (5, 3).
  l.add({60, 320});
  const int desk = l.prop(5, 3, PropKind::Desk);
  const Prop d = l.w.map.props[desk];
  int besideDesk = 0;
  for (int i = 0; i < 10; ++i) {
    l.w.envEvents.clear();
    const EnvEvent* e = l.w.startEnv(EnvKind::Portal);
    ASSERT_NE(e, nullptr);
    // A portal can also open in room B, which has no furniture. Only the ones in A are checked
    // against the desk.
    if (e->room != kRoomA) continue;
    // 1600 is 40 squared: the portal opens exactly one tile from the desk's centre.
    EXPECT_EQ(distSq(e->pos, tileCentre(d.col, d.row)), 1600.0f);
    EXPECT_EQ(e->timer, 0.9f);
    besideDesk += 1;
  }
  EXPECT_GT(besideDesk, 0);
}

TEST(Portal, KeepsApartAndStopsAtTwo) {
  EnvLevel l(7);
  l.add({60, 60});
  const EnvEvent first = *l.w.startEnv(EnvKind::Portal);
  const EnvEvent* second = l.w.startEnv(EnvKind::Portal);
  if (second) {
    // 25600 is 160² and 12100 is 110²: portals keep 160 apart and keep 110 from players.
    EXPECT_GE(distSq(first.pos, second->pos), 25600.0f);
    EXPECT_GE(distSq(second->pos, {60, 60}), 12100.0f);
  } else {
    // If no second spot was found, a second portal is injected so the cap of two can still be
    // checked.
    l.event(EnvKind::Portal, kCentreB, kRoomB, 0);
  }
  EXPECT_EQ(l.w.startEnv(EnvKind::Portal), nullptr);
  EXPECT_EQ(l.w.envEvents.size(), 2u);
}

TEST(Portal, NeedsAnOrdinaryRoom) {
  // A player in the corridor or in the secret room gives no ordinary room to open in.
  for (const Vec2 at : {kCorridor, kCentreS}) {
    EnvLevel l(7);
    l.add(at);
    EXPECT_EQ(l.w.startEnv(EnvKind::Portal), nullptr);
  }
}

TEST(Portal, ThrowsPlayersIntoAnotherOrdinaryRoomOnceIn25Seconds) {
  EnvLevel l(7);
  Player& p = l.add(kCentreA);
  // 31 units from the portal's centre, while p stands 30 away, so 30 is within reach and 31 is
  // not.
  Player& other = l.add(kCentreA + Vec2{0, 31});  // just out of reach
  EnvEvent& portal = l.event(EnvKind::Portal, kCentreA, kRoomA, 1);
  // Forty tries, since the landing spot is random and each try must land in B.
  for (int i = 0; i < 40; ++i) {
    p.move.pos = kCentreA + Vec2{30, 0};
    p.warpCooldown = 0;
    p.spawnGuard = 0;
    p.move.dashTime = 0.1f;
    l.w.runEnv(portal);
    const auto warps = only(l.w.takeEvents(), EventKind::EnvCue, cueOf(EnvKind::Portal, EnvStage::Warp));
    // Two cues per warp: value 0 at the departure point, then value 1 at the landing point with
    // the player's id in `b`.
    ASSERT_EQ(warps.size(), 2u);
    EXPECT_EQ(warps[0].pos, (kCentreA + Vec2{30, 0}));
    EXPECT_EQ(warps[0].value, 0);
    EXPECT_EQ(warps[1].pos, p.move.pos);
    EXPECT_EQ(warps[1].value, 1);
    EXPECT_EQ(warps[1].b, p.id);
    EXPECT_EQ(l.w.map.roomAt(p.move.pos), kRoomB);  // never the secret or boss room
    // A warp sets a 2.5-second warp cooldown and a 1-second spawn guard, and cancels any dash.
    EXPECT_EQ(p.warpCooldown, 2.5f);
    EXPECT_EQ(p.spawnGuard, 1.0f);
    EXPECT_EQ(p.move.dashTime, 0);
  }
  EXPECT_EQ(other.move.pos, (kCentreA + Vec2{0, 31}));

  // Still cooling down: the portal lets it stand.
  p.move.pos = kCentreA;
  p.warpCooldown = 0.5f;
  l.w.runEnv(portal);
  EXPECT_EQ(p.move.pos, kCentreA);
}

// Stage 0 is the 0.9-second warning. Stage 1 keeps the portal open for 9 seconds, then it is
// removed.
TEST(Portal, OpensThenClosesAfterNineSeconds) {
  EnvLevel l(7);
  l.add({60, 60});
  l.w.startEnv(EnvKind::Portal);
  l.run(ticksFor(0.9f));
  ASSERT_EQ(l.w.envEvents.size(), 1u);
  EXPECT_EQ(l.w.envEvents[0].stage, 1);
  EXPECT_EQ(l.w.envEvents[0].timer, 9.0f);
  l.run(ticksFor(9));
  EXPECT_TRUE(l.w.envEvents.empty());
}

// Only path-type rooms can be exposed. Index 1 here is open to the sky and index 0 is roofed.
// Corridors, other room types and points off the map never are.
TEST(Flare, SunReachesOnlyPathRoomsOpenToTheSky) {
  EnvLevel l(10);
  EXPECT_FALSE(l.w.exposedToSun(kCentreA));   // path index 0
  EXPECT_TRUE(l.w.exposedToSun(kCentreB));    // path index 1
  EXPECT_FALSE(l.w.exposedToSun(kCorridor));
  EXPECT_FALSE(l.w.exposedToSun(kCentreS));
  EXPECT_FALSE(l.w.exposedToSun({1120, 280}));  // boss room
  EXPECT_FALSE(l.w.exposedToSun({-500, 200}));

  for (const RoomType t : {RoomType::Start, RoomType::Side, RoomType::Secret, RoomType::Boss}) {
    l.w.map.rooms[kRoomB].type = t;
    EXPECT_FALSE(l.w.exposedToSun(kCentreB)) << idx(t);
  }
  // Off the main path the map seed decides, room by room.
  l.w.map.rooms[kRoomB].type = RoomType::Path;
  l.w.map.rooms[kRoomB].pathIndex = -1;
  int open = 0;
  for (u32 seed = 1; seed <= 64; ++seed) {
    l.w.map.seed = seed;
    // Off the path, the low bit of the hashed map seed and room index decides exposure, room by
    // room.
    const bool expected = (fold32(splitmix64((u64{seed} << 32) | kRoomB)) & 1u) != 0;
    EXPECT_EQ(l.w.exposedToSun(kCentreB), expected);
    open += expected;
  }
  // Over 64 seeds, both outcomes must show up.
  EXPECT_GT(open, 0);
  EXPECT_LT(open, 64);
}

TEST(Flare, BurnsPlayersUnderTheSkyInQuarterDoses) {
  EnvLevel l(10);
  Player& roofed = l.add(kCentreA);
  Player& sunny = l.add(kCentreB, PlayerClass::Tank);
  ASSERT_NE(l.w.startEnv(EnvKind::Flare), nullptr);
  // The breach is refused while the flare is live.
  EXPECT_EQ(l.w.startEnv(EnvKind::Breach), nullptr);  // never both at once
  l.w.takeEvents();

  // One tick short of the 6-second warning, so no damage yet.
  const auto warning = l.run(ticksFor(6) - 1);
  EXPECT_TRUE(only(warning, EventKind::PlayerHurt).empty());
  const auto events = l.run(ticksFor(8) + 1);
  const auto cues = only(events, EventKind::EnvCue);
  ASSERT_EQ(cues.size(), 2u);
  EXPECT_EQ(cues[0].a, cueOf(EnvKind::Flare, EnvStage::Strike));
  EXPECT_EQ(cues[0].b, 0);
  EXPECT_EQ(cues[1].a, cueOf(EnvKind::Flare, EnvStage::End));
  EXPECT_EQ(cues[1].b, 0);
  EXPECT_TRUE(l.w.envEvents.empty());

  const auto hurt = only(events, EventKind::PlayerHurt);
  // Four doses a second for the 8-second strike gives 32, with one dose of slack for rounding.
  EXPECT_NEAR(static_cast<int>(hurt.size()), 32, 1);  // four a second for 8 s
  for (const Event& h : hurt) {
    EXPECT_EQ(h.b, sunny.id);
    EXPECT_EQ(h.a, static_cast<u16>(HurtKind::Poison));
    // Each dose is a quarter of 11% of max hp, of the Poison kind. The shield stays full, so the
    // damage goes to hp without touching the shield.
    EXPECT_FLOAT_EQ(h.value, sunny.maxHp() * 0.11f * 0.25f);
  }
  EXPECT_EQ(roofed.hp, roofed.maxHp());
  EXPECT_EQ(sunny.shield, sunny.maxShield());
}

// A breach needs a living player in a roofed room. The corridor and the sky-open room B do not
// qualify, so the first world refuses.
TEST(Breach, TearsAWallOfARoofedRoomAndSkipsCorridors) {
  {
    EnvLevel l(10);
    l.add(kCorridor);
    l.add(kCentreB);  // open to the sky
    EXPECT_EQ(l.w.startEnv(EnvKind::Breach), nullptr);
  }
  EnvLevel l(10);
  l.add(kCorridor);
  l.add(kCentreB);
  l.add(kCentreA);
  for (int i = 0; i < 20; ++i) {
    l.w.envEvents.clear();
    const EnvEvent* e = l.w.startEnv(EnvKind::Breach);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->room, kRoomA);
    // The angle points into the room: 20 units along it lands in A, and 20 units against it lands
    // on a wall tile.
    const Vec2 in = e->pos + Vec2{std::cos(e->angle), std::sin(e->angle)} * 20;
    const Vec2 out = e->pos - Vec2{std::cos(e->angle), std::sin(e->angle)} * 20;
    EXPECT_EQ(l.w.map.roomAt(in), kRoomA);
    EXPECT_EQ(l.w.map.tileAt(tileOf(out.x), tileOf(out.y)), Tile::Wall);
    EXPECT_EQ(e->timer, 1.2f);
  }
  EXPECT_EQ(l.w.startEnv(EnvKind::Flare), nullptr);
}

// The breach sits on A's top wall at y 40. Each tick it pulls things in its room toward the hole,
// and on pulse ticks it hurts players close to it.
TEST(Breach, PullsItsRoomsEnemiesAndPickupsButNotBosses) {
  EnvLevel l(10);
  const Vec2 hole{220, 40};  // the top wall of room A
  Player& close = l.add(hole + Vec2{0, 60});
  Player& away = l.add(hole + Vec2{0, 80});
  const Vec2 start = hole + Vec2{0, 200};
  const u16 scout = l.enemy(start, kRoomA).id;
  const u16 boss = l.enemy(start + Vec2{60, 0}, kRoomA, EnemyKind::Boss).id;
  const u16 stranger = l.enemy(start + Vec2{-60, 0}, kRoomB).id;
  Enemy& arriving = l.enemy(start + Vec2{120, 0}, kRoomA);
  arriving.warpIn = 0.5f;
  const u16 arrivingId = arriving.id;
  l.w.spawnPickup(PickupKind::Food, 0, start + Vec2{-120, 0}, false);
  l.w.spawnPickup(PickupKind::Food, 0, kCentreB, false);

  EnvEvent& e = l.event(EnvKind::Breach, hole, kRoomA, 1);
  const Vec2 pull = breachPull(l.w.map, l.w.envEvents, start);
  ASSERT_LT(pull.y, 0);  // towards the hole, which lies above
  // 14 is not a pulse tick, so only the pull runs here.
  l.w.envTick = 14;     // not a pulse tick
  l.w.runEnv(e);
  // One tick of pull: the per-second pull divided by 60, moved through moveCircle with the enemy's
  // radius of 12.
  EXPECT_EQ(l.w.enemy(scout)->pos, l.w.map.moveCircle(start, pull / 60.0f, 12));
  EXPECT_LT(l.w.enemy(scout)->pos.y, start.y);
  EXPECT_EQ(l.w.enemy(boss)->pos, (start + Vec2{60, 0}));
  EXPECT_EQ(l.w.enemy(stranger)->pos, (start + Vec2{-60, 0}));
  // Bosses, enemies of other rooms and enemies still warping in are not pulled.
  EXPECT_EQ(l.w.enemy(arrivingId)->pos, (start + Vec2{120, 0}));
  const Vec2 pickupPull = breachPull(l.w.map, {e}, start + Vec2{-120, 0});
  // Pickups feel 0.8 of the pull and move as circles of radius 8.
  EXPECT_EQ(l.w.pickups[0].pos, l.w.map.moveCircle(start + Vec2{-120, 0}, pickupPull * 0.8f / 60.0f, 8));
  EXPECT_EQ(l.w.pickups[1].pos, kCentreB);
  EXPECT_TRUE(only(l.w.takeEvents(), EventKind::PlayerHurt).empty());

  // 15 is a pulse tick. The player 60 below the hole is hurt, and the one at 80 is out of reach.
  l.w.envTick = 15;
  l.w.runEnv(e);
  const auto hurt = only(l.w.takeEvents(), EventKind::PlayerHurt);
  ASSERT_EQ(hurt.size(), 1u);
  EXPECT_EQ(hurt[0].b, close.id);
  // A dose is a quarter of 18% of max hp.
  EXPECT_FLOAT_EQ(hurt[0].value, close.maxHp() * 0.18f * 0.25f);
  EXPECT_EQ(away.hp, away.maxHp());

  // With one tick left, this run finishes the breach and emits its End cue with the room.
  e.timer = kDt;
  l.w.runEnv(e);
  EXPECT_TRUE(e.done);
  const auto end = only(l.w.takeEvents(), EventKind::EnvCue);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].a, cueOf(EnvKind::Breach, EnvStage::End));
  EXPECT_EQ(end[0].b, kRoomA);
}

TEST(Breach, OpensAfterItsWarningWithAStrike) {
  EnvLevel l(10);
  l.add(kCentreA);
  l.w.startEnv(EnvKind::Breach);
  l.w.takeEvents();
  // The 1.2-second warning ends inside this window, and the strike opens a 4-second breach.
  const auto events = l.run(ticksFor(1.2f));
  const auto strike = only(events, EventKind::EnvCue, cueOf(EnvKind::Breach, EnvStage::Strike));
  ASSERT_EQ(strike.size(), 1u);
  EXPECT_EQ(strike[0].b, kRoomA);
  EXPECT_EQ(l.w.envEvents[0].duration, 4.0f);
  l.run(ticksFor(4));
  EXPECT_TRUE(l.w.envEvents.empty());
}

TEST(Wheel, SpinsThenAnnouncesItsPrizeAtTheSpawn) {
  EnvLevel l(9);
  l.add(kCentreA);
  const u8 prize = l.w.startEnv(EnvKind::Wheel)->prize;
  l.w.takeEvents();
  // No cue during the 3.6-second spin until its very last tick.
  EXPECT_TRUE(only(l.run(ticksFor(3.6f) - 1), EventKind::EnvCue).empty());
  const auto cues = only(l.run(1), EventKind::EnvCue);
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0].a, cueOf(EnvKind::Wheel, EnvStage::Prize));
  EXPECT_EQ(cues[0].b, prize);
  // The prize is announced at spawn point 0, not at the wheel's position.
  EXPECT_EQ(cues[0].pos, l.w.spawnPoint(0));
  l.run(ticksFor(2.6f));
  EXPECT_TRUE(l.w.envEvents.empty());
}

// Everyone, dead or not, gets 225 coins. A single CoinsGained event reports it, placed on the
// first living player.
TEST(Wheel, JackpotPaysEveryoneWithOneMessage) {
  EnvLevel l(9);
  Player& dead = l.add(kCentreA);
  Player& first = l.add(kCentreB);
  Player& second = l.add(kCentreB + Vec2{40, 0});
  dead.alive = 0;
  l.w.spinWheel(WheelPrize::Jackpot);
  for (const Player* p : {&dead, &first, &second}) EXPECT_EQ(p->coins, 225u);
  const auto paid = only(l.w.takeEvents(), EventKind::CoinsGained);
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].b, first.id);
  EXPECT_EQ(paid[0].value, 225);
  EXPECT_EQ(paid[0].pos, kCentreB);
}

TEST(Wheel, FrenzyAndSweetTreatsLiftTheLiving) {
  EnvLevel l(9);
  Player& a = l.add(kCentreA);
  Player& b = l.add(kCentreB);
  Player& dead = l.add(kCentreB + Vec2{40, 0});
  a.buffs[idx(BuffId::Haste)] = 15;
  dead.alive = 0;
  l.w.spinWheel(WheelPrize::Frenzy);
  // Frenzy gives living players 10 seconds of Fury and Haste. An existing Haste longer than 10,
  // such as a's 15, is kept.
  EXPECT_EQ(a.buffs[idx(BuffId::Fury)], 10);
  EXPECT_EQ(a.buffs[idx(BuffId::Haste)], 15);
  EXPECT_EQ(b.buffs[idx(BuffId::Haste)], 10);
  EXPECT_EQ(dead.buffs[idx(BuffId::Fury)], 0);

  a.hp = 30;
  a.shield = 0;
  b.hp = 90;
  dead.hp = 0;
  dead.shield = 0;
  l.w.spinWheel(WheelPrize::SweetTreats);
  // Sweet treats heals half of max hp, capped at max (b goes from 90 to full), and refills the
  // shield. Dead players get nothing.
  EXPECT_EQ(a.hp, 30 + 0.5f * a.maxHp());
  EXPECT_EQ(a.shield, a.maxShield());
  EXPECT_EQ(b.hp, b.maxHp());
  EXPECT_EQ(dead.hp, 0);
  EXPECT_EQ(dead.shield, 0);
}

// Five bombs fall around each living player, with ids counting on from 1. The dead corridor player
// gets none.
TEST(Wheel, BalloonBombsFallAroundEachLivingPlayer) {
  EnvLevel l(9);
  l.add(kCentreA);
  l.add(kCentreB);
  l.add(kCorridor).alive = 0;
  l.w.spinWheel(WheelPrize::BalloonBombs);
  ASSERT_EQ(l.w.hazards.size(), 10u);
  for (std::size_t i = 0; i < l.w.hazards.size(); ++i) {
    const Hazard& h = l.w.hazards[i];
    const Vec2 owner = i < 5 ? kCentreA : kCentreB;
    EXPECT_EQ(h.id, i + 1);
    EXPECT_EQ(h.kind, HazardKind::Bomb);
    EXPECT_EQ(h.radius, 72);
    EXPECT_EQ(h.damage, 20 * l.w.dmgScale(0.5f));
    EXPECT_EQ(h.fuse, h.fuseTotal);
    EXPECT_GE(h.fuse, 1.5f);
    EXPECT_LT(h.fuse, 2.6f);
    const f32 d = length(h.pos - owner);
    // The distance bounds are 20 and 230, with a little float slack.
    EXPECT_GE(d, 19.99f);
    EXPECT_LT(d, 230.01f);
  }
}

TEST(Wheel, ClownGangWarpsInAroundTheFirstFourPlayers) {
  EnvLevel l(9);
  for (int i = 0; i < 5; ++i) l.add(kCentreA + Vec2{static_cast<f32>(i), 0});
  l.w.spinWheel(WheelPrize::ClownGang);
  // On level 9 each player gets 9/3 + 3 = 6 tries, and each try queues one enemy.
  const int tries = 9 / 3 + 3;
  ASSERT_EQ(l.w.pendingEnemies.size(), static_cast<std::size_t>(4 * tries));  // the fifth player gets none
  EXPECT_TRUE(l.w.enemies.empty());
  const auto warps = only(l.w.takeEvents(), EventKind::WarpIn);
  ASSERT_EQ(warps.size(), l.w.pendingEnemies.size());
  for (std::size_t i = 0; i < l.w.pendingEnemies.size(); ++i) {
    const Enemy& e = l.w.pendingEnemies[i];
    // Within each player's six, positions 2 and 5 are Gunners; the rest are Scouts.
    EXPECT_EQ(e.kind, i % tries % 3 == 2 ? EnemyKind::Gunner : EnemyKind::Scout);
    EXPECT_TRUE(e.minion);
    EXPECT_TRUE(e.awake);
    EXPECT_GE(e.warpIn, 0.6f);
    EXPECT_LT(e.warpIn, 1.0f);
    // Each clown appears at least 110 units from the players.
    EXPECT_GE(distSq(e.pos, kCentreA), 110.0f * 110.0f);
    EXPECT_EQ(e.room, l.w.map.roomAt(e.pos));
    EXPECT_EQ(warps[i].pos, e.pos);
    EXPECT_EQ(warps[i].value, e.radius);
  }
}

TEST(Wheel, ClownGangNeedsRoomToStand) {
  EnvLevel l(9);
  l.add(kCentreS);  // walls keep every spot within 120 units
  const u64 before = l.w.rng.state;
  l.w.spinWheel(WheelPrize::ClownGang);
  EXPECT_TRUE(l.w.pendingEnemies.empty());
  EXPECT_TRUE(only(l.w.takeEvents(), EventKind::WarpIn).empty());
  // No clown could be placed, yet the rng still moved, so skipping spots does not change later
  // random draws.
  EXPECT_NE(l.w.rng.state, before);  // the spots were still drawn
}

TEST(Wheel, MysteryPrizeDropsAnOrbAboveThePlayers) {
  EnvLevel l(9);
  l.add(kCentreA + Vec2{-40, 0});
  l.add(kCentreA + Vec2{40, 40});
  l.add(kCentreB).alive = 0;
  l.w.spinWheel(WheelPrize::MysteryPrize);
  ASSERT_EQ(l.w.pickups.size(), 1u);
  EXPECT_EQ(l.w.pickups[0].kind, PickupKind::SkillOrb);
  EXPECT_EQ(l.w.pickups[0].sub, 1);
  // Only the two living players count: their x values 180 and 260 average to 220. The dead player
  // at x 800 would move that point if it counted.
  EXPECT_NEAR(l.w.pickups[0].pos.x, kCentreA.x, 1e-3f);
  EXPECT_NEAR(l.w.pickups[0].pos.y, kCentreA.y - 20, 1e-3f);
}

// Four scripted players roam levels with events on; the event stream and the
// final state must replay bit for bit.
struct RunDigest {
  u64 events = 0, state = 0;
  int cues = 0;
};

RunDigest scriptedRun(int level, int ticks) {
  WorldConfig c;
  c.seed = 4321;
  c.startLevel = level;
  World w(c);
  u16 ids[4];
  // Four players with classes cycling 0, 1, 2, 0.
  for (int i = 0; i < 4; ++i) ids[i] = w.addPlayer("p" + std::to_string(i), static_cast<PlayerClass>(i % 3));
  Rng script;
  // A fixed seed makes the script give the same inputs on every call.
  script.seed(91, 7);
  PlayerInput held[4];
  Digest events;
  RunDigest out;
  for (int t = 1; t <= ticks; ++t) {
    for (int i = 0; i < 4; ++i) {
      PlayerInput& in = held[i];
      // One tick in forty, a player changes its held stick direction. Otherwise the last direction
      // is pushed again.
      if (script.below(40) == 0) {
        in.moveX = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
        in.moveY = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
      }
      in.seq = static_cast<u32>(t);
      // Aim and buttons change on every tick.
      in.aim = static_cast<u16>(script.next());
      in.buttons = static_cast<u8>(script.below(4));
      w.pushInput(ids[i], in);
    }
    w.step();
    for (const Event& e : w.takeEvents()) {
      out.cues += e.kind == EventKind::EnvCue;
      events.event(e);
    }
  }
  Digest state;
  for (const Player& p : w.players) {
    state.value(p.move.pos);
    state.value(p.hp);
    state.value(p.shield);
    state.value(p.warpCooldown);
  }
  for (const EnvEvent& e : w.envEvents) {
    state.value(e.id);
    state.value(e.pos);
    state.value(e.timer);
  }
  for (const Enemy& e : w.enemies) state.value(e.pos);
  // The timers and the world rng state complete the digest, so a drift in scheduling or in random
  // draws shows up even when positions agree.
  state.value(w.envTimers);
  state.value(w.rng.state);
  out.events = events.h;
  out.state = state.h;
  return out;
}

TEST(EnvDeterminism, LevelsWithEventsReplayBitForBit) {
  // Levels whose environment events these tests have shown; each runs 90 seconds twice.
  for (const int level : {4, 6, 7, 9, 10}) {
    const RunDigest a = scriptedRun(level, 90 * 60);
    const RunDigest b = scriptedRun(level, 90 * 60);
    EXPECT_GT(a.cues, 0) << "level " << level;
    EXPECT_EQ(a.events, b.events) << "level " << level;
    EXPECT_EQ(a.state, b.state) << "level " << level;
  }
}

}  // namespace
}  // namespace zor

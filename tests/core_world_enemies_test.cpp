/*
 * Unit tests for the world's enemy side: level strength scaling, enemy construction and kind
 * rolls, wave placement and reinforcement timing, the enemy grid, the distance field toward
 * players, enemy movement and separation, and player targeting. Most tests draw a small map, swap
 * it into a fresh World through useMap so room states, grid and distance field fit it, place
 * players and enemies directly, then call one World method and check what it left behind. Other
 * tests generate whole levels over many seeds, or drive the full tick with scripted input, and
 * check rules that must hold everywhere. Several tests run the per-tick player index against the
 * plain whole-list path and demand identical results bit for bit, so both paths must stay in step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "core/world.h"
#include "tests/map_fixture.h"

namespace zor {
namespace {

// Only the seed and starting level are set; every other field keeps its default, so each test's
// outcome is pinned by these two numbers alone.
WorldConfig config(u32 seed, int startLevel = 1) {
  WorldConfig c;
  c.seed = seed;
  c.startLevel = startLevel;
  return c;
}

bool longTests() {
  // Long runs are opt-in: only the exact text 1 enables them, while an unset variable or any other
  // value keeps the short run of the level chase test.
  const char* v = std::getenv("ZOR_LONG_TESTS");
  return v && std::string(v) == "1";
}

// Marks a rectangle of tiles as one room of the map; its door is the tile
// (doorX, doorY).
int addRoom(Map& m, Rect r, RoomType type, f32 danger, int doorX, int doorY) {
  Room room;
  room.x = r.x;
  room.y = r.y;
  room.w = r.w;
  room.h = r.h;
  room.type = type;
  room.danger = danger;
  room.doorX = doorX;
  room.doorY = doorY;
  // The new room's index is the list size before the push, so rooms are numbered in the order
  // added. Later rooms overwrite roomIndex where rectangles overlap, which is how
  // RandomFreeCellTakesOnlyOpenFloor nests its walled and one-tile rooms inside the ring.
  const int index = static_cast<int>(m.rooms.size());
  m.rooms.push_back(room);
  for (int row = r.y; row < r.y + r.h; ++row)
    for (int col = r.x; col < r.x + r.w; ++col) m.roomIndex[m.index(col, row)] = static_cast<i8>(index);
  return index;
}

// Swaps a hand-drawn map into a world and resets what a level start sizes
// by the map: room states, the grid and the distance field.
void useMap(World& w, const Map& m) {
  // Both enemy lists are emptied so no enemy of the generated level survives onto a map whose
  // rooms and tiles it does not match; room states are then sized one per room of the new map.
  w.map = m;
  w.enemies.clear();
  w.pendingEnemies.clear();
  w.roomStates.assign(m.rooms.size(), RoomState{});
  // Grid size is the map's width or height in units divided by the cell size, rounded up, plus one
  // spare; EnemyGrid expects a 480-unit map to give 6 columns.
  w.gridCols = static_cast<int>(std::ceil(m.width * kTile / World::kCellSize)) + 1;
  w.gridRows = static_cast<int>(std::ceil(m.height * kTile / World::kCellSize)) + 1;
  // The grid is reassigned empty and gridUsed cleared before the rebuild, since EnemyGrid shows a
  // rebuild clears only the cells listed in gridUsed; cells from the old size must not linger.
  w.grid.assign(static_cast<std::size_t>(w.gridCols) * w.gridRows, {});
  w.gridUsed.clear();
  w.rebuildGrid();
  w.rebuildFlow();
}

// Class, position and room are overwritten after addPlayer; the room comes from roomAt so
// room-filtered targeting and wave counts see the player where it now stands rather than where
// addPlayer put it.
Player& addPlayerAt(World& w, Vec2 pos, PlayerClass cls = PlayerClass::Dps) {
  Player& p = *w.player(w.addPlayer("p", cls));
  p.playerClass = cls;
  p.move.pos = pos;
  p.room = w.map.roomAt(pos);
  return p;
}

// Bypasses makeEnemy, so no id counter, rng draw or level scaling is involved; only id, kind, the
// kind's table radius and position are set, which is all the grid, separation and push tests read.
Enemy enemyAt(u16 id, EnemyKind kind, Vec2 pos) {
  Enemy e;
  e.id = id;
  e.kind = kind;
  e.radius = enemyInfo(kind).radius;
  e.pos = pos;
  return e;
}

// An open floor of w x h tiles inside a wall ring.
Map openFloor(int w, int h) {
  // The map is two tiles larger each way: row 0, row h+1, column 0 and column w+1 are walls, so
  // the floor spans columns and rows 1 to w and 1 to h; openFloor(5, 5) is a 7 x 7 map.
  Map m;
  m.resize(w + 2, h + 2);
  for (int row = 0; row < h + 2; ++row)
    for (int col = 0; col < w + 2; ++col)
      m.tiles[m.index(col, row)] = (row == 0 || col == 0 || row == h + 1 || col == w + 1) ? Tile::Wall : Tile::Floor;
  return m;
}

// Radius used to check that a chasing body never overlaps a wall: its own radius, capped at 34 for
// Bosses and 17 for every other kind.
f32 wallRadius(const Enemy& e) { return std::min(e.radius, e.kind == EnemyKind::Boss ? 34.0f : 17.0f); }

// Dead entries still in the list are skipped, which is how the Elite cap test frees a place by
// flagging one Elite dead without removing it.
int countKind(const std::vector<Enemy>& list, int room, EnemyKind kind) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const Enemy& e) {
    return !e.dead && e.room == room && e.kind == kind;
  }));
}

// Strength scaling, construction and rolls.

TEST(Enemies, LevelScalingCompoundsPerLevel) {
  const struct {
    int level;
    f32 strength, hp, dmg;
  } cases[] = {
      {1, 0, 1, 1},
      {1, 1, 1.8f, 1.5f},
      {4, 0.3f, 2.0839029f, 1.9288916f},
      {10, 0.5f, 6.4764103f, 5.427145f},
  };
  // Tolerance is relative, 1e-5 of the expected value, so the large level-10 factors get a
  // proportionally wider band than the factor 1 at level 1.
  for (const auto& c : cases) {
    World w(config(1, c.level));
    EXPECT_NEAR(w.hpScale(c.strength), c.hp, c.hp * 1e-5f) << c.level;
    EXPECT_NEAR(w.dmgScale(c.strength), c.dmg, c.dmg * 1e-5f) << c.level;
  }
  // Bosses use their own curve: half health and 3/4 damage at strength 0.
  World one(config(1, 1));
  // Arguments are kind, position, room, strength and variant, as MadeEnemiesStartFromTheirTableRow
  // confirms; strength 0 on level 1 gives the Boss its floor values.
  const Enemy weak = one.makeEnemy(EnemyKind::Boss, {}, -1, 0, 0);
  EXPECT_FLOAT_EQ(weak.maxHp, 850);
  EXPECT_FLOAT_EQ(weak.maxShield, 210);
  EXPECT_FLOAT_EQ(weak.damageMul, 0.75f);
  World five(config(1, 5));
  const Enemy strong = five.makeEnemy(EnemyKind::Boss, {}, -1, 2, 0);  // strength capped at 1
  EXPECT_NEAR(strong.maxHp, 3509.019f, 0.01f);
  EXPECT_NEAR(strong.damageMul, 2.0141048f, 1e-5f);
}

TEST(Enemies, MadeEnemiesStartFromTheirTableRow) {
  World w(config(2));
  // Starting near the top of the u16 range checks wrap-around: ids run 0xfffd, 0xfffe, then 1 and
  // 2, so 0xffff and 0 are never handed out; PopulatedLevels relies on 0 never being an enemy id.
  w.nextEnemyId = 0xfffd;
  const u16 expectIds[] = {0xfffd, 0xfffe, 1, 2};
  for (const u16 id : expectIds) {
    const Enemy e = w.makeEnemy(EnemyKind::Tank, {100, 60}, 3, 0, 2);
    EXPECT_EQ(e.id, id);
    EXPECT_EQ(e.variant, 2);
    EXPECT_EQ(e.room, 3);
    EXPECT_EQ(e.home, (Vec2{100, 60}));
    EXPECT_EQ(e.radius, 25);
    EXPECT_EQ(e.hp, 230);
    EXPECT_FALSE(e.awake);
    // Strafe sign and first fire delay are random per enemy, so only their allowed values and
    // range are checked.
    EXPECT_TRUE(e.strafeSign == 1 || e.strafeSign == -1);
    EXPECT_GE(e.fireCooldown, 0.4f);
    EXPECT_LT(e.fireCooldown, 1.3f);
    EXPECT_EQ(e.healTarget, kNoEnemy);
    EXPECT_EQ(e.pattern, -1);
  }
}

TEST(Enemies, ElitesGetASecondBuffOnlyWhenStrongOrFromLevelThree) {
  const struct {
    int level;
    f32 strength;
    bool mayHaveTwo;
  } cases[] = {{1, 0.5f, false}, {1, 0.61f, true}, {3, 0.5f, true}};
  for (const auto& c : cases) {
    World w(config(4, c.level));
    // seen[n] counts Elites with n permanent buffs, a buff counting as permanent when its timer is
    // at least 1e9; 300 makes per case give the rare second buff enough chances to show.
    int seen[3] = {};
    for (int i = 0; i < 300; ++i) {
      const Enemy e = w.makeEnemy(EnemyKind::Elite, {}, -1, c.strength, 0);
      int permanent = 0;
      for (int b = 0; b < kBuffs; ++b) permanent += e.buffs[b] >= 1e9f;
      EXPECT_EQ(e.buffs[idx(BuffId::Reach)], 0);
      EXPECT_GE(e.actionTimer, 2);
      EXPECT_LT(e.actionTimer, 4);
      ++seen[permanent];
    }
    // Every Elite gets at least one permanent buff; a second is only possible above strength 0.5
    // on level 1 or at any strength from level 3.
    EXPECT_EQ(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    if (c.mayHaveTwo)
      EXPECT_GT(seen[2], 100) << c.level;  // a repeated pick leaves one buff
    else
      EXPECT_EQ(seen[2], 0);
  }
}

TEST(Waves, WaveSizeFollowsAreaDangerAndLevel) {
  const struct {
    int w, h;
    f32 danger;
    int level, size;
  } cases[] = {
      {12, 14, 0.111f, 1, 5},  // 4.43 raised to 5
      {15, 18, 0.5f, 3, 12},
      {15, 20, 0.3f, 1, 9},    // area factor 1.11, not 1
      {10, 20, 0.3f, 1, 6},    // area factor 0.74, not 0.7
      {20, 20, 0.5f, 2, 14},   // area factor capped at 1.3
      {30, 30, 1.0f, 10, 22},
  };
  for (const auto& c : cases) {
    World w(config(1, c.level));
    // waveSize reads only the room's size and danger and the world's level, so a bare Room with no
    // position is enough.
    Room r;
    r.w = c.w;
    r.h = c.h;
    r.danger = c.danger;
    EXPECT_EQ(w.waveSize(r), c.size) << c.w << "x" << c.h;
  }
}

TEST(Waves, RollKindMixDependsOnDangerAndLevel) {
  const struct {
    f32 danger;
    int level;
    f32 elite, support;  // expected shares
    bool bombers, lancers;
  } cases[] = {
      {0.1f, 1, 0, 0, false, false},
      {0.12f, 1, 0, 0.07f, false, false},
      {0.3f, 1, 0.045f, 0.07f, true, false},
      {1.0f, 10, 0.045f, 0.07f, true, true},
  };
  // 20000 rolls keep the sampling spread of a share near 0.002 at most, well inside the tolerances
  // of 0.006 and 0.008.
  constexpr int kRolls = 20000;
  for (const auto& c : cases) {
    World w(config(6, c.level));
    int count[kEnemyKinds] = {};
    for (int i = 0; i < kRolls; ++i) ++count[idx(w.rollKind(c.danger))];
    const auto share = [&](EnemyKind k) { return static_cast<f32>(count[idx(k)]) / kRolls; };
    EXPECT_NEAR(share(EnemyKind::Elite), c.elite, 0.006f) << c.danger;
    EXPECT_NEAR(share(EnemyKind::Healer) + share(EnemyKind::Tank), c.support, 0.008f) << c.danger;
    EXPECT_EQ(count[idx(EnemyKind::Bomber)] > 0, c.bombers) << c.danger;
    EXPECT_EQ(count[idx(EnemyKind::Lancer)] > 0, c.lancers) << c.danger;
    EXPECT_EQ(count[idx(EnemyKind::Boss)], 0);
    // The exact float compare is sound because the case literal and the check literal are the same
    // 0.1f; 1/1.34 is about 0.746 of all rolls.
    if (c.danger == 0.1f) {
      EXPECT_NEAR(share(EnemyKind::Scout), 1 / 1.34f, 0.01f);
    }
  }
}

TEST(Waves, RandomFreeCellTakesOnlyOpenFloor) {
  Map m = test::mapFromArt({
      "#########",
      "#.......#",
      "#.#####.#",
      "#.#~~~#.#",
      "#.#####.#",
      "#.......#",
      "#########",
  });
  // The walled rectangle covers only walls and water, the single room only the floor tile (4, 1);
  // both are added after the ring, so their tiles belong to them rather than to it.
  const int ring = addRoom(m, {1, 1, 7, 5}, RoomType::Path, 0.5f, 1, 1);
  const int walled = addRoom(m, {2, 2, 5, 3}, RoomType::Path, 0.5f, 2, 2);
  const int single = addRoom(m, {4, 1, 1, 1}, RoomType::Path, 0.5f, 4, 1);
  World w(config(3));
  useMap(w, m);

  // A failed pick must leave out untouched, which the -7 sentinel detects.
  Vec2 out{-7, -7};
  EXPECT_FALSE(w.randomFreeCell(w.map.rooms[walled], out, 0));  // walls and water only
  EXPECT_EQ(out, (Vec2{-7, -7}));

  // Snapshotting the rng state lets the check below catch any draw at all.
  const u64 before = w.rng.state;
  ASSERT_TRUE(w.randomFreeCell(w.map.rooms[single], out, 0));
  EXPECT_EQ(out, tileCentre(4, 1));
  EXPECT_EQ(w.rng.state, before);  // a one-tile room draws nothing

  // Players crowding every tile only delay the pick: late attempts take any.
  addPlayerAt(w, tileCentre(4, 3));
  for (int i = 0; i < 50; ++i) {
    // The third argument is 1000 here against 0 above; whatever the retries, every pick must still
    // land on a floor tile, never wall or water.
    ASSERT_TRUE(w.randomFreeCell(w.map.rooms[ring], out, 1000));
    EXPECT_EQ(w.map.tileAt(tileOf(out.x), tileOf(out.y)), Tile::Floor);
  }
}

TEST(Waves, FirstWavesKeepClearOfTheDoor) {
  // 5 x 5 tiles with the door in a corner: only the far corner tiles lie
  // more than 200 units from it.
  Map m = openFloor(5, 5);
  const int r = addRoom(m, {1, 1, 5, 5}, RoomType::Path, 0.9f, 1, 1);
  World w(config(8, 4));
  useMap(w, m);
  // useMap resets room states, so wavesLeft is set by hand; spawnWave(r, false) places a first
  // wave and lowers it to 2.
  w.roomStates[r].wavesLeft = 3;
  w.spawnWave(r, false);
  const Vec2 door = tileCentre(1, 1);
  // lastWave and alive both equal the number actually placed, which falls short of waveSize
  // because only the far corner tiles qualify.
  EXPECT_EQ(w.roomStates[r].lastWave, static_cast<int>(w.enemies.size()));
  EXPECT_EQ(w.roomStates[r].alive, static_cast<int>(w.enemies.size()));
  EXPECT_EQ(w.roomStates[r].wavesLeft, 2);
  EXPECT_LT(static_cast<int>(w.enemies.size()), w.waveSize(w.map.rooms[r]));
  // distSq compares squared distances, so 40000 stands for the 200-unit clearance.
  for (const Enemy& e : w.enemies) EXPECT_GT(distSq(e.pos, door), 40000.0f);

  // A room entirely within 200 units of its door places nobody.
  Map tiny = openFloor(4, 4);
  const int t = addRoom(tiny, {1, 1, 4, 4}, RoomType::Path, 0.9f, 1, 1);
  // useMap clears enemies and room states, so an empty list afterwards comes from this call alone.
  useMap(w, tiny);
  w.spawnWave(t, false);
  EXPECT_TRUE(w.enemies.empty());
  EXPECT_EQ(w.roomStates[t].lastWave, 0);
}

TEST(Waves, ReinforcementsGrowWithLivingPlayersInTheRoom) {
  // 15 x 18 tiles (area factor 1) at danger 0.87 on level 1: waveSize 12.
  Map m = openFloor(30, 18);
  const int r = addRoom(m, {1, 1, 15, 18}, RoomType::Path, 0.87f, 1, 1);
  addRoom(m, {16, 1, 15, 18}, RoomType::Side, 0.87f, 16, 1);
  const struct {
    int inRoom, deadInRoom, outside, placed;
  } cases[] = {{0, 0, 3, 9}, {1, 0, 2, 9}, {1, 2, 0, 9}, {3, 0, 0, 15}, {3, 0, 2, 15}};
  for (const auto& c : cases) {
    World w(config(12));
    useMap(w, m);
    ASSERT_EQ(w.waveSize(w.map.rooms[r]), 12);
    for (int i = 0; i < c.inRoom + c.deadInRoom; ++i) {
      Player& p = addPlayerAt(w, tileCentre(2 + 2 * i, 2));
      if (i >= c.inRoom) p.alive = 0;
    }
    for (int i = 0; i < c.outside; ++i) addPlayerAt(w, tileCentre(20 + i, 5));
    const int players = static_cast<int>(w.players.size());
    // Drains the events of setup so the WarpIn count below covers this spawn only.
    w.takeEvents();
    // With true the wave goes to pendingEnemies, already awake and warping in, while the live list
    // stays empty until sweep moves it over.
    w.spawnWave(r, true);

    ASSERT_EQ(static_cast<int>(w.pendingEnemies.size()), c.placed) << c.inRoom;
    EXPECT_TRUE(w.enemies.empty());
    EXPECT_EQ(w.roomStates[r].lastWave, c.placed);
    EXPECT_EQ(w.roomStates[r].alive, c.placed);
    // Health scales with every player in the world, dead or outside included: 1 + 0.4 per extra
    // player, so the case with one living and two dead in the room gives 3 players and 1.8.
    const f32 party = 1 + 0.4f * static_cast<f32>(players - 1);
    for (const Enemy& e : w.pendingEnemies) {
      EXPECT_TRUE(e.awake);
      EXPECT_GE(e.warpIn, 0.9f);
      EXPECT_LT(e.warpIn, 1.3f);
      EXPECT_EQ(e.hp, e.maxHp);
      EXPECT_NEAR(e.maxHp / e.baseHp, party, 1e-5f);
    }
    int warps = 0;
    for (const Event& ev : w.takeEvents()) warps += ev.kind == EventKind::WarpIn;
    EXPECT_EQ(warps, c.placed);
    w.sweep();
    EXPECT_EQ(static_cast<int>(w.enemies.size()), c.placed);
  }
}

TEST(Waves, EliteCapsHoldPerWaveAndPerRoom) {
  Map m = openFloor(30, 30);
  const int r = addRoom(m, {1, 1, 30, 30}, RoomType::Path, 1.0f, 1, 1);
  World w(config(21, 10));
  useMap(w, m);
  // Two living Elites already: no wave may add a third.
  w.enemies.push_back(enemyAt(900, EnemyKind::Elite, tileCentre(3, 3)));
  w.enemies.back().room = r;
  w.pendingEnemies.push_back(enemyAt(901, EnemyKind::Elite, tileCentre(5, 3)));
  w.pendingEnemies.back().room = r;
  // Each round trims the pending list back to the preplaced Elite so waves never pile up; the
  // Elite count must stay exactly 1, meaning no wave added one while two already lived.
  for (int i = 0; i < 100; ++i) {
    w.spawnWave(r, true);
    ASSERT_EQ(countKind(w.pendingEnemies, r, EnemyKind::Elite), 1);
    w.pendingEnemies.resize(1);
  }
  // One dead Elite frees one place, which the next wave may take once.
  w.enemies[0].dead = 1;
  int waves = 0;
  // Repeats until a wave takes the freed place or 500 waves pass; no wave may push the count past
  // 2, and reaching 2 before the limit shows the freed place is reachable.
  do {
    w.pendingEnemies.resize(1);
    w.spawnWave(r, true);
    ++waves;
    ASSERT_LE(countKind(w.pendingEnemies, r, EnemyKind::Elite), 2);
  } while (countKind(w.pendingEnemies, r, EnemyKind::Elite) < 2 && waves < 500);
  EXPECT_LT(waves, 500);
}

TEST(Waves, NextWaveWaitsForSurvivorsAndAPlayerInTheRoom) {
  Map m = openFloor(30, 18);
  const int r = addRoom(m, {1, 1, 15, 18}, RoomType::Path, 0.87f, 1, 1);
  World w(config(30));
  useMap(w, m);
  // With danger 0.87 the room's waveSize is 12, and populateLevel is expected to place all 12 of
  // the first wave.
  w.populateLevel();
  RoomState& st = w.roomStates[r];
  ASSERT_EQ(st.wavesLeft, 2);  // danger 0.6 or more: three waves
  ASSERT_EQ(st.lastWave, 12);
  const int threshold = 3;     // floor(0.3 * 12)

  // The player starts outside the room at column 20; entered is set directly instead of by walking
  // in.
  Player& p = addPlayerAt(w, tileCentre(20, 5));
  st.entered = 1;
  // killOne flags the first living enemy dead and lowers alive by hand so the two stay in step
  // without a tick.
  auto killOne = [&] {
    for (Enemy& e : w.enemies)
      if (!e.dead) {
        e.dead = 1;
        st.alive -= 1;
        return;
      }
  };
  // Runs updateRooms once per tick and returns the first tick on which pending enemies appear, or
  // -1 if none appear within the limit.
  auto ticksUntilWave = [&](int limit) {
    for (int t = 1; t <= limit; ++t) {
      w.updateRooms();
      if (!w.pendingEnemies.empty()) return t;
    }
    return -1;
  };

  while (st.alive > threshold + 1) killOne();
  p.move.pos = tileCentre(5, 5);
  p.room = r;
  EXPECT_EQ(ticksUntilWave(200), -1);  // one survivor too many

  killOne();
  p.room = -1;
  EXPECT_EQ(ticksUntilWave(200), -1);  // nobody in the room
  p.room = r;
  EXPECT_EQ(ticksUntilWave(30), -1);
  p.room = -1;                          // leaving keeps the time spent
  EXPECT_EQ(ticksUntilWave(100), -1);
  p.room = r;
  // Counting the 30 earlier ticks spent in the room, the wave comes on the 48th or 49th tick of
  // presence in all, so the timer paused, not reset, during the 100 ticks away.
  const int more = ticksUntilWave(100);
  EXPECT_GE(more, 18);  // 48 ticks make 0.8 s; the wave needs more than that
  EXPECT_LE(more, 19);
  EXPECT_EQ(st.wavesLeft, 1);
  EXPECT_EQ(st.reinforceTimer, 0);
  // This wave places 9, not 12: one living player is in the room, which as in the reinforcement
  // test gives three quarters of waveSize, and alive becomes the 3 survivors plus 9.
  EXPECT_EQ(st.lastWave, 9);
  EXPECT_EQ(st.alive, threshold + 9);
}

TEST(Waves, WakingABossRescalesItForTheLivingParty) {
  Map m = openFloor(20, 10);
  const int r = addRoom(m, {1, 1, 10, 10}, RoomType::Boss, 0.5f, 1, 1);
  World w(config(5, 2));
  useMap(w, m);
  // Four players with the last one dead; the expected 2.2 times base health and shield is the
  // pinned factor for that party.
  for (int i = 0; i < 4; ++i) addPlayerAt(w, tileCentre(15, 2 + i));
  w.players[3].alive = 0;
  w.enemies.push_back(w.makeEnemy(EnemyKind::Boss, tileCentre(5, 5), r, 0.5f, 1));
  w.enemies.push_back(w.makeEnemy(EnemyKind::Scout, tileCentre(3, 3), r, 0.5f, 0));
  w.enemies.push_back(w.makeEnemy(EnemyKind::Scout, tileCentre(15, 3), -1, 0.5f, 0));
  w.enemies.push_back(w.makeEnemy(EnemyKind::Gunner, tileCentre(4, 3), r, 0.5f, 0));
  w.enemies[3].dead = 1;
  Enemy& boss = w.enemies[0];
  // Health and state are disturbed first so the wake is seen to refill health to the new maximum
  // and put state back to 0.
  boss.hp = 10;
  boss.state = 1;
  w.takeEvents();

  w.wakeRoom(r);
  EXPECT_TRUE(boss.awake);
  EXPECT_FLOAT_EQ(boss.maxHp, 2.2f * boss.baseHp);
  EXPECT_EQ(boss.hp, boss.maxHp);
  EXPECT_FLOAT_EQ(boss.maxShield, 2.2f * boss.baseShield);
  EXPECT_EQ(boss.shield, boss.maxShield);
  EXPECT_EQ(boss.state, 0);
  EXPECT_EQ(boss.actionTimer, 1.3f);
  EXPECT_TRUE(w.enemies[1].awake);
  EXPECT_FALSE(w.enemies[2].awake);  // another room
  EXPECT_FALSE(w.enemies[3].awake);  // dead
  const auto events = w.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::BossAwoke);
  EXPECT_EQ(events[0].a, 1);
  EXPECT_EQ(events[0].b, 0);

  w.wakeRoom(r);  // awake already: nothing again
  EXPECT_TRUE(w.takeEvents().empty());
}

// The whole population of many levels: wave sizes, door clearance, Elite
// caps, side rooms and both bosses.
TEST(Waves, PopulatedLevelsKeepTheirRules) {
  // 200 seeds times 10 levels makes 2000 generated worlds; SCOPED_TRACE names the failing seed and
  // level.
  const u32 seeds = 200;
  for (u32 seed = 1; seed <= seeds; ++seed) {
    for (int level = 1; level <= 10; ++level) {
      World w(config(seed, level));
      SCOPED_TRACE("seed " + std::to_string(seed) + " level " + std::to_string(level));
      std::set<u16> ids;
      for (const Enemy& e : w.enemies) {
        // insert returns false on a repeated id, so every enemy of a level carries a distinct id.
        EXPECT_TRUE(ids.insert(e.id).second);
        EXPECT_NE(e.id, 0);
        EXPECT_FALSE(e.awake);
        // Bosses skip the tile checks; their exact spot is checked below against the room centre.
        if (e.kind == EnemyKind::Boss) continue;
        const int col = tileOf(e.pos.x), row = tileOf(e.pos.y);
        EXPECT_EQ(w.map.tileAt(col, row), Tile::Floor);
        EXPECT_FALSE(w.map.blocksMove(col, row));
        EXPECT_EQ(w.map.roomAt(e.pos), e.room);
      }

      int bosses = 0;
      for (int r = 0; r < static_cast<int>(w.map.rooms.size()); ++r) {
        const Room& room = w.map.rooms[r];
        const RoomState& st = w.roomStates[r];
        int mine = 0, elites = 0, bossesHere = 0;
        for (const Enemy& e : w.enemies) {
          if (e.room != r) continue;
          ++mine;
          elites += e.kind == EnemyKind::Elite;
          bossesHere += e.kind == EnemyKind::Boss;
        }
        bosses += bossesHere;
        switch (room.type) {
          case RoomType::Start:
            EXPECT_EQ(mine, 0);
            break;
          case RoomType::Path: {
            const int n = w.waveSize(room);
            EXPECT_GE(n, 5);
            EXPECT_LE(n, 22);
            EXPECT_LE(mine, n);
            EXPECT_EQ(st.lastWave, mine);
            EXPECT_EQ(st.alive, mine);
            // One wave is already placed, so wavesLeft is the total minus one, the total being 1,
            // 2 or 3 waves for danger below 0.2, below 0.6, or higher.
            EXPECT_EQ(st.wavesLeft, (room.danger < 0.2f ? 1 : room.danger < 0.6f ? 2 : 3) - 1);
            EXPECT_LE(elites, 1);
            const Vec2 door = tileCentre(room.doorX, room.doorY);
            for (const Enemy& e : w.enemies) {
              if (e.room == r) {
                EXPECT_GT(distSq(e.pos, door), 40000.0f);
              }
            }
            // The remaining waves: each adds at most one Elite, the room
            // holds at most two.
            while (w.roomStates[r].wavesLeft > 0) {
              const int before = countKind(w.pendingEnemies, r, EnemyKind::Elite);
              const std::size_t count = w.pendingEnemies.size();
              w.spawnWave(r, true);
              const int added = countKind(w.pendingEnemies, r, EnemyKind::Elite) - before;
              EXPECT_LE(added, 1);
              EXPECT_LE(elites + before + added, 2);
              // No players exist in these worlds, so each reinforcement adds at most three
              // quarters of waveSize, rounded down by integer division: 12 gives 9.
              EXPECT_LE(w.pendingEnemies.size() - count, static_cast<std::size_t>(3 * n / 4));
            }
            break;
          }
          case RoomType::Side: {
            // Side rooms hold up to min(level / 2, 3) + 4 non-Elites: 4 on level 1, 5 on levels 2
            // and 3, 6 on levels 4 and 5, and 7 from level 6.
            EXPECT_LE(mine - elites, std::min(level / 2, 3) + 4);
            EXPECT_LE(elites, room.danger > 0.3f ? 1 : 0);
            // Gunner, Scout, Gunner ... unless a tile was not found.
            const bool full = mine - elites == std::min(level / 2, 3) + 4;
            // k counts only the non-Elites in list order, so the alternation is checked on them
            // alone.
            int k = 0;
            for (const Enemy& e : w.enemies) {
              if (e.room != r || e.kind == EnemyKind::Elite) continue;
              EXPECT_TRUE(e.kind == EnemyKind::Gunner || e.kind == EnemyKind::Scout);
              if (full) {
                EXPECT_EQ(e.kind, k % 2 == 0 ? EnemyKind::Gunner : EnemyKind::Scout);
              }
              ++k;
            }
            // Side rooms are filled once: no later waves and no living count for a wave to wait
            // on.
            EXPECT_EQ(st.wavesLeft, 0);
            EXPECT_EQ(st.alive, 0);
            break;
          }
          case RoomType::Boss:
          case RoomType::Secret:
            EXPECT_EQ(bossesHere, 1);
            EXPECT_EQ(mine, 1);
            break;
        }
      }

      const Enemy* boss = w.enemy(w.bossId);
      ASSERT_NE(boss, nullptr);
      EXPECT_EQ(boss->kind, EnemyKind::Boss);
      EXPECT_EQ(boss->room, w.map.bossRoom);
      // The boss variant cycles 0, 1, 2 with level, so level 4 starts over at 0.
      EXPECT_EQ(boss->variant, (level - 1) % 3);
      EXPECT_EQ(boss->secret, 0);
      // A permanent Regen buff, timer at least 1e9, appears from level 3 on and never before.
      EXPECT_EQ(boss->buffs[idx(BuffId::Regen)] >= 1e9f, level >= 3);
      const Room& br = w.map.rooms[w.map.bossRoom];
      // The boss stands at (x + w / 2) x kTile on each axis, the room's exact centre, so an
      // even-sized room puts it on the line between two tiles.
      EXPECT_EQ(boss->pos, (Vec2{(br.x + br.w / 2.0f) * kTile, (br.y + br.h / 2.0f) * kTile}));

      EXPECT_EQ(bosses, w.map.secretRoom >= 0 ? 2 : 1);
      if (w.map.secretRoom >= 0) {
        const Enemy* s = w.enemy(w.secretBossId);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->room, w.map.secretRoom);
        EXPECT_EQ(s->variant, 3);
        EXPECT_EQ(s->secret, 1);
        EXPECT_EQ(s->radius, 34);
        // A fresh strength-1 variant-3 Boss is the yardstick: the secret boss has 80 percent of
        // its health as current, maximum and base alike, the same shield and 15 percent more
        // damage.
        const Enemy ref = w.makeEnemy(EnemyKind::Boss, {}, -1, 1.0f, 3);
        EXPECT_EQ(s->hp, 0.8f * ref.maxHp);
        EXPECT_EQ(s->maxHp, s->hp);
        EXPECT_EQ(s->baseHp, s->hp);
        EXPECT_EQ(s->shield, ref.shield);
        EXPECT_EQ(s->damageMul, ref.damageMul * 1.15f);
      } else {
        EXPECT_EQ(w.secretBossId, 0);
      }
    }
  }
}

// Grid, distance field and movement.

TEST(EnemyGrid, HoldsLivingEnemiesInClampedCells) {
  World w(config(1));
  useMap(w, openFloor(10, 10));  // 480 units: 6 x 6 cells
  ASSERT_EQ(w.gridCols, 6);
  // Spots: one in the corner cell, one left of the map, one far past its far corner, one to be
  // dead and one warping in; the outside ones must be clamped into border cells.
  const Vec2 spots[] = {{10, 10}, {-50, 200}, {1e7f, 1e7f}, {200, 10}, {100, 100}};
  for (u16 i = 0; i < 5; ++i) w.enemies.push_back(enemyAt(i + 1, EnemyKind::Scout, spots[i]));
  w.enemies[3].dead = 1;
  w.enemies[4].warpIn = 1;  // warping in still counts
  w.rebuildGrid();

  auto near = [&](Vec2 c, f32 r) {
    std::vector<u32> seen;
    w.forEnemiesNear(c, r, [&](u32 i) { seen.push_back(i); });
    return seen;
  };
  // Queries return indexes into enemies; the dead enemy, index 3, is never listed, and query
  // points outside the map are clamped the same way stored positions are.
  EXPECT_EQ(near({10, 10}, 5), (std::vector<u32>{0}));
  EXPECT_EQ(near({10, 10}, 100), (std::vector<u32>{0, 4}));
  EXPECT_EQ(near({-500, 200}, 10), (std::vector<u32>{1}));  // outside: border cells
  EXPECT_EQ(near({1e9f, 1e9f}, 10), (std::vector<u32>{2}));
  EXPECT_EQ(near({240, 240}, 1e6f), (std::vector<u32>{0, 4, 1, 2}));  // row by row

  // Clearing touches only used cells and leaves no stale entries.
  w.enemies.resize(1);
  w.enemies[0].pos = {460, 460};
  w.rebuildGrid();
  EXPECT_EQ(near({240, 240}, 1e6f), (std::vector<u32>{0}));
  EXPECT_EQ(w.gridUsed.size(), 1u);
}

TEST(EnemyGrid, StaysValidBetweenTicksAfterEnemiesDie) {
  World w(config(77, 4));
  addPlayerAt(w, w.spawnPoint(0));
  // Level 4 with seed 77 populates more than 40 enemies, so killing every other one thins many
  // cells at once.
  ASSERT_GT(w.enemies.size(), 40u);
  w.step();
  // Deaths and arrivals at the end of a tick.
  for (std::size_t i = 0; i < w.enemies.size(); i += 2) w.enemies[i].dead = 1;
  // The newcomer is queued on a living enemy's spot; after sweep the grid must match the compacted
  // list with the newcomer last.
  w.pendingEnemies.push_back(w.makeEnemy(EnemyKind::Scout, w.enemies[1].pos, -1, 0, 0));
  const u16 late = w.pendingEnemies.back().id;
  w.sweep();

  // What an action between ticks sees: every listed index names a living
  // enemy of the list, each exactly once.
  std::vector<int> hits(w.enemies.size(), 0);
  bool inRange = true;
  // A radius of 1e6 around the origin covers the whole map, so each living enemy must be listed
  // once and no index may run past the list.
  w.forEnemiesNear({0, 0}, 1e6f, [&](u32 i) {
    if (i >= w.enemies.size()) {
      inRange = false;
      return;
    }
    hits[i] += 1;
  });
  EXPECT_TRUE(inRange);
  EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int h) { return h == 1; }));
  EXPECT_EQ(w.enemies.back().id, late);

  // A point query right where the newcomer stands finds it.
  bool found = false;
  w.forEnemiesNear(w.enemies.back().pos, 1, [&](u32 i) { found = found || w.enemies[i].id == late; });
  EXPECT_TRUE(found);
}

TEST(EnemyMovement, TwinsPartAlongTheirIdAngles) {
  World w(config(1));
  useMap(w, openFloor(10, 10));
  const Vec2 at{200, 200};
  w.enemies.push_back(enemyAt(1, EnemyKind::Scout, at));
  w.enemies.push_back(enemyAt(2, EnemyKind::Scout, at));
  w.rebuildGrid();
  // Both Scouts share one spot and want no motion; the push goes out at an angle of 2.4 radians
  // times the id, 2.4 for id 1 and 4.8 for id 2, and with rate 60 the velocity takes its full
  // value in one tick.
  w.moveEnemy(w.enemies[0], {}, 60);
  EXPECT_NEAR(w.enemies[0].vel.x, 20 * std::cos(2.4f), 1e-4f);
  EXPECT_NEAR(w.enemies[0].vel.y, 20 * std::sin(2.4f), 1e-4f);
  // The first Scout is put back so the second sees the same overlap from its own side.
  w.enemies[0].pos = at;
  w.enemies[0].vel = {};
  w.moveEnemy(w.enemies[1], {}, 60);
  EXPECT_NEAR(w.enemies[1].vel.x, 20 * std::cos(4.8f), 1e-4f);
  EXPECT_NEAR(w.enemies[1].vel.y, 20 * std::sin(4.8f), 1e-4f);

  // Pairwise separation: the earlier one along its angle, the later opposite.
  w.enemies[1].pos = at;
  w.separateCharacters();
  const Vec2 a = w.enemies[0].pos - at, b = w.enemies[1].pos - at;
  EXPECT_NEAR(std::atan2(a.y, a.x), 2.4f, 1e-4f);
  EXPECT_NEAR(a.x, -b.x, 1e-3f);
  EXPECT_NEAR(a.y, -b.y, 1e-3f);
  EXPECT_NEAR(length(w.enemies[0].pos - w.enemies[1].pos), 22, 1e-3f);
}

TEST(EnemyMovement, SeparationIsCappedAndVelocitySmoothed) {
  World w(config(1));
  useMap(w, openFloor(10, 10));
  // Twelve Gunners sit 0.5 apart on one row, all east of the first but for itself.
  for (u16 i = 0; i < 12; ++i) w.enemies.push_back(enemyAt(i + 1, EnemyKind::Gunner, {200.0f + i * 0.5f, 200}));
  w.rebuildGrid();
  Enemy& e = w.enemies[0];
  w.moveEnemy(e, {}, 60);
  // However many neighbours push, the summed push is capped, so the first Gunner leaves at exactly
  // 160 units per second.
  EXPECT_NEAR(length(e.vel), 160, 1e-3f);
  EXPECT_LT(e.vel.x, 0);  // pushed away from the crowd to its east

  Enemy& lone = w.enemies.emplace_back(enemyAt(50, EnemyKind::Boss, {300, 300}));
  // The rate 10 at 60 ticks per second blends a sixth of the way: velocity goes from 0 to 20
  // toward 120, and position advances by that new velocity times 1/60.
  w.moveEnemy(lone, {120, 0}, 10);  // a sixth of the way per tick
  EXPECT_FLOAT_EQ(lone.vel.x, 20);
  EXPECT_NEAR(lone.pos.x, 300 + 20.0f / 60.0f, 1e-4f);
}

TEST(EnemyMovement, BossesHoldTheirGroundInPairs) {
  const struct {
    EnemyKind first, second;
    f32 firstShare;
  } cases[] = {
      {EnemyKind::Boss, EnemyKind::Boss, 0},
      {EnemyKind::Boss, EnemyKind::Scout, 0},
      {EnemyKind::Scout, EnemyKind::Boss, 1},
      {EnemyKind::Scout, EnemyKind::Scout, 0.5f},
  };
  for (const auto& c : cases) {
    World w(config(1));
    useMap(w, openFloor(20, 20));
    w.enemies.push_back(enemyAt(1, c.first, {400, 400}));
    w.enemies.push_back(enemyAt(2, c.second, {410, 400}));
    w.rebuildGrid();
    // overlap is the two radii minus the 10-unit gap; firstShare is the part of it the first enemy
    // moves west, the rest moving the second east. A Boss never yields to a non-Boss, and between
    // two Bosses the earlier one stays put.
    const f32 overlap = w.enemies[0].radius + w.enemies[1].radius - 10;
    w.separateCharacters();
    EXPECT_NEAR(w.enemies[0].pos.x, 400 - overlap * c.firstShare, 1e-3f);
    EXPECT_NEAR(w.enemies[1].pos.x, 410 + overlap * (1 - c.firstShare), 1e-3f);
    EXPECT_EQ(w.enemies[0].pos.y, 400);
  }
}

TEST(EnemyMovement, DashingPlayersPassThroughEnemies) {
  World w(config(1));
  useMap(w, openFloor(10, 10));
  Player& p = addPlayerAt(w, {200, 200});
  const struct {
    EnemyKind kind;
    f32 dash;
    bool alive;
    f32 pushed;  // distance moved
  } cases[] = {
      {EnemyKind::Scout, 0, true, 24 - 10},
      {EnemyKind::Scout, 0.1f, true, 0},
      {EnemyKind::Scout, 0, false, 0},
      {EnemyKind::Boss, 0, true, 3},  // capped per player and call
  };
  for (const auto& c : cases) {
    p.move.dashTime = c.dash;
    p.alive = c.alive;
    Enemy e = enemyAt(7, c.kind, {210, 200});
    // keepOffPlayers returns whether it moved the enemy; a Scout 10 units from the player overlaps
    // by 14 and is pushed the whole way, while dashing or dead players push nothing.
    EXPECT_EQ(w.keepOffPlayers(e), c.pushed > 0);
    EXPECT_NEAR(e.pos.x - 210, c.pushed, 1e-3f);
    EXPECT_EQ(e.pos.y, 200);
  }
  // On the very spot: out along the id angle.
  p.move.dashTime = 0;
  p.alive = 1;
  Enemy e = enemyAt(3, EnemyKind::Scout, {200, 200});
  EXPECT_TRUE(w.keepOffPlayers(e));
  // Id 3 gives 3 x 2.4 = 7.2 radians, which atan2 reports wrapped into the range from minus pi to
  // pi.
  EXPECT_NEAR(std::atan2(e.pos.y - 200, e.pos.x - 200), std::remainder(7.2f, 2 * kPi), 1e-4f);
}

// Inside the tick keepOffPlayers looks players up in the per-tick index;
// every push must come out as the whole list gives it, bit for bit.
TEST(EnemyMovement, IndexedPlayerPushesMatchTheWholeList) {
  World w(config(1));
  useMap(w, openFloor(40, 40));
  for (int i = 0; i < 70; ++i) addPlayerAt(w, {-500, -500});  // two words of the index
  // Runs the same enemy once on the whole-list path and once on the index, and demands the same
  // returned flag and exactly equal coordinates.
  auto bothWays = [&](Enemy e) {
    Enemy plain = e;
    // playersIndexed is cleared by hand around each indexed call so the next plain run really
    // takes the list path.
    w.playersIndexed = false;
    const bool pushedPlain = w.keepOffPlayers(plain);
    w.indexPlayers();
    const bool pushed = w.keepOffPlayers(e);
    w.playersIndexed = false;
    EXPECT_EQ(pushed, pushedPlain);
    EXPECT_EQ(e.pos.x, plain.pos.x);
    EXPECT_EQ(e.pos.y, plain.pos.y);
    return e.pos;
  };

  // A train of players, each just behind where the last push leaves the
  // enemy, carries it far past the reach of the index, across both words.
  const Enemy scout = enemyAt(1, EnemyKind::Scout, {300.5f, 800});
  const f32 step = scout.radius + kBodyRadius - 0.5f;
  // Players 50 to 69 stand one step apart on the enemy's row; each push leaves the enemy 0.5 past
  // the next player, so after 20 pushes it is at 300.5 + 20 steps, while players 0 to 49 stay far
  // off at -500.
  for (int i = 50; i < 70; ++i) w.players[i].move.pos = {300 + step * static_cast<f32>(i - 50), 800};
  const Vec2 end = bothWays(scout);
  EXPECT_NEAR(end.x, 300.5f + 20 * step, 1e-2f);

  // Crowds around enemies of every kind, some players dead or dashing.
  Rng rng;
  rng.seed(4, 4);
  // 400 trials: clusters 40 or 160 wide, one player in eight dead, one in six dashing, and a kind
  // drawn from the first eight kinds.
  for (int trial = 0; trial < 400; ++trial) {
    const Vec2 centre{200 + 1200 * rng.unit(), 200 + 1200 * rng.unit()};
    for (Player& p : w.players) {
      const f32 spread = rng.below(2) ? 40 : 160;
      p.move.pos = centre + Vec2{spread * (rng.unit() - 0.5f), spread * (rng.unit() - 0.5f)};
      p.alive = rng.below(8) != 0;
      p.move.dashTime = rng.below(6) == 0 ? 0.1f : 0;
    }
    if (trial % 4 == 0) w.players[trial % 70].move.pos = centre;  // right on the spot
    const auto kind = static_cast<EnemyKind>(rng.below(8));
    bothWays(enemyAt(static_cast<u16>(trial + 1), kind, centre));
  }
}

// Scatters the players in clumps around `centre`, some dead or dashing.
void scatterPlayers(World& w, Rng& rng, Vec2 centre) {
  for (Player& p : w.players) {
    const f32 spread = rng.below(2) ? 60 : 400;
    p.move.pos = centre + Vec2{spread * (rng.unit() - 0.5f), spread * (rng.unit() - 0.5f)};
    p.alive = rng.below(8) != 0;
    p.move.dashTime = rng.below(6) == 0 ? 0.1f : 0;
    // Rooms -1, 0 and 1 give room-filtered queries both matching and non-matching players; health
    // 30 with no shield or spawn guard lets the bullets below change health and life.
    p.room = static_cast<i32>(rng.below(3)) - 1;
    p.hp = 30;
    p.shield = 0;
    p.spawnGuard = 0;
  }
}

// Target choice and bullets read the per-tick player index too; they must
// choose and hit as the whole list does, players who die meanwhile included.
TEST(EnemyMovement, IndexedTargetsAndBulletHitsMatchTheWholeList) {
  World w(config(1));
  useMap(w, openFloor(60, 60));
  for (int i = 0; i < 70; ++i) addPlayerAt(w, {-500, -500}, static_cast<PlayerClass>(i % 3));
  Rng rng;
  rng.seed(6, 6);
  for (int trial = 0; trial < 200; ++trial) {
    const Vec2 centre{300 + 1800 * rng.unit(), 300 + 1800 * rng.unit()};
    scatterPlayers(w, rng, centre);
    w.bullets.clear();
    for (int b = 0; b < 60; ++b) {
      const Vec2 at = centre + Vec2{500 * (rng.unit() - 0.5f), 500 * (rng.unit() - 0.5f)};
      const f32 a = 6.2831855f * rng.unit();
      const f32 speed = 200 + 900 * rng.unit();
      const bool dose = rng.below(4) == 0;
      // A quarter of the bullets are heal doses carrying a random player's id; the rest are enemy
      // shots carrying 0.
      w.spawnBullet(dose ? BulletKind::HealDose : BulletKind::EnemyShot, at, Vec2{std::cos(a), std::sin(a)} * speed,
                    8, 2, dose, dose ? w.players[rng.below(70)].id : 0);
    }
    // The copy is taken before indexing, so plain runs the whole-list path from identical state.
    World plain = w;
    plain.playersIndexed = false;
    w.indexPlayers();
    // The same player dies in both worlds after the index is built; the indexed world must then
    // pass over that player just as the plain one does.
    w.players[trial % 70].alive = 0;  // dies after the index was taken
    plain.players[trial % 70].alive = 0;

    for (int q = 0; q < 40; ++q) {
      const Vec2 at = centre + Vec2{2400 * (rng.unit() - 0.5f), 2400 * (rng.unit() - 0.5f)};
      const f32 reach = rng.below(2) ? 1200.0f : 300.0f;
      const int room = static_cast<int>(rng.below(3)) - 1;
      const Player* a = w.nearestPlayer(at, reach, room);
      const Player* b = plain.nearestPlayer(at, reach, room);
      ASSERT_EQ(a ? a->id : 0, b ? b->id : 0);
    }

    w.updateBullets();
    plain.updateBullets();
    // Cleared before the next trial rebuilds it, so no index from an old layout carries over.
    w.playersIndexed = false;
    for (std::size_t i = 0; i < w.players.size(); ++i) {
      ASSERT_EQ(w.players[i].hp, plain.players[i].hp);
      ASSERT_EQ(w.players[i].alive, plain.players[i].alive);
    }
    ASSERT_EQ(w.bullets.size(), plain.bullets.size());
    for (std::size_t i = 0; i < w.bullets.size(); ++i) {
      ASSERT_EQ(w.bullets[i].dead, plain.bullets[i].dead);
      ASSERT_EQ(w.bullets[i].pos, plain.bullets[i].pos);
    }
    // Equal event counts show both paths reported the same number of hits and kills.
    ASSERT_EQ(w.takeEvents().size(), plain.takeEvents().size());
  }
}

TEST(FlowField, ReachesSeventyStepsAndNoFurther) {
  // One row of 90 floor tiles: the distance field counts steps out from each living player's tile
  // and stops after 70.
  Map m = openFloor(90, 1);
  World w(config(1));
  useMap(w, m);
  Player& p = addPlayerAt(w, tileCentre(1, 1));
  // The dead player at column 80 seeds nothing, so that tile stays unreached.
  Player& dead = addPlayerAt(w, tileCentre(80, 1));
  dead.alive = 0;
  addPlayerAt(w, {-100, -100});  // outside the map: seeds nothing
  w.rebuildFlow();
  auto at = [&](int col) { return w.flow[w.map.index(col, 1)]; };
  EXPECT_EQ(at(1), 0);
  // Column 40 is 39 steps from the player's column 1.
  EXPECT_EQ(at(40), 39);
  EXPECT_EQ(at(71), 70);
  EXPECT_EQ(at(72), kFlowUnreached);
  EXPECT_EQ(at(80), kFlowUnreached);
  EXPECT_EQ(at(0), kFlowUnreached);  // wall

  // A point off-centre in the last reached tile still points west, toward lower distances.
  EXPECT_EQ(w.flowDir(tileCentre(71, 1) + Vec2{5, 3}).x < 0, true);
  EXPECT_LT(w.flowDir(tileCentre(72, 1)).x, 0);     // unreached, beside a reached tile
  EXPECT_EQ(w.flowDir(tileCentre(73, 1)), Vec2{});  // unreached all round
  EXPECT_EQ(w.flowDir(tileCentre(1, 1)), Vec2{});   // the player's own tile
  EXPECT_EQ(w.flowDir({-5, 20}), Vec2{});

  // A second player nearer by shortens paths; the queue keeps its storage.
  addPlayerAt(w, tileCentre(60, 1));
  w.rebuildFlow();
  // The data pointer is read after one rebuild and compared after another, which shows the queue
  // is reused.
  const auto* storage = w.flowQueue.data();
  w.rebuildFlow();
  EXPECT_EQ(w.flowQueue.data(), storage);
  // Column 72 is now 12 steps from the player at 60, while column 30 keeps 29 from the first
  // player: each tile takes the nearer seed.
  EXPECT_EQ(at(72), 12);
  EXPECT_EQ(at(30), 29);
  (void)p;
}

TEST(FlowField, DiagonalStepsNeverCutPastWalls) {
  // Player at P; the enemy at E would save a step going north-east, but the
  // wall east of it (or north of it) forbids that diagonal.
  const struct {
    const char* art[5];
    Vec2 expect;
  } cases[] = {
      {{"######",
        "#....#",
        "#...P#",
        "#E#..#",
        "######"},
       {0, -1}},
      {{"######",
        "#....#",
        "##..P#",
        "#E...#",
        "######"},
       {1, 0}},
      {{"######",
        "#....#",
        "#...P#",
        "#E...#",
        "######"},
       {std::sqrt(0.5f), -std::sqrt(0.5f)}},
  };
  for (const auto& c : cases) {
    World w(config(1));
    useMap(w, test::mapFromArt({c.art[0], c.art[1], c.art[2], c.art[3], c.art[4]}));
    int ec = 0, er = 0, pc = 0, pr = 0;
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; c.art[row][col]; ++col) {
        if (c.art[row][col] == 'E') ec = col, er = row;
        if (c.art[row][col] == 'P') pc = col, pr = row;
      }
    }
    // The E and P tiles are set to floor explicitly before the player is placed and the field
    // built.
    w.map.tiles[w.map.index(ec, er)] = Tile::Floor;
    w.map.tiles[w.map.index(pc, pr)] = Tile::Floor;
    addPlayerAt(w, tileCentre(pc, pr));
    w.rebuildFlow();
    // Expected vectors are unit length, so a free diagonal comes back as the square root of 0.5 on
    // each axis.
    const Vec2 d = w.flowDir(tileCentre(ec, er));
    EXPECT_NEAR(d.x, c.expect.x, 1e-5f) << ec << "," << er;
    EXPECT_NEAR(d.y, c.expect.y, 1e-5f) << ec << "," << er;
  }
}

TEST(FlowField, ChaseGoesStraightInSightAndAroundWallsOtherwise) {
  Map m = test::mapFromArt({
      "##########",
      "#........#",
      "#.######.#",
      "#.#    #.#",
      "#.######.#",
      "#........#",
      "##########",
      "#........#",
      "##########",
  });
  World w(config(1));
  useMap(w, m);
  Player& p = addPlayerAt(w, tileCentre(8, 5));
  // The player stands at (8, 5); the inner block cuts sight between the left and right sides of
  // the ring, and row 7 is sealed off from it.
  w.rebuildFlow();
  const struct {
    Vec2 from, expect;
  } cases[] = {
      {tileCentre(1, 5), {1, 0}},            // in sight: straight
      {tileCentre(8, 1), {0, 1}},            // in sight down the right side
      {tileCentre(2, 1), {1, 0}},            // blocked: the field leads round the right
      {tileCentre(1, 2), {0, 1}},            // blocked: the field leads down the left
      {tileCentre(1, 7), {0, 0}},            // sealed off: straight at the wall
  };
  for (const auto& c : cases) {
    Enemy e = enemyAt(1, EnemyKind::Scout, c.from);
    Vec2 d = w.chaseDir(e, p);
    // A sealed-off enemy gets no direction from the field, so chaseDir falls back to the unit
    // vector straight at the player even through walls.
    if (c.expect == Vec2{}) {
      EXPECT_EQ(w.flowDir(c.from), Vec2{});
      const Vec2 straight = (p.move.pos - c.from) / length(p.move.pos - c.from);
      EXPECT_FLOAT_EQ(d.x, straight.x);
      EXPECT_FLOAT_EQ(d.y, straight.y);
    } else {
      EXPECT_NEAR(d.x, c.expect.x, 1e-5f) << c.from.x << "," << c.from.y;
      EXPECT_NEAR(d.y, c.expect.y, 1e-5f) << c.from.x << "," << c.from.y;
    }
  }
}

TEST(Targeting, NearestPlayerWeighsClassThreat) {
  World w(config(1));
  Map m = openFloor(40, 10);
  const int left = addRoom(m, {1, 1, 20, 10}, RoomType::Path, 0, 1, 1);
  addRoom(m, {21, 1, 20, 10}, RoomType::Path, 0, 21, 1);
  useMap(w, m);
  // Going by the expectations below, distances are weighed by class: a Tank's divided by 3.5, a
  // Healer's times 1.25, a Dps's as is, and the smallest weighed distance wins.
  const Vec2 at{600, 200};
  addPlayerAt(w, at + Vec2{300, 0}, PlayerClass::Tank);
  addPlayerAt(w, at + Vec2{-100, 0}, PlayerClass::Dps);
  addPlayerAt(w, at + Vec2{0, 100}, PlayerClass::Healer);
  addPlayerAt(w, at + Vec2{0, 125}, PlayerClass::Dps);
  Player* tank = &w.players[0];
  Player* dps = &w.players[1];
  Player* healer = &w.players[2];
  Player* twin = &w.players[3];
  ASSERT_NE(tank->room, dps->room);
  healer->alive = twin->alive = 0;
  EXPECT_EQ(w.nearestPlayer(at, 1200, -1), tank);   // 300 / 3.5 < 100
  EXPECT_EQ(w.nearestPlayer(at, 1200, left), dps);  // the Tank stands in the other room
  // The range cut uses the raw distance: the Tank's weighed 300 / 3.5, about 85.7, would win, but
  // its raw 300 equals maxDist and is out.
  EXPECT_EQ(w.nearestPlayer(at, 300, -1), dps);     // exactly at maxDist is out
  tank->alive = 0;
  EXPECT_EQ(w.nearestPlayer(at, 1200, -1), dps);

  healer->alive = 1;
  dps->move.pos = at + Vec2{0, -110};
  EXPECT_EQ(w.nearestPlayer(at, 1200, -1), dps);  // 100 * 1.25 > 110
  healer->alive = 0;
  twin->alive = 1;
  dps->move.pos = at + Vec2{0, -125};
  EXPECT_EQ(w.nearestPlayer(at, 1200, -1), dps);  // ties go to the earlier player
  EXPECT_EQ(w.nearestPlayer({5000, 5000}, 1200, -1), nullptr);
}

// Enemies hunt scripted players across generated levels; every 10 s the
// players jump to other rooms, so the hunt runs through corridors. No body may
// ever stand in a wall or pit, and the hunt must actually close in.
TEST(EnemyMovement, ChaseThroughALevelNeverEntersWallsOrPits) {
  const int runs = longTests() ? 6 : 1;
  const int ticks = longTests() ? 12000 : 2400;
  for (int run = 0; run < runs; ++run) {
    // Each run takes a new seed and level 3 + run, so the long mode covers levels 3 to 8.
    World w(config(4242 + run, 3 + run));
    u16 ids[3];
    for (int i = 0; i < 3; ++i) ids[i] = w.addPlayer("p" + std::to_string(i), static_cast<PlayerClass>(i));
    // Every room is woken so all enemies hunt from the first tick.
    for (int r = 0; r < static_cast<int>(w.map.rooms.size()); ++r) w.wakeRoom(r);
    Rng script;
    script.seed(9, static_cast<u64>(run));
    PlayerInput held[3];
    std::set<u16> caught;
    long moves = 0, alongField = 0;
    for (int t = 1; t <= ticks; ++t) {
      for (int i = 0; i < 3; ++i) {
        // Every 600 ticks each player jumps to a free cell of a room picked by time and player
        // index; MoveState is reset so no dash or slide carries over.
        if (t % 600 == 1) {
          const Room& room = w.map.rooms[(t / 600 * 3 + i * 5) % w.map.rooms.size()];
          Vec2 at;
          if (w.randomFreeCell(room, at, 0)) {
            w.players[i].move = MoveState{};
            w.players[i].move.pos = at;
          }
        }
        PlayerInput& in = held[i];
        if (script.below(40) == 0) {
          in.moveX = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
          in.moveY = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
        }
        in.seq = static_cast<u32>(t);
        in.buttons = script.below(90) == 0 ? button::kDash : 0;
        w.pushInput(ids[i], in);
      }
      w.step();
      w.takeEvents();
      // After the real tick the test moves every enemy once more with its own chase pass; enemies
      // still warping in only count down.
      for (std::size_t i = 0; i < w.enemies.size(); ++i) {
        Enemy& e = w.enemies[i];
        if (e.warpIn > 0) {
          e.warpIn -= kDt;
          continue;
        }
        const bool boss = e.kind == EnemyKind::Boss;
        // Bosses look up to 5000 units but only in their own room; other kinds look 1200 units in
        // any room.
        Player* target = w.nearestPlayer(e.pos, boss ? 5000 : 1200, boss ? e.room : -1);
        Vec2 dir;
        if (target) {
          dir = w.chaseDir(e, *target);
          const Vec2 to = target->move.pos - e.pos;
          ++moves;
          // Counts moves where chaseDir differs from the straight unit vector, that is, where the
          // distance field steered around walls.
          alongField += length(dir - to / length(to)) > 1e-4f;
        }
        // With no target, dir stays zero, so the enemy only slows and is kept apart from others.
        w.moveEnemy(e, dir * enemyInfo(e.kind).speed, 10);
        if (target && length(target->move.pos - e.pos) < e.radius + 20) caught.insert(e.id);
      }
      for (const Enemy& e : w.enemies) {
        if (e.warpIn > 0) continue;
        ASSERT_FALSE(w.map.blocksMove(tileOf(e.pos.x), tileOf(e.pos.y))) << "tick " << t << " enemy " << e.id;
        ASSERT_FALSE(w.map.circleBlocked(e.pos, wallRadius(e) - 0.01f)) << "tick " << t << " enemy " << e.id;
      }
    }
    // At least three quarters of the enemies must have come within their radius plus 20 of a
    // target at some tick.
    EXPECT_GE(caught.size() * 4, w.enemies.size() * 3) << run;
    EXPECT_GT(alongField * 10, moves) << run;  // walls were in the way often
  }
}

}  // namespace
}  // namespace zor

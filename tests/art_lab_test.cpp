// The Old Lab's art: where the fixtures stand (hand-made rooms and generated
// level 7), the rats and the sweeper, the cells' rules by neighbour, the
// rooms' lamps, ring, tape and cables, the arcs, the props by seed, and whole
// runs over level 7 (finite, balanced, repeatable, pinned, no allocation).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/lab_internal.h"
#include "core/mapgen.h"
#include "tests/map_fixture.h"
#include "tests/recording_gfx.h"
#include "tests/theme_art_harness.h"

namespace zor::test {
namespace {

using art::Fixture;
using art::FixtureKind;
using art::LabArt;
using art::lab::lowbias32;

std::unique_ptr<art::ThemeArt> lab() { return art::makeLab(); }
// The static_cast is unchecked, so this is valid only for frames built from lab() or makeLab,
// whose art object is a LabArt behind the ThemeArt base.
LabArt& labOf(ArtFrames& f) { return static_cast<LabArt&>(f.art()); }

// Void around one room of floor at column 2 and row ry, walled all round;
// with ry 0 its top wall row lies off the map.
Map roomMap(int w, int h, RoomType type, u32 seed = 1, int ry = 2, u8 style = 0) {
  // The void map is w + 4 wide and ry + h + 2 tall, so one void column lies beyond each side wall
  // and one void row below the bottom wall. For example, w 8, h 6 and ry 2 give a 12 by 10 map
  // with walls in columns 1 and 10 and rows 1 and 8.
  Map m = test::voidMap(7, w + 4, ry + h + 2, seed);
  // The ring runs from row ry - 1 to ry + h. The inside() check silently drops row -1 when ry is
  // 0, which is how that room's top wall falls off the map.
  for (int row = ry - 1; row <= ry + h; ++row)
    for (int col = 1; col <= w + 2; ++col)
      if (m.inside(col, row)) m.tiles[m.index(col, row)] = Tile::Wall;
  for (int row = ry; row < ry + h; ++row)
    for (int col = 2; col < 2 + w; ++col) {
      // Floor fills columns 2 to w + 1, leaving one wall tile on each side. Room index 0 ties
      // every floor cell to the single room pushed below.
      m.tiles[m.index(col, row)] = Tile::Floor;
      m.roomIndex[m.index(col, row)] = 0;
    }
  Room r;
  r.x = 2, r.y = ry, r.w = w, r.h = h;
  r.type = type;
  // style only matters for Path rooms, where it picks the row of the kind table used by the layout
  // test.
  r.style = style;
  m.rooms = {r};
  return m;
}

Map floorMap(int w, int h, u32 seed = 1) { return test::floorMap(7, w, h, seed); }

// Runs the layout on a fresh LabArt with no context and no update, and returns a copy of its
// fixtures. The tests can therefore check placement alone, with no frames or drawing.
std::vector<Fixture> layoutOf(const Map& m) {
  LabArt a;
  a.layout(m);
  return a.fixtures;
}

// Entries in the layout tests are placed at the position this returns for a cell, so they land
// inside the cell they name.
Vec2 cellCentre(int col, int row) { return tileCentre(col, row); }

TEST(LabState, MadeForTheLabWithItsStartingValues) {
  const std::unique_ptr<art::ThemeArt> made = art::makeArt(ThemeId::Lab);
  const LabArt* a = dynamic_cast<const LabArt*>(made.get());
  ASSERT_NE(a, nullptr);
  // Compared with the value the rng still has after the first update in the next test, this shows
  // that building the art draws nothing from it.
  EXPECT_EQ(a->rng, 0x9e3779b9u);
  EXPECT_FALSE(a->built);
  EXPECT_TRUE(a->fixtures.empty());
  // With at least 64 slots reserved up front, layouts of up to 64 fixtures fill the vector without
  // growing it.
  EXPECT_GE(a->fixtures.capacity(), 64u);
  EXPECT_FLOAT_EQ(a->ratTimer, 1.0f);
  for (const LabArt::Rat& r : a->rats) {
    EXPECT_FALSE(r.active);
    EXPECT_EQ(r.dir, (Vec2{1, 0}));
    EXPECT_EQ(r.pos, (Vec2{0, 0}));
    // The four numeric fields are checked in one sum; a freshly made rat has all of them at zero
    // here.
    EXPECT_EQ(r.speed + r.pause + r.life + r.phase, 0);
  }
  EXPECT_FALSE(a->sweeper.active);
  EXPECT_EQ(art::fixtureWidth(FixtureKind::TeslaPair), 4);
  EXPECT_EQ(art::fixtureWidth(FixtureKind::Accelerator), 4);
  EXPECT_EQ(art::fixtureWidth(FixtureKind::RobotArm), 2);
  EXPECT_EQ(art::fixtureWidth(FixtureKind::BrainVat), 3);
  // A kind number past the seven placed kinds still reports a width of 4.
  EXPECT_EQ(art::fixtureWidth(static_cast<FixtureKind>(9)), 4);
}

// The first update lays the fixtures out once; the rng is never reseeded.
TEST(LabState, TheFirstUpdateLaysOutOnceAndNeverReseeds) {
  RecordingGfx gfx;
  ArtFrames f(lab(), roomMap(8, 6, RoomType::Start, 5));
  LabArt& a = labOf(f);
  // Huge rat and sweeper timers keep the update from drawing the rng for spawns. Zero dt then
  // freezes everything else, so only the layout could touch the rng.
  a.ratTimer = 100;
  a.sweeper.active = true;
  a.sweeper.timer = 100;
  f.renderer.dt = 0;
  a.update(f.ctx());
  EXPECT_TRUE(a.built);
  // An 8-wide Start room gets exactly its one chalkboard.
  ASSERT_EQ(a.fixtures.size(), 1u);
  EXPECT_EQ(a.rng, 0x9e3779b9u) << "no draws, no reseed";
  // The fixtures are cleared and the art updated again. The list stays empty because the built
  // flag, not an empty list, decides whether the layout runs.
  a.fixtures.clear();
  a.update(f.ctx());
  EXPECT_TRUE(a.fixtures.empty()) << "never laid out again";
}

// Path rooms: no fixture for h mod 10 < 2, else the style's kind (and a
// second from the other table when wider than 12) at its hashed column.
TEST(LabLayout, PathRoomsTakeTheirKindsFromTheTables) {
  // The test repeats the layout's own choice: five styles times three kinds. The first kind is
  // kByTheme[style * 3 + (h >> 4) % 3]; for example, style 1 with (h >> 4) % 3 = 2 reads index 5,
  // kind 1.
  constexpr int kByTheme[15] = {3, 5, 0, 1, 4, 1, 2, 5, 4, 0, 3, 0, 4, 1, 2};
  int empty = 0, pairs = 0, repeats = 0;
  for (u8 style = 0; style < 5; ++style) {
    for (u32 seed = 1; seed <= 60; ++seed) {
      // Each Path room's hash is taken from room index 0, the constant 17 and the map seed mixed
      // with a fixed constant, then passed through lowbias32.
      const u32 h = lowbias32(gfx::hash2(0, 17, seed ^ 0x61a));
      const int first = kByTheme[style * 3 + (h >> 4) % 3];
      int second = static_cast<int>((h >> 8) % 6);
      // The second kind comes from bits 8 and up, mod 6, and is bumped by one when it equals the
      // first. For example, a first kind of 3 and (h >> 8) % 6 = 3 give ((h >> 8) + 1) % 6 = 4.
      // The repeats counter proves this branch is reached.
      if (second == first) second = static_cast<int>(((h >> 8) + 1) % 6), ++repeats;
      // The first fixture's seed rehashes h at (0, 0); the second uses (1, 0), as checked below.
      const u32 e = lowbias32(gfx::hash2(0, 0, h));
      // A room 12 wide holds only one fixture, while 13 wide leaves room for a second.
      for (int w : {12, 13}) {
        const std::vector<Fixture> fx = layoutOf(roomMap(w, 8, RoomType::Path, seed, 2, style));
        // Roughly one room in five, those with h % 10 of 0 or 1, gets nothing. Such seeds are
        // counted once each, on the 12-wide pass.
        if (h % 10 < 2) {
          EXPECT_TRUE(fx.empty()) << seed;
          empty += w == 12;
          continue;
        }
        ASSERT_FALSE(fx.empty()) << seed;
        EXPECT_EQ(static_cast<int>(fx[0].kind), first) << seed;
        EXPECT_EQ(fx[0].seed, e);
        // The first column is 3 + e % span with span = w - W - 1. For example, w 12 and width 4
        // give span 7 and columns 3 to 9, so a fixture at 9 covers 9 to 12 and leaves column 13
        // free beside the wall at 14.
        const int W = art::fixtureWidth(fx[0].kind), span = w - W - 1;
        EXPECT_EQ(fx[0].x0, (3 + static_cast<int>(e % span)) * 40.0f) << "the first candidate is free";
        EXPECT_EQ(fx[0].x1 - fx[0].x0, W * 40.0f);
        // y is the top edge of the room's first floor row: row 2 times 40.
        EXPECT_EQ(fx[0].y, 80);
        if (w == 12) {
          EXPECT_EQ(fx.size(), 1u) << seed;
          continue;
        }
        // The second fixture may find no free place, so only the rooms that got two are checked
        // for its kind and seed.
        EXPECT_LE(fx.size(), 2u);
        if (fx.size() < 2) continue;
        ++pairs;
        EXPECT_EQ(static_cast<int>(fx[1].kind), second) << seed;
        EXPECT_EQ(fx[1].seed, lowbias32(gfx::hash2(1, 0, h)));
      }
    }
  }
  // These lower bounds make sure each branch above, empty, paired and bumped, actually ran across
  // the 300 rooms.
  EXPECT_GT(empty, 20);
  EXPECT_GT(pairs, 100);
  EXPECT_GT(repeats, 10);
}

// Other rooms: one kind each, the vat and the Boss coils centred, nothing
// where the room is no wider than the fixture plus one.
TEST(LabLayout, RoomTypesTakeTheirKindAndNeedTheWidth) {
  struct Case {
    RoomType type;
    int w;
    FixtureKind kind;
    // A positive column is checked exactly. Zero only requires the fixture to lie inside with a
    // tile to spare on the right.
    int column;  // -1 none, 0 anywhere inside
  };
  // Centred placement is 2 + (w - W) / 2. For example, a Boss room 10 or 11 wide with a width-4
  // coil pair gives 2 + 3 = 5. A Boss room 5 wide has no column c > 2 with c + 4 <= 6, so it gets
  // nothing, while 6 wide fits exactly at 3.
  const Case cases[] = {
      {RoomType::Start, 8, FixtureKind::Chalkboard, 0},   {RoomType::Side, 8, FixtureKind::InstrumentBank, 0},
      {RoomType::Secret, 9, FixtureKind::BrainVat, 5},    {RoomType::Secret, 10, FixtureKind::BrainVat, 5},
      {RoomType::Boss, 10, FixtureKind::TeslaPair, 5},    {RoomType::Boss, 11, FixtureKind::TeslaPair, 5},
      {RoomType::Start, 4, FixtureKind::Chalkboard, -1},  {RoomType::Start, 5, FixtureKind::Chalkboard, 3},
      {RoomType::Boss, 5, FixtureKind::TeslaPair, -1},    {RoomType::Boss, 6, FixtureKind::TeslaPair, 3},
      {RoomType::Secret, 4, FixtureKind::BrainVat, -1},
  };
  for (u32 seed : {1u, 2u, 3u}) {
    for (const Case& c : cases) {
      const std::vector<Fixture> fx = layoutOf(roomMap(c.w, 6, c.type, seed));
      if (c.column < 0) {
        EXPECT_TRUE(fx.empty()) << static_cast<int>(c.type) << " " << c.w;
        continue;
      }
      ASSERT_EQ(fx.size(), 1u) << static_cast<int>(c.type) << " " << c.w;
      EXPECT_EQ(fx[0].kind, c.kind);
      EXPECT_EQ(fx[0].room, 0);
      const int col = static_cast<int>(fx[0].x0 / 40), W = art::fixtureWidth(c.kind);
      if (c.column > 0) {
        EXPECT_EQ(col, c.column) << static_cast<int>(c.type) << " " << c.w;
      }
      // The fixture never touches the room's first column, 2, nor its last, 2 + w - 1.
      EXPECT_GT(col, 2);
      EXPECT_LE(col + W, 2 + c.w - 1) << "one tile from the right wall";
    }
  }
}

// A Secret room 5 wide has one place, columns 3-5; its block is columns 2-6
// and rows 1-3. A Secret room 7 wide tries columns 4, 3, 5.
TEST(LabLayout, EntriesDoorsAndPropsMoveOrStopAFixture) {
  struct Case {
    const char* what;
    int w;
    char entry;  // c closet, o outlet, k checkpoint, t terminal, T terminal flag off, d door, p prop
    int col, row;
    int column;  // of the fixture, -1 none
  };
  // The cases show that closets, outlets, checkpoints and a present terminal stop a fixture
  // anywhere in its block, one tile around. A prop stops it only when under it, and a door, an
  // opened wall tile, stops it when over it. For example, a crate at column 6 kills candidate 4
  // but leaves 3.
  const Case cases[] = {
      {"nothing", 5, ' ', 0, 0, 3},
      {"a closet at the block's left", 5, 'c', 2, 3, -1},
      {"an outlet at the block's right in the wall row", 5, 'o', 6, 1, -1},
      {"a checkpoint under the fixture", 5, 'k', 4, 2, -1},
      {"the terminal at the block's corner", 5, 't', 6, 3, -1},
      {"a terminal position without a terminal", 5, 'T', 6, 3, 3},
      {"a closet right of the block", 5, 'c', 7, 2, 3},
      {"a checkpoint below the block", 5, 'k', 4, 4, 3},
      {"a door over the middle", 7, 'd', 4, 1, 5},
      {"a crate in the first row", 7, 'p', 6, 2, 3},
      {"a door over the wide room's only place", 5, 'd', 5, 1, -1},
  };
  for (const Case& c : cases) {
    Map m = roomMap(c.w, 6, RoomType::Secret, 4);
    // Every entry kind is put at the named cell's centre, so blocking is decided per cell.
    const Vec2 at = cellCentre(c.col, c.row);
    switch (c.entry) {
      case 'c': m.closets.push_back({at, 0}); break;
      case 'o': m.outlets.push_back({at, 0}); break;
      case 'k': m.checkpoints.push_back({at, 0}); break;
      case 't': m.terminal = at, m.hasTerminal = true; break;
      // The terminal position is set but flagged absent; the fixture stays at 3, so the flag is
      // what is read, not the position.
      case 'T': m.terminal = at, m.hasTerminal = false; break;
      // A door is modelled by turning a wall-row tile into floor, which breaks the wall that must
      // stand over every fixture column.
      case 'd': m.tiles[m.index(c.col, c.row)] = Tile::Floor; break;
      case 'p': m.addProp(c.col, c.row, PropKind::Crate); break;
      default: break;
    }
    const std::vector<Fixture> fx = layoutOf(m);
    if (c.column < 0) {
      EXPECT_TRUE(fx.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(fx.size(), 1u) << c.what;
    EXPECT_EQ(fx[0].x0, c.column * 40.0f) << c.what;
  }
}

// The rows above a room on row 0 are off the map, not walls.
TEST(LabLayout, ARoomOnTheFirstRowGetsNoFixture) {
  RecordingGfx gfx;
  for (RoomType type : {RoomType::Start, RoomType::Boss, RoomType::Secret}) {
    // Rooms 10 wide would fit a fixture if their top wall existed; with ry 0 that row is off the
    // map and reads as no wall.
    const Map m = roomMap(10, 5, type, 3, 0);
    EXPECT_TRUE(layoutOf(m).empty()) << static_cast<int>(type);
    ArtFrames f(lab(), m);
    // The same map is also run for 30 frames, which must produce no NaN or infinite vertices.
    EXPECT_EQ(nonFiniteVertices(f.run(30, kDt)), 0u);
  }
}

// Generated Lab levels: every fixture under its room's top wall on walkable
// floor, inside the room, at least 40 units from the others of its room.
TEST(LabLayout, GeneratedLevelsPlaceFixturesUnderWallsApart) {
  std::set<int> kinds;
  int total = 0;
  for (u32 seed = 1; seed <= 40; ++seed) {
    const Map m = generateMap(seed, 7, GenOptions{});
    const std::vector<Fixture> fx = layoutOf(m);
    total += static_cast<int>(fx.size());
    for (std::size_t i = 0; i < fx.size(); ++i) {
      const Fixture& f = fx[i];
      kinds.insert(static_cast<int>(f.kind));
      ASSERT_GE(f.room, 0);
      ASSERT_LT(f.room, static_cast<int>(m.rooms.size()));
      const Room& r = m.rooms[f.room];
      // The columns are recovered from world x by dividing by the 40-unit tile, and the span must
      // equal the kind's width.
      const int c0 = static_cast<int>(f.x0 / 40), c1 = static_cast<int>(f.x1 / 40);
      EXPECT_EQ(c1 - c0, art::fixtureWidth(f.kind));
      EXPECT_EQ(f.y, r.y * 40.0f);
      EXPECT_GT(c0, r.x);
      EXPECT_LT(c1, r.x + r.w);
      for (int col = c0; col < c1; ++col) {
        EXPECT_EQ(m.tileAt(col, r.y - 1), Tile::Wall) << seed << " " << i;
        EXPECT_EQ(m.tileAt(col, r.y), Tile::Floor) << seed << " " << i;
        // propIndex below 0 means no prop stands on that cell.
        EXPECT_LT(m.propIndex[m.index(col, r.y)], 0) << seed << " " << i;
      }
      for (std::size_t j = 0; j < i; ++j) {
        const Fixture& g = fx[j];
        if (g.y != f.y) continue;
        // The larger of the two one-sided gaps is positive when the spans are apart and negative
        // when they overlap. Fixtures of one room must keep a full tile apart, while other rooms'
        // fixtures on the same row only need not overlap.
        const float gap = std::max(f.x0 - g.x1, g.x0 - f.x1);
        EXPECT_GE(gap, g.room == f.room ? 40.0f : 0.0f) << seed << " " << i << " " << j;
      }
    }
  }
  EXPECT_GT(total, 200);
  // Kinds 0 to 6 all appear over the 40 seeds.
  EXPECT_EQ(kinds.size(), 7u) << "every kind stands somewhere";
}

// A rat 100 units right of and 20 below a player runs right at full speed.
TEST(LabLife, ARatFleesAlongTheLongerAxis) {
  RecordingGfx gfx;
  struct Case {
    const char* what;
    Vec2 dir;
    Vec2 threat;  // from the rat
    bool enemy;
    Vec2 heading;
  };
  const Case cases[] = {
      {"player left and above", {0, 1}, {-100, -20}, false, {1, 0}},
      {"player left, rat already right", {1, 0}, {-100, -20}, false, {1, 0}},
      {"enemy below", {1, 0}, {10, 60}, true, {0, -1}},
      {"player on a diagonal: the vertical wins", {1, 0}, {-50, -50}, false, {0, 1}},
  };
  for (const Case& c : cases) {
    ArtFrames f(lab(), floorMap(20, 20));
    LabArt& a = labOf(f);
    const Vec2 start{400, 400};
    f.look(start);
    a.built = true;
    a.ratTimer = 100;
    // The aggregate is position, heading, turn rate, timer, glitch and active, as the clamp test
    // below shows. A zero turn rate with a long timer keeps the sweeper still and drawing nothing.
    a.sweeper = {start, 0, 0, 100, false, true};  // standing and turning: no draws
    // The aggregate is position, direction, speed, pause, life, phase and active. The half-second
    // pause would normally hold the rat, but a threat within reach sets it running at once.
    a.rats[0] = {start, c.dir, 120, 0.5f, 10, 0, true};
    if (c.enemy)
      f.snap.enemies.push_back({}), f.snap.enemies.back().pos = start + c.threat;
    else
      f.snap.players.push_back({}), f.snap.players.back().pos = start + c.threat;
    f.renderer.dt = 0.02f;
    a.update(f.ctx());
    const LabArt::Rat& r = a.rats[0];
    EXPECT_EQ(r.dir, c.heading) << c.what;
    // A fleeing rat runs at 250 units a second, so one 0.02 s step moves it 5 units along the new
    // heading.
    EXPECT_NEAR(r.pos.x, start.x + c.heading.x * 250 * 0.02f, 1e-3f) << c.what;
    EXPECT_NEAR(r.pos.y, start.y + c.heading.y * 250 * 0.02f, 1e-3f) << c.what;
  }
}

// Players first, then enemies; a later one only when strictly nearer.
TEST(LabLife, TheNearestThreatWinsAndTiesKeepThePlayer) {
  RecordingGfx gfx;
  struct Case {
    const char* what;
    Vec2 player, enemy;
    Vec2 heading;
  };
  // Distances are from the rat: the player at 80 and the enemy at 80 tie, and an enemy at 79 is
  // strictly nearer. Since 120 is out of reach and 119 in, reach is under 120. With nothing in
  // reach the rat keeps its old direction (0, 1).
  const Case cases[] = {
      {"a tie keeps the player", {-80, 0}, {0, 80}, {1, 0}},
      {"a nearer enemy wins", {-80, 0}, {0, 79}, {0, -1}},
      {"the player out of reach", {-120, 0}, {0, 119}, {0, -1}},
      {"both out of reach: the rat stands", {-120, 0}, {0, 120}, {0, 1}},
  };
  for (const Case& c : cases) {
    ArtFrames f(lab(), floorMap(20, 20));
    LabArt& a = labOf(f);
    const Vec2 start{400, 400};
    f.look(start);
    a.built = true;
    a.ratTimer = 100;
    a.sweeper = {start, 0, 0, 100, false, true};
    a.rats[0] = {start, {0, 1}, 120, 0.5f, 10, 0, true};
    f.snap.players.push_back({}), f.snap.players.back().pos = start + c.player;
    f.snap.enemies.push_back({}), f.snap.enemies.back().pos = start + c.enemy;
    f.renderer.dt = 0.02f;
    a.update(f.ctx());
    EXPECT_EQ(a.rats[0].dir, c.heading) << c.what;
  }
}

TEST(LabLife, WithSixRatsTheTimerResetsAndNothingSpawns) {
  RecordingGfx gfx;
  ArtFrames f(lab(), floorMap(30, 30));
  LabArt& a = labOf(f);
  a.built = true;
  a.sweeper = {{600, 600}, 0, 0, 100, false, true};
  // A pause of 50 keeps every rat standing, so their positions can be compared after the step.
  for (int i = 0; i < 6; ++i) a.rats[i] = {{500.0f + 10 * i, 500}, {1, 0}, 100, 50, 50, 0, true};
  const std::array<LabArt::Rat, 6> before = a.rats;
  a.ratTimer = 0.01f;
  f.renderer.dt = 0.02f;
  a.update(f.ctx());
  // One xorshift step from the starting value is the only draw: the spawn is skipped because all
  // six slots are active.
  const u32 one = xorshift(0x9e3779b9u);
  EXPECT_EQ(a.rng, one) << "one draw: the timer";
  // The timer is re-armed to 1.5 + 3 times the low 24 bits as a fraction, giving [1.5, 4.5). For
  // example, low bits of 0x800000 give 3.0 s.
  EXPECT_FLOAT_EQ(a.ratTimer, 1.5f + 3 * static_cast<float>(one & 0xffffff) / 16777216.0f);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a.rats[i].pos, before[i].pos);
}

// A rat spawns hugging a wall, never within 160 units of a player.
TEST(LabLife, RatsSpawnAlongWallsAwayFromPlayers) {
  RecordingGfx gfx;
  ArtFrames f(lab(), roomMap(16, 10, RoomType::Path, 3));
  f.look({400, 280}, 1.6f);
  LabArt& a = labOf(f);
  a.built = true;
  a.sweeper = {{400, 280}, 0, 0, 1e9f, false, true};
  int spawned = 0;
  for (int trial = 0; trial < 200; ++trial) {
    a.rats[0].active = false;
    // A timer just above zero with 0.01 s steps expires on every update, so each trial is one
    // spawn attempt into slot 0.
    a.ratTimer = 0.001f;
    f.snap.players.clear();
    // Only odd trials have a player, so the distance rule is checked on half of them and spawns
    // can be counted on the rest.
    if (trial % 2) f.snap.players.push_back({}), f.snap.players.back().pos = {400, 280};
    f.renderer.dt = 0.01f;
    a.update(f.ctx());
    const LabArt::Rat& r = a.rats[0];
    if (!r.active) continue;
    ++spawned;
    const int col = static_cast<int>(std::floor(r.pos.x / 40)), row = static_cast<int>(std::floor(r.pos.y / 40));
    const Vec2 centre = cellCentre(col, row);
    const Vec2 off = r.pos - centre;
    // A spawned rat sits 13 units from its cell's centre along exactly one axis, toward the wall.
    EXPECT_TRUE(std::fabs(off.x) == 13 || std::fabs(off.y) == 13);
    // The sign of each offset picks the neighbour it leans toward. For example, an off.x of -13
    // reads column col - 1, which must be Wall.
    EXPECT_EQ(f.map.tileAt(col + (off.x > 0) - (off.x < 0), row + (off.y > 0) - (off.y < 0)), Tile::Wall);
    EXPECT_EQ(std::fabs(r.dir.x) + std::fabs(r.dir.y), 1) << "along an axis";
    // A rat offset vertically, against a wall above or below, runs horizontally, so it moves along
    // the wall rather than into it.
    EXPECT_EQ(std::fabs(r.dir.x), off.y != 0 ? 1 : 0) << "along the wall";
    EXPECT_GE(r.speed, 120);
    EXPECT_LT(r.speed, 170);
    EXPECT_GE(r.life, 6);
    EXPECT_LT(r.life, 12);
    if (trial % 2) {
      // The 160-unit rule is checked from the rat's cell centre to the player.
      EXPECT_GE(distSq(centre, {400, 280}), 160.0f * 160.0f);
    }
  }
  EXPECT_GT(spawned, 80);
}

// Placed anywhere near the view in the first 1.5 s, afterwards only outside
// it; always on a room's walkable cell with walkable neighbours.
TEST(LabLife, TheSweeperAppearsInViewOnlyAtTheStart) {
  RecordingGfx gfx;
  const Map m = generateMap(2, 7, GenOptions{});
  int inside[2] = {}, placed[2] = {};
  for (int trial = 0; trial < 400; ++trial) {
    ArtFrames f(lab(), m);
    const Room& r = m.rooms[0];
    f.look({(r.x + r.w * 0.5f) * kTile, (r.y + r.h * 0.5f) * kTile});
    LabArt& a = labOf(f);
    a.built = true;
    a.ratTimer = 100;
    // Each trial reseeds the rng differently, so the 400 trials see different placement draws.
    a.rng = 0x1234567u + 7919u * trial;
    const int late = trial % 2;
    // Times of 1.4 and 1.6 s fall on either side of the 1.5 s start window named above.
    f.renderer.time = late ? 1.6f : 1.4f;
    f.renderer.dt = kDt;
    a.update(f.ctx());
    if (!a.sweeper.active) continue;
    ++placed[late];
    const Vec2 p = a.sweeper.pos;
    const int col = static_cast<int>(p.x / 40), row = static_cast<int>(p.y / 40);
    EXPECT_EQ(p, cellCentre(col, row));
    EXPECT_GE(m.roomIndex[m.index(col, row)], 0);
    // The sweeper's cell and its four neighbours must all be walkable, so its first moves start on
    // open ground.
    for (auto [dc, dr] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
      EXPECT_TRUE(art::lab::walkable(m, col + dc, row + dr));
    inside[late] += art::lab::inView(f.ctx().bounds, p, 20);
  }
  EXPECT_GT(placed[0], 100);
  EXPECT_GT(placed[1], 20);
  EXPECT_GT(inside[0], 50);
  // After the start window no placement lands within the view bounds widened by 20.
  EXPECT_EQ(inside[1], 0);
}

TEST(LabLife, TheFrameTimeIsClampedOnceMore) {
  RecordingGfx gfx;
  struct Case {
    float dt, used;
  };
  // Frame times are clamped to [0, 0.1]: 5 s counts as 0.1, -1 as 0, and 0.05 passes through.
  for (const Case c : {Case{5, 0.1f}, Case{-1, 0}, Case{0.05f, 0.05f}}) {
    ArtFrames f(lab(), floorMap(20, 20));
    f.look({400, 400});
    LabArt& a = labOf(f);
    a.built = true;
    a.ratTimer = 10;
    // A turn rate of 1 makes the heading after one step equal the time actually used.
    a.sweeper = {{400, 400}, 0, 1, 10, false, true};
    a.rats[0] = {{400, 400}, {1, 0}, 100, 1, 10, 0, true};
    f.renderer.dt = c.dt;
    a.update(f.ctx());
    EXPECT_FLOAT_EQ(a.ratTimer, 10 - c.used) << c.dt;
    EXPECT_FLOAT_EQ(a.rats[0].pause, 1 - c.used) << c.dt;
    EXPECT_FLOAT_EQ(a.rats[0].life, 10 - c.used) << c.dt;
    EXPECT_FLOAT_EQ(a.sweeper.timer, 10 - c.used) << c.dt;
    EXPECT_FLOAT_EQ(a.sweeper.heading, c.used) << c.dt;
  }
}

// The sweeper turns away from what it would hit.
TEST(LabLife, TheSweeperStopsBeforeWallsAndPeople) {
  RecordingGfx gfx;
  struct Case {
    const char* what;
    Vec2 pos;
    float heading;
    Vec2 player;  // -1 none
    bool blocked;
  };
  const Case cases[] = {
      {"open floor", {300, 300}, 0, {-1, -1}, false},
      {"the wall 16 units ahead", {384, 300}, 0, {-1, -1}, false},
      {"the wall 14 units ahead", {386, 300}, 0, {-1, -1}, true},
      {"a wall 9 to the side, 11 ahead", {300, 400 - 8.5f}, 0, {-1, -1}, true},
      {"a player 27 units from the point ahead", {300, 300}, 0, {339, 300}, true},
      {"a player 29 units from the point ahead", {300, 300}, 0, {341, 300}, false},
  };
  for (const Case& c : cases) {
    Map m = floorMap(20, 20);
    // Walls fill column 10 and row 10, occupying x and y from 400 to 440. A sweeper at x 384
    // heading along +x is therefore 16 units from the wall.
    for (int i = 0; i < 20; ++i) m.tiles[m.index(10, i)] = Tile::Wall, m.tiles[m.index(i, 10)] = Tile::Wall;
    ArtFrames f(lab(), m);
    f.look(c.pos);
    LabArt& a = labOf(f);
    a.built = true;
    a.ratTimer = 100;
    a.sweeper = {c.pos, c.heading, 0, 0, false, true};
    if (c.player.x >= 0) f.snap.players.push_back({}), f.snap.players.back().pos = c.player;
    f.renderer.dt = 0.01f;
    a.update(f.ctx());
    // Blocked means the sweeper stopped to turn: its timer is set without the glitch flag. It is
    // blocked 14 units from the wall but not at 16, and a player 27 units from the point ahead
    // blocks while one 29 away does not.
    EXPECT_EQ(a.sweeper.timer > 0 && !a.sweeper.glitch, c.blocked) << c.what;
    if (c.blocked) {
      EXPECT_EQ(a.sweeper.pos, c.pos) << c.what;
      // A blocked sweeper turns at a rate of magnitude 2.5 to under 4, either way.
      EXPECT_GE(std::fabs(a.sweeper.turnRate), 2.5f);
      EXPECT_LT(std::fabs(a.sweeper.turnRate), 4.0f);
    } else {
      // An unblocked sweeper covers 0.3 units in 0.01 s, that is 30 units a second along heading
      // 0.
      EXPECT_NEAR(a.sweeper.pos.x, c.pos.x + 0.3f, 1e-4f) << c.what;
    }
  }
}

// Players walk around the start room for a minute: the rats keep to
// walkable cells, some flee, and two objects stay alike all the way.
TEST(LabLife, LongRunsKeepRatsOnWalkableFloorAndRepeat) {
  RecordingGfx gfx;
  const Map m = generateMap(1, 7, GenOptions{});
  // Two separate frames get the same map and the same inputs each frame; their final state must
  // match field for field.
  ArtFrames one(lab(), m), two(lab(), m);
  const Room& r = m.rooms[0];
  const Vec2 c{(r.x + r.w * 0.5f) * kTile, (r.y + r.h * 0.5f) * kTile};
  int fled = 0, active = 0;
  for (int i = 0; i < 3600; ++i) {
    const float t = i * kDt;
    for (ArtFrames* f : {&one, &two}) {
      f->look(c + Vec2{200 * std::sin(0.1f * t), 60 * std::cos(0.13f * t)});
      f->snap.players.assign(2, {});
      // Both players trace smooth loops across the start room, scaled to its size, so rats near
      // them get chased through the minute.
      f->snap.players[0].pos = c + Vec2{r.w * 16 * std::sin(0.7f * t), r.h * 16 * std::cos(0.5f * t)};
      f->snap.players[1].pos = c + Vec2{-r.w * 12 * std::cos(0.3f * t), r.h * 12 * std::sin(0.9f * t)};
      f->renderer.time += kDt;
      f->renderer.dt = kDt;
      labOf(*f).update(f->ctx());
    }
    for (const LabArt::Rat& rat : labOf(one).rats) {
      if (!rat.active) continue;
      ++active;
      // Speed 250 is the flee speed, so this counts frames in which some rat is fleeing.
      fled += rat.speed == 250;
      ASSERT_TRUE(art::lab::walkable(m, rat.pos)) << "frame " << i;
    }
  }
  EXPECT_GT(active, 3600);
  EXPECT_GT(fled, 10);
  const LabArt &a = labOf(one), &b = labOf(two);
  EXPECT_EQ(a.rng, b.rng);
  EXPECT_EQ(a.ratTimer, b.ratTimer);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(a.rats[i].active, b.rats[i].active);
    EXPECT_EQ(a.rats[i].pos, b.rats[i].pos);
    EXPECT_EQ(a.rats[i].dir, b.rats[i].dir);
    EXPECT_EQ(a.rats[i].speed, b.rats[i].speed);
    EXPECT_EQ(a.rats[i].life, b.rats[i].life);
  }
  EXPECT_EQ(a.sweeper.pos, b.sweeper.pos);
  EXPECT_EQ(a.sweeper.heading, b.sweeper.heading);
}

TEST(LabCells, NoLitterUnderAPropButTheWallShadowStays) {
  RecordingGfx gfx;
  Map m = floorMap(30, 30, 5);
  // Walls fill every third column, leaving floor strips two wide. Each cell in columns 1, 4 and so
  // on has a wall to its left, so its wall shadow is drawn.
  for (int i = 0; i < 30; i += 3)
    for (int j = 0; j < 30; ++j) m.tiles[m.index(i, j)] = Tile::Wall;
  ArtFrames f(lab(), m);
  const LabArt& a = labOf(f);
  int litters = 0;
  for (int row = 0; row < 30; ++row) {
    for (int col = 1; col < 30; col += 3) {
      // Only cells whose litter hash falls under 8 of 100 are examined.
      if (art::lab::cellHash(col, row, 5, 0x11c) % 100 >= 8) continue;
      ++litters;
      gfx.beginFrame();
      const std::string shadow = drawn([&] { f.ctx().wallShadow(col, row); });
      ASSERT_FALSE(shadow.empty());
      const std::string bare = drawn([&] { a.floor(f.ctx(), col, row); });
      // A crate is added for one draw and destroyed right after, so the map is unchanged for the
      // next cell.
      const int prop = f.map.addProp(col, row, PropKind::Crate);
      const std::string under = drawn([&] { a.floor(f.ctx(), col, row); });
      f.map.destroyProp(prop);
      ASSERT_GT(bare.size(), under.size());
      // The shadow is drawn last even under a prop; dropping the litter removes only vertices
      // before it.
      EXPECT_EQ(under.substr(under.size() - shadow.size()), shadow) << "still shaded";
      EXPECT_EQ(bare.substr(bare.size() - shadow.size()), shadow);
      const std::string floor = under.substr(0, under.size() - shadow.size());
      // The bare batch starts with exactly the floor drawn under the prop, so the litter sits
      // between floor and shadow.
      EXPECT_EQ(bare.substr(0, floor.size()), floor) << "the same floor without the litter";
    }
  }
  EXPECT_GT(litters, 10);
}

// Litter on 8 % of corridor cells and 10 % of room cells.
TEST(LabCells, LitterFallsOnItsShareOfCells) {
  RecordingGfx gfx;
  constexpr int kSide = 150;
  for (bool room : {false, true}) {
    Map m = floorMap(kSide, kSide, 77);
    if (room) {
      Room r;
      r.w = r.h = kSide;
      r.type = RoomType::Path;
      // With style 1 every cell draws the same plates, so a drop in vertex count can only come
      // from the litter.
      r.style = 1;  // large plates, drawn alike in every cell
      m.rooms = {r};
      std::fill(m.roomIndex.begin(), m.roomIndex.end(), 0);
    }
    ArtFrames f(lab(), m);
    const LabArt& a = labOf(f);
    const art::Ctx c = f.ctx();
    int littered = 0;
    for (int row = 1; row < kSide - 1; ++row) {
      for (int col = 1; col < kSide - 1; ++col) {
        gfx.beginFrame();
        a.floor(c, col, row);
        const u32 bare = RecordingGfx::screen().count;
        // Setting propIndex to 0 marks the cell as holding a prop without adding one. The floor
        // then skips litter, and fewer vertices mean the cell was littered; the index is restored
        // to -1 right after.
        f.map.propIndex[f.map.index(col, row)] = 0;
        gfx.beginFrame();
        a.floor(c, col, row);
        f.map.propIndex[f.map.index(col, row)] = -1;
        littered += RecordingGfx::screen().count < bare;
      }
    }
    const double share = littered / static_cast<double>((kSide - 2) * (kSide - 2));
    // Over 148 by 148 inner cells the share must be within 0.006 of 8 % for corridors and 10 % for
    // rooms.
    EXPECT_NEAR(share, room ? 0.10 : 0.08, 0.006) << (room ? "room" : "corridor");
  }
}

// Corridor guide lines face Void, Wall and the map's edge only; a pit beside
// any floor puts a hazard band on that side.
TEST(LabCells, GuideLinesAndHazardBandsByNeighbour) {
  RecordingGfx gfx;
  struct Case {
    const char* what;
    std::initializer_list<const char*> rows;
    int guides, bands;
  };
  // The centre cell is drawn. A single cell has the map's edge on all four sides, which gives four
  // guides. Water and pits give no guide, and each pit beside the cell gives a band.
  const Case cases[] = {
      {"floor all round", {"...", "...", "..."}, 0, 0},
      {"void above, wall left", {". .", "#..", "..."}, 2, 0},
      {"the map's edge all round", {"."}, 4, 0},
      {"water and pits are not walls", {".~.", "p.p", ".~."}, 0, 2},
      {"pits all round", {".p.", "p.p", ".p."}, 0, 4},
  };
  const gfx::Color guide = gfx::alpha(art::lab::kAmber, 0.2f), band = gfx::alpha(art::lab::kAmber, 0.55f);
  for (const Case& c : cases) {
    Map m = mapFromArt(c.rows);
    m.seed = 3;
    const int w = m.width, h = m.height;
    ArtFrames f(lab(), m);
    const int col = w / 2, r = h / 2;
    gfx.beginFrame();
    labOf(f).floor(f.ctx(), col, r);
    // Each guide line and each band is one quad of six vertices; the two amber alphas tell them
    // apart.
    EXPECT_EQ(verticesOf(guide), 6 * c.guides) << c.what;
    EXPECT_EQ(verticesOf(band), 6 * c.bands) << c.what;
  }
}

// A pit draws a lip toward a non-pit above and a rim with three teeth on
// every other open side; water draws a bank on every side not water.
TEST(LabCells, PitRimsAndWaterBanksByNeighbour) {
  RecordingGfx gfx;
  struct Case {
    std::initializer_list<const char*> rows;
    int lips, rims, banks;
  };
  // A lone pit has off-map neighbours. Above counts as a non-pit and takes a lip, and the other
  // three sides take rims. Floor above a pit gives only the lip, and floor to its right or below
  // gives one rim. A water cell bordered by floor, wall and pit takes three banks, none toward the
  // water above.
  const Case cases[] = {
      {{"ppp", "ppp", "ppp"}, 0, 0, 0}, {{"p"}, 1, 3, 0},          {{"p.p", "ppp", "ppp"}, 1, 0, 0},
      {{"ppp", "pp.", "ppp"}, 0, 1, 0}, {{"ppp", "ppp", "p.p"}, 0, 1, 0}, {{"~"}, 0, 0, 4},
      {{"~~~", "~~~", "~~~"}, 0, 0, 0}, {{"~~~", ".~#", "~p~"}, 0, 0, 3},
  };
  const gfx::Color rim = gfx::scale(0xff3f433a, 0.9f);
  for (const Case& c : cases) {
    Map m = mapFromArt(c.rows);
    m.seed = 8;
    const int w = m.width, h = m.height;
    ArtFrames f(lab(), m);
    gfx.beginFrame();
    if (m.tileAt(w / 2, h / 2) == Tile::Pit)
      labOf(f).pit(f.ctx(), w / 2, h / 2);
    else
      labOf(f).water(f.ctx(), w / 2, h / 2);
    // A lip: its body and three teeth; a rim: its strip and three teeth.
    EXPECT_EQ(verticesOf(0xff4b514e), c.lips * (6 + 9)) << c.rows.begin()[0];
    // A lip also draws one quad in the rim colour, so the rim colour's count is six per lip plus
    // fifteen per rim.
    EXPECT_EQ(verticesOf(rim), c.lips * 6 + c.rims * (6 + 9)) << c.rows.begin()[0];
    EXPECT_EQ(verticesOf(0xff224a3d), 6 * c.banks) << c.rows.begin()[0];
  }
}

// Off the map is Void for walls and not Wall for the ground outside; a wall
// over Void or Wall shows no face.
TEST(LabCells, WallsAndTheOutsideReadOffTheMapAsVoid) {
  RecordingGfx gfx;
  const Map m = mapFromArt({"#.", "##"});
  ArtFrames f(lab(), m);
  const LabArt& a = labOf(f);
  const gfx::Color face = 0xff252722;  // the face's tile joints
  struct Wall {
    const char* what;
    int col, row, faces;
  };
  // Each wall here has another wall or the map's edge below it, and none shows a face; the face's
  // joints take 30 vertices.
  for (const Wall w : {Wall{"over a wall", 0, 0, 0}, Wall{"over the map's edge", 1, 1, 0}, Wall{"over a wall too", 0, 1, 0}}) {
    gfx::beginFrame();
    a.wall(f.ctx(), w.col, w.row);
    EXPECT_EQ(verticesOf(face), 30 * w.faces) << w.what;
  }
  const Map below = mapFromArt({"#", "."});
  ArtFrames g(lab(), below);
  gfx::beginFrame();
  labOf(g).wall(g.ctx(), 0, 0);
  EXPECT_EQ(verticesOf(face), 30) << "a face toward the floor below";

  // The outside's ground hugs walls on the map only.
  const gfx::Color hug = 0xff191c19;
  struct Case {
    int col, row, hugs;
  };
  // On this map a wall to the left or right of the outside cell gives one hug. The cell under the
  // wall at (0, 1), the off-map corner and the cell beside floor get none.
  for (const Case c : {Case{-1, 0, 1}, Case{-1, 1, 1}, Case{2, 0, 0}, Case{2, 1, 1}, Case{0, 2, 0}, Case{-1, -1, 0}}) {
    gfx::beginFrame();
    a.outside(f.ctx(), c.col, c.row);
    EXPECT_EQ(verticesOf(hug), 6 * c.hugs) << c.col << "," << c.row;
  }
}

TEST(LabCells, StencilsSayDangerOrKeepOut) {
  RecordingGfx gfx;
  int seen[2] = {};
  const float danger = gfx::textWidth("DANGER", 6), keepOut = gfx::textWidth("KEEP OUT", 6);
  // Seeds are searched until both stencil texts have been seen, or 4000 have been tried.
  for (u32 seed = 0; seed < 4000 && (seen[0] == 0 || seen[1] == 0); ++seed) {
    const u32 h = art::lab::cellHash(0, 0, seed, 0x3a11);
    // Only seeds whose wall-cell hash selects a stencil are drawn.
    if ((h >> 6) % 15 != 8) continue;
    Map m = mapFromArt({"#", "."});
    m.seed = seed;
    ArtFrames f(lab(), m);
    gfx::beginFrame();
    labOf(f).wall(f.ctx(), 0, 0);
    const gfx::Color ink = gfx::alpha(0xff2e3ab0, 0.8f);
    const gpu::Pass& p = RecordingGfx::screen();
    float lo = 1e9f, hi = -1e9f;
    for (u32 i = 0; i < p.count; ++i) {
      const gpu::Vertex& v = p.vertices[i];
      // The vertex bytes are repacked into the u32 layout compared against gfx::Color values, and
      // only ink vertices count toward the text's extent.
      if ((static_cast<u32>(v.r | v.g << 8 | v.b << 16) | static_cast<u32>(v.a) << 24) != ink) continue;
      lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    }
    ASSERT_LT(lo, hi);
    // Bit 0x1000 of the hash picks DANGER, and otherwise KEEP OUT.
    const bool isDanger = h & 0x1000;
    ++seen[isDanger];
    EXPECT_NEAR(hi - lo, isDanger ? danger : keepOut, 1.0f) << seed;
    // The ink's midpoint must sit at x 20, the middle of column 0.
    EXPECT_NEAR((hi + lo) / 2, 20, 1.0f) << "centred";
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

// A lit room queues its lamps' pools; a dark one none, its emblem alike.
TEST(LabRooms, NoLightPoolsInADarkRoom) {
  RecordingGfx gfx;
  for (RoomType type : {RoomType::Path, RoomType::Boss, RoomType::Secret, RoomType::Start}) {
    Map m = roomMap(14, 12, type, 6);
    ArtFrames f(lab(), m);
    f.look({360, 320}, 1);
    const LabArt& a = labOf(f);
    struct Result {
      std::string batch;
      std::size_t pools;
    } lit, dark;
    for (bool isDark : {false, true}) {
      Room r = m.rooms[0];
      r.dark = isDark;
      f.renderer.glows.clear();
      gfx.beginFrame();
      Result& out = isDark ? dark : lit;
      out.batch = drawn([&] { a.room(f.ctx(), r, 0); });
      // Glows of radius 120 or more count as lamp pools; smaller ones are not counted.
      out.pools = static_cast<std::size_t>(std::count_if(f.renderer.glows.begin(), f.renderer.glows.end(),
                                                         [](const Renderer::Glow& g) { return g.radius >= 120; }));
    }
    EXPECT_GT(lit.pools, 0u) << static_cast<int>(type);
    EXPECT_EQ(dark.pools, 0u) << static_cast<int>(type);
    // The drawn batches match exactly, so darkness only removes queued pools.
    EXPECT_EQ(lit.batch, dark.batch) << "the emblem, tape and cables do not care";
  }
}

// A lamp with l mod 7 = 3 never lights; one with l & 3 = 0 flickers.
TEST(LabRooms, DeadLampsStayDark) {
  RecordingGfx gfx;
  Map m = roomMap(40, 40, RoomType::Path, 9);
  ArtFrames f(lab(), m);
  f.look({880, 880}, 0.5f);
  const LabArt& a = labOf(f);
  std::set<std::pair<int, int>> dead, lit;
  // Lamps sit every five cells from cell (4, 4) across the room. Each one's hash decides whether
  // it is dead.
  for (int cy = 4; cy < 41; cy += 5)
    for (int cx = 4; cx < 41; cx += 5) {
      const u32 l = lowbias32(gfx::hash2(cx, cy, 9 ^ 0x11));
      (l % 7 == 3 ? dead : lit).insert({cx, cy});
    }
  ASSERT_FALSE(dead.empty());
  for (float t = 0; t < 6; t += 0.05f) {
    f.renderer.time = t;
    f.renderer.glows.clear();
    gfx.beginFrame();
    a.room(f.ctx(), f.map.rooms[0], 0);
    std::set<std::pair<int, int>> seen;
    for (const Renderer::Glow& g : f.renderer.glows)
      if (g.radius == 120 && (g.color >> 24) > 0) seen.insert({static_cast<int>(g.pos.x / 40), static_cast<int>(g.pos.y / 40)});
    for (const auto& d : dead) EXPECT_EQ(seen.count(d), 0u);
    // At every sampled time each lamp that is not dead is seen, so flicker never takes a pool to
    // zero alpha at these times.
    EXPECT_EQ(seen.size(), lit.size());
  }
}

// R = clamp(short side x 20 - 50, 110, 230): the amber ring reaches R + 7.
TEST(LabRooms, TheBossRingFitsTheRoomWithinItsLimits) {
  RecordingGfx gfx;
  struct Case {
    int w, h;
    float R;
  };
  // The short side sets R. 6 gives 70, clamped up to 110, and 20 gives 350, clamped down to 230.
  // 10 gives 150, and 9 in a 30 by 9 room gives 130.
  for (const Case c : {Case{6, 10, 110}, Case{20, 24, 230}, Case{10, 12, 150}, Case{30, 9, 130}}) {
    Map m = roomMap(c.w, c.h, RoomType::Boss, 1);
    ArtFrames f(lab(), m);
    const Room& r = m.rooms[0];
    const Vec2 C{(r.x + r.w / 2.0f) * 40, (r.y + r.h / 2.0f) * 40};
    gfx::beginFrame();
    labOf(f).room(f.ctx(), r, 0);
    const gpu::Pass& p = RecordingGfx::screen();
    const gfx::Color ring = gfx::alpha(art::lab::kAmber, 0.26f);
    float lo = 1e9f, hi = 0;
    for (u32 i = 0; i < p.count; ++i) {
      const gpu::Vertex& v = p.vertices[i];
      if ((static_cast<u32>(v.r | v.g << 8 | v.b << 16) | static_cast<u32>(v.a) << 24) != ring) continue;
      const float d = std::hypot(v.x - C.x, v.y - C.y);
      lo = std::min(lo, d), hi = std::max(hi, d);
    }
    // The ring's vertices lie from R - 7 to R + 7 from the room centre, so the band is 14 units
    // wide.
    EXPECT_NEAR(lo, c.R - 7, 0.05f) << c.w << "x" << c.h;
    EXPECT_NEAR(hi, c.R + 7, 0.05f) << c.w << "x" << c.h;
  }
}

// The tape's boxes run from one end to the other but for 42-58 % of it.
TEST(LabRooms, CautionTapeIsTornInTheMiddle) {
  RecordingGfx gfx;
  int tapes = 0, sides[2] = {};
  for (u32 seed = 1; seed < 60; ++seed) {
    const u32 tape = lowbias32(gfx::hash2(0, 31, seed ^ 0x7a9e));
    Map m = roomMap(10, 8, RoomType::Path, seed);
    ArtFrames f(lab(), m);
    const Room& r = m.rooms[0];
    gfx::beginFrame();
    labOf(f).room(f.ctx(), r, 0);
    const gpu::Pass& p = RecordingGfx::screen();
    const gfx::Color amber = gfx::alpha(art::lab::kAmber, 0.5f), black = gfx::alpha(art::lab::kHazardBlack, 0.5f);
    // Bit 8 of the tape hash puts the tape in the bottom-right corner instead of the bottom-left.
    const bool right = tape & 8;
    const float xs = (right ? r.x + r.w : r.x) * 40.0f, yb = (r.y + r.h) * 40.0f, s = right ? -1.0f : 1.0f;
    // The tape runs diagonally from 96 units along the bottom edge to 96 units up the side, each
    // end 3 units in. Its length is 93 times the square root of 2, about 131.5.
    const Vec2 A{xs + 96 * s, yb - 3}, B{xs + 3 * s, yb - 96};
    const float L = length(B - A);
    const Vec2 u = (B - A) / L;
    std::vector<float> at;
    // Each box is taken as six consecutive vertices starting at a multiple of six. Its centre,
    // less half a box, gives its start along the tape as a fraction of the length.
    for (u32 i = 0; i + 6 <= p.count; i += 6) {
      const gpu::Vertex& v = p.vertices[i];
      const gfx::Color c = static_cast<u32>(v.r | v.g << 8 | v.b << 16) | static_cast<u32>(v.a) << 24;
      if (c != amber && c != black) continue;
      Vec2 centre{0, 0};
      for (int k = 0; k < 6; ++k) centre += Vec2{p.vertices[i + k].x, p.vertices[i + k].y} / 6;
      at.push_back((dot(centre - A, u) - 4) / L);
    }
    // Only rooms with tape % 5 below 2 get tape at all, about two in five.
    if (tape % 5 >= 2) {
      EXPECT_TRUE(at.empty()) << seed;
      continue;
    }
    ++tapes;
    ++sides[right];
    // Boxes start every 8 units from 0 to 128, seventeen in all. The tear from 42 % to 58 % spans
    // 55 to 76 units, which removes the boxes at 56, 64 and 72.
    ASSERT_EQ(at.size(), 14u) << seed << ": 17 steps of 8 over 131.5 units, 3 torn out";
    for (float q : at) EXPECT_FALSE(q > 0.42f + 1e-3f && q < 0.58f - 1e-3f) << seed << " " << q;
    EXPECT_NEAR(*std::min_element(at.begin(), at.end()), 0, 1e-3f);
    EXPECT_GT(*std::max_element(at.begin(), at.end()), 0.9f);
  }
  EXPECT_GT(tapes, 10);
  EXPECT_GT(sides[0], 0);
  EXPECT_GT(sides[1], 0);
}

// Whatever a fixture's seed, its cable's floor box keeps 14 units from the
// room's sides, even in a room barely wider than the fixture.
TEST(LabRooms, CableBoxesKeepFromTheRoomsSides) {
  RecordingGfx gfx;
  int boxes = 0;
  for (int w : {4, 6, 12}) {
    Map m = roomMap(w, 6, RoomType::Path, 1);
    ArtFrames f(lab(), m);
    LabArt& a = labOf(f);
    const Room& r = m.rooms[0];
    for (u32 s = 0; s < 300; ++s) {
      const u32 seed = s * 0x9e3779b1u;
      // The aggregate is kind, room, x0, x1, y and seed. The arm covers x 120 to 200 whatever the
      // room's width, so in the 4-wide room the cable must still be kept inside.
      a.fixtures = {{FixtureKind::RobotArm, 0, 120, 200, 80, seed}};
      gfx::beginFrame();
      a.room(f.ctx(), r, 0);
      const gpu::Pass& p = RecordingGfx::screen();
      for (u32 i = 0; i < p.count; ++i) {
        const gpu::Vertex& v = p.vertices[i];
        if ((static_cast<u32>(v.r | v.g << 8 | v.b << 16) | static_cast<u32>(v.a) << 24) != 0xff2c2f2a) continue;
        ++boxes;
        // The allowance of 14 - 5 from each side means the box's centre keeps 14 units from the
        // wall, since the box reaches 5 units either way of it.
        EXPECT_GE(v.x + 0.01f, r.x * 40.0f + 14 - 5) << w << " " << seed;
        EXPECT_LE(v.x - 0.01f, (r.x + r.w) * 40.0f - 14 + 5) << w << " " << seed;
      }
    }
  }
  // Every draw must produce exactly one cable box of six vertices, with no draw skipping it.
  EXPECT_EQ(boxes, 3 * 300 * 6);
}

TEST(LabGround, BoltsUnderOneUnitDrawNothing) {
  RecordingGfx gfx;
  struct Case {
    Vec2 b;
    u32 vertices;
  };
  // A bolt shorter than one unit, including (0.6, 0.7) at about 0.92, draws nothing. At one unit
  // or more it draws 72 vertices whatever its length.
  for (const Case c : {Case{{0, 0}, 0}, Case{{0.9f, 0}, 0}, Case{{0.6f, 0.7f}, 0}, Case{{1, 0}, 72}, Case{{30, 40}, 72}}) {
    gfx::beginFrame();
    art::lab::bolt({100, 100}, Vec2{100, 100} + c.b, 7, 0xffff6cb5);
    EXPECT_EQ(RecordingGfx::screen().count, c.vertices) << c.b.x << "," << c.b.y;
  }
}

// 0.4 s of every 3.7: the midpoint glow of 110 units; the arcs change 14
// times a second and hold in between.
TEST(LabGround, TheTeslaDischargeLastsFourTenthsInEveryCycle) {
  RecordingGfx gfx;
  ArtFrames f(lab(), floorMap(30, 30));
  f.look({500, 500}, 1);
  LabArt& a = labOf(f);
  for (u32 seed : {0u, 0x12345u, 0xffffffffu}) {
    a.fixtures = {{FixtureKind::TeslaPair, 0, 400, 560, 520, seed}};
    int on = 0, runs = 0;
    bool before = false;
    // 3700 steps of one millisecond cover exactly one 3.7 s cycle, starting at t = 10.
    for (int i = 0; i < 3700; ++i) {
      f.renderer.time = 10 + i * 0.001f;
      f.renderer.glows.clear();
      gfx::beginFrame();
      a.ground(f.ctx());
      const bool now = std::any_of(f.renderer.glows.begin(), f.renderer.glows.end(),
                                   [](const Renderer::Glow& g) { return g.radius == 110; });
      on += now;
      // Rising edges of the 110-unit glow are counted. The window may start inside a discharge, so
      // it can be split in two.
      runs += now && !before;
      before = now;
    }
    // About 400 of the samples glow, 0.4 s, for seeds at both ends of the range.
    EXPECT_NEAR(on, 400, 2) << seed;
    EXPECT_LE(runs, 2) << "one run a cycle, maybe split by the window";
  }
}

// Props by seed: the cage's eyes glow, crates carry a trefoil (odd) or the
// biohazard (even), broken tanks spark and do not glow, faulty consoles spark.
TEST(LabProps, SeedsPickTheLookThroughGlowsAndSparks) {
  RecordingGfx gfx;
  ArtFrames f(lab(), floorMap(10, 10));
  f.look({200, 200}, 1);
  f.renderer.time = 1;  // eyes open for every cage phase but a blink
  const LabArt& a = labOf(f);
  struct Case {
    const char* what;
    PropKind kind;
    u32 seed;
    int glows, sparks;
    gfx::Color glow;  // colour of the first glow, 0 any
  };
  const Case cases[] = {
      {"a cage", PropKind::Crate, 0x00000403, 1, 0, gfx::alpha(0xff3aff9c, 0.25f)},
      {"a trefoil crate", PropKind::Crate, 0x00000001, 0, 0, 0},
      {"a biohazard crate", PropKind::Crate, 0x00000002, 0, 0, 0},
      {"a whole tank", PropKind::Locker, 0x00000010, 1, 0, 0},
      {"a broken tank", PropKind::Locker, 0x00000000, 0, 1, 0},
      {"a broken tank with a quiet seed", PropKind::Locker, 0x00000230, 0, 0, 0},
      {"a faulty console", PropKind::Console, 3, 1, 1, 0},
      {"a steady console", PropKind::Console, 4, 1, 0, 0},
      {"a barrel draws the plant", PropKind::Barrel, 1, 2, 0, 0},
      {"a plant", PropKind::Plant, 1, 2, 0, 0},
  };
  for (const Case& c : cases) {
    f.renderer.glows.clear();
    f.renderer.sparks.clear();
    gfx::beginFrame();
    // The seed passed in picks the prop's look; the glows and sparks it queues are counted.
    a.prop(f.ctx(), Prop{3, 3, c.kind}, c.seed);
    EXPECT_GT(RecordingGfx::screen().count, 0u) << c.what;
    EXPECT_EQ(static_cast<int>(f.renderer.glows.size()), c.glows) << c.what;
    EXPECT_EQ(static_cast<int>(f.renderer.sparks.size()), c.sparks) << c.what;
    if (c.glow && !f.renderer.glows.empty()) {
      // Only the cage case names a colour: its first glow must be the green of its eyes at a
      // quarter alpha.
      EXPECT_EQ(f.renderer.glows[0].color, c.glow) << c.what;
    }
  }
  // Trefoil: three sectors of six segments; biohazard: seven discs and a ring.
  const gfx::Color ink = gfx::alpha(0xff2a70d8, 0.75f);
  gfx::beginFrame();
  a.prop(f.ctx(), Prop{3, 3, PropKind::Crate}, 1);
  const int trefoil = verticesOf(ink);
  gfx::beginFrame();
  a.prop(f.ctx(), Prop{3, 3, PropKind::Crate}, 2);
  const int bio = verticesOf(ink);
  // A seed of 1 gives 84 ink vertices, and a seed of 2 gives a different count, so the two crate
  // looks differ.
  EXPECT_EQ(trefoil, 3 * 6 * 3 + 3 * 10);
  EXPECT_NE(bio, trefoil);
}

TEST(LabProps, TracesStayWithinFiveUnitsOfTheirLine) {
  RecordingGfx gfx;
  ArtFrames f(lab(), floorMap(4, 4));
  for (u32 style = 0; style < 3; ++style) {
    for (float t : {0.0f, 1.3f, 7.7f}) {
      f.renderer.time = t;
      gfx::beginFrame();
      art::lab::trace(f.ctx(), 0, 40, 100, 3, style, 1234, 1);
      const gpu::Pass& p = RecordingGfx::screen();
      // The trace is eight quads, and every vertex after the first quad stays within 5 units of y
      // 100, with 0.6 of slack.
      ASSERT_EQ(p.count, 8u * 6) << style;
      for (u32 i = 6; i < p.count; ++i) {
        EXPECT_GE(p.vertices[i].y, 95 - 0.6f) << style;
        EXPECT_LE(p.vertices[i].y, 105 + 0.6f) << style;
      }
    }
  }
}

// Whole frames of level 7 over ten seconds with a player walking.
class LabLevel : public ::testing::TestWithParam<LevelView> {};

TEST_P(LabLevel, FramesAreFiniteBalancedRepeatableAndPinned) {
  // Each view runs two frames side by side. The lambda sets both to the same view and walking
  // player before frame i.
  LevelFrames run(art::makeLab, GetParam());
  run.check([&](int i) {
    for (ArtFrames* f : {&run.one, &run.two}) {
      f->look(run.focus);
      f->snap.players.assign(1, {});
      f->snap.players[0].pos = run.focus + Vec2{120 * std::sin(i * 0.02f), 80 * std::cos(i * 0.03f)};
    }
  });
}

// Four views of level 7 by seed and view letter; their names become test names through ViewName.
INSTANTIATE_TEST_SUITE_P(Views, LabLevel,
                         ::testing::Values(LevelView{"seed1_start", 7, 1, 's', 0x94f89d3ef31ed429ull},
                                           LevelView{"seed1_corner", 7, 1, 'c', 0x5ee53c04475de305ull},
                                           LevelView{"seed2_start", 7, 2, 's', 0},
                                           LevelView{"seed3_corner", 7, 3, 'c', 0}),
                         ViewName());

// Every cell, room and prop of a busy view, and the layers, draw the same
// batch when called again with the same context.
TEST(LabLevelOps, EveryDrawingOperationDrawsAlikeWhenCalledAgain) {
  RecordingGfx gfx(1280, 720);
  // Level 1 of the generator, with a pool and pits added, runs 200 frames first, so rats, the
  // sweeper and the animations are live when each drawing call is repeated.
  const Map m = withPoolAndPits(generateMap(1, 7, GenOptions{}), 2, 4);
  ArtFrames f(lab(), m);
  f.look({(m.rooms[0].x + 2) * kTile, (m.rooms[0].y + 2) * kTile});
  f.run(200, kDt);
  const art::Ctx c = f.ctx();
  expectLayersDrawAlike(f.art(), c);
  expectCellsDrawAlike(f.art(), c);
  expectRoomsDrawAlike(f.art(), c);
  expectPropLooksDrawAlike(f.art(), c, 5, 6, kEveryPropKind, 64, false);
}

// Every fixture kind drawn over a cycle of its animations: finite, and the
// additive brackets closed.
TEST(LabLevelOps, EveryFixtureDrawsFiniteAndClosesItsBlending) {
  RecordingGfx gfx(1280, 720);
  ArtFrames f(lab(), floorMap(40, 20));
  f.look({800, 400}, 1);
  LabArt& a = labOf(f);
  for (int kind = 0; kind < 7; ++kind) {
    const float w = art::fixtureWidth(static_cast<FixtureKind>(kind)) * 40.0f;
    // Each kind is laid at x 700 with its own width and a distinct seed, then drawn every 0.05 s
    // for 12 s.
    a.fixtures = {{static_cast<FixtureKind>(kind), 0, 700, 700 + w, 400, 0x5eed0000u + kind}};
    for (float t = 0; t < 12; t += 0.05f) {
      f.renderer.time = t;
      gfx.beginFrame();
      a.ground(f.ctx());
      const gpu::Pass& p = RecordingGfx::screen();
      ASSERT_GT(p.count, 0u) << kind;
      ASSERT_EQ(nonFiniteVertices(p), 0u) << kind;
      // One more draw is added after the ground pass; its blend must be Alpha, showing no additive
      // blend was left open.
      gpu::add(0);
      ASSERT_EQ(gpu::currentPass().draws.back().blend, static_cast<u8>(gpu::Blend::Alpha)) << kind << " " << t;
    }
  }
}

// After a warm-up, stepping and drawing a busy view allocates nothing.
TEST(LabLevelOps, StepsAndDrawsWithoutAllocating) { expectNoAllocationsAfterWarmUp(art::makeLab, 7, 's'); }

}  // namespace
}  // namespace zor::test

// The Orbital Station's art: its random draws and the traffic it launches,
// the equipment it bolts to straight walls facing the void, the shots of the
// skirmish; the stencils, hologram and emblem of its rooms; the rules of its
// decks, pools, hatches, tubes and bulkheads; the docking cycle; and whole
// runs over level 6 (finite, balanced, repeatable, pinned, no allocation).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/station_internal.h"
#include "core/mapgen.h"
#include "tests/map_fixture.h"
#include "tests/recording_gfx.h"
#include "tests/theme_art_harness.h"

namespace zor::test {
namespace {

using art::StationArt;
using Craft = StationArt::Craft;

// Each call builds a fresh station art, so every ArtFrames below owns its own generator, craft,
// shots and equipment, and no state carries from one test to another.
std::unique_ptr<art::ThemeArt> station() { return art::makeStation(); }

// Casts the frames' art back to StationArt to reach its public state. This is valid only for
// frames built from station() or art::makeStation.
StationArt& stationOf(ArtFrames& f) { return static_cast<StationArt&>(f.art()); }

// The state after the first update's reseeding.
u32 seeded(u32 seed) { return 0x9e3779b9u ^ (1 + seed * 0x9e3779b1u); }

// Draws from a copy of the generator, in order.
struct Draws {
  // The state is stored before it is converted, so after n calls it equals the generator's state
  // after the same n draws. Tests compare it directly with a.rng.
  u32 state;
  float next() { return fraction(state = xorshift(state)); }
};

// Both shorthands build maps of level 6 and seed 1 unless told otherwise.
Map voidMap(int w, int h, u32 seed = 1) { return test::voidMap(6, w, h, seed); }
Map floorMap(int w, int h, u32 seed = 1) { return test::floorMap(6, w, h, seed); }

// Sets the parent index on the room the test helper just added. The default of -1 leaves it
// without one.
void addRoom(Map& m, int x, int y, int w, int h, RoomType type = RoomType::Path, int parent = -1) {
  test::addRoom(m, x, y, w, h, type).parent = parent;
}

// Besides the fields below, rng starts at the same constant that seeded() XORs with the map seed,
// so the first update's reseeding must start from here.
TEST(StationState, MadeForTheStationWithItsStartingValues) {
  const std::unique_ptr<art::ThemeArt> made = art::makeArt(ThemeId::Station);
  const StationArt* a = dynamic_cast<const StationArt*>(made.get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rng, 0x9e3779b9u);
  EXPECT_FALSE(a->built);
  EXPECT_TRUE(a->ships.empty() && a->features.empty());
  EXPECT_EQ(a->shotCount, 0u);
  EXPECT_EQ(a->shotTimer, 0);
  // Only timer 2 starts with a delay of 3 s. Timers 0, 1 and 3 start at zero.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(a->spawnTimer[k], k == 2 ? 3 : 0) << k;
  // Every one of the fixed shot slots starts with the same preset: age 99, life 1, no bolt and
  // colour 0.
  for (const StationArt::Shot& s : a->shots) {
    EXPECT_EQ(s.age, 99);
    EXPECT_EQ(s.life, 1);
    EXPECT_FALSE(s.bolt);
    EXPECT_EQ(s.colour, 0u);
  }
}

// A view of empty space: no equipment, so the draws are the craft's and the
// shot's only: 33 for the five spread, 7 + 7 + 8 for the three entering, 11.
TEST(StationState, TheFirstFrameSpreadsFiveCraftAndLaunchesThreeInTheWrittenOrder) {
  RecordingGfx gfx;
  ArtFrames f(station(), voidMap(30, 20, 77));
  f.look({3000, -2000});
  StationArt& a = stationOf(f);
  // With dt at zero the first update only builds and spawns, so no craft moves and no timer runs
  // down before the checks.
  f.renderer.dt = 0;
  const art::Ctx c = f.ctx();
  a.update(c);
  EXPECT_TRUE(a.built);
  // The centre is half the map in world units: 30 x 40 / 2 = 600 and 20 x 40 / 2 = 400.
  EXPECT_EQ(a.centre.x, 600);
  EXPECT_EQ(a.centre.y, 400);
  EXPECT_GE(a.ships.capacity(), 32u);
  EXPECT_GE(a.features.capacity(), 96u);
  // 33 + (7 + 7 + 8) + 11 = 66 draws after the reseed.
  EXPECT_EQ(a.rng, advance(seeded(77), 66));

  // Slots 0 to 4 are the craft spread over the view and slots 5 to 7 are the three that enter. The
  // freighter, shuttle and debris are launched in that order.
  const Craft kinds[8] = {Craft::Freighter, Craft::Shuttle, Craft::Debris, Craft::Debris,
                          Craft::Debris,    Craft::Freighter, Craft::Shuttle, Craft::Debris};
  ASSERT_EQ(a.ships.size(), 8u);
  const Renderer::Bounds& b = c.bounds;
  for (int i = 0; i < 8; ++i) {
    const StationArt::Ship& s = a.ships[i];
    EXPECT_EQ(s.kind, kinds[i]) << i;
    // A craft's view lags the camera focus by (1 - depth), which gives parallax. A craft at depth
    // 1 sees the plain bounds and one at depth 0.45 lags by 0.55 of the focus.
    const Vec2 lag = c.camera.focus * (1 - s.depth);
    const float left = b.minX - lag.x, top = b.minY - lag.y, w = b.maxX - b.minX, h = b.maxY - b.minY;
    const bool inView = s.pos.x >= left && s.pos.x <= left + w && s.pos.y >= top && s.pos.y <= top + h;
    EXPECT_EQ(inView, i < 5) << i;
    if (i < 5) continue;
    // Entering craft start exactly on a margin outside their view that grows with size. At scale
    // 0.5 the margin is 60 + 70 = 130 units.
    const float margin = 60 + 140 * s.scale;
    const bool atAnEdge = std::fabs(s.pos.x - (left - margin)) < 1e-2f || std::fabs(s.pos.x - (left + w + margin)) < 1e-2f ||
                          std::fabs(s.pos.y - (top - margin)) < 1e-2f || std::fabs(s.pos.y - (top + h + margin)) < 1e-2f;
    EXPECT_TRUE(atAnEdge) << i;
  }

  // The freighter: speed, seed, place, heading.
  Draws d{seeded(77)};
  const float r1 = d.next();
  d.next();
  const u32 seed = d.state & 0xffffff;
  const float x = d.next(), y = d.next();
  float heading = d.next() < 0.5f ? 0 : kPi;
  heading += d.next() - 0.5f;
  const StationArt::Ship& s = a.ships[0];
  EXPECT_EQ(s.seed, seed);
  EXPECT_FLOAT_EQ(s.depth, 0.45f);
  EXPECT_FLOAT_EQ(s.scale, 0.5f);
  const Vec2 lag = c.camera.focus * 0.55f;
  EXPECT_FLOAT_EQ(s.pos.x, b.minX - lag.x + (b.maxX - b.minX) * x);
  EXPECT_FLOAT_EQ(s.pos.y, b.minY - lag.y + (b.maxY - b.minY) * y);
  // The speed 22 + 12 * r1 lies between 22 and 34 units per second.
  EXPECT_FLOAT_EQ(s.vel.x, (22 + 12 * r1) * std::cos(heading));
  EXPECT_FLOAT_EQ(s.vel.y, (22 + 12 * r1) * std::sin(heading));

  // The first frame fires one shot into slot 0. Slot 1 keeps its starting age, and timer 2 is
  // untouched because no time passed.
  EXPECT_EQ(a.shotCount, 1u);
  EXPECT_EQ(a.shots[0].age, 0);
  EXPECT_EQ(a.shots[1].age, 99);
  EXPECT_FLOAT_EQ(a.spawnTimer[2], 3);
}

// A wall of three cells at (4..6, 8) with floor below: only its middle faces
// the void above, over rows 7 (n = 1) up to 1 (n = 7), five cells wide.
Map equipmentFixture(u32 seed) {
  // Walls at (4..6, 8) and floor at (3..7, 9).
  Map m = voidMap(11, 11, seed);
  for (int col = 4; col <= 6; ++col) m.tiles[m.index(col, 8)] = Tile::Wall;
  for (int col = 3; col <= 7; ++col) m.tiles[m.index(col, 9)] = Tile::Floor;
  return m;
}

// Scans seeds upward from 1 for one whose hash at the cell passes the 12 in 100 equipment chance
// and whose (h >> 8) % 5 names the wanted kind. A kind of -1 accepts any kind that passes.
u32 seedWhere(int col, int row, int kind) {
  for (u32 s = 1;; ++s) {
    const unsigned h = gfx::hash2(col, row, s ^ 65191u);
    if (h % 100 < 12 && (kind < 0 || static_cast<int>((h >> 8) % 5) == kind)) return s;
  }
}

// The cases expect the seed's Dock to survive only with 7 clear rows in front. Blocked at row 3 it
// becomes a Dish, at rows 4 or 5 a Radiator, at rows 6 or 7 a SolarArray, and at row 2 nothing
// stands. The checked band is five columns wide, and pit and water block as walls do.
TEST(StationState, EquipmentStandsOnStraightWallsFacingTheVoidAndFitsItsRun) {
  RecordingGfx gfx;
  // Chosen so the hash at the middle wall cell (5, 8) both passes and picks Dock, so any other
  // kind in a case comes from the blocking rule.
  const u32 seed = seedWhere(5, 8, StationArt::Dock);
  struct Case {
    const char* what;
    int col, row;      // a cell made solid, -1 none
    Tile tile;
    int kind;          // -1 no equipment
  };
  const Case cases[] = {
      {"clear to row 7: a dock", -1, 0, Tile::Wall, StationArt::Dock},
      {"a broken wall", 4, 8, Tile::Void, -1},
      {"floor right beyond", 5, 7, Tile::Floor, -1},
      {"row 2 blocked at its side", 3, 6, Tile::Wall, -1},
      {"row 3 blocked: a dish", 7, 5, Tile::Pit, StationArt::Dish},
      {"row 4 blocked: a radiator", 5, 4, Tile::Wall, StationArt::Radiator},
      {"row 5 blocked: still a radiator", 5, 3, Tile::Wall, StationArt::Radiator},
      {"row 6 blocked: a solar array", 3, 2, Tile::Water, StationArt::SolarArray},
      {"row 7 blocked: a solar array", 5, 1, Tile::Wall, StationArt::SolarArray},
      {"row 8 does not count", 5, 0, Tile::Wall, StationArt::Dock},
  };
  for (const Case& k : cases) {
    Map m = equipmentFixture(seed);
    if (k.col >= 0) m.tiles[m.index(k.col, k.row)] = k.tile;
    ArtFrames f(station(), m);
    StationArt& a = stationOf(f);
    a.update(f.ctx());
    if (k.kind < 0) {
      EXPECT_TRUE(a.features.empty()) << k.what;
      continue;
    }
    ASSERT_EQ(a.features.size(), 1u) << k.what;
    const StationArt::Feature& e = a.features[0];
    EXPECT_EQ(e.kind, k.kind) << k.what;
    // The equipment sits on the middle of the wall cell's top edge, at (5 + 0.5) * 40 = 220 and 8
    // * 40 = 320, facing up.
    EXPECT_EQ(e.pos.x, 220) << k.what;
    EXPECT_EQ(e.pos.y, 320) << k.what;
    EXPECT_EQ(e.dir.x, 0) << k.what;
    EXPECT_EQ(e.dir.y, -1) << k.what;
    // The feature's seed is the same hash that decided placement and kind.
    EXPECT_EQ(e.seed, gfx::hash2(5, 8, seed ^ 65191u)) << k.what;
  }

  // Facing off the map's top: nothing there blocks.
  const u32 top = seedWhere(5, 0, StationArt::Dock);
  Map m = voidMap(11, 3, top);
  for (int col = 4; col <= 6; ++col) m.tiles[m.index(col, 0)] = Tile::Wall;
  for (int col = 3; col <= 7; ++col) m.tiles[m.index(col, 1)] = Tile::Floor;
  ArtFrames f(station(), m);
  stationOf(f).update(f.ctx());
  ASSERT_EQ(stationOf(f).features.size(), 1u);
  EXPECT_EQ(stationOf(f).features[0].kind, StationArt::Dock);
  EXPECT_EQ(stationOf(f).features[0].pos.y, 0);
}

// A long wall at row 8 facing up: of two passing cells 7 columns apart only
// the first keeps its equipment; 8 columns (320 units) apart both do.
TEST(StationState, EquipmentIsNeverCloserThan320Units) {
  RecordingGfx gfx;
  // 7 columns apart is 280 units, which is too close. 8 columns apart is exactly 320 units, which
  // is allowed.
  for (const int apart : {7, 8}) {
    u32 seed = 1;
    int first = -1;
    // Only columns 2 to 17 are scanned because columns 1 and 18 end the wall, and the broken-wall
    // case shows such cells get nothing. The loop looks for a seed where exactly two columns pass
    // at the wanted gap.
    for (;; ++seed) {
      std::vector<int> passing;
      for (int col = 2; col <= 17; ++col)
        if (gfx::hash2(col, 8, seed ^ 65191u) % 100 < 12) passing.push_back(col);
      if (passing.size() == 2 && passing[1] - passing[0] == apart) {
        first = passing[0];
        break;
      }
    }
    Map m = voidMap(20, 11, seed);
    for (int col = 1; col <= 18; ++col) {
      m.tiles[m.index(col, 8)] = Tile::Wall;
      m.tiles[m.index(col, 9)] = Tile::Floor;
    }
    ArtFrames f(station(), m);
    StationArt& a = stationOf(f);
    a.update(f.ctx());
    ASSERT_EQ(a.features.size(), apart == 7 ? 1u : 2u) << apart;
    // Of a too-close pair the lower column is kept, at x = (first + 0.5) * 40.
    EXPECT_EQ(a.features[0].pos.x, (first + 0.5f) * 40) << "the first in scan order wins";
  }
}

TEST(StationState, WithoutAWallFacingTheVoidThereIsNoEquipmentYetCraftAndSky) {
  RecordingGfx gfx;
  // The walls have floor on both sides and void nowhere, so no wall can face the void.
  ArtFrames f(station(), mapFromArt({"......", ".####.", ".#..#.", ".####.", "......"}));
  f.map.seed = 5;
  StationArt& a = stationOf(f);
  f.frame(kDt);
  EXPECT_TRUE(a.features.empty());
  EXPECT_EQ(a.ships.size(), 8u);
  gfx.beginFrame();
  a.backdrop(f.ctx());
  // The backdrop still draws the stars, nebula and the eight craft spawned by the first frame.
  EXPECT_GT(RecordingGfx::screen().count, 3000u) << "stars, nebula and craft";
}

// Parks craft in the middle of the view, still.
void park(StationArt& a, int n) {
  // Replaces every craft with n still debris at the origin with depth and scale 1. Each seed is
  // its index, so survivors can be told apart after removals.
  a.ships.clear();
  for (int i = 0; i < n; ++i) a.ships.push_back({Craft::Debris, {0, 0}, {0, 0}, 1, 1, static_cast<u32>(i)});
}

TEST(StationState, TwentyFourCraftRefuseANewOneWhileItsTimerRefills) {
  RecordingGfx gfx;
  ArtFrames f(station(), voidMap(10, 10, 3));
  f.look({0, 0});
  StationArt& a = stationOf(f);
  a.update(f.ctx());
  park(a, 24);
  // All other timers are pushed far out so that only timer 1, the shuttle's, expires this frame.
  for (float& t : a.spawnTimer) t = 100;
  a.shotTimer = 100;
  a.spawnTimer[1] = 0.01f;
  art::Ctx c = f.ctx();
  c.dt = 0.05f;
  Draws d{a.rng};
  a.update(c);
  EXPECT_EQ(a.ships.size(), 24u);
  // At the cap of 24 no shuttle joins, but the timer still refills, which costs exactly one draw.
  // The refill is 6 + 7r, so between 6 and 13 s.
  EXPECT_EQ(a.rng, advance(d.state, 1)) << "the refill's draw only";
  EXPECT_FLOAT_EQ(a.spawnTimer[1], 6 + 7 * d.next());

  // With one slot free the same expiry costs the refill draw plus six for the entering shuttle,
  // which is appended last.
  a.ships.pop_back();
  a.spawnTimer[1] = 0.01f;
  const u32 before = a.rng;
  a.update(c);
  EXPECT_EQ(a.ships.size(), 24u);
  EXPECT_EQ(a.ships.back().kind, Craft::Shuttle);
  EXPECT_EQ(a.rng, advance(before, 1 + 6)) << "a refill and an entering shuttle";
}

TEST(StationState, AFrameAdvancesByATenthOfASecondAtMost) {
  RecordingGfx gfx;
  ArtFrames f(station(), voidMap(10, 10, 3));
  f.look({0, 0});
  StationArt& a = stationOf(f);
  a.update(f.ctx());
  park(a, 1);
  a.ships[0].vel = {10, -20};
  for (float& t : a.spawnTimer) t = 50;
  a.shotTimer = 50;
  const float age = a.shots[5].age;
  struct Case {
    float dt, step;
  };
  // dt 5 is clamped to a step of 0.1 s, dt -1 to 0, and 0.05 passes unchanged. Positions, timers
  // and shot ages all move by that same step.
  for (const Case k : {Case{5, 0.1f}, Case{-1, 0}, Case{0.05f, 0.05f}}) {
    art::Ctx c = f.ctx();
    c.dt = k.dt;
    const Vec2 pos = a.ships[0].pos;
    const float timer = a.spawnTimer[0], shot = a.shotTimer, shotAge = a.shots[5].age;
    a.update(c);
    EXPECT_FLOAT_EQ(a.ships[0].pos.x, pos.x + 10 * k.step) << k.dt;
    EXPECT_FLOAT_EQ(a.ships[0].pos.y, pos.y - 20 * k.step) << k.dt;
    EXPECT_FLOAT_EQ(a.spawnTimer[0], timer - k.step) << k.dt;
    EXPECT_FLOAT_EQ(a.shotTimer, shot - k.step) << k.dt;
    EXPECT_FLOAT_EQ(a.shots[5].age, shotAge + k.step) << k.dt;
  }
  // Slot 5 is never refilled here, because the shot timer stays far out, so its age only grows
  // with the steps.
  EXPECT_GT(a.shots[5].age, age);
}

// A craft at depth 1 more than 1500 units beyond its view's edge leaves;
// the rest keep their order.
TEST(StationState, CraftLeaveBeyond1500UnitsOfTheirView) {
  RecordingGfx gfx;
  ArtFrames f(station(), voidMap(10, 10, 3));
  f.look({0, 0});
  StationArt& a = stationOf(f);
  a.update(f.ctx());
  for (float& t : a.spawnTimer) t = 50;
  a.shotTimer = 50;
  const Renderer::Bounds b = f.ctx().bounds;
  park(a, 0);
  // Beyond the bounds, 1499 units keeps a craft and 1508 removes it. Of the seven, seeds 0, 2 and
  // 4 are within reach on every side and the rest leave.
  const Vec2 places[] = {{b.minX - 1499, 0}, {b.minX - 1508, 0}, {b.maxX + 1499, 0}, {0, b.maxY + 1508},
                         {0, b.minY - 1499}, {b.maxX + 1508, 0}, {0, b.minY - 1508}};
  for (u32 i = 0; i < 7; ++i) a.ships.push_back({Craft::Shuttle, places[i], {0, 0}, 1, 1, i});
  art::Ctx c = f.ctx();
  c.dt = 0;
  a.update(c);
  // The three survivors keep their relative order, so removal is stable.
  ASSERT_EQ(a.ships.size(), 3u);
  EXPECT_EQ(a.ships[0].seed, 0u);
  EXPECT_EQ(a.ships[1].seed, 2u);
  EXPECT_EQ(a.ships[2].seed, 4u);
}

// Slot shotCount mod 32 takes the shot whatever its age; eleven draws fill it.
TEST(StationState, The33rdShotOverwritesSlotZeroFromItsDraws) {
  RecordingGfx gfx;
  ArtFrames f(station(), voidMap(10, 10, 3));
  StationArt& a = stationOf(f);
  a.update(f.ctx());
  for (float& t : a.spawnTimer) t = 50;
  int bolts = 0, bursts = 0;
  for (int shot = 0; shot < 200; ++shot) {
    // Multiples of 32 make the next slot 0 every time. The slot is prefilled with a live shot (age
    // 0, life 5) to show it is overwritten regardless.
    a.shotCount = 32 + static_cast<u64>(shot) * 32;
    a.shots[0] = {{1, 1}, {2, 2}, 0, 5, 1, true, 0xff00ff00u};
    a.shotTimer = 0.001f;
    art::Ctx c = f.ctx();
    c.dt = 0.01f;
    Draws d{a.rng};
    a.update(c);
    // The eleven draws in order are: gap class, gap length, bolt (55 %), side, the start's x and
    // y, the end's x and y, life, big-or-small (12 % big) and size.
    const float r1 = d.next(), r2 = d.next();
    const bool bolt = d.next() < 0.55f;
    const float side = d.next() < 0.5f ? -1.0f : 1.0f;
    const float r5 = d.next(), r6 = d.next(), r7 = d.next(), r8 = d.next(), r9 = d.next(), r10 = d.next(),
                r11 = d.next();
    EXPECT_EQ(a.rng, d.state);
    EXPECT_EQ(a.shotCount, 33 + static_cast<u64>(shot) * 32);
    // A draw under 0.4 gives a short gap of 0.04 to 0.14 s. Otherwise the gap is long, 0.15 to 0.6
    // s.
    EXPECT_FLOAT_EQ(a.shotTimer, r1 < 0.4f ? 0.04f + 0.1f * r2 : 0.15f + 0.45f * r2);
    const StationArt::Shot& s = a.shots[0];
    EXPECT_EQ(s.age, 0);
    EXPECT_EQ(s.bolt, bolt);
    EXPECT_FLOAT_EQ(s.from.x, side * (30 + 40 * r5));
    EXPECT_FLOAT_EQ(s.from.y, -14 + 28 * r6);
    EXPECT_FLOAT_EQ(s.to.x, -side * (30 + 50 * r7));
    EXPECT_FLOAT_EQ(s.to.y, -30 + 60 * r8);
    EXPECT_FLOAT_EQ(s.life, bolt ? 0.3f + 0.3f * r9 : 0.3f + 0.6f * r9);
    EXPECT_FLOAT_EQ(s.size, r10 < 0.12f ? 14 + 8 * r11 : 3 + 5 * r11);
    // Bursts share one colour, and bolts take one of two colours by the side they start from.
    EXPECT_EQ(s.colour, !bolt ? 0xffa0d9ffu : side > 0 ? 0xff4d5affu : 0xffb0ff6bu);
    (bolt ? bolts : bursts) += 1;
  }
  // 200 rounds make both branches of the bolt draw occur many times.
  EXPECT_GT(bolts, 50);
  EXPECT_GT(bursts, 50);
}

TEST(StationState, TwoObjectsFedTheSameFramesEndEqual) {
  RecordingGfx gfx;
  const Map m = generateMap(4, 6, GenOptions{});
  ArtFrames one(station(), m), two(station(), m);
  for (int i = 0; i < 900; ++i) {
    // Every 97th frame asks for 0.4 s, which the clamp cuts to 0.1 s in both objects alike.
    const float dt = i % 97 == 0 ? 0.4f : kDt;
    const Vec2 focus{-500 + 3.0f * static_cast<float>(i), 300};
    one.look(focus);
    two.look(focus);
    one.frame(dt);
    two.frame(dt);
  }
  const StationArt& a = stationOf(one);
  const StationArt& b = stationOf(two);
  EXPECT_EQ(a.rng, b.rng);
  EXPECT_EQ(a.shotCount, b.shotCount);
  ASSERT_EQ(a.ships.size(), b.ships.size());
  for (std::size_t i = 0; i < a.ships.size(); ++i) {
    const StationArt::Ship &x = a.ships[i], &y = b.ships[i];
    // The floats are compared exactly. Identical inputs must give identical results, not merely
    // close ones.
    EXPECT_TRUE(x.kind == y.kind && x.pos == y.pos && x.vel == y.vel && x.depth == y.depth && x.scale == y.scale &&
                x.seed == y.seed)
        << i;
  }
  for (std::size_t i = 0; i < a.shots.size(); ++i) {
    const StationArt::Shot &x = a.shots[i], &y = b.shots[i];
    EXPECT_TRUE(x.from == y.from && x.to == y.to && x.age == y.age && x.life == y.life && x.size == y.size &&
                x.bolt == y.bolt && x.colour == y.colour)
        << i;
  }
  ASSERT_EQ(a.features.size(), b.features.size());
  // The generated level must hold equipment, and the craft stay within the cap of 24.
  EXPECT_FALSE(a.features.empty());
  EXPECT_LE(a.ships.size(), 24u);
}

// A room of 10 x 6 at (2, 2) on floor, the map of level 3.
struct RoomCase {
  const char* what;
  // The cases show the words: Start gives "DOCK" with the level, Side gives "STORES" with the
  // index in two digits, Path picks its word by style, and Boss gives "REACTOR" with no number.
  RoomType type;
  u8 style;
  int index;
  const char* text;
};

// The stencil goes on the bottom row, 2 + 6 - 1 = 7, at x = 2 * 40 + 8 and y = 7 * 40 + 15. Each
// room's batch must begin with exactly those text vertices.
TEST(StationRooms, StencilsNameTheRoomOnItsBottomRow) {
  RecordingGfx gfx;
  Map m = floorMap(20, 12);
  m.level = 3;
  ArtFrames f(station(), m);
  f.look({280, 200}, 1);
  const StationArt& a = stationOf(f);
  const gfx::Color ink = gfx::alpha(0xffe8d6c9, 0.16f);
  const RoomCase cases[] = {
      {"start", RoomType::Start, 2, 5, "DOCK 3"},
      {"side", RoomType::Side, 0, 7, "STORES 07"},
      {"path", RoomType::Path, 1, 4, "CARGO-04"},
      {"path, style 4", RoomType::Path, 4, 12, "CREW-12"},
      {"boss", RoomType::Boss, 0, 9, "REACTOR"},
  };
  for (const RoomCase& k : cases) {
    Room r;
    r.x = 2, r.y = 2, r.w = 10, r.h = 6, r.type = k.type, r.style = k.style;
    gfx.beginFrame();
    const std::string text = drawn([&] { gfx::text(k.text, 2 * 40 + 8, 7 * 40 + 15, 13, ink); });
    const std::string room = drawn([&] { a.room(f.ctx(), r, k.index); });
    ASSERT_FALSE(text.empty()) << k.what;
    EXPECT_EQ(room.substr(0, text.size()), text) << k.what;
    // Only the boss room draws more after its stencil.
    EXPECT_EQ(room.size() > text.size(), k.type == RoomType::Boss) << k.what << ": the emblem follows";
  }

  // Props on the bottom row push the stencil to the first free run.
  f.map.addProp(2, 7, PropKind::Crate);
  f.map.tiles[f.map.index(4, 7)] = Tile::Pit;
  Room r;
  r.x = 2, r.y = 2, r.w = 10, r.h = 6, r.type = RoomType::Side;
  gfx.beginFrame();
  const int span = static_cast<int>(gfx::textWidth("STORES 07", 13) / 40);
  ASSERT_GE(span, 1);
  ASSERT_LT(span, 4);
  const std::string text = drawn([&] { gfx::text("STORES 07", 5 * 40 + 8, 7 * 40 + 15, 13, ink); });
  EXPECT_EQ(drawn([&] { a.room(f.ctx(), r, 7); }), text);
}

TEST(StationRooms, NoStencilWhenTooWideWithoutAFreeRunOrInTheSecretRoom) {
  RecordingGfx gfx;
  const gfx::Color ink = gfx::alpha(0xffe8d6c9, 0.16f);
  // span is how many whole cells the text covers. The cases show a run must be longer than that to
  // hold it.
  const int span = static_cast<int>(gfx::textWidth("STORES 07", 13) / 40);
  struct Case {
    const char* what;
    RoomType type;
    int w;
    const char* bottom;  // the bottom row from the room's first column
    bool stencil;
  };
  const Case cases[] = {
      {"as wide as its text", RoomType::Side, span, "........", false},
      {"one cell wider", RoomType::Side, span + 1, "........", true},
      {"props in every other cell", RoomType::Side, 8, "c.c.c.c.", false},
      {"pits and a wall between single cells", RoomType::Side, 8, ".p.#.p.p", false},
      {"a free run at the end", RoomType::Side, 8, ".p.#.p..", true},
      {"the secret room", RoomType::Secret, 8, "........", false},
  };
  for (const Case& k : cases) {
    Map m = floorMap(20, 12);
    // Maps each character onto row 7 from column 2: c is a crate, p a pit, # a wall and . leaves
    // floor.
    for (int i = 0; k.bottom[i]; ++i) {
      const int col = 2 + i;
      if (k.bottom[i] == 'c') m.addProp(col, 7, PropKind::Crate);
      if (k.bottom[i] == 'p') m.tiles[m.index(col, 7)] = Tile::Pit;
      if (k.bottom[i] == '#') m.tiles[m.index(col, 7)] = Tile::Wall;
    }
    ArtFrames f(station(), m);
    f.look({280, 200}, 1);
    Room r;
    r.x = 2, r.y = 2, r.w = k.w, r.h = 6, r.type = k.type;
    gfx.beginFrame();
    stationOf(f).room(f.ctx(), r, 7);
    EXPECT_EQ(verticesOf(ink) > 0, k.stencil) << k.what;
    // A room without a stencil draws nothing at all here. The secret room draws something, but
    // never with the stencil ink.
    EXPECT_EQ(RecordingGfx::screen().count > 0, k.stencil || k.type == RoomType::Secret) << k.what;
  }
}

// The sixteen lamp sockets sit on the emblem's ring: 0.4 of the room's
// smaller side, never more than 230 units out.
TEST(StationRooms, TheReactorEmblemStaysWithin230Units) {
  RecordingGfx gfx;
  struct Case {
    int w, h;
    float radius;
  };
  // The radius is 0.4 x min(w, h) x 40, capped at 230. 10 x 8 gives 128, 14 x 20 gives 224, and 40
  // x 30 would give 480 but is capped.
  for (const Case k : {Case{10, 8, 128}, Case{14, 20, 224}, Case{40, 30, 230}}) {
    ArtFrames f(station(), floorMap(50, 40));
    Room r;
    r.x = 2, r.y = 2, r.w = k.w, r.h = k.h, r.type = RoomType::Boss;
    const Vec2 c{(2 + k.w * 0.5f) * kTile, (2 + k.h * 0.5f) * kTile};
    f.look(c, 1);
    gfx.beginFrame();
    stationOf(f).room(f.ctx(), r, 3);
    const gpu::Pass& p = RecordingGfx::screen();
    const Vec2 centre = c;  // no camera: world units
    int sockets = 0;
    for (u32 i = 0; i + 5 < p.count; ++i) {
      // Sockets are found by their colour. Each is one quad of six vertices, so after a match the
      // other five are skipped.
      if (colourOf(p.vertices[i]) != 0xff1e1815u) continue;
      // a, b, c, a, c, d: the middle of a and c is the socket's centre.
      const Vec2 mid{(p.vertices[i].x + p.vertices[i + 2].x) / 2, (p.vertices[i].y + p.vertices[i + 2].y) / 2};
      EXPECT_NEAR(std::hypot(mid.x - centre.x, mid.y - centre.y), k.radius, 0.01f) << k.w << "x" << k.h;
      ++sockets;
      i += 5;
    }
    EXPECT_EQ(sockets, 16) << k.w << "x" << k.h;
  }
}

TEST(StationDecks, APitRingedByPitsDrawsItsVeilAndStarsOnly) {
  RecordingGfx gfx;
  const std::set<u32> stars = {0xffffff, 0xffe8dc, 0xffd4bf, 0xc4e6ff, 0xf6ffc8, 0xccd2ff};
  ArtFrames f(station(), mapFromArt({"ppp", "ppp", "ppp"}));
  f.look({60, 60}, 1);
  gfx.beginFrame();
  stationOf(f).pit(f.ctx(), 1, 1);
  const gpu::Pass& p = RecordingGfx::screen();
  // With pits on every side, the cell draws one veil quad of 6 vertices and stars. The alpha byte
  // is masked off when star colours are checked.
  ASSERT_GT(p.count, 6u);
  const gfx::Color veil = gfx::alpha(0xff0a0301, 0.4f);
  int veilVertices = 0;
  for (u32 i = 0; i < p.count; ++i) {
    const u32 c = colourOf(p.vertices[i]);
    veilVertices += c == veil;
    EXPECT_TRUE(c == veil || stars.count(c & 0xffffff)) << std::hex << c;
  }
  EXPECT_EQ(veilVertices, 6);

  // A lone pit: a lip, gradients and stripes on all four sides.
  f.map = mapFromArt({"p"});
  gfx.beginFrame();
  stationOf(f).pit(f.ctx(), 0, 0);
  EXPECT_EQ(verticesOf(gfx::alpha(0xff2fb5e5, 0.85f)), 4 * 6) << "four amber bands";
}

TEST(StationDecks, WaterHasRimsTowardEveryDrySideAndTheMapsEdge) {
  RecordingGfx gfx;
  struct Case {
    const char* what;
    std::initializer_list<const char*> art;
    int col, row;
    // Each rim is one quad of 6 vertices. Light rims also add a highlight quad, so the highlight
    // count follows the light count.
    int light, dark;  // rims: top and left light, bottom and right dark
  };
  // The map's edge counts as dry on every side. The last case has floor above and the edge on the
  // left (2 light), the edge on the right (1 dark), and water below (none).
  const Case cases[] = {
      {"alone on the map", {"~"}, 0, 0, 2, 2},
      {"in the middle of a pool", {"~~~", "~~~", "~~~"}, 1, 1, 0, 0},
      {"at the pool's top-left, the map's edge", {"~~~", "~~~", "~~~"}, 0, 0, 2, 0},
      {"beside floor and a wall", {".~#"}, 1, 0, 2, 2},
      {"under floor, over water", {".", "~", "~"}, 0, 1, 2, 1},
  };
  for (const Case& k : cases) {
    ArtFrames f(station(), mapFromArt(k.art));
    f.look({60, 60}, 1);
    gfx.beginFrame();
    stationOf(f).water(f.ctx(), k.col, k.row);
    EXPECT_EQ(verticesOf(0xff77665b), 6 * k.light) << k.what;
    EXPECT_EQ(verticesOf(gfx::alpha(0xfffffb9f, 0.55f)), 6 * k.light) << k.what;
    EXPECT_EQ(verticesOf(gfx::scale(0xff77665b, 0.8f)), 6 * k.dark) << k.what;
  }
}

// Rooms at (1..4, 1..4) and (1..4, 8..11) joined by a corridor below the
// first (it runs up and down), n cells wide from column 2.
Map corridorFixture(int n, int parent = 0) {
  Map m = floorMap(8, 13);
  // The map starts as void, so only the rooms, the corridor and the walkway are floor.
  std::fill(m.tiles.begin(), m.tiles.end(), Tile::Void);
  addRoom(m, 1, 1, 4, 4);
  addRoom(m, 1, 8, 4, 4, RoomType::Path, parent);
  // The corridor rectangle covers columns 2 to 1 + n and rows 5 to 7. The second room's parent
  // decides whether the corridor gets its channel.
  m.corridors.push_back({2, 5, n, 3});
  for (int row = 5; row < 8; ++row)
    for (int col = 2; col < 2 + n; ++col) m.tiles[m.index(col, row)] = Tile::Floor;
  m.tiles[m.index(6, 6)] = Tile::Floor;  // walkway off every corridor
  return m;
}

TEST(StationDecks, CorridorsAreShadedOnTheirOuterCells) {
  RecordingGfx gfx;
  const gfx::Color shade = gfx::alpha(0xff000000, 0.35f);
  struct Case {
    const char* what;
    int n, col;
    int shades;  // gradients of the side shading
  };
  int perShade = 0;
  {
    ArtFrames f(station(), corridorFixture(2));
    gfx.beginFrame();
    stationOf(f).floor(f.ctx(), 2, 6);
    perShade = verticesOf(shade);
    ASSERT_GT(perShade, 0);
  }
  for (const Case k : {Case{"one cell wide", 1, 2, 2}, Case{"two wide, the second", 2, 3, 1},
                       Case{"three wide, the middle", 3, 3, 0}, Case{"three wide, the last", 3, 4, 1}}) {
    ArtFrames f(station(), corridorFixture(k.n));
    gfx.beginFrame();
    stationOf(f).floor(f.ctx(), k.col, 6);
    EXPECT_EQ(verticesOf(shade), k.shades * perShade) << k.what;
  }

  // Off every corridor, or in one whose parent is unknown: the plate and
  // the wall shadows only, no channel.
  const gfx::Color channel = 0xff130e0b;
  // Only parent 0, the first room, gives a channel. Parent 7 names no room of the two, and -1 is
  // none.
  for (const int parent : {0, 7, -1}) {
    ArtFrames f(station(), corridorFixture(1, parent));
    gfx.beginFrame();
    stationOf(f).floor(f.ctx(), 2, 6);
    EXPECT_EQ(verticesOf(channel) > 0, parent == 0) << parent;
    gfx.beginFrame();
    stationOf(f).floor(f.ctx(), 6, 6);
    EXPECT_EQ(verticesOf(channel), 0) << parent;
    // The walkway's plate is one quad whose tint is scaled by 0.95 plus up to 0.07 from the low 16
    // bits of the cell's hash.
    EXPECT_EQ(verticesOf(gfx::scale(0xff372d27, 0.95f + 0.07f * (static_cast<float>(gfx::hash2(6, 6, 1) & 0xffff) / 65535.0f))), 6);
  }
}

// A wall is a tube section only when its 3 x 3 block holds corridor cells
// and no room cell.
TEST(StationHull, TubeSectionsBorderCorridorsOnly) {
  RecordingGfx gfx;
  Map m = corridorFixture(1);
  // Walls line the corridor on columns 1 and 3 from row 4 to row 8. Rows 4 and 8 are also inside
  // the rooms' rectangles.
  for (int row = 4; row <= 8; ++row) {
    m.tiles[m.index(1, row)] = Tile::Wall;
    m.tiles[m.index(3, row)] = Tile::Wall;
  }
  m.tiles[m.index(5, 1)] = Tile::Wall;  // beside the first room
  m.tiles[m.index(7, 1)] = Tile::Wall;  // in the void
  ArtFrames f(station(), m);
  f.look({160, 240}, 1);
  struct Case {
    const char* what;
    int col, row;
    bool tube;
  };
  // (3, 5)'s block reaches row 4 of the first room and (1, 7)'s block reaches row 8 of the second,
  // so only (3, 6) sees corridor cells alone.
  const Case cases[] = {
      {"beside the corridor only", 3, 6, true},
      {"beside the corridor and the first room", 3, 5, false},
      {"beside the corridor and the second room", 1, 7, false},
      {"beside a room only", 5, 1, false},
      {"in the void", 7, 1, false},
  };
  const gfx::Color glass = gfx::alpha(0xff2c1a0c, 0.6f);
  for (const Case& k : cases) {
    EXPECT_EQ(StationArt::tube(f.ctx(), k.col, k.row), k.tube) << k.what;
    gfx.beginFrame();
    stationOf(f).wall(f.ctx(), k.col, k.row);
    // The tube glass is drawn exactly when tube() says so.
    EXPECT_EQ(verticesOf(glass) > 0, k.tube) << k.what;
  }
}

// A row of bulkheads over a room, void above: each run of three columns is
// all windows or all panels, as the hash of the column / 3 says; with walls
// above, all panels.
TEST(StationHull, WindowsAndPanelsAgreeAcrossRunsOfThreeColumns) {
  RecordingGfx gfx;
  u32 seed = 1;
  // Finds a seed where exactly two of the four runs of three columns are windows (a hash % 5 of 0
  // to 2, so 3 in 5). Both looks then appear in one row.
  for (;; ++seed) {
    int windows = 0;
    for (int run = 0; run < 4; ++run) windows += gfx::hash2(run, 1, seed ^ 0x51) % 5 <= 2;
    if (windows == 2) break;
  }
  const gfx::Color frame = 0xff271f1a, panel = 0xff342923;
  for (const bool wallsAbove : {false, true}) {
    Map m = voidMap(12, 5, seed);
    for (int col = 0; col < 12; ++col) {
      m.tiles[m.index(col, 1)] = Tile::Wall;
      if (wallsAbove) m.tiles[m.index(col, 0)] = Tile::Wall;
    }
    addRoom(m, 0, 2, 12, 3);
    ArtFrames f(station(), m);
    f.look({240, 100}, 1);
    for (int col = 0; col < 12; ++col) {
      // Every column in a run shares the hash of col / 3. Walls above force panels whatever the
      // hash.
      const bool window = !wallsAbove && gfx::hash2(col / 3, 1, seed ^ 0x51) % 5 <= 2;
      gfx.beginFrame();
      stationOf(f).wall(f.ctx(), col, 1);
      EXPECT_EQ(verticesOf(frame) > 0, window) << col << (wallsAbove ? " under walls" : "");
      EXPECT_EQ(verticesOf(panel) > 0, !window) << col << (wallsAbove ? " under walls" : "");
    }
  }
}

// A dock at (1000, 1000) facing right, seed 0: a 44 s cycle from t = 0.
TEST(StationCraft, EachDockPhaseHasItsDistanceScaleEngineAndBrake) {
  RecordingGfx gfx;
  ArtFrames f(station(), voidMap(10, 10));
  f.look({1000, 1000}, 1);
  const StationArt& a = stationOf(f);
  // Position, facing, kind and a seed of 0.
  const StationArt::Feature dock{{1000, 1000}, {1, 0}, StationArt::Dock, 0};
  struct Case {
    const char* what;
    float time;
    bool there;
    float r, scale, engine, brake;
  };
  // Between 34 and 36 s the shuttle is away and the dock draws no hull colour.
  const Case cases[] = {
      {"docked", 10, true, 94, 1, 0, 0},
      {"leaving", 25, true, 100.5625f, 0.9375f, 0.5f, 0},
      {"half way out", 28, true, 199, 0.75f, 1, 0},
      {"away", 34, false, 0, 0, 0, 0},
      {"away, to the last moment", 36, false, 0, 0, 0, 0},
      {"coming in", 37, true, 415.5625f, 0.5625f, 0, 0.375f},
      {"half way in", 40, true, 199, 0.75f, 0, 1},
      {"home", 43.75f, true, 94.41015625f, 0.984375f, 0, 0},
  };
  for (const Case& k : cases) {
    f.renderer.time = k.time;
    gfx.beginFrame();
    const std::string all = drawn([&] { a.equipment(f.ctx(), dock); });
    if (!k.there) {
      EXPECT_EQ(verticesOf(0xffd6cec9), 0) << k.what;
      continue;
    }
    const std::string ship = drawn([&] {
      // Draws the shuttle alone with the expected distance, scale, engine and brake. The dock's
      // batch must end with exactly these vertices.
      art::station::shuttle({1000 + k.r, 1000}, {1, 0}, k.scale, 0, k.time, k.engine, k.brake);
    });
    ASSERT_GE(all.size(), ship.size()) << k.what;
    EXPECT_EQ(all.substr(all.size() - ship.size()), ship) << k.what;
  }
}

// Every prop kind, with seeds of every look, and every room type draw alike
// when drawn again.
TEST(StationRooms, PropsAndRoomsDrawAlikeEveryTime) {
  RecordingGfx gfx;
  ArtFrames f(station(), floorMap(20, 20, 2));
  f.look({400, 400}, 1);
  f.renderer.time = 7.3f;
  const art::Ctx c = f.ctx();
  // Checks every prop kind at cell (5, 6) over 64 seeds.
  expectPropLooksDrawAlike(f.art(), c, 5, 6, kArtPropKinds, 64, true);
  for (int type = 0; type < 5; ++type) {
    Room r;
    r.x = 2, r.y = 2, r.w = 10, r.h = 8;
    r.type = static_cast<RoomType>(type);
    u32 vertices = 0;
    // Each of the five room types must draw the same batch twice, restore the camera, and draw at
    // least one vertex.
    EXPECT_TRUE(drawsAlikeAndRestores(c.camera, [&] { f.art().room(c, r, 1); }, &vertices)) << type;
    EXPECT_GT(vertices, 0u) << type;
  }
}

// Whole frames of level 6 over ten seconds, with craft in the sky.
class StationLevel : public ::testing::TestWithParam<LevelView> {};

TEST_P(StationLevel, FramesAreFiniteBalancedRepeatableAndPinned) {
  // Runs ten seconds of whole frames for the view and checks them with the harness. Each view also
  // carries its own value for the harness.
  LevelFrames run(art::makeStation, GetParam());
  run.check();
  // Craft must still be in the sky at the end of the run.
  EXPECT_FALSE(stationOf(run.one).ships.empty());
}

INSTANTIATE_TEST_SUITE_P(Views, StationLevel,
                         ::testing::Values(LevelView{"seed1_start", 6, 1, 's', 0xe69a2c84400824bbull},
                                           LevelView{"seed1_corner", 6, 1, 'c', 0x45aa3dd50ba2d96cull},
                                           LevelView{"seed2_start", 6, 2, 's', 0},
                                           LevelView{"seed3_corner", 6, 3, 'c', 0}),
                         ViewName());

// Every cell operation of a busy view, the rooms, the props and the layers
// draw the same batch when called again with the same context, and leave
// the camera and the blend as they found them.
TEST(StationLevelOps, EveryDrawingOperationDrawsAlikeAndRestoresTheCamera) {
  RecordingGfx gfx(1280, 720);
  // Level 6 with a pool and pits added, so that water and pit cells are among the operations
  // checked.
  const Map m = withPoolAndPits(generateMap(1, 6, GenOptions{}), 1, 3);
  ArtFrames f(station(), m);
  f.look({(m.rooms[0].x + 2) * kTile, (m.rooms[0].y + 2) * kTile});
  // 300 frames populate the craft, shots and equipment before the drawing is compared.
  f.run(300, kDt);
  const art::Ctx c = f.ctx();
  expectLayersDrawAlike(f.art(), c);
  expectRoomsDrawAlike(f.art(), c);
  expectMapPropsDrawAlike(f.art(), c);
  expectCellsDrawAlike(f.art(), c);
}

// After a warm-up, stepping and drawing a busy view allocates nothing.
TEST(StationLevelOps, StepsAndDrawsWithoutAllocating) { expectNoAllocationsAfterWarmUp(art::makeStation, 6, 's'); }

}  // namespace
}  // namespace zor::test

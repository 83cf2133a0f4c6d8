// The Midnight Carnival's art: its random draws and animated state, the lamp
// queues and the tent shadow, what the fairground puts where on small maps,
// the tiles' rules at the map's edge, the seller, the fireworks, and whole
// runs over level 9 (finite, balanced, repeatable, pinned, no allocation).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "art/art.h"
#include "art/carnival_internal.h"
#include "core/mapgen.h"
#include "tests/map_fixture.h"
#include "tests/recording_gfx.h"
#include "tests/theme_art_harness.h"

namespace zor::test {
namespace {

using art::CarnivalArt;

// Each call makes a fresh carnival art, so every ArtFrames here starts from the constructor's
// state rather than from one left by another case.
std::unique_ptr<art::ThemeArt> carnival() { return art::makeCarnival(); }

// The cast is not checked at run time; it holds only because every frame in this file is built
// from makeCarnival.
CarnivalArt& carnivalOf(ArtFrames& f) { return static_cast<CarnivalArt&>(f.art()); }

// The largest alpha of the vertices of a colour, whatever its alpha; -1 for none.
int alphaOf(gfx::Color rgb) {
  const gpu::Pass& p = gpu::screenPass();
  // Starting at -1 keeps "no vertex of this colour" apart from a drawn vertex whose alpha is 0.
  int best = -1;
  for (u32 i = 0; i < p.count; ++i) {
    const gpu::Vertex& v = p.vertices[i];
    // Packs the vertex's r, g and b into the low 24 bits and compares them with the colour masked
    // to 0xffffff, so the argument's own alpha byte is ignored; for 0xff10080c that means r 0x0c,
    // g 0x08, b 0x10.
    if (static_cast<u32>(v.r | v.g << 8 | v.b << 16) == (rgb & 0xffffffu)) best = std::max(best, static_cast<int>(v.a));
  }
  return best;
}

// Both helpers fix the level at 9 and default the seed to 1; the art reseeds from this map seed on
// its first update.
Map voidMap(int w, int h, u32 seed = 1) { return test::voidMap(9, w, h, seed); }
Map floorMap(int w, int h, u32 seed = 1) { return test::floorMap(9, w, h, seed); }

TEST(CarnivalState, MadeForTheCarnivalWithItsStartingValues) {
  const std::unique_ptr<art::ThemeArt> made = art::makeArt(ThemeId::Carnival);
  const CarnivalArt* a = dynamic_cast<const CarnivalArt*>(made.get());
  ASSERT_NE(a, nullptr);
  // The unseeded state; the first update replaces it from the map seed, as the next test checks.
  EXPECT_EQ(a->rng, 0x9e3779b9u);
  EXPECT_FALSE(a->seeded);
  EXPECT_FALSE(a->drifter.active);
  EXPECT_FLOAT_EQ(a->fireworkTimer, 1.2f);
  EXPECT_FLOAT_EQ(a->balloonTimer, 0.3f);
  EXPECT_FLOAT_EQ(a->drifterTimer, 10.0f);
  EXPECT_TRUE(a->fireworks.empty() && a->balloons.empty() && a->lights.empty() && a->bulbs.empty());
  // Capacities are reserved at construction, so filling the queues up to their limits need not
  // reallocate.
  EXPECT_GE(a->fireworks.capacity(), 8u);
  EXPECT_GE(a->balloons.capacity(), 16u);
  EXPECT_GE(a->lights.capacity(), 1024u);
  EXPECT_GE(a->bulbs.capacity(), 1536u);
}

TEST(CarnivalState, FirstUpdateReseedsFromTheMapSeedOnly) {
  RecordingGfx gfx;
  struct Case {
    u32 seed, rng;
  };
  // Each expected state is seed * 0x9e3779b1 in 32-bit arithmetic with the low bit set: seed 2
  // gives 0x13c6ef362, truncated to 0x3c6ef362, then 0x3c6ef363; seed 0 gives 1 rather than 0.
  for (const Case c : {Case{0, 1}, Case{1, 0x9e3779b1u}, Case{2, 0x3c6ef363u}, Case{0xffffffffu, 0x61c8864fu}}) {
    ArtFrames f(carnival(), voidMap(4, 4, c.seed));
    CarnivalArt& a = carnivalOf(f);
    // With every timer far off, this update makes no draws, so rng holds exactly the reseeded
    // value.
    a.fireworkTimer = a.balloonTimer = a.drifterTimer = 100;
    a.update(f.ctx());
    EXPECT_EQ(a.rng, c.rng) << c.seed;
    EXPECT_TRUE(a.seeded);
    // Changing the map seed after the first update must not matter: seeded is already set, and
    // with no timer due the state stays put.
    f.map.seed = 77;
    a.update(f.ctx());
    EXPECT_EQ(a.rng, c.rng) << "no draws, no reseed";
  }
}

// A launch over empty ground takes a, b, u, v and r1..r6 in that order.
TEST(CarnivalState, AFireworkIsLaunchedFromItsDrawsInTheWrittenOrder) {
  RecordingGfx gfx;
  // An empty map puts every candidate spot off the level, so the first spot tried is accepted and
  // the launch takes exactly the ten draws replayed below.
  ArtFrames f(carnival(), voidMap(0, 0, 3));
  f.look({1000, 500});
  CarnivalArt& a = carnivalOf(f);
  a.balloonTimer = a.drifterTimer = 100;
  // A timer of 0.01 with a frame of 0.05 runs out during this update and fires once.
  a.fireworkTimer = 0.01f;
  f.renderer.dt = 0.05f;
  const art::Ctx c = f.ctx();
  a.update(c);

  // The state the first update reseeds to for map seed 3, by the rule checked above.
  u32 x = 3 * 0x9e3779b1u | 1;
  float r[10];
  for (float& v : r) {
    x = xorshift(x);
    // Each draw steps xorshift and keeps the low 24 bits over 2^24, a fraction in [0, 1).
    v = static_cast<float>(x & 0xffffff) / 16777216.0f;
  }
  EXPECT_EQ(a.rng, x);
  // The next gap is short (0.25 to 0.7 s) when r[0] < 0.3, long (2.5 to 6.0 s) otherwise; for
  // example r[0] = 0.1 and r[1] = 0.5 give 0.25 + 0.225 = 0.475.
  EXPECT_FLOAT_EQ(a.fireworkTimer, r[0] < 0.3f ? 0.25f + 0.45f * r[1] : 2.5f + 3.5f * r[1]);
  ASSERT_EQ(a.fireworks.size(), 1u);
  const CarnivalArt::Firework& fw = a.fireworks[0];
  const Renderer::Bounds& b = c.bounds;
  // The burst lands inside the view, inset by 100 units on every side.
  EXPECT_FLOAT_EQ(fw.burst.x, b.minX + 100 + r[2] * (b.maxX - 100 - (b.minX + 100)));
  EXPECT_FLOAT_EQ(fw.burst.y, b.minY + 100 + r[3] * (b.maxY - 100 - (b.minY + 100)));
  // The rocket starts offset from its burst by -40 to 10 in x and -30 to 30 in y.
  EXPECT_FLOAT_EQ(fw.start.x, fw.burst.x + 50 * r[4] - 40);
  EXPECT_FLOAT_EQ(fw.start.y, fw.burst.y + 60 * r[5] - 30);
  EXPECT_FLOAT_EQ(fw.fuse, 0.8f + 0.40000004f * r[6]);
  // 5 * r[7] truncates to an index from 0 to 4 into kBulbs.
  EXPECT_EQ(fw.colour, art::carnival::kBulbs[static_cast<int>(5 * r[7])]);
  EXPECT_EQ(fw.seed, static_cast<u32>(r[8] * 1000000.0f));
  // The style is 0, 1 or 2; the burst test below draws 28 sparks for style 1 and 36 for the
  // others.
  EXPECT_EQ(fw.style, static_cast<int>(3 * r[9]));
  EXPECT_EQ(fw.age, 0);
}

// Every spot of a view over the level touches a tile: eight tries, no launch;
// the balloon attempt draws its three values and makes nothing either.
TEST(CarnivalState, AViewInsideTheLevelSpendsItsTriesAndLaunchesNothing) {
  RecordingGfx gfx;
  ArtFrames f(carnival(), floorMap(200, 200, 9));
  CarnivalArt& a = carnivalOf(f);
  a.drifterTimer = 100;
  for (int frame = 0; frame < 3; ++frame) {
    // Both timers are rearmed each frame to run out within its 0.02 s, so every frame repeats the
    // same attempts.
    a.fireworkTimer = 0.01f;
    a.balloonTimer = 0.01f;
    f.renderer.dt = 0.02f;
    // Frame 0 starts from the reseed for map seed 9; later frames continue from the state the
    // previous frame left.
    const u32 before = frame == 0 ? (9 * 0x9e3779b1u | 1) : a.rng;
    a.update(f.ctx());
    // Two draws for the firework timer, two per try for eight tries, and three for the balloon
    // attempt: 21 per frame.
    EXPECT_EQ(a.rng, advance(before, 2 + 16 + 3)) << frame;
    EXPECT_TRUE(a.fireworks.empty());
    EXPECT_TRUE(a.balloons.empty());
  }
}

TEST(CarnivalState, BalloonAttemptDrawsUAndVEvenWithSixteenAlive) {
  RecordingGfx gfx;
  ArtFrames f(carnival(), voidMap(0, 0, 4));
  CarnivalArt& a = carnivalOf(f);
  a.fireworkTimer = a.drifterTimer = 100;
  // Marking the art seeded stops the first update from replacing rng, so draws can be counted from
  // 12345.
  a.seeded = true;
  a.rng = 12345;
  for (int i = 0; i < 16; ++i) a.balloons.push_back({{100.0f * i, 0}, 0, 50, 0, 0xff0000ff, 1});
  a.balloonTimer = 0.001f;
  f.renderer.dt = 0.01f;
  a.update(f.ctx());
  // With sixteen alive the attempt still spends three draws but adds nothing, and the timer is
  // rearmed to more than a second.
  EXPECT_EQ(a.rng, advance(12345, 3));
  EXPECT_EQ(a.balloons.size(), 16u);
  EXPECT_GT(a.balloonTimer, 1.0f);

  // Freeing one slot lets the next attempt spend three more draws on ground it accepts and add a
  // balloon, bringing the count back to sixteen.
  a.balloons.pop_back();
  a.balloonTimer = 0.001f;
  a.update(f.ctx());
  EXPECT_EQ(a.rng, advance(12345, 3 + 3 + 3)) << "free ground: three more draws for the balloon";
  EXPECT_EQ(a.balloons.size(), 16u);
}

// Over a map tile a balloon fades at 2.5 a second and is gone once at 0.
TEST(CarnivalState, BalloonsFadeOverTheLevelAndLeaveAtTheirLifetime) {
  RecordingGfx gfx;
  ArtFrames f(carnival(), floorMap(10, 10));
  CarnivalArt& a = carnivalOf(f);
  a.seeded = true;
  a.fireworkTimer = a.balloonTimer = a.drifterTimer = 100;
  a.balloons.push_back({{200, 200}, 0, 50, 0, 0xff0000ff, 1});    // over the floor
  a.balloons.push_back({{-400, -400}, 0, 50, 0, 0xff0000ff, 1});  // over the void
  // Its short lifetime of 0.15 is passed after two 0.1 s frames, and it is removed whatever lies
  // beneath it.
  a.balloons.push_back({{-800, -800}, 0, 0.15f, 0, 0xff0000ff, 1});
  f.renderer.dt = 0.1f;
  a.update(f.ctx());
  ASSERT_EQ(a.balloons.size(), 3u);
  // Over the floor the fade drops 2.5 * 0.1 = 0.25 a frame, from 1 to 0.75, while the balloon over
  // the void keeps 1.
  EXPECT_NEAR(a.balloons[0].fade, 0.75f, 1e-6f);
  EXPECT_EQ(a.balloons[1].fade, 1);
  a.update(f.ctx());
  EXPECT_EQ(a.balloons.size(), 2u) << "past its lifetime";
  // Frames three and four take the floor balloon's fade to 0.25 and then 0, which removes it; only
  // the void one remains.
  for (int i = 0; i < 2; ++i) a.update(f.ctx());
  ASSERT_EQ(a.balloons.size(), 1u) << "faded out over the floor";
  EXPECT_LT(a.balloons[0].pos.x, -350);
}

TEST(CarnivalState, DrifterTimerRunsOnlyWhileNoneFlies) {
  RecordingGfx gfx;
  ArtFrames f(carnival(), voidMap(0, 0));
  f.look({0, 0}, 1);
  CarnivalArt& a = carnivalOf(f);
  a.seeded = true;
  a.fireworkTimer = a.balloonTimer = 100;
  a.drifterTimer = 5;
  // An active drifter moving right at 55 units a second.
  a.drifter = {true, {0, 0}, {55, 0}, 0, 0xff00ff00};
  f.renderer.dt = 0.1f;
  a.update(f.ctx());
  // While one flies the timer is frozen; the drifter moves 55 * 0.1 = 5.5 units and ages 0.1.
  EXPECT_FLOAT_EQ(a.drifterTimer, 5);
  EXPECT_FLOAT_EQ(a.drifter.pos.x, 5.5f);
  EXPECT_FLOAT_EQ(a.drifter.age, 0.1f);

  const Renderer::Bounds b = f.ctx().bounds;
  a.drifter.pos.x = b.maxX + 200;  // not yet beyond 200 units
  a.drifter.vel = {0, 0};
  a.update(f.ctx());
  EXPECT_TRUE(a.drifter.active);
  // One unit past the 200-unit margin beyond the right edge retires it.
  a.drifter.pos.x = b.maxX + 201;
  a.update(f.ctx());
  EXPECT_FALSE(a.drifter.active);
  EXPECT_FLOAT_EQ(a.drifterTimer, 5) << "the frame it leaves does not count";
  a.update(f.ctx());
  EXPECT_FLOAT_EQ(a.drifterTimer, 4.9f);

  // A timer of 0.05 runs out within the 0.1 s frame, so a new drifter is launched with five draws.
  a.drifterTimer = 0.05f;
  const u32 before = a.rng;
  a.update(f.ctx());
  EXPECT_EQ(a.rng, advance(before, 5));
  ASSERT_TRUE(a.drifter.active);
  // It enters 40 units outside the left or the right edge, at 55 units a second either way, and
  // the next wait is 18 to 34 s.
  EXPECT_TRUE(a.drifter.pos.x == b.minX - 40 || a.drifter.pos.x == b.maxX + 40);
  EXPECT_EQ(std::fabs(a.drifter.vel.x), 55);
  EXPECT_GE(a.drifterTimer, 18);
  EXPECT_LT(a.drifterTimer, 34);
}

TEST(CarnivalState, AFireworkAtFusePlusTwoPointSixIsKeptThatFrame) {
  RecordingGfx gfx;
  ArtFrames f(carnival(), voidMap(0, 0));
  CarnivalArt& a = carnivalOf(f);
  a.seeded = true;
  a.fireworkTimer = a.balloonTimer = a.drifterTimer = 100;
  // Age 3.6 against a fuse of 1 sits exactly at fuse plus 2.6; with dt 0 it is not beyond the
  // limit and stays.
  a.fireworks.push_back({{0, 0}, {0, 0}, 1 + 2.6f, 1, 0xff0000ff, 7, 0});
  a.fireworks.push_back({{0, 0}, {0, 0}, 0.9f, 1, 0xff00ff00, 8, 1});
  f.renderer.dt = 0;
  a.update(f.ctx());
  ASSERT_EQ(a.fireworks.size(), 2u);
  // A thousandth of a second pushes it past the limit and it is removed, while the second
  // firework, aged 0.9, stays.
  f.renderer.dt = 0.001f;
  a.update(f.ctx());
  ASSERT_EQ(a.fireworks.size(), 1u);
  EXPECT_EQ(a.fireworks[0].seed, 8u) << "the rest keep their order";
}

TEST(CarnivalState, FullQueuesDropTheirLastPushes) {
  // A default-constructed art, with no frame or map, is enough to exercise the queues.
  CarnivalArt a;
  const std::size_t lightCapacity = a.lights.capacity(), bulbCapacity = a.bulbs.capacity();
  // One push past each limit: the extra is dropped, so the last kept is at x 1023 and 1535 and the
  // capacity is unchanged.
  for (int i = 0; i < 1025; ++i) a.light({static_cast<float>(i), 0}, 1, 0xffffffff);
  for (int i = 0; i < 1537; ++i) a.bulb({static_cast<float>(i), 0}, 1, 0xffffffff);
  EXPECT_EQ(a.lights.size(), 1024u);
  EXPECT_EQ(a.bulbs.size(), 1536u);
  EXPECT_EQ(a.lights.back().pos.x, 1023);
  EXPECT_EQ(a.bulbs.back().pos.x, 1535);
  EXPECT_EQ(a.lights.capacity(), lightCapacity);
  EXPECT_EQ(a.bulbs.capacity(), bulbCapacity);
}

TEST(CarnivalShade, FillsTheConvexHullAndNothingForALine) {
  RecordingGfx gfx;
  struct Case {
    const char* what;
    std::vector<Vec2> points;
    u32 triangles;
  };
  // A hull of n corners fills n - 2 triangles. The square's centre, repeats and edge points add
  // none, so the square gives 2 and the hexagon 4; fewer than three non-collinear points fill
  // nothing.
  const Case cases[] = {
      {"two points", {{0, 0}, {5, 5}}, 0},
      {"collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {1, 1}}, 0},
      {"one point thrice", {{4, 4}, {4, 4}, {4, 4}}, 0},
      {"a square with its centre and a repeat", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {10, 0}}, 2},
      {"a square with points on its edges", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, 2},
      {"a hexagon", {{2, 0}, {1, 1.7f}, {-1, 1.7f}, {-2, 0}, {-1, -1.7f}, {1, -1.7f}}, 4},
  };
  for (const Case& c : cases) {
    gfx.beginFrame();
    art::Shade s;
    for (Vec2 p : c.points) s.add(p);
    s.draw(0x8c000000);
    EXPECT_EQ(RecordingGfx::screen().count, 3 * c.triangles) << c.what;
  }
  art::Shade full;
  // A Shade holds at most 96 points; the 97th add is ignored, leaving points[95] at x 95.
  for (int i = 0; i < 97; ++i) full.add({static_cast<float>(i), static_cast<float>(i % 2)});
  EXPECT_EQ(full.count, 96);
  EXPECT_EQ(full.points[95].x, 95) << "the 97th point is not taken";
}

// Block (0, 0) checks columns and rows 0..15 around its square at 60..580.
TEST(CarnivalFair, ABlockTouchingTheLevelGetsAttractionsNotARide) {
  RecordingGfx gfx;
  // A 20 x 20 void map with seed 21; each case below sets at most one floor tile.
  ArtFrames f(carnival(), voidMap(20, 20, 21));
  f.look({320, 320}, 1);
  const CarnivalArt& a = carnivalOf(f);
  // The same hash the art derives for block (0, 0) from the map seed, so ride and subSquare can be
  // called directly with it.
  const u32 fHash = gfx::hash2(0, 0, 21 ^ 0xfa1b);
  gfx.beginFrame();
  // The ride drawn alone is the reference for a block with no floor within reach.
  const std::string ride = drawn([&] { a.ride(f.ctx(), {60, 60}, fHash); });
  ASSERT_FALSE(ride.empty());
  struct Case {
    int col, row;
    bool touches;
  };
  // (-1, -1) means no floor at all. Column and row 15 are the last that block (0, 0) checks, so
  // (16, 5) and (16, 16) fall outside it and (15, 15), (0, 7) and (7, 0) inside.
  for (const Case c : {Case{-1, -1, false}, Case{15, 15, true}, Case{16, 5, false}, Case{0, 7, true},
                       Case{7, 0, true}, Case{16, 16, false}}) {
    std::fill(f.map.tiles.begin(), f.map.tiles.end(), Tile::Void);
    if (c.col >= 0) f.map.tiles[f.map.index(c.col, c.row)] = Tile::Floor;
    gfx.beginFrame();
    const std::string block = drawn([&] { a.fairBlock(f.ctx(), 0, 0); });
    if (!c.touches) {
      EXPECT_EQ(block, ride) << c.col << "," << c.row;
      continue;
    }
    std::string small;
    // A touching block draws its nine sub-squares in order 0 to 8 and nothing else, so their
    // outputs joined together must equal the block's.
    for (int q = 0; q < 9; ++q) small += drawn([&] { a.subSquare(f.ctx(), {60, 60}, q, fHash); });
    EXPECT_NE(block, ride) << c.col << "," << c.row;
    EXPECT_EQ(block, small) << c.col << "," << c.row;
    EXPECT_FALSE(small.empty()) << "the seed puts attractions there";
  }

  // Sub-square 8 (406.7..580) reaches column and row 15; 0 (60..233.3) does not.
  std::fill(f.map.tiles.begin(), f.map.tiles.end(), Tile::Void);
  f.map.tiles[f.map.index(15, 15)] = Tile::Floor;
  gfx.beginFrame();
  // Sub-square 8 touches the floor at (15, 15): it returns false and draws nothing. Sub-square 0
  // is clear and returns true.
  EXPECT_FALSE(a.subSquare(f.ctx(), {60, 60}, 8, fHash));
  EXPECT_EQ(RecordingGfx::screen().count, 0u);
  EXPECT_TRUE(a.subSquare(f.ctx(), {60, 60}, 0, fHash));
}

// Off the map is Void: closed for walls, not Water, not Pit, not a Wall
// for the void beside it; a void cell with no wall beside it draws nothing.
TEST(CarnivalTiles, OffTheMapCountsAsVoid) {
  RecordingGfx gfx;
  // A one-tile map of wall, so every neighbour lies off the map.
  ArtFrames f(carnival(), mapFromArt({"#"}));
  const CarnivalArt& a = carnivalOf(f);
  const art::Ctx c = f.ctx();

  gfx.beginFrame();
  a.wall(c, 0, 0);
  EXPECT_EQ(verticesOf(0xff98aeb8), 0) << "no trim toward the outside";
  EXPECT_EQ(verticesOf(gfx::alpha(0xff000000, 0.4f)), 6) << "the dark edge along the top";

  struct Case {
    int col, row, vertices;
  };
  // Only cells sharing a side with the wall draw; the diagonal (-1, -1) and cells two away draw
  // nothing.
  for (const Case k : {Case{-1, 0, 1}, Case{0, -1, 1}, Case{1, 0, 1}, Case{0, 1, 1}, Case{-1, -1, 0}, Case{-2, 0, 0},
                       Case{2, 2, 0}}) {
    gfx.beginFrame();
    a.outside(c, k.col, k.row);
    EXPECT_EQ(RecordingGfx::screen().count > 0, k.vertices > 0) << k.col << "," << k.row;
  }

  f.map = mapFromArt({"~"});
  gfx.beginFrame();
  a.water(f.ctx(), 0, 0);
  EXPECT_EQ(verticesOf(0xff4e38b8), 18) << "rims above, left and right";
  EXPECT_EQ(verticesOf(0xffa8c8d8), 6) << "and below";

  f.map = mapFromArt({"p"});
  gfx.beginFrame();
  // Each brick is one quad of six vertices, so three ledges of four bricks make 72.
  a.pit(f.ctx(), 0, 0);
  EXPECT_EQ(verticesOf(0xff28384a), 72) << "ledges below, left and right, four bricks each";

  // With a pit to its right that side loses its ledge, leaving two ledges of four bricks, 48
  // vertices.
  f.map = mapFromArt({"pp"});
  gfx.beginFrame();
  a.pit(f.ctx(), 0, 0);
  EXPECT_EQ(verticesOf(0xff28384a), 48) << "none toward the pit beside it";

  f.map = mapFromArt({"   ", " . ", "   "});
  gfx.beginFrame();
  for (int row = -1; row <= 3; ++row)
    for (int col = -1; col <= 3; ++col)
      if (f.map.tileAt(col, row) == Tile::Void) a.outside(f.ctx(), col, row);
  EXPECT_EQ(RecordingGfx::screen().count, 0u) << "void beside floor only";
}

TEST(CarnivalTiles, NoLitterUnderAProp) {
  RecordingGfx gfx;
  // Seed 5 here must match the seed mixed into the litter hash below.
  ArtFrames f(carnival(), floorMap(30, 30, 5));
  const CarnivalArt& a = carnivalOf(f);
  int litters = 0;
  for (int row = 1; row < 29; ++row) {
    for (int col = 1; col < 29; ++col) {
      // Mirrors the art's litter rule: a cell whose hash mod 100 is at most 15 carries litter,
      // about 16 in 100.
      if (gfx::hash2(col, row, 5 ^ 0x117e) % 100 > 15) continue;
      ++litters;
      gfx.beginFrame();
      const std::string bare = drawn([&] { a.floor(f.ctx(), col, row); });
      const int prop = f.map.addProp(col, row, PropKind::Crate);
      const std::string under = drawn([&] { a.floor(f.ctx(), col, row); });
      // The prop removes only the litter, which is drawn after the rest of the floor, so the
      // output under the prop is a strict prefix of the bare one.
      EXPECT_LT(under.size(), bare.size()) << col << "," << row;
      EXPECT_EQ(under, bare.substr(0, under.size())) << "the same floor without the litter";
      f.map.destroyProp(prop);
      EXPECT_EQ(drawn([&] { a.floor(f.ctx(), col, row); }), bare) << "back once the prop is gone";
    }
  }
  // About 16% of the 784 inner cells carry litter; requiring more than 20 keeps the loop from
  // passing with nothing checked.
  EXPECT_GT(litters, 20);
}

// A room 8 x 6 whose hash passes gets two strings unless it is dark.
TEST(CarnivalLayers, NoCornerStringsInADarkRoom) {
  RecordingGfx gfx;
  u32 seed = 0;
  while (gfx::hash2(0, 7, seed) % 10 <= 2) ++seed;
  ArtFrames f(carnival(), floorMap(20, 20, seed));
  Room r;
  r.x = 4, r.y = 4, r.w = 8, r.h = 6;
  f.map.rooms = {r};
  f.look({320, 280}, 1);
  const CarnivalArt& a = carnivalOf(f);
  struct Case {
    const char* what;
    bool dark;
    int w, h;
    u32 seed;
    bool strings;
  };
  u32 failing = 0;
  while (gfx::hash2(0, 7, failing) % 10 > 2) ++failing;
  for (const Case c : {Case{"lit", false, 8, 6, seed, true}, Case{"dark", true, 8, 6, seed, false},
                       Case{"too narrow", false, 5, 6, seed, false}, Case{"too low", false, 8, 4, seed, false},
                       Case{"its hash says no", false, 8, 6, failing, false}}) {
    f.map.rooms[0].dark = c.dark;
    f.map.rooms[0].w = c.w;
    f.map.rooms[0].h = c.h;
    f.map.seed = c.seed;
    gfx.beginFrame();
    // The lit 8 x 6 room draws 2 * (36 + 540 + 150) = 1452 vertices; the dark room, the 5-wide
    // room, the 4-high room and the failing hash draw none.
    a.overhead(f.ctx());
    // Two cords of six pieces, ten glows and ten bulbs.
    EXPECT_EQ(RecordingGfx::screen().count, c.strings ? 2 * (36 + 5 * 108 + 5 * 30) : 0u) << c.what;
  }
}

// Spans of 3 cells over a wall row: a door under a span's end drops that
// span only; 276 vertices a span (six cord pieces, four sockets and bulbs).
TEST(CarnivalLayers, GarlandSpansAreDroppedOverDoors) {
  RecordingGfx gfx;
  // Every case refills the map, so earlier cases leave nothing behind.
  ArtFrames f(carnival(), floorMap(20, 12, 3));
  f.look({300, 200}, 1);
  const CarnivalArt& a = carnivalOf(f);
  struct Case {
    const char* what;
    int y, w;
    int door;  // a column of the wall row left open, -1 none
    u32 spans;
  };
  const Case cases[] = {
      {"three spans", 2, 9, -1, 3},
      {"a door under the first span's end", 2, 9, 4, 2},
      {"a door under the first span's middle", 2, 9, 3, 3},
      {"a door under the last span's end", 2, 9, 10, 2},
      {"four cells: one span", 2, 4, -1, 1},
      {"five cells: one span", 2, 5, -1, 1},
      {"three cells: none", 2, 3, -1, 0},
      {"the wall row above the map", 0, 9, -1, 0},
  };
  for (const Case& c : cases) {
    std::fill(f.map.tiles.begin(), f.map.tiles.end(), Tile::Floor);
    // Walls the row just above the room; for y 0 that row would be -1, off the map, so it is left
    // untouched and no span is hung.
    if (c.y > 0)
      for (int col = 0; col < 20; ++col) f.map.tiles[f.map.index(col, c.y - 1)] = Tile::Wall;
    if (c.door >= 0) f.map.tiles[f.map.index(c.door, c.y - 1)] = Tile::Floor;
    Room r;
    // The room covers columns 2 to 1 + w under the wall row.
    r.x = 2, r.y = c.y, r.w = c.w, r.h = 5;
    f.map.rooms = {r};
    gfx.beginFrame();
    a.ground(f.ctx());
    // Each span is 276 vertices, so the count divides exactly into spans.
    EXPECT_EQ(RecordingGfx::screen().count, 276 * c.spans) << c.what;
  }
}

// The seller is whole without a living own player, fades from 600 to 380
// units and is gone within 380; the lamp is there in every case.
TEST(CarnivalFair, TheBalloonSellerKeepsAwayFromTheOwnPlayer) {
  RecordingGfx gfx;
  ArtFrames f(carnival(), voidMap(0, 0));
  // The seller and its lamp are drawn at (1000, 1000), where the view is centred.
  f.look({1000, 1000}, 1);
  const CarnivalArt& a = carnivalOf(f);
  struct Case {
    const char* what;
    bool alive;
    float distance;
    int alpha;  // of the seller's body, -1 not drawn
  };
  for (const Case c : {Case{"no own player", false, 0, 255}, Case{"600 units", true, 600, 255},
                       Case{"490 units", true, 490, 128}, Case{"380 units", true, 380, -1},
                       Case{"beside it", true, 10, -1}, Case{"dead beside it", false, 10, 255}}) {
    // A dead own player is ignored, as if there were none.
    f.snap.self.alive = c.alive;
    f.snap.self.move.pos = {1000 + c.distance, 1000};
    gfx.beginFrame();
    a.lampPost(f.ctx(), {1000, 1000}, 1);
    // 0xff10080c is the seller's body colour; -1 means no vertex of it was drawn.
    EXPECT_EQ(alphaOf(0xff10080c), c.alpha) << c.what;
    // Forty-two vertices of the lamp's colour appear whatever the seller does.
    EXPECT_EQ(verticesOf(0xff32222a), 3 * 14) << c.what << ": the lamp";
  }
}

// The burst's tail of the backdrop: glows, then a line and a 10-triangle dot
// per spark, the ring's dots all 150 units out.
TEST(CarnivalFair, FireworksBurstIntoTheirSparks) {
  RecordingGfx gfx;
  ArtFrames f(carnival(), voidMap(0, 0, 8));
  f.look({3000, 3000}, 1);
  CarnivalArt& a = carnivalOf(f);
  const Vec2 burst{3000, 3000};
  gfx.beginFrame();
  // The backdrop with no fireworks gives the baseline count subtracted in each case.
  const u32 plain = static_cast<u32>(drawn([&] { a.backdrop(f.ctx()); }).size() / sizeof(gpu::Vertex));
  struct Case {
    int style;
    u32 sparks;
  };
  for (const Case c : {Case{1, 28}, Case{0, 36}, Case{2, 36}}) {
    // Age 2.5 against a fuse of 1: the rocket burst 1.5 s ago and its sparks are out.
    a.fireworks = {{{2980, 3040}, burst, 1 + 1.5f, 1, 0xff4de8ff, 4242, c.style}};
    gfx.beginFrame();
    a.backdrop(f.ctx());
    const gpu::Pass& p = RecordingGfx::screen();
    // 36 glow triangles plus 12 per spark (2 for the line, 10 for the dot); style 1 gives 3 * (36
    // + 336) = 1116 vertices.
    ASSERT_EQ(p.count - plain, 3 * (36 + 12 * c.sparks)) << c.style;
    EXPECT_EQ(p.draws.back().blend, static_cast<u8>(gpu::Blend::Additive));
    if (c.style != 1) continue;
    std::set<std::pair<int, int>> dots;
    const Vec2 centre = burst;  // no camera: world units
    // Steps one triangle at a time, keeping first vertices that lie 150 units from the burst,
    // rounded to an eighth of a unit so that the triangles of one dot collapse into one entry.
    for (u32 i = plain; i < p.count; i += 3) {
      const float d = std::hypot(p.vertices[i].x - centre.x, p.vertices[i].y - centre.y);
      if (std::fabs(d - 150) < 0.05f)
        dots.insert({static_cast<int>(std::lround(p.vertices[i].x * 8)), static_cast<int>(std::lround(p.vertices[i].y * 8))});
    }
    EXPECT_EQ(dots.size(), 28u);
  }
  // At age 0 the rocket is still rising and draws only a glow and a dot.
  a.fireworks = {{{2980, 3040}, burst, 0, 1, 0xff4de8ff, 4242, 0}};
  gfx.beginFrame();
  a.backdrop(f.ctx());
  EXPECT_EQ(RecordingGfx::screen().count - plain, 3 * (36 + 10)) << "a rocket at its start: a glow and a dot";
}

// Every prop kind, with seeds of every look, draws alike when drawn again.
TEST(CarnivalLayers, PropsAndRoomsDrawAlikeEveryTime) {
  RecordingGfx gfx;
  ArtFrames f(carnival(), floorMap(20, 20, 2));
  f.look({400, 400}, 1);
  const art::Ctx c = f.ctx();
  expectPropLooksDrawAlike(f.art(), c, 5, 6, kEveryPropKind, 64, true);
  for (int type = 0; type < 5; ++type) {
    Room r;
    r.x = 2, r.y = 2, r.w = 10, r.h = 8;
    r.type = static_cast<RoomType>(type);
    u32 vertices = 0;
    EXPECT_TRUE(drawsAlikeAndRestores(c.camera, [&] { f.art().room(c, r, 0); }, &vertices)) << type;
    // Every room type draws something except Path.
    EXPECT_EQ(vertices > 0, r.type != RoomType::Path) << type;
  }
}

// Whole frames of level 9 over ten seconds; over the void rockets rise.
class CarnivalLevel : public ::testing::TestWithParam<LevelView> {};

TEST_P(CarnivalLevel, FramesAreFiniteBalancedRepeatableAndPinned) {
  LevelFrames run(art::makeCarnival, GetParam());
  u32 fireworks = 0;
  // The lambda adds up the live fireworks frame by frame while check runs the whole view.
  run.check({}, [&](int) { fireworks += static_cast<u32>(carnivalOf(run.one).fireworks.size()); });
  // Only the corner views, which look over the void, are required to see a rocket.
  if (run.view.where == 'c') {
    EXPECT_GT(fireworks, 0u) << "rockets rise over the void";
  }
}

INSTANTIATE_TEST_SUITE_P(Views, CarnivalLevel,
                         ::testing::Values(LevelView{"seed1_start", 9, 1, 's', 0x7476fbe68dceef64ull},
                                           LevelView{"seed1_corner", 9, 1, 'c', 0xa785739ee9e88b04ull},
                                           LevelView{"seed2_start", 9, 2, 's', 0},
                                           LevelView{"seed3_corner", 9, 3, 'c', 0}),
                         ViewName());

// Every cell operation of a busy view, and the layers, draw the same batch
// when called again with the same context.
TEST(CarnivalLevelOps, EveryDrawingOperationDrawsAlikeWhenCalledAgain) {
  RecordingGfx gfx(1280, 720);
  // A generated level 9 map with a pool and pits added, so water and pit cells are among those
  // checked.
  const Map m = withPoolAndPits(generateMap(1, 9, GenOptions{}), 1, 3);
  ArtFrames f(carnival(), m);
  // The view looks two tiles inside the first room, at the default zoom.
  f.look({(m.rooms[0].x + 2) * kTile, (m.rooms[0].y + 2) * kTile});
  // Two hundred frames fill the animated state before the checks compare repeated draws.
  f.run(200, kDt);
  const art::Ctx c = f.ctx();
  expectLayersDrawAlike(f.art(), c);
  expectCellsDrawAlike(f.art(), c);
}

// After a warm-up, stepping and drawing a busy corner allocates nothing.
TEST(CarnivalLevelOps, StepsAndDrawsWithoutAllocating) { expectNoAllocationsAfterWarmUp(art::makeCarnival, 9, 'c'); }

}  // namespace
}  // namespace zor::test

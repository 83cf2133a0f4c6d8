// The Jungle's art: the trail grid and the campfire found once per level, the
// random draws of its animals, the liana grid, the gating rules of its cells,
// rooms, props and layers on small maps, and whole runs over levels 5 and 15
// (finite, balanced, repeatable, pinned, no allocation).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/jungle_internal.h"
#include "core/mapgen.h"
#include "tests/map_fixture.h"
#include "tests/recording_gfx.h"
#include "tests/theme_art_harness.h"

namespace zor::test {
namespace {

using art::JungleArt;

std::unique_ptr<art::ThemeArt> jungle() { return art::makeJungle(); }
JungleArt& jungleOf(ArtFrames& f) { return static_cast<JungleArt&>(f.art()); }

Map voidMap(int w, int h, u32 seed = 1) { return test::voidMap(5, w, h, seed); }
Map floorMap(int w, int h, u32 seed = 1) { return test::floorMap(5, w, h, seed); }
// A room whose cells carry its index in the room grid.
void addRoom(Map& m, int x, int y, int w, int h, RoomType type, int parent = -1, bool dark = false) {
  Room r;
  r.x = x, r.y = y, r.w = w, r.h = h, r.type = type, r.parent = parent, r.dark = dark;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col)
      if (m.inside(col, row)) m.roomIndex[m.index(col, row)] = static_cast<i8>(m.rooms.size());
  m.rooms.push_back(r);
}
void fill(Map& m, int x, int y, int w, int h, Tile t) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col)
      if (m.inside(col, row)) m.tiles[m.index(col, row)] = t;
}

// Holds every animal timer back so a test sees only what it sets off.
void quiet(JungleArt& a) { a.apeTimer = a.birdTimer = a.butterflyTimer = a.leafTimer = 100; }

TEST(JungleState, MadeForTheJungleWithItsStartingValues) {
  const std::unique_ptr<art::ThemeArt> made = art::makeArt(ThemeId::Jungle);
  const JungleArt* a = dynamic_cast<const JungleArt*>(made.get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rng, 0x9e3779b9u);
  EXPECT_FLOAT_EQ(a->apeTimer, 0.8f);
  EXPECT_FLOAT_EQ(a->birdTimer, 2.5f);
  EXPECT_FLOAT_EQ(a->butterflyTimer, 0.4f);
  EXPECT_FLOAT_EQ(a->leafTimer, 0.2f);
  EXPECT_FALSE(a->built || a->hasCampfire);
  EXPECT_TRUE(a->trail.empty());
  for (const JungleArt::Ape& ape : a->apes) {
    EXPECT_FALSE(ape.active);
    EXPECT_EQ(ape.dir, 1);
  }
  for (const JungleArt::Bird& b : a->birds) EXPECT_FALSE(b.active);
  for (const JungleArt::FallingLeaf& l : a->leaves) EXPECT_FALSE(l.active);
}

// Three bands per corridor while room k + 1 and its parent are in range.
TEST(JungleBuild, CorridorsPairWithRoomsUntilEitherListOrAParentRunsOut) {
  struct Case {
    const char* what;
    int corridors, rooms;
    int badParentAt;  // a room index given parent 99, -1 none
    std::size_t segments;
  };
  const Case cases[] = {
      {"three corridors, four rooms", 3, 4, -1, 9}, {"more corridors than rooms", 5, 3, -1, 6},
      {"more rooms than corridors", 1, 4, -1, 3},   {"a parent out of range stops it", 3, 4, 2, 3},
      {"the first parent out of range", 3, 4, 1, 0}, {"no corridors", 0, 4, -1, 0},
  };
  for (const Case& c : cases) {
    Map m = floorMap(60, 20);
    for (int r = 0; r < c.rooms; ++r) addRoom(m, r * 12, 2, 8, 8, RoomType::Path, r == 0 ? -1 : r - 1);
    if (c.badParentAt >= 0) m.rooms[c.badParentAt].parent = 99;
    for (int k = 0; k < c.corridors; ++k) m.corridors.push_back({k * 12 + 8, 5, 4, 2});
    EXPECT_EQ(JungleArt::segments(m).size(), c.segments) << c.what;
  }
  Map m = floorMap(60, 20);
  addRoom(m, 0, 2, 8, 8, RoomType::Start);
  addRoom(m, 12, 2, 8, 8, RoomType::Path, -5);
  m.corridors.push_back({8, 5, 4, 2});
  EXPECT_TRUE(JungleArt::segments(m).empty()) << "a negative parent";
}

// A horizontal corridor (8, 5, 4 x 2) from room 0 to room 1: the band's ends
// reach 60 beyond it, halves are real, and the paths run to the room centres.
TEST(JungleBuild, TheCorridorBandAndTheTwoPathsToTheRoomCentres) {
  Map m = floorMap(40, 20);
  addRoom(m, 0, 2, 8, 7, RoomType::Start);
  addRoom(m, 12, 2, 8, 8, RoomType::Path, 0);
  m.corridors.push_back({8, 5, 4, 3});
  const std::vector<JungleArt::Seg> s = JungleArt::segments(m);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].a.x, 8 * 40 - 60);
  EXPECT_EQ(s[0].b.x, 12 * 40 + 60);
  EXPECT_EQ(s[0].a.y, 6.5f * 40);
  EXPECT_EQ(s[0].width, 3 * 20 - 6);
  EXPECT_EQ(s[0].wobble, 0);
  // The parent's centre (160, 220) is nearer to a.
  EXPECT_EQ(s[1].a.x, s[0].a.x);
  EXPECT_EQ(s[1].b.x, 160);
  EXPECT_EQ(s[1].b.y, 5.5f * 40);
  EXPECT_EQ(s[1].width, 15);
  EXPECT_EQ(s[1].wobble, 9);
  EXPECT_EQ(s[2].a.x, s[0].b.x);
  EXPECT_EQ(s[2].b.x, 640);
  EXPECT_EQ(s[2].b.y, 240);
  EXPECT_FLOAT_EQ(s[2].phase, 1);
}

TEST(JungleBuild, WithoutCorridorsTheTrailIsZeroEverywhere) {
  Map m = floorMap(12, 9);
  addRoom(m, 1, 1, 10, 7, RoomType::Start);
  JungleArt a;
  a.build(m);
  EXPECT_TRUE(a.built);
  EXPECT_EQ(a.trailW, 13);
  EXPECT_EQ(a.trailH, 10);
  ASSERT_EQ(a.trail.size(), 130u);
  EXPECT_TRUE(std::all_of(a.trail.begin(), a.trail.end(), [](u8 v) { return v == 0; }));
}

// A vertical corridor three tiles wide between walls: full strength at its
// inner corners, none on its walls (the band ends 6 units inside them) and
// none at corners with no floor beside them.
TEST(JungleBuild, AStraightCorridorIsWornBetweenItsWalls) {
  Map m = voidMap(20, 40);
  fill(m, 0, 0, 20, 5, Tile::Floor);
  fill(m, 0, 35, 20, 5, Tile::Floor);
  addRoom(m, 0, 0, 20, 5, RoomType::Start);
  addRoom(m, 0, 35, 20, 5, RoomType::Path, 0);
  fill(m, 4, 5, 5, 30, Tile::Wall);
  fill(m, 5, 5, 3, 30, Tile::Floor);
  m.corridors.push_back({5, 5, 3, 30});
  JungleArt a;
  a.build(m);
  for (int cy = 10; cy <= 30; ++cy) {
    EXPECT_EQ(a.trail[cy * a.trailW + 6], 255) << cy;
    EXPECT_EQ(a.trail[cy * a.trailW + 7], 255) << cy;
    EXPECT_EQ(a.trail[cy * a.trailW + 5], 0) << cy << ": the left wall";
    EXPECT_EQ(a.trail[cy * a.trailW + 8], 0) << cy << ": the right wall";
    EXPECT_EQ(a.trail[cy * a.trailW + 14], 0) << cy << ": void beside no floor";
  }
  EXPECT_EQ(a.trailAt(-1, 10), 0);
  EXPECT_EQ(a.trailAt(6, 41), 0);
  EXPECT_EQ(a.trailAt(6, 20), 1);
}

TEST(JungleBuild, TheCampfireTakesTheFirstClearCornerOfTheStartRoom) {
  struct Case {
    const char* what;
    int w, h;
    int block;        // 0 nothing, 1 a prop by the first spot, 2 water there
    int terminal;     // 0 none, 1 beside the first spot, 2 beside all, 3 without the flag
    bool found;
    Vec2 at;
  };
  // Room (2, 2) 8 x 8: spots (4, 7), (7, 7), (4, 4), (7, 4).
  const Vec2 first{4.5f * 40, 7.5f * 40}, second{7.5f * 40, 7.5f * 40};
  const Case cases[] = {
      {"clear", 8, 8, 0, 0, true, first},
      {"a prop beside the first spot", 8, 8, 1, 0, true, second},
      {"water beside the first spot", 8, 8, 2, 0, true, second},
      {"the terminal near the first spot", 8, 8, 0, 1, true, second},
      {"the terminal near every spot", 8, 8, 0, 2, false, {}},
      {"a terminal without its flag", 8, 8, 0, 3, true, first},
      {"too small", 3, 3, 0, 0, false, {}},
  };
  for (const Case& c : cases) {
    Map m = voidMap(14, 14);
    fill(m, 1, 1, c.w + 2, c.h + 2, Tile::Wall);
    fill(m, 2, 2, c.w, c.h, Tile::Floor);
    addRoom(m, 2, 2, c.w, c.h, RoomType::Start);
    if (c.block == 1) m.addProp(3, 8, PropKind::Plant);
    if (c.block == 2) m.tiles[m.index(5, 6)] = Tile::Water;
    if (c.terminal == 1) m.terminal = first - Vec2{100, 0};
    if (c.terminal == 2) m.terminal = {6 * 40, 6 * 40};
    if (c.terminal == 3) m.terminal = first;
    m.hasTerminal = c.terminal == 1 || c.terminal == 2;
    JungleArt a;
    a.build(m);
    EXPECT_EQ(a.hasCampfire, c.found) << c.what;
    if (c.found) {
      EXPECT_TRUE(a.campfire == c.at) << c.what << ": " << a.campfire.x << "," << a.campfire.y;
    }
  }

  // The terminal 139.9 units away is too near, 140 is not.
  Map m = voidMap(14, 14);
  fill(m, 2, 2, 8, 8, Tile::Floor);
  addRoom(m, 2, 2, 8, 8, RoomType::Start);
  m.hasTerminal = true;
  m.terminal = first - Vec2{139.9f, 0};
  JungleArt near;
  near.build(m);
  EXPECT_TRUE(near.campfire == second);
  m.terminal = first - Vec2{140, 0};
  JungleArt far;
  far.build(m);
  EXPECT_TRUE(far.campfire == first);

  // A later start room with a spot replaces the first.
  Map two = voidMap(30, 14);
  fill(two, 2, 2, 8, 8, Tile::Floor);
  fill(two, 16, 2, 8, 8, Tile::Floor);
  addRoom(two, 2, 2, 8, 8, RoomType::Start);
  addRoom(two, 16, 2, 8, 8, RoomType::Start);
  JungleArt later;
  later.build(two);
  EXPECT_TRUE(later.campfire == (Vec2{18.5f * 40, 7.5f * 40}));
}

TEST(JungleUpdate, BuildsOnTheFirstUpdateOnly) {
  RecordingGfx gfx;
  ArtFrames f(jungle(), floorMap(6, 5));
  JungleArt& a = jungleOf(f);
  quiet(a);
  a.update(f.ctx());
  EXPECT_TRUE(a.built);
  EXPECT_EQ(a.trail.size(), 42u);
  a.trail[0] = 77;
  a.update(f.ctx());
  EXPECT_EQ(a.trail[0], 77) << "not rebuilt";
  EXPECT_EQ(a.rng, 0x9e3779b9u) << "no draws while every timer waits";
}

// The frame time is held to 0..0.1 s for every animal and timer.
TEST(JungleUpdate, FrameTimeIsClampedToATenthOfASecond) {
  RecordingGfx gfx;
  ArtFrames f(jungle(), voidMap(0, 0));
  JungleArt& a = jungleOf(f);
  a.built = true;
  struct Case {
    float dt, step;
  };
  for (const Case c : {Case{5, 0.1f}, Case{-1, 0}, Case{0.05f, 0.05f}}) {
    quiet(a);
    a.apes[0] = {1, 0, 0, 1, 1000, 0, 50, 0, 0};
    a.leaves[0] = {1, {0, 0}, 100, 10, 0, 0, 3};
    a.butterflies[0] = {1, {0, 0}, 0, 10, 0, 0};
    a.birds[0] = {1, {0, 0}, {100, 0}, 0, 0, 0};
    art::Ctx ctx = f.ctx();
    ctx.dt = c.dt;
    a.update(ctx);
    EXPECT_FLOAT_EQ(a.apes[0].travelled, 50 * c.step) << c.dt;
    EXPECT_FLOAT_EQ(a.leaves[0].height, 100 - 10 * c.step) << c.dt;
    EXPECT_FLOAT_EQ(a.butterflies[0].age, c.step) << c.dt;
    EXPECT_FLOAT_EQ(a.birds[0].pos.x, 100 * c.step) << c.dt;
    EXPECT_FLOAT_EQ(a.apeTimer, 100 - c.step) << c.dt;
  }
}

TEST(JungleUpdate, ApesWaitOutTheirDelayThenRunTheirLength) {
  RecordingGfx gfx;
  ArtFrames f(jungle(), voidMap(0, 0));
  JungleArt& a = jungleOf(f);
  a.built = true;
  quiet(a);
  a.apes[2] = {1, 0, 0, 1, 10, 0, 50, 0.15f, 1};
  f.renderer.dt = 0.1f;
  a.update(f.ctx());
  EXPECT_EQ(a.apes[2].travelled, 0);
  EXPECT_NEAR(a.apes[2].delay, 0.05f, 1e-6f);
  a.update(f.ctx());
  EXPECT_EQ(a.apes[2].travelled, 0) << "the frame its delay runs out";
  a.update(f.ctx());
  EXPECT_FLOAT_EQ(a.apes[2].travelled, 5);
  EXPECT_TRUE(a.apes[2].active) << "5 of 10";
  a.update(f.ctx());
  EXPECT_TRUE(a.apes[2].active) << "10 is not beyond 10";
  a.update(f.ctx());
  EXPECT_FALSE(a.apes[2].active);
}

TEST(JungleUpdate, ThreeActiveApesMeanNoSearchButTheTimerRearms) {
  RecordingGfx gfx;
  ArtFrames f(jungle(), voidMap(0, 0, 4));  // lianas everywhere their hash allows
  JungleArt& a = jungleOf(f);
  a.built = true;
  for (int active : {3, 4}) {
    quiet(a);
    for (int i = 0; i < 6; ++i) a.apes[i] = {static_cast<u8>(i < active), 0, 0, 1, 1e6f, 0, 0, 50, 0};
    a.apeTimer = 0.01f;
    const u32 before = a.rng;
    f.renderer.dt = 0.02f;
    a.update(f.ctx());
    EXPECT_EQ(a.rng, advance(before, 1)) << active;
    EXPECT_GE(a.apeTimer, 3);
    EXPECT_LT(a.apeTimer, 8);
    EXPECT_FLOAT_EQ(a.apeTimer, 3 + 5 * fraction(a.rng));
  }
  // With two the search runs: lianas in view give it at least one more draw.
  quiet(a);
  for (int i = 0; i < 6; ++i) a.apes[i] = {static_cast<u8>(i < 2), 0, 0, 1, 1e6f, 0, 0, 50, 0};
  a.apeTimer = 0.01f;
  const u32 before = a.rng;
  a.update(f.ctx());
  EXPECT_NE(a.rng, advance(before, 1));
}

// A floor map with only the ground under lianas (col .. col + n - 1, row)
// carved out as void: exactly those n are strung.
Map lianaMap(int n, int* col, int* row, u32 seed = 3) {
  Map m = floorMap(200, 80, seed);
  for (int r = 3; r < 9; ++r)
    for (int c = 8; c < 21; ++c) {
      bool all = true;
      for (int k = 0; k < n && all; ++k) all = gfx::hash2(c + k, r, seed ^ 0x5a9) % 100 <= 69;
      if (!all) continue;
      for (int k = 0; k < n; ++k) {
        const Vec2 a = JungleArt::tree(m, c + k, r), b = JungleArt::tree(m, c + k + 1, r);
        fill(m, zor::tileOf(a.x - 30), zor::tileOf(std::min(a.y, b.y) - 45),
             zor::tileOf(b.x + 60) - zor::tileOf(a.x - 30) + 1,
             zor::tileOf(std::max(a.y, b.y) + 80) - zor::tileOf(std::min(a.y, b.y) - 45) + 1, Tile::Void);
      }
      *col = c;
      *row = r;
      return m;
    }
  ADD_FAILURE() << "no run of " << n;
  return m;
}

TEST(JungleLianas, StrungOnlyOverVoidAndWhereTheHashAllows) {
  int col = 0, row = 0;
  const Map m = lianaMap(3, &col, &row);
  for (int r = row - 2; r <= row + 2; ++r)
    for (int c = col - 3; c <= col + 5; ++c)
      EXPECT_EQ(JungleArt::strung(m, c, r), r == row && c >= col && c < col + 3) << c << "," << r;
  // Off the map nothing counts against it.
  const Map none = voidMap(0, 0, 3);
  int strung = 0, tried = 0;
  for (int c = -50; c < 50; ++c, ++tried) strung += JungleArt::strung(none, c, 4);
  EXPECT_NEAR(strung, tried * 0.7, tried * 0.15);
  for (int c = -50; c < 50; ++c)
    EXPECT_EQ(JungleArt::strung(none, c, 4), gfx::hash2(c, 4, 3 ^ 0x5a9) % 100 <= 69);
}

// The liana runs 80 above the ground at its trees and sags 18 to 34 at its
// middle, passing through both trees in plan.
TEST(JungleLianas, OnLianaMeetsTheTreesAndSagsBetweenThem) {
  const Map m = voidMap(0, 0, 9);
  for (int c = -3; c < 3; ++c) {
    const Vec2 a = JungleArt::tree(m, c, 2), b = JungleArt::tree(m, c + 1, 2);
    float hang = 0;
    const Vec2 p = JungleArt::onLiana(m, 2, a.x, &hang);
    EXPECT_EQ(p.x, a.x);
    EXPECT_NEAR(p.y, a.y, 1e-3f);
    EXPECT_FLOAT_EQ(hang, 80);
    const Vec2 mid = JungleArt::onLiana(m, 2, (a.x + b.x) / 2, &hang);
    EXPECT_GE(hang, 80 - 34 - 1e-3f);
    EXPECT_LE(hang, 80 - 18 + 1e-3f);
    EXPECT_NEAR(mid.y, (a.y + b.y) / 2, 12.01f);
    const Vec2 end = JungleArt::onLiana(m, 2, b.x - 1e-3f, nullptr);
    EXPECT_NEAR(end.y, b.y, 0.05f);
  }
}

// One liana in view is never a run; two are, and the ape group set off from
// 160 units beyond the view's edge takes its draws in the written order.
TEST(JungleLianas, ApesNeedARunOfTwoLianas) {
  RecordingGfx gfx;
  for (int n : {1, 2}) {
    int col = 0, row = 0;
    Map m = lianaMap(n, &col, &row);
    // A wall near the run flags it.
    m.tiles[m.index(zor::tileOf(JungleArt::tree(m, col, row).x) + 2, zor::tileOf(row * 200 + 100.0f) + 6)] = Tile::Wall;
    ArtFrames f(jungle(), m);
    f.look({JungleArt::tree(m, col + 1, row).x, row * 200 + 160.0f}, 1);
    JungleArt& a = jungleOf(f);
    a.built = true;
    quiet(a);
    a.apeTimer = 0.001f;
    f.renderer.dt = 0.01f;
    const u32 before = a.rng;
    a.update(f.ctx());
    if (n == 1) {
      EXPECT_EQ(a.rng, advance(before, 1));
      for (const JungleArt::Ape& ape : a.apes) EXPECT_FALSE(ape.active);
      continue;
    }
    // Timer, the one flagged span, direction, then the group.
    u32 x = before;
    float r[12];
    for (float& v : r) v = fraction(x = xorshift(x));
    const Renderer::Bounds b = f.ctx().bounds;
    const float startX = JungleArt::tree(m, col, row).x, endX = JungleArt::tree(m, col + 2, row).x;
    const bool right = r[2] < 0.5f;
    const float x0 = right ? std::max(startX + 6, b.minX - 160) : std::min(endX - 6, b.maxX + 160);
    const float length = right ? endX - 6 - x0 : x0 - (startX + 6);
    ASSERT_GE(length, 220);
    int count = 1, kind = 2, used = 4;
    if (r[3] >= 0.28f) {
      count = 1 + (r[4] < 0.5f) + (r[5] < 0.25f);
      kind = r[6] < 0.45f ? 0 : 1;
      used = 7;
    }
    float delay = 0;
    for (int k = 0; k < count; ++k) {
      const JungleArt::Ape& ape = a.apes[k];
      ASSERT_TRUE(ape.active) << k;
      EXPECT_EQ(ape.row, row);
      EXPECT_EQ(ape.dir, right ? 1 : -1);
      EXPECT_FLOAT_EQ(ape.x0, x0);
      EXPECT_FLOAT_EQ(ape.length, length);
      EXPECT_FLOAT_EQ(ape.speed, kind == 2 ? 46 : 80 + 20 * r[used++]);
      int expectKind = kind;
      if (k >= 1 && r[used++] < 0.3f) expectKind = 1 - kind;
      EXPECT_EQ(ape.kind, expectKind);
      EXPECT_FLOAT_EQ(ape.delay, delay);
      delay += 0.8f + 0.8f * r[used++];
    }
    EXPECT_FALSE(a.apes[count].active);
    EXPECT_EQ(a.rng, advance(before, used));
  }
}

// Full lists drop newcomers without drawing for them.
TEST(JungleUpdate, FullSlotsDropAnimalsWithoutDraws) {
  RecordingGfx gfx;
  ArtFrames f(jungle(), voidMap(0, 0));
  f.look({0, 0}, 1);
  JungleArt& a = jungleOf(f);
  a.built = true;
  f.renderer.dt = 0.01f;

  quiet(a);
  for (JungleArt::Bird& b : a.birds) b = {1, {0, 0}, {0, 0}, 0, 0, 0};
  a.birdTimer = 0.001f;
  u32 before = a.rng;
  a.update(f.ctx());
  const bool flock = fraction(advance(before, 2)) < 0.65f;
  EXPECT_EQ(a.rng, advance(before, 2 + (flock ? 2 : 0) + 3)) << "timer, kind, heading and height only";
  EXPECT_GE(a.birdTimer, 6);

  // Five busy: a flock's first bird flies, the rest are dropped.
  for (int seedTry = 0; seedTry < 40; ++seedTry) {
    quiet(a);
    for (JungleArt::Bird& b : a.birds) b = {1, {0, 0}, {0, 0}, 0, 0, 0};
    a.birds[3].active = 0;
    a.birdTimer = 0.001f;
    before = a.rng;
    a.update(f.ctx());
    const float r1 = fraction(advance(before, 2));
    const int count = r1 < 0.65f ? static_cast<int>(2.6f * fraction(advance(before, 4))) + 1 : 1;
    const int draws = 2 + (r1 < 0.65f ? 2 : 0) + 3 + 3;
    EXPECT_EQ(a.rng, advance(before, draws)) << count << " birds, one slot";
    EXPECT_TRUE(a.birds[3].active);
    if (count > 1) break;
  }

  quiet(a);
  for (JungleArt::FallingLeaf& l : a.leaves) l = {1, {0, 0}, 1000, 1, 0, 0, 0};
  a.leafTimer = 0.001f;
  before = a.rng;
  a.update(f.ctx());
  EXPECT_EQ(a.rng, advance(before, 1));
  EXPECT_GE(a.leafTimer, 0.4f);

  // A view of walls accepts the first try; with no slot free nothing more.
  f.map = floorMap(100, 100);
  std::fill(f.map.tiles.begin(), f.map.tiles.end(), Tile::Wall);
  f.look({2000, 2000}, 1);
  quiet(a);
  for (JungleArt::Butterfly& b : a.butterflies) b = {1, {0, 0}, 0, 1000, 0, 0};
  a.butterflyTimer = 0.001f;
  before = a.rng;
  a.update(f.ctx());
  EXPECT_EQ(a.rng, advance(before, 3));
  a.butterflies[4].active = 0;
  a.butterflyTimer = 0.001f;
  before = a.rng;
  a.update(f.ctx());
  EXPECT_EQ(a.rng, advance(before, 6));
  EXPECT_TRUE(a.butterflies[4].active);
  EXPECT_GE(a.butterflies[4].life, 7);
  EXPECT_LT(a.butterflies[4].life, 14);

  // Floor without a wall beside it refuses all eight tries.
  f.map = floorMap(100, 100);
  a.butterflies[4].active = 0;
  a.butterflyTimer = 0.001f;
  before = a.rng;
  a.update(f.ctx());
  EXPECT_EQ(a.rng, advance(before, 1 + 16));
  EXPECT_FALSE(a.butterflies[4].active);
}

// A leaf falls, lies 2.5 s where it landed, fading, and is gone.
TEST(JungleUpdate, LeavesFallLieAndFade) {
  RecordingGfx gfx;
  ArtFrames f(jungle(), voidMap(0, 0));
  f.look({0, 0}, 1);
  JungleArt& a = jungleOf(f);
  a.built = true;
  quiet(a);
  a.leaves[5] = {1, {10, 10}, 1, 20, 0, 0, 0};
  f.renderer.dt = 0.1f;
  a.update(f.ctx());
  EXPECT_FLOAT_EQ(a.leaves[5].height, -1);
  EXPECT_EQ(a.leaves[5].landed, 0);
  gfx.beginFrame();
  const std::string first = drawn([&] { JungleArt::drawLeaf(a.leaves[5]); });
  for (int i = 0; i < 25; ++i) a.update(f.ctx());
  EXPECT_TRUE(a.leaves[5].active);
  gfx.beginFrame();
  JungleArt::drawLeaf(a.leaves[5]);
  const gpu::Pass& p = RecordingGfx::screen();
  ASSERT_EQ(p.count, 6u);
  const gpu::Vertex* landed = reinterpret_cast<const gpu::Vertex*>(first.data());
  EXPECT_NEAR(p.vertices[0].x, landed[0].x, 1e-3f) << "it stays where it landed";
  EXPECT_NEAR(p.vertices[0].y, landed[0].y, 1e-3f);
  EXPECT_LT(p.vertices[0].a, 10);
  a.update(f.ctx());
  EXPECT_FALSE(a.leaves[5].active);
}

// Corner colours: shared by neighbouring floor cells of a room (with the
// worn trail and noise) and by neighbouring pond cells.
TEST(JungleTiles, NeighbouringCellsShareTheirCornerColours) {
  RecordingGfx gfx;
  ArtFrames f(jungle(), generateMap(1, 5, GenOptions{}));
  JungleArt& a = jungleOf(f);
  a.build(f.map);
  const Map& m = f.map;
  const auto corners = [&](bool water, int col, int row, gfx::Color out[4]) {
    gfx.beginFrame();
    if (water) a.water(f.ctx(), col, row);
    else a.floor(f.ctx(), col, row);
    const gpu::Pass& p = RecordingGfx::screen();
    out[0] = colourOf(p.vertices[0]);  // top left
    out[1] = colourOf(p.vertices[1]);  // top right
    out[2] = colourOf(p.vertices[2]);  // bottom right
    out[3] = colourOf(p.vertices[5]);  // bottom left
  };
  int pairs = 0, worn = 0;
  for (int row = 0; row + 1 < m.height; ++row)
    for (int col = 0; col + 1 < m.width; ++col) {
      const int room = m.roomIndex[m.index(col, row)];
      if (m.tiles[m.index(col, row)] != Tile::Floor || room < 0) continue;
      gfx::Color here[4], right[4], below[4];
      corners(false, col, row, here);
      if (m.tileAt(col + 1, row) == Tile::Floor && m.roomIndex[m.index(col + 1, row)] == room) {
        corners(false, col + 1, row, right);
        EXPECT_EQ(here[1], right[0]) << col << "," << row;
        EXPECT_EQ(here[2], right[3]) << col << "," << row;
        ++pairs;
      }
      if (m.tileAt(col, row + 1) == Tile::Floor && m.roomIndex[m.index(col, row + 1)] == room) {
        corners(false, col, row + 1, below);
        EXPECT_EQ(here[3], below[0]) << col << "," << row;
        EXPECT_EQ(here[2], below[1]) << col << "," << row;
        ++pairs;
      }
      worn += a.trailAt(col, row) > 0;
    }
  EXPECT_GT(pairs, 500);
  EXPECT_GT(worn, 20) << "paths run into the rooms";

  f.map = mapFromArt({"....", ".~~.", ".~~.", "...."});
  gfx::Color c[4][4];
  corners(true, 1, 1, c[0]);
  corners(true, 2, 1, c[1]);
  corners(true, 1, 2, c[2]);
  corners(true, 2, 2, c[3]);
  EXPECT_EQ(c[0][1], c[1][0]);
  EXPECT_EQ(c[0][2], c[3][0]);
  EXPECT_EQ(c[1][3], c[2][1]);
  EXPECT_EQ(c[0][2], c[1][3]);
  EXPECT_EQ(c[0][0], 0xff36544eu) << "one pond cell at the outer corner";
  EXPECT_EQ(c[0][2], 0xff3e4a28u) << "four at the middle";
}

// Under a prop the cell keeps its colour, leaves and roots; its ground
// detail goes and comes back once the prop is destroyed.
TEST(JungleTiles, GroundDetailsOnlyWhereNoPropStands) {
  RecordingGfx gfx;
  ArtFrames f(jungle(), floorMap(30, 30, 5));
  JungleArt& a = jungleOf(f);
  a.build(f.map);
  int details = 0;
  for (int row = 2; row < 28; ++row)
    for (int col = 2; col < 28; ++col) {
      gfx.beginFrame();
      const std::string bare = drawn([&] { a.floor(f.ctx(), col, row); });
      const int prop = f.map.addProp(col, row, PropKind::Crate);
      const std::string under = drawn([&] { a.floor(f.ctx(), col, row); });
      EXPECT_EQ(under, bare.substr(0, under.size())) << col << "," << row;
      details += under.size() < bare.size();
      f.map.destroyProp(prop);
      EXPECT_EQ(drawn([&] { a.floor(f.ctx(), col, row); }), bare);
    }
  EXPECT_GT(details, 26 * 26 / 10) << "17 in 100 cells carry one";
}

// On a well-worn trail only footprints (N <= 7) or a puddle (8..11) remain,
// and fewer leaves; footprints run along the corridor the cell lies in.
TEST(JungleTiles, TrailsKeepOnlyFootprintsAndPuddles) {
  RecordingGfx gfx;
  Map m = floorMap(30, 30, 6);
  addRoom(m, 0, 0, 30, 10, RoomType::Path);
  addRoom(m, 0, 20, 30, 10, RoomType::Path, 0);
  m.corridors.push_back({0, 10, 30, 10});  // wider than tall
  ArtFrames f(jungle(), m);
  JungleArt& a = jungleOf(f);
  a.build(f.map);
  std::fill(a.trail.begin(), a.trail.end(), 0);
  JungleArt worn;
  worn.build(f.map);
  std::fill(worn.trail.begin(), worn.trail.end(), 255);
  const gfx::Color print = gfx::alpha(0xff000000, 0.22f);
  int prints = 0, puddles = 0, leavesFewer = 0;
  for (int row = 11; row < 19; ++row)
    for (int col = 2; col < 28; ++col) {
      const u32 n = gfx::hash2(col, row, 6 ^ 0xdec0) % 100;
      gfx.beginFrame();
      const int propped = f.map.addProp(col, row, PropKind::Crate);
      const std::string freshUnder = drawn([&] { a.floor(f.ctx(), col, row); });
      const std::string wornUnder = drawn([&] { worn.floor(f.ctx(), col, row); });
      f.map.destroyProp(propped);
      leavesFewer += wornUnder.size() < freshUnder.size();
      EXPECT_LE(wornUnder.size(), freshUnder.size());
      gfx.beginFrame();
      const u32 base = static_cast<u32>(drawn([&] { worn.floor(f.ctx(), col, row); }).size() / sizeof(gpu::Vertex)) -
                       static_cast<u32>(wornUnder.size() / sizeof(gpu::Vertex));
      if (n <= 7) {
        EXPECT_EQ(base, 18u) << col << "," << row << ": three prints";
        EXPECT_EQ(verticesOf(print), 18);
        // Along x: each print is a box 6 long, 3.2 wide at angle 0.
        const gpu::Pass& p = RecordingGfx::screen();
        float minX = 1e9f, maxX = -1e9f;
        for (u32 i = 0; i < p.count; ++i)
          if (colourOf(p.vertices[i]) == print) minX = std::min(minX, p.vertices[i].x), maxX = std::max(maxX, p.vertices[i].x);
        EXPECT_NEAR(maxX - minX, 26, 0.01f);
        ++prints;
      } else if (n <= 11) {
        EXPECT_GT(base, 0u);
        EXPECT_GT(verticesOf(gfx::alpha(0xff10181c, 0.55f)), 0);
        ++puddles;
      } else {
        EXPECT_EQ(base, 0u) << col << "," << row << ": nothing else on a trail";
      }
    }
  EXPECT_GT(prints, 3);
  EXPECT_GT(puddles, 0);
  EXPECT_GT(leavesFewer, 20);
}

// Sunlight patches are glows queued for later; dark rooms get none.
TEST(JungleTiles, NoSunlightInDarkRooms) {
  RecordingGfx gfx;
  for (bool dark : {false, true}) {
    Map m = floorMap(20, 20, 8);
    addRoom(m, 0, 0, 20, 20, RoomType::Path, -1, dark);
    for (int row = 0; row < 20; ++row)
      for (int col = 0; col < 20; ++col) m.addProp(col, row, PropKind::Crate);  // no mushrooms glow
    ArtFrames f(jungle(), m);
    JungleArt& a = jungleOf(f);
    a.build(f.map);
    f.renderer.glows.clear();
    gfx.beginFrame();
    for (int row = 0; row < 20; ++row)
      for (int col = 0; col < 20; ++col) a.floor(f.ctx(), col, row);
    if (dark) EXPECT_TRUE(f.renderer.glows.empty());
    else EXPECT_GT(f.renderer.glows.size(), 10u);
  }
}

// A wall's fringes by its neighbours: each exposed side five leaves (30
// vertices), a lit edge toward open ground above; the face toward open
// ground below, with a 23-unit canopy.
TEST(JungleTiles, WallFringesAndFaceFollowTheNeighbours) {
  RecordingGfx gfx;
  struct Case {
    const char* what;
    Tile above, left, right, below;
    int extra;  // vertices beyond the closed wall, -1 face
  };
  const Case cases[] = {
      {"walled in", Tile::Wall, Tile::Wall, Tile::Wall, Tile::Wall, 0},
      {"floor above", Tile::Floor, Tile::Wall, Tile::Wall, Tile::Wall, 36},
      {"void above", Tile::Void, Tile::Wall, Tile::Wall, Tile::Wall, 30},
      {"pit left", Tile::Wall, Tile::Pit, Tile::Wall, Tile::Wall, 30},
      {"void right", Tile::Wall, Tile::Wall, Tile::Void, Tile::Wall, 30},
      {"void below", Tile::Wall, Tile::Wall, Tile::Wall, Tile::Void, 30},
      {"open all round but below", Tile::Water, Tile::Floor, Tile::Void, Tile::Wall, 96},
      {"floor below", Tile::Wall, Tile::Wall, Tile::Wall, Tile::Floor, -1},
  };
  u32 closed = 0;
  for (const Case& c : cases) {
    for (u32 seed = 0; seed < 24; ++seed) {
      Map m = voidMap(3, 3, seed);
      m.tiles[m.index(1, 1)] = Tile::Wall;
      m.tiles[m.index(1, 0)] = c.above;
      m.tiles[m.index(0, 1)] = c.left;
      m.tiles[m.index(2, 1)] = c.right;
      m.tiles[m.index(1, 2)] = c.below;
      ArtFrames f(jungle(), m);
      const JungleArt& a = jungleOf(f);
      gfx.beginFrame();
      if (&c == &cases[0]) {
        a.wall(f.ctx(), 1, 1);
        if (seed == 0) closed = RecordingGfx::screen().count;
        continue;
      }
      a.wall(f.ctx(), 1, 1);
      const gpu::Pass& p = RecordingGfx::screen();
      // The canopy is the first rectangle.
      float bottom = 0;
      for (int i = 0; i < 6; ++i) bottom = std::max(bottom, p.vertices[i].y);
      if (c.extra < 0) {
        EXPECT_EQ(bottom, 40 + 23) << c.what;
        EXPECT_EQ(verticesOf(0xff0a130b), 6) << c.what << ": the face";
      } else {
        EXPECT_EQ(bottom, 80) << c.what;
        EXPECT_EQ(verticesOf(0xff0a130b), 0) << c.what;
      }
      if (seed != 0 || c.extra < 0) continue;
      EXPECT_EQ(static_cast<int>(p.count - closed), c.extra) << c.what;
    }
  }
  // Off the map reads as Void: a lone wall draws as one with void beside it.
  ArtFrames lone(jungle(), mapFromArt({"#"}));
  ArtFrames beside(jungle(), mapFromArt({"# ", "  "}));
  gfx.beginFrame();
  const std::string off = drawn([&] { jungleOf(lone).wall(lone.ctx(), 0, 0); });
  const std::string open = drawn([&] { jungleOf(beside).wall(beside.ctx(), 0, 0); });
  EXPECT_EQ(off, open);
}


// Vertices one circle of a radius draws.
u32 circleVertices(float r) {
  gfx::beginFrame();
  gfx::circle({0, 0}, r, 0xffffffff);
  return RecordingGfx::screen().count;
}

// Lanterns of the secret room's corridor, one dark rectangle each.
TEST(JungleRooms, SecretLanternsLineTheCorridorBeforeTheRoom) {
  RecordingGfx gfx;
  Map m = floorMap(30, 30, 4);
  addRoom(m, 10, 0, 8, 8, RoomType::Path);
  addRoom(m, 10, 14, 8, 8, RoomType::Secret, 0);
  m.corridors.push_back({12, 8, 3, 6});  // vertical: rows 8, 10, 12 on both walls
  ArtFrames f(jungle(), m);
  f.look({560, 440}, 1);
  const JungleArt& a = jungleOf(f);
  struct Case {
    const char* what;
    int index;
    int wallAt;  // a lantern tile turned to wall, -1 none
    int lanterns;
  };
  for (const Case c : {Case{"its corridor", 1, -1, 6}, Case{"room index 0", 0, -1, 0},
                       Case{"beyond the corridors", 2, -1, 0}, Case{"a lantern tile of wall", 1, 10, 5}}) {
    f.map = m;
    if (c.wallAt >= 0) f.map.tiles[f.map.index(14, c.wallAt)] = Tile::Wall;
    gfx.beginFrame();
    a.room(f.ctx(), f.map.rooms[1], c.index);
    EXPECT_EQ(verticesOf(0xff362a2e), 6 * c.lanterns) << c.what;
  }
  // Horizontal: (x + j, y) and (x + j, y + h - 1), moved 9 toward the wall.
  f.map = m;
  f.map.corridors[0] = {4, 9, 5, 2};
  gfx.beginFrame();
  a.room(f.ctx(), f.map.rooms[1], 1);
  EXPECT_EQ(verticesOf(0xff362a2e), 6 * 6);
  const gpu::Pass& p = RecordingGfx::screen();
  bool corner = false;
  for (u32 i = 0; i < p.count; ++i)
    corner |= colourOf(p.vertices[i]) == 0xff362a2e && p.vertices[i].x == 4.5f * 40 - 8 && p.vertices[i].y == 9.5f * 40 - 9 - 7;
  EXPECT_TRUE(corner) << "the first lantern 9 units toward the upper wall";
}

TEST(JungleRooms, TheCampfireBurnsOnlyWhereTheBuildFoundIt) {
  RecordingGfx gfx;
  Map m = floorMap(12, 12, 2);
  addRoom(m, 1, 1, 10, 10, RoomType::Start);
  ArtFrames f(jungle(), m);
  f.look({240, 240}, 1);
  JungleArt& a = jungleOf(f);
  gfx.beginFrame();
  f.renderer.steam.clear();
  a.room(f.ctx(), f.map.rooms[0], 0);
  EXPECT_EQ(RecordingGfx::screen().count, 0u);
  EXPECT_TRUE(f.renderer.steam.empty());
  a.build(f.map);
  ASSERT_TRUE(a.hasCampfire);
  a.room(f.ctx(), f.map.rooms[0], 0);
  EXPECT_GT(RecordingGfx::screen().count, 0u);
  ASSERT_EQ(f.renderer.steam.size(), 1u);
  EXPECT_TRUE((f.renderer.steam[0] == a.campfire + Vec2{0, -4}));
  for (RoomType t : {RoomType::Path, RoomType::Side}) {
    f.map.rooms[0].type = t;
    gfx.beginFrame();
    a.room(f.ctx(), f.map.rooms[0], 0);
    EXPECT_EQ(RecordingGfx::screen().count, 0u);
  }
}

// Desks side by side are one log: no cut end where they meet; a destroyed
// neighbour, or one no longer alive, brings the cut end back.
TEST(JungleProps, DesksJoinIntoOneLog) {
  RecordingGfx gfx;
  Map m = floorMap(4, 1, 7);
  const int left = m.addProp(0, 0, PropKind::Desk), right = m.addProp(1, 0, PropKind::Desk);
  m.addProp(2, 0, PropKind::Crate);
  ArtFrames f(jungle(), m);
  const JungleArt& a = jungleOf(f);
  const gfx::Color leftCut = 0xff50769a, rightCut = 0xff5c8aae;
  const auto ends = [&](int prop) {
    gfx.beginFrame();
    a.prop(f.ctx(), f.map.props[prop], 0x1234);
    return std::pair<bool, bool>{verticesOf(leftCut) > 0, verticesOf(rightCut) > 0};
  };
  EXPECT_EQ(ends(left), (std::pair<bool, bool>{true, false}));
  EXPECT_EQ(ends(right), (std::pair<bool, bool>{false, true})) << "a crate is no log";
  gfx.beginFrame();
  a.prop(f.ctx(), f.map.props[left], 0x1234);
  float reach = 0;
  const gpu::Pass& p = RecordingGfx::screen();
  for (u32 i = 0; i < 6; ++i) reach = std::max(reach, p.vertices[i].x);
  EXPECT_EQ(reach, 40) << "the log reaches the tile's border";
  f.map.propAlive[right] = 0;
  EXPECT_EQ(ends(left), (std::pair<bool, bool>{true, true})) << "no longer alive";
  f.map.propAlive[right] = 1;
  f.map.destroyProp(right);
  EXPECT_EQ(ends(left), (std::pair<bool, bool>{true, true})) << "destroyed";
}

TEST(JungleProps, EveryPropAndRoomDrawsAlikeAndOtherKindsArePlants) {
  RecordingGfx gfx;
  Map m = floorMap(20, 20, 2);
  m.addProp(4, 6, PropKind::Desk);
  ArtFrames f(jungle(), m);
  f.look({400, 400}, 1);
  const JungleArt& a = jungleOf(f);
  const art::Ctx c = f.ctx();
  expectPropLooksDrawAlike(a, c, 5, 6, kEveryPropKind, 48, true);
  for (u32 g = 0; g < 12; ++g) {
    gfx.beginFrame();
    const std::string plant = drawn([&] { a.prop(f.ctx(), {5, 6, PropKind::Plant}, g * 77); });
    for (PropKind k : {PropKind::Barrel, PropKind::FireCanister, PropKind::GasCanister})
      EXPECT_EQ(drawn([&] { a.prop(f.ctx(), {5, 6, k}, g * 77); }), plant);
  }
  for (int type = 0; type < 5; ++type) {
    Room r;
    r.x = 2, r.y = 2, r.w = 10, r.h = 8;
    r.type = static_cast<RoomType>(type);
    EXPECT_TRUE(drawsAlikeAndRestores(c.camera, [&] { a.room(c, r, 1); })) << type;
  }
}

// Over the level the backdrop is its dark floor alone; at the level's edge
// the crowns overlap it from the void.
TEST(JungleLayers, BackdropCrownsStayOffTheLevel) {
  RecordingGfx gfx;
  ArtFrames f(jungle(), floorMap(200, 200, 3));
  f.look({4000, 4000}, 1);
  gfx.beginFrame();
  jungleOf(f).backdrop(f.ctx());
  EXPECT_EQ(RecordingGfx::screen().count, 6u);
  f.look({0, 0}, 1);
  gfx.beginFrame();
  jungleOf(f).backdrop(f.ctx());
  const u32 edge = RecordingGfx::screen().count;
  f.map = voidMap(0, 0, 3);
  gfx.beginFrame();
  jungleOf(f).backdrop(f.ctx());
  EXPECT_GT(edge, 6u);
  EXPECT_LT(edge, RecordingGfx::screen().count);
}

struct Sitter {
  Vec2 p;
  float r;
  u32 h;
};
// A small crown of the backdrop with a monkey (h % 9 == 4) or toucan.
Sitter sitter(u32 seed, bool monkey) {
  for (int j = 2; j < 40; ++j)
    for (int k = 2; k < 40; ++k) {
      const u32 h = gfx::hash2(k, j, (2 | 0xc0) ^ seed);
      if (h % 100 > 41 || (h % 9 == 4) != monkey || (!monkey && h % 13 != 7)) continue;
      const float f0 = static_cast<float>(gfx::hash2(0, h & 0x7fff, h) & 0xffff) / 65535;
      const float f1 = static_cast<float>(gfx::hash2(1, h & 0x7fff, h) & 0xffff) / 65535;
      const float f2 = static_cast<float>(gfx::hash2(2, h & 0x7fff, h) & 0xffff) / 65535;
      return {{120 * (k + 0.15f + 0.7f * f0), 120 * (j + 0.15f + 0.7f * f1)}, 36 + 14 * f2, h};
    }
  return {};
}
float hashFraction(u32 h, int k) { return static_cast<float>(gfx::hash2(k, h & 0x7fff, h) & 0xffff) / 65535; }

// A monkey sits only over a wholly void square; it looks along its body
// without players, toward the nearest one within 1.2 rad of it otherwise.
TEST(JungleLayers, TheMonkeySitsOverVoidAndWatchesTheNearestPlayer) {
  RecordingGfx gfx;
  const Sitter s = sitter(11, true);
  ASSERT_GT(s.r, 0);
  ArtFrames f(jungle(), voidMap(120, 120, 11));
  f.look(s.p, 1);
  const Vec2 body = s.p + Vec2{-0.2f * s.r, -0.25f * s.r};
  const float facing = 2 * kPi * hashFraction(s.h, 5);
  const Vec2 head = body + Vec2{std::cos(facing), std::sin(facing)} * 5.5f;
  const auto muzzleAt = [&](float angle) {
    gfx.beginFrame();
    jungleOf(f).backdrop(f.ctx());
    const Vec2 at = head + Vec2{std::cos(angle), std::sin(angle)} * 2.4f;
    return RecordingGfx::trianglesFrom(RecordingGfx::screen(), at, gpu::Blend::Alpha) > 0;
  };
  EXPECT_TRUE(muzzleAt(facing)) << "no players";
  f.snap.players.resize(2);
  f.snap.players[0].pos = body + Vec2{std::cos(facing + 0.5f), std::sin(facing + 0.5f)} * 100;
  f.snap.players[1].pos = body + Vec2{std::cos(facing - 0.3f), std::sin(facing - 0.3f)} * 300;
  EXPECT_TRUE(muzzleAt(facing + 0.5f)) << "the nearer player";
  f.snap.players[0].pos = body + Vec2{std::cos(facing + 2.5f), std::sin(facing + 2.5f)} * 100;
  EXPECT_TRUE(muzzleAt(facing + 1.2f)) << "at most 1.2 rad aside";
  f.snap.players.clear();

  // One floor tile in its square (not under the crown) sends it away.
  gfx.beginFrame();
  jungleOf(f).backdrop(f.ctx());
  const int muzzles = verticesOf(0xff7aa0c9);
  ASSERT_GT(muzzles, 0);
  f.map.tiles[f.map.index(zor::tileOf(s.p.x + s.r + 12), zor::tileOf(s.p.y))] = Tile::Floor;
  EXPECT_FALSE(muzzleAt(facing));
  EXPECT_LT(verticesOf(0xff7aa0c9), muzzles);
}

TEST(JungleLayers, TheToucanSitsOverVoidOnly) {
  RecordingGfx gfx;
  const Sitter s = sitter(12, false);
  ASSERT_GT(s.r, 0);
  ArtFrames f(jungle(), voidMap(120, 120, 12));
  f.look(s.p, 1);
  gfx.beginFrame();
  jungleOf(f).backdrop(f.ctx());
  const int bills = verticesOf(0xff1a9aff);
  ASSERT_GE(bills, 6);
  f.map.tiles[f.map.index(zor::tileOf(s.p.x), zor::tileOf(s.p.y - s.r - 12))] = Tile::Wall;
  gfx.beginFrame();
  jungleOf(f).backdrop(f.ctx());
  EXPECT_EQ(verticesOf(0xff1a9aff), bills - 6);
}

// n lianas in a row hang from n + 1 trees.
TEST(JungleLayers, ARunOfLianasShowsOneCrownMoreThanLianas) {
  RecordingGfx gfx;
  const u32 shadow = circleVertices(1.02f * 27);
  for (int n : {1, 2, 3}) {
    int col = 0, row = 0;
    ArtFrames f(jungle(), lianaMap(n, &col, &row));
    f.look({JungleArt::tree(f.map, col + 1, row).x, row * 200 + 100.0f}, 1);
    gfx.beginFrame();
    jungleOf(f).ground(f.ctx());
    EXPECT_EQ(verticesOf(gfx::alpha(0xff000000, 0.36f)), static_cast<int>(shadow) * (n + 1)) << n;
    EXPECT_EQ(verticesOf(0xff162e2c), 10 * 6 * n) << n << ": ten rope pieces each";
  }
}

// Halfway through its first swing the ape's body hangs under its grip.
TEST(JungleLayers, ApesWaitingOrFarOutOfViewAreNotDrawn) {
  RecordingGfx gfx;
  ArtFrames f(jungle(), voidMap(0, 0, 5));
  f.look({1000, 500}, 1);
  JungleArt& a = jungleOf(f);
  const Renderer::Bounds b = f.ctx().bounds;
  const float step = 2 * 30 * std::sin(0.95f);
  struct Case {
    const char* what;
    float x0, delay;
    bool drawn;
  };
  for (const Case c : {Case{"in view", 1000, 0, true}, Case{"still waiting", 1000, 0.5f, false},
                       Case{"95 beyond the right", b.maxX + 95, 0, true},
                       Case{"105 beyond the right", b.maxX + 105, 0, false},
                       Case{"105 beyond the left", b.minX - 105, 0, false}}) {
    for (JungleArt::Ape& ape : a.apes) ape.active = 0;
    a.apes[4] = {1, 2, c.x0, 1, 1000, step / 2, 80, c.delay, 0};
    gfx.beginFrame();
    a.ground(f.ctx());
    const int fur = verticesOf(0xff2a303a);
    EXPECT_EQ(fur > 0, c.drawn) << c.what;
  }
}

// Shafts stand on lit floor and water only.
TEST(JungleLayers, LightShaftsOnlyOnLitFloorAndWater) {
  RecordingGfx gfx;
  const u32 seed = 21;
  int i = 1, j = 1;
  while (gfx::hash2(j, i, seed ^ 0x5af7) % 100 > 54) ++j;
  const u32 h = gfx::hash2(j, i, seed ^ 0x5af7);
  const Vec2 foot{540 * (j + 0.2f + 0.6f * hashFraction(h, 0)), 540 * (i + 0.2f + 0.6f * hashFraction(h, 1))};
  struct Case {
    const char* what;
    Tile tile;
    int room;  // 0 none, 1 lit, 2 dark
    bool shaft;
  };
  for (const Case c : {Case{"corridor floor", Tile::Floor, 0, true}, Case{"lit room", Tile::Floor, 1, true},
                       Case{"pond", Tile::Water, 1, true}, Case{"dark room", Tile::Floor, 2, false},
                       Case{"wall", Tile::Wall, 0, false}, Case{"pit", Tile::Pit, 0, false},
                       Case{"void", Tile::Void, 0, false}}) {
    Map m = voidMap(120, 120, seed);
    std::fill(m.tiles.begin(), m.tiles.end(), c.tile);
    if (c.room > 0) addRoom(m, 0, 0, 120, 120, RoomType::Path, -1, c.room == 2);
    ArtFrames f(jungle(), m);
    f.look(foot, 1);
    gfx.beginFrame();
    jungleOf(f).overhead(f.ctx());
    EXPECT_EQ(RecordingGfx::trianglesFrom(RecordingGfx::screen(), foot, gpu::Blend::Additive) > 0, c.shaft) << c.what;
  }
}

// Over many seconds: fireflies over void, walls and dark rooms, never over
// lit floor.
TEST(JungleLayers, FirefliesKeepOffLitFloors) {
  RecordingGfx gfx;
  struct Case {
    const char* what;
    Tile tile;
    int room;
    bool seen;
  };
  for (const Case c : {Case{"lit room", Tile::Floor, 1, false}, Case{"corridor", Tile::Floor, 0, false},
                       Case{"pond", Tile::Water, 0, false}, Case{"dark room", Tile::Floor, 2, true},
                       Case{"walls", Tile::Wall, 0, true}, Case{"void", Tile::Void, 0, true}}) {
    Map m = voidMap(80, 80, 9);
    std::fill(m.tiles.begin(), m.tiles.end(), c.tile);
    if (c.room > 0) addRoom(m, 0, 0, 80, 80, RoomType::Path, -1, c.room == 2);
    ArtFrames f(jungle(), m);
    f.look({1600, 1600}, 1);
    int seen = 0;
    for (int k = 0; k < 40; ++k) {
      f.renderer.time = 0.37f * k;
      gfx.beginFrame();
      jungleOf(f).overhead(f.ctx());
      const gpu::Pass& p = RecordingGfx::screen();
      for (u32 v = 0; v < p.count; ++v) seen += (colourOf(p.vertices[v]) & 0xffffff) == 0xb0fff2u;
    }
    EXPECT_EQ(seen > 0, c.seen) << c.what;
  }
}

TEST(JungleLayers, ADragonflyBetweenCoincidingWaypointsHasAHeading) {
  RecordingGfx gfx;
  gfx.beginFrame();
  JungleArt::drawDragonfly({100, 100}, {100, 100}, 3.9f, 0x10, 1.25f);
  const gpu::Pass& p = RecordingGfx::screen();
  ASSERT_GT(p.count, 0u);
  EXPECT_EQ(nonFiniteVertices(p), 0u);
  // The body line runs along +x from pos + 3 to pos - 8.
  float minX = 1e9f, maxX = -1e9f;
  for (u32 i = 0; i < p.count; ++i)
    if (colourOf(p.vertices[i]) == 0xff2a40d8u) minX = std::min(minX, p.vertices[i].x), maxX = std::max(maxX, p.vertices[i].x);
  EXPECT_NEAR(maxX - minX, 11, 0.01f);
}

// Whole frames of levels 5 and 15 over ten seconds, with birds and leaves.
class JungleLevel : public ::testing::TestWithParam<LevelView> {};

TEST_P(JungleLevel, FramesAreFiniteBalancedRepeatableAndPinned) {
  LevelFrames run(art::makeJungle, GetParam());
  u32 animals = 0;
  run.check({}, [&](int) {
    const JungleArt& art = jungleOf(run.one);
    for (const JungleArt::Bird& bird : art.birds) animals += bird.active;
    for (const JungleArt::FallingLeaf& l : art.leaves) animals += l.active;
  });
  EXPECT_GT(animals, 0u);
}

INSTANTIATE_TEST_SUITE_P(Views, JungleLevel,
                         ::testing::Values(LevelView{"level5_seed1_start", 5, 1, 's', 0xebdbc0c0e754e316ull},
                                           LevelView{"level5_seed1_corner", 5, 1, 'c', 0x7b50938d5fae6820ull},
                                           LevelView{"level5_seed2_start", 5, 2, 's', 0},
                                           LevelView{"level15_seed3_start", 15, 3, 's', 0},
                                           LevelView{"level15_seed3_corner", 15, 3, 'c', 0xa73a7c0e1babe264ull}),
                         ViewName());

// Every cell operation of a busy view, and the layers, draw the same batch
// when called again with the same context; the void leaves the backdrop be.
TEST(JungleLevelOps, EveryDrawingOperationDrawsAlikeWhenCalledAgain) {
  RecordingGfx gfx(1280, 720);
  const Map m = withPoolAndPits(generateMap(1, 5, GenOptions{}), 1, 3);
  ArtFrames f(jungle(), m);
  f.look({(m.rooms[0].x + 2) * kTile, (m.rooms[0].y + 2) * kTile}, 0.6f);
  f.run(300, kDt);
  const art::Ctx c = f.ctx();
  expectLayersDrawAlike(f.art(), c);
  expectRoomsDrawAlike(f.art(), c);
  expectCellsDrawAlike(f.art(), c, [](int col, int row, Tile t) {
    if (t == Tile::Void) {
      EXPECT_EQ(RecordingGfx::screen().count, 6u) << col << "," << row << ": the probe only, the backdrop shows there";
    }
  });
}

// After a warm-up, stepping and drawing a busy corner allocates nothing.
TEST(JungleLevelOps, StepsAndDrawsWithoutAllocating) { expectNoAllocationsAfterWarmUp(art::makeJungle, 5, 'c'); }
}  // namespace
}  // namespace zor::test

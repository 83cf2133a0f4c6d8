// The Warship's art: the hull field it derives from the map (distances,
// closing, lagoons, rebuilds); the battle's timers, caps, draws and replays;
// the rules of its tiles, rooms, fittings and layers; and whole runs over
// level 4 (finite, balanced, repeatable, pinned, no allocation).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/warship_internal.h"
#include "core/mapgen.h"
#include "tests/alloc_counter.h"
#include "tests/recording_gfx.h"
#include "tests/theme_art_harness.h"
#include "tests/warship_battle_fixture.h"

namespace zor::test {
namespace {

using art::WarshipArt;

// Each call builds a separate art object, so every ArtFrames in a test starts from the
// constructor's state.
std::unique_ptr<art::ThemeArt> warship() { return art::makeWarship(); }
// The static_cast relies on the frames having been built from warship(); any other art would make
// the reference invalid.
WarshipArt& warshipOf(ArtFrames& f) { return static_cast<WarshipArt&>(f.art()); }

// The first vertex of a colour, and the box of the rectangle it starts.
struct Box {
  // Width and height of the bounding box of the first rectangle found in the colour.
  float w = 0, h = 0;
};
// Scans the screen pass for the first vertex of colour c and takes it plus the next five, the two
// triangles of one rectangle. The bound i + 5 < count keeps all six inside the pass. A colour that
// never appears yields a zero box.
Box firstRect(gfx::Color c) {
  const gpu::Pass& p = gpu::screenPass();
  for (u32 i = 0; i + 5 < p.count; ++i) {
    if (colourOf(p.vertices[i]) != c) continue;
    // Starting at ±1e9 lets the first vertex set both the minimum and the maximum.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (u32 k = i; k < i + 6; ++k) {
      x0 = std::min(x0, p.vertices[k].x), x1 = std::max(x1, p.vertices[k].x);
      y0 = std::min(y0, p.vertices[k].y), y1 = std::max(y1, p.vertices[k].y);
    }
    return {x1 - x0, y1 - y0};
  }
  return {};
}

// Fixes the first argument of the shared helper at 4, so callers pass only size and seed.
Map voidMap(int w, int h, u32 seed) { return test::voidMap(4, w, h, seed); }

// Both ranges are inclusive: fill(m, 10, 10, 19, 19, t) sets a 10 x 10 block.
void fill(Map& m, int c0, int r0, int c1, int r1, Tile t) {
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) m.tiles[m.index(c, r)] = t;
}

// The shared helper returns the new room by reference, so its style can be set in the same
// statement.
void addRoom(Map& m, int x, int y, int w, int h, RoomType type, u8 style = 0) {
  test::addRoom(m, x, y, w, h, type).style = style;
}

// One update of dt seconds at the current view and clock.
void step(ArtFrames& f, float dt) {
  // Copies the context so the view and the renderer's clock stay as the frames hold them; only dt
  // is replaced.
  art::Ctx c = f.ctx();
  c.dt = dt;
  warshipOf(f).update(c);
}

// Pushing all five timers to 100 stops every scheduled event during a short run; a test then
// lowers one timer to fire only that event.
void holdTimers(WarshipArt& a) { a.shipTimer = a.salvoTimer = a.gunTimer = a.flakTimer = a.planeTimer = 100; }

// A 20 x 10 block of floor in open sea, its seed the first from 1 whose deck
// in the default view holds a gun turret and a flak gun.
Map battleMap() {
  // Unbounded: it ends only when some seed gives a deck with at least one gun turret and one flak
  // gun.
  for (u32 seed = 1;; ++seed) {
    Map m = voidMap(60, 40, seed);
    fill(m, 20, 15, 39, 24, Tile::Floor);
    ArtFrames f(warship(), m);
    // A zero-length step builds the field and the mounts without advancing the battle.
    step(f, 0);
    if (!warshipOf(f).deckGuns.empty() && !warshipOf(f).flakGuns.empty()) return m;
  }
}

// Checks the state straight from the factory: seed, first ship id, the five timers, no field yet,
// and every list's reserved capacity.
TEST(WarshipState, MadeWithItsListsReservedAndItsTimersSet) {
  const std::unique_ptr<art::ThemeArt> made = art::makeArt(ThemeId::Warship);
  const WarshipArt* a = dynamic_cast<const WarshipArt*>(made.get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rng, 0x9e3779b9u);
  EXPECT_EQ(a->nextShipId, 1u);
  EXPECT_EQ(a->shipTimer, 1.0f);
  EXPECT_EQ(a->salvoTimer, 2.5f);
  EXPECT_EQ(a->gunTimer, 1.5f);
  EXPECT_EQ(a->flakTimer, 2.0f);
  EXPECT_EQ(a->planeTimer, 4.0f);
  EXPECT_TRUE(a->field.empty());
  // A single sum covers all six sizes; it is zero on a fresh object.
  EXPECT_EQ(a->fieldW + a->fieldH + a->mapW + a->mapH + a->tintCols + a->tintRows, 0);
  // These capacities are reserved at construction; the long-run and no-allocation tests expect
  // them never to grow.
  EXPECT_EQ(a->ships.capacity(), 4u);
  EXPECT_EQ(a->shells.capacity(), 48u);
  EXPECT_EQ(a->splashes.capacity(), 40u);
  EXPECT_EQ(a->puffs.capacity(), 220u);
  EXPECT_EQ(a->flashes.capacity(), 48u);
  EXPECT_EQ(a->tracers.capacity(), 160u);
  EXPECT_EQ(a->planes.capacity(), 2u);
  EXPECT_EQ(a->gulls.capacity(), 6u);
  EXPECT_EQ(a->deckGuns.capacity(), 64u);
  EXPECT_EQ(a->flakGuns.capacity(), 64u);
  EXPECT_EQ(a->seaTint.capacity(), 4096u);
}

// A 10 x 10 block of floor at (10..19, 10..19) in a 30 x 30 void.
TEST(WarshipField, ZeroOnTheLevelTrueDistancesNearItAnd99Beyond) {
  // The recorder captures the draw calls; later assertions read its screen pass.
  RecordingGfx gfx;
  Map m = voidMap(30, 30, 5);
  fill(m, 10, 10, 19, 19, Tile::Floor);
  ArtFrames f(warship(), m);
  WarshipArt& a = warshipOf(f);
  step(f, 0);
  // The field is 47 x 47 for a 30 x 30 map, so it reaches beyond the map on every side.
  EXPECT_EQ(a.fieldW, 47);
  EXPECT_EQ(a.fieldH, 47);
  struct Case {
    const char* what;
    Vec2 at;
    float value;
  };
  // Positions are in world units at 40 per cell, so the block spans 400..800. 880 is two cells
  // right of 800, and 860 is 1.5 cells. Seven cells straight out reads 99. Yet (1040, 1040), six
  // cells right and six below corner (20, 20), still gives the true distance √72 ≈ 8.49.
  const Case cases[] = {
      {"a level cell's corner", {400, 400}, 0},
      {"inside the block", {600, 600}, 0},
      {"two cells right of the edge", {880, 600}, 2},
      {"two cells above the edge", {600, 320}, 2},
      {"half way between corners", {860, 600}, 1.5f},
      {"six cells left", {160, 600}, 6},
      {"seven cells right", {1080, 600}, 99},
      {"seven cells below", {600, 1080}, 99},
      {"six right and six below the corner", {1040, 1040}, std::sqrt(72.0f)},
      {"off the grid", {-400, -400}, 99},
  };
  // fieldAt takes a world position, not a cell.
  for (const Case& k : cases) EXPECT_NEAR(a.fieldAt(k.at), k.value, 1e-5f) << k.what;

  // Outward points away from the hull, towards open water.
  struct Out {
    int col, row;
    Vec2 dir;
  };
  // Columns 9 and 20 and rows 9 and 20 are the first void cells beside the block, so each points
  // straight away from it. The cell at (15, 15) lies inside the hull and has no outward direction.
  for (const Out& o : {Out{20, 15, {1, 0}}, Out{9, 15, {-1, 0}}, Out{15, 9, {0, -1}}, Out{15, 20, {0, 1}},
                       Out{15, 15, {0, 0}}}) {
    const Vec2 n = a.outward(o.col, o.row);
    EXPECT_NEAR(n.x, o.dir.x, 1e-6f) << o.col << "," << o.row;
    EXPECT_NEAR(n.y, o.dir.y, 1e-6f) << o.col << "," << o.row;
  }
}

// Two 10 x 20 blocks with a gap of void columns between them, open to the
// sea above and below.
TEST(WarshipField, AGapOfEightColumnsClosesANineColumnGapStaysOpen) {
  RecordingGfx gfx;
  // Eight is the widest gap that closes and nine the narrowest that stays open.
  for (const int gap : {8, 9}) {
    // The blocks cover columns 2..11 and 12+gap..21+gap, so the map leaves two void columns past
    // the right block.
    Map m = voidMap(24 + gap, 30, 3);
    fill(m, 2, 5, 11, 24, Tile::Floor);
    fill(m, 12 + gap, 5, 21 + gap, 24, Tile::Floor);
    ArtFrames f(warship(), m);
    step(f, 0);
    const WarshipArt& a = warshipOf(f);
    if (gap == 8) {
      // With gap 8 the void columns are 12..19, and corner columns 12..20 span them. All read 0,
      // so the gap has become hull.
      for (int col = 12; col <= 20; ++col) EXPECT_EQ(a.corner(col, 15), 0) << col;
    } else {
      // With gap 9 the middle of the gap, column 16.5, reads 4 rather than 0. Corner 14, two
      // columns from the left block's edge at 12, reads 2: water.
      EXPECT_NEAR(a.fieldAt({16.5f * 40, 15.5f * 40}), 4, 1e-5f);
      EXPECT_NEAR(a.corner(14, 15), 2, 1e-5f);
    }
  }
}

// A ring of floor 30 cells wide around a 16 x 16 hole: the sea cannot reach
// the hole, so it becomes hull and draws as outer deck; a channel 10 cells
// wide to the sea keeps it water (only its corners round off).
TEST(WarshipField, AnEnclosedLagoonBecomesHullAndDrawsAsOuterDeck) {
  RecordingGfx gfx;
  for (const bool channel : {false, true}) {
    Map m = voidMap(40, 40, 9);
    fill(m, 5, 5, 34, 34, Tile::Floor);
    // Clears columns and rows 12..27, a 16 x 16 hole inside the 30-cell ring.
    fill(m, 12, 12, 27, 27, Tile::Void);
    // The channel covers columns 15..24 from row 0 down to row 11, joining the hole to the map's
    // top edge.
    if (channel) fill(m, 15, 0, 24, 11, Tile::Void);
    ArtFrames f(warship(), m);
    // Centres the view on cell (20, 20), the middle of the hole, at zoom 1.
    f.look({800, 800}, 1);
    step(f, 0);
    const WarshipArt& a = warshipOf(f);
    // Rebuilds the deck plate colour the art uses at world point (800, 800) on a map with seed 9,
    // so its vertices can be counted.
    const gfx::Color deck = gfx::scale(0xff4c463f, 0.93f + 0.1f * gfx::patchNoise(800, 800, 190, 9 ^ 0x3d));
    gfx.beginFrame();
    // Draws only void cell (20, 20), the centre of the hole.
    a.outside(f.ctx(), 20, 20);
    if (!channel) {
      for (int row = 12; row <= 28; ++row)
        for (int col = 12; col <= 28; ++col) EXPECT_LT(a.corner(col, row), 1.6f) << col << "," << row;
      EXPECT_EQ(a.corner(20, 20), 0);
      // One deck plate is one rectangle: two triangles, six vertices.
      EXPECT_EQ(verticesOf(deck), 6) << "the deck plate";
    } else {
      EXPECT_GT(a.corner(20, 20), 6);
      // With the channel the cell is open sea, and outside draws nothing for it.
      EXPECT_EQ(RecordingGfx::screen().count, 0u) << "open water is the backdrop's";
    }
  }
}

// Checks that the field is built once per seed, and what a rebuild clears, refills and keeps.
TEST(WarshipField, BuiltOnceAndRebuiltOnANewSeedWhichEmptiesTheLists) {
  RecordingGfx gfx;
  Map m = voidMap(30, 30, 5);
  fill(m, 10, 10, 19, 19, Tile::Floor);
  ArtFrames f(warship(), m);
  WarshipArt& a = warshipOf(f);
  step(f, 0);
  // The field is copied so later steps can be compared with it.
  const std::vector<float> first = a.field;
  EXPECT_EQ(a.mapSeed, 5u);

  // The same size and seed keep the field even when a tile changes.
  f.map.tiles[f.map.index(25, 15)] = Tile::Floor;
  step(f, 0);
  EXPECT_EQ(a.field, first);

  // One record in each battle list, to see which lists a rebuild empties.
  a.ships.push_back({{600, 1100}, {1, 0}, 10, 300, 50, 1, 0, 0, 1, {0, 0}, 7, false});
  a.shells.push_back({{0, 0}, 50, 1, 0, false});
  a.splashes.push_back({{0, 0}, 0, 1});
  a.puffs.push_back({{0, 0}, {0, 0}, 0, 50, 1, 1, 0});
  a.flashes.push_back({{0, 0}, 0, 50, 1});
  a.tracers.push_back({{0, 0}, {0, 0}, 0, 50, {0, 0}});
  a.planes.push_back({{0, 0}, {0, 0}, 0, 50, 1, 1});
  // Size 123 marks the old gull; newly made birds must carry another size.
  a.gulls.push_back({{600, 1100}, 0, 0, 0, 123});
  const float timers[5] = {a.shipTimer, a.salvoTimer, a.gunTimer, a.flakTimer, a.planeTimer};
  const u32 ids = a.nextShipId;
  // A new seed is what triggers the rebuild.
  f.map.seed = 77;
  step(f, 0);
  EXPECT_EQ(a.mapSeed, 77u);
  EXPECT_NE(a.field, first);
  // Cell (25, 15) became floor before the rebuild, so its corner now reads 0.
  EXPECT_EQ(a.corner(25, 15), 0) << "built from the map as it is now";
  EXPECT_TRUE(a.ships.empty() && a.shells.empty() && a.splashes.empty() && a.puffs.empty() && a.flashes.empty() &&
              a.tracers.empty() && a.planes.empty());
  // The gull list is refilled, not left empty, so only the marker is checked.
  for (const WarshipArt::Gull& g : a.gulls) EXPECT_NE(g.size, 123) << "new birds only";
  const float after[5] = {a.shipTimer, a.salvoTimer, a.gunTimer, a.flakTimer, a.planeTimer};
  // A rebuild leaves the five timers and the ship counter where they were.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(after[k], timers[k]) << k;
  EXPECT_EQ(a.nextShipId, ids);
}

// Before any update there is no field, so drawing must not read one.
TEST(WarshipField, OutsideCellsStayEmptyBeforeTheFieldExists) {
  RecordingGfx gfx;
  Map m = voidMap(12, 12, 5);
  fill(m, 4, 4, 7, 7, Tile::Floor);
  ArtFrames f(warship(), m);
  const WarshipArt& a = warshipOf(f);
  gfx.beginFrame();
  // The loop runs from -2 to 13, so cells off the 12 x 12 map are asked for as well.
  for (int row = -2; row < 14; ++row)
    for (int col = -2; col < 14; ++col)
      if (f.map.tileAt(col, row) == Tile::Void) a.outside(f.ctx(), col, row);
  a.ground(f.ctx());
  EXPECT_EQ(RecordingGfx::screen().count, 0u);
}

// Deck mounts: fittings never touch along a row or column, even when the
// neighbour carrying the hash is not itself a deck cell.
TEST(WarshipField, DeckMountsAreDeckCellsOfTheirKindClearOfFittingNeighbours) {
  RecordingGfx gfx;
  ArtFrames f(warship(), battleMap());
  WarshipArt& a = warshipOf(f);
  step(f, 0);
  const unsigned seed = f.map.seed;
  for (const auto* list : {&a.deckGuns, &a.flakGuns}) {
    for (const WarshipArt::Mount& g : *list) {
      // Integer division by the cell size turns the mount's world position back into its cell.
      const int col = static_cast<int>(g.pos.x) / 40, row = static_cast<int>(g.pos.y) / 40;
      // A mount's hash is the cell hash under the map seed, so the kind can be derived again from
      // the cell alone.
      EXPECT_EQ(g.hash, gfx::hash2(col, row, seed ^ 0xf17));
      EXPECT_EQ(art::warship::fittingKind(g.hash), list == &a.deckGuns ? 1 : 2);
      // The left and upper neighbours' hashes must be 29 or more mod 100, whether or not those
      // cells are deck.
      EXPECT_GE(gfx::hash2(col - 1, row, seed ^ 0xf17) % 100, 29u);
      EXPECT_GE(gfx::hash2(col, row - 1, seed ^ 0xf17) % 100, 29u);
      // All four corners under 1.3 puts the mount cell on deck.
      EXPECT_LT(std::max({a.corner(col, row), a.corner(col + 1, row), a.corner(col, row + 1), a.corner(col + 1, row + 1)}),
                1.3f);
      // Mounts sit on void cells, the deck beyond the level's own tiles.
      EXPECT_EQ(f.map.tileAt(col, row), Tile::Void);
    }
  }
}

TEST(WarshipBattle, TheFirstAttemptsComeAfter1And2point5And1point5And2And4Seconds) {
  RecordingGfx gfx;
  ArtFrames f(warship(), battleMap());
  WarshipArt& a = warshipOf(f);
  struct Timer {
    const char* what;
    // A pointer to member lets one loop read each of the five timers.
    float WarshipArt::*timer;
    float at;
    int frame;
  };
  Timer timers[] = {{"ship", &WarshipArt::shipTimer, 1, -1},
                    {"stray salvo", &WarshipArt::salvoTimer, 2.5f, -1},
                    {"deck gun", &WarshipArt::gunTimer, 1.5f, -1},
                    {"flak", &WarshipArt::flakTimer, 2, -1},
                    {"aircraft", &WarshipArt::planeTimer, 4, -1}};
  // 300 frames is long enough for the latest first attempt, the aircraft at 4 seconds.
  for (int i = 1; i <= 300; ++i) {
    float before[5];
    for (int k = 0; k < 5; ++k) before[k] = a.*timers[k].timer;
    f.renderer.time += kDt;
    step(f, kDt);
    // A timer that rises between frames has been reset after an attempt. Only the first such frame
    // is recorded.
    for (int k = 0; k < 5; ++k)
      if (timers[k].frame < 0 && a.*timers[k].timer > before[k]) timers[k].frame = i;
  }
  // The tolerance of just over one frame allows for the attempt falling in the frame that crosses
  // the time.
  for (const Timer& t : timers) EXPECT_NEAR(static_cast<float>(t.frame) * kDt, t.at, 1.01f * kDt) << t.what;
}

// Two objects alike but for their lists: one empty, one full. A hit on a
// ship and a deck gun's shot at it take the same draws in both.
TEST(WarshipBattle, FullListsRefuseTheirRecordsButTakeTheirDraws) {
  RecordingGfx gfx;
  const Map m = battleMap();
  ArtFrames one(warship(), m), two(warship(), m);
  step(one, 0);
  step(two, 0);
  WarshipArt& a = warshipOf(one);
  WarshipArt& b = warshipOf(two);
  ASSERT_EQ(a.rng, b.rng);
  // The gun the shot will pick: its draw follows the hit's nine.
  u32 x = a.rng;
  for (int k = 0; k < 10; ++k) x = xorshift(x);
  const std::size_t n = a.deckGuns.size();
  // The low 24 bits map to [0, 1).
  const float r = static_cast<float>(x & 0xffffff) / 16777216.0f;
  // floor(r * n) can round up to n when r is just under 1; the modulo keeps the index in range.
  const WarshipArt::Mount gun = a.deckGuns[static_cast<std::size_t>(std::floor(r * static_cast<float>(n))) % n];
  for (WarshipArt* w : {&a, &b}) {
    holdTimers(*w);
    w->gulls.assign(6, {{1200, 800}, 0, 0, 0, 1});
    // A ship 600 units out from the gun, in its field of fire.
    w->ships.push_back({gun.pos + gun.normal * 600, {1, 0}, 0, 200, 50, 0, 0, 0, 1, {0, 0}, 9, false});
    // A shell with 0.001 s left, a hit on ship 9, so it lands in this step.
    w->shells.push_back({{0, 0}, 0.001f, 1, 9, true});
  }
  // Fills b's shells, puffs and flashes to their caps of 48, 220 and 48, so any new record there
  // is refused.
  b.shells.resize(48, {{0, 0}, 50, 1, 0, false});
  b.puffs.assign(220, {{0, 0}, {0, 0}, 0, 50, 1, 1, 0});
  b.flashes.assign(48, {{0, 0}, 0, 50, 1});
  // The deck gun fires in the same step, after the hit.
  a.gunTimer = b.gunTimer = 0.001f;
  step(one, kDt);
  step(two, kDt);
  // Equal generators show that refused records still consume their draws.
  EXPECT_EQ(a.rng, b.rng);
  // A hit sets the burn timer to 30, so anything over 29 after one step is a hit.
  EXPECT_GT(a.ships[0].burnTimer, 29) << "hit";
  EXPECT_GT(b.ships[0].burnTimer, 29) << "hit";
  // Eight puffs: four for fire, three for funnels and fire smoke, one for the gun.
  EXPECT_EQ(a.puffs.size(), 4u + 3u + 1u) << "fire, funnels and fire smoke, the gun's smoke";
  EXPECT_EQ(a.flashes.size(), 2u);
  EXPECT_EQ(a.shells.size(), 1u) << "the gun's shell";
  EXPECT_EQ(b.puffs.size(), 220u);
  EXPECT_EQ(b.flashes.size(), 48u);
  EXPECT_EQ(b.shells.size(), 48u);
  EXPECT_EQ(a.shells[0].target, 9u);
  // Per its message, a found target leaves the timer below 3.
  EXPECT_LT(a.gunTimer, 3.0f) << "a target was found";
}

// Shells landing in open sea (a map with no hull): a miss, or a hit on a
// ship that is gone, splashes; a hit on a live ship sets it burning.
TEST(WarshipBattle, AShellWhoseShipIsGoneFallsAsAMiss) {
  RecordingGfx gfx;
  struct Case {
    const char* what;
    bool shipThere;
    u32 shipId;
    bool hitsShip;
    bool splash;
  };
  // Each case gives whether a ship is there, its id, whether the shell counts as a hit on id 5,
  // and whether a splash follows.
  const Case cases[] = {
      {"a miss", true, 5, false, true},
      {"no ship on the sea", false, 5, true, true},
      {"its ship removed, another there", true, 6, true, true},
      {"a hit", true, 5, true, false},
  };
  for (const Case& k : cases) {
    // A map of only void has no hull, so every landing point is open sea.
    ArtFrames f(warship(), voidMap(30, 30, 2));
    WarshipArt& a = warshipOf(f);
    step(f, 0);
    holdTimers(a);
    a.gulls.assign(6, {{600, 600}, 0, 0, 0, 1});
    // The third case places ship 6, so a hit meant for ship 5 finds no target.
    if (k.shipThere) a.ships.push_back({{600, 500}, {1, 0}, 0, 300, 50, 1, 0, 0, 1, {0, 0}, k.shipId, false});
    // The shell lands at (650, 640) with size 1.3, aimed at ship 5.
    a.shells.push_back({{650, 640}, 0.01f, 1.3f, 5, k.hitsShip});
    step(f, kDt);
    EXPECT_TRUE(a.shells.empty()) << k.what;
    ASSERT_EQ(a.splashes.size(), k.splash ? 1u : 0u) << k.what;
    if (k.splash) {
      EXPECT_EQ(a.splashes[0].pos, (Vec2{650, 640})) << k.what;
      EXPECT_EQ(a.splashes[0].size, 1.3f) << k.what;
      if (k.shipThere) {
        EXPECT_EQ(a.ships[0].burnTimer, 0) << k.what;
      }
    } else {
      // The hit sets 30, and the same update already ticks it down by one step.
      EXPECT_FLOAT_EQ(a.ships[0].burnTimer, 30 - kDt) << k.what;
      EXPECT_EQ(a.flashes.size(), 1u) << k.what;
    }
  }

  // Close to the hull a shell leaves nothing.
  Map m = voidMap(30, 30, 2);
  // The same block as the field test, so the landing point at (880, 600) has a field value of 2.
  fill(m, 10, 10, 19, 19, Tile::Floor);
  ArtFrames f(warship(), m);
  WarshipArt& a = warshipOf(f);
  step(f, 0);
  holdTimers(a);
  // Two cells from the hull, a shell leaves neither splash nor record.
  a.shells.push_back({{880, 600}, 0.01f, 1, 0, false});
  step(f, kDt);
  EXPECT_TRUE(a.shells.empty());
  EXPECT_TRUE(a.splashes.empty());
}

// On a sea without a hull every spot is good: each attempt spawns at once.
TEST(WarshipBattle, AShipSpawnedInViewFadesInOverAbout2point9Seconds) {
  RecordingGfx gfx;
  ArtFrames f(warship(), voidMap(30, 30, 2));
  WarshipArt& a = warshipOf(f);
  step(f, 0);
  const Renderer::Bounds b = f.ctx().bounds;
  int outside = 0;
  bool inside = false;
  // Up to 40 tries, until one ship spawns inside the view and at least one outside.
  for (int attempt = 0; attempt < 40 && !(inside && outside > 0); ++attempt) {
    a.ships.clear();
    holdTimers(a);
    // Only the ship timer is let run out, so the spawn is the only event.
    a.shipTimer = 0.001f;
    const u32 id = a.nextShipId;
    step(f, kDt);
    ASSERT_EQ(a.ships.size(), 1u);
    const WarshipArt::Ship& s = a.ships[0];
    EXPECT_EQ(s.id, id);
    // Ships go right at 8..18 or left at 6..14 units per second.
    EXPECT_TRUE((s.speed >= 8 && s.speed < 18) || (s.speed >= -14 && s.speed < -6)) << s.speed;
    // A length from 290 up to 360 is what a first successful try gives.
    EXPECT_TRUE(s.length >= 290 && s.length < 360) << "the first try succeeds";
    // The heading stays within 0.2 radians of +x; a negative speed makes the ship move left.
    EXPECT_LE(std::fabs(std::atan2(s.dir.y, s.dir.x)), 0.2f);
    // Spawns fall within 300 units of the view horizontally and 200 vertically.
    EXPECT_TRUE(s.pos.x > b.minX - 300 && s.pos.x < b.maxX + 300 && s.pos.y > b.minY - 200 && s.pos.y < b.maxY + 200);
    EXPECT_GE(a.shipTimer, 3);
    inside = s.pos.x > b.minX && s.pos.x < b.maxX && s.pos.y > b.minY && s.pos.y < b.maxY;
    // A ship that spawns inside the view starts fully faded out (0); one outside starts at 0.6.
    EXPECT_EQ(s.fade, inside ? 0 : 0.6f);
    outside += !inside;
  }
  ASSERT_TRUE(inside);
  EXPECT_GT(outside, 0);
  int frames = 0;
  // The 1000-frame cap keeps the loop finite if the fade never reaches 1.
  while (a.ships[0].fade < 1 && frames < 1000) {
    step(f, kDt);
    ++frames;
  }
  // Fading from 0 at 0.35 per second takes 1 / 0.35 ≈ 2.86 s.
  EXPECT_NEAR(static_cast<float>(frames) * kDt, 1 / 0.35f, 2 * kDt);
}

// Ten minutes of battle around level 4 in views that move, zoom out to the
// whole map and stop: no list ever outgrows its cap or its storage.
TEST(WarshipBattle, CapsHoldOverALongRun) {
  RecordingGfx gfx;
  const Map m = generateMap(1, 4, GenOptions{});
  ArtFrames f(warship(), m);
  WarshipArt& a = warshipOf(f);
  const Room& start = m.rooms[0];
  // The largest size seen for each of the eight lists, in the order of sizes below.
  std::size_t most[8] = {};
  for (int i = 0; i < 36000; ++i) {
    const float s = static_cast<float>(i);
    // In every 6000 frames, the view zooms out to the whole map at frame 3000. It returns to the
    // start room at frames 0 and 3060. The x offset 2 * fmod(i, 1500) moves the view along the map
    // between these.
    if (i % 6000 == 3000)
      f.look({m.width * 20.0f, m.height * 20.0f}, 0.12f);
    else if (i % 6000 == 0 || i % 6000 == 3060)
      f.look({(start.x + 0.5f * start.w) * kTile + 2 * std::fmod(s, 1500.0f), (start.y + 0.5f * start.h) * kTile});
    f.renderer.time += kDt;
    // Every 500th frame is a 0.5 s step, so long steps are tested too.
    step(f, i % 500 == 0 ? 0.5f : kDt);
    const std::size_t sizes[8] = {a.ships.size(),   a.shells.size(),  a.splashes.size(), a.puffs.size(),
                                  a.flashes.size(), a.tracers.size(), a.planes.size(),   a.gulls.size()};
    for (int k = 0; k < 8; ++k) most[k] = std::max(most[k], sizes[k]);
    ASSERT_LE(a.deckGuns.size(), 64u);
    ASSERT_LE(a.flakGuns.size(), 64u);
  }
  // The caps are in the same order as sizes: ships, shells, splashes, puffs, flashes, tracers,
  // planes, gulls.
  const std::size_t caps[8] = {2, 48, 40, 220, 48, 160, 2, 6};
  for (int k = 0; k < 8; ++k) EXPECT_LE(most[k], caps[k]) << k;
  // Ships reach two at a time, though four are reserved.
  EXPECT_EQ(most[0], 2u) << "two ships at a time";
  EXPECT_GT(most[3], 50u) << "a smoky battle";
  EXPECT_GT(most[5], 0u) << "flak fired";
  EXPECT_EQ(most[7], 6u);
  EXPECT_EQ(a.ships.capacity(), 4u);
  EXPECT_EQ(a.shells.capacity(), 48u);
  EXPECT_EQ(a.puffs.capacity(), 220u);
  EXPECT_EQ(a.tracers.capacity(), 160u);
  EXPECT_EQ(a.deckGuns.capacity(), 64u);
}

TEST(WarshipBattle, AFreshObjectOnTheSameMapReplaysTheSameBattle) {
  RecordingGfx gfx;
  const Map m = generateMap(2, 4, GenOptions{});
  ArtFrames one(warship(), m), two(warship(), m);
  int shipsSeen = 0;
  for (int i = 0; i < 1800; ++i) {
    // The focus pans right by 2 units a frame, starting off the map's left edge.
    const Vec2 focus{-300 + 2.0f * static_cast<float>(i), 600};
    for (ArtFrames* f : {&one, &two}) {
      f->look(focus);
      f->renderer.time += kDt;
      // Both objects take the same long step every 97 frames, so clamping is part of the replay.
      step(*f, i % 97 == 0 ? 0.4f : kDt);
    }
    // The ship counter's peak shows how many ships have spawned.
    shipsSeen = std::max<int>(shipsSeen, static_cast<int>(warshipOf(one).nextShipId));
  }
  const WarshipArt& a = warshipOf(one);
  const WarshipArt& b = warshipOf(two);
  EXPECT_GT(shipsSeen, 2);
  EXPECT_EQ(a.rng, b.rng);
  EXPECT_EQ(a.nextShipId, b.nextShipId);
  ASSERT_EQ(a.ships.size(), b.ships.size());
  for (std::size_t i = 0; i < a.ships.size(); ++i)
    EXPECT_TRUE(a.ships[i].pos == b.ships[i].pos && a.ships[i].dir == b.ships[i].dir && a.ships[i].id == b.ships[i].id &&
                a.ships[i].fade == b.ships[i].fade && a.ships[i].aim == b.ships[i].aim);
  ASSERT_EQ(a.puffs.size(), b.puffs.size());
  for (std::size_t i = 0; i < a.puffs.size(); ++i) EXPECT_EQ(a.puffs[i].pos, b.puffs[i].pos);
  ASSERT_EQ(a.shells.size(), b.shells.size());
  ASSERT_EQ(a.splashes.size(), b.splashes.size());
  ASSERT_EQ(a.tracers.size(), b.tracers.size());
  ASSERT_EQ(a.gulls.size(), b.gulls.size());
  for (std::size_t i = 0; i < a.gulls.size(); ++i) EXPECT_EQ(a.gulls[i].pos, b.gulls[i].pos);
}

TEST(WarshipBattle, AFrameAdvancesByATenthOfASecondAtMost) {
  RecordingGfx gfx;
  ArtFrames f(warship(), voidMap(30, 30, 2));
  WarshipArt& a = warshipOf(f);
  step(f, 0);
  holdTimers(a);
  a.gulls.assign(6, {{600, 600}, 0, 0, 0, 1});
  a.splashes.push_back({{600, 600}, 0, 1});
  struct Case {
    float dt, step;
  };
  // A 5 s step is clamped to 0.1, a negative one to 0, and 0.05 passes unchanged.
  for (const Case k : {Case{5, 0.1f}, Case{-1, 0}, Case{0.05f, 0.05f}}) {
    const float age = a.splashes[0].age, salvo = a.salvoTimer;
    step(f, k.dt);
    // The splash's age and the salvo timer both move by the clamped step, one up and one down.
    EXPECT_FLOAT_EQ(a.splashes[0].age, age + k.step) << k.dt;
    EXPECT_FLOAT_EQ(a.salvoTimer, salvo - k.step) << k.dt;
  }
}

TEST(WarshipTiles, FillBelowFillsThePartOfTheCellUnderTheLevel) {
  RecordingGfx gfx;
  struct Case {
    const char* what;
    float z[4];
    std::vector<Vec2> fan;  // the polygon's points; the whole cell for 4 in
  };
  // The four values are the corners in the order top-left, top-right, bottom-right, bottom-left,
  // with the level at 1.6. A corner equal to 1.6 counts as above. For the top-left case, the top
  // edge crosses the level at (1.6 - 1) / (2 - 1) = 0.6 of 40, so x = 24.
  const Case cases[] = {
      {"all in", {0, 1, 1.5f, 0.2f}, {}},
      {"none in", {1.6f, 2, 99, 3}, {}},
      {"the top-left corner", {1, 2, 2, 2}, {{0, 0}, {24, 0}, {0, 24}}},
      {"the bottom-right corner", {2, 2, 1, 2}, {{40, 16}, {40, 40}, {16, 40}}},
      {"a diagonal saddle", {1, 2, 1, 2}, {{0, 0}, {24, 0}, {40, 16}, {40, 40}, {16, 40}, {0, 24}}},
      {"all but one", {1, 1, 1, 2}, {{0, 0}, {40, 0}, {40, 40}, {16, 40}, {0, 24}}},
  };
  for (const Case& k : cases) {
    gfx.beginFrame();
    art::warship::fillBelow(0, 0, k.z, 1.6f, 0xff112233);
    const gpu::Pass& p = RecordingGfx::screen();
    // With all four corners below the level, the whole cell is drawn as one rectangle: six
    // vertices.
    const bool whole = k.what == std::string("all in");
    if (whole) {
      EXPECT_EQ(p.count, 6u) << k.what;
      continue;
    }
    const std::size_t n = k.fan.size();
    // A fan of n points draws n - 2 triangles, so the saddle's six points make twelve vertices,
    // and fewer than three points draw nothing.
    ASSERT_EQ(p.count, n < 3 ? 0u : static_cast<u32>(3 * (n - 2))) << k.what;
    // Every triangle shares the fan's first point.
    for (std::size_t t = 0; t + 2 < n; ++t) {
      const Vec2 want[3] = {k.fan[0], k.fan[t + 1], k.fan[t + 2]};
      for (int v = 0; v < 3; ++v) {
        EXPECT_NEAR(p.vertices[3 * t + v].x, want[v].x, 1e-4f) << k.what << " triangle " << t;
        EXPECT_NEAR(p.vertices[3 * t + v].y, want[v].y, 1e-4f) << k.what << " triangle " << t;
      }
    }
  }
}

// The first seed from 1 for which room 0's pits burn and room 1's are hatches.
u32 seedOfPitKinds() {
  // Unbounded: it stops at the first seed whose hash for room 0 is odd and whose hash for room 1
  // is even.
  for (u32 s = 1;; ++s)
    if ((gfx::hash2(0, 11, s ^ 0x4a7) & 1) == 1 && (gfx::hash2(1, 11, s ^ 0x4a7) & 1) == 0) return s;
}

// Rooms 0 (1..4) and 1 (5..8) side by side; pits at (2, 2), (3, 2), (4, 2)
// in room 0, (5, 2) in room 1, one in no room at (10, 2).
TEST(WarshipTiles, ARoomsPitsAreOfOneKindAndPitsShareNoEdge) {
  RecordingGfx gfx;
  Map m = voidMap(12, 6, seedOfPitKinds());
  addRoom(m, 1, 1, 4, 4, RoomType::Path);
  addRoom(m, 5, 1, 4, 4, RoomType::Path);
  // The pits at columns 2..4 fall in room 0, and the pit at column 5 in room 1, touching column 4
  // across the rooms' border.
  for (const int col : {2, 3, 4, 5}) m.tiles[m.index(col, 2)] = Tile::Pit;
  m.tiles[m.index(10, 2)] = Tile::Pit;
  ArtFrames f(warship(), m);
  const WarshipArt& a = warshipOf(f);
  // Burning pits draw the hole and torn edges; hatches draw the shaft and bands.
  const gfx::Color hole = 0xff08090b, shaft = 0xff0e0b08, torn = 0xff41454a, band = 0xff2c2824;
  struct Case {
    int col;
    bool burning;
    int openSides;
  };
  // An open side is one with no pit beside it, whichever room that pit is in. Pit 4 has pits 3 and
  // 5 beside it, so two sides are open. Pit 10 stands alone with four, and being in no room it
  // burns.
  for (const Case k : {Case{2, true, 3}, Case{3, true, 2}, Case{4, true, 2}, Case{5, false, 3}, Case{10, true, 4}}) {
    gfx.beginFrame();
    a.pit(f.ctx(), k.col, 2);
    EXPECT_EQ(verticesOf(hole) > 0, k.burning) << k.col;
    EXPECT_EQ(verticesOf(shaft) > 0, !k.burning) << k.col;
    // Each open side takes twelve vertices of torn edge on a burning pit, six of band on a hatch.
    EXPECT_EQ(verticesOf(torn), k.burning ? 12 * k.openSides : 0) << k.col;
    EXPECT_EQ(verticesOf(band), k.burning ? 0 : 6 * k.openSides) << k.col;
  }
  // Burning pits shade the floor beside them; hatches do not.
  const gfx::Color shadow = gfx::alpha(0xff0d1014, 0.45f);
  // Floor cell (3, 3) lies below burning pit (3, 2); cell (5, 3) lies below the hatch at (5, 2).
  for (const int col : {3, 5}) {
    gfx.beginFrame();
    a.floor(f.ctx(), col, 3);
    EXPECT_EQ(verticesOf(shadow) > 0, col == 3) << col;
  }
}

// A corridor cell at (5, 5): a rectangle whose w and h differ decides its
// direction; a square one leaves it to the walls above and below.
TEST(WarshipTiles, ASquareCorridorTakesItsDirectionFromTheWalls) {
  RecordingGfx gfx;
  struct Case {
    const char* what;
    Rect rect;
    bool wallAbove, wallBelow;
    bool horizontal;
  };
  // The rectangle is given as x, y, w, h; each case's rectangle covers cell (5, 5).
  const Case cases[] = {
      {"square, no walls", {5, 5, 1, 1}, false, false, false},
      {"square, a wall above", {5, 5, 1, 1}, true, false, true},
      {"square, a wall below", {4, 4, 3, 3}, false, true, true},
      {"wide, no walls", {3, 5, 5, 1}, false, false, true},
      {"tall, walls above and below", {5, 3, 1, 5}, true, true, false},
  };
  for (const Case& k : cases) {
    Map m = voidMap(10, 10, 4);
    m.tiles[m.index(5, 5)] = Tile::Floor;
    if (k.wallAbove) m.tiles[m.index(5, 4)] = Tile::Wall;
    if (k.wallBelow) m.tiles[m.index(5, 6)] = Tile::Wall;
    // A corridor elsewhere comes first, so the one holding the cell has to be searched for.
    m.corridors.push_back({0, 0, 2, 2});  // elsewhere
    m.corridors.push_back(k.rect);
    ArtFrames f(warship(), m);
    gfx.beginFrame();
    warshipOf(f).floor(f.ctx(), 5, 5);
    // The bar's colour varies per cell; this rebuilds it for cell (5, 5) with map seed 4.
    const gfx::Color bar = gfx::scale(0xff6a6158, 0.94f + 0.08f * (static_cast<float>(gfx::hash2(5, 5, 4 ^ 0x6a) & 0xffff) / 65535.0f));
    const Box b = firstRect(bar);
    // A horizontal corridor's bar is 2.2 wide and 40 tall; a vertical one is turned the other way.
    EXPECT_NEAR(k.horizontal ? b.w : b.h, 2.2f, 1e-4f) << k.what;
    EXPECT_NEAR(k.horizontal ? b.h : b.w, 40, 1e-4f) << k.what;
    // Each wall above or below adds one rectangle in this colour.
    EXPECT_EQ(verticesOf(gfx::alpha(0xff3cb8e0, 0.75f)), 6 * (k.wallAbove + k.wallBelow)) << k.what;
  }
}

TEST(WarshipTiles, NoDecalUnderAProp) {
  RecordingGfx gfx;
  u32 seed = 1;
  while (gfx::hash2(3, 3, seed ^ 0xc1) % 100 > 9) ++seed;
  Map m = voidMap(8, 8, seed);
  addRoom(m, 1, 1, 6, 6, RoomType::Path, 1);
  ArtFrames f(warship(), m);
  const WarshipArt& a = warshipOf(f);
  gfx.beginFrame();
  // drawn records the draw calls made by the lambda.
  const std::string bare = drawn([&] { a.floor(f.ctx(), 3, 3); });
  const int prop = f.map.addProp(3, 3, PropKind::Crate);
  const std::string covered = drawn([&] { a.floor(f.ctx(), 3, 3); });
  EXPECT_LT(covered.size(), bare.size());
  // The covered floor is the bare floor cut short, so the decal is the last thing the bare cell
  // draws.
  EXPECT_EQ(bare.substr(0, covered.size()), covered) << "the floor without its decal";
  f.map.destroyProp(prop);
  // Once the prop is destroyed, the decal returns.
  EXPECT_EQ(drawn([&] { a.floor(f.ctx(), 3, 3); }), bare);
}

TEST(WarshipRooms, FrameNumbersFollowTheRoomIndexAndPlankedRoomsAreBare) {
  RecordingGfx gfx;
  ArtFrames f(warship(), voidMap(20, 20, 3));
  const WarshipArt& a = warshipOf(f);
  struct Case {
    int index;
    const char* label;
  };
  // The label depends on the room index and is not in order of it: index 5 gives a smaller number
  // than index 4.
  for (const Case k : {Case{0, "FR 20"}, Case{1, "FR 57"}, Case{4, "FR 168"}, Case{5, "FR 45"}}) {
    Room r;
    r.x = 2, r.y = 3, r.w = 8, r.h = 6, r.type = RoomType::Path, r.style = 3;
    gfx.beginFrame();
    const std::string all = drawn([&] { a.room(f.ctx(), r, k.index); });
    // The label sits 34 units in from the room's corner, at (2 * 40 + 34, 3 * 40 + 34), in size
    // 10.
    const std::string text = drawn([&] { gfx::text(k.label, 80 + 34, 120 + 34, 10, gfx::alpha(0xffe8e7e4, 0.32f)); });
    ASSERT_GE(all.size(), text.size());
    // The frame number is the last thing a room draws.
    EXPECT_EQ(all.substr(all.size() - text.size()), text) << k.label;
  }
  // Rooms of style 0 and 4 draw nothing at all.
  for (const u8 style : {0, 4}) {
    Room r;
    r.x = 2, r.y = 3, r.w = 8, r.h = 6, r.type = RoomType::Path, r.style = style;
    gfx.beginFrame();
    a.room(f.ctx(), r, 1);
    EXPECT_EQ(RecordingGfx::screen().count, 0u) << static_cast<int>(style);
  }
}

// The helipad's ring lies at R = 0.4 of the smaller side, within 100..230.
TEST(WarshipRooms, TheHelipadsRadiusIsClampedTo100To230) {
  RecordingGfx gfx;
  ArtFrames f(warship(), voidMap(40, 40, 3));
  const WarshipArt& a = warshipOf(f);
  struct Case {
    int w, h;
    float radius;
  };
  // The radius is clamped 0.4 × smaller side × 40 between 100 and 230: 22 x 30 gives 352 → 230, 5
  // x 8 gives 80 → 100, 15 x 12 gives 192.
  for (const Case k : {Case{22, 30, 230}, Case{5, 8, 100}, Case{15, 12, 192}}) {
    Room r;
    r.x = 2, r.y = 2, r.w = k.w, r.h = k.h, r.type = RoomType::Boss;
    // The room's centre in world units, from which the ring is measured.
    const Vec2 c{(2 + k.w * 0.5f) * 40, (2 + k.h * 0.5f) * 40};
    gfx.beginFrame();
    a.room(f.ctx(), r, 0);
    const gpu::Pass& p = RecordingGfx::screen();
    float far = 0;
    // The farthest vertex of the ring's colour gives the radius.
    for (u32 i = 0; i < p.count; ++i)
      if (colourOf(p.vertices[i]) == gfx::alpha(0xff2e3acc, 0.6f))
        far = std::max(far, std::hypot(p.vertices[i].x - c.x, p.vertices[i].y - c.y));
    EXPECT_NEAR(far, k.radius, 1e-2f) << k.w << "x" << k.h;
  }
}

// A deck cell of kind 4 in the battle fixture's view, or none.
struct Cell {
  // The cell found, its fitting hash, and whether a search succeeded.
  int col = 0, row = 0;
  unsigned hash = 0;
  bool found = false;
};
// Returns the first cell in row-major order within the view's bounds that is void, has every
// corner under 1.3, has the requested fitting kind and is not blocked. If none qualifies, found
// stays false.
Cell deckCellOfKind(const WarshipArt& a, const art::Ctx& c, int kind) {
  for (int row = c.bounds.y0; row <= c.bounds.y1; ++row)
    for (int col = c.bounds.x0; col <= c.bounds.x1; ++col) {
      if (c.map->tileAt(col, row) != Tile::Void) continue;
      const float hi = std::max({a.corner(col, row), a.corner(col + 1, row), a.corner(col, row + 1), a.corner(col + 1, row + 1)});
      const unsigned h = gfx::hash2(col, row, c.map->seed ^ 0xf17);
      if (hi < 1.3f && art::warship::fittingKind(h) == kind && !art::warship::fittingBlocked(col, row, c.map->seed))
        return {col, row, h, true};
    }
  return {};
}

TEST(WarshipLayers, BollardsOnDeckDrawExactlyWhatTheBollardsDraw) {
  RecordingGfx gfx;
  // Tries seeds below 200 and checks the first one whose deck in view has a kind-4 cell.
  for (u32 seed = 1; seed < 200; ++seed) {
    Map m = voidMap(60, 40, seed);
    fill(m, 20, 15, 39, 24, Tile::Floor);
    ArtFrames f(warship(), m);
    WarshipArt& a = warshipOf(f);
    step(f, 0);
    const art::Ctx c = f.ctx();
    const Cell cell = deckCellOfKind(a, c, 4);
    if (!cell.found) continue;
    gfx.beginFrame();
    const std::string ground = drawn([&] { a.ground(c); });
    const std::string bollards = drawn([&] {
      // Draws the bollards on their own at the centre of the cell found, without the rope.
      WarshipArt::bollards({cell.col * 40.0f + 20, cell.row * 40.0f + 20}, cell.hash, false);
    });
    ASSERT_FALSE(bollards.empty());
    // The ground layer's batch must contain the bollards' batch unchanged.
    EXPECT_NE(ground.find(bollards), std::string::npos) << "seed " << seed;
    const std::string roped = drawn([&] {
      WarshipArt::bollards({cell.col * 40.0f + 20, cell.row * 40.0f + 20}, cell.hash, true);
    });
    EXPECT_GT(roped.size(), bollards.size());
    // The roped drawing begins with the plain one and adds to it.
    EXPECT_EQ(roped.substr(0, bollards.size()), bollards);
    return;
  }
  FAIL() << "no bollards on any deck";
}

TEST(WarshipLayers, AMapWithoutLevelCellsHasNoDeck) {
  RecordingGfx gfx;
  ArtFrames f(warship(), voidMap(30, 30, 4));
  step(f, 0);
  gfx.beginFrame();
  warshipOf(f).ground(f.ctx());
  EXPECT_EQ(RecordingGfx::screen().count, 0u);
  EXPECT_TRUE(warshipOf(f).deckGuns.empty());
}

// A tracer head 19 and 21 units out of its muzzle.
TEST(WarshipLayers, ATracerIsHiddenForItsFirst20Units) {
  RecordingGfx gfx;
  ArtFrames f(warship(), voidMap(30, 30, 4));
  WarshipArt& a = warshipOf(f);
  step(f, 0);
  // Every other battle list is cleared, so any vertex drawn belongs to the tracer.
  a.splashes.clear(), a.puffs.clear(), a.planes.clear(), a.gulls.clear(), a.flashes.clear();
  for (const float out : {19.0f, 21.0f}) {
    // The muzzle is at (600, 600) and the head 19 or 21 units to its right.
    a.tracers.assign(1, {{600 + out, 600}, {950, 0}, 0.1f, 0.5f, {600, 600}});
    gfx.beginFrame();
    a.overhead(f.ctx());
    // A visible tracer is one rectangle, six vertices.
    EXPECT_EQ(RecordingGfx::screen().count, out < 20 ? 0u : 6u) << out;
  }
}

// Whole frames of level 4 over ten seconds.
class WarshipLevel : public ::testing::TestWithParam<LevelView> {};

// Every check runs on each view below.
TEST_P(WarshipLevel, FramesAreFiniteBalancedRepeatableAndPinned) { LevelFrames(art::makeWarship, GetParam()).check(); }

// Each view names level 4, a map seed and a start or corner view ('s' or 'c', as the names read),
// with a 64-bit value the frames are pinned to.
INSTANTIATE_TEST_SUITE_P(Views, WarshipLevel,
                         ::testing::Values(LevelView{"seed1_start", 4, 1, 's', 0x9aa5b4c512bfd3bdull},
                                           LevelView{"seed1_corner", 4, 1, 'c', 0xd782805f9b0e0d8full},
                                           LevelView{"seed2_start", 4, 2, 's', 0x419f24570e73f2feull},
                                           LevelView{"seed3_corner", 4, 3, 'c', 0xc4d512dcd31998d7ull}),
                         ViewName());

// A view on the start room's edge of level 4 with every battle list at its
// cap: 600 frames refilled each time stay finite and balanced; then every
// cell operation, room, prop and layer draws the same batch when called again
// with the same context and leaves the camera and the blend as it found them.
TEST(WarshipLevelOps, EveryListAtItsCapAndEveryOperationDrawsAlike) {
  // A 1280 x 720 screen gives a wide view with more cells, rooms and props in it.
  RecordingGfx gfx(1280, 720);
  const Map m = withPoolAndPits(generateMap(1, 4, GenOptions{}), 1, 3);
  ArtFrames f(warship(), m);
  // The view sits at the start room's left edge, two cells down from its top.
  f.look({m.rooms[0].x * kTile, (m.rooms[0].y + 2) * kTile});
  // Blend probing lets the frames count any blend left changed after drawing.
  f.probeBlend = true;
  WarshipArt& a = warshipOf(f);
  f.frame(kDt);
  for (int i = 0; i < 600; ++i) {
    // Refilling before every frame keeps every list at its cap for all 600 frames.
    fillBattle(a, f.ctx().bounds);
    const gpu::Pass& p = f.frame(kDt);
    ASSERT_EQ(nonFiniteVertices(p), 0u) << "frame " << i;
  }
  EXPECT_EQ(f.blendLeaks, 0);
  fillBattle(a, f.ctx().bounds);
  f.frame(kDt);
  // At least one mount must be in view, so the fittings are drawn by the checks below.
  EXPECT_FALSE(a.deckGuns.empty() && a.flakGuns.empty()) << "a deck in view";

  const art::Ctx c = f.ctx();
  // Each of these checks calls every operation twice with the same context and compares the
  // batches.
  expectLayersDrawAlike(a, c);
  expectRoomsDrawAlike(a, c);
  expectMapPropsDrawAlike(a, c);
  expectCellsDrawAlike(a, c);
}

// After a warm-up, stepping and drawing a busy view allocates nothing.
TEST(WarshipLevelOps, StepsAndDrawsWithoutAllocating) {
  RecordingGfx gfx(1280, 720);
  const Map m = generateMap(1, 4, GenOptions{});
  ArtFrames f(warship(), m);
  const Room& start = m.rooms[0];
  f.look({start.x * kTile, (start.y + start.h * 0.5f) * kTile});
  // Reserving the renderer's lists up front keeps their growth out of the count.
  f.renderer.glows.reserve(8192);
  f.renderer.steam.reserve(1024);
  f.renderer.sparks.reserve(1024);
  // Warm up on a quiet and on a full battle: the back end's batches grow.
  for (int pass = 0; pass < 2; ++pass) {
    // Allocations are counted only on the second pass; the first lets every batch grow to full
    // size.
    countAllocations(pass == 1);
    f.run(600, kDt);
    fillBattle(warshipOf(f), f.ctx().bounds);
    f.run(60, kDt);
  }
  // Counting stops before the result is read, so the assertion itself is not counted.
  countAllocations(false);
  EXPECT_EQ(allocationsCounted(), 0);
}

}  // namespace
}  // namespace zor::test

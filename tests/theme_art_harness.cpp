/*
 * Implements the shared theme-art checks declared in the header. Each expect helper wraps one
 * drawing operation in drawsAlikeAndRestores, which opens a fresh frame under the camera, draws
 * twice through drawsAlikeTwice and then probes the camera with restored. The allocation check
 * warms an ArtFrames for 600 frames and then counts allocations over 120 more. LevelFrames steps
 * two ArtFrames over one map in lockstep and compares their vertices frame by frame, chaining a
 * hash only for a pinned view.
 */
#include "tests/theme_art_harness.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/mapgen.h"
#include "tests/alloc_counter.h"

namespace zor::test {

bool drawsAlikeAndRestores(const gfx::Camera& cam, const std::function<void()>& draw, std::uint32_t* vertices) {
  gfx::beginFrame();
  gfx::beginCamera(cam);
  const bool alike = drawsAlikeTwice(draw);
  // The count is read before restored adds its probe square. Both calls added equal counts to a
  // pass that beginFrame left empty, so half the total is the first call's; two calls of 300 give
  // 600, and 600 / 2 is 300.
  if (vertices) *vertices = gpu::screenPass().count / 2;
  // The && short-circuits, so restored is never called when the two draws differ.
  return alike && restored(cam);
}

void expectLayersDrawAlike(const art::ThemeArt& a, const art::Ctx& c) {
  EXPECT_TRUE(drawsAlikeAndRestores(c.camera, [&] { a.backdrop(c); })) << "backdrop";
  EXPECT_TRUE(drawsAlikeAndRestores(c.camera, [&] { a.ground(c); })) << "ground";
  EXPECT_TRUE(drawsAlikeAndRestores(c.camera, [&] { a.overhead(c); })) << "overhead";
}

void expectRoomsDrawAlike(const art::ThemeArt& a, const art::Ctx& c) {
  const std::vector<Room>& rooms = c.map->rooms;
  for (std::size_t i = 0; i < rooms.size(); ++i)
    EXPECT_TRUE(drawsAlikeAndRestores(c.camera, [&] { a.room(c, rooms[i], static_cast<int>(i)); })) << "room " << i;
}

void expectMapPropsDrawAlike(const art::ThemeArt& a, const art::Ctx& c) {
  for (const Prop& p : c.map->props)
    EXPECT_TRUE(drawsAlikeAndRestores(c.camera, [&] { a.prop(c, p, gfx::hash2(p.col, p.row, c.map->seed)); }))
        << "prop at " << p.col << "," << p.row;
}

void expectPropLooksDrawAlike(const art::ThemeArt& a, const art::Ctx& c, int col, int row,
                              std::initializer_list<PropKind> kinds, int seeds, bool visible) {
  for (const PropKind kind : kinds) {
    for (int g = 0; g < seeds; ++g) {
      const Prop p{static_cast<u16>(col), static_cast<u16>(row), kind};
      std::uint32_t vertices = 0;
      // The product wraps in 32 bits: g = 0 gives 0, and g = 1 gives 0x9e3779b1.
      EXPECT_TRUE(drawsAlikeAndRestores(c.camera, [&] { a.prop(c, p, static_cast<u32>(g) * 0x9e3779b1u); }, &vertices))
          << static_cast<int>(kind) << " " << g;
      if (visible) {
        EXPECT_GT(vertices, 0u) << static_cast<int>(kind) << " " << g;
      }
    }
  }
}

void expectCellsDrawAlike(const art::ThemeArt& a, const art::Ctx& c,
                          const std::function<void(int, int, Tile)>& onCell) {
  // Indexed by the Tile value, so this assumes the five kinds are numbered 0 to 4.
  int kinds[5] = {};
  for (int row = c.bounds.y0; row <= c.bounds.y1; ++row) {
    for (int col = c.bounds.x0; col <= c.bounds.x1; ++col) {
      const Tile t = c.map->tileAt(col, row);
      ++kinds[static_cast<int>(t)];
      const bool alike = drawsAlikeAndRestores(c.camera, [&] {
        switch (t) {
          case Tile::Void: a.outside(c, col, row); break;
          case Tile::Floor: a.floor(c, col, row); break;
          case Tile::Wall: a.wall(c, col, row); break;
          case Tile::Pit: a.pit(c, col, row); break;
          case Tile::Water: a.water(c, col, row); break;
        }
      });
      EXPECT_TRUE(alike) << col << "," << row;
      // Called after the cell's frame, so onCell can read that cell's vertices from the screen
      // pass.
      if (onCell) onCell(col, row, t);
    }
  }
  // Fails unless the view's tile range meets all five kinds.
  for (int k = 0; k < 5; ++k) EXPECT_GT(kinds[k], 0) << "tile kind " << k;
}

namespace {

Vec2 centreOf(char where, const Map& m) {
  // A fixed point at negative coordinates, past the map's top-left corner. Any letter other than
  // 'c' or 'w' falls through to the centre of room 0 in world units; x = 4, w = 6 gives 7 * kTile.
  if (where == 'c') return {-300, -260};
  if (where == 'w') return mostWallsView(m, 200);
  const Room& r = m.rooms[0];
  return {(r.x + r.w * 0.5f) * kTile, (r.y + r.h * 0.5f) * kTile};
}

}  // namespace

void expectNoAllocationsAfterWarmUp(ArtFrames& f) {
  // Reserving before the warm-up means the lists never have to grow inside the counted frames.
  f.renderer.glows.reserve(8192);
  f.renderer.steam.reserve(1024);
  f.renderer.sparks.reserve(1024);
  f.run(600, kDt);
  countAllocations(true);
  f.run(120, kDt);
  countAllocations(false);
  EXPECT_EQ(allocationsCounted(), 0);
}

void expectNoAllocationsAfterWarmUp(LevelFrames::Make make, int level, char where) {
  // Declared before f, so it is destroyed after f.
  RecordingGfx gfx(1280, 720);
  const Map m = generateMap(1, level, GenOptions{});
  ArtFrames f(make(), m);
  f.look(centreOf(where, m));
  expectNoAllocationsAfterWarmUp(f);
}

// Members are built in declaration order, so map exists before focus reads it and before one and
// two copy it.
LevelFrames::LevelFrames(Make make, const LevelView& v)
    : gfx(1280, 720),
      view(v),
      map(generateMap(v.seed, v.level, GenOptions{})),
      focus(centreOf(v.where, map)),
      one(make(), map),
      two(make(), map) {
  one.look(focus);
  two.look(focus);
  // Only two probes its layers. probe's gpu::add(0) adds no vertices, so the counts still match
  // one's, and one's pass stays free of probe draw runs for hashing.
  two.probeBlend = true;
}

void LevelFrames::check(const std::function<void(int)>& before, const std::function<void(int)>& after) {
  // Hashing is most of the cost, so only a pinned view's frames are hashed.
  const bool pinned = view.golden != 0;
  std::uint64_t chained = 0xcbf29ce484222325ull;  // FNV-1a's basis
  std::uint32_t most = 0;
  std::vector<gpu::Vertex> first;
  for (int i = 0; i < kFrames; ++i) {
    if (before) before(i);
    const gpu::Pass& a = one.frame(kDt);
    if (pinned) chained = RecordingGfx::hash(a, chained);
    // assign alone would reallocate at every larger frame, each time on fresh pages
    if (first.capacity() < a.count) first.reserve(2 * a.count);
    first.assign(a.vertices, a.vertices + a.count);
    ASSERT_EQ(nonFiniteVertices(a), 0u) << "frame " << i;
    most = std::max(most, a.count);
    const gpu::Pass& b = two.frame(kDt);
    // Each ASSERT returns from check, so the first bad frame ends the run.
    ASSERT_EQ(b.count, first.size()) << "frame " << i;
    ASSERT_EQ(std::memcmp(b.vertices, first.data(), sizeof(gpu::Vertex) * b.count), 0) << "frame " << i;
    if (after) after(i);
  }
  EXPECT_EQ(two.blendLeaks, 0);
  ::testing::Test::RecordProperty("most_vertices", static_cast<int>(most));
  if (!pinned) return;
  char text[32];
  // Prints the hash as a ready-to-paste literal, such as 0x00000000000000ffull.
  std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(chained));
  EXPECT_EQ(chained, view.golden) << view.name << " hashes to " << text;
}

}  // namespace zor::test

// Runs one theme art the way the renderer's frame calls it, without the rest
// of the frame (no figures, effects or light map): update, then under the
// world camera backdrop, the tile pass (cells, rooms, walls), ground, props,
// the queued glows and overhead. The frames go into the recording back end,
// so a RecordingGfx must be alive; the screen pass holds the last frame.
// Also: a scan for non-finite vertices, a check that a drawing operation
// called twice draws alike, finders of the busiest view of a level and of
// the view with the most wall cells, and what the theme-art tests share:
// the arts' generator, readers of the recorded pass, small maps, and the
// whole-frame, drawn-alike and no-allocation checks (theme_art_harness.cpp,
// which alone needs gtest).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "core/map.h"
#include "net/snapshot.h"
#include "platform/gfx.h"
#include "platform/gpu.h"
#include "render/renderer.h"
#include "render/theme.h"
#include "render/theme_art.h"
#include "tests/recording_gfx.h"

namespace zor::test {

class ArtFrames {
 public:
  // The renderer owns the art; its camera, clock and glow queue serve it.
  ArtFrames(std::unique_ptr<art::ThemeArt> themeArt, Map level) : map(std::move(level)) {
    renderer.art = std::move(themeArt);
    renderer.theme = themeForLevel(map.level);
    snap.level = static_cast<u16>(map.level);
    look({map.width * kTile * 0.5f, map.height * kTile * 0.5f});
  }

  art::ThemeArt& art() { return *renderer.art; }

  // Centres the view on a world point; zoom 0 is the game's screen height / 780.
  void look(Vec2 focus, float zoom = 0) {
    renderer.updateCamera(0, focus, {0, 0}, true);
    if (zoom > 0) renderer.camera.zoom = zoom;
  }

  // The context of the current view and clock, for calling one operation.
  art::Ctx ctx() const { return renderer.artCtx(map, snap, renderer.visible()); }

  // One frame dt seconds after the last; returns its screen pass.
  const gpu::Pass& frame(float dt) {
    renderer.time += dt;
    renderer.dt = std::clamp(dt, 0.0f, 0.1f);
    gfx::beginFrame();
    gfx::clear(renderer.theme->clearColor);
    const Renderer::Bounds b = renderer.visible();
    const art::Ctx c = renderer.artCtx(map, snap, b);
    art::ThemeArt& a = art();
    a.update(c);
    gfx::beginCamera(renderer.camera);
    a.backdrop(c);
    probe();
    renderer.drawTiles(map, b, &c);
    probe();
    a.ground(c);
    probe();
    renderer.drawProps(map, b, &c);
    probe();
    renderer.flushGlows();
    a.overhead(c);
    probe();
    renderer.flushGlows();
    gfx::endCamera();
    return gpu::screenPass();
  }

  // n frames of dt; after each, onFrame(index, pass).
  template <class OnFrame>
  const gpu::Pass& run(int n, float dt, OnFrame&& onFrame) {
    for (int i = 0; i < n; ++i) onFrame(i, frame(dt));
    return gpu::screenPass();
  }
  const gpu::Pass& run(int n, float dt) {
    return run(n, dt, [](int, const gpu::Pass&) {});
  }

  Map map;
  Snapshot snap;
  Renderer renderer;
  // With probeBlend on, every layer is checked to hand back alpha blending;
  // blendLeaks counts the ones that did not. The probe may leave an empty
  // draw run in the pass, so keep it off where hashes are compared.
  bool probeBlend = false;
  int blendLeaks = 0;

 private:
  void probe() {
    if (!probeBlend) return;
    gpu::add(0);
    const gpu::Pass& p = gpu::currentPass();
    if (!p.draws.empty() && p.draws.back().blend != static_cast<std::uint8_t>(gpu::Blend::Alpha)) ++blendLeaks;
  }
};

// Vertices of a pass whose position or texture coordinate is not finite.
inline std::uint32_t nonFiniteVertices(const gpu::Pass& p) {
  std::uint32_t bad = 0;
  for (std::uint32_t i = 0; i < p.count; ++i) {
    const gpu::Vertex& v = p.vertices[i];
    bad += !(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v));
  }
  return bad;
}

// Calls draw twice in a row on the screen pass; true when the second call
// adds exactly the vertices the first one did.
template <class Draw>
bool drawsAlikeTwice(Draw&& draw) {
  const std::uint32_t start = gpu::screenPass().count;
  draw();
  const std::uint32_t middle = gpu::screenPass().count;
  draw();
  const gpu::Pass& p = gpu::screenPass();
  if (p.count - middle != middle - start) return false;
  return std::memcmp(p.vertices + start, p.vertices + middle, sizeof(gpu::Vertex) * (middle - start)) == 0;
}

struct BusyView {
  Vec2 focus;
  std::uint32_t triangles = 0;
};

// Among views centred on a grid of step units over the map and margin units
// around it, the one whose frame has the most triangles after a fresh art
// from make() has run frames frames of dt there.
template <class Make>
BusyView busiestView(Make&& make, const Map& map, float step, float margin, int frames, float dt) {
  BusyView best;
  for (float y = -margin; y <= map.height * kTile + margin; y += step) {
    for (float x = -margin; x <= map.width * kTile + margin; x += step) {
      ArtFrames run(make(), map);
      run.look({x, y});
      const std::uint32_t triangles = run.run(frames, dt).count / 3;
      if (triangles > best.triangles) best = {{x, y}, triangles};
    }
  }
  return best;
}

// Among views centred on a grid of step units over the map, the first one
// whose tile range holds the most wall cells.
inline Vec2 mostWallsView(const Map& map, float step) {
  Renderer renderer;
  Vec2 best;
  int most = -1;
  for (float y = 0; y <= map.height * kTile; y += step) {
    for (float x = 0; x <= map.width * kTile; x += step) {
      renderer.updateCamera(0, {x, y}, {0, 0}, true);
      const Renderer::Bounds b = renderer.visible();
      int walls = 0;
      for (int row = b.y0; row <= b.y1; ++row)
        for (int col = b.x0; col <= b.x1; ++col) walls += map.tileAt(col, row) == Tile::Wall;
      if (walls > most) most = walls, best = {x, y};
    }
  }
  return best;
}

// The arts' generator: xorshift32, a draw its state's low 24 bits over 2^24.
inline std::uint32_t xorshift(std::uint32_t x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}
inline std::uint32_t advance(std::uint32_t x, int draws) {
  while (draws-- > 0) x = xorshift(x);
  return x;
}
inline float fraction(std::uint32_t state) { return static_cast<float>(state & 0xffffff) / 16777216.0f; }

// The vertex bytes a drawing call adds to the screen pass.
template <class Draw>
std::string drawn(Draw&& draw) {
  const std::uint32_t start = gpu::screenPass().count;
  draw();
  const gpu::Pass& p = gpu::screenPass();
  return std::string(reinterpret_cast<const char*>(p.vertices + start), sizeof(gpu::Vertex) * (p.count - start));
}

inline gfx::Color colourOf(const gpu::Vertex& v) {
  return static_cast<std::uint32_t>(v.r | v.g << 8 | v.b << 16) | static_cast<std::uint32_t>(v.a) << 24;
}

// Vertices of an exact colour (0xAABBGGRR) among [from, to) of the screen pass.
inline int verticesOf(gfx::Color c, std::uint32_t from = 0, std::uint32_t to = ~0u) {
  const gpu::Pass& p = gpu::screenPass();
  int n = 0;
  for (std::uint32_t i = from; i < std::min(to, p.count); ++i) n += colourOf(p.vertices[i]) == c;
  return n;
}

// After a drawing operation the camera's transform and alpha blending are
// back: a probe square at the world's origin lands where the camera puts it.
inline bool restored(const gfx::Camera& cam) {
  gfx::rect(0, 0, 1, 1, 0xff123456);
  const gpu::Pass& p = gpu::screenPass();
  const Vec2 at = RecordingGfx::toScreen(cam, {0, 0});
  const gpu::Vertex& v = p.vertices[p.count - 6];
  return std::fabs(v.x - at.x) < 1e-3f && std::fabs(v.y - at.y) < 1e-3f &&
         p.draws.back().blend == static_cast<std::uint8_t>(gpu::Blend::Alpha);
}

// A map of a theme's level, all Void or all Floor.
inline Map voidMap(int level, int w, int h, std::uint32_t seed) {
  Map m;
  m.resize(w, h);
  m.seed = seed;
  m.level = level;
  return m;
}
inline Map floorMap(int level, int w, int h, std::uint32_t seed) {
  Map m = voidMap(level, w, h, seed);
  std::fill(m.tiles.begin(), m.tiles.end(), Tile::Floor);
  return m;
}

// A room whose cells become Floor marked with its index; returns it for
// the caller to set the rest.
inline Room& addRoom(Map& m, int x, int y, int w, int h, RoomType type) {
  Room r;
  r.x = x, r.y = y, r.w = w, r.h = h, r.type = type;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) {
      m.tiles[m.index(col, row)] = Tile::Floor;
      m.roomIndex[m.index(col, row)] = static_cast<i8>(m.rooms.size());
    }
  m.rooms.push_back(r);
  return m.rooms.back();
}

// Two cells of water in row waterRow of the start room and pits from row
// pitRow down, from its second column, so a view there meets every tile kind.
inline Map withPoolAndPits(Map m, int waterRow, int pitRow, int pits = 1) {
  const Room& start = m.rooms[0];
  m.tiles[m.index(start.x + 1, start.y + waterRow)] = Tile::Water;
  m.tiles[m.index(start.x + 2, start.y + waterRow)] = Tile::Water;
  for (int k = 0; k < pits; ++k) m.tiles[m.index(start.x + 1, start.y + pitRow + k)] = Tile::Pit;
  return m;
}

// Each call draws twice in a fresh frame under the context's camera, and
// expects the same vertices both times with the camera and alpha blending
// back afterwards. For cells, every cell of the view's tile range by the
// operation of its kind, every kind met; onCell(col, row, tile) then sees
// the cell's frame.
void expectLayersDrawAlike(const art::ThemeArt& a, const art::Ctx& c);
void expectRoomsDrawAlike(const art::ThemeArt& a, const art::Ctx& c);
void expectMapPropsDrawAlike(const art::ThemeArt& a, const art::Ctx& c);
void expectCellsDrawAlike(const art::ThemeArt& a, const art::Ctx& c,
                          const std::function<void(int, int, Tile)>& onCell = {});
// A prop of each kind at the cell with the seeds 0, 0x9e3779b1, twice
// that and on (seeds of them, every look); with visible each draws something.
void expectPropLooksDrawAlike(const art::ThemeArt& a, const art::Ctx& c, int col, int row,
                              std::initializer_list<PropKind> kinds, int seeds, bool visible);
inline constexpr std::initializer_list<PropKind> kEveryPropKind = {
    PropKind::Crate,   PropKind::Barrel, PropKind::Desk,         PropKind::Locker,
    PropKind::Console, PropKind::Plant,  PropKind::FireCanister, PropKind::GasCanister};
// The kinds a theme's art draws: not barrels or canisters.
inline constexpr std::initializer_list<PropKind> kArtPropKinds = {PropKind::Crate, PropKind::Desk, PropKind::Locker,
                                                                  PropKind::Console, PropKind::Plant};
// True when draw draws alike twice and restores as above; the count of the
// first call's vertices goes to *vertices.
bool drawsAlikeAndRestores(const gfx::Camera& cam, const std::function<void()>& draw,
                           std::uint32_t* vertices = nullptr);


// A view of a generated level whose frames are checked whole.
struct LevelView {
  const char* name;  // the test's
  int level;
  std::uint32_t seed;
  // 's' the start room's centre, 'c' past the map's top-left corner, 'w' the
  // view with the most wall cells on a grid of 200 units
  char where;
  std::uint64_t golden;  // of the 600 frames chained, 0 not pinned
};

// Without this the test list names each view by its raw bytes, pointer and
// padding included, so its name changes from build to build.
inline void PrintTo(const LevelView& view, std::ostream* os) { *os << view.name; }

// Names a parameterised test after its view.
struct ViewName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

// Two arts of one make over the view's level, side by side at its centre.
class LevelFrames {
 public:
  using Make = std::unique_ptr<art::ThemeArt> (*)();
  static constexpr int kFrames = 600;

  LevelFrames(Make make, const LevelView& view);

  // kFrames frames at 60 a second of both, before(i) run ahead of frame i
  // and after(i) after it: each frame of the first finite, the second
  // (probing every layer's blend) drawing the same vertices, no layer left
  // out of alpha blending, and a pinned view's frames chained to its golden
  // hash (a wrong one prints the hash to pin). Stops at the first bad frame.
  void check(const std::function<void(int)>& before = {}, const std::function<void(int)>& after = {});

  RecordingGfx gfx;
  const LevelView view;
  const Map map;
  const Vec2 focus;
  ArtFrames one, two;
};

// Reserves the renderer's glow, spark and steam lists, runs 600 frames, and
// expects 120 more to allocate nothing; the second form at a view of the
// seed 1 map of a level, where as in LevelView.
void expectNoAllocationsAfterWarmUp(ArtFrames& f);
void expectNoAllocationsAfterWarmUp(LevelFrames::Make make, int level, char where);

}  // namespace zor::test

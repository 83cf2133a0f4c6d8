// Runs one theme art the way the renderer's frame calls it, without the rest
// of the frame (no figures, effects or light map): update, then under the
// world camera backdrop, the tile pass (cells, rooms, walls), ground, props,
// the queued glows and overhead. The frames go into the recording back end,
// so a RecordingGfx must be alive; the screen pass holds the last frame.
// Also: a scan for non-finite vertices, a check that a drawing operation
// called twice draws alike, and finders of the busiest view of a level and of
// the view with the most wall cells.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "core/map.h"
#include "net/snapshot.h"
#include "platform/gfx.h"
#include "platform/gpu.h"
#include "render/renderer.h"
#include "render/theme.h"
#include "render/theme_art.h"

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

}  // namespace zor::test

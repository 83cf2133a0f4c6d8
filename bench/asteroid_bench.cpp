// CPU cost of the Asteroid art's frame where it draws the most of the
// asteroid's rock: the 1280 x 720 view of level 10 holding the most void and
// off-map cells under rock cover (each such cell costs some seventy hashes),
// after ten seconds of its rovers, walkers and lander.
#include <benchmark/benchmark.h>

#include "art/art.h"
#include "art/asteroid_internal.h"
#include "core/mapgen.h"
#include "tests/recording_gfx.h"
#include "tests/theme_art_harness.h"

namespace {

using namespace zor;

// Void or off-map cells of a view whose own rock cover is at least one half.
int rockCells(const art::AsteroidArt& a, const Map& map, const Renderer::Bounds& b) {
  int n = 0;
  for (int row = b.y0; row <= b.y1; ++row)
    for (int col = b.x0; col <= b.x1; ++col) n += map.tileAt(col, row) == Tile::Void && a.rockAt(col, row) >= 0.5f;
  return n;
}

void asteroidRockFrame(benchmark::State& state) {
  test::RecordingGfx gfx(1280, 720);
  const Map map = generateMap(1, 10, GenOptions{});
  test::ArtFrames scan(art::makeAsteroid(), map);
  scan.run(1, kDt);
  const auto& prepared = static_cast<const art::AsteroidArt&>(scan.art());
  Vec2 focus;
  int most = -1;
  for (float y = -600; y <= map.height * kTile + 600; y += 200)
    for (float x = -600; x <= map.width * kTile + 600; x += 200) {
      scan.look({x, y});
      const int n = rockCells(prepared, map, scan.renderer.visible());
      if (n > most) most = n, focus = {x, y};
    }
  test::ArtFrames frames(art::makeAsteroid(), map);
  frames.look(focus);
  frames.run(600, kDt);
  std::uint32_t vertices = 0;
  for (auto _ : state) {
    vertices = frames.frame(kDt).count;
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["triangles"] = vertices / 3.0;
  state.counters["rock_cells"] = most;
  state.counters["focus_x"] = focus.x;
  state.counters["focus_y"] = focus.y;
}
BENCHMARK(asteroidRockFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// CPU cost of the Warship art's frame with its battle at its fullest: every
// animated list refilled to its cap before each frame (so the update ages
// and culls full lists and every layer draws them), on the busiest 1280 x 720
// view of level 4. The refill is part of the measured time.
#include <benchmark/benchmark.h>

#include "art/art.h"
#include "art/warship_internal.h"
#include "core/mapgen.h"
#include "tests/recording_gfx.h"
#include "tests/theme_art_harness.h"
#include "tests/warship_battle_fixture.h"

namespace {

using namespace zor;

void warshipBattleFrame(benchmark::State& state) {
  test::RecordingGfx gfx(1280, 720);
  const Map map = generateMap(1, 4, GenOptions{});
  const test::BusyView busiest = test::busiestView([] { return art::makeWarship(); }, map, 600, 600, 1, kDt);
  test::ArtFrames frames(art::makeWarship(), map);
  frames.look(busiest.focus);
  frames.run(600, kDt);
  auto& warship = static_cast<art::WarshipArt&>(frames.art());
  std::uint32_t vertices = 0;
  for (auto _ : state) {
    test::fillBattle(warship, frames.ctx().bounds);
    vertices = frames.frame(kDt).count;
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["triangles"] = vertices / 3.0;
  state.counters["focus_x"] = busiest.focus.x;
  state.counters["focus_y"] = busiest.focus.y;
}
BENCHMARK(warshipBattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

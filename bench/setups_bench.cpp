// CPU cost of batching one frame of the art-check set-ups (renderer, HUD and
// panels into the recording back end, no GPU): the crowd of friends around
// the player and the gallery of every enemy kind, both held paused.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/app.h"
#include "tests/recording_gfx.h"

namespace {

void setUpFrame(benchmark::State& state, const std::string& warp) {
  setenv("SDL_AUDIO_DRIVER", "dummy", 0);
  zor::test::RecordingGfx gfx(1280, 720);
  Options options;
  options.play = true;
  options.seedGiven = true;
  options.seed = 7;
  options.warp = warp;
  options.frames = 1 << 30;
  Settings settings;
  settings.persist = false;
  App app(options, settings);
  // A few frames settle the camera and the light map.
  for (int i = 0; i < 30; ++i) {
    app.stepSession(*app.game, zor::kDt, app.blankInput(*app.game), true);
    gfx::beginFrame();
    app.drawScreen();
  }
  for (auto _ : state) {
    gfx::beginFrame();
    app.drawScreen();
    benchmark::DoNotOptimize(zor::test::RecordingGfx::screen().count);
  }
  state.counters["vertices"] = static_cast<double>(zor::test::RecordingGfx::screen().count);
  state.counters["players"] = static_cast<double>(app.game->view().players.size());
  state.counters["enemies"] = static_cast<double>(app.game->view().enemies.size());
}

void crowdFrame(benchmark::State& state) { setUpFrame(state, "crowd"); }
void galleryFrame(benchmark::State& state) { setUpFrame(state, "gallery"); }
BENCHMARK(crowdFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(galleryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

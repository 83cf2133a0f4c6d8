// CPU cost of the in-game HUD of a busy online view (boss bar, notice,
// wheel, six toasts, party frames, powerup cards and the scoreboard) drawn
// into the recording back end, no GPU.
#include <benchmark/benchmark.h>

#include "platform/sys.h"
#include "tests/hud_fixture.h"
#include "tests/recording_gfx.h"

namespace {

void busyHud(benchmark::State& state) {
  zor::test::RecordingGfx gfx(1280, 720);
  zor::test::HudView view;
  zor::test::fillBusyHud(view);
  sys::pinMouse(quickBarTile(0, true));
  float clock = 1;
  for (auto _ : state) {
    gfx.beginFrame();
    zor::test::drawView(view, clock += 1.0f / 60);
    benchmark::DoNotOptimize(zor::test::RecordingGfx::screen().count);
  }
  state.counters["vertices"] = static_cast<double>(zor::test::RecordingGfx::screen().count);
}
BENCHMARK(busyHud)->Unit(benchmark::kMicrosecond);

}  // namespace

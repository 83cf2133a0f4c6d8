// CPU cost of one GearUi::draw into the recording back end (no device):
// the character, POWERUPS and inventory panels with a full 16-slot bag and
// a carried piece's tooltip; and the eleven-row trade with the inventory and
// a stock piece's tooltip.
#include <benchmark/benchmark.h>

#include "audio/audio.h"
#include "hud/gear_ui.h"
#include "hud/hud_state.h"
#include "platform/sys.h"
#include "render/renderer.h"
#include "tests/fake_session.h"
#include "tests/gear_views.h"
#include "tests/recording_gfx.h"

namespace {

using namespace zor;

void drawView(benchmark::State& state, const char* name) {
  const test::GearView* view = nullptr;
  for (const test::GearView& v : test::kGearViews)
    if (std::string(v.name) == name) view = &v;
  test::RecordingGfx gfx(1280, 720);
  test::FakeSession s(5, view->level);
  s.addPlayer(s.mapData.terminal + Vec2{0, 60});
  test::Loadout l = test::gearLoadout();
  l.boughtOnce = view->boughtOnce;
  test::applyLoadout(l, s.snap.self);
  Renderer renderer;
  Audio audio;
  GearUi gear;
  test::openPanels(*view, gear);
  sys::pinMouse(view->mouse(uiScale(), 1280));
  for (auto _ : state) {
    gfx.beginFrame();
    gear.draw(s, renderer, audio, uiScale());
    benchmark::DoNotOptimize(test::RecordingGfx::screen().count);
  }
}

void BM_GearCharacterAndFullBag(benchmark::State& state) { drawView(state, "character"); }
BENCHMARK(BM_GearCharacterAndFullBag)->Unit(benchmark::kMicrosecond);

void BM_GearTradeAndFullBag(benchmark::State& state) { drawView(state, "trade11"); }
BENCHMARK(BM_GearTradeAndFullBag)->Unit(benchmark::kMicrosecond);

}  // namespace

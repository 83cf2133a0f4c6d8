// CPU cost of one game frame of the client: App::stepSession of a busy
// single-player level (every wave of the level placed, awake and crowded
// around the player, the demo bot playing) and the whole screen batched into
// the recording back end, no GPU.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "app/app.h"
#include "tests/recording_gfx.h"
#include "tests/snapshot_fixture.h"

namespace {

using namespace zor;

void gameFrame(App& app) {
  app.stepSession(*app.game, kDt, app.botInput(app.demoBot, *app.game), true);
  gfx::beginFrame();
  app.drawScreen();
}

// Every enemy of the level moved into the rooms around the player, so the
// frame sees the whole crowd and its fire.
void crowdAround(World& world, Vec2 at) {
  std::vector<int> near;
  for (int r = 0; r < static_cast<int>(world.map.rooms.size()); ++r) {
    const Room& room = world.map.rooms[r];
    const Vec2 centre{(room.x + room.w * 0.5f) * kTile, (room.y + room.h * 0.5f) * kTile};
    if (length(centre - at) < 900) near.push_back(r);
  }
  if (near.empty()) return;
  for (std::size_t i = 0; i < world.enemies.size(); ++i) {
    Vec2 cell;
    if (world.randomFreeCell(world.map.rooms[near[i % near.size()]], cell, 0)) world.enemies[i].pos = cell;
  }
  world.rebuildGrid();
}

void appFrame(benchmark::State& state) {
  setenv("SDL_AUDIO_DRIVER", "dummy", 0);
  test::RecordingGfx gfx(1280, 720);
  Options options;
  options.demo = true;
  options.seedGiven = true;
  options.seed = 31;
  options.level = static_cast<int>(state.range(0));
  options.frames = 1 << 30;
  Settings settings;
  settings.persist = false;
  App app(options, settings);
  auto& local = dynamic_cast<LocalSession&>(*app.game);
  test::placeEveryWave(local.world);
  Player& own = *local.world.player(local.ownId);
  crowdAround(local.world, own.move.pos);
  own.immortal = 1;
  own.infiniteAmmo = 1;
  own.weaponMask = 0xff;
  // Let the level close in on the player before measuring.
  for (int i = 0; i < 240; ++i) gameFrame(app);
  const World busy = local.world;
  state.counters["crowd"] = static_cast<double>(busy.enemies.size());

  int frames = 0;
  for (auto _ : state) {
    if (++frames % 600 == 0) {
      state.PauseTiming();
      local.world = busy;
      state.ResumeTiming();
    }
    gameFrame(app);
    benchmark::DoNotOptimize(test::RecordingGfx::screen().count);
  }
  const Snapshot& view = app.game->view();
  state.counters["enemies"] = static_cast<double>(view.enemies.size());
  state.counters["bullets"] = static_cast<double>(view.bullets.size());
  state.counters["worldEnemies"] = static_cast<double>(local.world.enemies.size());
  state.counters["vertices"] = static_cast<double>(test::RecordingGfx::screen().count);
}
// Level 1 draws the renderer's own scenery, levels 4 and 8 theme art.
BENCHMARK(appFrame)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

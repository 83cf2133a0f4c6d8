#include <benchmark/benchmark.h>

#include <time.h>

#include <vector>

#include "core/world.h"
#include "net/bot.h"
#include "server/companion.h"

namespace {

using namespace zor;
// Thread CPU time, so that other work on a busy machine does not count.
f64 cpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<f64>(t.tv_sec) + static_cast<f64>(t.tv_nsec) * 1e-9;
}

// The bots' part of a server tick: driveBots (a leader, a snapshot and a
// think per bot) in a level-1 game with one player, played by the demo bot,
// and N companions. Only driveBots is timed; "share" is its part of
// driveBots plus the world step, the tick's two big items.
void BM_DriveBots(benchmark::State& state) {
  WorldConfig cfg;
  cfg.seed = 20240611;
  World world(cfg);
  std::vector<BotSlot> bots;
  addBots(world, bots, static_cast<int>(state.range(0)));
  assignBotRoles(world, bots, idx(PlayerClass::Dps));
  const u16 human = world.addPlayer("Player", PlayerClass::Dps);
  Bot script;
  Snapshot botView, humanView;
  u32 seq = 0;
  auto humanTick = [&] {
    buildSnapshot(world, human, humanView, kViewRadius);
    PlayerInput in = script.think(world.map, humanView);
    in.seq = ++seq;
    world.pushInput(human, in);
  };
  // Twenty seconds in, the group is on its way and in its first fights.
  for (int i = 0; i < 1200; ++i) {
    humanTick();
    driveBots(world, bots, botView);
    world.step();
    world.takeEvents();
  }

  f64 driveSeconds = 0, stepSeconds = 0;
  for (auto _ : state) {
    humanTick();
    const f64 t0 = cpuSeconds();
    driveBots(world, bots, botView);
    const f64 t1 = cpuSeconds();
    world.step();
    benchmark::DoNotOptimize(world.takeEvents());
    const f64 t2 = cpuSeconds();
    state.SetIterationTime(t1 - t0);
    driveSeconds += t1 - t0;
    stepSeconds += t2 - t1;
  }
  const f64 ticks = static_cast<f64>(state.iterations());
  state.counters["per_bot_us"] = driveSeconds / ticks / static_cast<f64>(bots.size()) * 1e6;
  state.counters["step_us"] = stepSeconds / ticks * 1e6;
  state.counters["share"] = driveSeconds / (driveSeconds + stepSeconds);
  state.counters["level"] = world.level;
}
BENCHMARK(BM_DriveBots)->Arg(3)->Arg(15)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

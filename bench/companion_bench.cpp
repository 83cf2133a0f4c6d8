#include <benchmark/benchmark.h>

#include <time.h>

#include <string>
#include <vector>

#include "core/world.h"
#include "game_clients.h"
#include "net/bot.h"
#include "net/remote_session.h"
#include "server/companion.h"
#include "server/game_server.h"
#include "server_process.h"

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

// The bots' share of the whole server tick: a game server in this process
// with N bots and one headless client on loopback, played by the demo bot,
// stepped in lockstep (one client frame, one update of exactly one tick:
// inputs, bots, world step, events, snapshots, sends). Before each update
// the bots' part runs alone on a copy of the world and the bots as they
// stand, which is the very work the update's driveBots then repeats; the
// update alone is the iteration's time, and "share" is the bots' part of it.
void BM_ServerTickWithBots(benchmark::State& state) {
  ServerConfig cfg;
  cfg.port = test::freeUdpPort();
  cfg.bind = "127.0.0.1";
  cfg.world.seed = 20240611;
  cfg.bots = static_cast<int>(state.range(0));
  GameServer server(cfg);
  std::string error;
  if (!server.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  RemoteSession player("127.0.0.1", cfg.port, "Player", PlayerClass::Dps, "");
  test::Pump pump(&server);
  pump.sessions = {&player};
  if (!pump.until([&] { return player.state() == SessionState::Playing; })) {
    state.SkipWithError("the player did not join");
    return;
  }
  Bot demo;
  auto frame = [&] { player.update(kDt, test::demoInput(demo, player)); };
  for (int i = 0; i < 1200; ++i) {
    frame();
    server.update(kTickSeconds);
  }

  World world = server.world;
  std::vector<BotSlot> bots = server.bots;
  Snapshot view;
  f64 botSeconds = 0, tickSeconds = 0;
  for (auto _ : state) {
    frame();
    world = server.world;
    bots = server.bots;
    const f64 t0 = cpuSeconds();
    driveBots(world, bots, view);
    const f64 t1 = cpuSeconds();
    server.update(kTickSeconds);
    const f64 t2 = cpuSeconds();
    state.SetIterationTime(t2 - t1);
    botSeconds += t1 - t0;
    tickSeconds += t2 - t1;
  }
  const f64 ticks = static_cast<f64>(state.iterations());
  state.counters["tick_us"] = tickSeconds / ticks * 1e6;
  state.counters["bots_us"] = botSeconds / ticks * 1e6;
  state.counters["per_bot_us"] = botSeconds / ticks / static_cast<f64>(server.bots.size()) * 1e6;
  state.counters["share"] = botSeconds / tickSeconds;
  state.counters["level"] = server.world.level;
  state.counters["enemies"] = static_cast<f64>(server.world.enemies.size());
  state.counters["playing"] = player.state() == SessionState::Playing;
}
BENCHMARK(BM_ServerTickWithBots)->Arg(3)->Arg(15)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

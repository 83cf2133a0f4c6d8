#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/world.h"

namespace {

using namespace zor;

// Steps a level-1 world whose players walk, dash, aim and fire from a seeded
// script; reports the time of one tick. The players start spread over the
// path and side rooms, and neither they nor the enemies can die, so the
// enemies there wake and keep fighting for as long as the benchmark runs.
void BM_WorldStep(benchmark::State& state) {
  WorldConfig cfg;
  cfg.seed = 99;
  World w(cfg);
  for (Enemy& e : w.enemies) e.hp = e.maxHp = 1e9f;
  const int n = static_cast<int>(state.range(0));
  std::vector<int> rooms;
  for (int r = 0; r < static_cast<int>(w.map.rooms.size()); ++r)
    if (w.map.rooms[r].type == RoomType::Path || w.map.rooms[r].type == RoomType::Side) rooms.push_back(r);
  for (int i = 0; i < n; ++i) {
    Player& p = *w.player(w.addPlayer("bot" + std::to_string(i), static_cast<PlayerClass>(i % 3)));
    p.immortal = 1;
    p.infiniteAmmo = 1;
    Vec2 at;
    if (!rooms.empty() && w.randomFreeCell(w.map.rooms[rooms[i % rooms.size()]], at, 0)) p.move.pos = at;
  }
  Rng script;
  script.seed(5, 5);
  u32 seq = 0;
  for (auto _ : state) {
    ++seq;
    for (const Player& p : w.players) {
      PlayerInput in;
      in.seq = seq;
      in.moveX = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
      in.moveY = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
      in.aim = static_cast<u16>(script.next());
      in.buttons = static_cast<u8>(script.below(8));
      w.pushInput(p.id, in);
    }
    w.step();
    benchmark::DoNotOptimize(w.takeEvents());
  }
  int awake = 0;
  for (const Enemy& e : w.enemies) awake += e.awake && !e.dead;
  state.counters["awake"] = awake;
  state.counters["enemies"] = static_cast<double>(w.enemies.size());
}
BENCHMARK(BM_WorldStep)->Arg(1)->Arg(16)->Arg(64);

// Every wave of every room placed at once, arrived and awake.
void placeEveryWave(World& w) {
  for (int r = 0; r < static_cast<int>(w.map.rooms.size()); ++r)
    while (w.roomStates[r].wavesLeft > 0) w.spawnWave(r, true);
  w.sweep();
  for (Enemy& e : w.enemies) {
    e.warpIn = 0;
    e.awake = 1;
  }
}

// A level-10 world with every wave of every room placed and awake, and four
// players spread over the rooms: the heaviest enemy load a level reaches.
World crowdedLevel() {
  WorldConfig cfg;
  cfg.seed = 99;
  cfg.startLevel = 10;
  World w(cfg);
  placeEveryWave(w);
  for (int i = 0; i < 4; ++i) {
    w.addPlayer("bot" + std::to_string(i), static_cast<PlayerClass>(i % 3));
    const Room& room = w.map.rooms[(i * 3 + 1) % w.map.rooms.size()];
    Vec2 at;
    if (w.randomFreeCell(room, at, 0)) w.players.back().move.pos = at;
  }
  w.rebuildGrid();
  w.rebuildFlow();
  return w;
}

void BM_RebuildGrid(benchmark::State& state) {
  World w = crowdedLevel();
  for (auto _ : state) {
    w.rebuildGrid();
    benchmark::DoNotOptimize(w.gridUsed.data());
  }
  state.counters["enemies"] = static_cast<double>(w.enemies.size());
}
BENCHMARK(BM_RebuildGrid);

void BM_RebuildFlow(benchmark::State& state) {
  World w = crowdedLevel();
  for (auto _ : state) {
    w.rebuildFlow();
    benchmark::DoNotOptimize(w.flow.data());
  }
  state.counters["tiles"] = static_cast<double>(w.flow.size());
  state.counters["reached"] = static_cast<double>(w.flowQueue.size());
}
BENCHMARK(BM_RebuildFlow);

// One tick of enemy motion: the grid, every enemy chasing its target through
// moveEnemy, then the separation of all bodies.
void BM_EnemyMovement(benchmark::State& state) {
  World w = crowdedLevel();
  for (auto _ : state) {
    w.rebuildGrid();
    for (std::size_t i = 0; i < w.enemies.size(); ++i) {
      Enemy& e = w.enemies[i];
      const Player* target = w.nearestPlayer(e.pos, 1200, -1);
      const Vec2 want = target ? w.chaseDir(e, *target) * enemyInfo(e.kind).speed : Vec2{};
      w.moveEnemy(e, want, 10);
    }
    w.separateCharacters();
    benchmark::DoNotOptimize(w.enemies.data());
  }
  state.counters["enemies"] = static_cast<double>(w.enemies.size());
}
BENCHMARK(BM_EnemyMovement);


// The load the server's tick is sized for: 64 players spread over a
// mid-game level whose every wave is placed and awake, bullets in the air,
// and a meteor shower running.
void BM_MidGameStep(benchmark::State& state) {
  WorldConfig cfg;
  cfg.seed = 77;
  cfg.startLevel = 6;
  World w(cfg);
  placeEveryWave(w);
  for (Enemy& e : w.enemies) e.hp = e.maxHp = 1e9f;
  for (int i = 0; i < 64; ++i) {
    Player& p = *w.player(w.addPlayer("bot" + std::to_string(i), static_cast<PlayerClass>(i % 3)));
    p.immortal = 1;
    p.infiniteAmmo = 1;
    p.weaponMask = 0xff;
    const Room& room = w.map.rooms[i % w.map.rooms.size()];
    Vec2 at;
    if (w.randomFreeCell(room, at, 0)) p.move.pos = at;
  }
  Rng script;
  script.seed(8, 8);
  u32 seq = 0;
  for (auto _ : state) {
    ++seq;
    if (seq % 120 == 1) w.startEnv(EnvKind::Meteor);
    for (const Player& p : w.players) {
      PlayerInput in;
      in.seq = seq;
      in.moveX = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
      in.moveY = static_cast<i8>(static_cast<int>(script.below(255)) - 127);
      in.aim = static_cast<u16>(script.next());
      in.buttons = button::kFire;
      in.weaponSlot = static_cast<u8>(script.below(8));
      w.pushInput(p.id, in);
    }
    w.step();
    benchmark::DoNotOptimize(w.takeEvents());
  }
  int awake = 0;
  for (const Enemy& e : w.enemies) awake += e.awake && !e.dead;
  state.counters["awake"] = awake;
  state.counters["bullets"] = static_cast<double>(w.bullets.size());
  state.counters["env"] = static_cast<double>(w.envEvents.size());
}
BENCHMARK(BM_MidGameStep);

}  // namespace

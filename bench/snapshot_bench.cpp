#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "net/snapshot.h"

namespace {

using namespace zor;

// A mid-game level with every wave placed and awake, n immortal players
// spread over its rooms, a meteor shower and two seconds of gunfire behind
// it, so bullets, pickups and events are in the air when it is frozen.
World busyLevel(int n) {
  WorldConfig cfg;
  cfg.seed = 77;
  cfg.startLevel = 6;
  World w(cfg);
  for (int r = 0; r < static_cast<int>(w.map.rooms.size()); ++r)
    while (w.roomStates[r].wavesLeft > 0) w.spawnWave(r, true);
  w.sweep();
  for (Enemy& e : w.enemies) {
    e.warpIn = 0;
    e.awake = 1;
    e.hp = e.maxHp = 1e9f;
  }
  for (int i = 0; i < n; ++i) {
    Player& p = *w.player(w.addPlayer("bot" + std::to_string(i), static_cast<PlayerClass>(i % 3)));
    p.immortal = 1;
    p.infiniteAmmo = 1;
    p.weaponMask = 0xff;
    const Room& room = w.map.rooms[i % w.map.rooms.size()];
    Vec2 at;
    if (w.randomFreeCell(room, at, 0)) p.move.pos = at;
  }
  w.startEnv(EnvKind::Meteor);
  Rng script;
  script.seed(8, 8);
  for (u32 seq = 1; seq <= 120; ++seq) {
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
  }
  return w;
}

// What the server does every snapshot interval: build and encode one
// snapshot per player in the game, with the tick's events routed in.
void BM_BuildAndEncode(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World w = busyLevel(n);
  const std::vector<Event> events = w.takeEvents();
  Snapshot s;
  std::size_t bytes = 0, rows = 0, encoded = 0;
  for (auto _ : state) {
    for (const Player& p : w.players) {
      buildSnapshot(w, p.id, s, kViewRadius);
      s.events.assign(events.begin(), events.begin() + std::min<std::size_t>(events.size(), 8));
      const std::vector<u8> datagram = encodeSnapshot(s);
      bytes += datagram.size();
      rows += s.enemies.size() + s.bullets.size();
      ++encoded;
      benchmark::DoNotOptimize(datagram.data());
    }
  }
  // Seconds per viewer (shown with an SI prefix: 8u is 8 microseconds).
  state.counters["per_viewer"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(encoded);
  state.counters["enemy_bullet_rows"] = static_cast<double>(rows) / static_cast<double>(encoded);
}
BENCHMARK(BM_BuildAndEncode)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// The client's per-frame blend of two consecutive tick snapshots.
void BM_Interpolate(benchmark::State& state) {
  World w = busyLevel(16);
  const u16 id = w.players[0].id;
  const Snapshot prev = buildSnapshot(w, id, kViewRadius);
  w.step();
  const Snapshot cur = buildSnapshot(w, id, kViewRadius);
  Snapshot out;
  for (auto _ : state) {
    interpolateSnapshot(prev, cur, 0.5f, out);
    benchmark::DoNotOptimize(out.players.data());
  }
}
BENCHMARK(BM_Interpolate);

}  // namespace

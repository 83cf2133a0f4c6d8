/*
 * Times one call of stepMove for one player on a seeded 40 x 30 map with eight crowd obstacles,
 * once with env.slippery off and once with it on. The inputs are made up front, so the timed loop
 * only steps the movement.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "core/movement.h"
#include "core/rng.h"

namespace {

using namespace zor;

// A 40 x 30 hall with a border wall, scattered pillars and a water strip.
Map moveBenchMap() {
  Map m;
  m.resize(40, 30);
  Rng r;
  r.seed(7, 8);
  for (int row = 0; row < 30; ++row)
    for (int col = 0; col < 40; ++col) {
      const bool border = row == 0 || col == 0 || row == 29 || col == 39;
      Tile t = border || r.below(25) == 0 ? Tile::Wall : Tile::Floor;
      // Floor in columns 18 to 21 turns to water, while walls there stay walls.
      if (t == Tile::Floor && col >= 18 && col <= 21) t = Tile::Water;
      m.tiles[m.index(col, row)] = t;
    }
  return m;
}

// One player among a crowd of eight, walking, dashing and turning at random.
void stepMoveBench(benchmark::State& state, bool slippery) {
  const Map m = moveBenchMap();
  std::vector<Obstacle> crowd;
  Rng r;
  r.seed(9, 10);
  for (int i = 0; i < 8; ++i) crowd.push_back({100 + r.unit() * 1400, 100 + r.unit() * 1000, 13});
  std::vector<PlayerInput> inputs(4096);
  for (PlayerInput& in : inputs) {
    // below(255) gives 0 to 254, so after subtracting 127 each stick axis spans -127 to 127.
    in.moveX = static_cast<i8>(static_cast<int>(r.below(255)) - 127);
    in.moveY = static_cast<i8>(static_cast<int>(r.below(255)) - 127);
    in.aim = static_cast<u16>(r.next());
    // About one input in 30 presses dash.
    in.buttons = r.below(30) == 0 ? button::kDash : 0;
  }
  MoveEnv env;
  env.slippery = slippery;
  MoveState s;
  s.pos = {800, 600};
  size_t i = 0;
  for (auto _ : state) {
    // The same MoveState carries over between iterations, so the player keeps moving from where
    // the last step left it.
    benchmark::DoNotOptimize(stepMove(m, s, inputs[i], 1.0f, &crowd, env, DashTune{}));
    benchmark::DoNotOptimize(s.pos);
    // Wraps after the 4096th input back to the first.
    i = (i + 1) % inputs.size();
  }
}

void BM_StepMove(benchmark::State& state) { stepMoveBench(state, false); }
void BM_StepMoveOnIce(benchmark::State& state) { stepMoveBench(state, true); }
BENCHMARK(BM_StepMove);
BENCHMARK(BM_StepMoveOnIce);

}  // namespace

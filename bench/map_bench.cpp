/*
 * Times Map::raycast and Map::moveCircle on one 80 x 80 map from benchMap, whose Rng seed is fixed
 * so every run sees the same walls and crates; each benchmark also seeds its own Rng for the
 * random endpoints and steps.
 */
#include <benchmark/benchmark.h>

#include "core/map.h"
#include "core/rng.h"

namespace {

using namespace zor;

// An open 80 x 80 hall with a border wall and scattered pillars and crates.
Map benchMap() {
  Map m;
  m.resize(80, 80);
  Rng r;
  r.seed(1, 2);
  for (int row = 0; row < 80; ++row)
    for (int col = 0; col < 80; ++col) {
      const bool border = row == 0 || col == 0 || row == 79 || col == 79;
      // Besides the border, about one interior tile in 20 becomes a wall.
      m.tiles[m.index(col, row)] = border || r.below(20) == 0 ? Tile::Wall : Tile::Floor;
    }
  // 120 tries at a crate; a try on a wall or on a tile that already holds a prop (propIndex not
  // negative) is skipped, so fewer than 120 crates may land.
  for (int i = 0; i < 120; ++i) {
    const int col = 1 + static_cast<int>(r.below(78)), row = 1 + static_cast<int>(r.below(78));
    if (m.tiles[m.index(col, row)] == Tile::Floor && m.propIndex[m.index(col, row)] < 0)
      m.addProp(col, row, PropKind::Crate);
  }
  return m;
}

void BM_Raycast(benchmark::State& state) {
  const Map m = benchMap();
  Rng r;
  r.seed(3, 4);
  for (auto _ : state) {
    const Vec2 a{40 + r.unit() * 3100, 40 + r.unit() * 3100};
    const Vec2 b{40 + r.unit() * 3100, 40 + r.unit() * 3100};
    RayHit hit;
    benchmark::DoNotOptimize(m.raycast(a, b, &hit, false));
  }
}
BENCHMARK(BM_Raycast);

void BM_MoveCircle(benchmark::State& state) {
  const Map m = benchMap();
  Rng r;
  r.seed(5, 6);
  Vec2 p{1600, 1600};
  for (auto _ : state) {
    const Vec2 d{(r.unit() - 0.5f) * 12, (r.unit() - 0.5f) * 12};
    // The position carries over between iterations, so the circle of radius 14 wanders the hall in
    // steps of up to 6 on each axis.
    p = m.moveCircle(p, d, 14);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_MoveCircle);

}  // namespace

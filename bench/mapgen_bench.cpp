#include <benchmark/benchmark.h>

#include "core/mapgen.h"

namespace {

using namespace zor;

// A fresh seed every iteration, so the figure is an average over layouts.
void BM_GenerateMap(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  u32 seed = 1;
  for (auto _ : state) {
    Map m = generateMap(seed++, level, GenOptions{});
    benchmark::DoNotOptimize(m.tiles.data());
  }
}
BENCHMARK(BM_GenerateMap)->Arg(1)->Arg(6)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

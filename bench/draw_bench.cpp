// CPU cost of batching a busy frame: 10 000 mixed primitives recorded into the
// back end's passes, as the renderer, HUD and screens draw them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/rng.h"
#include "platform/gfx.h"
#include "platform/gpu.h"

namespace {

using zor::Vec2;

// One primitive of the frame; kind picks which gfx call draw makes for it.
struct Item {
  int kind;
  Vec2 p;
  float size;
  float angle;
  gfx::Color colour;
};

// Builds the same frame on every run, since the Rng seed is fixed: positions span the 1280 x 720
// screen, sizes 2 to 42, angles 0 to about 2 pi.
std::vector<Item> busyFrame(int n) {
  zor::Rng r;
  r.seed(11, 12);
  std::vector<Item> items(n);
  for (Item& it : items) {
    it.kind = static_cast<int>(r.below(12));
    it.p = {r.unit() * 1280, r.unit() * 720};
    it.size = 2 + r.unit() * 40;
    it.angle = r.unit() * 6.283f;
    // The OR sets every bit of each colour's top byte.
    it.colour = r.next() | 0xff000000u;
  }
  return items;
}

// Routes the item to one gfx call by kind; the label is used only for kind 7.
void draw(const Item& it, const std::string& label) {
  const Vec2 p = it.p;
  const float s = it.size;
  switch (it.kind) {
    case 0: gfx::rect(p.x, p.y, s, s * 0.6f, it.colour); break;
    case 1: gfx::circle(p, s, it.colour); break;
    case 2: gfx::line(p, {p.x + s, p.y + s * 0.5f}, 2, it.colour); break;
    case 3: gfx::tri(p, {p.x + s, p.y}, {p.x, p.y + s}, it.colour); break;
    case 4: gfx::glow(p, s, it.colour); break;
    case 5: gfx::box(p, s, s * 0.3f, it.angle, it.colour); break;
    case 6: gfx::ringArc(p, s * 0.5f, s, 0, 120, it.colour); break;
    case 7: gfx::text(label, p.x, p.y, 10, it.colour); break;
    case 8: gfx::roundRect({p.x, p.y, s * 2, s}, 0.5f, 4, it.colour); break;
    case 9: gfx::poly(p, 6, s, it.angle, it.colour); break;
    case 10: gfx::rectLines(gfx::RectF{p.x, p.y, s, s}, 2, it.colour); break;
    // below(12) yields 0 to 11, so this case draws kind 11.
    default: gfx::ring(p, s, 3, it.colour); break;
  }
}

void BM_BatchTenThousandPrimitives(benchmark::State& state) {
  const std::vector<Item> items = busyFrame(10000);
  const std::string label = "HP 120";
  // The recording back end is set up once, before the loop, and shut down after the counter is
  // read.
  gpu::record(1280, 720, 2.0f);
  for (auto _ : state) {
    gfx::beginFrame();
    // Half under a world camera, as the renderer draws.
    gfx::beginCamera({{640, 360}, {640, 360}, 1.25f});
    // The first 5000 items go under the camera, the other 5000 in screen space.
    for (std::size_t i = 0; i < items.size() / 2; ++i) draw(items[i], label);
    gfx::endCamera();
    for (std::size_t i = items.size() / 2; i < items.size(); ++i) draw(items[i], label);
    benchmark::DoNotOptimize(gpu::screenPass().vertices);
  }
  // Taken from the last frame recorded, after the loop.
  state.counters["vertices"] = gpu::screenPass().count;
  gpu::shutdown();
}
BENCHMARK(BM_BatchTenThousandPrimitives)->Unit(benchmark::kMicrosecond);

}  // namespace

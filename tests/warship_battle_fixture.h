// The Warship's battle at its fullest: every animated list of a WarshipArt
// filled to its cap with records spread over a view, mid-life, so one frame
// draws the busiest battle the lists allow. Clears and refills in place, so
// calling it before every frame allocates nothing.
#pragma once

#include <cmath>
#include <cstdint>

#include "art/warship_internal.h"
#include "render/renderer.h"

namespace zor::test {

inline void fillBattle(art::WarshipArt& a, const Renderer::Bounds& b) {
  using A = art::WarshipArt;
  std::uint32_t x = 0x2545f491u;
  auto r = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<float>(x & 0xffffff) / 16777216.0f;
  };
  auto at = [&] { return Vec2{b.minX + r() * (b.maxX - b.minX), b.minY + r() * (b.maxY - b.minY)}; };
  auto heading = [&] {
    const float h = 6.2831853f * r();
    return Vec2{std::cos(h), std::sin(h)};
  };
  a.ships.clear();
  for (std::size_t i = 0; i < A::kShips; ++i)
    a.ships.push_back({at(), heading(), 12, 240 + 100 * r(), 50, 0.2f, 20, 0.1f, 1, at(), 1000 + static_cast<u32>(i), false});
  a.shells.clear();
  for (std::size_t i = 0; i < A::kShells; ++i) a.shells.push_back({at(), 50, 1, 0, false});
  a.splashes.clear();
  for (std::size_t i = 0; i < A::kSplashes; ++i) a.splashes.push_back({at(), 2.2f * r(), 0.8f + 0.5f * r()});
  a.puffs.clear();
  for (std::size_t i = 0; i < A::kPuffs; ++i)
    a.puffs.push_back({at(), heading() * 20, 2 * r(), 4, 8 + 4 * r(), 0.6f, i % 2 ? 0xffd7dbd9u : 0xff2e2b2bu});
  a.flashes.clear();
  for (std::size_t i = 0; i < A::kFlashes; ++i) a.flashes.push_back({at(), 0.05f, 0.3f, 0.4f + r()});
  a.tracers.clear();
  for (std::size_t i = 0; i < A::kTracers; ++i) {
    const Vec2 p = at(), v = heading();
    a.tracers.push_back({p, v * 950, 0.1f, 0.6f, p - v * 200});
  }
  a.planes.clear();
  for (std::size_t i = 0; i < A::kPlanes; ++i) a.planes.push_back({at(), heading() * 150, 2, 17.333334f, 0.3f, 3});
  a.gulls.clear();
  for (std::size_t i = 0; i < A::kGulls; ++i) a.gulls.push_back({at(), 6.2831853f * r(), 60, r(), 1});
}

}  // namespace zor::test

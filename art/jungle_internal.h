// The Jungle's art, shared by its files (state and lianas, tiles, rooms and
// props, layers) and by its tests. Nothing but art/jungle*.cpp and the tests
// includes this; the client reaches the art through art::makeJungle only.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/map.h"
#include "platform/gfx.h"
#include "render/theme_art.h"

namespace art {

namespace jungle {

using zor::Vec2;
using u32 = std::uint32_t;

inline constexpr gfx::Color kBlack = 0xff000000;
inline constexpr gfx::Color kMoss = 0xff2e7a4e;
inline constexpr gfx::Color kSun = 0xffb5efff;
inline constexpr float kTwoPi = 2 * zor::kPi;

inline float fl(int v) { return static_cast<float>(v); }
// A hash's low 16 bits as a fraction in 0..1.
inline float frac(unsigned v) { return static_cast<float>(v & 0xffff) / 65535.0f; }
// Draw k of a hash value: a fraction taken from the hash seeded by it.
inline float draw(unsigned h, int k) { return frac(gfx::hash2(k, static_cast<int>(h & 0x7fff), h)); }
inline int cellOf(float v, float step) { return static_cast<int>(std::floor(v / step)); }
inline Vec2 dir(float a) { return {std::cos(a), std::sin(a)}; }
inline Vec2 unit(Vec2 v) {
  const float l = zor::length(v);
  return l > 1e-6f ? v / l : Vec2{0, 0};
}
inline float smoothstep(float x) {
  x = x < 0 ? 0 : (x > 1 ? 1 : x);
  return x * x * (3 - 2 * x);
}
// Lit from the upper left: 0..1 for a direction of angle a.
inline float litness(float a) { return 0.5f - 0.7071f * (std::cos(a) + std::sin(a)) / 2; }

// Every jungle leaf: tip ahead, tail behind, its widest a quarter back.
inline void leaf(Vec2 c, Vec2 d, float halfLength, float halfWidth, gfx::Color col) {
  const Vec2 n{-d.y, d.x};
  gfx::quad(c + d * halfLength, c + n * halfWidth - d * (halfLength / 4), c - d * halfLength,
            c - n * halfWidth - d * (halfLength / 4), col);
}
inline void leaf(Vec2 c, float angle, float halfLength, float halfWidth, gfx::Color col) {
  leaf(c, dir(angle), halfLength, halfWidth, col);
}

// Shared by the tiles and the props.
void root(Vec2 start, Vec2 direction, float length, u32 seed, gfx::Color c);
void smallFern(Vec2 centre, float size, u32 seed, float time);
void mushrooms(const Ctx& c, Vec2 centre, u32 seed);
gfx::Color barkTone(u32 seed);

}  // namespace jungle

class JungleArt final : public ThemeArt {
 public:
  struct Ape {
    std::uint8_t active;
    std::int32_t row;
    float x0;
    float dir;
    float length;
    float travelled;
    float speed;
    float delay;
    std::int32_t kind;  // 2 the large slow one
  };
  struct Bird {
    std::uint8_t active;
    zor::Vec2 pos;
    zor::Vec2 vel;
    float phase;
    std::int32_t kind;  // 2 the toucan
    std::uint32_t seed;
  };
  struct Butterfly {
    std::uint8_t active;
    zor::Vec2 pos;
    float age;
    float life;
    std::int32_t variant;
    std::uint32_t seed;
  };
  struct FallingLeaf {
    std::uint8_t active;
    zor::Vec2 pos;  // where it lands
    float height;
    float fallSpeed;
    float age;
    float landed;
    std::uint32_t seed;
  };
  // A worn band of the trail: straight along a corridor, meandering in a room.
  struct Seg {
    zor::Vec2 a, b;
    float width;
    float wobble;
    float phase;
  };

  static constexpr int kApes = 6;
  static constexpr int kBirds = 6;
  static constexpr int kButterflies = 6;
  static constexpr int kLeaves = 16;

  JungleArt();
  ~JungleArt() override;

  void floor(const Ctx& c, int col, int row) const override;
  void water(const Ctx& c, int col, int row) const override;
  void pit(const Ctx& c, int col, int row) const override;
  void wall(const Ctx& c, int col, int row) const override;
  void room(const Ctx& c, const zor::Room& room, int index) const override;
  void prop(const Ctx& c, const zor::Prop& prop, unsigned seed) const override;
  void update(const Ctx& c) override;
  void backdrop(const Ctx& c) const override;
  void ground(const Ctx& c) const override;
  void overhead(const Ctx& c) const override;

  // The trail bands of a map's corridors, three per corridor while it pairs
  // with a room whose parent is in range.
  static std::vector<Seg> segments(const zor::Map& m);
  // Trail grid and campfire, once per level.
  void build(const zor::Map& m);
  // Worn-ness 0..1 of a tile corner; 0 outside the grid.
  float trailAt(int cx, int cy) const;
  // One xorshift32 draw in 0..1.
  float random();

  // The liana trees on their 190 x 200 grid, and the lianas between them.
  static zor::Vec2 tree(const zor::Map& m, int col, int row);
  static bool strung(const zor::Map& m, int col, int row);
  static zor::Vec2 onLiana(const zor::Map& m, int row, float x, float* hang);

  static void crown(zor::Vec2 pos, float r, int kind, unsigned seed, float time);
  static void bigFlower(zor::Vec2 centre, unsigned seed, float time);
  void drawApe(const Ctx& c, const Ape& ape, bool upper) const;
  static void drawLeaf(const FallingLeaf& leaf);
  static void drawButterfly(const Butterfly& b);
  static void drawBird(const Bird& b);
  // A dragonfly on its way from one waypoint to the next; clock's fraction
  // says how far (it darts in the last quarter).
  static void drawDragonfly(zor::Vec2 from, zor::Vec2 to, float clock, unsigned h, float time);

  Ape apes[kApes];
  Bird birds[kBirds];
  Butterfly butterflies[kButterflies];
  FallingLeaf leaves[kLeaves];
  std::uint32_t rng = 0x9e3779b9u;
  float apeTimer = 0.8f;
  float birdTimer = 2.5f;
  float butterflyTimer = 0.4f;
  float leafTimer = 0.2f;
  bool built = false;
  std::vector<std::uint8_t> trail;
  std::int32_t trailW = 0, trailH = 0;
  bool hasCampfire = false;
  zor::Vec2 campfire;

 private:
  void moveApes(float dt);
  void startApes(const Ctx& c);
  void moveBirds(const Ctx& c, float dt);
  void startBirds(const Ctx& c);
  void flutter(const Ctx& c, float dt);
  void dropLeaves(const Ctx& c, float dt);
  void findCampfire(const zor::Map& m);
};

}  // namespace art

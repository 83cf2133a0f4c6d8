// The Midnight Carnival's art, shared by its files (state and backdrop, rides,
// small attractions, tiles, rooms and layers) and by its tests. Nothing but
// art/carnival*.cpp and the tests includes this; the client reaches the art
// through art::makeCarnival only.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/map.h"
#include "platform/gfx.h"
#include "render/theme_art.h"

namespace art {

namespace carnival {

using zor::Vec2;
using u32 = std::uint32_t;

inline constexpr gfx::Color kBulbs[5] = {0xff8ad9ff, 0xff6d4dff, 0xffffe84d, 0xff31c5ff, 0xffff7dc7};
inline constexpr gfx::Color kConfetti[5] = {0xff5f47e8, 0xff4ec1f2, 0xfff0c94c, 0xffff6b9d, 0xff8ad95b};
struct Canvas {
  gfx::Color a, b, trim;
};
inline constexpr Canvas kCanvas[3] = {
    {0xff38248a, 0xff7a8e9c, 0xff60b8d8}, {0xff782c4e, 0xff3a84a8, 0xff70c0e0}, {0xff58541e, 0xff7a8e9c, 0xff8870d8}};
inline constexpr gfx::Color kCabins[4] = {0xff38248a, 0xff58541e, 0xff3a84a8, 0xff782c4e};
inline constexpr gfx::Color kHorses[4] = {0xffc0d0d8, 0xff28222a, 0xff50a0c8, 0xff3a5a9a};
inline constexpr gfx::Color kPaint[4] = {0xff2a1e6a, 0xff5a4024, 0xff344a2a, 0xff5a2a4a};

inline constexpr gfx::Color kWarm = 0xff8ad9ff;  // the fair's lamp light
inline constexpr gfx::Color kShadow = 0x8c000000;
inline constexpr gfx::Color kBlack = 0xff000000;
inline constexpr gfx::Color kWhite = 0xffffffff;
inline constexpr float kTwoPi = 2 * zor::kPi;

// The low light: a point h above the ground throws its shadow this far per unit.
inline constexpr Vec2 kShadowStep{0.42f, 0.52f};

inline unsigned h(int a, int b, unsigned s) { return gfx::hash2(a, b, s); }
inline float fu(unsigned v) { return static_cast<float>(v); }

// Lit canvas facing the direction m is lightest towards the upper left.
inline float shadeOf(float m) { return 0.74f + 0.3f * (-0.7071f * std::cos(m) - 0.7071f * std::sin(m)); }

// Floor toward minus infinity of a world coordinate over a step.
inline int cellOf(float v, float step) { return static_cast<int>(std::floor(v / step)); }

// Off the map or Void: the fairground shows there.
inline bool freeCell(const zor::Map& m, int col, int row) { return m.tileAt(col, row) == zor::Tile::Void; }

// Every cell of a column and row range (inclusive) is free; only the part
// that overlaps the map is looked at.
bool freeRange(const zor::Map& m, int c0, int c1, int r0, int r1);

// The neighbourhood of reach e around a point: its cells one wider each way.
inline bool freeAround(const zor::Map& m, Vec2 p, float e) {
  return freeRange(m, cellOf(p.x - e, 40) - 1, cellOf(p.x + e, 40) + 1, cellOf(p.y - e, 40) - 1,
                   cellOf(p.y + e, 40) + 1);
}

// The point at t of the quadratic curve from a through the control m to b.
inline Vec2 curvePoint(Vec2 a, Vec2 m, Vec2 b, float t) {
  const float u = 1 - t;
  return a * (u * u) + m * (2 * u * t) + b * (t * t);
}
// The curve as straight pieces between the points at t = k / pieces.
void curve(Vec2 a, Vec2 m, Vec2 b, int pieces, float width, gfx::Color c);

inline Vec2 unit(Vec2 v) {
  const float l = zor::length(v);
  return l > 1e-6f ? v / l : Vec2{0, 0};
}
inline Vec2 dir(float a) { return {std::cos(a), std::sin(a)}; }

// A five-pointed star, its first point straight up.
void star(Vec2 c, float radius, gfx::Color col);
// A balloon from above with its string trailing along d.
void balloonFromAbove(Vec2 p, float r, gfx::Color col, float opacity, Vec2 d);

// The canvas set of a room's tent walls.
const Canvas& roomCanvas(const zor::Map& m, int room);

}  // namespace carnival

// The room a wall cell belongs to: the first neighbour in a room, -1 for none.
int wallRoom(const Ctx& c, int col, int row);

// The shadow of a tent-shaped thing: the convex hull of up to 96 points.
struct Shade {
  static constexpr int kMax = 96;
  zor::Vec2 points[kMax];
  int count = 0;

  void add(zor::Vec2 p) {
    if (count < kMax) points[count++] = p;
  }
  // Fills the hull as a fan; nothing under three distinct hull points.
  void draw(gfx::Color c) const;
};

class CarnivalArt final : public ThemeArt {
 public:
  struct Firework {
    zor::Vec2 start;
    zor::Vec2 burst;
    float age;
    float fuse;
    gfx::Color colour;
    std::uint32_t seed;
    std::int32_t style;  // 0 two-colour twinkle, 1 ring, 2 pale and short
  };
  struct Balloon {
    zor::Vec2 pos;
    float age;
    float lifetime;
    float phase;
    gfx::Color colour;
    float fade;  // falls while over a map tile
  };
  struct Drifter {
    bool active;
    zor::Vec2 pos;
    zor::Vec2 vel;
    float age;
    gfx::Color colour;
  };
  struct Light {
    zor::Vec2 pos;
    float radius;
    gfx::Color colour;
  };

  static constexpr std::size_t kMaxFireworks = 8;
  static constexpr std::size_t kMaxBalloons = 16;
  static constexpr std::size_t kMaxLights = 1024;
  static constexpr std::size_t kMaxBulbs = 1536;

  CarnivalArt();
  ~CarnivalArt() override;

  void floor(const Ctx& c, int col, int row) const override;
  void water(const Ctx& c, int col, int row) const override;
  void pit(const Ctx& c, int col, int row) const override;
  void wall(const Ctx& c, int col, int row) const override;
  void outside(const Ctx& c, int col, int row) const override;
  void room(const Ctx& c, const zor::Room& room, int index) const override;
  void prop(const Ctx& c, const zor::Prop& prop, unsigned seed) const override;
  void update(const Ctx& c) override;
  void backdrop(const Ctx& c) const override;
  void ground(const Ctx& c) const override;
  void overhead(const Ctx& c) const override;

  // The per-frame lamp queues; a push into a full queue is dropped.
  void light(zor::Vec2 pos, float radius, gfx::Color colour) const;
  void bulb(zor::Vec2 pos, float radius, gfx::Color colour) const;
  // One xorshift32 draw in 0..1.
  float random();

  // The backdrop's parts.
  void posts(const Ctx& c, int col0, int col1, int row0, int row1) const;
  void fairBlock(const Ctx& c, int col, int row) const;
  // The small attraction of one sub-square; false when it touches the level.
  bool subSquare(const Ctx& c, zor::Vec2 corner, int q, std::uint32_t f) const;
  void ride(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const;
  void sky(const Ctx& c) const;
  void firework(const Firework& fw) const;

  // Big rides in a block square from its corner.
  void ferrisWheel(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const;
  void bigTop(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const;
  void carousel(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const;
  void coaster(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const;
  void boothRow(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const;

  // Small attractions from their centre.
  void wagon(const Ctx& c, zor::Vec2 centre, std::uint32_t g) const;
  void stall(const Ctx& c, zor::Vec2 centre, std::uint32_t g) const;
  void bellTent(const Ctx& c, zor::Vec2 centre, std::uint32_t g) const;
  void hay(zor::Vec2 centre, std::uint32_t g) const;
  void lampPost(const Ctx& c, zor::Vec2 centre, std::uint32_t g) const;

  void sawdust(const Ctx& c, int col, int row, gfx::Color base) const;

  std::uint32_t rng = 0x9e3779b9u;
  bool seeded = false;
  std::vector<Firework> fireworks;
  std::vector<Balloon> balloons;
  Drifter drifter{};
  float fireworkTimer = 1.2f;
  float balloonTimer = 0.3f;
  float drifterTimer = 10.0f;
  mutable std::vector<Light> lights;
  mutable std::vector<Light> bulbs;

 private:
  void launchFirework(const Ctx& c);
  void tryBalloon(const Ctx& c);
  void steerDrifter(const Ctx& c, float dt);
};

}  // namespace art

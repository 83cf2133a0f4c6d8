// The Old Lab's art, shared by its files (state and life, cells, rooms, the
// ground layer, props) and by its tests. Nothing but art/lab*.cpp and the
// tests includes this; the client reaches the art through art::makeLab only.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/map.h"
#include "platform/gfx.h"
#include "render/theme_art.h"

namespace art {

namespace lab {

using zor::Vec2;
using u32 = std::uint32_t;

inline constexpr gfx::Color kAmber = 0xff2ab4d9;
inline constexpr gfx::Color kHazardBlack = 0xff0f1415;
inline constexpr gfx::Color kGlass = 0xfff2efcf;
inline constexpr gfx::Color kPink = 0xffff6cb5;
inline constexpr gfx::Color kDirt = 0xff1d272b;  // what grime blends toward
inline constexpr gfx::Color kBlack = 0xff000000;
inline constexpr gfx::Color kWhite = 0xffffffff;
inline constexpr float kTwoPi = 2 * zor::kPi;

inline u32 lowbias32(u32 h) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}
// The finalised hash of a cell with the map seed and a salt.
inline u32 cellHash(int col, int row, u32 seed, u32 salt) { return lowbias32(gfx::hash2(col, row, seed ^ salt)); }
// The low 16 bits of a hash as a value in 0..1.
inline float frac16(u32 h) { return static_cast<float>(h & 0xffffu) / 65535.0f; }
// A byte of a hash as a value in 0..1.
inline float byteOf(u32 h, int shift) { return static_cast<float>((h >> shift) & 0xffu) / 255.0f; }
inline float fu(u32 v) { return static_cast<float>(v); }
inline float frac(float v) { return v - std::trunc(v); }
inline int whole(float v) { return static_cast<int>(std::trunc(v)); }
inline Vec2 dir(float a) { return {std::cos(a), std::sin(a)}; }

// Floor without a standing prop, on the map.
inline bool walkable(const zor::Map& m, int col, int row) {
  return m.inside(col, row) && m.tiles[m.index(col, row)] == zor::Tile::Floor && m.propIndex[m.index(col, row)] < 0;
}
inline bool walkable(const zor::Map& m, Vec2 p) {
  return walkable(m, static_cast<int>(std::floor(p.x / 40)), static_cast<int>(std::floor(p.y / 40)));
}
// Void, Wall or off the map: what walls, guide lines and rats hug.
inline bool closed(const zor::Map& m, int col, int row) {
  const zor::Tile t = m.tileAt(col, row);
  return t == zor::Tile::Void || t == zor::Tile::Wall;
}

// Strictly inside the visible world rectangle widened by m.
inline bool inView(const Renderer::Bounds& b, Vec2 p, float m) {
  return p.x > b.minX - m && p.x < b.maxX + m && p.y > b.minY - m && p.y < b.maxY + m;
}

// The biohazard symbol in ink over a ground colour.
void biohazard(Vec2 p, float size, gfx::Color ink, gfx::Color ground);
// An oscilloscope trace of eight segments across width from (x, y + offset).
void trace(const Ctx& c, float x, float width, float y, float offset, u32 style, u32 seed, float brightness);
// A jagged arc from a to b; nothing when they are under one unit apart.
void bolt(Vec2 a, Vec2 b, u32 seed, gfx::Color colour);

}  // namespace lab

enum class FixtureKind : std::uint8_t {
  TeslaPair = 0,
  RobotArm = 1,
  Centrifuge = 2,
  Accelerator = 3,
  InstrumentBank = 4,
  Chalkboard = 5,
  BrainVat = 6,
};

// Width along the wall in tiles.
int fixtureWidth(FixtureKind k);

// One item of lab equipment standing against a room's top wall.
struct Fixture {
  FixtureKind kind;
  std::int32_t room;
  float x0, x1;  // world units
  float y;       // the room's top edge
  std::uint32_t seed;
};

class LabArt final : public ThemeArt {
 public:
  struct Rat {
    zor::Vec2 pos;
    zor::Vec2 dir{1, 0};  // along an axis
    float speed = 0;
    float pause = 0;  // stands still while above 0
    float life = 0;
    float phase = 0;
    bool active = false;
  };
  struct Sweeper {
    zor::Vec2 pos;
    float heading = 0;
    float turnRate = 0;
    float timer = 0;      // stands and turns while above 0
    bool glitch = false;  // the turn is a malfunction
    bool active = false;
  };

  static constexpr std::size_t kMaxFixtures = 64;

  LabArt();
  ~LabArt() override;

  void floor(const Ctx& c, int col, int row) const override;
  void water(const Ctx& c, int col, int row) const override;
  void pit(const Ctx& c, int col, int row) const override;
  void wall(const Ctx& c, int col, int row) const override;
  void outside(const Ctx& c, int col, int row) const override;
  void room(const Ctx& c, const zor::Room& room, int index) const override;
  void prop(const Ctx& c, const zor::Prop& prop, unsigned seed) const override;
  void update(const Ctx& c) override;
  void ground(const Ctx& c) const override;

  // Places the fixtures of every room; the first update runs it.
  void layout(const zor::Map& m);
  // One xorshift32 draw in 0..1.
  float random();

  void specimenTank(const Ctx& c, float x, float y, std::uint32_t s) const;

  std::vector<Fixture> fixtures;
  bool built = false;
  std::array<Rat, 6> rats{};
  Sweeper sweeper{};
  float ratTimer = 1.0f;
  std::uint32_t rng = 0x9e3779b9u;

 private:
  void stepRat(const Ctx& c, Rat& r, float dt);
  void moveRat(const zor::Map& m, Rat& r, float dt);
  void spawnRat(const Ctx& c);
  void stepSweeper(const Ctx& c, float dt);
  void placeSweeper(const Ctx& c);
};

}  // namespace art

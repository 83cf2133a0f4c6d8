// The Orbital Station's art, shared by its files (state and traffic, decks,
// hull, rooms and props, sky, craft and equipment) and by its tests. Nothing
// but art/station*.cpp and the tests includes this; the client reaches the
// art through art::makeStation only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/map.h"
#include "platform/gfx.h"
#include "render/theme_art.h"

namespace art {

namespace station {

using zor::Vec2;

inline constexpr gfx::Color kGreen = 0xff9aff5b;
inline constexpr gfx::Color kAmber = 0xff47b5ff;
inline constexpr gfx::Color kRed = 0xff3d4aff;
inline constexpr gfx::Color kBlack = 0xff000000;
inline constexpr gfx::Color kWhite = 0xffffffff;
inline constexpr gfx::Color kClear = 0x00000000;
inline constexpr float kTwoPi = 2 * zor::kPi;

// A 16-bit fraction of a hash.
inline float n16(unsigned h) { return static_cast<float>(h & 0xffff) / 65535.0f; }
inline float fl(int v) { return static_cast<float>(v); }
inline float fu(unsigned v) { return static_cast<float>(v); }

inline bool walkable(zor::Tile t) { return t == zor::Tile::Floor || t == zor::Tile::Pit || t == zor::Tile::Water; }

// The prop standing on a cell, -1 for none or off the map.
inline int propAt(const zor::Map& m, int col, int row) {
  if (!m.inside(col, row) || m.propIndex.size() != m.tiles.size()) return -1;
  return m.propIndex[m.index(col, row)];
}

// A local frame: (a, b) lands on origin + scale (a along + b side). Spans are
// the quads of two opposite corners in that frame.
struct Frame {
  Vec2 origin, along, side;
  float scale = 1;

  Vec2 at(float a, float b) const { return origin + (along * a + side * b) * scale; }
  void span(float a1, float b1, float a2, float b2, gfx::Color c) const {
    gfx::quad(at(a1, b1), at(a2, b1), at(a2, b2), at(a1, b2), c);
  }
  void tri(Vec2 p, Vec2 q, Vec2 r, gfx::Color c) const { gfx::tri(at(p.x, p.y), at(q.x, q.y), at(r.x, r.y), c); }
};

// A warning band of amber and black stripes over a rectangle.
void hazard(float x, float y, float w, float h, float a);
// Stars of one parallax layer, clipped to an area.
void starfield(const Ctx& c, gfx::RectF area, float depth, float cell, unsigned chance, float size, float bright,
               unsigned salt);
// A ball lit from the upper left.
void sphere(Vec2 c, float r, gfx::Color base, gfx::Color light, float shade, int segments);
// A shuttle heading along the unit vector dir; engine and brake 0 to 1.
void shuttle(Vec2 pos, Vec2 dir, float scale, unsigned seed, float time, float engine, float brake);

}  // namespace station

class StationArt final : public ThemeArt {
 public:
  enum class Craft : std::uint8_t { Freighter = 0, Shuttle = 1, Patrol = 2, Debris = 3 };
  enum FeatureKind : std::uint8_t { Mast = 0, Dish = 1, Radiator = 2, SolarArray = 3, Dock = 4 };

  struct Ship {
    Craft kind;
    zor::Vec2 pos;  // in its parallax plane
    zor::Vec2 vel;
    float depth;  // 0 infinitely far, 1 on the station
    float scale;
    std::uint32_t seed;
  };
  // Relative to the skirmish's anchor; idle while age >= life.
  struct Shot {
    zor::Vec2 from;
    zor::Vec2 to;
    float age = 99;
    float life = 1;
    float size = 0;
    bool bolt = false;
    gfx::Color colour = 0;
  };
  struct Feature {
    zor::Vec2 pos;  // the middle of the wall's outer edge
    zor::Vec2 dir;  // out into the void
    std::uint8_t kind;
    std::uint32_t seed;
  };

  static constexpr std::size_t kMaxShips = 24;
  static constexpr std::size_t kShips = 32;  // reserved
  static constexpr std::size_t kFeatures = 96;
  static constexpr std::size_t kShots = 32;

  ~StationArt() override;

  void floor(const Ctx& c, int col, int row) const override;
  void water(const Ctx& c, int col, int row) const override;
  void pit(const Ctx& c, int col, int row) const override;
  void wall(const Ctx& c, int col, int row) const override;
  void outside(const Ctx& c, int col, int row) const override;
  void room(const Ctx& c, const zor::Room& room, int index) const override;
  void prop(const Ctx& c, const zor::Prop& prop, unsigned seed) const override;
  void update(const Ctx& c) override;
  void backdrop(const Ctx& c) const override;

  // Parts of the painters, reached by the tests.
  static bool tube(const Ctx& c, int col, int row);
  static void girder(float x, float y, bool horizontal);
  void nebula(const Ctx& c) const;
  void planet(const Ctx& c) const;
  void craft(const Ctx& c, const Ship& s) const;
  void equipment(const Ctx& c, const Feature& f) const;
  static void container(float x, float y, unsigned seed);
  void suitRack(const Ctx& c, float x, float y, unsigned seed) const;

  std::vector<Ship> ships;
  std::array<Shot, kShots> shots{};
  std::uint64_t shotCount = 0;
  std::vector<Feature> features;
  std::uint32_t rng = 0x9e3779b9u;
  bool built = false;
  zor::Vec2 centre;
  float spawnTimer[4] = {0, 0, 3, 0};
  float shotTimer = 0;

 private:
  float random();
  void setUp(const Ctx& c);
  void spawn(const Ctx& c, Craft kind, bool initial);
  void fire();
  void corridor(const Ctx& c, int col, int row) const;
  void deck(const Ctx& c, int col, int row, int room) const;
  void skirmish(const Ctx& c) const;
  void lanes(const Ctx& c) const;
};

}  // namespace art

// The Asteroid Colony's art, shared by its files (preparation, the movers,
// floors, walls and surface, rooms and props, sky, the surface layer) and by
// its tests. Nothing but art/asteroid*.cpp and the tests includes this; the
// client reaches the art through art::makeAsteroid only.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/map.h"
#include "platform/gfx.h"
#include "render/theme_art.h"

namespace art {

namespace asteroid {

using zor::Vec2;
using u32 = std::uint32_t;

inline constexpr gfx::Color kRed = 0xff3d4aff;
inline constexpr gfx::Color kGreen = 0xff9aff5c;
inline constexpr gfx::Color kShadow = 0xff070606;
inline constexpr gfx::Color kWhite = 0xffffffff;
inline constexpr float kTwoPi = 2 * zor::kPi;

// A fraction 0..1 from ten bits of a hash, and from its low half.
inline float tenBits(u32 h, int k) { return static_cast<float>((h >> k) & 0x3ffu) / 1023.0f; }
inline float lowHalf(u32 h) { return static_cast<float>(h & 0xffffu) / 65535.0f; }
inline float fl(int v) { return static_cast<float>(v); }
inline float fu(u32 v) { return static_cast<float>(v); }
inline float frac(float v) { return v - std::trunc(v); }
inline Vec2 unit(float a) { return {std::cos(a), std::sin(a)}; }
// The cell of a world point; total for any float.
inline int cellOf(float v) { return zor::tileOf(v); }

inline bool walkable(zor::Tile t) { return t == zor::Tile::Floor || t == zor::Tile::Pit || t == zor::Tile::Water; }
// Floor, Pit or Water on the map.
inline bool openCell(const zor::Map& m, int col, int row) { return walkable(m.tileAt(col, row)); }
// A standing prop on an on-map cell.
inline bool propOn(const zor::Map& m, int col, int row) {
  return m.inside(col, row) && m.propIndex.size() == m.tiles.size() && m.propIndex[m.index(col, row)] >= 0;
}
// On the map, exactly Floor and without a prop: where tracks and prints go.
inline bool printable(const zor::Map& m, int col, int row) {
  return m.tileAt(col, row) == zor::Tile::Floor && !propOn(m, col, row);
}
// The room index of an on-map cell when it names a room, else -1.
inline int roomOf(const zor::Map& m, int col, int row) {
  if (!m.inside(col, row)) return -1;
  const int i = m.roomIndex[m.index(col, row)];
  return i >= 0 && i < static_cast<int>(m.rooms.size()) ? i : -1;
}
// Strictly inside the view rectangle widened by m.
inline bool inView(const Renderer::Bounds& b, Vec2 p, float m) {
  return p.x > b.minX - m && p.x < b.maxX + m && p.y > b.minY - m && p.y < b.maxY + m;
}

// Colours of the ground at a world point of a map seed: a rock room's floor
// and the asteroid's surface.
gfx::Color rockFloorTone(Vec2 p, unsigned seed);
gfx::Color surfaceTone(Vec2 p, unsigned seed);

// A band of slanted amber hazard stripes; a the alpha factor.
void stripes(float x, float y, float w, float h, bool horizontal, float a);
void crater(Vec2 centre, float radius, gfx::Color k);
void boulder(Vec2 centre, float radius, u32 hash, gfx::Color k);
void bootPrint(Vec2 p, float heading, float dark, float light);
// The landing craft around a point, at an opacity; flying adds the engine.
void landerShape(Vec2 centre, float opacity, bool flying, float time);
// One suited figure seen from above; lift raises it, band picks its stripe.
void astronaut(Vec2 p, float facing, float lift, float opacity, int band, float step);

}  // namespace asteroid

class AsteroidArt final : public ThemeArt {
 public:
  enum class Zone : std::uint8_t { None = 0, Dome = 1, Rock = 2, Corridor = 3 };
  enum class WallKind : std::uint8_t { None = 0, Hull = 1, Inner = 2, Rock = 3, Tube = 4, Frame = 5 };
  enum class SiteKind : std::uint8_t { Pad = 0, Solar = 1, Dish = 2, Mast = 3, Tanks = 4, Rocks = 5, Crater = 6 };

  struct Cell {
    Zone zone = Zone::None;
    WallKind wall = WallKind::None;
    std::uint8_t horizontal = 0;
    std::int8_t lane = 0;
    Zone mouth = Zone::None;
    std::uint8_t toSecret = 0;
  };
  struct Site {
    SiteKind kind = SiteKind::Pad;
    std::int32_t x = 0, y = 0, w = 0, h = 0;  // cells; down to -18
    std::uint32_t hash = 0;
    float rock = 1;
    float radius = 0;  // craters, world units
    zor::Vec2 centre;  // craters
  };
  struct Rover {
    zor::Vec2 pos;
    zor::Vec2 dir;
    float speed = 0;
    float fade = 1;
    float age = 0;
    std::uint32_t seed = 0;
    std::array<zor::Vec2, 40> trail{};
    std::int32_t head = 0;
    std::int32_t count = 0;
  };
  struct Walkers {
    zor::Vec2 pos;
    zor::Vec2 dir;
    float speed = 0;
    float stride = 0;
    float fade = 1;
    float pause = 0;
    float nextPause = 0;
    std::int32_t count = 1;
    std::uint32_t seed = 0;
  };

  static constexpr int kMargin = 18;  // padded cells around the map
  static const Cell none;

  AsteroidArt();
  ~AsteroidArt() override;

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

  // Preparation and what it leaves to read.
  void prepare(const Ctx& c);
  void chamfer(std::vector<std::uint8_t>& grid) const;
  const Cell& cell(int col, int row) const;
  float rockAt(int col, int row) const;
  float near(int col, int row) const;
  // The index of a padded cell, -1 off the padded grid.
  int padded(int col, int row) const;
  // Dome or Rock by room type, place on the main path or the seeded parity.
  static Zone zoneOf(const zor::Room& room, int index, std::uint32_t seed);
  static gfx::Color deckOf(const zor::Room& room);

  // The movers.
  bool openGround(zor::Vec2 p, float need) const;
  bool pickGround(const Ctx& c, zor::Vec2& out, bool initial);
  bool steer(zor::Vec2 pos, zor::Vec2& dir, float look, float turn) const;
  void spawnRover(const Ctx& c, bool initial);
  void spawnWalkers(const Ctx& c, bool initial);
  // One xorshift32 draw in [0, 1).
  float random();

  // Walls and surface.
  int domeCorner(const zor::Map& m, int col, int row) const;
  void edges(const Ctx& c, int col, int row) const;

  bool built = false;
  std::int32_t width = 0, height = 0;
  std::int32_t padWidth = 0, padHeight = 0;
  std::vector<Cell> cells;
  std::vector<std::uint8_t> baseDist;
  std::vector<std::uint8_t> rockDist;
  std::vector<std::uint8_t> claims;
  std::vector<Site> sites;
  std::int32_t padSite = -1;
  zor::Vec2 skyFocus;
  zor::Vec2 skyAnchor{0.76f, 0.26f};  // (u, v) fractions of the screen
  std::uint32_t rng = 0x9e3779b9u;
  std::vector<Rover> rovers;
  std::vector<Walkers> walkers;
  std::int32_t landerPhase = 0;
  float landerClock = 0;
  float landerHold = 25;
  float roverTimer = 6;
  float walkerTimer = 4;
  const zor::Map* map = nullptr;

 private:
  void markCells(const zor::Map& m);
  void markCorridors(const zor::Map& m);
  void markWalls(const zor::Map& m);
  void placePad(const zor::Map& m);
  void placeStructures(const zor::Map& m);
  void placeCraters(const zor::Map& m);
  void placeSky(const Ctx& c);
  void live(const Ctx& c);
  void corridorFloor(const Ctx& c, int col, int row) const;
  void rockGround(const Ctx& c, int col, int row) const;
  void domeRoom(const Ctx& c, const zor::Room& room) const;
  void rockRoom(const Ctx& c, const zor::Room& room, std::uint32_t e) const;
  void site(const Ctx& c, const Site& s) const;
  void pad(const Ctx& c, const Site& s) const;
};

}  // namespace art

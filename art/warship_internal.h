// The Warship's art, shared by its files (state and hull field, battle,
// tiles, rooms and props, sea, layers) and by its tests. Nothing but
// art/warship*.cpp and the tests includes this; the client reaches the art
// through art::makeWarship only.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/map.h"
#include "platform/gfx.h"
#include "render/theme_art.h"

namespace art {

namespace warship {

using zor::Vec2;
using u32 = std::uint32_t;

inline constexpr gfx::Color kBlack = 0xff000000;
inline constexpr gfx::Color kWhite = 0xffffffff;
inline constexpr gfx::Color kCream = 0xffe8e7e4;
inline constexpr gfx::Color kAmber = 0xff3cb8e0;
inline constexpr gfx::Color kSignalRed = 0xff2e3acc;
inline constexpr gfx::Color kRope = 0xff6a9cb8;
inline constexpr gfx::Color kViolet = 0xffff6cb5;
inline constexpr gfx::Color kFoam = 0xfff8f5ee;
inline constexpr gfx::Color kDeepSea = 0xff593b14;
inline constexpr float kTwoPi = 2 * zor::kPi;
// The iso-line of the field where the outer deck ends.
inline constexpr float kDeckEdge = 1.6f;

inline float fl(int v) { return static_cast<float>(v); }
inline float fu(unsigned v) { return static_cast<float>(v); }
// A 16-bit fraction of a hash.
inline float frac16(unsigned h) { return static_cast<float>(h & 0xffff) / 65535.0f; }
inline Vec2 unit(Vec2 v) {
  const float l = zor::length(v);
  return l > 1e-6f ? v / l : Vec2{0, 0};
}
inline Vec2 dirOf(float a) { return {std::cos(a), std::sin(a)}; }
inline int cellOf(float v) { return static_cast<int>(std::floor(v / 40)); }
// Off the map or Void: the sea or the outer deck shows there.
inline bool openCell(const zor::Map& m, int col, int row) { return m.tileAt(col, row) == zor::Tile::Void; }
inline bool onOpenWater(const zor::Map& m, Vec2 p) { return openCell(m, cellOf(p.x), cellOf(p.y)); }

// Strictly inside the view's world rectangle widened by m (m < 0 shrinks it).
inline bool inView(const Renderer::Bounds& b, Vec2 p, float m) {
  return b.minX - m < p.x && p.x < b.maxX + m && b.minY - m < p.y && p.y < b.maxY + m;
}
inline Vec2 viewCentre(const Renderer::Bounds& b) { return {(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2}; }

// The deck fitting of a cell: kind 1-9 from its hash h, 0 for bare deck.
int fittingKind(unsigned h);
// The cell's hash % 100 keeps fittings from touching along rows and columns.
bool fittingBlocked(int col, int row, unsigned seed);

// Fills the part of the cell at (x, y) where the value, linear along each
// edge between the corners (top-left, top-right, bottom-right, bottom-left),
// is below the level.
void fillBelow(float x, float y, const float corners[4], float level, gfx::Color c);

}  // namespace warship

class WarshipArt final : public ThemeArt {
 public:
  struct Ship {
    zor::Vec2 pos;
    zor::Vec2 dir;  // unit, along the hull towards the bow
    float speed;    // along dir; below 0 stern first
    float length;
    float fireTimer;
    float smokeTimer;
    float burnTimer;
    float burnAt;  // the fire's place along the hull, a fraction of length
    float fade;
    zor::Vec2 aim;
    std::uint32_t id;
    bool leaving;
  };
  struct Shell {
    zor::Vec2 pos;
    float delay;
    float size;
    std::uint32_t target;
    bool hitsShip;
  };
  struct Splash {
    zor::Vec2 pos;
    float age;
    float size;
  };
  struct Puff {
    zor::Vec2 pos;
    zor::Vec2 vel;
    float age;
    float life;
    float size;
    float alpha;
    gfx::Color colour;
  };
  struct Flash {
    zor::Vec2 pos;
    float age;
    float life;
    float size;
  };
  struct Tracer {
    zor::Vec2 pos;
    zor::Vec2 vel;
    float age;
    float life;
    zor::Vec2 origin;
  };
  struct Plane {
    zor::Vec2 pos;
    zor::Vec2 vel;
    float age;
    float life;
    float burstTimer;
    std::int32_t count;
  };
  struct Gull {
    zor::Vec2 pos;
    float heading;
    float speed;
    float phase;
    float size;
  };
  struct Mount {
    zor::Vec2 pos;
    zor::Vec2 normal;
    std::uint32_t hash;
  };

  static constexpr int kHullPad = 8;
  static constexpr float kTurrets[4] = {0.33f, 0.21f, -0.27f, -0.38f};
  static constexpr std::size_t kShips = 4, kShells = 48, kSplashes = 40, kPuffs = 220, kFlashes = 48,
                               kTracers = 160, kPlanes = 2, kGulls = 6, kMounts = 64, kTint = 4096;

  WarshipArt();
  ~WarshipArt() override;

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

  void build(const zor::Map& m);
  float fieldAt(zor::Vec2 p) const;
  // The field at grid corner (col, row) of the map's cells; 99 off the grid.
  float corner(int col, int row) const;
  zor::Vec2 outward(int col, int row) const;
  void puff(zor::Vec2 pos, zor::Vec2 vel, float life, float size, gfx::Color colour, float alpha);
  void drawShip(const Ctx& c, const Ship& ship) const;
  static void plating(const Ctx& c, int col, int row, gfx::Color base, bool tread);
  static void bollards(zor::Vec2 centre, unsigned seed, bool rope);

  std::vector<Ship> ships;
  std::vector<Shell> shells;
  std::vector<Splash> splashes;
  std::vector<Puff> puffs;
  std::vector<Flash> flashes;
  std::vector<Tracer> tracers;
  std::vector<Plane> planes;
  std::vector<Gull> gulls;
  std::vector<Mount> deckGuns;
  std::vector<Mount> flakGuns;
  std::vector<gfx::Color> seaTint;
  std::int32_t tintCol = 0, tintRow = 0;
  std::int32_t tintCols = 0, tintRows = 0;
  std::uint32_t rng = 0x9e3779b9u;
  std::uint32_t nextShipId = 1;
  float shipTimer = 1.0f;
  float salvoTimer = 2.5f;
  float gunTimer = 1.5f;
  float flakTimer = 2.0f;
  float planeTimer = 4.0f;
  std::vector<float> field;
  std::int32_t fieldW = 0, fieldH = 0;
  std::int32_t mapW = 0, mapH = 0;
  std::uint32_t mapSeed = 0;

  // One draw of the generator, in [0, 1).
  float random();

 private:
  void computeField(const std::vector<std::uint8_t>& solid);
  void tintSea(const Ctx& c);
  void listMounts(const Ctx& c);
  // The battle, steps 5-12 of a frame.
  void age(float dt);
  void landShells(float dt);
  void steamShips(const Ctx& c, float dt);
  void spawnShip(const Ctx& c, float dt);
  void straySalvo(const Ctx& c, float dt);
  void deckGunShot(const Ctx& c, float dt);
  void flakBurst(const Ctx& c, float dt);
  void flyPlanes(const Ctx& c, float dt);
  void flyGulls(const Ctx& c, float dt);
  void fireSalvo(const Ctx& c, Ship& s);

  void corridor(const Ctx& c, int col, int row) const;
  void decal(int col, int row, unsigned seed, bool planks) const;
  void sea(const Ctx& c) const;
  void fitting(const Ctx& c, int col, int row, int kind, unsigned h) const;
};

// The ship a deck gun at pos facing normal trains on: the nearest that is
// not leaving, within 1800 units and ahead of the hull; null for none.
const WarshipArt::Ship* gunTarget(const std::vector<WarshipArt::Ship>& ships, zor::Vec2 pos, zor::Vec2 normal);

}  // namespace art

// The Reef's art, shared by its files (state and life, floor and pits, walls
// and open water, corals, creatures, rooms and props, layers) and by its
// tests. Nothing but art/reef*.cpp and the tests includes this; the client
// reaches the art through art::makeReef only.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/map.h"
#include "platform/gfx.h"
#include "render/theme_art.h"

namespace art {

namespace reef {

using zor::Vec2;
using u32 = std::uint32_t;

// The coral palette; callers darken an entry with gfx::scale(entry, 0.84).
inline constexpr gfx::Color kCorals[8] = {0xff7e60d9, 0xff3c8ae0, 0xff4abed8, 0xffc45b9b,
                                          0xffa8b846, 0xff3f47c4, 0xffd88ab4, 0xff4ac29c};
inline constexpr gfx::Color kWaterTint = 0xff3a2806;  // mixed into whatever lies under water
inline constexpr gfx::Color kBlack = 0xff000000;
inline constexpr gfx::Color kWhite = 0xffffffff;
inline constexpr float kTwoPi = 2 * zor::kPi;

inline float fl(int v) { return static_cast<float>(v); }
inline float fu(unsigned v) { return static_cast<float>(v); }

// The k-th value in 0..1 drawn from a hash.
inline float hashUnit(u32 h, int k) {
  return static_cast<float>(gfx::hash2(k, static_cast<int>(h & 0x7fff), h) & 0xffff) / 65535.0f;
}

// A coral entry of the palette, darkened as every caller takes it.
inline gfx::Color coral(unsigned index) { return gfx::scale(kCorals[index & 7], 0.84f); }

inline Vec2 dir(float a) { return {std::cos(a), std::sin(a)}; }
inline Vec2 unit(Vec2 v) {
  const float l = zor::length(v);
  return l > 1e-6f ? v / l : Vec2{0, 0};
}
inline float smooth(float x) { return x * x * (3 - 2 * x); }
inline float clamp01(float x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

// A point strictly inside the view's world rectangle widened by m.
inline bool inView(const Ctx& c, Vec2 p, float m) {
  const Renderer::Bounds& b = c.bounds;
  return b.minX - m < p.x && p.x < b.maxX + m && b.minY - m < p.y && p.y < b.maxY + m;
}

// A cell inside a room whose light is out.
inline bool darkCell(const Ctx& c, int col, int row) {
  const int room = c.roomAt(col, row);
  return room >= 0 && c.map->rooms[static_cast<std::size_t>(room)].dark;
}
inline bool darkAt(const Ctx& c, Vec2 p) {
  return darkCell(c, static_cast<int>(std::floor(p.x / 40)), static_cast<int>(std::floor(p.y / 40)));
}

// Off the map, Void or Wall: the cell rock grows against.
inline bool solid(const zor::Map& m, int col, int row) {
  const zor::Tile t = m.tileAt(col, row);
  return t == zor::Tile::Void || t == zor::Tile::Wall;
}
inline bool propOn(const zor::Map& m, int col, int row) {
  return m.inside(col, row) && m.propIndex[static_cast<std::size_t>(m.index(col, row))] >= 0;
}

// n triangles around q: the ellipse of semi-axes a (along the angle) and b.
void ellipseFan(Vec2 q, float angle, float a, float b, int n, gfx::Color c);

// A small fish; shine above 0.02 lays a white streak along it.
void fish(Vec2 p, float heading, float size, gfx::Color colour, float shine);

// The corals and sponges of walls and props.
void brainCoral(Vec2 p, float r, gfx::Color c);
void branchCoral(Vec2 p, float s, gfx::Color c, u32 seed);
void anemone(Vec2 p, float s, gfx::Color c, float t, u32 seed, bool withFish);
void tubeSponge(Vec2 p, float s, gfx::Color c, u32 seed);
void softCoral(Vec2 p, float s, gfx::Color c, float t, u32 seed);

// The sand colour of a floor cell in a room (-1 for none).
gfx::Color sandOf(const Ctx& c, int roomIndex);
// The decor kind of a floor cell, -1 for none.
int decorOf(const Ctx& c, int col, int row);
void decor(const Ctx& c, int col, int row, int kind, gfx::Color sand);

// A caustic line where it crosses a cell's right (vertical 0) or bottom edge.
struct Strand {
  float x, y;    // the crossing point
  float dx, dy;  // its direction
  float strength;
};
Vec2 causticNode(int col, int row, float time);
Strand strand(int col, int row, int vertical, float time);
// The same from the two nodes the edge lies between.
Strand strandBetween(int col, int row, int vertical, float time, Vec2 n1, Vec2 n2);

}  // namespace reef

class ReefArt final : public ThemeArt {
 public:
  struct Swimmer {
    zor::Vec2 pos;
    zor::Vec2 goal;
    float heading = 0;
    float speed = 60;
    float turnRate = 1;
    float orbit = 300;
    float sense = 1;
    float age = 0;
    float size = 100;
    float lookAhead = 120;
    float minDepth = 2.5f;
    float fade = 0;
    bool active = false;
  };
  struct ShoalFish {
    zor::Vec2 pos;
    zor::Vec2 slot;  // in the lead's frame: x ahead, y to its side
    float heading = 0;
    float size = 9;
    float follow = 3;
  };
  static constexpr int kFollowers = 22;
  struct Shoal {
    Swimmer lead;
    ShoalFish followers[kFollowers];
    gfx::Color colour = 0;
    float flipTimer = 6;
  };
  struct Jelly {
    zor::Vec2 pos;
    zor::Vec2 vel;
    float phase = 0;
    float rate = 2;
    float size = 10;
    float fade = 0;
    gfx::Color colour = 0;
    bool active = false;
  };
  struct Darters {
    zor::Vec2 pos;
    zor::Vec2 dir;
    float speed = 0;
    float age = 0;
    float turnTimer = 0;
    std::int32_t count = 0;
    std::uint32_t seed = 0;
    gfx::Color colour = 0;
    bool active = false;
  };

  ReefArt();
  ~ReefArt() override;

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

  // Depth in cells at a world point: 0 on the level, growing out into the
  // open water; 8 before the grid is built.
  float depthAt(zor::Vec2 p) const;
  // The grid value of any cell, off the grid its edge's value plus the
  // distance beyond the edge.
  float cellDepth(int col, int row) const;

  bool findOpen(const Ctx& c, zor::Vec2& out, float minDepth, bool outside);
  void place(const Ctx& c, Swimmer& s, bool respawn);
  void keepUp(const Ctx& c, Swimmer& s, float dt);
  void placeJelly(const Ctx& c, Jelly& j, bool respawn);
  void launchDarters(const Ctx& c, Darters& d);
  // One xorshift32 draw in 0..1.
  float random();

  void coralAt(const Ctx& c, int col, int row, std::uint32_t seed, int kind, zor::Vec2 pos, float size,
               float height) const;
  void clam(const Ctx& c, zor::Vec2 pos, std::uint32_t seed) const;

  void drawTurtle(const Swimmer& s) const;
  void drawManta(const Swimmer& s) const;
  void drawShoal(const Shoal& shoal, float time) const;
  void drawShark(const Swimmer& s) const;
  void drawJelly(const Jelly& j, float time) const;
  void drawDarters(const Darters& d, const Ctx& c) const;

  // The caustic net of one ground call, a few rows at a time: every node
  // and edge crossing is computed once however many floor cells share it.
  // Kept between frames so that drawing allocates nothing.
  struct CausticRows {
    struct Node {
      zor::Vec2 pos;
      int row;  // the row it was computed for
    };
    struct Edge {
      reef::Strand strand;
      int row;
    };
    std::vector<Node> nodes[3];  // by row mod 3, columns x0 - 1 to x1 + 1
    std::vector<Edge> down[2];   // bottom edges by row mod 2, columns x0 to x1
    std::vector<Edge> right;     // right edges, columns x0 - 1 to x1
  };

  std::vector<float> depth;
  std::int32_t cols = 0;
  std::int32_t rows = 0;
  bool built = false;
  std::uint32_t rng = 0x9e3779b9u;
  Swimmer swimmers[5];  // three sharks, the manta, the turtle
  Shoal shoals[2];
  Jelly jellies[7];
  Darters darters[3];
  float darterTimer = 1.5f;
  mutable CausticRows net;

 private:
  void buildDepth(const zor::Map& m);
  void setUp(const Ctx& c);
  void moveShoal(const Ctx& c, Shoal& s, float dt);
  void moveJelly(const Ctx& c, Jelly& j, float dt);
  void moveDarters(Darters& d, float dt);
  void secretRoom(const Ctx& c, const zor::Room& room, int index) const;
  void bossRoom(const Ctx& c, const zor::Room& room, int index) const;
  void caustics(const Ctx& c) const;
  void bubbles(const Ctx& c) const;
  void specks(const Ctx& c) const;
};

}  // namespace art

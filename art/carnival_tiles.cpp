// The Carnival's cells: plank boardwalks in the corridors, room floors by
// room type and style, a duck pond, brick-lined pits, tent canvas walls with
// valances, lanterns and chasing bulbs, board hoardings with picket fences,
// and the shadows and guy ropes on the void beside the walls. Tiles are read
// only through the map's bounds-checked lookup: off the map is Void.
#include <algorithm>
#include <cmath>

#include "art/carnival_internal.h"

namespace art {

using namespace carnival;

namespace {

using zor::Tile;

constexpr gfx::Color kNailHead = 0xff70808a;
constexpr gfx::Color kGap = 0xff101018;
constexpr gfx::Color kTrim = 0xff98aeb8;
constexpr gfx::Color kBrass = 0xff40a0c9;

float fl(int v) { return static_cast<float>(v); }

// True for Void or Wall; the wall painters treat both as a shut side that needs no trim or fence.
bool closed(const zor::Map& m, int col, int row) {
  const Tile t = m.tileAt(col, row);
  return t == Tile::Void || t == Tile::Wall;
}

// Returns -1, meaning no prop, both off the map and when propIndex doesn't hold one entry per
// tile, so litter then draws without a prop check.
int propAt(const zor::Map& m, int col, int row) {
  if (!m.inside(col, row) || m.propIndex.size() != m.tiles.size()) return -1;
  return m.propIndex[m.index(col, row)];
}

// The corridor a cell lies in decides the way its planks run and where the
// nails go: o < 0 and o > 0 are the two edges, 0 the middle or no corridor.
struct Boardwalk {
  bool upDown = false;
  int o = 0;
};

// Corridor k joins room k + 1 to that room's parent. If the corridor overlaps the parent's column
// span, it runs up or down and o counts columns from its edge. Example: a corridor at r.x = 10,
// three wide, gives o = -1, 0 and 1 for columns 10, 11 and 12. The first corridor that holds the
// cell wins.
Boardwalk boardwalkOf(const zor::Map& m, int col, int row) {
  const std::size_t rooms = m.rooms.size();
  // The rooms > 0 test keeps rooms - 1 from wrapping around when the map has no rooms.
  const std::size_t n = std::min(m.corridors.size(), rooms > 0 ? rooms - 1 : 0);
  for (std::size_t k = 0; k < n; ++k) {
    const zor::Rect& r = m.corridors[k];
    if (col < r.x || col >= r.x + r.w || row < r.y || row >= r.y + r.h) continue;
    const int parent = m.rooms[k + 1].parent;
    // A parent index outside the room list yields the default: planks across the cell and no
    // nails.
    if (parent < 0 || parent >= static_cast<int>(rooms)) return {};
    const zor::Room& p = m.rooms[parent];
    if (r.x + r.w <= p.x || p.x + p.w <= r.x) return {false, row - r.y - 1};
    return {true, col - r.x - 1};
  }
  return {};
}

// Five planks 7 pixels thick on an 8-pixel pitch fill the 40 pixels, and the dark base shows
// through as 1-pixel seams. The planks lie across the walk's direction.
void planks(int col, int row, const zor::Map& m, float v) {
  const float x = fl(col) * 40, y = fl(row) * 40;
  const Boardwalk w = boardwalkOf(m, col, row);
  const gfx::Color K = gfx::scale(0xff2a3445, v);
  gfx::rect(x, y, 40, 40, 0xff0c0e15);
  for (int k = 0; k < 5; ++k) {
    // The hash takes the plank's own row or column (5 per cell), so each plank gets its own shade
    // of five.
    const unsigned hp = w.upDown ? h(col, 5 * row + k, m.seed ^ 0xb0a7) : h(5 * col + k, row, m.seed ^ 0xb0a7);
    const gfx::Color P = gfx::scale(K, 0.88f + 0.05f * fu(hp % 5));
    if (w.upDown) {
      gfx::rect(x, y + 8 * fl(k), 40, 7, P);
      gfx::rect(x, y + 8 * fl(k), 40, 1.2f, gfx::scale(P, 1.15f));
    } else {
      gfx::rect(x + 8 * fl(k), y, 7, 40, P);
      gfx::rect(x + 8 * fl(k), y, 1.2f, 40, gfx::scale(P, 1.15f));
    }
  }
  if (w.o == 0) return;
  // Nails sit 7 pixels in from the edge that o points to: o = -1 is the corridor's first column or
  // row, so its nails hug that side.
  const float n = w.o < 0 ? 7.0f : 31.0f;
  for (int k = 0; k < 5; ++k) {
    if (w.upDown) gfx::rect(x + n, y + 8 * fl(k) + 3, 1.5f, 1.5f, kNailHead);
    else gfx::rect(x + 8 * fl(k) + 3, y + n, 1.5f, 1.5f, kNailHead);
  }
}

void boards(int col, int row, int room, const zor::Map& m, float v) {
  const float x = fl(col) * 40, y = fl(row) * 40;
  // The direction is fixed per room, not per cell, so a whole room's boards line up; boards run
  // across unless the value is a multiple of 3.
  const bool across = h(room, 1, m.seed) % 3 != 0;
  const gfx::Color J = gfx::scale(0xff242b3a, v);
  gfx::rect(x, y, 40, 40, kGap);
  for (int k = 0; k < 4; ++k) {
    const unsigned hk = across ? h(col, 4 * row + k, m.seed ^ 0x51a7) : h(4 * col + k, row, m.seed ^ 0x51a7);
    const gfx::Color N = gfx::scale(J, 0.88f + 0.05f * fu(hk % 5));
    // Gives a joint 5 to 34 pixels along the board. Only boards whose hk is a multiple of 3 get
    // one, and only across boards get the two nail dots beside it.
    const float joint = fu((hk / 16) % 30) + 5;
    if (across) {
      gfx::rect(x, y + 10 * fl(k), 40, 9, N);
      gfx::rect(x, y + 10 * fl(k), 40, 1.2f, gfx::scale(N, 1.12f));
      if (hk % 3 != 0) continue;
      const float at = x + joint;
      gfx::rect(at, y + 10 * fl(k), 1.2f, 9, kGap);
      gfx::rect(at - 3, y + 10 * fl(k) + 2, 1.3f, 1.3f, 0xff58606a);
      gfx::rect(at + 2, y + 10 * fl(k) + 6, 1.3f, 1.3f, 0xff58606a);
    } else {
      gfx::rect(x + 10 * fl(k), y, 9, 40, N);
      gfx::rect(x + 10 * fl(k), y, 1.2f, 40, gfx::scale(N, 1.12f));
      if (hk % 3 == 0) gfx::rect(x + 10 * fl(k), y + joint, 9, 1.2f, kGap);
    }
  }
}

void checker(int col, int row, float v) {
  const float x = fl(col) * 40, y = fl(row) * 40;
  // Cell parity picks one of two colours, and the 0.7-scaled rim and the 1.3-scaled top line give
  // each tile a raised edge.
  const gfx::Color C = gfx::scale((col + row) % 2 != 0 ? 0xff18303c : 0xff221a34, v);
  gfx::rect(x, y, 40, 40, gfx::scale(C, 0.7f));
  gfx::rect(x + 1, y + 1, 38, 38, C);
  gfx::rect(x + 1, y + 1, 38, 1.5f, gfx::scale(C, 1.3f));
}

// Glossy tiles with a sheen that passes diagonally across them.
void glossy(int col, int row, float v, float time) {
  const float x = fl(col) * 40, y = fl(row) * 40;
  const gfx::Color C = gfx::scale(0xff381c24, v);
  gfx::rect(x, y, 40, 40, 0xff1c0c12);
  gfx::rect(x + 1, y + 1, 38, 38, C);
  gfx::rect(x + 1, y + 1, 38, 1.5f, gfx::scale(C, 1.5f));
  // The phase runs from -20 to 90 and repeats every 2.2 / 0.35 seconds; col + row shifts it so the
  // sheen moves along diagonals. Example: f = 30 gives lo = 24 and hi = 30, a 6-pixel band from
  // the top edge to the left edge.
  const float f = std::fmod(0.35f * time + 0.12f * fl(col + row), 2.2f) * 50 - 20;
  if (!(f > 0 && f < 70)) return;
  const float hi = std::min(f, 40.0f), lo = std::max(f - 6, 0.0f);
  // For f above 46, lo exceeds the clamped hi of 40, so the band has left the tile and nothing is
  // drawn.
  if (!(lo < hi)) return;
  gfx::quad({x + lo, y + 1}, {x + hi, y + 1}, {x + 1, y + hi}, {x + 1, y + lo},
            gfx::alpha(0xffffb8d9, 0.09f * std::sin(zor::kPi * f / 70)));
}

// Squares that light up in a travelling wave.
void danceFloor(int col, int row, float v, float time) {
  const float x = fl(col) * 40, y = fl(row) * 40;
  gfx::rect(x, y, 40, 40, 0xff120a0e);
  for (int k = 0; k < 4; ++k) {
    const int sx = k & 1, sy = k / 2;
    const float qx = x + 20 * fl(sx) + 1, qy = y + 20 * fl(sy) + 1;
    // (k + sy) alternates as 0, 1, 1, 0 over the four quarters, so each cell is a 2 × 2 checker.
    const gfx::Color C = gfx::scale((k + sy) % 2 != 0 ? 0xff361b27 : 0xff2a2014, v);
    gfx::rect(qx, qy, 18, 18, C);
    gfx::rect(qx, qy, 18, 1, gfx::scale(C, 1.35f));
    const int M = 2 * col + sx, R = 2 * row + sy;
    // M and R number the quarters across the whole map, so the wave runs continuously from cell to
    // cell. A quarter glows only while s is above 0.75, at most 0.45 × 0.25 ≈ 0.11 alpha.
    const float s = std::sin(1.4f * time - 0.55f * fl(M) - 0.35f * fl(R));
    // The index 1 + (3R + M) % 4 only picks kBulbs entries 1 to 4.
    if (s > 0.75f)
      gfx::rect(qx + 1, qy + 1, 16, 16,
                gfx::alpha(kBulbs[1 + static_cast<unsigned>(3 * R + M) % 4], 0.45f * (s - 0.75f)));
  }
}

void diamonds(int col, int row, float v) {
  const float x = fl(col) * 40, y = fl(row) * 40;
  gfx::rect(x, y, 40, 40, gfx::scale(0xff201319, v));
  const Vec2 top{x + 20, y}, right{x + 40, y + 20}, bottom{x + 20, y + 40}, left{x, y + 20};
  // Each diamond touches its neighbours at the edge midpoints, and the base colour left in the
  // corners forms a second lattice between them.
  gfx::quad(top, right, bottom, left, gfx::scale((col + row) % 2 != 0 ? 0xff2a1830 : 0xff361e25, v));
  const gfx::Color edge = gfx::alpha(kBrass, 0.15f);
  gfx::line(top, right, 1, edge);
  gfx::line(right, bottom, 1, edge);
  gfx::line(bottom, left, 1, edge);
  gfx::line(left, top, 1, edge);
}

// Confetti, popcorn, a ticket, a spill or a cup on one floor cell in six.
void litter(int col, int row, const zor::Map& m) {
  const unsigned F = h(col, row, m.seed ^ 0x117e);
  // Residues 0 to 15 of 100 pass, sixteen in a hundred; a cell holding a prop is never littered.
  if (F % 100 > 15 || propAt(m, col, row) != -1) return;
  // Keeps the item's centre 9 to 30 pixels in, so most of it stays inside the cell.
  const Vec2 q{fl(col) * 40 + 9 + fu((F >> 8) % 22), fl(row) * 40 + 9 + fu((F >> 14) % 22)};
  // Residues 0 to 2 draw confetti, so it comes up three times as often as each other kind; 3 is
  // popcorn, 4 the ticket, 5 the spill and 6 the cup.
  switch ((F >> 20) % 7) {
    case 0: case 1: case 2: {
      const unsigned a[5] = {F, F >> 3, F >> 6, F >> 9, F >> 12};
      const unsigned b[5] = {(F >> 1) & 15, (F >> 5) & 15, (F >> 9) & 15, (F >> 13) & 15, (F >> 17) & 15};
      for (int j = 0; j < 5; ++j)
        gfx::box(q + Vec2{fu(a[j] % 18) - 9, fu(b[j]) - 8}, 3, 2, 1.1f * fl(j),
                 gfx::alpha(kConfetti[(F >> j) % 5], 0.55f));
      break;
    }
    case 3: {
      const unsigned a[5] = {F, F >> 3, F >> 6, F >> 9, F >> 12};
      const unsigned b[5] = {F >> 2, F >> 6, F >> 10, F >> 14, F >> 18};
      for (int j = 0; j < 5; ++j)
        gfx::circle(q + Vec2{fu(a[j] % 14) - 7, fu(b[j] % 12) - 6}, 1.8f, gfx::alpha(0xffb0dce8, 0.6f));
      break;
    }
    case 4: {
      // The ticket turns to one of seven angles, 0 to 2.4 radians in steps of 0.4, and its dark
      // strip turns with it.
      const float t = 0.4f * fu(F % 7);
      gfx::box(q, 11, 6, t, gfx::alpha(0xff4e38b8, 0.6f));
      gfx::box(q + dir(t) * 3, 1, 6, t, gfx::alpha(kBlack, 0.3f));
      break;
    }
    case 5:
      gfx::ellipse(q.x, q.y, 10, 6, gfx::alpha(0xff1a0e2a, 0.35f));
      gfx::ellipse(q.x + 6, q.y + 3, 4, 2.5f, gfx::alpha(0xff1a0e2a, 0.3f));
      break;
    default:
      gfx::box(q, 10, 6, 0.4f, gfx::alpha(0xffa8bcc8, 0.55f));
      gfx::box(q + Vec2{2, 0.8f}, 3, 6, 0.4f, gfx::alpha(0xff3f30c0, 0.5f));
      break;
  }
}

// The flags of a wall cell's four neighbours.
struct Around {
  bool up, down, left, right;
};

Around closedAround(const zor::Map& m, int col, int row) {
  // Off-map neighbours count as shut too, so a wall at the edge of the map gets no trim on that
  // side.
  return {closed(m, col, row - 1), closed(m, col, row + 1), closed(m, col - 1, row), closed(m, col + 1, row)};
}

void hoarding(const Ctx& c, int col, int row, const Around& shut) {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40;
  // One brightness per cell, between 0.94 and 1.04 of the base green.
  const gfx::Color W = gfx::scale(0xff444a26, 0.94f + 0.1f * fu(h(col, row, m.seed ^ 0xfe) & 0xffff) / 65535.0f);
  gfx::rect(x, y, 40, 40, gfx::scale(W, 0.6f));
  // Boards stand upright only in a wall running up and down: shut above and below, but open on at
  // least one side.
  const bool upright = shut.up && shut.down && !(shut.left && shut.right);
  for (int k = 0; k < 4; ++k) {
    const gfx::Color board = gfx::scale(W, k % 2 ? 0.9f : 1.0f);
    if (upright) gfx::rect(x + 1 + 10 * fl(k), y, 8.5f, 40, board);
    else gfx::rect(x, y + 1 + 10 * fl(k), 40, 8.5f, board);
  }
  if (!shut.up) gfx::rect(x, y, 40, 4, kTrim);
  if (!shut.left) gfx::rect(x, y, 4, 40, kTrim);
  if (!shut.right) gfx::rect(x + 36, y, 4, 40, gfx::scale(kTrim, 0.75f));
  if (m.tileAt(col, row - 1) == Tile::Void) gfx::rect(x, y, 40, 2, gfx::alpha(kBlack, 0.4f));
  // Only a wall face open below, toward the floor, gets the picket fence and the shadow at its
  // foot.
  if (shut.down) return;
  gfx::rect(x, y + 25, 40, 15, 0xff100c12);
  gfx::rect(x, y + 30, 40, 2, gfx::scale(kTrim, 0.55f));
  gfx::rect(x, y + 36, 40, 2, gfx::scale(kTrim, 0.5f));
  for (int k = 0; k < 5; ++k) {
    const float X = x + 1.5f + 8 * fl(k);
    gfx::rect(X, y + 28, 5, 12, gfx::scale(kTrim, 0.82f));
    gfx::rect(X, y + 28, 1.5f, 12, kTrim);
    gfx::tri({X, y + 28}, {X + 5, y + 28}, {X + 2.5f, y + 24.5f}, gfx::scale(kTrim, 0.9f));
  }
  gfx::gradientV(x, y + 34, 40, 6, gfx::alpha(kBlack, 0), gfx::alpha(kBlack, 0.35f));
}

void valance(const Ctx& c, int col, int row, const Canvas& K, unsigned g) {
  const float x = fl(col) * 40, y = fl(row) * 40;
  // Four half-brightness drops, then half discs at y + 25 in the other colour, give the scalloped
  // edge, with a trim bar over the seam.
  for (int k = 0; k < 4; ++k) gfx::rect(x + 10 * fl(k), y + 25, 10, 15, gfx::scale(k % 2 ? K.b : K.a, 0.5f));
  gfx::gradientV(x, y + 29, 40, 11, gfx::alpha(kBlack, 0), gfx::alpha(kBlack, 0.4f));
  for (int k = 0; k < 4; ++k) gfx::sector({x + 5 + 10 * fl(k), y + 25}, 5, 0, 180, 6, k % 2 ? K.a : K.b);
  gfx::rect(x, y + 24, 40, 2, K.trim);
  // When g is a multiple of 6, a lantern hangs from the valance.
  if (g % 6 != 0) return;
  gfx::rect(x + 18, y + 18, 4, 22, 0xff30405a);
  gfx::rect(x + 18, y + 18, 1.5f, 22, 0xff405a7a);
  // Z flickers between 0.7 and 1.0, its phase offset by the cell so neighbouring lanterns don't
  // pulse together.
  const float Z = 0.85f + 0.15f * std::sin(7 * c.time + 3 * fl(col) + fl(row));
  gfx::circle({x + 20, y + 29}, 3.2f, 0xff1a2a3a);
  gfx::circle({x + 20, y + 29}, 2.2f, gfx::scale(kWarm, Z));
  c.glow({x + 20, y + 33}, 34, gfx::alpha(kWarm, 0.22f * Z));
}

// One bulb in four lit, the pattern stepping seven times a second; one wall
// in nine has a faulty bulb that flickers and sheds sparks.
void marquee(const Ctx& c, int col, int row, const Canvas& K, unsigned g) {
  const float x = fl(col) * 40, y = fl(row) * 40, t = c.time;
  const gfx::Color m = gfx::scale(K.a, 0.5f);
  gfx::rect(x, y + 25, 40, 15, m);
  gfx::rect(x, y + 25, 40, 2.5f, K.trim);
  gfx::rect(x, y + 36, 40, 4, gfx::scale(m, 0.6f));
  // floor(7t) advances seven times a second, which moves the lit bulb one place per step.
  const long long step = static_cast<long long>(std::floor(7 * t));
  const bool faultyWall = g % 9 == 0;
  const int faultyBulb = static_cast<int>((g >> 4) & 3);
  for (int k = 0; k < 4; ++k) {
    const Vec2 at{x + 5 + 10 * fl(k), y + 32};
    gfx::circle(at, 2.6f, 0xff141a2a);
    // Since 4 × col is a multiple of 4, r depends only on k - step, so every marquee lights the
    // same bulb index at once. C++ % can be negative, hence the correction. Example: step = 5
    // gives r = (k - 5) % 4, which is 0 only for k = 1.
    long long r = (4LL * col + k - step) % 4;
    if (r < 0) r += 4;
    bool lit = r == 0;
    const bool faulty = faultyWall && k == faultyBulb;
    // The faulty bulb is forced dark except in 0.6 of every 3 units of its flicker phase, so it
    // shows only when its turn and that window coincide.
    if (faulty && std::fmod(2.3f * t + fl(col), 3.0f) > 0.6f) lit = false;
    gfx::circle(at, 2, lit ? kWarm : 0xff305a7a);
    if (lit) c.glow({at.x, y + 35}, 18, gfx::alpha(kWarm, 0.32f));
    if (faulty) c.spark(at);
  }
}

void canvasWall(const Ctx& c, int col, int row, int room, const Around& shut, unsigned g) {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const Canvas& K = roomCanvas(m, room);
  // Only true Wall tiles count here; Void beside a cell does not make it a side wall.
  const bool sideWall = m.tileAt(col - 1, row) == Tile::Wall || m.tileAt(col + 1, row) == Tile::Wall;
  // Stripes run up and down in a wall with a front or back face, and also in a fully enclosed cell
  // that has a wall to one side. A wall open only to the left or right gets horizontal stripes.
  const bool upDown = !(shut.up && shut.down) || (shut.left && shut.right && sideWall);
  const gfx::Color sheen = gfx::alpha(kWhite, 0.1f), clear = gfx::alpha(kWhite, 0);
  const gfx::Color shade0 = gfx::alpha(kBlack, 0.12f), shade1 = gfx::alpha(kBlack, 0.34f);
  if (upDown) {
    for (int k = 0; k < 4; ++k) gfx::rect(x + 10 * fl(k), y, 10, 40, k % 2 ? K.b : K.a);
    gfx::gradientV(x, y, 40, 20, sheen, clear);
    gfx::gradientV(x, y + 20, 40, 20, shade0, shade1);
    gfx::rect(x, y + 19.5f, 40, 1.5f, gfx::alpha(kWhite, 0.14f));
  } else {
    for (int k = 0; k < 4; ++k) gfx::rect(x, y + 10 * fl(k), 40, 10, k % 2 ? K.b : K.a);
    gfx::gradientH(x, y, 20, 40, sheen, clear);
    gfx::gradientH(x + 20, y, 20, 40, shade0, shade1);
    gfx::rect(x + 19.5f, y, 1.5f, 40, gfx::alpha(kWhite, 0.14f));
  }
  // Trim marks open edges; the right edge is darker to read as the side away from the light.
  if (!shut.up) gfx::rect(x, y, 40, 2, K.trim);
  if (!shut.left) gfx::rect(x, y, 2, 40, K.trim);
  if (!shut.right) gfx::rect(x + 38, y, 2, 40, gfx::scale(K.trim, 0.7f));
  if (m.tileAt(col, row - 1) == Tile::Void) gfx::rect(x, y, 40, 2, gfx::alpha(kBlack, 0.45f));
  if (m.tileAt(col - 1, row) == Tile::Void) gfx::rect(x, y, 2, 40, gfx::alpha(kBlack, 0.35f));
  if (m.tileAt(col + 1, row) == Tile::Void) gfx::rect(x + 38, y, 2, 40, gfx::alpha(kBlack, 0.45f));
  // A face toward the floor gets a valance or a marquee; cells shut below end here.
  if (shut.down) return;
  // Columns 3k to 3k + 2 of a row share their front.
  if (h(col / 3, row, m.seed ^ 0xb007) % 3 != 0) valance(c, col, row, K, g);
  else marquee(c, col, row, K, g);
}

}  // namespace

namespace carnival {

// Boss rooms always take kCanvas[0] and Secret rooms kCanvas[1]. Other rooms, and any index
// outside the list such as -1, hash to entry 0 for residues 0–4, 1 for 5–7 and 2 for 8–9.
const Canvas& roomCanvas(const zor::Map& m, int room) {
  if (room >= 0 && room < static_cast<int>(m.rooms.size())) {
    if (m.rooms[room].type == zor::RoomType::Boss) return kCanvas[0];
    if (m.rooms[room].type == zor::RoomType::Secret) return kCanvas[1];
  }
  const unsigned u = h(room, 11, m.seed ^ 0xca7b) % 10;
  return kCanvas[u < 5 ? 0 : u < 8 ? 1 : 2];
}

}  // namespace carnival

int wallRoom(const Ctx& c, int col, int row) {
  // Below is checked first, then above, left, right and the diagonals, so a wall between two rooms
  // takes the room beneath it.
  static constexpr int kAround[8][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  const int rooms = static_cast<int>(c.map->rooms.size());
  for (const auto& d : kAround) {
    const int i = c.roomAt(col + d[0], row + d[1]);
    if (i >= 0 && i < rooms) return i;
  }
  return -1;
}

void CarnivalArt::floor(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  // One brightness per cell between 0.93 and 1.03, passed to every pattern that takes v.
  const float v = 0.93f + 0.1f * fu(h(col, row, m.seed) & 0xffff) / 65535.0f;
  const int i = c.roomAt(col, row);
  // Cells outside every room are corridors and get the boardwalk.
  if (i < 0 || i >= static_cast<int>(m.rooms.size())) {
    planks(col, row, m, v);
  } else {
    const zor::Room& r = m.rooms[i];
    switch (r.type) {
      case zor::RoomType::Side: checker(col, row, v); break;
      case zor::RoomType::Secret: glossy(col, row, v, c.time); break;
      case zor::RoomType::Boss: sawdust(c, col, row, 0xff26324a); break;
      case zor::RoomType::Start: boards(col, row, i, m, v); break;
      default:
        switch (r.style) {
          case 1: sawdust(c, col, row, 0xff2a3846); break;
          case 2: danceFloor(col, row, v, c.time); break;
          case 3: diamonds(col, row, v); break;
          default: boards(col, row, i, m, v); break;
        }
        break;
    }
  }
  // Litter goes over the floor pattern, and the wall shadow over both.
  litter(col, row, m);
  c.wallShadow(col, row);
}

void CarnivalArt::sawdust(const Ctx& c, int col, int row, gfx::Color base) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const unsigned s = m.seed ^ 0x5d;
  // Colours come from noise at the cell's corner pixels, so neighbouring cells share corner
  // colours and the two shaded triangles join without seams.
  auto corner = [&](float px, float py) { return gfx::scale(base, 0.88f + 0.22f * gfx::patchNoise(px, py, 150, s)); };
  const gfx::Color c00 = corner(x, y), c10 = corner(x + 40, y), c01 = corner(x, y + 40), c11 = corner(x + 40, y + 40);
  gfx::tri({x, y}, c00, {x + 40, y}, c10, {x + 40, y + 40}, c11);
  gfx::tri({x, y}, c00, {x + 40, y + 40}, c11, {x, y + 40}, c01);
  const unsigned g = h(col, row, m.seed ^ 0x5a7d);
  struct Chip {
    int a, b;
    float w;
    float k;
  };
  // Each chip reads g at its own pair of bit shifts, and % 36 keeps it 2 to 37 pixels into the
  // cell; widths and brightness alternate between darker and lighter chips.
  static constexpr Chip kChips[6] = {{0, 2, 2, 0.7f},    {5, 7, 3, 1.35f},   {10, 12, 2, 1.35f},
                                     {15, 17, 3, 0.7f},  {20, 22, 2, 1.35f}, {25, 27, 3, 1.35f}};
  for (const Chip& chip : kChips)
    gfx::rect(x + 2 + fu((g >> chip.a) % 36), y + 2 + fu((g >> chip.b) % 36), chip.w, 1.5f, gfx::scale(base, chip.k));
}

void CarnivalArt::water(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40, t = c.time;
  gfx::rect(x, y, 40, 40, 0xff5e4017);
  // Salt 5, not the map seed: the ripples are the same in every level.
  const unsigned hw = h(col, row, 5);
  // The per-cell offset of up to 2π desynchronises the ripples of neighbouring cells.
  const float P = 1.5f * t + 6.28f * fu(hw & 0xffff) / 65535.0f;
  const gfx::Color ripple = gfx::alpha(0xffffdf8f, 0.26f + 0.12f * std::sin(1.3f * P));
  gfx::rect(x + 6 + 5 * std::sin(0.7f * P), y + 10 + 3 * std::sin(P), 16, 2, ripple);
  gfx::rect(x + 6 + 5 * std::sin(0.7f * P + 2), y + 28 + 3 * std::sin(P + 1), 16, 2, ripple);
  const gfx::Color L = kBulbs[h(col, row, m.seed) % 5];
  gfx::rect(x + 20 + 6 * std::sin(0.5f * P), y + 22, 9, 1.5f, gfx::alpha(L, 0.3f + 0.15f * std::sin(2.1f * P)));

  const unsigned hd = h(col, row, m.seed ^ 0xd0c4);
  // A duck swims in cells whose low two bits of hd are zero.
  if ((hd & 3) == 0) {
    // hd & 0x3c is a multiple of 4 up to 60, giving a starting angle of 0 to 6.0 radians on the 9
    // × 6 pixel ellipse.
    const float a = 0.1f * fu(hd & 0x3c) + 0.5f * t;
    const Vec2 d{x + 20 + 9 * std::cos(a), y + 20 + 6 * std::sin(a)};
    // The x position moves by -sin(a), so f = 1 while the duck heads right and -1 while it heads
    // left. Head, beak and eye sit on the +f side and the tail on the -f side; b bobs it by up to
    // 0.6 pixels.
    const float f = std::sin(a) <= 0 ? 1.0f : -1.0f, b = 0.6f * std::sin(3 * t + fu(hd % 9));
    gfx::ellipseLines(d.x, d.y + 3, 10, 4, gfx::alpha(0xffffdf8f, 0.35f));
    gfx::ellipse(d.x, d.y + 1 + b, 7, 4, 0xff229ac9);
    gfx::ellipse(d.x, d.y + b, 6.5f, 3.5f, 0xff3ec9f2);
    gfx::tri({d.x - 6 * f, d.y + b - 1}, {d.x - 9 * f, d.y + b - 4}, {d.x - 4 * f, d.y + b - 2}, 0xff3ec9f2);
    gfx::circle({d.x + 4 * f, d.y + b - 4}, 3, 0xff5ad6f7);
    gfx::tri({d.x + 6.5f * f, d.y + b - 4.5f}, {d.x + 9.5f * f, d.y + b - 3.5f}, {d.x + 6.5f * f, d.y + b - 2.5f},
             0xff2a74e8);
    gfx::circle({d.x + 4.8f * f, d.y + b - 5}, 0.8f, 0xff10141a);
  }

  constexpr gfx::Color kRim = 0xff4e38b8;
  // Edges facing non-water get a rim: the far side gets a shadowed lip, and the near side a
  // lighter ledge.
  if (m.tileAt(col, row - 1) != Tile::Water) {
    gfx::rect(x, y, 40, 4, kRim);
    gfx::rect(x, y + 4, 40, 1.5f, gfx::alpha(kBlack, 0.4f));
  }
  if (m.tileAt(col, row + 1) != Tile::Water) gfx::rect(x, y + 37, 40, 3, 0xffa8c8d8);
  if (m.tileAt(col - 1, row) != Tile::Water) gfx::rect(x, y, 3, 40, kRim);
  if (m.tileAt(col + 1, row) != Tile::Water) gfx::rect(x + 37, y, 3, 40, kRim);
}

void CarnivalArt::pit(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const unsigned hp = h(col, row, m.seed ^ 0x9177);
  auto isPit = [&](int cc, int rr) { return m.tileAt(cc, rr) == Tile::Pit; };
  constexpr gfx::Color kHole = 0xff080204;
  gfx::rect(x, y, 40, 40, kHole);
  // A pit's back edge shows a wall fading into the dark; hp divisible by 3 adds the extra panel.
  if (!isPit(col, row - 1)) {
    gfx::gradientV(x, y, 40, 20, 0xff181e2a, kHole);
    gfx::gradientV(x + 7, y, 5, 24, 0xff1e2a3a, kHole);
    gfx::gradientV(x + 27, y, 5, 24, 0xff1e2a3a, kHole);
    if (hp % 3 == 0) {
      gfx::rect(x + 5, y + 1, 30, 10, 0xff18222e);
      for (int k = 0; k < 3; ++k) gfx::rect(x + 6 + 10 * fl(k), y + 2, 8, 8, 0xff202e3e);
      gfx::rect(x + 9, y, 4, 3, 0xff50606a);
      gfx::rect(x + 27, y, 4, 3, 0xff50606a);
    }
  }
  constexpr gfx::Color kBrick = 0xff28384a;
  // Each brick juts 2 to 8 pixels, read from three bits of hp per brick; each edge starts at a
  // different shift, so edges differ.
  auto jut = [](unsigned bits, int k) { return fu((bits >> (3 * k)) % 7 + 2); };
  if (!isPit(col, row + 1)) {
    for (int k = 0; k < 4; ++k) {
      const float e = jut(hp >> 4, k);
      gfx::rect(x + 10 * fl(k), y + 40 - e, 9, e, kBrick);
      gfx::rect(x + 10 * fl(k), y + 40 - e, 9, 1, 0xff38506a);
    }
  }
  if (!isPit(col - 1, row))
    for (int k = 0; k < 4; ++k) gfx::rect(x, y + 10 * fl(k), jut(hp >> 8, k), 9, kBrick);
  if (!isPit(col + 1, row)) {
    for (int k = 0; k < 4; ++k) {
      const float e = jut(hp >> 12, k);
      gfx::rect(x + 40 - e, y + 10 * fl(k), e, 9, kBrick);
    }
  }
}

void CarnivalArt::wall(const Ctx& c, int col, int row) const {
  const Around shut = closedAround(*c.map, col, row);
  // The same g goes to both valance and marquee, so the lantern and faulty-bulb choices stay fixed
  // per cell.
  const unsigned g = h(col, row, c.map->seed ^ 0x3a11);
  const int i = wallRoom(c, col, row);
  if (i < 0) hoarding(c, col, row, shut);
  else canvasWall(c, col, row, i, shut, g);
}

// Only cells beside a wall: its shadow, the back of what stands above, and
// now and then a guy rope pegged into the ground.
void CarnivalArt::outside(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  auto wallAt = [&](int cc, int rr) { return m.tileAt(cc, rr) == Tile::Wall; };
  const bool up = wallAt(col, row - 1), down = wallAt(col, row + 1), left = wallAt(col - 1, row),
             right = wallAt(col + 1, row);
  // Only a Wall neighbour counts; cells next to Void alone draw nothing.
  if (!up && !down && !left && !right) return;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const gfx::Color dark = gfx::alpha(kBlack, 0.45f), none = gfx::alpha(kBlack, 0);
  if (left) gfx::gradientH(x, y, 16, 40, dark, none);
  if (right) gfx::gradientH(x + 24, y, 16, 40, none, dark);
  if (down) gfx::gradientV(x, y + 30, 40, 10, none, gfx::alpha(kBlack, 0.35f));
  // A wall above shows its back: a dark band for a hoarding, or dimmed canvas stripes when the
  // wall belongs to a room.
  if (up) {
    const int j = wallRoom(c, col, row - 1);
    if (j < 0) {
      gfx::rect(x, y, 40, 9, 0xff1e2014);
      gfx::rect(x, y + 3, 40, 1.5f, 0xff303422);
    } else {
      const Canvas& K = roomCanvas(m, j);
      for (int k = 0; k < 4; ++k) gfx::rect(x + 10 * fl(k), y, 10, 12, gfx::scale(k % 2 ? K.b : K.a, 0.28f));
    }
    gfx::gradientV(x, y + 12, 40, 18, gfx::alpha(kBlack, 0.5f), none);
  }
  const unsigned go = h(col, row, m.seed ^ 0x6e7a);
  // Residues 0 and 1 of 5 get a rope, two in five cells beside a wall.
  if (go % 5 > 1) return;
  const float t = fu((go >> 3) % 24) + 8, u = fu((go >> 9) % 13) - 6;
  Vec2 a, b;
  // The rope runs from the first wall side found, in the order above, below, left, right, out 8 to
  // 31 pixels along the edge, slanting by up to 6 pixels to the peg.
  if (up) a = {x + t, y + 11}, b = {x + t + u, y + 33};
  else if (down) a = {x + t, y + 40}, b = {x + t + u, y + 12};
  else if (left) a = {x, y + t}, b = {x + 27, y + t + u};
  else a = {x + 40, y + t}, b = {x + 13, y + t + u};
  gfx::line(a, b, 1.2f, gfx::alpha(0xff7a8e9c, 0.4f));
  gfx::rect(b.x - 1.5f, b.y - 2, 3, 4, 0xff1e2a3a);
}

}  // namespace art

// The Warship's cells: steel plating and teak planks in the rooms with their
// decals, corridor gratings, decks awash, burning holes and hatch shafts,
// bulkheads seen from above, and around the level the outer deck that ends
// in the hull's side, foam and wake over the sea.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/warship_internal.h"

namespace art {

using namespace warship;

namespace {

using zor::Tile;

// True when the map's tile at (col, row) equals t.
bool is(const zor::Map& m, int col, int row, Tile t) { return m.tileAt(col, row) == t; }

int propAt(const zor::Map& m, int col, int row) {
  // Returns −1 outside the map or when propIndex doesn't hold one entry per tile, so callers treat
  // either case as no prop.
  if (!m.inside(col, row) || m.propIndex.size() != m.tiles.size()) return -1;
  return m.propIndex[static_cast<std::size_t>(m.index(col, row))];
}

// One rule for floor and pit: a room's pits are all burning or all hatches.
bool burning(const Ctx& c, int col, int row) {
  const int room = c.roomAt(col, row);
  // Cells outside any room always count as burning; inside a room one hash bit of the room index
  // decides, so all of a room's pits agree and the floor shading beside them matches.
  return room < 0 || (gfx::hash2(room, 11, c.map->seed ^ 0x4a7) & 1) == 1;
}
bool burningPit(const Ctx& c, int col, int row) { return is(*c.map, col, row, Tile::Pit) && burning(c, col, row); }

// How a room's floor is drawn: teak planks or steel plating, plating's base colour (not used for
// planks), and whether plating gets a tread pattern.
struct FloorLook {
  bool planks;
  gfx::Color base;
  bool tread;
};
FloorLook floorLook(const zor::Room& r) {
  switch (r.type) {
    case zor::RoomType::Start: return {false, 0xff69625a, false};
    case zor::RoomType::Boss: return {false, 0xff59585d, false};
    case zor::RoomType::Secret: return {false, 0xff4f4344, true};
    case zor::RoomType::Side: return {true, 0, false};
    // Other room types go by style: 0 and 4 are planked, 3 is tread plating, any other style plain
    // plating.
    default:
      if (r.style == 0 || r.style == 4) return {true, 0, false};
      if (r.style == 3) return {false, 0xff605a53, true};
      return {false, 0xff69625a, false};
  }
}

// Five 8-unit boards per cell; the overall shade follows patch noise and each board's shade comes
// from a hash.
void planks(const Ctx& c, int col, int row) {
  const unsigned seed = c.map->seed;
  const float x0 = fl(col) * 40, y0 = fl(row) * 40;
  const gfx::Color s = gfx::mix(0xff50687a, 0xff6d767a, 0.15f + 0.55f * gfx::patchNoise(x0, y0, 210, seed ^ 0x7e));
  for (int i = 0; i < 5; ++i) {
    const float y = y0 + 8 * fl(i);
    // v rises by one per column, so for non-negative v the value v / 3 stays fixed over three
    // neighbouring columns and a board runs three cells; the 2·i term staggers the butt joints
    // between boards.
    const int v = col + 10 * row + 2 * i;
    const gfx::Color p = gfx::scale(s, 0.87f + 0.17f * frac16(gfx::hash2(v / 3, 5 * row + i, seed ^ 0x9d)));
    gfx::rect(x0, y, 40, 8, p);
    gfx::rect(x0, y, 40, 1.3f, gfx::alpha(0xff1b232a, 0.85f));
    // A nail marks a board run's right end (v % 3 == 2); the joint line and another nail mark its
    // left end (v % 3 == 0).
    if (v % 3 == 2) gfx::circle({x0 + 37, y + 4.6f}, 1, gfx::scale(p, 0.78f));
    if (v % 3 == 0) {
      gfx::rect(x0, y, 1.3f, 8, 0xff1b232a);
      gfx::circle({x0 + 4, y + 4.6f}, 1, gfx::scale(p, 0.78f));
    }
  }
}

// A hatch's coaming along one side (0 above, 1 below, 2 left, 3 right): a
// dark band with four amber hazard stripes.
void coaming(float x0, float y0, int side) {
  constexpr gfx::Color kBand = 0xff2c2824;
  // Only the bands below and on the right are offset, by 35, so each 5-unit band hugs its own side
  // inside the cell.
  constexpr float kAt[4][2] = {{0, 0}, {0, 35}, {0, 0}, {35, 0}};
  if (side < 2)
    gfx::rect(x0, y0 + kAt[side][1], 40, 5, kBand);
  else
    gfx::rect(x0 + kAt[side][0], y0, 5, 40, kBand);
  // Stripes start 1, 11, 21 and 31 units along the side and slant 4 units across the band's 5-unit
  // depth.
  for (int k = 0; k < 4; ++k) {
    const float s = 1 + 10 * fl(k);
    switch (side) {
      case 0: gfx::quad({x0 + s, y0 + 5}, {x0 + s + 5, y0 + 5}, {x0 + s + 9, y0}, {x0 + s + 4, y0}, kAmber); break;
      case 1:
        gfx::quad({x0 + s, y0 + 40}, {x0 + s + 5, y0 + 40}, {x0 + s + 9, y0 + 35}, {x0 + s + 4, y0 + 35}, kAmber);
        break;
      case 2: gfx::quad({x0, y0 + s}, {x0, y0 + s + 5}, {x0 + 5, y0 + s + 9}, {x0 + 5, y0 + s + 4}, kAmber); break;
      default:
        gfx::quad({x0 + 35, y0 + s}, {x0 + 35, y0 + s + 5}, {x0 + 40, y0 + s + 9}, {x0 + 40, y0 + s + 4}, kAmber);
        break;
    }
  }
}

}  // namespace

// Fills the part of a 40-unit cell where the corner values z, top-left, top-right, bottom-right,
// bottom-left, interpolated along its edges, lie below level.
void warship::fillBelow(float x, float y, const float z[4], float level, gfx::Color c) {
  const Vec2 p[4] = {{x, y}, {x + 40, y}, {x + 40, y + 40}, {x, y + 40}};
  int in = 0;
  // in counts corners below the level: all four fill the square, none draw nothing.
  for (int k = 0; k < 4; ++k) in += z[k] < level;
  if (in == 4) {
    gfx::rect(x, y, 40, 40, c);
    return;
  }
  if (in == 0) return;
  Vec2 q[8];
  int n = 0;
  // Walks the edges clockwise, keeping each corner below the level and adding the point where an
  // edge crosses it; a crossing needs the two values to differ, so the division never sees zero.
  for (int k = 0; k < 4; ++k) {
    const int e = (k + 1) % 4;
    const bool a = z[k] < level, b = z[e] < level;
    if (a) q[n++] = p[k];
    if (a != b) q[n++] = p[k] + (p[e] - p[k]) * ((level - z[k]) / (z[e] - z[k]));
  }
  // The kept points are fanned into triangles from the first; z = {0, 1, 1, 0} at level 0.5 keeps
  // the top-left corner, (x+20, y), (x+20, y+40) and the bottom-left corner, the cell's left half.
  for (int k = 1; k + 1 < n; ++k) gfx::tri(q[0], q[k], q[k + 1], c);
}

void WarshipArt::plating(const Ctx& c, int col, int row, gfx::Color base, bool tread) {
  const unsigned seed = c.map->seed;
  const float x0 = fl(col) * 40, y0 = fl(row) * 40;
  const float n = gfx::patchNoise(x0, y0, 170, seed ^ 0x51);
  // Each plate's shade mixes broad patch noise with a small per-cell hash term.
  const gfx::Color plate = gfx::scale(base, 0.9f + 0.14f * n + 0.04f * frac16(gfx::hash2(col, row, seed)));
  gfx::rect(x0, y0, 40, 40, plate);
  const gfx::Color dark = gfx::scale(plate, 0.7f), light = gfx::scale(plate, 1.13f), rivet = gfx::scale(plate, 1.22f);
  // Every cell gets a dark seam with a light edge along its top.
  gfx::rect(x0, y0, 40, 1.5f, dark);
  gfx::rect(x0, y0 + 1.5f, 40, 1, light);
  // Plates two cells wide, staggered like bricks.
  if ((col + row) % 2 == 0) {
    gfx::rect(x0, y0, 1.5f, 40, dark);
    gfx::rect(x0 + 1.5f, y0, 1, 40, light);
    for (int k = 0; k < 4; ++k) gfx::rect(x0 + 4.5f, y0 + 5.5f + 9.5f * fl(k), 1.6f, 1.6f, rivet);
  }
  // Tread plating gets a 3 by 3 grid of raised bars, the middle column tilted the other way, and
  // skips the grime specks.
  if (tread) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        gfx::box({x0 + 8 + 12 * fl(i), y0 + 8 + 12 * fl(j)}, 6, 1.8f, i == 1 ? -0.7f : 0.7f, gfx::scale(plate, 1.16f));
    return;
  }
  const unsigned h = gfx::hash2(col, row, seed ^ 0xa3);
  // Five grime specks take overlapping bit slices of the hash for positions 3..36 across and 4..36
  // down.
  for (unsigned k = 0; k < 5; ++k)
    gfx::rect(x0 + 3 + fu((h >> (5 * k)) % 34), y0 + 4 + fu((h >> (5 * k + 2)) % 33), 1.3f, 1.3f,
              gfx::alpha(kBlack, 0.16f));
}

void WarshipArt::decal(int col, int row, unsigned seed, bool onPlanks) const {
  // This is the same seed ^ 0xc1 hash that floor uses to decide whether a decal appears; the kind
  // comes from bits 20 and up.
  const unsigned h = gfx::hash2(col, row, seed ^ 0xc1);
  const float x0 = fl(col) * 40, y0 = fl(row) * 40;
  // The decal's centre lies 10..29 units into the cell on each axis.
  const Vec2 p{x0 + 10 + fu((h >> 8) % 20), y0 + 10 + fu((h >> 14) % 20)};
  // Nine kinds; case 4, case 5 and the default draw one thing on planks and another on plating.
  switch ((h >> 20) % 9) {
    case 0:  // drain
      gfx::gradientV(p.x - 1.5f, p.y + 3, 3, 12, gfx::alpha(0xff2c4a7a, 0.45f), gfx::alpha(0xff2c4a7a, 0));
      gfx::circle(p, 5.5f, 0xff34302a);
      gfx::ring(p, 5.5f, 1.2f, 0xff8b837a);
      for (const float d : {-2.2f, 0.0f, 2.2f}) gfx::rect(p.x - 3, p.y + d - 0.5f, 6, 1, 0xff7b736a);
      break;
    case 1:  // pad eye
      gfx::rect(p.x - 4, p.y - 1.5f, 8, 3, 0xff4e473f);
      gfx::ring({p.x, p.y - 2.5f}, 3.2f, 1.4f, 0xff8e867d);
      break;
    case 2:  // scorch
      gfx::circle(p, 10, gfx::alpha(kBlack, 0.24f));
      gfx::circle(p + Vec2{3, -2}, 6, gfx::alpha(kBlack, 0.22f));
      for (unsigned k = 0; k < 4; ++k) {
        const float a = fu((h >> (3 * k)) & 7) * 0.8f;
        gfx::line(p, p + dirOf(a) * 14, 1.5f, gfx::alpha(kBlack, 0.15f));
      }
      break;
    case 3: {  // chain
      // The chain's three links are 12 units apart and follow a small wave whose phase comes from
      // the hash.
      const float q = fu(h % 5);
      for (int k = 0; k < 3; ++k) {
        const float x = p.x - 15 + 12 * fl(k);
        const float y = p.y + 2 * std::sin(q + 2.2f * fl(k));
        gfx::ellipse(x, y, 4, 2.6f, 0xff36322e);
        gfx::ellipse(x, y, 2, 0.9f, gfx::scale(0xff69625a, 0.9f));
        gfx::rect(x + 2.5f, p.y + 2 * std::sin(q + 1.1f + 2.2f * fl(k)) - 1, 7, 2, 0xff524d47);
      }
      break;
    }
    case 4:
      if (onPlanks) {  // brass plug
        gfx::circle(p, 6, 0xff326a7e);
        gfx::circle(p, 4.6f, 0xff48a5c9);
        gfx::rect(p.x - 2.5f, p.y - 0.6f, 5, 1.2f, 0xff2a5a6e);
      } else {  // hatch
        gfx::rect(p.x - 11, p.y - 9, 22, 18, 0xff423c35);
        gfx::rect(p.x - 9.5f, p.y - 7.5f, 19, 15, 0xff7b736a);
        gfx::rect(p.x - 9.5f, p.y - 7.5f, 19, 1.5f, 0xff978f86);
        for (const Vec2 hinge : {Vec2{-12.5f, -6}, Vec2{-12.5f, 4}, Vec2{10, -6}, Vec2{10, 4}})
          gfx::rect(p.x + hinge.x, p.y + hinge.y, 2.5f, 3, 0xff37322c);
        gfx::rect(p.x - 4, p.y - 0.8f, 8, 1.6f, 0xff47413a);
      }
      break;
    case 5:
      if (onPlanks) {  // knot
        gfx::ellipse(p.x, p.y, 3.5f, 1.8f, gfx::alpha(0xff1b232a, 0.35f));
      } else {  // stencilled number
        gfx::text(std::to_string((h >> 4) % 89 + 10), p.x - 8, p.y - 5, 10, gfx::alpha(kCream, 0.3f));
      }
      break;
    case 6: {  // brass casings
      const float w = fu((h >> 2) % 3);
      // Five casings scatter over about 16 by 12 units, each turned 1.3 rad more than the last
      // from a base angle.
      for (unsigned k = 0; k < 5; ++k)
        gfx::box({p.x + fu((h >> (3 * k)) & 15) - 8, p.y + fu((h >> (4 * k + 1)) % 12) - 6}, 6, 2.2f,
                 w + 1.3f * fu(k), 0xff48a5c9);
      break;
    }
    case 7:  // stain
      gfx::ellipse(p.x, p.y, 12, 7, gfx::alpha(0xff26221e, 0.32f));
      gfx::ellipse(p.x - 3, p.y - 1, 5, 2, gfx::alpha(0xffc8b69f, 0.18f));
      break;
    default:
      if (onPlanks) {  // rope end
        gfx::line({p.x - 10, p.y + 2}, {p.x - 2, p.y - 3}, 1.6f, kRope);
        gfx::line({p.x - 2, p.y - 3}, {p.x + 9, p.y + 1}, 1.6f, kRope);
        gfx::circle({p.x + 9, p.y + 1}, 2.2f, gfx::scale(kRope, 0.8f));
      } else {  // patch plate
        gfx::rect(p.x - 8, p.y - 6, 16, 12, gfx::scale(0xff69625a, 0.96f));
        gfx::rectLines({p.x - 8, p.y - 6, 16, 12}, 1.5f, gfx::scale(0xff69625a, 1.2f));
      }
      break;
  }
}

// A steel grating whose bars run across the corridor, amber edges along walls.
void WarshipArt::corridor(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x0 = fl(col) * 40, y0 = fl(row) * 40;
  bool decided = false, horizontal = false;
  // The first non-square corridor rectangle containing the cell sets the direction by its longer
  // side; square ones decide nothing.
  for (const zor::Rect& r : m.corridors) {
    if (col < r.x || row < r.y || col >= r.x + r.w || row >= r.y + r.h || r.w == r.h) continue;
    horizontal = r.h < r.w;
    decided = true;
    break;
  }
  // Otherwise a wall directly above or below means the corridor runs horizontally.
  if (!decided) horizontal = is(m, col, row - 1, Tile::Wall) || is(m, col, row + 1, Tile::Wall);
  gfx::rect(x0, y0, 40, 40, 0xff2d2822);
  const gfx::Color bar = gfx::scale(0xff6a6158, 0.94f + 0.08f * frac16(gfx::hash2(col, row, m.seed ^ 0x6a)));
  const gfx::Color rail = gfx::scale(0xff6a6158, 0.82f);
  if (horizontal) {
    // In a horizontal corridor the eight bars stand upright, crossing its length, with rails along
    // the top, middle and left.
    for (int k = 0; k < 8; ++k) gfx::rect(x0 + 2 + 5 * fl(k), y0, 2.2f, 40, bar);
    gfx::rect(x0, y0, 40, 2.5f, rail);
    gfx::rect(x0, y0 + 19, 40, 1.5f, gfx::scale(rail, 0.9f));
    gfx::rect(x0, y0, 1.5f, 40, rail);
  } else {
    for (int k = 0; k < 8; ++k) gfx::rect(x0, y0 + 2 + 5 * fl(k), 40, 2.2f, bar);
    gfx::rect(x0, y0, 2.5f, 40, rail);
    gfx::rect(x0 + 19, y0, 1.5f, 40, gfx::scale(rail, 0.9f));
    gfx::rect(x0, y0, 40, 1.5f, rail);
  }
  const gfx::Color amber = gfx::alpha(kAmber, 0.75f);
  // A 4-unit amber edge marks each side that touches a wall.
  if (is(m, col, row - 1, Tile::Wall)) gfx::rect(x0, y0, 40, 4, amber);
  if (is(m, col, row + 1, Tile::Wall)) gfx::rect(x0, y0 + 36, 40, 4, amber);
  if (is(m, col - 1, row, Tile::Wall)) gfx::rect(x0, y0, 4, 40, amber);
  if (is(m, col + 1, row, Tile::Wall)) gfx::rect(x0 + 36, y0, 4, 40, amber);
}

void WarshipArt::floor(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x0 = fl(col) * 40, y0 = fl(row) * 40;
  const int room = c.roomAt(col, row);
  // A valid room index picks planks or plating from the room's look; cells in no room get the
  // corridor grating.
  if (room >= 0 && room < static_cast<int>(m.rooms.size())) {
    const FloorLook look = floorLook(m.rooms[static_cast<std::size_t>(room)]);
    if (look.planks)
      planks(c, col, row);
    else
      plating(c, col, row, look.base, look.tread);
    const unsigned h = gfx::hash2(col, row, m.seed ^ 0xc1);
    // About one room cell in ten, hash values 0..9, gets a decal, and only when no prop stands on
    // it.
    if (h % 100 <= 9 && propAt(m, col, row) < 0) decal(col, row, m.seed, look.planks);
  } else {
    corridor(c, col, row);
  }
  const gfx::Color dark = gfx::alpha(0xff0d1014, 0.45f), clear = gfx::alpha(0xff0d1014, 0);
  // A 16-unit shadow darkens each edge next to a burning pit; hatch pits cast none.
  if (burningPit(c, col, row - 1)) gfx::gradientV(x0, y0, 40, 16, dark, clear);
  if (burningPit(c, col, row + 1)) gfx::gradientV(x0, y0 + 24, 40, 16, clear, dark);
  if (burningPit(c, col - 1, row)) gfx::gradientH(x0, y0, 16, 40, dark, clear);
  if (burningPit(c, col + 1, row)) gfx::gradientH(x0 + 24, y0, 16, 40, clear, dark);
  // The wall shadow goes last so it lies over the floor and the pit shading.
  c.wallShadow(col, row);
}

void WarshipArt::water(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x0 = fl(col) * 40, y0 = fl(row) * 40, t = c.time;
  // The flooded deck keeps plating's seams under the water: a top seam on every cell and a left
  // one where col + row is even.
  gfx::rect(x0, y0, 40, 40, gfx::scale(0xff93752f, 0.95f + 0.08f * frac16(gfx::hash2(col, row, m.seed ^ 0x3f))));
  gfx::rect(x0, y0, 40, 1.5f, gfx::alpha(kBlack, 0.16f));
  if ((col + row) % 2 == 0) gfx::rect(x0, y0, 1.5f, 40, gfx::alpha(kBlack, 0.16f));
  // g is a slow wave travelling across the map, shared by the tint, the streaks' sideways sway and
  // the bubbles.
  const float g = std::sin(0.45f * fl(col) + 1.25f * t + 0.2f * fl(row));
  gfx::rect(x0, y0, 40, 40, gfx::alpha(0xffeed88a, 0.08f + 0.06f * g));
  const float ph = 1.9f * t + 6.28f * frac16(gfx::hash2(col, row, 5));
  for (int k = 0; k < 3; ++k) {
    const float kf = fl(k);
    // Three light streaks per cell 12 units apart, each bobbing and shimmering with its own phase.
    gfx::rect(x0 + 4 + 5 * g + 4 * std::sin(0.7f * ph + 2.3f * kf), y0 + 7 + 12 * kf + 3 * std::sin(ph + 1.7f * kf),
              12 + 7 * frac16(gfx::hash2(col + k, row, 9)), 1.8f,
              gfx::alpha(0xfffaf0c2, 0.32f + 0.15f * std::sin(1.3f * ph + kf)));
  }
  // Foam along sides that border anything but water is 2..5 units wide and pulses with a phase
  // from the cell's position.
  const float f = 3.5f + 1.5f * std::sin(2.6f * t + 3 * fl(col) + 5 * fl(row));
  const gfx::Color foam = gfx::alpha(kFoam, 0.6f);
  if (!is(m, col, row - 1, Tile::Water)) gfx::rect(x0, y0, 40, f, foam);
  if (!is(m, col, row + 1, Tile::Water)) gfx::rect(x0, y0 + 40 - f, 40, f, foam);
  if (!is(m, col - 1, row, Tile::Water)) gfx::rect(x0, y0, f, 40, foam);
  if (!is(m, col + 1, row, Tile::Water)) gfx::rect(x0 + 40 - f, y0, f, 40, foam);
  const unsigned q = gfx::hash2(col, row, m.seed ^ 0xb0);
  for (unsigned k = 0; k < 3; ++k)
    gfx::circle({x0 + 5 + fu((q >> (6 * k)) % 30) + 3 * g, y0 + 5 + fu((q >> (6 * k + 3)) % 30)}, 1.1f + 0.5f * fu(k),
                gfx::alpha(kFoam, 0.4f));
}

void WarshipArt::pit(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x0 = fl(col) * 40, y0 = fl(row) * 40, t = c.time;
  // open holds, for above, below, left and right, whether that neighbour is not a pit; the order
  // matches coaming's side numbers.
  const bool open[4] = {!is(m, col, row - 1, Tile::Pit), !is(m, col, row + 1, Tile::Pit),
                        !is(m, col - 1, row, Tile::Pit), !is(m, col + 1, row, Tile::Pit)};
  // A pit that isn't burning is an open hatch shaft: a dark fill, a lit upper lip when the top
  // side is open, rungs on about a third of those, and a coaming on each open side.
  if (!burning(c, col, row)) {
    gfx::rect(x0, y0, 40, 40, 0xff0e0b08);
    if (open[0]) {
      gfx::gradientV(x0, y0, 40, 22, 0xff49423a, 0xff0e0b08);
      if (gfx::hash2(col, row, m.seed ^ 0x1a) % 3 == 0)
        for (int k = 0; k < 4; ++k)
          gfx::rect(x0 + 13, y0 + 7 + 5 * fl(k), 14, 1.5f, gfx::alpha(0xff7f776e, 1 - 0.22f * fl(k)));
    }
    for (int side = 0; side < 4; ++side)
      if (open[side]) coaming(x0, y0, side);
    return;
  }
  // Torn plate hanging into the hole: four teeth along a-b pointing along n.
  auto tornEdge = [](Vec2 a, Vec2 b, Vec2 n, unsigned bits) {
    const Vec2 d = b - a;
    for (int k = 0; k < 4; ++k) {
      const Vec2 s = a + d * (fl(k) / 4), e = a + d * (fl(k + 1) / 4);
      const float depth = 5 + 1.7f * fu((bits >> (3 * k)) & 7);
      const float shift = 0.05f * fl(static_cast<int>((bits >> (3 * k + 1)) % 3) - 1);
      const Vec2 tip = a + d * ((2 * fl(k) + 1) / 8 + shift) + n * depth;
      gfx::tri(s, e, tip, 0xff41454a);
      gfx::line(s, tip, 1, 0xff6a7077);
    }
  };
  gfx::rect(x0, y0, 40, 40, 0xff08090b);
  const unsigned h = gfx::hash2(col, row, m.seed ^ 0x50);
  // Each sine lies in −1..1, so the flicker stays in 0.2..1.0.
  const float flicker = 0.6f + 0.4f * std::sin(7 * t + fu(h % 13)) * std::sin(3.1f * t + fu((h >> 4) % 7));
  gfx::circle({x0 + 20, y0 + 23}, 13, gfx::alpha(0xff0a1a3a, 0.8f));
  gfx::circle({x0 + 20, y0 + 23}, 7, gfx::alpha(0xff0c348a, 0.35f + 0.3f * flicker));
  // Only burning pits with an even hash cast a glow.
  if (h % 2 == 0) c.glow({x0 + 20, y0 + 22}, 34, gfx::alpha(0xff3a9aff, 0.12f + 0.08f * flicker));
  if (open[0]) {
    gfx::gradientV(x0, y0, 40, 18, 0xff2a303b, gfx::alpha(0xff08090b, 0));
    // Each open side takes its teeth from a different 5-bit shift of the hash, so the four edges
    // differ.
    tornEdge({x0, y0}, {x0 + 40, y0}, {0, 1}, h);
  }
  if (open[1]) tornEdge({x0, y0 + 40}, {x0 + 40, y0 + 40}, {0, -1}, h >> 5);
  if (open[2]) tornEdge({x0, y0}, {x0, y0 + 40}, {1, 0}, h >> 10);
  if (open[3]) tornEdge({x0 + 40, y0}, {x0 + 40, y0 + 40}, {-1, 0}, h >> 15);
  // Two embers rise 22 units and fade, each cycle lasting 1/0.7 ≈ 1.43 s, with phase and x from
  // the hash.
  for (unsigned k = 0; k < 2; ++k) {
    const float u0 = 0.7f * t + fu((h >> (4 * k)) & 15) / 16;
    const float u = u0 - std::floor(u0);
    gfx::circle({x0 + 10 + fu((h >> (2 + 5 * k)) % 20) + 2 * std::sin(9 * u), y0 + 30 - 22 * u}, 1.3f,
                gfx::alpha(0xff3a9aff, 0.9f * (1 - u)));
  }
}

void WarshipArt::wall(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x0 = fl(col) * 40, y0 = fl(row) * 40;
  const unsigned e = gfx::hash2(col, row, m.seed ^ 0x77);
  // The wall top's shade uses a second hash, separate from e, which picks the fixtures.
  const gfx::Color top = gfx::scale(0xff938a81, 0.95f + 0.07f * frac16(gfx::hash2(col, row, m.seed ^ 0x78)));
  gfx::rect(x0, y0, 40, 40, top);
  const gfx::Color dark = gfx::scale(top, 0.72f), light = gfx::scale(top, 1.2f);
  // Seams with rivets appear only on even columns and rows next to another wall, so wall plates
  // span two cells.
  if (is(m, col - 1, row, Tile::Wall) && col % 2 == 0) {
    gfx::rect(x0, y0, 1.5f, 40, dark);
    for (int k = 0; k < 3; ++k) gfx::circle({x0 + 4, y0 + 8 + 12 * fl(k)}, 1.4f, light);
  }
  if (is(m, col, row - 1, Tile::Wall) && row % 2 == 0) {
    gfx::rect(x0, y0, 40, 1.5f, dark);
    for (int k = 0; k < 3; ++k) gfx::circle({x0 + 8 + 12 * fl(k), y0 + 4}, 1.4f, light);
  }
  // Edges facing non-wall cells above and to the left catch light; an open right side gets a
  // darker edge.
  if (!is(m, col, row - 1, Tile::Wall)) gfx::rect(x0, y0, 40, 3, gfx::scale(top, 1.22f));
  if (!is(m, col - 1, row, Tile::Wall)) gfx::rect(x0, y0, 2.5f, 40, gfx::scale(top, 1.1f));
  if (!is(m, col + 1, row, Tile::Wall)) gfx::rect(x0 + 37.5f, y0, 2.5f, 40, gfx::scale(top, 0.74f));

  const Vec2 mid{x0 + 20, y0 + 16};
  // e % 31 picks a fixture only for values 0..3, so about four cells in 31 carry one.
  switch (e % 31) {
    case 0:  // mushroom vent
      gfx::circle(mid + Vec2{1.5f, 2}, 8.5f, gfx::alpha(kBlack, 0.25f));
      gfx::circle(mid, 8, gfx::scale(top, 0.72f));
      gfx::circle(mid, 6.5f, gfx::scale(top, 1.1f));
      gfx::circle(mid + Vec2{-2, -2}, 2.2f, gfx::alpha(kWhite, 0.25f));
      break;
    case 1:  // lamp
      gfx::circle(mid + Vec2{1.5f, 2}, 8, gfx::alpha(kBlack, 0.25f));
      gfx::circle(mid, 7.5f, 0xff423c35);
      gfx::circle(mid + Vec2{0.8f, 0.8f}, 5.5f, 0xffdfd3bc);
      gfx::circle(mid + Vec2{-1.2f, -1.2f}, 2, kWhite);
      break;
    case 2:  // whip aerial, leaning out over the cell above
      gfx::circle(mid, 3, 0xff423c35);
      gfx::line(mid, {x0 + 29, y0 - 10}, 1.3f, 0xff332f2a);
      break;
    case 3:  // cable run
      gfx::rect(x0, y0 + 12, 40, 8, gfx::scale(top, 0.7f));
      for (int k = 0; k < 3; ++k) gfx::rect(x0, y0 + 13 + 2.5f * fl(k), 40, 1.2f, 0xff332f2a);
      break;
    default: break;
  }
  // The face is drawn only when the cell below is not a wall, so only bulkheads with an open cell
  // to their south show it.
  if (is(m, col, row + 1, Tile::Wall)) return;

  // The bulkhead's face, seen in the lower part of the cell.
  constexpr gfx::Color kFace = 0xff554e46;
  gfx::rect(x0, y0 + 25, 40, 15, kFace);
  gfx::rect(x0, y0 + 25, 40, 2, gfx::scale(kFace, 1.4f));
  gfx::rect(x0, y0 + 38, 40, 2, gfx::scale(kFace, 0.7f));
  const Vec2 mf{x0 + 20, y0 + 33};
  // Nine face details: values 0 and 1 both give a porthole, 7 and 8 a rivet row.
  switch ((e >> 8) % 9) {
    case 0:
    case 1:  // porthole
      gfx::circle(mf, 5, 0xff58889a);
      gfx::circle(mf, 3.6f, 0xff33281a);
      gfx::circle(mf + Vec2{-1.2f, -1.2f}, 1.1f, gfx::alpha(kWhite, 0.7f));
      break;
    case 2: {  // life ring
      const Vec2 at{x0 + 20, y0 + 32.5f};
      gfx::ringArc(at, 3.7f, 6.5f, 20, 110, 0xff2a6aee);
      gfx::ringArc(at, 3.7f, 6.5f, 110, 200, kCream);
      gfx::ringArc(at, 3.7f, 6.5f, 200, 290, 0xff2a6aee);
      gfx::ringArc(at, 3.7f, 6.5f, 290, 380, kCream);
      gfx::ringArc(at, 2.9f, 3.7f, 200, 340, gfx::alpha(kBlack, 0.25f));
      break;
    }
    case 3:  // hand rail
      gfx::rect(x0, y0 + 30, 40, 3.5f, 0xff70685e);
      gfx::rect(x0, y0 + 30, 40, 1, 0xff8f877d);
      gfx::rect(x0 + 8, y0 + 29, 2.5f, 6, 0xff3b3630);
      gfx::rect(x0 + 28, y0 + 29, 2.5f, 6, 0xff3b3630);
      break;
    case 4:  // alarm box
      gfx::rect(x0 + 13, y0 + 28, 14, 9, 0xff222a8e);
      gfx::rect(x0 + 13, y0 + 28, 14, 1.5f, 0xff3a44c0);
      gfx::ring(mf, 2.6f, 1, 0xffb0d9e6);
      break;
    case 5:  // small door
      gfx::roundRect({x0 + 11, y0 + 27.5f, 18, 12.5f}, 0.4f, 3, gfx::scale(kFace, 1.25f));
      gfx::roundRect({x0 + 12.5f, y0 + 29, 15, 11}, 0.4f, 3, gfx::scale(kFace, 0.85f));
      gfx::rect(x0 + 13, y0 + 33, 3, 1.5f, 0xff332f2a);
      gfx::rect(x0 + 24, y0 + 33, 3, 1.5f, 0xff332f2a);
      break;
    case 6:  // vent with hazard stripes
      gfx::rect(x0 + 12, y0 + 29, 16, 7, 0xff1e1e1e);
      for (const float s : {0.0f, 5.5f, 11.0f})
        gfx::quad({x0 + 12 + s, y0 + 36}, {x0 + 15 + s, y0 + 36}, {x0 + 18 + s, y0 + 29}, {x0 + 15 + s, y0 + 29}, kAmber);
      break;
    default:  // rivet row
      for (int k = 0; k < 5; ++k) gfx::circle({x0 + 4 + 8 * fl(k), y0 + 33}, 1.1f, gfx::scale(kFace, 1.35f));
      break;
  }
}

void WarshipArt::outside(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x0 = fl(col) * 40, y0 = fl(row) * 40, t = c.time;
  // Corners top-left, top-right, bottom-right, bottom-left.
  const int cx[4] = {col, col + 1, col + 1, col}, cy[4] = {row, row, row + 1, row + 1};
  float v[4];
  // v holds the corner heights; corners are shared with neighbouring cells, so everything derived
  // from them joins up at cell borders.
  for (int k = 0; k < 4; ++k) v[k] = corner(cx[k], cy[k]);
  // most starts at 0, so any cell whose corners all lie under kDeckEdge takes the plain deck
  // branch below.
  const float most = std::max({0.0f, v[0], v[1], v[2], v[3]});
  float wake[4], foam[4], side1[4], side2[4], side3[4];
  if (most >= kDeckEdge) {
    // The hull's side hangs below a deck edge that lies above it.
    float least = 99;
    for (int k = 0; k < 4; ++k) {
      // b is the change to the corner one row up; the three side layers rise toward it by 0.32,
      // 0.7 and 0.9 of that step, yet stay at least 0.05, 0.09 and 0.13 below v, so the bands stay
      // apart on flat ground.
      const float b = corner(cx[k], cy[k] - 1) - v[k];
      side3[k] = std::min(v[k] + 0.32f * b, v[k] - 0.05f);
      side2[k] = std::min(v[k] + 0.7f * b, v[k] - 0.09f);
      side1[k] = std::min(v[k] + 0.9f * b, v[k] - 0.13f);
      // The swell's phase comes from the corner's coordinates, so shared corners move together and
      // the wake and foam lines stay joined across cells.
      const float swell = std::sin(1.7f * t + 0.37f * fl(13 * cy[k] + 7 * cx[k]));
      wake[k] = side1[k] - 0.6f - 0.12f * swell;
      foam[k] = side1[k] - 0.17f - 0.07f * swell;
      least = std::min(least, wake[k]);
    }
    // If the lowest wake value is at or above the edge, no layer here falls below it and nothing
    // is drawn, leaving the sea showing.
    if (least >= kDeckEdge) return;
  }
  const gfx::Color deck = gfx::scale(0xff4c463f, 0.93f + 0.1f * gfx::patchNoise(x0, y0, 190, m.seed ^ 0x3d));
  if (most < kDeckEdge) {
    gfx::rect(x0, y0, 40, 40, deck);
    gfx::rect(x0, y0, 40, 1.2f, gfx::scale(deck, 0.74f));
    gfx::rect(x0, y0, 1.2f, 40, gfx::scale(deck, 0.74f));
    if ((col + row) % 3 == 0) gfx::rect(x0 + 3, y0 + 3, 1.5f, 1.5f, gfx::scale(deck, 1.25f));
    // Walls above or to the left cast a gradient shadow onto the outer deck.
    if (is(m, col, row - 1, Tile::Wall)) gfx::gradientV(x0, y0, 40, 22, gfx::alpha(kBlack, 0.5f), gfx::alpha(kBlack, 0));
    if (is(m, col - 1, row, Tile::Wall)) gfx::gradientH(x0, y0, 13, 40, gfx::alpha(kBlack, 0.32f), gfx::alpha(kBlack, 0));
    return;
  }
  // Layers go from lowest values to highest: wake, foam, three hull shades, then the deck. Lower
  // values fall below the level over a larger area, so each later layer covers less and the
  // earlier ones show as bands.
  fillBelow(x0, y0, wake, kDeckEdge, gfx::alpha(0xffc8a967, 0.3f));
  const unsigned q = gfx::hash2(col, row, m.seed ^ 0xf0);
  for (unsigned k = 0; k < 3; ++k) {
    const float fx = fu((q >> (8 * k)) & 31) / 32, fy = fu((q >> (8 * k + 4)) & 31) / 32;
    // fx and fy pick a point in the cell; side1 is interpolated along the top and bottom edges and
    // then between them.
    const float top = side1[0] + (side1[1] - side1[0]) * fx, bottom = side1[3] + (side1[2] - side1[3]) * fx;
    const float above = top + (bottom - top) * fy - kDeckEdge;
    // A sparkle is drawn only where side1 lies 0.15..0.55 above the level, roughly within the wake
    // band.
    if (above < 0.15f || above > 0.55f) continue;
    const float s = 0.5f + 0.5f * std::sin(2.2f * t + fu((q >> (5 * k)) % 17));
    gfx::circle({x0 + 40 * fx, y0 + 40 * fy}, 1.2f + 1.3f * s, gfx::alpha(kFoam, 0.55f * s));
  }
  fillBelow(x0, y0, foam, kDeckEdge, gfx::alpha(kFoam, 0.78f));
  fillBelow(x0, y0, side1, kDeckEdge, 0xff26231f);
  fillBelow(x0, y0, side2, kDeckEdge, 0xff6c6359);
  fillBelow(x0, y0, side3, kDeckEdge, 0xff898075);
  fillBelow(x0, y0, v, kDeckEdge, deck);
}

}  // namespace art

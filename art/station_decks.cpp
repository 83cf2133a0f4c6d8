// The Station's walkable cells: plated room decks by room type and style
// with light reflections, decals and doorway stripes; corridor walkways with
// a channel, rails and chaser lights; coolant pools; and open hatches onto
// space. Also the warning band and the star layer the sky shares.
#include <algorithm>
#include <cmath>

#include "art/station_internal.h"

namespace art {

using namespace station;

namespace {

using zor::Tile;

namespace deck {
// Tones for ordinary rooms, picked by style % 5.
constexpr gfx::Color kTones[5] = {0xff3d322c, 0xff2f312e, 0xff473b34, 0xff302c2a, 0xff37342a};
}
namespace stars {
// Eight tints picked by three hash bits. Entries 0, 1 and 6 are equal, so that tint comes up three
// times as often.
constexpr gfx::Color kTints[8] = {0xffffffff, 0xffffffff, 0xffffe8dc, 0xffffd4bf,
                                  0xffc4e6ff, 0xfff6ffc8, 0xffffffff, 0xffccd2ff};
}

constexpr gfx::Color kLamp = 0xffffe15c;
constexpr gfx::Color kHazardAmber = 0xff2fb5e5;
constexpr gfx::Color kHazardBlack = 0xff1c1715;

struct DeckLook {
  // The deck tone before per-cell variation.
  gfx::Color base;
  // The pattern number passed to pattern(). Values other than 1–4 get only the plain seam and
  // rivets.
  int pattern;
};
DeckLook deckLook(const zor::Room& r) {
  switch (r.type) {
    case zor::RoomType::Start: return {0xff43352a, 0};
    case zor::RoomType::Side: return {0xff2a3539, 1};
    case zor::RoomType::Secret: return {0xff39272e, 2};
    case zor::RoomType::Boss: return {0xff292633, 0};
    // Ordinary rooms pass style straight through as the pattern, so styles above 4 draw plain.
    default: return {deck::kTones[r.style % 5], r.style};
  }
}

bool walkableAt(const zor::Map& m, int col, int row) { return walkable(m.tileAt(col, row)); }
// A corridor cell: walkable and in no room.
bool corridorAt(const Ctx& c, int col, int row) {
  // Corridors are told apart from room floors only by roomAt being negative.
  return walkableAt(*c.map, col, row) && c.roomAt(col, row) < 0;
}
bool roomFloorAt(const Ctx& c, int col, int row) { return walkableAt(*c.map, col, row) && c.roomAt(col, row) >= 0; }

void decal(const Ctx& c, float x, float y, unsigned f, gfx::Color d) {
  // p lands between 10 and 29 units into the cell. The six decals are picked by (f >> 20) % 6.
  const Vec2 p{x + 10 + fu((f >> 8) % 20), y + 10 + fu((f >> 14) % 20)};
  switch ((f >> 20) % 6) {
    case 0:  // floor vent
      gfx::rect(p.x - 9, p.y - 6, 18, 12, 0xff181310);
      for (int k = 0; k < 4; ++k) gfx::rect(p.x - 7, p.y - 4 + 3 * fl(k), 14, 1.2f, 0xff66544a);
      // One vent in three puffs steam.
      if ((f >> 4) % 3 == 0) c.steam(p);
      break;
    case 1:  // access hatch, on the cell
      // The hatch ignores p and fills a fixed square of the cell.
      gfx::rect(x + 7, y + 7, 26, 26, gfx::scale(d, 0.7f));
      gfx::rect(x + 8, y + 8, 24, 24, gfx::scale(d, 1.06f));
      gfx::rect(x + 15, y + 18, 10, 2, gfx::scale(d, 0.6f));
      gfx::rect(x + 8, y + 8, 4, 4, gfx::alpha(kHazardAmber, 0.45f));
      gfx::rect(x + 28, y + 28, 4, 4, gfx::alpha(kHazardAmber, 0.45f));
      break;
    case 2:  // cable
      // The cable runs from the left edge to the right edge, bending at p.
      gfx::line({x, p.y - 3}, {p.x, p.y + 2}, 2, 0xff201a16);
      gfx::line({p.x, p.y + 2}, {x + 40, p.y - 1}, 2, 0xff201a16);
      gfx::rect(p.x - 3, p.y - 1, 6, 5, 0xff5f5046);
      break;
    case 3:  // scuffs
      gfx::line({p.x - 9, p.y - 2}, {p.x + 7, p.y + 1}, 1.2f, gfx::alpha(kBlack, 0.22f));
      gfx::line({p.x - 6, p.y + 3}, {p.x + 9, p.y + 5}, 1, gfx::alpha(kBlack, 0.18f));
      break;
    case 4:  // coolant stain
      gfx::circle(p, 6, gfx::alpha(0xffffe62f, 0.1f));
      gfx::circle(p + Vec2{5, 3}, 3.5f, gfx::alpha(0xffffe62f, 0.1f));
      break;
    default:  // chip
      gfx::tri({p.x - 6, p.y + 4}, {p.x + 6, p.y + 4}, {p.x, p.y - 5}, gfx::alpha(0xffe8d6c9, 0.12f));
      break;
  }
}

// The patterns drawn over a plate: 1 guide stripes, 2 light seams, 3 grating,
// 4 vent slots, 0 plain.
void pattern(const Ctx& c, float x, float y, int pattern, int lc, int lr, unsigned f, gfx::Color d) {
  // The grating alternates by local cell parity. Even cells get a 28-unit grate with six bars.
  // Those with f % 5 == 0 also pulse faintly, at opacity 0.03–0.11. Odd cells get two rivets.
  if (pattern == 3) {
    if ((lc + lr) % 2 == 0) {
      gfx::rect(x + 6, y + 6, 28, 28, gfx::scale(d, 0.55f));
      if (f % 5 == 0) gfx::rect(x + 6, y + 6, 28, 28, gfx::alpha(0xff3d8aff, 0.07f + 0.04f * std::sin(2 * c.time + fu(f % 9))));
      for (int k = 0; k < 6; ++k) gfx::rect(x + 7, y + 8 + 4.4f * fl(k), 26, 1.6f, gfx::scale(d, 0.78f));
    } else {
      gfx::rect(x + 4, y + 4, 2, 2, gfx::scale(d, 0.7f));
      gfx::rect(x + 34, y + 34, 2, 2, gfx::scale(d, 0.7f));
    }
    return;
  }
  // Every non-grating pattern gets the left seam and four corner rivets.
  gfx::rect(x + 1, y + 1, 1.5f, 38, gfx::scale(d, 1.1f));
  for (const Vec2 r : {Vec2{4, 4}, Vec2{34, 4}, Vec2{4, 34}, Vec2{34, 34}}) gfx::rect(x + r.x, y + r.y, 2, 2, gfx::scale(d, 0.7f));
  if (pattern == 1) {
    // Guide stripes fall on every fifth local column (lc % 5 == 2), with an arrow on even rows.
    if (lc % 5 == 2) {
      gfx::rect(x + 17, y, 6, 40, gfx::alpha(kHazardAmber, 0.16f));
      if (lr % 2 == 0) gfx::tri({x + 14, y + 26}, {x + 26, y + 26}, {x + 20, y + 16}, gfx::alpha(kHazardAmber, 0.14f));
    }
  } else if (pattern == 2) {
    gfx::rect(x + 1, y + 38, 38, 1, gfx::alpha(kLamp, 0.14f));
  } else if (pattern == 4) {
    for (int k = 0; k < 3; ++k) gfx::rect(x + 9, y + 11 + 8 * fl(k), 22, 2.5f, gfx::scale(d, 0.8f));
  }
}

// The containing corridor's bands: b the cross span, the along axis down
// for an up-down corridor, right otherwise.
struct Walkway {
  // The cell's drawing origin.
  float x, y;
  bool upDown;
  // s is the cell's index across the corridor. Bands use coordinates across the whole corridor,
  // from 0 to 40n, and each cell draws only its own 40-unit slice.
  float cell;  // the cell's start on the cross axis, 40 s

  // A band [a, b] of the cross axis clipped to the cell, over along [from, from + length].
  void band(float a, float b, float from, float length, gfx::Color c) const {
    // For example, in a corridor three cells wide the channel is [48, 72]. Cell s = 1 (cell = 40)
    // draws it 8 units in and 24 wide. Cell s = 0 clips to [48, 40], which is empty, and returns.
    const float lo = std::max(a, cell), hi = std::min(b, cell + 40);
    if (!(hi > lo)) return;
    if (upDown) gfx::rect(x + lo - cell, y + from, hi - lo, length, c);
    else gfx::rect(x + from, y + lo - cell, length, hi - lo, c);
  }
};

// A chaser light's opacity at an along coordinate: sharp pulses that run
// along the corridor at about 290 units a second.
float chaser(float along, float t) {
  // The 14th power narrows each sine crest into a short pulse on top of a 0.28 base. Pulses repeat
  // every 2π/0.011 ≈ 571 units.
  return 0.28f + 0.6f * std::pow(0.5f + 0.5f * std::sin(0.011f * along - 3.2f * t), 14.0f);
}

}  // namespace

namespace station {

void hazard(float x, float y, float w, float h, float a) {
  gfx::rect(x, y, w, h, gfx::alpha(kHazardAmber, a));
  const gfx::Color stripe = gfx::alpha(kHazardBlack, a);
  // The stripes run across the longer side. Each is 4 wide, one every 8 units, and slants by the
  // band's thickness.
  if (w >= h) {
    const auto cx = [&](float v) { return std::clamp(v, x, x + w); };
    // The start is rounded down to a multiple of 8 below x−h. That includes stripes slanting in
    // from the left and lines them up on the same grid across neighbouring bands. cx clamps each
    // corner so no stripe spills past the rectangle.
    for (float s = std::floor((x - h) / 8) * 8; s < x + w; s += 8)
      gfx::quad({cx(s), y + h}, {cx(s + 4), y + h}, {cx(s + 4 + h), y}, {cx(s + h), y}, stripe);
  } else {
    const auto cy = [&](float v) { return std::clamp(v, y, y + h); };
    for (float s = std::floor((y - w) / 8) * 8; s < y + h; s += 8)
      gfx::quad({x, cy(s)}, {x, cy(s + 4)}, {x + w, cy(s + 4 + w)}, {x + w, cy(s + w)}, stripe);
  }
}

void starfield(const Ctx& c, gfx::RectF area, float depth, float cell, unsigned chance, float size, float bright,
               unsigned salt) {
  // A grid shifted by focus*(1−depth). A low depth such as the pit's 0.12 moves the stars with 88%
  // of the camera focus.
  const Vec2 o = c.camera.focus * (1 - depth);
  const int i0 = static_cast<int>(std::floor((area.x - o.x) / cell));
  const int i1 = static_cast<int>(std::floor((area.x + area.w - o.x) / cell));
  const int j0 = static_cast<int>(std::floor((area.y - o.y) / cell));
  const int j1 = static_cast<int>(std::floor((area.y + area.h - o.y) / cell));
  for (int j = j0; j <= j1; ++j) {
    for (int i = i0; i <= i1; ++i) {
      const unsigned h = gfx::hash2(i, j, salt);
      // Each grid cell holds at most one star, with a chance of chance% from its hash. The grid is
      // tied to the plane and not to the tile, so stars carry on across neighbouring tiles.
      if (h % 100 >= chance) continue;
      const Vec2 p{(fl(i) + fu((h >> 8) & 0xff) / 256) * cell + o.x, (fl(j) + fu((h >> 16) & 0xff) / 256) * cell + o.y};
      // Stars outside area are skipped, so each tile draws only its own.
      if (p.x < area.x || p.x >= area.x + area.w || p.y < area.y || p.y >= area.y + area.h) continue;
      // Brightness runs from 0.3 to 1.0 times bright, in 16 steps.
      float a = bright * (0.3f + 0.7f * fu((h >> 24) & 15) / 15);
      // Only stars with both masked bits clear twinkle, about one in four.
      if ((h & 0x30000000u) == 0) a *= 0.5f + 0.5f * std::sin(c.time * (fu((h >> 5) & 3) + 1.3f) + fu(h % 97));
      const gfx::Color tint = stars::kTints[(h >> 12) & 7];
      // (h & 0x70) == 0 makes about one star in eight 1.7 times larger. A large star gets a cross
      // flare only when size is at least 2.
      const bool big = (h & 0x70) == 0;
      const float b = big ? size * 1.7f : size;
      gfx::rect(p.x - b / 2, p.y - b / 2, b, b, gfx::alpha(tint, a));
      if (size >= 2 && big) {
        gfx::rect(p.x - 2.5f * b, p.y - 0.4f, 5 * b, 0.8f, gfx::alpha(tint, 0.45f * a));
        gfx::rect(p.x - 0.4f, p.y - 2.5f * b, 0.8f, 5 * b, gfx::alpha(tint, 0.45f * a));
      }
    }
  }
}

}  // namespace station

void StationArt::floor(const Ctx& c, int col, int row) const {
  const int room = c.roomAt(col, row);
  if (room >= 0) deck(c, col, row, room);
  else corridor(c, col, row);
  // The wall shadow goes over both rooms and corridors.
  c.wallShadow(col, row);
}

void StationArt::deck(const Ctx& c, int col, int row, int index) const {
  const zor::Map& m = *c.map;
  const zor::Room& r = m.rooms[index];
  const float x = fl(col) * 40, y = fl(row) * 40;
  const DeckLook look = deckLook(r);
  const unsigned f = gfx::hash2(col, row, m.seed ^ 0xde);
  // Odd cells in the checkerboard get 0.025 more brightness on top of the per-cell variation.
  const gfx::Color d = gfx::scale(
      look.base, 0.93f + 0.09f * n16(gfx::hash2(col, row, m.seed)) + ((col + row) % 2 != 0 ? 0.025f : 0.0f));
  // A darker full square under a square inset by one unit leaves a one-unit border. A bright lip
  // then runs along the top.
  gfx::rect(x, y, 40, 40, gfx::scale(d, 0.62f));
  gfx::rect(x + 1, y + 1, 38, 38, d);
  gfx::rect(x + 1, y + 1, 38, 1.5f, gfx::scale(d, 1.2f));
  // Pattern and light positions count from the room's own corner.
  const int lc = col - r.x, lr = row - r.y;
  pattern(c, x, y, look.pattern, lc, lr, f, d);

  // Ceiling lights fall on every fourth cell in both directions, starting at local (2, 2).
  if (lc % 4 == 2 && lr % 4 == 2) {  // under a ceiling light
    gfx::rect(x + 12, y + 18, 16, 4, 0xff1e1814);
    gfx::rect(x + 13, y + 19, 14, 2, gfx::alpha(kLamp, 0.55f));
    c.glow({x + 20, y + 20}, 36, gfx::alpha(kLamp, 0.07f));
  } else if (f % 100 < 14 && propAt(m, col, row) < 0) {
    decal(c, x, y, f, d);
  }

  // Where a corridor meets the room.
  if (corridorAt(c, col - 1, row)) hazard(x, y, 6, 40, 0.5f);
  // An amber band 6 units wide along each side that touches a corridor.
  if (corridorAt(c, col + 1, row)) hazard(x + 34, y, 6, 40, 0.5f);
  if (corridorAt(c, col, row - 1)) hazard(x, y, 40, 6, 0.5f);
  if (corridorAt(c, col, row + 1)) hazard(x, y + 34, 40, 6, 0.5f);
}

void StationArt::corridor(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40;
  // Brightness varies by cell, using a hash salted with the map seed.
  const gfx::Color z = gfx::scale(0xff372d27, 0.95f + 0.07f * n16(gfx::hash2(col, row, m.seed)));
  gfx::rect(x, y, 40, 40, z);

  const std::size_t rooms = m.rooms.size();
  // Corridor i is paired with room i+1's parent below. Capping the count at rooms−1 keeps
  // rooms[i+1] in range.
  const std::size_t count = std::min(m.corridors.size(), rooms > 0 ? rooms - 1 : 0);
  const zor::Rect* cr = nullptr;
  std::size_t i = 0;
  for (; i < count; ++i) {
    const zor::Rect& r = m.corridors[i];
    if (col >= r.x && col < r.x + r.w && row >= r.y && row < r.y + r.h) {
      cr = &r;
      break;
    }
  }
  // A cell outside every listed corridor keeps only the plain fill.
  if (!cr) return;
  const int parent = m.rooms[i + 1].parent;
  if (parent < 0 || parent >= static_cast<int>(rooms)) return;
  const zor::Room& p = m.rooms[parent];
  // A corridor that overlaps its parent room's columns leaves it vertically, so it runs up and
  // down.
  const bool upDown = cr->x < p.x + p.w && p.x < cr->x + cr->w;
  const int s = upDown ? col - cr->x : row - cr->y;
  const int n = upDown ? cr->w : cr->h;
  // mid is the middle of the corridor in cross coordinates: 20 times its width in cells.
  const float mid = 20 * fl(n);
  const Walkway w{x, y, upDown, 40 * fl(s)};

  w.band(0, 40 * fl(n), 0, 1.5f, gfx::scale(z, 0.6f));  // seam
  w.band(mid - 12, mid + 12, 0, 40, 0xff130e0b);        // channel
  // Eight rungs, one every 5 units along the cell, over the channel.
  for (int k = 0; k < 8; ++k) w.band(mid - 11, mid + 11, 1.5f + 5 * fl(k), 2, 0xff4a3d35);
  w.band(mid - 13, mid - 11, 0, 40, 0xff66544a);
  w.band(mid + 11, mid + 13, 0, 40, 0xff66544a);

  // along is the world coordinate, so chaser pulses flow on from cell to cell.
  const float along = upDown ? y : x;
  const gfx::Color first = gfx::alpha(kLamp, chaser(along + 10, c.time));
  const gfx::Color second = gfx::alpha(kLamp, chaser(along + 30, c.time));
  // Two rails run at mid−18 and mid+16. Each cell gets two lights per rail, each sampled at its
  // own centre (along+10, along+30).
  for (const float b : {mid - 18, mid + 16}) {
    w.band(b, b + 2, 3, 14, first);
    w.band(b, b + 2, 23, 14, second);
  }

  const gfx::Color dark = gfx::alpha(kBlack, 0.35f);
  // Shading falls inward from both outer edges of the corridor.
  if (s == 0) {
    if (upDown) gfx::gradientH(x, y, 12, 40, dark, kClear);
    else gfx::gradientV(x, y, 40, 12, dark, kClear);
  }
  if (s == n - 1) {
    if (upDown) gfx::gradientH(x + 28, y, 12, 40, kClear, dark);
    else gfx::gradientV(x, y + 28, 40, 12, kClear, dark);
  }

  // Every second cell along the corridor gets a cross seam.
  if ((upDown ? row : col) % 2 == 0) {
    w.band(0, 40 * fl(n), 0, 4, 0xff56473e);
    w.band(0, 40 * fl(n), 0, 1, 0xff79695e);
  }

  // Thresholds into the rooms at either end.
  if (upDown) {
    // A dark sill with a light edge where the corridor opens into a room.
    if (roomFloorAt(c, col, row - 1)) {
      gfx::rect(x, y, 40, 5, 0xff191411);
      gfx::rect(x, y + 5, 40, 1, 0xff79695e);
    }
    if (roomFloorAt(c, col, row + 1)) {
      gfx::rect(x, y + 35, 40, 5, 0xff191411);
      gfx::rect(x, y + 34, 40, 1, 0xff79695e);
    }
  } else {
    if (roomFloorAt(c, col - 1, row)) {
      gfx::rect(x, y, 5, 40, 0xff191411);
      gfx::rect(x + 5, y, 1, 40, 0xff79695e);
    }
    if (roomFloorAt(c, col + 1, row)) {
      gfx::rect(x + 35, y, 5, 40, 0xff191411);
      gfx::rect(x + 34, y, 1, 40, 0xff79695e);
    }
  }
}

void StationArt::water(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40, t = c.time;
  gfx::rect(x, y, 40, 40, 0xff50420b);
  const gfx::Color grid = gfx::alpha(0xff241c04, 0.6f);
  for (const float g : {10.0f, 20.0f, 30.0f}) {
    gfx::rect(x + g, y, 1, 40, grid);
    gfx::rect(x, y + g, 40, 1, grid);
  }
  // The phase hash uses the fixed salt 5 and not the map seed, so ripple phases do not change with
  // the map.
  const float a = 1.3f * t + 6.28f * n16(gfx::hash2(col, row, 5));
  for (int k = 0; k < 3; ++k) {
    const float fk = fl(k);
    gfx::rect(x + 4 + 14 * (0.5f + 0.5f * std::sin(0.7f * a + 2 * fk)), y + 7 + 12 * fk + 2.5f * std::sin(a + fk),
              14 + 4 * fk, 1.5f, gfx::alpha(0xfffff67f, 0.22f + 0.2f * (0.5f + 0.5f * std::sin(1.4f * a + fk))));
  }
  const unsigned b = gfx::hash2(col, row, m.seed ^ 0xb0);
  // One cell in three gets a ring that expands from 1.5 to 5.5 and fades, once every 1.25 s.
  if (b % 3 == 0) {
    const float cy = 0.8f * t + fu(b % 100) / 100;
    const float ph = cy - std::floor(cy);
    gfx::ring({x + 8 + fu((b >> 8) % 24), y + 8 + fu((b >> 13) % 24)}, 1.5f + 4 * ph, 1,
              gfx::alpha(0xffffffc8, (1 - ph) * 0.5f));
  }
  // Even cells in the checkerboard get a soft glow.
  if ((col + row) % 2 == 0) c.glow({x + 20, y + 20}, 46, gfx::alpha(0xffffe62f, 0.12f));

  constexpr gfx::Color kRim = 0xff77665b;
  const gfx::Color shine = gfx::alpha(0xfffffb9f, 0.55f);
  const auto dry = [&](int dc, int dr) { return m.tileAt(col + dc, row + dr) != Tile::Water; };
  // The top and left sides get a rim with a shine line. The bottom and right get a darker, thinner
  // rim.
  if (dry(0, -1)) {
    gfx::rect(x, y, 40, 4, kRim);
    gfx::rect(x, y + 4, 40, 1.5f, shine);
  }
  if (dry(0, 1)) gfx::rect(x, y + 37, 40, 3, gfx::scale(kRim, 0.8f));
  if (dry(-1, 0)) {
    gfx::rect(x, y, 3, 40, kRim);
    gfx::rect(x + 3, y, 1.5f, 40, shine);
  }
  if (dry(1, 0)) gfx::rect(x + 37, y, 3, 40, gfx::scale(kRim, 0.8f));
}

void StationArt::pit(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40;
  // A translucent fill lets the star layer show through.
  gfx::rect(x, y, 40, 40, gfx::alpha(0xff0a0301, 0.4f));
  starfield(c, {x, y, 40, 40}, 0.12f, 13, 30, 1.3f, 0.8f, m.seed ^ 0x9177);
  const auto open = [&](int dc, int dr) { return m.tileAt(col + dc, row + dr) != Tile::Pit; };
  if (open(0, -1)) {
    gfx::gradientV(x, y, 40, 26, 0xff52433a, gfx::alpha(0xff160e0a, 0));
    gfx::rect(x, y + 7, 40, 1, gfx::alpha(0xff77665b, 0.5f));
    gfx::rect(x, y + 13, 40, 1, gfx::alpha(0xff77665b, 0.35f));
    gfx::rect(x, y + 19, 40, 1, gfx::alpha(0xff77665b, 0.2f));
    // Warning lights on even columns, lit for 0.33 s of each 1.1 s. Their phase moves 0.13 s per
    // column, so the blink runs along the edge.
    if (col % 2 == 0) {
      const bool lit = std::fmod(0.13f * fl(col) + c.time, 1.1f) < 0.33f;
      gfx::circle({x + 20, y + 9}, 1.6f, lit ? kRed : gfx::scale(kRed, 0.3f));
    }
  }
  if (open(-1, 0)) gfx::gradientH(x, y, 10, 40, gfx::alpha(0xff40322a, 0.9f), gfx::alpha(0xff160e0a, 0));
  if (open(1, 0)) gfx::gradientH(x + 30, y, 10, 40, gfx::alpha(0xff160e0a, 0), gfx::alpha(0xff40322a, 0.9f));
  // The hazard bands are drawn after the gradients, so they sit on top.
  if (open(0, -1)) hazard(x, y, 40, 4, 0.85f);
  if (open(0, 1)) hazard(x, y + 36, 40, 4, 0.85f);
  if (open(-1, 0)) hazard(x, y, 4, 40, 0.85f);
  if (open(1, 0)) hazard(x + 36, y, 4, 40, 0.85f);
}

}  // namespace art

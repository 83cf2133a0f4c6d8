// The Asteroid Colony's walls (dome hulls with rounded corners, inner walls,
// heaps of rock, ribbed tubes, door frames with lamps) and the asteroid's
// rock around the colony, drawn by marching squares with a lit rim.
#include <algorithm>
#include <cmath>

#include "art/asteroid_internal.h"

namespace art {

using namespace asteroid;
using Zone = AsteroidArt::Zone;
using WallKind = AsteroidArt::WallKind;

namespace asteroid {

// A coarse noise at scale 520 blends two base colours, and a finer one at 130 scales brightness
// from 0.9. Since the tone depends only on position, cells that share a corner get the same colour
// there.
gfx::Color surfaceTone(Vec2 p, unsigned seed) {
  const gfx::Color c = gfx::mix(0xff3f3e3e, 0xff33302e, 0.8f * gfx::patchNoise(p.x, p.y, 520, seed ^ 0x3a3eu));
  return gfx::scale(c, 0.9f + 0.18f * gfx::patchNoise(p.x, p.y, 130, seed ^ 0xf7u));
}

}  // namespace asteroid

namespace {

bool blocked(const zor::Map& m, int col, int row) { return !openCell(m, col, row); }
bool isWall(const zor::Map& m, int col, int row) { return m.tileAt(col, row) == zor::Tile::Wall; }

// A quad of four corner colours, as two triangles.
void shadedCell(const Vec2 p[4], const gfx::Color k[4]) {
  gfx::tri(p[0], k[0], p[1], k[1], p[2], k[2]);
  gfx::tri(p[0], k[0], p[2], k[2], p[3], k[3]);
}

void innerWall(const zor::Map& m, int col, int row, float x, float y, bool capped) {
  // The tone is scaled by 0.94 plus 0.08 of a per-cell hash.
  const gfx::Color w = gfx::scale(0xff897c73, 0.94f + 0.08f * lowHalf(gfx::hash2(col, row, m.seed ^ 0x78u)));
  gfx::rect(x, y, 40, 40, gfx::scale(w, 0.62f));
  gfx::rect(x + 1.5f, y + 1.5f, 37, 37, w);
  gfx::rect(x + 1.5f, y + 1.5f, 37, 2, gfx::scale(w, 1.22f));
  // The groove runs vertically when the wall is open on both left and right, and horizontally
  // otherwise.
  if (openCell(m, col - 1, row) && openCell(m, col + 1, row)) gfx::rect(x + 15, y, 9, 40, gfx::scale(w, 0.7f));
  else gfx::rect(x, y + 15, 40, 9, gfx::scale(w, 0.7f));
  gfx::circle({x + 20, y + 19.5f}, 2, gfx::scale(w, 1.3f));
  // A capped wall has a blocked cell below it and shows no front face. Otherwise, the lower 15
  // units become a face toward the open cell below.
  if (capped) return;
  gfx::rect(x, y + 25, 40, 15, 0xff61544c);
  gfx::rect(x, y + 25, 40, 2, 0xff80736a);
  gfx::rect(x + 5, y + 31, 30, 2, gfx::alpha(0xffffe67f, 0.35f));
  gfx::rect(x, y + 38, 40, 2, 0xff312a26);
}

void rockWall(const zor::Map& m, int col, int row, float x, float y, bool capped) {
  const u32 D = gfx::hash2(col, row, m.seed ^ 0x40cu);
  const gfx::Color t = gfx::scale(0xff78848a, 0.92f + 0.12f * lowHalf(gfx::hash2(col, row, m.seed ^ 0x40du)));
  gfx::rect(x, y, 40, 40, gfx::scale(t, 0.45f));
  for (int i = 0; i < 3; ++i) {
    // Three rocks of size 8 to 12, kept s units in from the sides. Uncapped walls use a vertical
    // range of 26 rather than 40, which keeps the rocks above the front face, and max clamps that
    // range at 0.
    const float s = 8 + fu((D >> (4 * i)) % 5);
    const float px = x + s + tenBits(D, 2 + 5 * i) * (40 - 2 * s);
    const float py = y + 0.8f * s + tenBits(D, 12 + 5 * i) * std::max((capped ? 40 : 26) - 1.6f * s, 0.0f);
    const float q = 2 * tenBits(D, 1 + 3 * i);
    gfx::poly({px + 1.5f, py + 1.5f}, 6, s, q, gfx::scale(t, 0.45f));
    gfx::poly({px, py}, 6, s, q, gfx::scale(t, 0.78f));
    gfx::poly({px - 0.15f * s, py - 0.18f * s}, 6, 0.78f * s, q, t);
    gfx::circle({px - 0.38f * s, py - 0.42f * s}, 0.3f * s, gfx::scale(t, 1.2f));
  }
  // Sides next to open cells get a dark edge, and an open top gets a highlight.
  if (openCell(m, col - 1, row)) gfx::rect(x, y, 2, 40, gfx::scale(t, 0.35f));
  if (openCell(m, col + 1, row)) gfx::rect(x + 38, y, 2, 40, gfx::scale(t, 0.35f));
  if (openCell(m, col, row - 1)) gfx::rect(x, y, 40, 2, gfx::scale(t, 1.25f));
  if (capped) return;
  gfx::rect(x, y + 26, 40, 14, 0xff2c3134);
  // Four teeth 10 units wide hang from the top of the face, their tips moved by 0 to 4 units from
  // hash bits.
  const u32 teeth[4][2] = {{D % 5, (D >> 1) % 5}, {(D >> 3) % 5, (D >> 3) % 5}, {(D >> 6) % 5, (D >> 5) % 5},
                           {(D >> 9) % 5, (D >> 7) % 5}};
  for (int i = 0; i < 4; ++i) {
    const float x0 = x + 10 * fl(i);
    gfx::tri({x0, y + 26}, {x0 + 10, y + 26}, {x0 + 3 + fu(teeth[i][0]), y + 29 + fu(teeth[i][1])},
             gfx::scale(t, 0.7f));
  }
  const float c1 = fu(D % 6), c2 = fu((D >> 4) % 6);
  gfx::line({x + 9 + c1, y + 30}, {x + 7 + c1, y + 39}, 1.2f, 0xff1c1f21);
  gfx::line({x + 26 + c2, y + 32}, {x + 28 + c2, y + 39}, 1.2f, 0xff1c1f21);
  gfx::rect(x, y + 38.5f, 40, 1.5f, kShadow);
}

void tubeWall(const zor::Map& m, int col, int row, float x, float y, bool hor, bool capped) {
  // Horizontal runs are shaded with gradientV and vertical runs with gradientH, so the shading
  // goes across the tube. Ribs fall on even columns or rows.
  const gfx::Color top = gfx::scale(0xffa4978e, 1.04f), bottom = gfx::scale(0xffa4978e, 0.66f);
  if (hor) gfx::gradientV(x, y, 40, 40, top, bottom);
  else gfx::gradientH(x, y, 40, 40, top, bottom);
  if (hor && (col & 1) == 0) {
    gfx::rect(x + 16, y, 8, 40, 0xff73665e);
    gfx::rect(x + 16, y, 2, 40, 0xffbdb2aa);
  } else if (!hor && (row & 1) == 0) {
    gfx::rect(x, y + 16, 40, 8, 0xff73665e);
    gfx::rect(x, y + 16, 40, 2, 0xffbdb2aa);
  }
  if (openCell(m, col, row - 1)) gfx::rect(x, y, 40, 2.5f, 0xff4c413a);
  if (openCell(m, col - 1, row)) gfx::rect(x, y, 2.5f, 40, 0xff4c413a);
  if (openCell(m, col + 1, row)) gfx::rect(x + 37.5f, y, 2.5f, 40, 0xff4c413a);
  if (capped) return;
  gfx::rect(x, y + 25, 40, 15, 0xff665a52);
  gfx::rect(x, y + 25, 40, 2, 0xff84776e);
  gfx::rect(x, y + 38, 40, 2, 0xff312a26);
  // The front face shows a round port on odd columns and a plate on even ones.
  if (col & 1) {
    gfx::circle({x + 20, y + 32.5f}, 4, 0xff38302a);
    gfx::circle({x + 20, y + 32.5f}, 2.8f, gfx::alpha(0xffbae6ff, 0.5f));
  } else {
    gfx::rect(x + 16, y + 25, 8, 15, 0xff554a43);
  }
}

void frameWall(const Ctx& c, const AsteroidArt::Cell& k, int col, int row, float x, float y, bool capped) {
  const zor::Map& m = *c.map;
  gfx::rect(x, y, 40, 40, 0xff3d342e);
  gfx::rect(x + 2, y + 2, 36, 36, 0xff5e524a);
  gfx::rect(x + 2, y + 2, 36, 2, 0xff84776e);
  // A frame whose mouth zone is Rock is drawn as an airlock, with stripes and a blinking kRed
  // lamp; any other frame has a steady kGreen lamp.
  const bool airlock = k.mouth == Zone::Rock;
  if (airlock) stripes(x + 5, y + 8, 30, 10, true, 1);
  else gfx::rect(x + 6, y + 9, 28, 8, 0xff453b34);
  auto floorAt = [&](int dc, int dr) { return m.tileAt(col + dc, row + dr) == zor::Tile::Floor; };
  Vec2 lamp;
  // The lamp goes toward the floor. A horizontal frame with floor above and none below puts it
  // high, and a vertical frame with floor to the right puts it on the right. An uncapped frame
  // moves the lamp onto its front face instead.
  if (k.horizontal) lamp = {x + 20, floorAt(0, -1) && !floorAt(0, 1) ? y + 8 : y + 28};
  else lamp = {floorAt(1, 0) ? x + 32 : x + 8, y + 22};
  if (!capped) {
    gfx::rect(x, y + 25, 40, 15, 0xff39302a);
    gfx::rect(x, y + 25, 40, 2, 0xff5e524a);
    gfx::rect(x + 13, y + 29, 14, 8, 0xff1d1815);
    lamp = {x + 20, y + 33};
  }
  const gfx::Color colour = airlock ? kRed : kGreen;
  // Airlock lamps blink with a period of 0.625 s and are lit for 55% of it. (col + row) & 3
  // staggers neighbouring lamps by 0.13 of a cycle.
  const bool lit = !airlock || std::fmod(1.6f * c.time + 0.13f * fl((col + row) & 3), 1.0f) < 0.55f;
  gfx::circle(lamp, 3.8f, 0xff221d1a);
  if (lit) {
    gfx::circle(lamp, 2.6f, colour);
    c.glow(lamp, airlock ? 34 : 24, gfx::alpha(colour, airlock ? 0.45f : 0.28f));
  } else {
    gfx::circle(lamp, 2.6f, gfx::scale(colour, 0.3f));
  }
}

}  // namespace

// Returns 0 to 3 for a hull cell inside the map that has void on exactly two adjacent sides: 0 is
// up and left, 1 up and right, 2 down and left, 3 down and right. Any other case returns -1,
// including void on opposite sides.
int AsteroidArt::domeCorner(const zor::Map& m, int col, int row) const {
  if (cell(col, row).wall != WallKind::Hull || !m.inside(col, row)) return -1;
  auto empty = [&](int dc, int dr) { return m.tileAt(col + dc, row + dr) == zor::Tile::Void; };
  const bool U = empty(0, -1), D = empty(0, 1), L = empty(-1, 0), R = empty(1, 0);
  if (U && L && !D && !R) return 0;
  if (U && R && !D && !L) return 1;
  if (D && L && !U && !R) return 2;
  if (D && R && !U && !L) return 3;
  return -1;
}

void AsteroidArt::wall(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const Cell& k = cell(col, row);
  const float x = fl(col) * 40, y = fl(row) * 40;
  // A wall is capped when the cell below it is blocked, and only uncapped walls draw the front
  // face in their lower 15 units.
  const bool capped = blocked(m, col, row + 1);
  switch (k.wall) {
    case WallKind::Inner: innerWall(m, col, row, x, y, capped); return;
    case WallKind::Rock: rockWall(m, col, row, x, y, capped); return;
    case WallKind::Tube: tubeWall(m, col, row, x, y, k.horizontal, capped); return;
    case WallKind::Frame: frameWall(c, k, col, row, x, y, capped); return;
    default: break;
  }

  // The dome's hull.
  const bool capUp = blocked(m, col, row - 1), capLeft = blocked(m, col - 1, row),
             capRight = blocked(m, col + 1, row);
  // The hull tone is 0.93 plus up to 0.08 from a per-cell hash.
  const gfx::Color hb = gfx::scale(0xffa4978e, 0.93f + 0.08f * lowHalf(gfx::hash2(col, row, m.seed ^ 0x77u)));
  const int corner = domeCorner(m, col, row);
  if (corner < 0) {
    gfx::rect(x, y, 40, 40, hb);
    gfx::rect(x, y, 40, 1.5f, gfx::scale(hb, 1.12f));
    gfx::rect(x + 38.5f, y, 1.5f, 40, gfx::scale(hb, 0.8f));
    gfx::rect(x + 6, y + 6, 28, 28, gfx::scale(hb, 0.96f));
    gfx::rect(x + 4, y + 4, 2, 2, gfx::scale(hb, 0.7f));
    gfx::rect(x + 34, y + 4, 2, 2, gfx::scale(hb, 0.7f));
    auto empty = [&](int dc, int dr) { return m.tileAt(col + dc, row + dr) == zor::Tile::Void; };
    const gfx::Color edge = gfx::scale(hb, 0.62f);
    if (empty(0, -1)) gfx::rect(x, y, 40, 2.5f, edge);
    if (empty(-1, 0)) gfx::rect(x, y, 2.5f, 40, edge);
    if (empty(1, 0)) gfx::rect(x + 37.5f, y, 2.5f, 40, edge);
  } else {
    // The rock shows outside the curve.
    const Vec2 p[4] = {{x, y}, {x + 40, y}, {x + 40, y + 40}, {x, y + 40}};
    const gfx::Color k4[4] = {surfaceTone(p[0], m.seed), surfaceTone(p[1], m.seed), surfaceTone(p[2], m.seed),
                              surfaceTone(p[3], m.seed)};
    shadedCell(p, k4);
    // The curve is centred on the cell corner opposite the two void sides: corner 0 centres at (x
    // + 40, y + 40) and sweeps 180 to 270 degrees. A shadow copy sits 3 units down and right.
    const Vec2 C{x + (corner == 0 || corner == 2 ? 40.0f : 0.0f), y + (corner == 0 || corner == 1 ? 40.0f : 0.0f)};
    const float a0[4] = {180, 270, 90, 0};
    const float a = a0[corner];
    gfx::sector(C + Vec2{3, 3}, 40, a, a + 90, 12, gfx::alpha(kShadow, 0.5f));
    gfx::sector(C, 40, a, a + 90, 12, gfx::scale(hb, 0.62f));
    gfx::sector(C, 37.5f, a, a + 90, 12, hb);
  }

  // The trim on the side that faces the room.
  const gfx::Color trim = 0xff705a2b, light = gfx::alpha(0xffffe39f, 0.55f);
  // Trim bands 9 wide line each side that faces an open cell. Side bands stop at 25 when the front
  // face takes the lower 15 units.
  const float e = capped ? 40 : 25;
  if (!capUp) gfx::rect(x, y, 40, 9, trim), gfx::rect(x, y + 1.5f, 40, 1.5f, light);
  if (!capped) gfx::rect(x, y + 16, 40, 9, trim), gfx::rect(x, y + 17.5f, 40, 1.5f, light);
  if (!capLeft) gfx::rect(x, y, 9, e, trim), gfx::rect(x + 1.5f, y, 1.5f, e, light);
  if (!capRight) gfx::rect(x + 31, y, 9, e, trim), gfx::rect(x + 32.5f, y, 1.5f, e, light);
  auto innerCorner = [&](float sx, float sy) {
    gfx::rect(sx, sy, 9, 9, trim);
    gfx::rect(sx, sy + 1.5f, 9, 1.5f, light);
  };
  // Where both neighbouring sides are blocked but the diagonal cell is open, a 9 by 9 patch
  // carries the trim round the inner corner.
  if (capUp && capLeft && openCell(m, col - 1, row - 1)) innerCorner(x, y);
  if (capUp && capRight && openCell(m, col + 1, row - 1)) innerCorner(x + 31, y);
  if (capped && capLeft && openCell(m, col - 1, row + 1)) innerCorner(x, y + 31);
  if (capped && capRight && openCell(m, col + 1, row + 1)) innerCorner(x + 31, y + 31);

  const u32 hv = gfx::hash2(col, row, m.seed ^ 0xd3u);
  if (!capped) {
    gfx::rect(x, y + 25, 40, 15, 0xff6f625a);
    gfx::rect(x, y + 25, 40, 2, 0xff90837a);
    gfx::rect(x + 38.5f, y + 25, 1.5f, 15, 0xff574c45);
    gfx::rect(x, y + 38, 40, 2, 0xff372f2a);
    // One uncapped cell in three by hash gets stripes on its face, and the rest get two lit
    // windows. One capped cell in five gets a lamp.
    if (hv % 3 == 0) {
      stripes(x + 4, y + 30, 32, 5, true, 0.6f);
    } else {
      const gfx::Color pane = gfx::alpha(0xffbae6ff, 0.55f);
      gfx::rect(x + 7, y + 30, 10, 5, 0xff2d231b);
      gfx::rect(x + 8, y + 31, 8, 3, pane);
      gfx::rect(x + 23, y + 30, 10, 5, 0xff2d231b);
      gfx::rect(x + 24, y + 31, 8, 3, pane);
      c.glow({x + 20, y + 35}, 26, gfx::alpha(0xffbae6ff, 0.1f));
    }
  } else if (hv % 5 == 0) {
    gfx::circle({x + 20, y + 20}, 4, 0xff4c413a);
    gfx::circle({x + 20, y + 20}, 2.2f, 0xffffe67f);
    c.glow({x + 20, y + 20}, 22, gfx::alpha(0xffffe67f, 0.22f));
  }
}

void AsteroidArt::outside(const Ctx& c, int col, int row) const {
  const unsigned seed = c.map->seed;
  float v[3][3];
  // v holds rock values for the 3 by 3 block around the cell, with v[1][1] being the cell itself.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) v[j][i] = rockAt(col + i - 1, row + j - 1);
  // Corners TL, TR, BR, BL: each the mean of the four cells sharing it.
  const float q[4] = {(v[0][0] + v[0][1] + v[1][0] + v[1][1]) / 4, (v[0][1] + v[0][2] + v[1][1] + v[1][2]) / 4,
                      (v[1][1] + v[1][2] + v[2][1] + v[2][2]) / 4, (v[1][0] + v[1][1] + v[2][0] + v[2][1]) / 4};
  // With every corner below the 0.5 threshold, the cell stays bare and returns before edges()
  // runs.
  if (q[0] < 0.5f && q[1] < 0.5f && q[2] < 0.5f && q[3] < 0.5f) return;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const Vec2 p[4] = {{x, y}, {x + 40, y}, {x + 40, y + 40}, {x, y + 40}};
  const gfx::Color k[4] = {surfaceTone(p[0], seed), surfaceTone(p[1], seed), surfaceTone(p[2], seed),
                           surfaceTone(p[3], seed)};
  if (q[0] >= 0.5f && q[1] >= 0.5f && q[2] >= 0.5f && q[3] >= 0.5f) {
    shadedCell(p, k);
  } else {
    struct Point {
      Vec2 at;
      gfx::Color k;
      bool edge;
    };
    Point pts[8];
    int n = 0;
    // Walks the corners in the order TL, TR, BR, BL, keeping those inside and adding a crossing on
    // each edge whose ends differ. With f = (0.5 - q[i]) / (q[j] - q[i]), corner values 0.8 and
    // 0.2 put the crossing at the edge's middle. Four corners plus four crossings bound n by 8.
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      const bool in = q[i] >= 0.5f;
      if (in) pts[n++] = {p[i], k[i], false};
      if (in == (q[j] >= 0.5f)) continue;
      const float f = (0.5f - q[i]) / (q[j] - q[i]);
      pts[n++] = {p[i] + (p[j] - p[i]) * f, gfx::mix(k[i], k[j], f), true};
    }
    // The polygon is filled as a fan from its first point, with colours interpolated at the
    // crossings.
    for (int i = 1; i + 1 < n; ++i) gfx::tri(pts[0].at, pts[0].k, pts[i].at, pts[i].k, pts[i + 1].at, pts[i + 1].k);
    Vec2 mid;
    for (int i = 0; i < n; ++i) mid += pts[i].at;
    mid = mid / fl(std::max(n, 1));
    // Consecutive crossing points form the rim. nrm points toward mid, the mean of the points, so
    // the shadow line lies 4 units onto the rock side and the bright line sits on the boundary.
    for (int i = 0; i < n; ++i) {
      const Point &a = pts[i], &b = pts[(i + 1) % n];
      if (!a.edge || !b.edge) continue;
      const float len = zor::length(b.at - a.at);
      const Vec2 d = len > 1e-6f ? (b.at - a.at) / len : Vec2{};
      const bool left = d.x * (mid.y - a.at.y) - d.y * (mid.x - a.at.x) >= 0;
      const Vec2 nrm = left ? Vec2{-d.y, d.x} : Vec2{d.y, -d.x};
      gfx::line(a.at + nrm * 4, b.at + nrm * 4, 6, gfx::alpha(kShadow, 0.22f));
      gfx::line(a.at, b.at, 2, gfx::alpha(0xff7f878a, 0.8f));
    }
  }

  // Cells with rock of 0.75 or more get two pebbles at hashed spots 3 to 36 units in.
  if (v[1][1] >= 0.75f) {
    const u32 P = gfx::hash2(col, row, seed ^ 0xe7u);
    const gfx::Color O = k[0];
    for (const Vec2 s : {Vec2{x + 3 + fu(P % 34), y + 3 + fu((P >> 3) % 34)},
                         Vec2{x + 3 + fu((P >> 6) % 34), y + 3 + fu((P >> 9) % 34)}}) {
      gfx::rect(s.x + 1, s.y + 1, 2.5f, 2, gfx::alpha(kShadow, 0.5f));
      gfx::rect(s.x, s.y, 2.5f, 2, gfx::scale(O, 1.3f));
    }
    const int i = padded(col, row);
    // Features need a cell in the padded grid with claim 0 and near() of at least 2. Of the 40
    // kinds, 0 to 2 are craters, 3 and 4 are boulders, 5 is a line of five boot prints, and the
    // rest draw nothing.
    if (i >= 0 && claims[static_cast<std::size_t>(i)] == 0 && near(col, row) >= 2) {
      const u32 kind = (P >> 12) % 40;
      if (kind <= 2) {
        crater({x + 16 + 8 * tenBits(P, 4), y + 16 + 8 * tenBits(P, 8)}, 5 + 9 * tenBits(P, 16), O);
      } else if (kind <= 4) {
        boulder({x + 20, y + 20}, 4 + 4 * tenBits(P, 18), P, gfx::scale(O, 1.3f));
      } else if (kind == 5) {
        const float a = tenBits(P, 20) * kTwoPi;
        const Vec2 f = unit(a), s{-std::sin(a), std::cos(a)};
        const float steps[5][2] = {{-18, -3}, {-9, 3}, {0, -3}, {9, 3}, {18, -3}};
        // The prints step 9 units along heading a, alternating 3 units to either side.
        for (const auto& st : steps) bootPrint(Vec2{x + 20, y + 20} + f * st[0] + s * st[1], a, 0.3f, 0.25f);
      }
    }
  }
  edges(c, col, row);
}

void AsteroidArt::edges(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const u32 h = gfx::hash2(col, row, m.seed ^ 0xe6u);
  const gfx::Color stone = gfx::scale(0xff78848a, 0.8f);
  // The ground below a wall matches that wall. Under a rock wall it gets a fading shadow, plus a
  // boulder in two cells of three. Under a rounded corner it gets a soft shadow, and otherwise a
  // 12-unit face strip with a dark gradient beneath.
  if (isWall(m, col, row - 1)) {
    const Cell& up = cell(col, row - 1);
    if (up.wall == WallKind::Rock) {
      gfx::gradientV(x, y, 40, 16, 0xff3d4346, gfx::alpha(0xff3d4346, 0));
      if (h % 3 != 0)
        boulder({x + 6 + 28 * tenBits(h, 2), y + 7 + 8 * tenBits(h, 9)}, 3 + 4 * tenBits(h, 6), h, stone);
    } else if (domeCorner(m, col, row - 1) >= 0) {
      gfx::gradientV(x, y, 40, 10, gfx::alpha(kShadow, 0.4f), gfx::alpha(kShadow, 0));
    } else {
      gfx::rect(x, y, 40, 12, 0xff5c514a);
      gfx::rect(x, y, 40, 1.5f, 0xff7d7169);
      if (up.wall == WallKind::Tube && (col & 1) == 0) gfx::rect(x + 16, y, 8, 12, 0xff4d433c);
      gfx::gradientV(x, y + 12, 40, 10, 0xff282b2c, gfx::alpha(0xff3f3e3e, 0));
    }
  }
  // Non-rock walls to the left cast a 9-wide shadow. Beside a corner of kind 1, the shadow starts
  // 14 units down.
  if (isWall(m, col - 1, row) && cell(col - 1, row).wall != WallKind::Rock) {
    const bool rounded = domeCorner(m, col - 1, row) == 1;
    gfx::rect(x, y + (rounded ? 14 : 0), 9, rounded ? 26 : 40, gfx::alpha(kShadow, 0.42f));
  }
  // A non-rock wall to the right lights a fading band along this cell's right edge.
  if (isWall(m, col + 1, row) && cell(col + 1, row).wall != WallKind::Rock)
    gfx::gradientH(x + 32, y, 8, 40, gfx::alpha(0xff5f676a, 0), gfx::alpha(0xff5f676a, 0.5f));
  // A rock wall below adds a boulder near the bottom in one cell of three.
  if (isWall(m, col, row + 1) && cell(col, row + 1).wall == WallKind::Rock && h % 3 == 0)
    boulder({x + 10 + 20 * tenBits(h, 9), y + 32}, 3.5f + 2.5f * tenBits(h, 13), h >> 3, stone);
}

}  // namespace art

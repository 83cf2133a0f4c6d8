// The Reef's layers: the deep sea floor far below (rocks, wrecks, coral
// heads, plants and a bait ball at their own parallax), the seagrass, light
// caustics and shafts over the tiles, and over the figures the creatures,
// rising bubbles and drifting specks of the water column.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "art/reef_internal.h"

namespace art {

using namespace reef;

namespace {

// Tint of every caustic line and light shaft; each stroke sets its own alpha over this colour and
// is drawn while additive blending is on.
constexpr gfx::Color kLight = 0xfffff6d8;
// Shared by the far and the near specks, which differ only in size and alpha.
constexpr gfx::Color kSpeck = 0xfff2efdc;

// Rounds toward negative infinity so cells left of or above the origin get their own index:
// floorDiv(-10, 300) is -1, where a plain int cast would give 0 and merge two cells.
int floorDiv(float v, float step) { return static_cast<int>(std::floor(v / step)); }

// Scales p's offset from c by f: with c = (100, 0), p = (300, 0) and f = 0.5 the result is (200,
// 0). With c the camera focus, f below 1 makes a layer trail the camera and f above 1 makes it
// lead.
Vec2 parallax(Vec2 c, Vec2 p, float f) { return c + (p - c) * f; }

// One cell of the deep layer: its hash, the layer point t and where it shows.
struct DeepCell {
  // Seeds every random choice for the cell's contents through hashUnit with different indices.
  u32 h;
  // t is the point in layer space, v where it lands after the 0.5 parallax; content drawn around v
  // moves at half speed.
  Vec2 t, v;
  // h % 12, so 0..11. In backdrop, 0-1 give a coral head, 2-4 plants, 5-6 rocks, 7 a possible
  // wreck, 8 a bait ball, and 9-11 draw nothing.
  unsigned kind;
};
// t sits between 20% and 80% across its 300-unit cell, so points of horizontally neighbouring
// cells are at least 120 units apart in x. For j = 2 and hashUnit 0.5, t.x = (2 + 0.2 + 0.3) * 300
// = 750. The result depends only on the inputs, so backdrop can rebuild the same cell in each of
// its passes.
DeepCell deepCell(int j, int i, u32 seed, Vec2 c) {
  DeepCell d;
  d.h = gfx::hash2(j, i, seed ^ 0xf100);
  d.t = {(fl(j) + 0.2f + 0.6f * hashUnit(d.h, 0)) * 300, (fl(i) + 0.2f + 0.6f * hashUnit(d.h, 1)) * 300};
  d.v = parallax(c, d.t, 0.5f);
  d.kind = d.h % 12;
  return d;
}

// Three translucent stones scattered within ±30 by ±15 units of v, each of radius 13 to 24.
void rocks(const DeepCell& d) {
  for (int n = 0; n < 3; ++n)
    gfx::circle(d.v + Vec2{(hashUnit(d.h, n + 2) - 0.5f) * 60, (hashUnit(d.h, n + 5) - 0.5f) * 30},
                (26 + 22 * hashUnit(d.h, n + 8)) / 2, gfx::alpha(0xff4e3a0e, 0.35f));
}

// Hull runs from -45 to +27 along heading e and 26 units across (n is 13 each side), with a
// triangular bow out to +45. The six cross planks fall at -36, -24.3, ..., 22.5 along e, all
// inside the hull quad. across is the unit normal {-sin a, cos a}.
void wreck(const DeepCell& d) {
  const float a = kTwoPi * hashUnit(d.h, 2);
  const Vec2 v = d.v, e = dir(a), across{-std::sin(a), std::cos(a)}, n = across * 13;
  gfx::quad(v - e * 45 + n, v + e * 27 + n, v + e * 27 - n, v - e * 45 - n, 0xff3a2c0a);
  gfx::tri(v + e * 27 + n, v + e * 45, v + e * 27 - n, 0xff3a2c0a);
  for (int k = 0; k < 6; ++k) {
    const Vec2 q = v + e * (-36 + 11.7f * fl(k));
    gfx::line(q + n, q - n, 2, 0xff483812);
  }
  gfx::line(v, v + e * 8 + across * 40.5f, 3, 0xff40300c);
}

// Size s ranges 45 to 95. Five tiers are stacked with C going 0 to 1: each tier blends its colour
// toward the lighter end and shrinks its radius and its offset from u, so upper tiers sit nearer
// the centre. E moves from 0.5 at the bottom tier to A, which is 0.57 to 0.65, at the top.
void coralHead(const DeepCell& d, Vec2 c) {
  const u32 h = d.h;
  const Vec2 u = d.v;
  const float s = 45 + 50 * hashUnit(h, 2), A = 0.57f + 0.08f * hashUnit(h, 4);
  gfx::circle(u + Vec2{0.45f, 0.6f} * (0.45f * s), 0.275f * s, gfx::alpha(0xff110801, 0.45f));
  for (int m = 0; m < 5; ++m) {
    const float C = fl(m) / 4;
    const gfx::Color col = gfx::mix(0xff261a04, 0xff3e3010, C);
    const float E = 0.5f + (A - 0.5f) * C;
    for (int l = 0; l < 3; ++l) {
      const float b = kTwoPi * hashUnit(h, l + 10) + 0.6f * C;
      gfx::circle(u + dir(b) * (E * 0.35f * s * (1 - 0.5f * C)),
                  E * s * (0.62f - 0.25f * C) * (0.8f + 0.4f * hashUnit(h, l + 20)), col);
    }
  }
  // A cap circle, three coral-tinted spots on it, then four loose stones around t. Each stone goes
  // through parallax separately, so its offset of s to 1.4s is halved like the rest of the layer.
  const float A2 = 0.3f * s * A;
  gfx::circle(u - Vec2{0.3f * A2, 0.3f * A2}, A2, 0xff483a16);
  for (int n = 0; n < 3; ++n)
    gfx::circle(u + dir(kTwoPi * hashUnit(h, n + 5)) * (0.7f * A2), 3,
                gfx::mix(coral(h >> (n + 3)), 0xff3a2806, 0.72f));
  for (int n = 0; n < 4; ++n) {
    const float dist = s * (1 + 0.4f * hashUnit(h, n + 34));
    gfx::circle(parallax(c, d.t + dir(kTwoPi * hashUnit(h, n + 30)) * dist, 0.5f), (8 + 10 * hashUnit(h, n + 38)) / 2,
                0xff302207);
  }
}

// What the clock does to the sea plants, the same in every cell: the sway of
// plant q's top and the directions of its four leaves.
struct PlantSway {
  // plants draws h % 6 + 7 plants, which is 7 to 12, so index q never passes kMost - 1.
  static constexpr int kMost = 12;
  Vec2 top[kMost];
  Vec2 leaf[kMost][4];

  // Built once per backdrop call instead of once per cell. Each top offset stays within ±7 by ±4
  // units, and each leaf direction swings by at most 0.2 rad.
  explicit PlantSway(float time) {
    for (int q = 0; q < kMost; ++q) {
      const float fq = fl(q);
      top[q] = Vec2{14 * std::sin(0.5f * time + fq), 8 * std::cos(0.4f * time + 1.3f * fq)} * 0.5f;
      for (int e = 0; e < 4; ++e) leaf[q][e] = dir(fq + 1.7f * fl(e) + 0.2f * std::sin(0.6f * time + fl(e)));
    }
  }
};

// Each plant's root B0 lies within 240 by 170 of t in layer space, which is 120 by 85 on screen
// after parallax. The stem runs from the root to the swayed top B, with four leaves round the top
// and a shadow offset down-right. D in 0.57..0.65 scales the plant's size.
void plants(const DeepCell& d, Vec2 c, const PlantSway& sway) {
  const u32 h = d.h;
  const int count = static_cast<int>(h % 6) + 7;
  for (int q = 0; q < count; ++q) {
    const Vec2 B0 =
        parallax(c, d.t + Vec2{(hashUnit(h, 5 + 3 * q) - 0.5f) * 240, (hashUnit(h, 6 + 3 * q) - 0.5f) * 170}, 0.5f);
    const Vec2 B = B0 + sway.top[q];
    const float D = 0.57f + 0.08f * hashUnit(h, 7 + 3 * q);
    gfx::circle(B + Vec2{9, 12}, 13 * D, gfx::alpha(0xff110801, 0.3f));
    gfx::line(B0, B, 2.6f * D, gfx::alpha(0xff34360c, 0.8f));
    for (int e = 0; e < 4; ++e)
      gfx::circle(B + sway.leaf[q][e] * (8 * D), D * (8 + 5 * hashUnit(h, q + 40 + e)),
                  gfx::mix(0xff353a0c, 0xff3a4716, hashUnit(h, q + 60 + e)));
  }
}

// Uses parallax 0.62 instead of the layer's 0.5, so the ball slides a little faster than the floor
// below it. Bit 0x10 of the hash picks the spin direction. The 28 fish are spread 2.39996 rad
// apart, on an ellipse of radius 18 to 52 that breathes by ±15% and is squashed to 0.7 high. Each
// fish is a 3-unit dash along the tangent a ± π/2.
void baitBall(const DeepCell& d, Vec2 c, float time) {
  const Vec2 t2 = parallax(c, d.t, 0.62f);
  const float side = (d.h & 0x10) ? -1.0f : 1.0f;
  for (int m = 0; m < 28; ++m) {
    const float fm = fl(m);
    const float a = 0.35f * time * side + 2.39996f * fm;
    const float R = (18 + 34 * hashUnit(d.h, m + 10)) * (1 + 0.15f * std::sin(0.7f * time + fm));
    const Vec2 E = t2 + Vec2{R * std::cos(a), 0.7f * R * std::sin(a)};
    gfx::line(E, E + dir(a + side * zor::kPi / 2) * 3, 1.4f,
              gfx::alpha(0xffccb87f, 0.25f + 0.25f * (0.5f + 0.5f * std::sin(3 * time + 1.7f * fm))));
  }
}

// Seagrass over one water cell: five blades of four bending segments.
void waterGrass(const Ctx& c, int col, int row) {
  const zor::Map& m = *c.map;
  const u32 g = gfx::hash2(col, row, m.seed ^ 0x6e1b);
  // patchNoise varies slowly over 260 units, so blades in nearby cells lean alike; subtracting 0.3
  // offsets the mean lean.
  const float lean = gfx::patchNoise(fl(col) * 40, fl(row) * 40, 260, m.seed ^ 0x6e2) - 0.3f;
  for (int b = 0; b < 5; ++b) {
    const Vec2 P{fl(col) * 40 + 4 + 32 * hashUnit(g, 2 * b), fl(row) * 40 + 4 + 32 * hashUnit(g, 2 * b + 1)};
    // The phase falls with P, so the sway travels across the map as a wave instead of moving every
    // blade together.
    const float e = std::sin(1.2f * hashUnit(g, b + 9) + 1.2f * c.time - 0.02f * (0.9f * P.x + 0.4f * P.y));
    const float f = lean + 0.25f * e + 0.6f * (hashUnit(g, b + 12) - 0.5f);
    float len = 26 + 14 * hashUnit(g, b + 15);
    const Vec2 end = P + dir(f) * len;
    const zor::Tile under =
        m.tileAt(static_cast<int>(std::floor(end.x / 40)), static_cast<int>(std::floor(end.y / 40)));
    // A blade whose tip would land on any tile but floor or water is cut to 40%, so a 30-unit
    // blade becomes 12 and stays off walls.
    if (under != zor::Tile::Floor && under != zor::Tile::Water) len *= 0.4f;
    const gfx::Color t =
        gfx::scale(gfx::mix(0xff2a6a5a, 0xff2e7486, hashUnit(g, b + 24)), 0.82f + 0.22f * (0.5f + 0.5f * e));
    const gfx::Color t2 = gfx::scale(t, 1.08f), rib = gfx::alpha(gfx::scale(t, 1.45f), 0.5f);
    const float u = 3 + 1.6f * hashUnit(g, b + 20);
    // h and h2 bend in opposite senses, so the four segment angles alternate and the blade curls
    // in an S. Five widths give each segment a start and end width, tapering at both ends.
    const float h = 0.18f + 0.1f * e, h2 = 0.1f * e - 0.18f;
    const float angles[4] = {f + h, f + h + h2, f + 2 * h + h2, f + 2 * h + 2 * h2};
    const float widths[5] = {0.45f * u, u, u, 0.75f * u, 0.3f * u};
    const gfx::Color colours[4] = {t, t2, t, t2};
    Vec2 at = P;
    for (int s = 0; s < 4; ++s) {
      const Vec2 d = dir(angles[s]), n{-d.y, d.x};
      const Vec2 next = at + d * (len / 4);
      const float w0 = widths[s], w1 = widths[s + 1];
      gfx::quad(at + n * w0, next + n * w1, next - n * w1, at - n * w0, colours[s]);
      gfx::line(at, next, 0.7f, rib);
      at = next;
    }
    gfx::circle(P, 2, 0xff3a7e8e);
  }
}

// The caustic lines of one floor cell from its node N to the crossings of
// its right, left, bottom and top edges.
void causticCell(const Ctx& c, int col, int row, Vec2 N, const Strand* const strands[4]) {
  const zor::Map& m = *c.map;
  // A slow wave across the map, 0 to 1, that sets brightness B between 0.025 and 0.09; B is cut to
  // 55% when the tile above is off the map, void or wall.
  const float s = 0.5f + 0.5f * std::sin(0.0055f * (0.8f * fl(col) * 40 + fl(row) * 40) - 0.5f * c.time);
  const zor::Tile above = m.tileAt(col, row - 1);
  const float w = m.inside(col, row - 1) && above != zor::Tile::Void && above != zor::Tile::Wall ? 1.0f : 0.55f;
  const float B = (0.025f + 0.065f * s * s) * w;
  const float x0 = fl(col) * 40, y0 = fl(row) * 40;
  for (int l = 0; l < 4; ++l) {
    const Strand& st = *strands[l];
    const float d = st.strength;
    if (d < 0.05f) continue;
    const Vec2 E{st.x, st.y}, u{st.dx, st.dy};
    // The bend point K sits 3/4 of the way from N to E, pulled back along the strand direction by
    // a quarter of their distance. Strands on the left and top edges were built from the neighbour
    // toward this cell, so their sign is flipped to pull K inward as well.
    float k = zor::length(E - N) / 2;
    if (l == 1 || l == 3) k = -k;
    Vec2 K = N * 0.25f + E * 0.75f - u * (0.5f * k);
    // The 1-unit inset keeps the bent line inside its own cell.
    K.x = std::clamp(K.x, x0 + 1, x0 + 39);
    K.y = std::clamp(K.y, y0 + 1, y0 + 39);
    // Each strand is drawn twice as a bent line N-K-E: a wide halo at 30% alpha, then a narrow
    // core at full alpha B * d.
    const float width = 0.7f + 1.2f * d;
    const gfx::Color soft = gfx::alpha(kLight, B * d * 0.3f), sharp = gfx::alpha(kLight, B * d);
    gfx::line(N, K, 3 * width, soft);
    gfx::line(K, E, 3 * width, soft);
    gfx::line(N, K, width, sharp);
    gfx::line(K, E, width, sharp);
  }
}

bool floorAt(const zor::Map& m, int col, int row) {
  // Bounds are checked before the tile vector is indexed.
  return m.inside(col, row) && m.tiles[static_cast<std::size_t>(m.index(col, row))] == zor::Tile::Floor;
}

// The net over the columns x0..x1 of one call, each entry filled when
// first asked for.
class Net {
 public:
  // Every entry is tagged with the row it was computed for, and INT_MIN marks it empty, so nothing
  // computed at an earlier time is reused. Nodes keep three rows because one cell needs the nodes
  // of rows row - 1 to row + 1. Down edges keep two rows, and right edges only the current one. A
  // node row spans columns x0 - 1 to x1 + 1, hence w + 2 entries.
  Net(ReefArt::CausticRows& r, int first, int last, float t) : rows(r), x0(first), x1(last), time(t) {
    const std::size_t w = static_cast<std::size_t>(x1 - x0 + 1);
    for (auto& row : rows.nodes) row.assign(w + 2, {{0, 0}, INT_MIN});
    for (auto& row : rows.down) row.assign(w, {{}, INT_MIN});
    rows.right.assign(w + 1, {{}, INT_MIN});
  }

  Vec2 node(int col, int row) {
    ReefArt::CausticRows::Node& n = rows.nodes[slot(row, 3)][static_cast<std::size_t>(col - x0 + 1)];
    // Recomputed only when the slot holds another row. Each node is therefore built once per call,
    // and both cells sharing an edge read the same crossing.
    if (n.row != row) n = {causticNode(col, row, time), row};
    return n.pos;
  }
  // The crossing of the right edge of a cell, columns x0 - 1 to x1.
  const Strand& right(int col, int row) {
    ReefArt::CausticRows::Edge& e = rows.right[static_cast<std::size_t>(col - x0 + 1)];
    if (e.row != row) e = {strandBetween(col, row, 0, time, node(col, row), node(col + 1, row)), row};
    return e.strand;
  }
  // The crossing of the bottom edge of a cell, columns x0 to x1.
  const Strand& down(int col, int row) {
    ReefArt::CausticRows::Edge& e = rows.down[slot(row, 2)][static_cast<std::size_t>(col - x0)];
    if (e.row != row) e = {strandBetween(col, row, 1, time, node(col, row), node(col, row + 1)), row};
    return e.strand;
  }

 private:
  // Modulo that stays non-negative for negative rows: slot(-1, 3) is 2, where -1 % 3 would give
  // -1.
  static int slot(int row, int n) { return ((row % n) + n) % n; }

  ReefArt::CausticRows& rows;
  int x0, x1;
  float time;
};

void shafts(const Ctx& c) {
  const Renderer::Bounds& b = c.bounds;
  const float t = c.time;
  // D is the unit vector (1, 2) / sqrt 5 that the shafts run along, and P is perpendicular to it.
  // Projecting the four view corners onto both gives the range of shafts that can cross the view.
  const Vec2 D{0.4472136f, 0.8944272f}, P{-0.8944272f, 0.4472136f};
  const Vec2 corners[4] = {{b.minX, b.minY}, {b.maxX, b.minY}, {b.minX, b.maxY}, {b.maxX, b.maxY}};
  float amin = zor::dot(corners[0], P), amax = amin, bmin = zor::dot(corners[0], D), bmax = bmin;
  for (const Vec2& q : corners) {
    amin = std::min(amin, zor::dot(q, P));
    amax = std::max(amax, zor::dot(q, P));
    bmin = std::min(bmin, zor::dot(q, D));
    bmax = std::max(bmax, zor::dot(q, D));
  }
  const float drift = 6 * t;
  // Shafts lie on a grid 360 units across and 1500 along, drifting 6 units per second across; one
  // extra cell on each side catches shafts that reach in from outside.
  const int k0 = floorDiv(amin - drift, 360) - 1, k1 = floorDiv(amax - drift, 360) + 1;
  const int l0 = floorDiv(bmin, 1500) - 1, l1 = floorDiv(bmax, 1500) + 1;
  const float weight[4] = {0, 1, 1, 0};
  for (int k = k0; k <= k1; ++k) {
    for (int l = l0; l <= l1; ++l) {
      const u32 g = gfx::hash2(k, l, 27261);
      // Cells whose low two hash bits are zero get no shaft.
      if ((g & 3) == 0) continue;
      const float A = 0.028f + 0.022f * std::sin(t * (0.35f + 0.3f * hashUnit(g, 4)) + kTwoPi * hashUnit(g, 5));
      if (A <= 0.004f) continue;
      // Width W is 40 to 150 and length Lg 700 to 1300; C and S place the shaft within its grid
      // cell.
      const float W = 40 + 110 * hashUnit(g, 1), C = fl(k) * 360 + drift + 160 * hashUnit(g, 0);
      const float S = fl(l) * 1500 + 400 * hashUnit(g, 2), Lg = 700 + 600 * hashUnit(g, 3);
      const float across[4] = {C - 0.5f * W, C - 0.2f * W, C + 0.2f * W, C + 0.5f * W};
      const float along[4] = {S, S + 0.3f * Lg, S + 0.7f * Lg, S + Lg};
      // A 4 by 4 grid of points with weights 0, 1, 1, 0 across and along, so alpha is zero on the
      // outer edge and A in the middle quad. The three by three quads are split into two triangles
      // each, with colour blended per vertex, which gives the shaft soft edges.
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
          const auto at = [&](int a, int bb) { return P * across[a] + D * along[bb]; };
          const auto tint = [&](int a, int bb) { return gfx::alpha(kLight, A * weight[a] * weight[bb]); };
          gfx::tri(at(i, j), tint(i, j), at(i + 1, j), tint(i + 1, j), at(i + 1, j + 1), tint(i + 1, j + 1));
          gfx::tri(at(i, j), tint(i, j), at(i + 1, j + 1), tint(i + 1, j + 1), at(i, j + 1), tint(i, j + 1));
        }
      }
    }
  }
}

}  // namespace

namespace reef {

Vec2 causticNode(int col, int row, float time) {
  const u32 g = gfx::hash2(col, row, 13239665);
  const float b = fu(g & 0xff) / 255 * kTwoPi;
  // Each node is pushed 8 units from its cell centre at a fixed angle b and wobbles by up to 6
  // more over time, so it stays within 14 units of the centre on each axis.
  return {(fl(col) + 0.5f) * 40 + 8 * std::cos(b) + 6 * std::sin(0.8f * time + fu((g >> 8) & 0xff) / 255 * kTwoPi),
          (fl(row) + 0.5f) * 40 + 8 * std::sin(b) + 6 * std::cos(0.65f * time + b)};
}

Strand strand(int col, int row, int vertical, float time) {
  // Builds both nodes itself and passes them to strandBetween, the same path Net takes with its
  // cached nodes.
  return strandBetween(col, row, vertical, time, causticNode(col, row, time),
                       vertical == 0 ? causticNode(col + 1, row, time) : causticNode(col, row + 1, time));
}

// The two nodes are at least 12 units apart along the crossing axis, so
// neither division can reach zero.
Strand strandBetween(int col, int row, int vertical, float time, Vec2 N1, Vec2 N2) {
  // Packs vertical into bit 0 and col into the bits above, so the right and bottom edges of one
  // cell hash differently.
  const u32 e = gfx::hash2(vertical | static_cast<int>(static_cast<u32>(col) << 1), row, 13239666);
  const float w = std::sin(time * (0.4f + 0.4f * hashUnit(e, 2)) + kTwoPi * hashUnit(e, 3));
  Strand s;
  if (vertical == 0) {
    // The crossing lies on the shared edge, at the point where the line N1-N2 meets it, plus up to
    // ±4 units of wobble. With N1 = (20, 20) and N2 = (60, 28), x = 40 gives y = 20 + 20 * 8 / 40
    // = 24.
    s.x = (fl(col) + 1) * 40;
    s.y = N1.y + (s.x - N1.x) * (N2.y - N1.y) / (N2.x - N1.x) + 4 * w;
  } else {
    s.y = (fl(row) + 1) * 40;
    s.x = N1.x + (s.y - N1.y) * (N2.x - N1.x) / (N2.y - N1.y) + 4 * w;
  }
  const Vec2 u = unit(N2 - N1);
  // Turns the strand's direction by up to ±0.4 rad with a 2D rotation matrix.
  const float turn = 0.4f * std::sin(0.5f * time + kTwoPi * hashUnit(e, 4));
  const float ct = std::cos(turn), st = std::sin(turn);
  s.dx = u.x * ct - u.y * st;
  s.dy = u.x * st + u.y * ct;
  // Ranges 0.3 to 1.0 and sets both the width and the alpha of the line in causticCell.
  s.strength = 0.3f + 0.7f * (0.5f + 0.5f * std::sin(time * (0.35f + 0.4f * hashUnit(e, 0)) + kTwoPi * hashUnit(e, 1)));
  return s;
}

}  // namespace reef

void ReefArt::backdrop(const Ctx& c) const {
  const Renderer::Bounds& b = c.bounds;
  gfx::gradientV(b.minX, b.minY, b.maxX - b.minX, b.maxY - b.minY, 0xff47320a, 0xff2f2005);
  const Vec2 f = c.camera.focus;
  // Through parallax 0.5, a layer point t appears at f + (t - f) / 2, so the point seen at x is f
  // + 2(x - f). The 200-unit margin keeps cells whose content spreads past their point. With f.x =
  // 0 and b.minX = -400, the range starts at floorDiv(-1000, 300) = -4.
  const int j0 = floorDiv(f.x + 2 * (b.minX - f.x) - 200, 300), j1 = floorDiv(f.x + 2 * (b.maxX - f.x) + 200, 300);
  const int i0 = floorDiv(f.y + 2 * (b.minY - f.y) - 200, 300), i1 = floorDiv(f.y + 2 * (b.maxY - f.y) + 200, 300);
  if (j1 < j0 || i1 < i0) return;
  const u32 seed = c.map->seed;
  const PlantSway sway(c.time);
  // First pass: rocks and wrecks. The second pass draws corals, plants and bait balls over them. A
  // wreck also needs bits 0x300 of the hash clear.
  for (int i = i0; i <= i1; ++i) {
    for (int j = j0; j <= j1; ++j) {
      const DeepCell d = deepCell(j, i, seed, f);
      if (d.kind == 5 || d.kind == 6) rocks(d);
      if (d.kind == 7 && (d.h & 0x300) == 0) wreck(d);
    }
  }
  for (int i = i0; i <= i1; ++i) {
    for (int j = j0; j <= j1; ++j) {
      const DeepCell d = deepCell(j, i, seed, f);
      if (d.kind <= 1) coralHead(d, f);
      if (d.kind >= 2 && d.kind <= 4) plants(d, f, sway);
      if (d.kind == 8) baitBall(d, f, c.time);
    }
  }
}

void ReefArt::ground(const Ctx& c) const {
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  for (int row = b.y0; row <= b.y1; ++row)
    for (int col = b.x0; col <= b.x1; ++col)
      if (m.inside(col, row) && m.tiles[static_cast<std::size_t>(m.index(col, row))] == zor::Tile::Water)
        waterGrass(c, col, row);
  // Light is added after the grass so it brightens it, each effect in its own additive block.
  gfx::beginBlend(gfx::Blend::Additive);
  caustics(c);
  gfx::endBlend();
  gfx::beginBlend(gfx::Blend::Additive);
  shafts(c);
  gfx::endBlend();
}

void ReefArt::caustics(const Ctx& c) const {
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  // Wraps the caustic cache held in the ReefArt member net for this call; the Net constructor
  // clears it first.
  Net net(this->net, b.x0, b.x1, c.time);
  for (int row = b.y0; row <= b.y1; ++row) {
    for (int col = b.x0; col <= b.x1; ++col) {
      if (!floorAt(m, col, row)) continue;
      // Right, left, bottom and top edges, in the order causticCell expects. The left and top
      // strands are the right and bottom strands of the neighbouring cells, so lines meet across
      // cell edges.
      const Strand* const strands[4] = {&net.right(col, row), &net.right(col - 1, row), &net.down(col, row),
                                        &net.down(col, row - 1)};
      causticCell(c, col, row, net.node(col, row), strands);
    }
  }
}

void ReefArt::bubbles(const Ctx& c) const {
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  const int c0 = std::max(b.x0, 0), c1 = std::min(b.x1, m.width - 1);
  // Rows run one past the view's bottom, and both ranges are clamped to the map so index stays in
  // range.
  const int r0 = std::max(b.y0, 0), r1 = std::min(b.y1 + 1, m.height - 1);
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      const zor::Tile tile = m.tiles[static_cast<std::size_t>(m.index(col, row))];
      u32 g = 0;
      Vec2 O;
      if (tile == zor::Tile::Wall) {
        g = gfx::hash2(col, row, m.seed ^ 0xb0b1);
        // A wall tile sends bubbles only when its hash is divisible by 9 and neither the cell
        // below nor the cell above is dark.
        if (g % 9 != 0 || darkCell(c, col, row + 1) || darkCell(c, col, row - 1)) continue;
        O = {fl(col) * 40 + 10 + 20 * hashUnit(g, 1), fl(row) * 40 + 8 + 12 * hashUnit(g, 2)};
      } else if (tile == zor::Tile::Floor && !propOn(m, col, row)) {
        g = gfx::hash2(col, row, m.seed ^ 0xdec0);
        // A free floor tile sends bubbles only when its hash mod 100 is under 12, bits 9 to 11 of
        // its hash are 101, and it is not dark.
        if (g % 100 >= 12 || (g & 0xe00) != 0xa00 || darkCell(c, col, row)) continue;
        O = {fl(col) * 40 + 10 + fu((g >> 14) % 20), fl(row) * 40 + 10 + fu(((g >> 19) & 0x1fff) % 20)};
      } else {
        continue;
      }
      const float rate = 0.3f + 0.25f * hashUnit(g, 3), offset = hashUnit(g, 4);
      for (int q = 0; q < 4; ++q) {
        // Four bubbles per source, a quarter cycle apart; t is a 0 to 1 sawtooth, so each bubble
        // restarts at O when its phase wraps.
        const float phase = 0.25f * fl(q) + rate * c.time + offset;
        const float t = phase - std::floor(phase);
        const float a = kTwoPi * hashUnit(g, q + 5), z = 0.6f + 0.6f * hashUnit(g, q + 9);
        const float wob = 9 * t + 2 * fl(q);
        const Vec2 pos =
            O + dir(a) * (9 * t + 2) + Vec2{7, 3} * (2.5f * t) + Vec2{std::sin(wob), std::cos(0.8f * wob)} * (2.5f * t);
        const float R = 1.3f + 3.6f * t * z;
        // Fades in over the first 10% of the cycle and out from t = 0.75 to 1, so a bubble never
        // pops into view at full strength.
        const float v = smooth(clamp01(t / 0.1f)) * (1 - smooth(clamp01(4 * (t - 0.75f))));
        gfx::circle(pos, R, gfx::alpha(0xffffebbc, 0.4f * v));
        gfx::circle(pos + Vec2{0.3f, 0.3f}, 0.62f * R, gfx::alpha(0xff866a2a, 0.22f * v));
        gfx::circle(pos - Vec2{0.35f * R, 0.35f * R}, std::max(0.28f * R, 0.6f), gfx::alpha(kWhite, 0.7f * v));
      }
    }
  }
}

void ReefArt::specks(const Ctx& c) const {
  const Renderer::Bounds& b = c.bounds;
  const float t = c.time;
  // Far specks sit on a 110-unit grid, two per cell, drifting 7 by 3 units per second; one extra
  // cell per side covers their ±6 by ±5 wobble.
  const Vec2 drift{7 * t, 3 * t};
  const int j0 = floorDiv(b.minX - drift.x, 110) - 1, j1 = floorDiv(b.maxX - drift.x, 110) + 1;
  const int i0 = floorDiv(b.minY - drift.y, 110) - 1, i1 = floorDiv(b.maxY - drift.y, 110) + 1;
  for (int i = i0; i <= i1; ++i) {
    for (int j = j0; j <= j1; ++j) {
      const u32 g = gfx::hash2(j, i, 0x5a0d);
      for (int s = 0; s < 2; ++s) {
        const Vec2 p{drift.x + (fl(j) + hashUnit(g, s)) * 110 + 6 * std::sin(6 * hashUnit(g, 4 + s) + 0.5f * t),
                     drift.y + (fl(i) + hashUnit(g, 2 + s)) * 110 + 5 * std::cos(6 * hashUnit(g, 6 + s) + 0.4f * t)};
        if (darkAt(c, p)) continue;
        gfx::circle(p, 0.9f + 0.9f * hashUnit(g, 8 + s), gfx::alpha(kSpeck, 0.18f + 0.22f * hashUnit(g, 10 + s)));
      }
    }
  }
  const Vec2 f = c.camera.focus, near{11.2f * t, 4.8f * t};
  // Near specks are placed at parallax 1.3, which shows p at f + 1.3(p - f), so the visible edge x
  // maps back to f + (x - f) / 1.3. With f.x = 0 and b.maxX = 650, that is 500 before the drift is
  // removed.
  const int n0 = floorDiv(f.x + (b.minX - f.x) / 1.3f - near.x, 260) - 1;
  const int n1 = floorDiv(f.x + (b.maxX - f.x) / 1.3f - near.x, 260) + 1;
  const int m0 = floorDiv(f.y + (b.minY - f.y) / 1.3f - near.y, 260) - 1;
  const int m1 = floorDiv(f.y + (b.maxY - f.y) / 1.3f - near.y, 260) + 1;
  for (int i = m0; i <= m1; ++i) {
    for (int j = n0; j <= n1; ++j) {
      const u32 g = gfx::hash2(j, i, 0x5a0e);
      const Vec2 p{near.x + 260 * (fl(j) + hashUnit(g, 0)), near.y + 260 * (fl(i) + hashUnit(g, 1))};
      const Vec2 q = parallax(f, p, 1.3f);
      if (darkAt(c, q)) continue;
      gfx::circle(q, 2.2f + 1.6f * hashUnit(g, 2), gfx::alpha(kSpeck, 0.07f + 0.05f * hashUnit(g, 3)));
    }
  }
}

void ReefArt::overhead(const Ctx& c) const {
  // Drawing order sets stacking: turtle, manta, shoals and sharks first, jellies added in light,
  // then darters, bubbles and specks on top. Each inView margin grows with the creature's size.
  const Swimmer& turtle = swimmers[4];
  if (turtle.active && inView(c, turtle.pos, 120)) drawTurtle(turtle);
  const Swimmer& manta = swimmers[3];
  if (manta.active && inView(c, manta.pos, 160)) drawManta(manta);
  for (const Shoal& s : shoals)
    if (s.lead.active && inView(c, s.lead.pos, 200)) drawShoal(s, c.time);
  for (int i = 0; i < 3; ++i)
    if (swimmers[i].active && inView(c, swimmers[i].pos, 140)) drawShark(swimmers[i]);
  gfx::beginBlend(gfx::Blend::Additive);
  for (const Jelly& j : jellies)
    if (j.active && j.fade > 0.02f && inView(c, j.pos, 60)) drawJelly(j, c.time);
  gfx::endBlend();
  for (const Darters& d : darters)
    if (d.active && d.count >= 1) drawDarters(d, c);
  bubbles(c);
  specks(c);
}

}  // namespace art

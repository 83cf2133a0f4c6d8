// The Jungle's cells: a forest floor whose colour flows from corner to
// corner (noise, worn trails and a room tint), strewn with leaves, roots,
// plants and sunlight; ponds with lily pads and reeds; earth pits with
// hanging roots; and walls of foliage with a leafy fringe and a face of tree
// trunks toward open ground. Off the map reads as Void.
#include <algorithm>
#include <cmath>

#include "art/jungle_internal.h"

namespace art {

using namespace jungle;

namespace jungle {

void root(Vec2 start, Vec2 direction, float length, u32 seed, gfx::Color c) {
  static constexpr float kWidths[3] = {4.6f, 3.3f, 2.0f};
  const gfx::Color body = gfx::scale(c, 0.9f + 0.2f * draw(seed, 1)), shine = gfx::scale(body, 1.4f);
  float a = std::atan2(direction.y, direction.x) + 0.9f * (draw(seed, 2) - 0.5f);
  Vec2 p = start;
  for (int i = 0; i < 3; ++i) {
    // The second and third segments read draw indices 3 and 4, so each bend differs but stays
    // fixed for the seed.
    if (i > 0) a += 0.9f * (draw(seed, 2 + i) - 0.5f);
    const Vec2 next = p + dir(a) * (length / 3);
    const float w = kWidths[i];
    gfx::line(p, next, w, body);
    // The highlight is a thinner copy of the segment shifted up and left, at 35% of its width, in
    // the brighter shine tone.
    gfx::line(p + Vec2{-0.5f, -0.8f}, next + Vec2{-0.5f, -0.8f}, 0.35f * w, shine);
    // The disc at each joint rounds off the seam where the next, narrower segment starts.
    gfx::circle(next, w / 2, body);
    p = next;
  }
}

// Spreads n fronds evenly around p, each a leaf plus a midrib line. The shared turn carries a
// small time-driven term e, so the whole fern rocks together by up to 0.07 rad.
void smallFern(Vec2 p, float size, u32 seed, float time) {
  const float e = std::sin(1.3f * time + 6 * draw(seed, 1));
  const gfx::Color base = gfx::scale(0xff2a6a3d, 0.8f + 0.3f * draw(seed, 2));
  // seed % 3 gives 0 to 2, so a fern has 5, 6 or 7 fronds.
  const int n = static_cast<int>(seed % 3) + 5;
  const float turn = 2 * draw(seed, 3) + 0.07f * e;
  for (int i = 0; i < n; ++i) {
    // The fronds are spaced by a full turn over n, so six fronds sit 60 degrees apart. Each then
    // gets a seeded jitter of up to 0.2 rad either way around that slot.
    const float a = kTwoPi * fl(i) / fl(n) + turn + 0.4f * (draw(seed, i + 4) - 0.5f);
    const float l = size * (0.75f + 0.35f * draw(seed, i + 12));
    const Vec2 d = dir(a);
    // The leaf is centred at 0.55 of the frond length so it sits on the outer half of the stem.
    // Even fronds use the base tone and odd ones a brighter one.
    leaf(p + d * (0.55f * l), d, 0.5f * l, 0.17f * l, i % 2 == 0 ? base : gfx::scale(base, 1.18f));
    gfx::line(p, p + d * l, 0.9f, gfx::scale(base, 0.7f));
  }
}

// seed % 3 picks the cap colour and also the extra: a glow for 2, two pale spots for 0, nothing
// for 1. Each colour therefore always comes with the same extra.
void mushrooms(const Ctx& c, Vec2 p, u32 seed) {
  static constexpr gfx::Color kCaps[3] = {0xff2a32b8, 0xff527a9a, 0xffdae8bf};
  const gfx::Color cap = kCaps[seed % 3];
  // (seed / 8) % 3 + 2 gives a cluster of 2 to 4 mushrooms.
  const int n = static_cast<int>((seed / 8) % 3) + 2;
  for (int i = 0; i < n; ++i) {
    const float e = 2.2f + 2.6f * draw(seed, i + 10);
    const Vec2 q = p + Vec2{(draw(seed, i) - 0.5f) * 14, (draw(seed, i + 5) - 0.5f) * 10};
    // The stem hangs down from the cap centre, 1.1 e tall. The cap ellipse drawn after it covers
    // the stem's top.
    gfx::rect(q.x - 0.3f * e, q.y, 0.6f * e, 1.1f * e, 0xffaac9d5);
    gfx::ellipse(q.x, q.y, e, 0.72f * e, cap);
    gfx::circle({q.x - 0.35f * e, q.y - 0.28f * e}, 0.32f * e, gfx::scale(cap, 1.3f));
    if (seed % 3 == 2) c.glow(q, 5 * e, gfx::alpha(0xffd0ff7f, 0.2f));
    if (seed % 3 == 0) {
      gfx::circle({q.x + 0.3f * e, q.y - 0.1f * e}, 0.7f, 0xffd8e8f2);
      gfx::circle({q.x - 0.1f * e, q.y + 0.25f * e}, 0.6f, 0xffd8e8f2);
    }
  }
}

// Picks one of five tones by seed % 5 and scales its brightness from 0.9 up by 0.18 times
// draw(seed, 3).
gfx::Color barkTone(u32 seed) {
  static constexpr gfx::Color kTones[5] = {0xff30445a, 0xff4a5c65, 0xff2a3b5c, 0xff283a4a, 0xff405a6e};
  return gfx::scale(kTones[seed % 5], 0.9f + 0.18f * draw(seed, 3));
}

}  // namespace jungle

namespace {

using zor::Tile;

bool isWall(const zor::Map& m, int col, int row) { return m.tileAt(col, row) == Tile::Wall; }
bool isWater(const zor::Map& m, int col, int row) { return m.tileAt(col, row) == Tile::Water; }
bool isPit(const zor::Map& m, int col, int row) { return m.tileAt(col, row) == Tile::Pit; }
// Floor, Pit and Water count as open ground. Wall, Void and any other tile do not.
bool isOpen(Tile t) { return t == Tile::Floor || t == Tile::Pit || t == Tile::Water; }

// Two vertex-coloured triangles over a cell from the colours of its corners.
void shadedCell(float x, float y, gfx::Color tl, gfx::Color tr, gfx::Color br, gfx::Color bl) {
  // Cells are 40 units square, split along the top-left to bottom-right diagonal. Each corner
  // carries its own colour, so neighbours that compute equal corner colours blend without a seam.
  gfx::tri({x, y}, tl, {x + 40, y}, tr, {x + 40, y + 40}, br);
  gfx::tri({x, y}, tl, {x + 40, y + 40}, br, {x, y + 40}, bl);
}

// An amount of 0 means no tint, and the floor then skips the mix.
struct Tint {
  gfx::Color colour = 0;
  float amount = 0;
};

// An index below zero or past the room list means no room, which gives the empty tint. Secret
// rooms take the strongest tint at 0.5.
Tint roomTint(const Ctx& c, int col, int row) {
  const int i = c.roomAt(col, row);
  if (i < 0 || i >= static_cast<int>(c.map->rooms.size())) return {};
  switch (c.map->rooms[static_cast<std::size_t>(i)].type) {
    case zor::RoomType::Start: return {0xff243a3a, 0.25f};
    case zor::RoomType::Side: return {0xff20404a, 0.35f};
    case zor::RoomType::Secret: return {0xff36222c, 0.5f};
    case zor::RoomType::Boss: return {0xff1c223a, 0.35f};
    default: return {};
  }
}

// A cell counts as lit unless it lies in a room whose dark flag is set. Cells outside any room are
// always lit.
bool litCell(const Ctx& c, int col, int row) {
  const int i = c.roomAt(col, row);
  return i < 0 || i >= static_cast<int>(c.map->rooms.size()) || !c.map->rooms[static_cast<std::size_t>(i)].dark;
}

}  // namespace

namespace {

// The footprints run along the corridor the cell lies in.
float trailHeading(const zor::Map& m, int col, int row) {
  // Only the first min(corridors, rooms − 1) corridor rects are searched, and an empty room list
  // searches none.
  const std::size_t n = std::min(m.corridors.size(), m.rooms.empty() ? 0 : m.rooms.size() - 1);
  for (std::size_t k = 0; k < n; ++k) {
    const zor::Rect& r = m.corridors[k];
    // A corridor wider than tall gives heading 0, and any other gives pi/2, so square ones count
    // as vertical. A cell in no searched corridor also falls back to pi/2.
    if (col >= r.x && col < r.x + r.w && row >= r.y && row < r.y + r.h) return r.w > r.h ? 0 : zor::kPi / 2;
  }
  return zor::kPi / 2;
}

// n is l % 100. Values 0 to 7 leave three footprints and 8 to 11 a puddle; 12 to 99 draw nothing.
void trailDetail(const zor::Map& m, int col, int row, Vec2 p, unsigned n) {
  if (n <= 7) {
    const float phi = trailHeading(m, col, row);
    const Vec2 along = dir(phi), side{-along.y, along.x};
    // Each row gives an offset along the heading (in steps of 10) and a side offset (in steps of
    // 3). The prints thus alternate sides: back-left, middle-right, front-left.
    static constexpr float kSteps[3][2] = {{-1, -1}, {0, 1}, {1, -1}};
    for (const auto& s : kSteps)
      gfx::box(p + along * (10 * s[0]) + side * (3 * s[1]), 6, 3.2f, phi, gfx::alpha(kBlack, 0.22f));
  } else if (n <= 11) {
    gfx::ellipse(p.x, p.y, 11, 6, gfx::alpha(0xff10181c, 0.55f));
    gfx::ellipse(p.x - 2, p.y - 1.5f, 6, 2, gfx::alpha(0xff7a9a8c, 0.18f));
  }
}

// n is l % 100, and each band picks one detail. 0–3 fern, 4–5 mushrooms, 6–9 moss, 10–11 stones,
// 12–13 twig, 14–15 petals, 16 berries, and 17–99 nothing.
void groundDetail(const Ctx& c, Vec2 p, unsigned l, unsigned n) {
  static constexpr gfx::Color kPetals[3] = {0xff7a50c8, 0xff3a7ae0, 0xffe0d8e8};
  if (n <= 3) {
    smallFern(p, 10 + 5 * draw(l, 3), l, c.time);
  } else if (n <= 5) {
    mushrooms(c, p, l);
  } else if (n <= 9) {
    for (int k = 0; k < 3; ++k)
      gfx::circle(p + Vec2{(draw(l, 4 + k) - 0.5f) * 12, (draw(l, 7 + k) - 0.5f) * 8}, 4 + 3 * draw(l, 10 + k),
                  gfx::alpha(kMoss, 0.35f));
  } else if (n <= 11) {
    gfx::circle(p + Vec2{-4, 3}, 4.5f, 0xff424e4a);
    gfx::circle(p + Vec2{-5, 2}, 2.2f, 0xff5a6c66);
    gfx::circle(p + Vec2{5, -2}, 3.2f, 0xff3a4541);
    gfx::circle(p + Vec2{-4, 0.5f}, 2, gfx::alpha(kMoss, 0.6f));
  } else if (n <= 13) {
    // A twig angle in [0, pi) covers every direction, because the twig is drawn symmetrically
    // about p.
    const float a = zor::kPi * draw(l, 5);
    const Vec2 d = dir(a);
    gfx::line(p - d * 11, p + d * 11, 1.8f, 0xff283b4e);
    const Vec2 from = p + d * 3;
    gfx::line(from, from + dir(a + 0.7f) * 6, 1.2f, 0xff283b4e);
  } else if (n <= 15) {
    // The petal colour comes from bits 8 and up of l, so it does not follow the band choice, which
    // uses l % 100.
    const gfx::Color petal = gfx::alpha(kPetals[(l >> 8) % 3], 0.6f);
    // Five petals, using draw indices 4 to 8, with 9 to 13 for y and 14 to 18 for angle.
    for (int k = 4; k <= 8; ++k)
      leaf(p + Vec2{(draw(l, k) - 0.5f) * 16, (draw(l, k + 5) - 0.5f) * 12}, zor::kPi * draw(l, k + 10), 1.75f, 1.1f,
           petal);
  } else if (n == 16) {
    gfx::circle({p.x - 4, p.y + (draw(l, 4) - 0.5f) * 5}, 2.4f, 0xff2a70b0);
    gfx::circle({p.x, p.y + (draw(l, 5) - 0.5f) * 5}, 2.4f, 0xff5a3a7a);
    gfx::circle({p.x + 4, p.y + (draw(l, 6) - 0.5f) * 5}, 2.4f, 0xff2a70b0);
  }
}

}  // namespace

void JungleArt::floor(const Ctx& c, int col, int row) const {
  static constexpr gfx::Color kLitter[6] = {0xff29445c, 0xff30526e, 0xff29524a, 0xff1c2b3a, 0xff305e7a, 0xff2e6055};
  const zor::Map& m = *c.map;
  const unsigned seed = m.seed;
  // Pixel origin of the cell, at 40 units per cell.
  const float x = fl(col) * 40, y = fl(row) * 40;
  const Tint tint = roomTint(c, col, row);

  // Corners share their colour with every cell of the same tint around them.
  const auto ground = [&](int i, int j) {
    const float px = fl(i) * 40, py = fl(j) * 40;
    const float a = std::clamp((gfx::patchNoise(px, py, 170, seed ^ 0x30) - 0.35f) * 2.4f, 0.0f, 1.0f);
    const float b = std::clamp((gfx::patchNoise(px, py, 310, seed ^ 0x51) - 0.58f) * 2.6f, 0.0f, 0.7f);
    gfx::Color g = gfx::mix(gfx::mix(0xff18232a, 0xff1c3626, a), 0xff27454a, b);
    // The trail value at the corner pulls the colour toward the trail tone with 0.9 weight.
    g = gfx::mix(g, 0xff2b3d4a, 0.9f * trailAt(i, j));
    return tint.amount > 0 ? gfx::mix(g, tint.colour, tint.amount) : g;
  };
  shadedCell(x, y, ground(col, row), ground(col + 1, row), ground(col + 1, row + 1), ground(col, row + 1));

  // Worn is the mean trail value of the four corners. It thins the leaf litter and chooses trail
  // or ground detail below.
  const float worn = (trailAt(col, row) + trailAt(col + 1, row) + trailAt(col + 1, row + 1) + trailAt(col, row + 1)) / 4;
  const unsigned g = gfx::hash2(col, row, seed ^ 0x1eaf);

  // Truncation makes the count (1 − 0.8 worn) × (6 noise − 0.5). With noise 0.5 and worn 0 that is
  // 2.5, so 2 leaves. With worn 1 it is 0.5, so none, and a negative result skips the loop.
  const int leaves = static_cast<int>((1 - 0.8f * worn) * (6 * gfx::patchNoise(x, y, 95, seed ^ 0x77) - 0.5f));
  for (int i = 0; i < leaves; ++i) {
    const Vec2 at{x + 3 + 34 * draw(g, i), y + 3 + 34 * draw(g, i + 8)};
    const float a = zor::kPi * draw(g, i + 16), s = 4.5f + 5 * draw(g, i + 24);
    // The litter colour is taken from a 3-bit shift of g that moves by three bits per leaf, so
    // neighbouring leaves usually differ.
    leaf(at, a, s / 2, s / 4, gfx::alpha(kLitter[(g >> ((3 * i) % 32)) % 6], 0.5f + 0.2f * draw(g, i + 32)));
    // Only leaves longer than 7.5 get a dark midrib.
    if (s > 7.5f) gfx::line(at - dir(a) * (0.45f * s), at + dir(a) * (0.45f * s), 0.7f, gfx::alpha(kBlack, 0.2f));
  }

  // Bits 26 and up of g, mod 7, gate a faint dark patch.
  if ((g >> 26) % 7 == 0)
    gfx::ellipse(x + 10 + 20 * draw(g, 36), y + 10 + 20 * draw(g, 37), 10 + 6 * draw(g, 38), 4 + 3 * draw(g, 39),
                 gfx::alpha(0xff080e12, 0.12f));

  constexpr gfx::Color kRoot = 0xff2a3647;
  // Roots grow from wall neighbours above, left and right. Each is gated by its own bits of g and
  // seeded with g, g >> 1 or g >> 2, so roots in the same cell differ.
  if (isWall(m, col, row - 1) && (g >> 20) % 3 == 0)
    root({x + 6 + 28 * draw(g, 40), y - 1}, {draw(g, 41) - 0.5f, 1}, 20 + 14 * draw(g, 42), g, kRoot);
  if (isWall(m, col - 1, row) && (g & 0xc00000u) == 0)
    root({x - 1, y + 8 + 24 * draw(g, 43)}, {1, draw(g, 44) - 0.5f}, 16 + 12 * draw(g, 45), g >> 1, kRoot);
  if (isWall(m, col + 1, row) && (g & 0x3000000u) == 0)
    root({x + 41, y + 8 + 24 * draw(g, 46)}, {-1, draw(g, 47) - 0.5f}, 16 + 12 * draw(g, 48), g >> 2, kRoot);

  // Details go only on cells whose prop index is −1, and an index past the table is skipped. l is
  // a separate hash, so the detail does not follow the leaf and root bits of g.
  const std::size_t at = static_cast<std::size_t>(m.index(col, row));
  if (at < m.propIndex.size() && m.propIndex[at] == -1) {
    const unsigned l = gfx::hash2(col, row, seed ^ 0xdec0);
    const Vec2 p{x + 10 + 20 * draw(l, 1), y + 10 + 20 * draw(l, 2)};
    // Cells more than half worn get trail marks, and the rest get ground detail. Both take l % 100
    // to choose.
    if (worn > 0.5f) trailDetail(m, col, row, p, l % 100);
    else groundDetail(c, p, l, l % 100);
  }

  // Sunlight falls through the canopy where it is thin.
  if (litCell(c, col, row)) {
    // The sun test reads the same 310-scale noise and seed as b in the ground colour, at the cell
    // centre. So sunbeams gather where that patch runs high.
    const float thin = gfx::patchNoise(x + 20, y + 20, 310, seed ^ 0x51);
    // The chance per cell is 6 plus 70 × (thin − 0.45) out of 100. thin 0.45 gives 6, and 0.75
    // gives 27.
    if ((g >> 9) % 100 < static_cast<unsigned>(70 * std::max(thin - 0.45f, 0.0f)) + 6) {
      // q is a fixed phase per cell, so neighbouring beams drift and pulse out of step.
      const float q = kTwoPi * draw(g, 30), t = c.time;
      // The centre wanders up to 4 units sideways and 3 vertically. The alpha is a base of 0.05
      // plus up to 0.05, times a pulse between 0.3 and 1.
      c.glow({x + 8 + 24 * draw(g, 31) + 4 * std::sin(0.35f * t + q), y + 8 + 24 * draw(g, 32) + 3 * std::cos(0.3f * t + q)},
             18 + 16 * draw(g, 34),
             gfx::alpha(kSun, (0.05f + 0.05f * draw(g, 33)) * (0.65f + 0.35f * std::sin(0.8f * t + q))));
    }
  }
  // Wall shadow comes last so it lies over all the floor detail.
  c.wallShadow(col, row);
}

namespace {

// j picks pad 0 or 1. k = 18 + j shifts every draw index, and rj = r >> (5j) gives each pad its
// own bits for tint and flower. The pad is a disc with a 40-degree notch, turned by beta.
void lilyPad(float x, float y, unsigned r, int j, float t) {
  const int k = 18 + j;
  const unsigned rj = r >> (5 * j);
  const float sway = std::sin(0.7f * t + 6 * draw(r, k - 8));
  const gfx::Color d = gfx::scale(0xff337a3f, 0.85f + 0.3f * draw(rj, 1));
  const Vec2 m{x + 9 + 22 * draw(r, k - 6) + 0.8f * sway, y + 9 + 22 * draw(r, k - 4)};
  const float g = 5.5f + 3.5f * draw(r, k - 2);
  gfx::circle(m + Vec2{1, 1.5f}, g, gfx::alpha(kBlack, 0.22f));
  // beta is in radians; deg converts it to degrees by 57.2958 for the sector calls. The sway adds
  // up to 0.08 rad of turn.
  const float beta = kTwoPi * draw(r, k) + 0.08f * sway, deg = 57.2958f * beta;
  gfx::sector(m, g, deg + 20, deg + 340, 14, d);
  gfx::sector(m, 0.62f * g, deg + 30, deg + 330, 10, gfx::scale(d, 1.12f));
  gfx::line(m, m + dir(beta + 2.2f) * (0.8f * g), 0.8f, gfx::scale(d, 0.75f));
  gfx::line(m, m + dir(beta - 2.2f) * (0.8f * g), 0.8f, gfx::scale(d, 0.75f));
  // Only pads whose two low bits of rj are clear get a flower.
  if ((rj & 3) != 0) return;
  const gfx::Color petal = (rj & 0x10) ? 0xffe6f0f4 : 0xffd0b8f3;
  for (int i = 0; i < 5; ++i) {
    // The petals sit 72 degrees apart, converted back to radians for dir and leaf.
    const float th = fl(72 * i) / 57.2958f;
    leaf(m + dir(th) * 2.6f, th, 2.25f, 1.3f, petal);
  }
  gfx::circle(m, 1.4f, 0xff4ad0f5);
}

}  // namespace

void JungleArt::water(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40, t = c.time;
  // Deeper where more pond cells meet.
  const auto depth = [&m](int i, int j) {
    const int n = isWater(m, i - 1, j - 1) + isWater(m, i, j - 1) + isWater(m, i - 1, j) + isWater(m, i, j);
    return gfx::mix(0xff36544e, 0xff3e4a28, fl(n - 1) / 3);
  };
  shadedCell(x, y, depth(col, row), depth(col + 1, row), depth(col + 1, row + 1), depth(col, row + 1));

  const unsigned r = gfx::hash2(col, row, m.seed ^ 0x11f);
  // r % 3 == 0 gates both this dark patch and the rising ring below.
  if (r % 3 == 0)
    gfx::ellipse(x + 10 + 20 * draw(r, 1), y + 10 + 20 * draw(r, 2), 9 + 9 * draw(r, 10), 5 + 5 * draw(r, 11),
                 gfx::alpha(0xff18200e, 0.3f));
  const float phase = 0.9f * t + 6.28f * draw(r, 3);
  for (int k = 0; k < 2; ++k) {
    // Each streak slides right at 7 units per second and wraps every 26 units, so it stays between
    // x + 3 and x + 29 plus its length.
    const float o = std::fmod(7 * t + 40 * draw(r, 4 + k), 26.0f);
    gfx::rect(x + 3 + o, y + 6 + fl(16 * k) + 10 * draw(r, 12 + k) + 2 * std::sin(phase + fl(k)), 6 + 8 * draw(r, 14 + k),
              1.5f, gfx::alpha(0xffa8dcc4, 0.16f + 0.1f * std::sin(1.3f * phase + fl(k))));
  }
  if (r % 3 == 0) {
    // v cycles with a seeded period of 4 to 9 seconds. The ring shows only while v < 1.6: its
    // radius grows from 2 to 16.4 and its alpha fades from 0.35 to 0. With a 6 s period, it is
    // visible 1.6 s of every 6.
    const float v = std::fmod(t + 10 * draw(r, 7), 4 + 5 * draw(r, 6));
    if (v < 1.6f)
      gfx::ring({x + 10 + 20 * draw(r, 8), y + 10 + 20 * draw(r, 9)}, 2 + 9 * v, 1,
                gfx::alpha(0xffc0e8d6, 0.35f * (1 - v / 1.6f)));
  }

  constexpr gfx::Color kBank = 0xff1e2e3a;
  const gfx::Color wet = gfx::alpha(0xff60968a, 0.45f);
  // Any non-water neighbour makes a bank, whether floor, wall or void.
  const bool up = !isWater(m, col, row - 1), down = !isWater(m, col, row + 1);
  const bool left = !isWater(m, col - 1, row), right = !isWater(m, col + 1, row);
  if (up) {
    gfx::rect(x, y, 40, 4, kBank);
    gfx::rect(x, y + 4, 40, 1.2f, wet);
  }
  if (down) {
    gfx::rect(x, y + 37, 40, 3, kBank);
    gfx::rect(x, y + 35.8f, 40, 1.2f, wet);
  }
  if (left) {
    gfx::rect(x, y, 3, 40, kBank);
    gfx::rect(x + 3, y, 1.2f, 40, wet);
  }
  if (right) {
    gfx::rect(x + 37, y, 3, 40, kBank);
    gfx::rect(x + 35.8f, y, 1.2f, 40, wet);
  }

  // 42 of 100 residues get a first pad, and bit 7 of r adds a second.
  if (r % 100 <= 41) {
    lilyPad(x, y, r, 0, t);
    if (r & 0x80) lilyPad(x, y, r, 1, t);
  }

  // Reeds grow only on top, left or right banks, never the bottom. They need (r >> 11) % 3 != 0
  // and number 3 to 5.
  if ((up || left || right) && (r >> 11) % 3 != 0) {
    const int count = static_cast<int>((r >> 13) % 3) + 3;
    for (int i = 20; i < 20 + count; ++i) {
      Vec2 base;
      // The bank is chosen in the order top, then left, then right. A corner cell open above and
      // left puts all its reeds on the top bank.
      if (up) base = {x + 4 + 32 * draw(r, i), y + 6 + 4 * draw(r, i + 6)};
      else if (left) base = {x + 5 + 4 * draw(r, i + 6), y + 6 + 30 * draw(r, i)};
      else base = {x + 32 + 4 * draw(r, i + 6), y + 6 + 30 * draw(r, i)};
      const float s = std::sin(1.4f * t + fl(i - 20) + 5 * draw(r, i + 10));
      const Vec2 tip = base + Vec2{1.5f * s + 4 * (draw(r, i + 12) - 0.5f), -13 - 7 * draw(r, i + 14)};
      gfx::line(base, tip, 1.3f, 0xff347a5e);
      // Odd reeds carry a leaf halfway up, and even ones a seed head just below the tip.
      if (i % 2 == 1) leaf((base + tip) / 2 + Vec2{2, 0}, -1.2f, 5, 0.9f, 0xff3a8a6e);
      else gfx::ellipse(tip.x, tip.y + 3.5f, 1.6f, 3.5f, 0xff223a5a);
    }
  }
}

void JungleArt::pit(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40, t = c.time;
  const unsigned hp = gfx::hash2(col, row, m.seed ^ 0x9177);
  // The dark fill covers the cell. Lips and shading are added only on sides whose neighbour is not
  // a pit, so a run of pit cells reads as one hole.
  gfx::rect(x, y, 40, 40, 0xff030504);
  if (!isPit(m, col, row - 1)) {
    gfx::gradientV(x, y, 40, 28, 0xff1e2f3e, 0xff030504);
    gfx::rect(x, y + 8, 40, 1.5f, gfx::alpha(0xff0e161e, 0.7f));
    gfx::rect(x, y + 15, 40, 1, gfx::alpha(0xff090f15, 0.6f));
    for (int i = 0; i < 3; ++i) {
      // A root is skipped when (hp >> i) % 3 == 0, so a top edge shows 0 to 3 roots.
      if ((hp >> i) % 3 == 0) continue;
      const float a = x + 5 + fl(12 * i) + 6 * draw(hp, i);
      // w sways up to 1.3 units. The tip moves by all of w and the knee by half, so the root bends
      // rather than slides.
      const float w = 1.3f * std::sin(0.8f * t + fl(i) + 6 * draw(hp, i + 9));
      const float l = 14 + 22 * draw(hp, i + 4);
      const Vec2 knee{a + 0.5f * w + 4 * (draw(hp, i + 12) - 0.5f), y + 0.55f * l};
      gfx::line({a, y}, knee, 2.2f, 0xff30445a);
      gfx::line(knee, {a + w, y + l}, 1.4f, gfx::alpha(0xff26364a, 0.6f));
      gfx::line(knee, knee + Vec2{3.5f, 5}, 0.8f, gfx::alpha(0xff26364a, 0.5f));
    }
    for (int j = 0; j < 4; ++j) {
      const float tx = x + 3 + 34 * draw(hp, j + 20);
      // The tufts start at y − 1 so they overlap the rim above.
      gfx::tri({tx - 2.5f, y - 1}, {tx + 2.5f, y - 1}, {tx + 0.5f, y + 4 + 3 * draw(hp, j + 24)}, 0xff28643e);
    }
  }
  if (!isPit(m, col, row + 1)) {
    gfx::rect(x, y + 36, 40, 4, 0xff1c2c3a);
    gfx::rect(x, y + 36, 40, 1.5f, 0xff30465a);
    for (int k = 0; k < 3; ++k) gfx::circle({x + 6 + 28 * draw(hp, 30 + k), y + 35.5f}, 1.5f, 0xff344a5e);
  }
  if (!isPit(m, col - 1, row)) {
    gfx::rect(x, y, 3, 40, 0xff1a2733);
    gfx::rect(x + 3, y, 2, 40, gfx::alpha(0xff1a2733, 0.5f));
  }
  // The right side gets only a single darker strip, with no inner half-alpha strip like the left.
  if (!isPit(m, col + 1, row)) gfx::rect(x + 37, y, 3, 40, 0xff16202a);
}

namespace {

// Shared by fringe, leafClumps, face and the wall's base blobs.
constexpr gfx::Color kWallTones[5] = {0xff1c3a20, 0xff20462a, 0xff21361c, 0xff1f5031, 0xff284225};

// Five leaves along an exposed edge, leaning outward.
void fringe(unsigned h, Vec2 o, Vec2 e, Vec2 n, float shade) {
  const float out = std::atan2(n.y, n.x);
  for (int i = 0; i < 5; ++i)
    leaf(o + e * (3 + 8.5f * fl(i) + 4 * draw(h, i)) + n * 1.5f, out + 1.3f * (draw(h, i + 6) - 0.5f),
         (8 + 5 * draw(h, i + 12)) / 2, 2.25f, gfx::scale(kWallTones[(h >> i) % 5], shade));
}

void stump(float x, float y, unsigned a) {
  // The stump's centre sits within 3 units of the cell middle, and its radius is 12 to 16.
  const Vec2 s{x + 20 + 6 * (draw(a, 30) - 0.5f), y + 20 + 6 * (draw(a, 31) - 0.5f)};
  const float r = 12 + 4 * draw(a, 32);
  const gfx::Color wood = barkTone(a);
  gfx::circle(s + Vec2{3, 4}, r + 2, gfx::alpha(kBlack, 0.4f));
  // The layers go from outside in: offset shadow, dark rim, bark face, then a lighter top-left
  // highlight.
  gfx::circle(s, r, gfx::scale(wood, 0.5f));
  gfx::circle(s + Vec2{-0.8f, -1}, r - 1.6f, wood);
  gfx::circle(s + Vec2{-0.25f * r, -0.3f * r}, 0.55f * r, gfx::scale(wood, 1.15f));
  for (int k = 0; k < 4; ++k) {
    const Vec2 d = dir(kTwoPi * draw(a, 50 + k));
    gfx::line(s + d * (0.3f * r), s + d * (r - 1.5f), 1.1f, gfx::scale(wood, 0.7f));
  }
  gfx::circle(s + Vec2{-0.3f * r, -0.36f * r}, 0.42f * r, gfx::alpha(kMoss, 0.7f));
  gfx::ringArc(s, r - 1.5f, r + 0.8f, 200 + 40 * draw(a, 38), 320 + 30 * draw(a, 39), 0xff245a3b);
}

void leafClumps(float x, float y, float m, unsigned a) {
  for (int i = 0; i < 3; ++i) {
    // The vertical spread is max(m − 14, 2), which keeps the clumps inside the foliage band of
    // height m. For a wall over open ground, m is 23.
    const Vec2 q{x + 9 + 22 * draw(a, i), y + 7 + std::max(m - 14, 2.0f) * draw(a, i + 4)};
    // Bit 2i of a gives a clump 5 leaves, otherwise 4.
    const int count = (a >> (2 * i)) & 1 ? 5 : 4;
    const gfx::Color tone = kWallTones[(a >> (3 * i + 1)) % 5];
    for (int j = 0; j < count; ++j) {
      const float th = kTwoPi * draw(a, i + 8) + kTwoPi * fl(j) / fl(count) + 0.6f * (draw(a, 8 * i + j + 12) - 0.5f);
      const float s = 11 + 6 * draw(a, 8 * i + j + 40);
      // Brightness is 0.78 plus 0.4 times litness of the leaf angle, so leaves facing one way read
      // lighter.
      const float k = 0.78f + 0.4f * litness(th);
      const Vec2 d = dir(th);
      // Each leaf is drawn first as a black shadow offset by (1.5, 2), then over it in colour.
      leaf(q + d * (s / 2) + Vec2{1.5f, 2}, d, s / 2, 0.275f * s, gfx::alpha(kBlack, 0.3f));
      leaf(q + d * (s / 2), d, s / 2, 0.275f * s, gfx::scale(tone, k));
      gfx::line(q, q + d * (0.8f * s), 0.8f, gfx::scale(tone, 1.3f * k));
    }
  }
}

void rocks(float x, float y, float m, unsigned a) {
  // Bit 0 of a gives two rocks, otherwise one. t = 62 + k shifts every draw index so the second
  // rock differs from the first.
  for (int k = 0; k < ((a & 1) ? 2 : 1); ++k) {
    const int t = 62 + k;
    const float z = 6 + 4.5f * draw(a, t - 22), al = kTwoPi * draw(a, t - 10);
    // The vertical spread max(m − 20, 2) keeps rocks above the face strip when open ground lies
    // below.
    const Vec2 o{x + 11 + 18 * draw(a, t - 18), y + 10 + std::max(m - 20, 2.0f) * draw(a, t - 14)};
    gfx::poly(o + Vec2{2, 2.5f}, 7, z, al, gfx::alpha(kBlack, 0.45f));
    gfx::poly(o, 7, z, al, 0xff424d47);
    gfx::poly(o + Vec2{-0.2f * z, -0.25f * z}, 7, 0.72f * z, al + 0.3f, 0xff52615a);
    gfx::circle(o + Vec2{-0.42f * z, -0.45f * z}, 0.22f * z, 0xff6a7e76);
    gfx::ellipse(o.x - 0.05f * z, o.y - 0.4f * z, 0.65f * z, 0.36f * z, gfx::alpha(kMoss, 0.85f));
    for (int n = 0; n < 3; ++n)
      gfx::circle(o + Vec2{z * (draw(a, t - 6 + n) - 0.3f), 0.8f * z * (draw(a, t - 2 + n) - 0.2f)}, 0.9f,
                  gfx::alpha(0xff8ad4c8, 0.6f));
  }
}

void bigLeaves(float x, float y, float m, unsigned a) {
  // The fan's base sits at the foot of the foliage band, m − 8 but at least 10 units down.
  const Vec2 b{x + 20, y + std::max(m - 8, 10.0f)};
  for (int i = 0; i < 3; ++i) {
    // The three leaves start at −2.3, −1.45 and −0.6 rad, each with up to 0.2 rad of jitter.
    const float th = -2.3f + 0.85f * fl(i) + 0.4f * (draw(a, 50 + i) - 0.5f);
    const Vec2 d = dir(th);
    leaf(b + d * 10 + Vec2{1.5f, 2}, d, 10.5f, 6.5f, gfx::alpha(kBlack, 0.3f));
    leaf(b + d * 10, d, 10.5f, 6.5f, gfx::scale(0xff30703e, 0.9f + 0.25f * draw(a, 54 + i)));
    gfx::line(b, b + d * 19, 1, 0xff4a9a6a);
  }
}

void blossoms(float x, float y, float m, unsigned a) {
  static constexpr gfx::Color kBlooms[4] = {0xff5a40e0, 0xff30a0f2, 0xffc870e0, 0xffe0ecf4};
  // Bits 3 and 4 of a pick a single colour for all four blooms.
  const gfx::Color bloom = kBlooms[(a >> 3) & 3];
  for (int k = 0; k < 4; ++k) {
    const Vec2 p{x + 8 + 24 * draw(a, 70 + k), y + 6 + std::max(m - 12, 2.0f) * draw(a, 74 + k)};
    gfx::circle(p, 2.4f, bloom);
    gfx::circle(p + Vec2{-0.7f, -0.7f}, 1, gfx::scale(bloom, 1.3f));
  }
}

// Draws one trunk in the band y + 23 to y + 42, with flared roots reaching y + 43, just past the
// cell. k (0 or 1) shifts the bits for bark tone, grain, moss and vine, so twin trunks differ.
void trunk(float y, float left, float width, int k, unsigned a) {
  const gfx::Color bark = barkTone(a >> (4 * k + 2));
  const float X = left, I = width;
  gfx::tri({X + 2, y + 30}, {X - 5, y + 43}, {X + 6, y + 42}, gfx::scale(bark, 0.85f));
  gfx::tri({X + I - 2, y + 30}, {X + I + 5, y + 43}, {X + I - 6, y + 42}, gfx::scale(bark, 0.6f));
  gfx::rect(X, y + 23, I, 19, bark);
  gfx::rect(X, y + 23, 2.5f, 19, gfx::scale(bark, 1.28f));
  gfx::rect(X + I - 3, y + 23, 3, 19, gfx::scale(bark, 0.6f));
  for (int n = 0; n < 2; ++n) {
    const float gx = X + 4 + (I - 8) * draw(a, 67 + 2 * k + n);
    gfx::line({gx, y + 24}, {gx + 2 * (draw(a, 80 + n) - 0.5f), y + 40}, 1, gfx::scale(bark, 0.7f));
  }
  gfx::ellipse(X + 0.35f * I, y + 27, 0.4f * I, 3 + 2.5f * draw(a, 66 + k), gfx::alpha(kMoss, 0.75f));
  // A vine pair crosses the trunk when (a >> (20 + k)) % 3 == 0.
  if ((a >> (20 + k)) % 3 == 0) {
    gfx::line({X, y + 38}, {X + I, y + 31}, 1.3f, 0xff245a3b);
    gfx::line({X + 0.2f * I, y + 29}, {X + I, y + 24}, 1.3f, 0xff245a3b);
  }
}

// The strip of trunks a wall shows toward open ground below it.
void face(float x, float y, unsigned a) {
  // The dark backing fills the face strip from y + 23 to the cell bottom, behind the trunks.
  gfx::rect(x, y + 23, 40, 17, 0xff0a130b);
  for (int k = 0; k < 3; ++k)
    leaf({x + 4 + 32 * draw(a, 70 + k), y + 34}, -zor::kPi / 2 + 1.2f * (draw(a, 73 + k) - 0.5f), 5.5f, 2, 0xff204a2a);
  // Two of three residues give one wide trunk, and the third gives two narrow ones.
  if ((a >> 5) % 3 != 0) {
    const float width = 16 + 7 * draw(a, 60);
    // Width is 16 to 23. The left edge is x + 7 + (26 − width) × draw, so the right edge never
    // passes x + 33.
    trunk(y, x + 7 + (26 - width) * draw(a, 63), width, 0, a);
  } else {
    for (int k = 0; k < 2; ++k) {
      const float width = 10 + 3 * draw(a, 61 + k);
      // Width is 10 to 13, and the trunks start at x + 3 and x + 24 plus jitter, so each keeps to
      // its own half.
      trunk(y, x + 3 + fl(21 * k) + (16 - width) * draw(a, 64 + k), width, k, a);
    }
  }
  // Six leaves hang from y + 26 across the top of the trunks, hiding where the foliage meets them.
  for (int i = 0; i < 6; ++i)
    leaf({x + 2 + 7.2f * fl(i) + 3 * draw(a, 84 + i), y + 26}, zor::kPi / 2 + 0.9f * (draw(a, 102 + i) - 0.5f),
         (9 + 3 * draw(a, 96 + i)) / 2, 2.25f, gfx::scale(kWallTones[(a >> (i + 2)) % 5], 0.95f));
}

}  // namespace

void JungleArt::wall(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const unsigned seed = m.seed;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const unsigned a = gfx::hash2(col, row, seed ^ 0x3a11);
  const Tile above = m.tileAt(col, row - 1), below = m.tileAt(col, row + 1);
  const Tile left = m.tileAt(col - 1, row), right = m.tileAt(col + 1, row);
  const bool openBelow = isOpen(below);
  // When open ground lies below, foliage fills only the top 23 units, leaving the lower 17 for the
  // trunk face.
  const float top = openBelow ? 23 : 40;

  // The base brightness varies from 0.9 to 1.1 by a second hash, separate from a.
  gfx::rect(x, y, 40, top, gfx::scale(0xff162012, 0.9f + 0.2f * frac(gfx::hash2(col, row, seed ^ 0x77))));
  // spread keeps the two shade blobs inside the foliage band.
  const float spread = std::max(top - 16, 2.0f);
  gfx::circle({x + 10 + 20 * draw(a, 90), y + 8 + spread * draw(a, 92)}, 9, gfx::scale(kWallTones[(a >> 9) % 5], 0.7f));
  gfx::circle({x + 10 + 20 * draw(a, 91), y + 8 + spread * draw(a, 93)}, 9, gfx::scale(kWallTones[(a >> 10) % 5], 0.7f));

  // feature picks the extra: 0–1 stump (only when nothing open lies below), 2–3 rocks, 5 big
  // leaves, 6 blossoms, 7 fern; 4 and 8–11 add nothing. The stump is drawn before the leaf clumps,
  // so clumps cover it.
  const unsigned feature = (a >> 16) % 12;
  if (feature < 2 && !openBelow) stump(x, y, a);
  leafClumps(x, y, top, a);
  switch (feature) {
    case 2:
    case 3: rocks(x, y, top, a); break;
    case 5: bigLeaves(x, y, top, a); break;
    case 6: blossoms(x, y, top, a); break;
    // The fern is seeded with a, so its frond count is a % 3 + 5.
    case 7: smallFern({x + 20, y + std::max(top / 2, 12.0f)}, 14, a, c.time); break;
    default: break;
  }

  // An open edge above gets a bright fringe and highlight, and Void above a dimmer fringe. A wall
  // above gets neither.
  if (isOpen(above)) {
    fringe(a, {x, y}, {1, 0}, {0, -1}, 1.15f);
    gfx::rect(x, y, 40, 1.5f, gfx::alpha(0xff3a8a5e, 0.5f));
  } else if (above == Tile::Void) {
    fringe(a, {x, y}, {1, 0}, {0, -1}, 0.8f);
  }
  // Each side uses a differently shifted a, so the fringes on one cell don't repeat. A Void
  // neighbour dims them.
  if (left != Tile::Wall) fringe(a >> 3, {x, y}, {0, 1}, {-1, 0}, left == Tile::Void ? 0.8f : 1.1f);
  if (right != Tile::Wall) fringe(a >> 6, {x + 40, y}, {0, 1}, {1, 0}, right == Tile::Void ? 0.75f : 1.0f);
  // Below, Void gets a hanging fringe and open ground the trunk face. A wall below gets neither.
  if (below == Tile::Void) fringe(a >> 12, {x, y + 40}, {1, 0}, {0, 1}, 0.75f);
  else if (openBelow) face(x, y, a);
}

}  // namespace art

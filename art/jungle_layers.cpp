// The Jungle's free layers: the forest beyond the level (three layers of
// crowns with monkeys and toucans), the lianas with the apes swinging on them,
// their trees and the vines hanging off walls, and over the figures the light
// shafts, fireflies, dragonflies, falling leaves, butterflies and birds.
#include <algorithm>
#include <cmath>

#include "art/jungle_internal.h"

namespace art {

using namespace jungle;

namespace {

bool isDarkRoom(const Ctx& c, int col, int row) {
  const int i = c.roomAt(col, row);
  // The room index is checked against the room count first, so an out-of-range index reads as not
  // dark.
  return i >= 0 && i < static_cast<int>(c.map->rooms.size()) && c.map->rooms[static_cast<std::size_t>(i)].dark;
}

// No tile of the map other than Void in a square of tiles.
bool voidSquare(const zor::Map& m, int c0, int c1, int r0, int r1) {
  // Clamping to the map makes the part outside count as void, so a square wholly outside the map
  // passes.
  c0 = std::max(c0, 0);
  r0 = std::max(r0, 0);
  c1 = std::min(c1, m.width - 1);
  r1 = std::min(r1, m.height - 1);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (m.tiles[static_cast<std::size_t>(m.index(c, r))] != zor::Tile::Void) return false;
  return true;
}

bool solidAt(const zor::Map& m, Vec2 p) {
  const int col = zor::tileOf(p.x), row = zor::tileOf(p.y);
  // Points outside the map are never solid.
  return m.inside(col, row) && m.tiles[static_cast<std::size_t>(m.index(col, row))] != zor::Tile::Void;
}

// found tells whether any player exists; without one, the returned point carries no meaning and
// the caller ignores it.
Vec2 nearestPlayer(const Ctx& c, Vec2 from, bool* found) {
  float best = 1e12f;
  Vec2 at;
  *found = false;
  for (const zor::SnapPlayer& p : c.snap->players) {
    const float d = zor::distSq(p.pos, from);
    if (d < best) {
      best = d;
      at = p.pos;
      *found = true;
    }
  }
  return at;
}

void monkey(const Ctx& c, Vec2 p, float r, unsigned h) {
  const float t = c.time;
  // The monkey sits up-left of the crown's centre on a branch drawn across its hashed facing.
  const Vec2 at = p + Vec2{-0.2f * r, -0.25f * r};
  const gfx::Color fur = (h & 8) ? 0xff2a303a : 0xff223b5a, light = gfx::mix(fur, 0xffc8f0e8, 0.25f);
  const float facing = kTwoPi * draw(h, 5);
  const Vec2 d = dir(facing), n{-d.y, d.x};
  float look = facing;
  bool found = false;
  const Vec2 player = nearestPlayer(c, at, &found);
  if (found) {
    const float to = std::atan2(player.y - at.y, player.x - at.x);
    // The head turns toward the nearest player. The angle difference is wrapped into −π..π by
    // remainder and limited to 1.2 rad either side of the body.
    look = facing + std::clamp(std::remainder(to - facing, kTwoPi), -1.2f, 1.2f);
  }
  const Vec2 e = dir(look), m{-e.y, e.x};

  const Vec2 branch = dir(facing + zor::kPi / 2 + 0.8f * (draw(h, 6) - 0.5f)) * 16;
  // Shadows sit at (2.7, 3.6) and (4.05, 5.4): the same 0.45:0.6 slant the other shadows use,
  // times 6 and 9.
  gfx::line(at - branch + Vec2{2.7f, 3.6f}, at + branch + Vec2{2.7f, 3.6f}, 4, gfx::alpha(kBlack, 0.3f));
  gfx::line(at - branch, at + branch, 3.6f, 0xff283a4a);
  gfx::line(at - branch + Vec2{-0.5f, -0.8f}, at + branch + Vec2{-0.5f, -0.8f}, 1.2f, 0xff48647a);
  gfx::circle(at + Vec2{4.05f, 5.4f}, 7, gfx::alpha(kBlack, 0.3f));

  // The tail curls in five links to the side set by hash bit 9, wagging with a sine.
  const float side = (h & 0x200) ? -1.0f : 1.0f, wag = std::sin(1.3f * t + 6 * draw(h, 1));
  Vec2 from = at - d * 4.5f;
  for (int k = 0; k < 5; ++k) {
    const float rho = 7.1f + 0.6f * fl(k), theta = 0.48f * fl(k + 1) + 0.35f * wag;
    const Vec2 to = at + dir(facing + zor::kPi + side * theta) * rho;
    gfx::line(from, to, 2.0f - 0.1f * fl(k), fur);
    from = to;
  }
  gfx::circle(from, 1.5f, fur);

  gfx::circle(at - Vec2{0.8f, 0.8f}, 6, light);
  gfx::circle(at, 6, fur);
  gfx::circle(at - d * 2, 5.2f, gfx::scale(fur, 1.08f));
  gfx::circle(at + d * 4 - n * 4.2f, 1.9f, gfx::scale(fur, 0.75f));
  const Vec2 head = at + d * 5.5f;
  // For 12% of each 1/0.23 ≈ 4.3 s cycle, about half a second, one arm reaches up to the head
  // instead of resting.
  if (std::fmod(0.23f * t + draw(h, 2), 1.0f) < 0.12f)
    gfx::line(at + d * 2 + n * 4.5f, head + m * (3.5f + 0.6f * std::sin(20 * t)), 1.8f, fur);
  else
    gfx::circle(at + d * 4 + n * 4.2f, 1.9f, gfx::scale(fur, 0.75f));
  gfx::circle(head + m * 4, 1.8f, gfx::scale(0xff7aa0c9, 0.8f));
  gfx::circle(head - m * 4, 1.8f, gfx::scale(0xff7aa0c9, 0.8f));
  gfx::circle(head + e * 2.4f, 2.8f, 0xff7aa0c9);
  gfx::circle(head - Vec2{0.6f, 0.6f}, 4.2f, light);
  gfx::circle(head, 4.2f, fur);
  gfx::circle(head + e * 3.6f + m * 1.2f, 0.7f, kBlack);
  gfx::circle(head + e * 3.6f - m * 1.2f, 0.7f, kBlack);
}

void toucan(const Ctx& c, Vec2 p, float r, unsigned h) {
  constexpr gfx::Color kPlumage = 0xff161616;
  const Vec2 at = p + Vec2{-0.1f * r, -0.3f * r};
  const float body = kTwoPi * draw(h, 5);
  const Vec2 d = dir(body), n{-d.y, d.x};
  // The bill points 0.6 rad to one side of the body for half of each 1/0.15 ≈ 6.7 s cycle, then to
  // the other side.
  const float bill = std::fmod(0.15f * c.time + draw(h, 1), 1.0f) < 0.5f ? body + 0.6f : body - 0.6f;
  const Vec2 e = dir(bill), m{-e.y, e.x};
  const Vec2 shade = at + Vec2{4.05f, 5.4f};
  gfx::circle(shade, 5.5f, gfx::alpha(kBlack, 0.3f));
  gfx::line(shade, shade + e * 12, 3, gfx::alpha(kBlack, 0.24f));
  gfx::tri(at - d * 3 + n * 2.4f, at - d * 3 - n * 2.4f, at - d * 12, kPlumage);
  gfx::circle(at + d * 4, 3.2f, 0xffd0eaf2);
  gfx::circle(at - Vec2{0.6f, 0.6f}, 4.4f, 0xff32423e);
  gfx::circle(at, 4.4f, kPlumage);
  gfx::circle(at - d * 2.5f, 3.6f, kPlumage);
  const Vec2 q = at + d * 5;
  gfx::circle(q, 3.2f, kPlumage);
  gfx::quad(q + e * 1.8f + m * 1.9f, q + e * 9 + m * 1.3f, q + e * 9 - m * 1.3f, q + e * 1.8f - m * 1.9f, 0xff1a9aff);
  gfx::tri(q + e * 9 + m * 1.3f, q + e * 13.5f, q + e * 9 - m * 1.3f, 0xff1a70e8);
  gfx::line(q + e * 2.4f, q + e * 11.5f, 0.9f, 0xff3dd2ff);
  gfx::circle(q + e * 12.6f, 0.7f, 0xff1a28c0);
  gfx::circle(q + m * 2.7f + e * 0.4f, 0.8f, 0xffe0a03d);
  gfx::circle(q - m * 2.7f + e * 0.4f, 0.8f, 0xffe0a03d);
}

}  // namespace

void JungleArt::crown(Vec2 pos, float r, int kind, unsigned seed, float time) {
  static constexpr gfx::Color kBase[12] = {0xff1a3017, 0xff1a351c, 0xff1f3016, 0xff1a3822, 0xff1f4524, 0xff224a2b,
                                           0xff264221, 0xff1f5034, 0xff2a5831, 0xff26623a, 0xff30552e, 0xff2a6746};
  static constexpr gfx::Color kBlossom[5] = {0xff7a50e0, 0xff2a8af0, 0xff3ad0f2, 0xff3a38d0, 0xffe070c8};
  // kBase holds four tones per kind, indexed kind·4 + two seed bits, so kind must be 0, 1 or 2.
  const gfx::Color w = gfx::scale(kBase[kind * 4 + static_cast<int>(seed & 3)], 0.9f + 0.18f * draw(seed, 3));
  const float l = kTwoPi * draw(seed, 4), a = 0.5f + 0.6f * fl(kind);
  // The crown sways on a slow ellipse, 0.5 units wide for kind 0 up to 1.7 for kind 2.
  const Vec2 p = pos + Vec2{a * std::sin(0.5f * time + l), 0.7f * a * std::cos(0.43f * time + l)};
  gfx::circle(p + Vec2{0.2f * r, 0.26f * r}, 1.02f * r, gfx::alpha(kBlack, 0.36f));

  // One kind-2 seed in nine draws as a palm of eight fronds instead of a round crown.
  if (kind == 2 && seed % 9 == 5) {  // a palm
    const gfx::Color frond = gfx::scale(0xff2a6a42, 0.85f + 0.25f * draw(seed, 5));
    for (int i = 0; i < 8; ++i) {
      const float b = fl(i) * kTwoPi / 8 + draw(seed, 6) + 0.03f * std::sin(0.9f * time + l + fl(i));
      leaf(p + dir(b) * (0.42f * r), b, 0.425f * r, 0.15f * r, gfx::scale(frond, 0.8f + 0.3f * litness(b)));
      gfx::line(p, p + dir(b) * (0.8f * r), 1.2f, gfx::scale(frond, 0.65f));
    }
    gfx::circle(p, 0.14f * r, 0xff20303a);
    return;
  }

  // The round crown is six lobes around the rim, a body disc, two highlights up-left and four
  // darker or lighter specks.
  for (int i = 0; i < 6; ++i) {
    const float b = fl(i) * kTwoPi / 6 + 0.6f * draw(seed, 10 + i);
    const float q = r * (0.4f + 0.12f * draw(seed, 16 + i));
    gfx::circle(p + dir(b) * (r - q), q, gfx::scale(w, 0.78f + 0.32f * litness(b)));
  }
  gfx::circle(p, 0.66f * r, w);
  gfx::circle(p + Vec2{-0.2f * r, -0.24f * r}, 0.44f * r, gfx::scale(w, 1.18f));
  gfx::circle(p + Vec2{-0.3f * r, -0.36f * r}, 0.22f * r, gfx::scale(w, 1.38f));
  for (int j = 0; j < 4; ++j)
    gfx::circle(p + dir(kTwoPi * draw(seed, 22 + j)) * (0.6f * r * draw(seed, 26 + j)), 2 + 2 * draw(seed, 30 + j),
                gfx::scale(w, j % 2 == 0 ? 0.78f : 1.3f));
  // On kinds 1 and 2, one seed in seven blossoms. The square root of the radial draw spreads the
  // eleven blooms evenly over the disc's area instead of bunching them at the centre.
  if (kind > 0 && seed % 7 == 3) {
    const gfx::Color bloom = kBlossom[(seed >> 8) % 5];
    for (int i = 0; i < 11; ++i)
      gfx::circle(p + dir(kTwoPi * draw(seed, 40 + i)) * (0.78f * r * std::sqrt(draw(seed, 52 + i))),
                  2.2f + 1.3f * draw(seed, 64 + i), i % 3 == 0 ? gfx::scale(bloom, 1.2f) : bloom);
  }
}

void JungleArt::backdrop(const Ctx& c) const {
  static constexpr float kCells[3] = {185, 145, 120};
  const Renderer::Bounds& b = c.bounds;
  const zor::Map& m = *c.map;
  // The view plus 80 on each side is filled with the darkest tone before any crown is drawn.
  gfx::rect(b.minX - 80, b.minY - 80, b.maxX - b.minX + 160, b.maxY - b.minY + 160, 0xff071107);
  // The layers are drawn in order, so layer 2's smaller crowns always lie on top of layers 0 and
  // 1.
  for (int layer = 0; layer < 3; ++layer) {
    const float cell = kCells[layer];
    for (int j = cellOf(b.minY - 110, cell); j <= cellOf(b.maxY + 110, cell); ++j) {
      for (int k = cellOf(b.minX - 110, cell); k <= cellOf(b.maxX + 110, cell); ++k) {
        // Each layer seeds its own hash, so the three grids do not line up.
        const unsigned h = gfx::hash2(k, j, static_cast<unsigned>(layer | 0xc0) ^ m.seed);
        // Layer 2 keeps 42 cells in 100.
        if (layer == 2 && h % 100 > 41) continue;
        // Crown centres jitter within the middle 70% of their cell. Radii are 68..94, 50..68 and
        // 36..50 for layers 0, 1 and 2.
        const Vec2 p{cell * (fl(k) + 0.15f + 0.7f * draw(h, 0)), cell * (fl(j) + 0.15f + 0.7f * draw(h, 1))};
        const float f = draw(h, 2);
        const float r = layer == 0 ? 68 + 26 * f : (layer == 1 ? 50 + 18 * f : 36 + 14 * f);
        // Crowns lying wholly over the level stay hidden under it.
        if (solidAt(m, p) && solidAt(m, p + Vec2{0.7f * r, 0}) && solidAt(m, p - Vec2{0.7f * r, 0}) &&
            solidAt(m, p + Vec2{0, 0.7f * r}) && solidAt(m, p - Vec2{0, 0.7f * r}))
          continue;
        crown(p, r, layer, h, c.time);
        // Only layer 2 carries animals: a monkey when h % 9 == 4, otherwise a toucan when h % 13
        // == 7. They appear only where every tile within the crown's radius plus 20 is void, so
        // they never sit over the level.
        if (layer != 2 || (h % 9 != 4 && h % 13 != 7)) continue;
        if (!voidSquare(m, cellOf(p.x - r - 20, 40), cellOf(p.x + r + 20, 40), cellOf(p.y - r - 20, 40),
                        cellOf(p.y + r + 20, 40)))
          continue;
        if (h % 9 == 4) monkey(c, p, r, h);
        else toucan(c, p, r, h);
      }
    }
  }
}

namespace {

// The liana of a strung pair at u along it, and its height there.
struct Liana {
  Vec2 a, b;
  float sag, bow;
  // The straight chord between the trees is bent sideways by bow·u(1−u); height is 80 at each tree
  // and lowest midway.
  Vec2 at(float u) const { return a + (b - a) * u + Vec2{0, bow * u * (1 - u)}; }
  float height(float u) const { return 80 - sag * u * (1 - u); }
};

void drawLiana(const zor::Map& m, int k, int i) {
  const unsigned s = m.seed;
  const unsigned g2 = gfx::hash2(k, i, s ^ 0x5a6);
  // The sag 4·(18..34) and bow 96·(d − 0.5) come from the hash onLiana uses. Times u(1−u), which
  // is 1/4 midway, they give the same 18..34 drop and ±12 bend that onLiana reports, so the apes
  // grip the drawn rope.
  const Liana l{JungleArt::tree(m, k, i), JungleArt::tree(m, k + 1, i), 4 * (18 + 16 * draw(g2, 2)),
                96 * (draw(g2, 3) - 0.5f)};
  // Each tenth of the shadow is offset by its own height along (0.45, 0.6), so the shadow lies
  // further from the rope where the rope hangs higher.
  for (int step = 0; step < 10; ++step) {
    const float u0 = fl(step) / 10, u1 = fl(step + 1) / 10;
    const float z0 = l.height(u0), z1 = l.height(u1);
    gfx::line(l.at(u0) + Vec2{0.45f * z0, 0.6f * z0}, l.at(u1) + Vec2{0.45f * z1, 0.6f * z1}, 3,
              gfx::alpha(kBlack, 0.22f));
  }
  const unsigned g = gfx::hash2(k, i, s ^ 0x1a4);
  const float ph = 6 * draw(g, 1);
  for (int step = 0; step < 10; ++step) {
    const Vec2 p0 = l.at(fl(step) / 10), p1 = l.at(fl(step + 1) / 10);
    const Vec2 v = unit(p1 - p0), q{-v.y, v.x};
    gfx::line(p0, p1, 3, 0xff162e2c);
    gfx::line(p0 + Vec2{0, -0.8f}, p1 + Vec2{0, -0.8f}, 1, 0xff30625a);
    // A thinner strand twists around the rope, with a phase set per liana.
    gfx::line(p0 + q * (2.5f * std::sin(1.9f * fl(step) + ph)), p1 + q * (2.5f * std::sin(1.9f * fl(step + 1) + ph)),
              1.1f, 0xff1e4a3e);
    // Leaves grow at steps 1, 3, 5 and 7: 1 and 5 on one side, 3 and 7 on the other.
    if (step % 2 == 1 && step < 9) {
      const float sigma = (step == 1 || step == 5) ? -1.0f : 1.0f;
      const float a = std::atan2(sigma * q.y, sigma * q.x) + 1.2f * (draw(g, step + 5) - 0.5f);
      leaf(p1 + dir(a) * 3.5f, a, 3.5f, 1.75f, 0xff2a6a3f);
    }
  }
}

void hangingVine(const zor::Map& m, int col, int row, float t) {
  const unsigned v = gfx::hash2(col, row, m.seed ^ 0x7111);
  // Four walls in ten among those that qualify get a vine.
  if (v % 100 > 39) return;
  static constexpr float kWidths[4] = {1.9f, 1.65f, 1.4f, 1.15f};
  // The vine starts at a hashed x 5..35 into the tile and 17 above its bottom edge. It is 14..44
  // units long, split into four links.
  Vec2 q{fl(col) * 40 + 5 + 30 * draw(v, 1), fl(row + 1) * 40 - 17};
  const float l = (14 + 30 * draw(v, 2)) / 4;
  // The sway reaches up to 0.14 rad, and link k bends by 0.6·k times it, so the tip swings most.
  const float e = 0.14f * std::sin(t * (0.8f + 0.5f * draw(v, 3)) + 6.28f * draw(v, 4));
  for (int k = 1; k <= 4; ++k) {
    const float a = zor::kPi / 2 + 0.6f * fl(k) * e;
    const Vec2 next = q + dir(a) * l;
    gfx::line(q, next, kWidths[k - 1], 0xff245a3b);
    if (k % 2 == 1) leaf(next + Vec2{3, -1}, a - 1, 3.25f, 1.7f, 0xff2e7a4a);
    else leaf(next + Vec2{-3, -1}, a + 1, 3.25f, 1.7f, 0xff286a3e);
    q = next;
  }
  // One vine in four, those whose low two hash bits are 0, ends in a flower.
  if ((v & 3) != 0) return;
  const gfx::Color petal = (v & 8) ? 0xfff0e2f2 : 0xff6a4ae8;
  for (const Vec2 o : {Vec2{1.8f, 0}, Vec2{-1.8f, 0}, Vec2{0, 1.8f}, Vec2{0, -1.8f}}) gfx::circle(q + o, 1.6f, petal);
  gfx::circle(q, 1, 0xff4ad0f5);
}

}  // namespace

void JungleArt::ground(const Ctx& c) const {
  const Renderer::Bounds& b = c.bounds;
  const zor::Map& m = *c.map;
  // Ape bodies go under the lianas, and heads and gripping hands (drawApe's upper pass) go over
  // them, so hands seem to wrap the rope.
  for (const Ape& a : apes)
    if (a.active && a.delay <= 0) drawApe(c, a, false);

  // Rows reach 160 above and 60 below the view, and columns start two back, so lianas whose trees
  // stand outside the view but sag into it still draw.
  const int row0 = cellOf(b.minY - 160, 200), row1 = cellOf(b.maxY + 60, 200);
  const int col0 = cellOf(b.minX, 190) - 2, col1 = cellOf(b.maxX, 190);
  for (int i = row0; i <= row1; ++i)
    for (int k = col0; k <= col1 + 1; ++k)
      if (strung(m, k, i)) drawLiana(m, k, i);

  for (const Ape& a : apes)
    if (a.active && a.delay <= 0) drawApe(c, a, true);

  // The trees at both ends of every strung liana.
  for (int i = row0; i <= row1; ++i) {
    // right carries the previous strung test. Tree x draws once when either the liana ending at it
    // (x−1) or the one starting at it (x) is strung.
    bool right = strung(m, col0 - 1, i);
    for (int x = col0; x <= col1 + 2; ++x) {
      const bool left = right;
      right = strung(m, x, i);
      if (left || right) crown(tree(m, x, i), 27, 2, gfx::hash2(x, i, m.seed ^ 0x7e3), c.time);
    }
  }

  const int rowEnd = std::min(b.y1, m.height - 1), colEnd = std::min(b.x1, m.width - 1);
  for (int row = std::max(b.y0, 0); row <= rowEnd; ++row)
    for (int col = std::max(b.x0, 0); col <= colEnd; ++col) {
      if (m.tiles[static_cast<std::size_t>(m.index(col, row))] != zor::Tile::Wall) continue;
      const zor::Tile below = m.tileAt(col, row + 1);
      // Vines hang off wall tiles in view whose tile below is inside the map and neither void nor
      // wall.
      if (m.inside(col, row + 1) && below != zor::Tile::Void && below != zor::Tile::Wall) hangingVine(m, col, row, c.time);
    }

  // Bird shadows fall at a fixed (40, 110) from the bird.
  for (const Bird& bird : birds)
    if (bird.active) gfx::ellipse(bird.pos.x + 40, bird.pos.y + 110, 11, 5, gfx::alpha(kBlack, 0.16f));
}

void JungleArt::drawApe(const Ctx& c, const Ape& ape, bool upper) const {
  static constexpr gfx::Color kFurs[3] = {0xff2a303a, 0xff629ac2, 0xff1f53b5};
  static constexpr gfx::Color kDarks[3] = {0xff13161a, 0xff406c8e, 0xff12347a};
  static constexpr gfx::Color kFaces[3] = {0xffb8cdd9, 0xff18202a, 0xff303f5e};
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  // kind is clamped so the colour tables are never read out of range.
  const int kind = std::clamp(static_cast<int>(ape.kind), 0, 2);
  const float base = kind == 2 ? 1.7f : 1.4f, reach = kind == 2 ? 34.0f : 30.0f, swing = kind == 2 ? 0.72f : 0.95f;
  // step is the chord between two grips, 2·reach·sin(swing): about 44.8 for kind 2 (reach 34,
  // swing 0.72) and about 48.8 for the others.
  const float step = 2 * reach * std::sin(swing);

  // n counts grips already made and fr how far through the current swing. gripA is grip n along
  // the liana from x0, and gripB is the next one.
  const float ph = ape.travelled / step;
  const float n = std::trunc(ph), fr = ph - n;
  float hang = 80;
  const Vec2 gripA = onLiana(m, ape.row, ape.x0 + ape.dir * n * step, &hang);
  const Vec2 gripB = onLiana(m, ape.row, gripA.x + ape.dir * step, nullptr);
  // theta sweeps from −swing to +swing as fr goes from 0 to 1. e scales the ape to 92% of base at
  // the bottom of the arc and 100% at both ends.
  const float theta = swing * std::sin((fr - 0.5f) * zor::kPi);
  const float e = base * (0.92f + 0.08f * (1 - std::cos(theta)) / (1 - std::cos(swing)));
  const Vec2 u = unit(gripB - gripA), p{u.y, -u.x};
  const bool even = std::fmod(n, 2.0f) == 0;
  const float sigma = even ? 1.0f : -1.0f;
  // The body slides from step/2 behind gripA to step/2 past it, which is where the next swing
  // begins, so motion is continuous across grips. Its sideways sway flips side with each grip
  // through sigma.
  const Vec2 body = gripA + u * (reach * std::sin(theta)) + p * (4.2f * e * sigma * std::sin(fr * zor::kPi));
  if (!(body.x > b.minX - 100 && body.x < b.maxX + 100 && body.y > b.minY - 100 && body.y < b.maxY + 100)) return;

  const Vec2 swingArm = body + p * (4.2f * e * sigma), holdArm = body - p * (4.2f * e * sigma);
  Vec2 hand;
  const Vec2 reachOut = swingArm - u * (0.45f * reach);
  // The free hand spends the first quarter of the swing coming forward from the previous grip,
  // taken as gripA − step along u, and the rest reaching gripB. Its arm is then kept within 1.05
  // reach.
  if (fr < 0.25f) {
    const Vec2 from = gripA - u * step;
    hand = from + (reachOut - from) * smoothstep(4 * fr);
  } else {
    hand = reachOut + (gripB - reachOut) * smoothstep((fr - 0.25f) / 0.75f);
  }
  const Vec2 arm = hand - swingArm;
  const float armLength = zor::length(arm);
  if (armLength > 1.05f * reach) hand = swingArm + arm * (1.05f * reach / armLength);
  // Near both ends of a swing both hands hold, and the free hand is drawn in the upper pass over
  // the liana.
  const bool bothHold = fr < 0.06f || fr > 0.92f;

  const gfx::Color fur = kFurs[kind], dark = kDarks[kind], face = kFaces[kind];
  const gfx::Color light = gfx::mix(fur, 0xffc8f0e8, kind == 0 ? 0.3f : 0.22f);

  if (upper) {
    gfx::circle(gripA, 2.1f * e, fur);
    if (bothHold) gfx::circle(hand, 1.9f * e, dark);
    const Vec2 head = body + u * (2.6f * e);
    if (kind == 2) {
      gfx::circle(head + u * (0.8f * e) + p * (3.8f * e), 2.6f * e, face);
      gfx::circle(head + u * (0.8f * e) - p * (3.8f * e), 2.6f * e, face);
      gfx::circle(head + u * (2.6f * e), 2.4f * e, gfx::scale(face, 1.2f));
    } else {
      gfx::circle(head + u * (2.4f * e), 2.7f * e, face);
    }
    gfx::circle(head - Vec2{0.8f, 0.8f}, 4.3f * e, light);
    gfx::circle(head, 4.3f * e, fur);
    if (kind == 0) gfx::circle(head - u * e - Vec2{0.6f, 0.6f}, 2.2f * e, gfx::scale(fur, 1.3f));
    return;
  }

  // z is the body's height: the liana's hang at gripA less the arm's drop reach·cos(theta). The
  // shadow is pushed along (0.45, 0.6)·z.
  const float z = hang - reach * std::cos(theta);
  const Vec2 shade = body + u * (6 * e * std::sin(theta)) + Vec2{0.45f * z, 0.6f * z};
  gfx::ellipse(shade.x, shade.y, (9 + 4 * std::fabs(std::sin(theta))) * e, 6 * e, gfx::alpha(kBlack, 0.24f));

  const Vec2 elbow = (swingArm + hand) / 2 + p * (2 * e * sigma);
  gfx::line(swingArm, elbow, 2.6f * e, dark);
  gfx::line(elbow, hand, 2.3f * e, dark);
  if (!bothHold) gfx::circle(hand, 1.9f * e, dark);

  const Vec2 hip = body + u * ((11 * std::sin(theta) - 2) * e);
  const Vec2 foot = u * ((1.2f - 2.5f * std::sin(theta)) * e);
  const Vec2 leg1 = hip + foot + p * (3.8f * e), leg2 = hip + foot - p * (3.8f * e);
  // The legs swap their fur and dark tones with each grip.
  gfx::circle(leg1, 2.3f * e, even ? dark : fur);
  gfx::circle(leg1 - u * (2.2f * e), 1.8f * e, dark);
  gfx::circle(leg2, 2.3f * e, even ? fur : dark);
  gfx::circle(leg2 - u * (2.2f * e), 1.8f * e, dark);

  const Vec2 mid = (body + hip) / 2;
  gfx::circle(mid - Vec2{0.8f, 0.8f}, 5 * e, light);
  gfx::circle(body - Vec2{0.8f, 0.8f}, 5.4f * e, light);
  gfx::circle(hip, 4.2f * e, fur);
  gfx::circle(mid, 5 * e, fur);
  gfx::circle(body, 5.4f * e, fur);

  const Vec2 elbow2 = (holdArm + gripA) / 2 - p * (1.5f * e * sigma);
  gfx::line(holdArm - Vec2{0.6f, 0.6f}, elbow2 - Vec2{0.6f, 0.6f}, 2.8f * e, light);
  gfx::line(holdArm, elbow2, 2.8f * e, fur);
  gfx::line(elbow2, gripA, 2.6f * e, fur);
}

namespace {

void lightShafts(const Ctx& c) {
  constexpr gfx::Color kLight = kSun;
  const Renderer::Bounds& b = c.bounds;
  const zor::Map& m = *c.map;
  const float t = c.time;
  // d is a unit vector pointing up and to the left, and n is perpendicular to it.
  const Vec2 d{-0.3552f, -0.9348f}, n{0.9348f, -0.3552f};
  for (int i = cellOf(b.minY - 100, 540); i <= cellOf(b.maxY + 400, 540); ++i) {
    for (int j = cellOf(b.minX - 100, 540); j <= cellOf(b.maxX + 300, 540); ++j) {
      const unsigned h = gfx::hash2(j, i, m.seed ^ 0x5af7);
      // 55 cells in 100 of the 540 grid may get a shaft.
      if (h % 100 > 54) continue;
      const Vec2 f{540 * (fl(j) + 0.2f + 0.6f * draw(h, 0)), 540 * (fl(i) + 0.2f + 0.6f * draw(h, 1))};
      const int col = zor::tileOf(f.x), row = zor::tileOf(f.y);
      const zor::Tile tile = m.tileAt(col, row);
      // The shaft's foot must lie on floor or water outside a dark room.
      if ((tile != zor::Tile::Floor && tile != zor::Tile::Water) || isDarkRoom(c, col, row)) continue;
      // Brightness w pulses slowly between 0.1 and 1.0 of 0.065.
      const float w = 0.065f * (0.55f + 0.45f * std::sin(0.22f * t + 6.28f * draw(h, 2)));
      const gfx::Color foot = gfx::alpha(kLight, w), far = gfx::alpha(kLight, 0);
      // The shaft is 92 wide at its foot and narrows to 48 at 330 units out, fading to clear.
      const Vec2 fa = f + n * 46, fb = f - n * 46, ta = f + d * 330 + n * 24, tb = f + d * 330 - n * 24;
      gfx::tri(fa, foot, fb, foot, tb, far);
      gfx::tri(fa, foot, tb, far, ta, far);
      gfx::glow(f, 70, gfx::alpha(kLight, 1.3f * w));
      for (int k = 0; k < 4; ++k) {
        // Four motes rise at 9 units a second, wrapping every 330 units (about 37 s) and dimming
        // toward the top.
        const float s = std::fmod(9 * t + 330 * draw(h, 3 + k), 330.0f);
        const float l = 5 * std::sin(t + fl(k)) + 40 * (draw(h, 8 + k) - 0.5f);
        gfx::circle(f + d * s + n * l, 1.1f, gfx::alpha(kLight, 5 * w * (1 - s / 330)));
      }
    }
  }
}

// Over the void, the foliage and dark rooms only.
void fireflies(const Ctx& c) {
  const Renderer::Bounds& b = c.bounds;
  const zor::Map& m = *c.map;
  const float t = c.time;
  for (int j = cellOf(b.minY, 80) - 1; j <= cellOf(b.maxY, 80) + 1; ++j) {
    for (int k = cellOf(b.minX, 80) - 1; k <= cellOf(b.maxX, 80) + 1; ++k) {
      const unsigned h = gfx::hash2(k, j, m.seed ^ 0xf1f1);
      // 26 cells in 100 of the 80 grid may hold a firefly.
      if (h % 100 > 25) continue;
      Vec2 p{80 * (fl(k) + draw(h, 0)), 80 * (fl(j) + draw(h, 1))};
      const int col = zor::tileOf(p.x), row = zor::tileOf(p.y);
      const zor::Tile tile = m.tileAt(col, row);
      const bool dark = isDarkRoom(c, col, row);
      // Over void, only cells whose hash bit 8 is set count.
      if (!((tile == zor::Tile::Void && (h & 0x100)) || tile == zor::Tile::Wall || dark)) continue;
      const float blink = std::sin(t * (0.9f + 0.8f * draw(h, 2)) + 6.28f * draw(h, 3));
      // A firefly shows only while blink is at least 0.35. u then ramps to 1 in dark rooms and to
      // 0.75 elsewhere.
      if (blink < 0.35f) continue;
      const float u = (blink - 0.35f) / 0.65f * (dark ? 1.0f : 0.75f);
      // It drifts up to 16 units across and 11 down or up.
      p += Vec2{16 * std::sin(0.7f * t + 6 * draw(h, 4)), 11 * std::cos(0.55f * t + 6 * draw(h, 5))};
      gfx::glow(p, dark ? 16.0f : 11.0f, gfx::alpha(0xff5affc8, 0.55f * u));
      gfx::circle(p, 1.4f, gfx::alpha(0xffb0fff2, u));
    }
  }
}

// Each pond cell's dragonfly hovers at a waypoint, then darts to the next.
void dragonfly(Vec2 centre, unsigned h, float t) {
  // The clock advances 0.7 a second, so each leg lasts about 1.4 s, offset per pond cell.
  const float clock = 0.7f * t + 10 * draw(h, 1);
  const int m = static_cast<int>(std::floor(clock));
  const auto waypoint = [&](int k) {
    // Waypoint k wraps into 0..49, negative k included. Its y draw is 25 indices further on, so x
    // and y come from different draws, within 30 by 20 of the centre.
    const int a = ((k % 50) + 50) % 50, b = (((k + 25) % 50) + 50) % 50;
    return centre + Vec2{60 * (draw(h, a + 2) - 0.5f), 40 * (draw(h, b + 2) - 0.5f)};
  };
  JungleArt::drawDragonfly(waypoint(m), waypoint(m + 1), clock, h, t);
}

bool within(Vec2 p, const Renderer::Bounds& b, float margin) {
  return p.x > b.minX - margin && p.x < b.maxX + margin && p.y > b.minY - margin && p.y < b.maxY + margin;
}

}  // namespace

void JungleArt::overhead(const Ctx& c) const {
  const Renderer::Bounds& b = c.bounds;
  const zor::Map& m = *c.map;
  // Additive blending covers only the shafts and fireflies and ends before the sprites.
  gfx::beginBlend(gfx::Blend::Additive);
  lightShafts(c);
  fireflies(c);
  gfx::endBlend();

  const int rowEnd = std::min(b.y1, m.height - 1), colEnd = std::min(b.x1, m.width - 1);
  for (int row = std::max(b.y0, 0); row <= rowEnd; ++row)
    for (int col = std::max(b.x0, 0); col <= colEnd; ++col) {
      if (m.tiles[static_cast<std::size_t>(m.index(col, row))] != zor::Tile::Water) continue;
      const unsigned h = gfx::hash2(col, row, m.seed ^ 0xd4a6);
      // One water tile in five in view gets a dragonfly.
      if (h % 5 == 0) dragonfly(zor::tileCentre(col, row), h, c.time);
    }

  // Leaves are culled 200 beyond the view and birds 60 beyond it; butterflies draw without
  // culling.
  for (const FallingLeaf& l : leaves)
    if (l.active && within(l.pos, b, 200)) drawLeaf(l);
  for (const Butterfly& f : butterflies)
    if (f.active) drawButterfly(f);
  for (const Bird& bird : birds)
    if (bird.active && within(bird.pos, b, 60)) drawBird(bird);
}

void JungleArt::drawDragonfly(Vec2 from, Vec2 to, float clock, unsigned h, float t) {
  // along is 0 for the first three quarters of each leg and rises to 1 in the last quarter. At
  // fraction 0.875, 4·0.125 = 0.5, so the dragonfly is halfway.
  const float along = smoothstep(4 * (clock - std::floor(clock) - 0.75f));
  const Vec2 pos = from + (to - from) * along + Vec2{0, std::sin(6 * t + 6 * draw(h, 3))};
  // The nudge keeps the heading defined when the two waypoints coincide.
  const Vec2 v = unit(to - from + Vec2{0.001f, 0}), q{-v.y, v.x};
  // beat lengthens the front wings as the rear ones shorten: front half-length runs 3.1..3.9 and
  // rear 2.6..3.4.
  const float a = std::atan2(q.y, q.x), beat = 0.8f * std::sin(60 * t);
  gfx::ellipse(pos.x + 6, pos.y + 14, 4, 1.6f, gfx::alpha(kBlack, 0.15f));
  const gfx::Color front = gfx::alpha(0xfffff0d8, 0.45f), rear = gfx::alpha(0xfffff0d8, 0.4f);
  leaf(pos + v * 1.5f - q * 4, a + zor::kPi + 0.2f, (beat + 7) / 2, 1.2f, front);
  leaf(pos - v * 0.5f - q * 3.6f, a + zor::kPi - 0.25f, (6 - beat) / 2, 1.1f, rear);
  leaf(pos + v * 1.5f + q * 4, a - 0.2f, (beat + 7) / 2, 1.2f, front);
  leaf(pos - v * 0.5f + q * 3.6f, a + 0.25f, (6 - beat) / 2, 1.1f, rear);
  gfx::line(pos + v * 3, pos - v * 8, 1.5f, (h & 0x10) ? 0xff2a40d8 : 0xffd8b82a);
  gfx::circle(pos + v * 3.5f, 1.5f, 0xff6a5a1e);
}

void JungleArt::drawLeaf(const FallingLeaf& l) {
  static constexpr gfx::Color kTones[4] = {0xff4ab09d, 0xff357ab0, 0xff3a9a6e, 0xff40a0c8};
  const gfx::Color tone = kTones[l.seed & 3];
  const unsigned s = l.seed;
  const bool falling = l.height > 0;
  // While falling, the sway follows age. Once landed, age and landed grow together, so age −
  // landed stays at the landing time and the sway stops.
  const float x = falling ? l.age : l.age - l.landed;
  const Vec2 p = l.pos + Vec2{14 * std::sin(1.7f * x + 6 * draw(s, 1)), 6 * std::cos(1.3f * x + 6 * draw(s, 4))};
  if (!falling) {
    // A landed leaf fades over 2.5 s, the same time dropLeaves keeps it.
    leaf(p, zor::kPi * draw(s, 3), 3.5f, 1.75f, gfx::alpha(tone, std::clamp(1 - l.landed / 2.5f, 0.0f, 1.0f)));
    return;
  }
  // phi tumbles the leaf, and its width q swings between 0.8 and 4.3, so the leaf seems to flip.
  const float phi = x * (2.5f + 2 * draw(s, 2)), q = 0.8f + 3.5f * std::fabs(std::cos(phi));
  // A leaf draws larger the higher it is, 1.57 times at 170. Its shadow sits height·(0.45, 0.6)
  // away.
  const float k = 1 + l.height / 300;
  leaf(p + Vec2{0.45f, 0.6f} * l.height, 0.6f * phi, 3.5f, q / 2, gfx::alpha(kBlack, 0.18f));
  leaf(p, 0.6f * phi, 3.5f * k, k * q / 2, tone);
}

void JungleArt::drawButterfly(const Butterfly& f) {
  static constexpr gfx::Color kWings[4] = {0xffffa93f, 0xff1e8aff, 0xff3ad8ff, 0xffe8eef0};
  const unsigned s = f.seed;
  const float x = f.age, life = f.life;
  // The butterfly fades in over its first 0.8 s and out over its last 0.8 s.
  const float fade = std::clamp(std::min(life - x, x) / 0.8f, 0.0f, 1.0f);
  const gfx::Color wing = kWings[static_cast<unsigned>(f.variant) % 4];
  const gfx::Color c = gfx::alpha(wing, fade), rim = gfx::alpha(gfx::scale(wing, 0.45f), fade);
  // In its last 2 s it flies off: away grows to 2, moving it up to 30·4 = 120 units in a hashed
  // direction and scaling it up to 1.5 times.
  const float away = std::max(x - (life - 2), 0.0f);
  const Vec2 at = f.pos +
                  Vec2{36 * std::sin(0.9f * x + 6 * draw(s, 1)) + 8 * std::sin(2.7f * x),
                       24 * std::cos(0.8f * x + 6 * draw(s, 2)) + 5 * std::sin(3.3f * x)} +
                  dir(kTwoPi * draw(s, 4)) * (30 * away * away);
  const float size = 1 + 0.25f * away;
  const float span = size * (0.7f + 3.6f * std::fabs(std::sin(17 * x + 6 * draw(s, 3))));
  for (float side : {-1.0f, 1.0f}) {
    gfx::ellipse(at.x + side * (span + 0.4f), at.y - 1.2f * size, span + 0.5f, 3.4f * size, rim);
    gfx::ellipse(at.x + side * (span + 0.4f), at.y - 1.2f * size, span, 2.8f * size, c);
    gfx::ellipse(at.x + side * (0.7f * span + 0.4f), at.y + 2 * size, 0.7f * span, 2 * size, c);
  }
  gfx::line(at + Vec2{0, -3 * size}, at + Vec2{0, 3 * size}, 1.2f, gfx::alpha(0xff1a1a1a, fade));
}

void JungleArt::drawBird(const Bird& bird) {
  static constexpr gfx::Color kTails[3] = {0xff2a20c8, 0xffc8622a, 0xff161616};
  static constexpr gfx::Color kBodies[3] = {0xff2a28d8, 0xffd8782a, 0xff161616};
  static constexpr gfx::Color kWingsIn[3] = {0xff30c2f2, 0xffc0682a, 0xff1e1e1e};
  static constexpr gfx::Color kWingsOut[3] = {0xffc85c2a, 0xff8a3a1a, 0xff101010};
  const Vec2 d = unit(bird.vel), n{-d.y, d.x}, p = bird.pos;
  // Casting to unsigned before % 3 keeps k in 0..2 for the colour tables, even for a negative
  // kind.
  const int k = static_cast<int>(static_cast<unsigned>(bird.kind) % 3);
  if (k == 2) gfx::tri(p - d * 5 + n * 3, p - d * 5 - n * 3, p - d * 13, kTails[k]);
  else gfx::tri(p - d * 5 + n * 2.5f, p - d * 5 - n * 2.5f, p - d * 20, kTails[k]);
  // Kind 2 beats at 10 rad per second of phase, the others at 13.
  const float beat = bird.phase * (k == 2 ? 10.0f : 13.0f) + 6 * draw(bird.seed, 1);
  // Wings spread between 19·0.44 ≈ 8.4 and 19 to each side, and their tips swing 6.5 back to 0.5
  // ahead of the body.
  const float reach = 3.5f * std::sin(beat) - 3, spread = 19 * (0.72f + 0.28f * std::cos(beat));
  for (float side : {1.0f, -1.0f}) {
    const Vec2 tip = p + d * reach + n * (side * spread);
    gfx::tri(p + d * 5, p - d * 5, tip, kWingsIn[k]);
    gfx::tri(p + d * 5 + (tip - p - d * 5) / 2, p - d * 5 + (tip - p + d * 5) * 0.55f, tip, kWingsOut[k]);
  }
  gfx::box(p, 14, 6, std::atan2(d.y, d.x), kBodies[k]);
  gfx::circle(p + d * 7, 3.4f, kBodies[k]);
  if (k == 2) {
    gfx::circle(p + d * 6, 2.2f, 0xffd0eaf2);
    gfx::tri(p + d * 8.5f + n * 2.4f, p + d * 8.5f - n * 2.4f, p + d * 20, 0xff1a9aff);
  } else {
    gfx::tri(p + d * 9.5f + n * 1.6f, p + d * 9.5f - n * 1.6f, p + d * 13, 0xffd0e0e8);
  }
}

}  // namespace art

// The Jungle's rooms and props: the campfire of the start room, the
// overgrown shrine of the secret room with lanterns down its corridor, the
// stone arena and idol of the boss room; and the props as mossy crates,
// fallen logs that join, stone idol heads, field radios and plants.
#include <algorithm>
#include <cmath>

#include "art/jungle_internal.h"

namespace art {

using namespace jungle;

namespace {

// Draws the Jungle's room set pieces and props from simple gfx primitives, usually stacking a
// shadow, a base and a lighter highlight. JungleArt::room picks a drawing by room type, and
// JungleArt::prop picks one by prop kind. Both turn tile coordinates into positions by multiplying
// by 40. Animation comes only from Ctx::time, and variety comes from hashing the map seed or the
// per-prop seed. So the layout stays the same from frame to frame, and only the pulses, flickers
// and sway move. Fallen logs also read the map's prop tables so that neighbouring Desk props can
// join into one log.
constexpr gfx::Color kShrine = 0xffff6cb5;

void fire(const Ctx& c, Vec2 f) {
  const float t = c.time;
  gfx::circle(f, 15, gfx::alpha(kBlack, 0.25f));
  gfx::circle(f, 11, 0xff32373a);
  gfx::circle(f + Vec2{1, 1}, 7, 0xff50565a);
  gfx::line(f + Vec2{-9, -5}, f + Vec2{9, 5}, 3.2f, 0xff14181e);
  gfx::line(f + Vec2{-8, 6}, f + Vec2{8, -6}, 3, 0xff18202a);
  for (int k = 0; k < 3; ++k) {
    const float fk = fl(k);
    // The inner term lies in [0, 1], so each ember's alpha stays between 0.5 and 1. Each ember
    // uses its own frequency (3 + k), so the three never flicker in step.
    gfx::circle(f + Vec2{4 * (fk - 1), 2.5f * std::sin(2 * fk)}, 1.3f,
                gfx::alpha(0xff2a7aff, 0.5f + 0.5f * (0.5f + 0.5f * std::sin((3 + fk) * t + 2 * fk))));
  }
  c.glow(f, 30, gfx::alpha(0xff2a7aff, 0.12f));
  for (int j = 0; j < 8; ++j) {
    // Eight stones are spaced 45 degrees apart, turned 0.2 rad off the axis. They sit at radius
    // 15, on the edge of the dark outer circle of the fire pit.
    const Vec2 p = f + dir(fl(j) * kTwoPi / 8 + 0.2f) * 15;
    gfx::circle(p + Vec2{1, 1.5f}, 4, gfx::alpha(kBlack, 0.3f));
    gfx::circle(p, 4, 0xff525e5c);
    gfx::circle(p + Vec2{-1.2f, -1.2f}, 1.8f, 0xff6e7c7a);
  }
  c.steam(f + Vec2{0, -4});
}

void lantern(const Ctx& c, Vec2 b, float phase) {
  gfx::rect(b.x - 8, b.y - 7, 16, 14, 0xff362a2e);
  gfx::rect(b.x - 7, b.y - 6, 14, 12, 0xff48383e);
  gfx::rect(b.x - 7, b.y - 6, 14, 1.5f, 0xff624c54);
  // a swings from 0.2 to 1.0. That gives the symbol an alpha of 0.64 to 1.0 and the glow an alpha
  // of 0.04 to 0.2.
  const float a = 0.6f + 0.4f * std::sin(2.5f * c.time + phase);
  const gfx::Color lit = gfx::alpha(kShrine, 0.55f + 0.45f * a);
  gfx::ring(b, 3.4f, 1.3f, lit);
  gfx::line(b + Vec2{0, -5}, b + Vec2{0, 5}, 1.2f, lit);
  c.glow(b, 24, gfx::alpha(kShrine, 0.2f * a));
}

// Lanterns along both walls of the corridor that leads into the room.
void corridorLanterns(const Ctx& c, int index) {
  const zor::Map& m = *c.map;
  // index is 1-based into m.corridors, so index 3 reads corridors[2]. Index 0, a negative index,
  // or one past the end draws no lanterns.
  if (index < 1 || index - 1 >= static_cast<int>(m.corridors.size())) return;
  const zor::Rect& r = m.corridors[static_cast<std::size_t>(index - 1)];
  // A square corridor counts as horizontal, so its lanterns go on the top and bottom rows.
  const bool vertical = r.h > r.w;
  // Lanterns are placed on every second tile along the longer side. A corridor 7 tiles long gets j
  // = 0, 2, 4, 6, which is up to 8 lanterns over both walls.
  for (int j = 0; j < std::max(r.w, r.h); j += 2) {
    for (int side = 0; side < 2; ++side) {
      const int col = vertical ? (side ? r.x + r.w - 1 : r.x) : r.x + j;
      const int row = vertical ? r.y + j : (side ? r.y + r.h - 1 : r.y);
      // Only Floor tiles get a lantern, so wall and other tiles along the strip are skipped.
      if (m.tileAt(col, row) != zor::Tile::Floor) continue;
      // Side 0 is the left column or top row and moves -9, while side 1 moves +9. Either way, each
      // lantern is pushed outward from the corridor's middle.
      const float shift = side ? 9.0f : -9.0f;
      const Vec2 centre = zor::tileCentre(col, row);
      // The phase falls by 0.7 per tile, so the pulse seems to travel along the corridor instead
      // of flashing all at once.
      lantern(c, vertical ? centre + Vec2{shift, 0} : centre + Vec2{0, shift}, -0.7f * fl(j));
    }
  }
}

void shrine(const Ctx& c, Vec2 centre, int index) {
  const unsigned s = c.map->seed;
  const float t = c.time;
  for (int j = 0; j < 22; ++j) {
    // Each stone's position, size, tilt and moss all come from one hash of j and the map seed. The
    // ruin therefore stays fixed across frames and changes only with the seed.
    const unsigned hj = gfx::hash2(j, 91, s);
    const Vec2 p = centre + dir(kTwoPi * draw(hj, 0)) * (110 + 140 * draw(hj, 1));
    const float sw = 24 + 14 * draw(hj, 2), sh = 18 + 8 * draw(hj, 3), rot = (draw(hj, 4) - 0.5f) * 0.3f;
    gfx::box(p + Vec2{1.5f, 2.5f}, sw, sh, rot, gfx::alpha(kBlack, 0.3f));
    gfx::box(p, sw, sh, rot, 0xff46353a);
    gfx::box(p + Vec2{-0.6f, -0.8f}, sw - 3, sh - 3, rot, 0xff523f44);
    gfx::line(p + dir(rot) * (0.3f * sw) + Vec2{0, -0.4f * sh}, p + Vec2{0, 0.3f * sh}, 1, 0xff2f2327);
    // Only stones whose hash is divisible by 3 get a moss patch.
    if (hj % 3 == 0) gfx::circle(p + Vec2{-0.25f * sw, -0.2f * sh}, 0.35f * sh, gfx::alpha(kMoss, 0.5f));
  }
  // g cycles through [0, 1] once every pi seconds. The glyph alpha therefore moves between 0.22
  // and 0.30.
  const float g = 0.5f + 0.5f * std::sin(2 * t);
  const gfx::Color glyph = gfx::alpha(kShrine, 0.22f + 0.08f * g);
  gfx::polyLines(centre, 6, 210, 0.1f * t, 3, glyph);
  // The two triangles differ only by a kPi offset. Both turn at -0.15t, against the hexagon's
  // +0.1t, so they rotate the other way.
  gfx::polyLines(centre, 3, 150, -0.15f * t, 2, glyph);
  gfx::polyLines(centre, 3, 150, zor::kPi - 0.15f * t, 2, glyph);
  for (int j = 0; j < 6; ++j) {
    // These six lights use the same radius (210) and rotation term (0.1t) as the six-sided
    // outline, so they travel with it.
    const Vec2 p = centre + dir(0.1f * t + fl(j) * kTwoPi / 6) * 210;
    const gfx::Color lit = gfx::alpha(kShrine, 0.55f + 0.2f * g);
    gfx::ring(p, 7, 2, lit);
    gfx::line(p + Vec2{0, -5}, p + Vec2{0, 5}, 1.6f, lit);
    c.glow(p, 30, gfx::alpha(kShrine, 0.18f + 0.1f * g));
  }
  c.glow(centre, 220, gfx::alpha(kShrine, 0.07f + 0.03f * g));
  // The corridor lanterns are drawn after the shrine, so they paint over anything the shrine's
  // glow covered.
  corridorLanterns(c, index);
}

void arena(const Ctx& c, Vec2 centre) {
  const unsigned s = c.map->seed;
  const gfx::Color red = gfx::alpha(0xff2e41c2, 0.26f);
  gfx::ring(centre, 238, 4, red);
  gfx::ring(centre, 148, 2.5f, red);
  for (int j = 0; j < 24; ++j) {
    const Vec2 d = dir(fl(j) * kTwoPi / 24);
    // Even j gives a radial dash from 156 to 172, and odd j gives a dot at 226. The 24 steps
    // therefore alternate, with 12 dashes and 12 dots.
    if (j % 2 == 0) gfx::line(centre + d * 156, centre + d * 172, 3, red);
    else gfx::circle(centre + d * 226, 3, red);
  }
  constexpr gfx::Color kCarve = 0xff252c2a;
  for (int i = 0; i < 12; ++i) {
    // The extra half step puts each of the 12 blocks between the idol's spikes. r = a + pi/2 turns
    // each block to face along the ring, so across is tangential and out is radial.
    const float a = (fl(i) + 0.5f) * kTwoPi / 12, r = a + zor::kPi / 2;
    const Vec2 p = centre + dir(a) * 196, across = dir(r), out = dir(a);
    gfx::box(p + Vec2{2, 3}, 34, 20, r, gfx::alpha(kBlack, 0.3f));
    gfx::box(p, 34, 20, r, 0xff38413e);
    gfx::box(p + Vec2{-0.8f, -1}, 30, 16, r, 0xff44504c);
    const unsigned o = gfx::hash2(i, 77, s);
    // The hash of i and the seed picks a carving: 1 is a cross, 2 is a triangle pointing outward,
    // and 0 is a ring.
    switch (o % 3) {
      case 1:
        gfx::line(p - across * 8, p + across * 8, 1.4f, kCarve);
        gfx::line(p - out * 4, p + out * 4, 1.4f, kCarve);
        break;
      case 2: {
        const Vec2 q = p - out * 3;
        gfx::tri(p + out * 5, q + across * 5, q - across * 5, kCarve);
        break;
      }
      default: gfx::ring(p, 4.5f, 1.4f, kCarve); break;
    }
    // The moss sits 4 units toward the centre and slides up to 5 units either way along the ring,
    // by a hashed amount.
    gfx::circle(p + across * (10 * draw(o, 1) - 5) - out * 4, 3.5f, gfx::alpha(kMoss, 0.55f));
  }
  gfx::circle(centre + Vec2{2, 3}, 50, gfx::alpha(kBlack, 0.3f));
  gfx::circle(centre, 50, 0xff343d3a);
  gfx::circle(centre + Vec2{-1, -1}, 46, 0xff3e4a46);
  gfx::ring(centre, 36, 2, 0xff272e2c);
  // Twelve teeth run from radius 38 to 45 around the carved face. Each one is ±0.12 rad wide at
  // its base.
  for (int j = 0; j < 12; ++j) {
    const float a = fl(j) * kTwoPi / 12;
    gfx::tri(centre + dir(a - 0.12f) * 38, centre + dir(a + 0.12f) * 38, centre + dir(a) * 45, 0xff272e2c);
  }
  gfx::circle(centre + Vec2{-10, -6}, 4.5f, 0xff1f2624);
  gfx::circle(centre + Vec2{10, -6}, 4.5f, 0xff1f2624);
  gfx::rect(centre.x - 2, centre.y - 4, 4, 10, 0xff272e2c);
  gfx::rect(centre.x - 11, centre.y + 10, 22, 4, 0xff1f2624);
  gfx::circle(centre + Vec2{-16, -20}, 9, gfx::alpha(kMoss, 0.4f));
  gfx::ring(centre, 30, 3, red);
}

}  // namespace

void JungleArt::room(const Ctx& c, const zor::Room& room, int index) const {
  // The centre is the middle of the room's tile rectangle, scaled by 40. For example, x = 2 and w
  // = 5 give (2 + 2.5) * 40 = 180.
  const Vec2 centre{(fl(room.x) + fl(room.w) / 2) * 40, (fl(room.y) + fl(room.h) / 2) * 40};
  switch (room.type) {
    case zor::RoomType::Start:
      // The start room draws at the stored campfire position, not at the room centre, and only
      // when hasCampfire is set. Room types not listed draw nothing.
      if (hasCampfire) fire(c, campfire);
      break;
    case zor::RoomType::Secret: shrine(c, centre, index); break;
    case zor::RoomType::Boss: arena(c, centre); break;
    default: break;
  }
}

namespace {

// Prop hash k of the renderer's per-prop seed.
float ph(unsigned seed, int k) { return draw(seed, k); }

void crate(float x, float y, unsigned seed) {
  // Colour scales here and below only brighten or darken this one crate's base colour, so each
  // crate keeps a single hue.
  const gfx::Color w = gfx::scale(0xff385e7e, 0.88f + 0.22f * ph(seed, 1));
  gfx::rect(x + 3, y + 4, 34, 33, gfx::scale(w, 0.45f));
  gfx::rect(x + 5, y + 6, 30, 29, w);
  for (float seam : {13.0f, 20.5f, 28.0f}) gfx::rect(x + 5, y + seam, 30, 1.2f, gfx::scale(w, 0.66f));
  gfx::rect(x + 5, y + 6, 30, 2, gfx::scale(w, 1.28f));
  gfx::rect(x + 5, y + 6, 2, 29, gfx::scale(w, 1.12f));
  for (const Vec2 plate : {Vec2{4, 5}, Vec2{30, 5}, Vec2{4, 30}, Vec2{30, 30}}) {
    gfx::rect(x + plate.x, y + plate.y, 6, 6, 0xff383e3e);
    gfx::circle({x + plate.x + 3, y + plate.y + 3}, 1, 0xff6e7a7a);
  }
  gfx::rect(x + 12, y + 17, 16, 9, gfx::alpha(0xffa8cfd8, 0.3f));
  const gfx::Color mark = gfx::alpha(0xff182a3a, 0.6f);
  gfx::rect(x + 14, y + 19, 3, 5, mark);
  gfx::rect(x + 19, y + 19, 3, 5, mark);
  gfx::rect(x + 24, y + 19, 2, 5, mark);
  gfx::line({x + 6, y + 33}, {x + 34, y + 8}, 2, 0xff6a9ab4);
  gfx::circle({x + 8, y + 9}, 5, gfx::alpha(kMoss, 0.9f));
  gfx::circle({x + 13, y + 7.5f}, 3.5f, gfx::alpha(kMoss, 0.85f));
  gfx::circle({x + 6, y + 15}, 3, gfx::alpha(0xff368a5e, 0.85f));
  gfx::rect(x + 5, y + 31, 30, 4, gfx::alpha(kMoss, 0.55f));
  // seed % 3 picks the lid detail: 0 draws a domed cap, 1 draws two rings, and 2 leaves the lid
  // plain.
  if (seed % 3 == 0) {
    gfx::ellipse(x + 26, y + 13, 7.5f, 5, 0xff7aa4b8);
    gfx::circle({x + 26, y + 12}, 4.6f, 0xff96c0d2);
    gfx::rect(x + 21.5f, y + 12.5f, 9, 1.6f, 0xff304a5a);
  } else if (seed % 3 == 1) {
    gfx::ring({x + 26, y + 13}, 5, 2, 0xff6a9ab4);
    gfx::ring({x + 26, y + 13}, 2.4f, 1.6f, 0xff56829a);
  }
}

bool liveDesk(const zor::Map& m, int col, int row) {
  // Returns false when the cell is off the map or when propIndex is not sized to match the tiles.
  // It also returns false for a negative or out-of-range index, a dead prop, or a prop that is not
  // a Desk.
  if (!m.inside(col, row) || m.propIndex.size() != m.tiles.size()) return false;
  const int i = m.propIndex[static_cast<std::size_t>(m.index(col, row))];
  if (i < 0 || i >= static_cast<int>(m.props.size())) return false;
  const std::size_t k = static_cast<std::size_t>(i);
  return k < m.propAlive.size() && m.propAlive[k] && m.props[k].kind == zor::PropKind::Desk;
}

// Desks side by side make one log: no cut ends where they meet.
void fallenLog(const Ctx& c, const zor::Prop& prop, unsigned seed) {
  static constexpr gfx::Color kBark[5] = {0xff30445a, 0xff4a5c65, 0xff2a3b5c, 0xff283a4a, 0xff405a6e};
  const zor::Map& m = *c.map;
  const int col = prop.col, row = prop.row;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const bool joinL = liveDesk(m, col - 1, row), joinR = liveDesk(m, col + 1, row);
  // The bark colour is hashed from the row and map seed, not from the prop seed. Joined desks in
  // one row therefore share a colour and read as one log.
  const unsigned hr = gfx::hash2(row, 3, m.seed);
  const gfx::Color bark = gfx::scale(kBark[hr % 5], 0.9f + 0.18f * draw(hr, 3)), dark = gfx::scale(bark, 0.55f);
  // A joined side runs to the tile edge, and a free side is inset by 2. For example, col 3 gives x
  // = 120. If only the right side joins, the log runs from 122 to 160.
  const float l = joinL ? x : x + 2, rt = joinR ? x + 40 : x + 38;
  gfx::rect(l, y + 9, rt - l, 22, dark);
  gfx::rect(l, y + 10, rt - l, 18, bark);
  gfx::rect(l, y + 11, rt - l, 3, gfx::scale(bark, 1.3f));
  for (int k = 0; k < 3; ++k) {
    const float xs = x + 2 + 26 * ph(seed, k);
    // Each grain line starts no further left than l and is at most 10 wide, so it stays on the
    // bark.
    gfx::rect(std::max(xs, l), y + 17 + 3.5f * fl(k), std::min(rt - xs, 10.0f), 1.2f, gfx::scale(bark, 0.7f));
  }
  gfx::ellipse(x + 12 + 16 * ph(seed, 5), y + 12, 9, 3.5f, gfx::alpha(kMoss, 0.85f));
  // End caps are drawn only on free ends, so a run of joined desks shows one left cap and one
  // right cap. Only the right cap has growth rings.
  if (!joinL) {
    gfx::ellipse(x + 4, y + 19, 4, 10, dark);
    gfx::ellipse(x + 4.5f, y + 19, 3, 8.5f, 0xff50769a);
  }
  if (!joinR) {
    gfx::ellipse(rt - 3, y + 19, 5, 11, dark);
    gfx::ellipse(rt - 3, y + 19, 4, 9.5f, 0xff5c8aae);
    gfx::ellipseLines(rt - 3, y + 19, 2.4f, 6.6f, 0xff3a5a7a);
    gfx::circle({rt - 3, y + 19}, 1, 0xff2e4a6a);
  }
  // seed % 3 picks one extra: 0 draws three half-disc fungi along the bottom, 1 draws mushrooms
  // from seed >> 4, and 2 draws a small fern.
  switch (seed % 3) {
    case 0:
      gfx::sector({x + 10, y + 28}, 3.6f, 0, 180, 8, 0xff3a8ad0);
      gfx::sector({x + 16, y + 28}, 3, 0, 180, 8, 0xff5aa8e0);
      gfx::sector({x + 22, y + 28}, 2.4f, 0, 180, 8, 0xff3a8ad0);
      break;
    case 1: mushrooms(c, {x + 20, y + 8}, seed >> 4); break;
    default: smallFern({x + 20 + 10 * (ph(seed, 7) - 0.5f), y + 29}, 8, seed, c.time); break;
  }
}

void idolHead(const Ctx& c, float x, float y, unsigned seed) {
  const gfx::Color g = gfx::scale(0xff56666a, 0.88f + 0.16f * ph(seed, 1));
  const gfx::Color paint = gfx::alpha(0xff2e48b0, 0.45f);
  constexpr gfx::Color kDark = 0xff20282a;
  const float t = c.time;
  gfx::roundRect({x + 6, y + 1, 28, 12}, 0.45f, 4, gfx::scale(g, 1.2f));
  gfx::rect(x + 6, y + 9, 28, 29, g);
  gfx::rect(x + 6, y + 9, 3, 29, gfx::scale(g, 1.14f));
  gfx::rect(x + 31, y + 9, 3, 29, gfx::scale(g, 0.7f));
  gfx::rect(x + 7, y + 11, 26, 3, gfx::scale(g, 0.68f));
  gfx::circle({x + 6.5f, y + 21}, 3, gfx::scale(g, 0.85f));
  gfx::circle({x + 6.5f, y + 21}, 1.2f, kDark);
  gfx::circle({x + 33.5f, y + 21}, 3, gfx::scale(g, 0.7f));
  gfx::circle({x + 33.5f, y + 21}, 1.2f, kDark);
  // Eyes glow only when (seed >> 6) % 6 is 0. e then swings between 0.1 and 1.0, at a phase set
  // per prop.
  const bool glowing = (seed >> 6) % 6 == 0;
  const float e = 0.55f + 0.45f * std::sin(1.5f * t + 6 * ph(seed, 2));
  for (const Vec2 eye : {Vec2{x + 13.5f, y + 19}, Vec2{x + 26.5f, y + 19}}) {
    gfx::circle(eye, 4.2f, kDark);
    gfx::circle(eye, 2.6f, gfx::scale(g, 0.9f));
    gfx::circle(eye, 1.2f, glowing ? gfx::mix(kDark, 0xff4ac8ff, e) : kDark);
    if (glowing) c.glow(eye, 12, gfx::alpha(0xff40b0ff, 0.28f * e));
  }
  for (float px : {15.0f, 20.0f, 25.0f}) gfx::circle({x + px, y + 6.5f}, 1.3f, paint);
  gfx::tri({x + 20, y + 17}, {x + 16.5f, y + 27}, {x + 23.5f, y + 27}, gfx::scale(g, 1.12f));
  gfx::rect(x + 10, y + 29, 20, 6, kDark);
  for (int k = 0; k < 4; ++k) gfx::rect(x + 11.5f + 4.6f * fl(k), y + 29, 2.6f, 2.6f, g);
  gfx::tri({x + 11, y + 35}, {x + 14, y + 35}, {x + 12.5f, y + 31.5f}, g);
  gfx::tri({x + 26, y + 35}, {x + 29, y + 35}, {x + 27.5f, y + 31.5f}, g);
  gfx::line({x + 9, y + 37}, {x + 14, y + 32}, 1, gfx::scale(g, 0.7f));
  gfx::tri({x + 34, y + 9}, {x + 34, y + 15}, {x + 30, y + 9}, gfx::scale(g, 0.5f));
  gfx::tri({x + 6, y + 38}, {x + 6, y + 33}, {x + 10, y + 38}, gfx::scale(g, 0.55f));
  gfx::ellipse(x + 15, y + 5, 9, 3.8f, gfx::alpha(kMoss, 0.85f));
  gfx::circle({x + 9, y + 10}, 3, gfx::alpha(kMoss, 0.7f));
  for (int k = 0; k < 4; ++k)
    gfx::circle({x + 9 + 22 * ph(seed, 4 + k), y + 12 + 22 * ph(seed, 8 + k)}, 1 + ph(seed, 12 + k),
                gfx::alpha(0xff8ad4c8, 0.5f));
  // Bit 3 of the seed picks the side for the vine. b bends its middle 4 units inward from that
  // edge.
  const bool leftSide = (seed & 8) == 0;
  const float vx = leftSide ? x + 7 : x + 33, b = leftSide ? 4.0f : -4.0f;
  gfx::line({vx, y + 37}, {vx + b, y + 24}, 1.5f, 0xff245a3b);
  gfx::line({vx + b, y + 24}, {vx, y + 9}, 1.5f, 0xff245a3b);
  leaf({vx + 1.3f * b, y + 30}, leftSide ? -0.6f : -2.5f, 3, 1.5f, 0xff2e7a4a);
  leaf({vx + 0.8f * b, y + 15}, leftSide ? -2.4f : -0.7f, 3, 1.5f, 0xff2e7a4a);
}

void radio(const Ctx& c, float x, float y, unsigned seed) {
  const float t = c.time;
  gfx::rect(x + 1, y + 6, 38, 32, 0xff304a4e);
  gfx::rect(x + 1, y + 6, 38, 1.5f, 0xff44656a);
  gfx::rect(x + 7, y + 9, 26, 23, 0xff1a2a26);
  gfx::rect(x + 8, y + 10, 24, 21, 0xff3a6056);
  gfx::rect(x + 8, y + 10, 24, 2, 0xff4c7c70);
  const Vec2 dial{x + 15, y + 19};
  gfx::circle(dial, 5, 0xff121e1a);
  gfx::circle(dial, 3.9f, 0xffaacfd8);
  // The needle angle swings between -2.5 and -0.7 radians.
  const float needle = 0.9f * std::sin(1.1f * t + 6 * ph(seed, 1)) - 1.6f;
  gfx::line(dial, dial + dir(needle) * 3.5f, 1.2f, 0xff1f28b0);
  gfx::circle({x + 27, y + 15}, 2.3f, 0xff121e1a);
  gfx::circle({x + 27, y + 21}, 2, 0xff121e1a);
  for (float gy : {26.0f, 27.8f, 29.6f}) gfx::rect(x + 10, y + gy, 20, 0.9f, 0xff20342e);
  gfx::roundRect({x + 26, y + 30, 10, 5}, 0.5f, 3, 0xff121816);
  // Five zigzag points are joined by four segments to make the cord.
  const Vec2 cord[5] = {{x + 26, y + 31}, {x + 24, y + 33}, {x + 22, y + 31}, {x + 20, y + 33}, {x + 18, y + 31}};
  for (int k = 0; k < 4; ++k) gfx::line(cord[k], cord[k + 1], 0.8f, 0xff121816);
  const Vec2 tip{x + 35, y - 15};
  gfx::line({x + 31, y + 10}, tip, 1.4f, 0xff1c2623);
  // The phase wraps once every 1.25 seconds. The tip is lit during its first quarter, which is
  // about 0.31 s per cycle.
  if (std::fmod(0.8f * t + ph(seed, 2), 1.0f) < 0.25f) {
    gfx::circle(tip, 1.8f, 0xff3d4aff);
    c.glow(tip, 14, gfx::alpha(0xff303bff, 0.4f));
  }
  const Vec2 q{x + 6, y + 32};
  gfx::rect(q.x - 3.5f, q.y - 3, 7, 7, 0xff18242a);
  gfx::circle(q, 2.6f, 0xff7ad2ff);
  gfx::rect(q.x - 2.5f, q.y - 6, 5, 1.5f, 0xff18242a);
  // The lamp glow flickers quickly, with alpha between 0.22 and 0.30.
  c.glow(q, 34, gfx::alpha(0xff6ac4ff, 0.26f + 0.04f * std::sin(7 * t + 6 * ph(seed, 3))));
}

void fern(Vec2 m, unsigned seed, float t) {
  gfx::ellipse(m.x + 3, m.y + 6, 16, 9, gfx::alpha(kBlack, 0.25f));
  const gfx::Color base = gfx::scale(0xff2e7a3e, 0.88f + 0.22f * ph(seed, 1));
  for (int i = 0; i < 8; ++i) {
    // Eight fronds are spaced evenly and turned by a per-seed amount. Each sways by ±0.05 rad with
    // its own phase.
    const float a = fl(i) * kTwoPi / 8 + ph(seed, 2) + 0.05f * std::sin(1.2f * t + fl(i) + 6 * ph(seed, 3));
    const float l = 17 + 4 * ph(seed, 4 + i);
    const gfx::Color shade = gfx::scale(base, 0.8f + 0.35f * litness(a));
    const Vec2 d = dir(a), n{-d.y, d.x};
    gfx::line(m, m + d * l, 1.4f, gfx::scale(shade, 0.7f));
    for (int j = 1; j <= 4; ++j) {
      // Four leaflet pairs sit at u = 0.2 to 0.8 along the frond. Their size shrinks from 6.16 at
      // j = 1 to 3.64 at j = 4, so the frond tapers.
      const float u = fl(j) / 5, z = 7 * (1 - 0.6f * u);
      const Vec2 stem = m + d * (l * u);
      leaf(stem + n * (0.45f * z) + d * 1.5f, a + 1, z / 2, 1.3f, shade);
      leaf(stem - n * (0.45f * z) + d * 1.5f, a - 1, z / 2, 1.3f, shade);
    }
    leaf(m + d * (l + 1), d, 2.5f, 1.2f, gfx::scale(shade, 1.15f));
  }
  gfx::circle(m, 3, 0xff223a4a);
  gfx::ring(m + dir(kTwoPi * ph(seed, 20)) * 5, 1.8f, 1.2f, 0xff48a87a);
  gfx::ring(m + dir(kTwoPi * ph(seed, 21)) * 5, 1.8f, 1.2f, 0xff48a87a);
}

}  // namespace

void JungleArt::bigFlower(Vec2 m, unsigned seed, float t) {
  static constexpr gfx::Color kPetals[3] = {0xff2d45c2, 0xff2a60d8, 0xff6a30b8};
  // The low 15 bits of the seed feed hash2, so each of the five leaves gets its own brightness.
  const int s = static_cast<int>(seed & 0x7fff);
  gfx::ellipse(m.x + 3, m.y + 5, 17, 9, gfx::alpha(kBlack, 0.25f));
  for (int i = 0; i < 5; ++i) {
    const float a = fl(i) * kTwoPi / 5 + 0.3f + 0.03f * std::sin(1.1f * t + fl(i));
    leaf(m + dir(a) * 11, a, 9, 5, gfx::scale(0xff2a6e3a, 0.85f + 0.2f * frac(gfx::hash2(i, s, seed))));
  }
  const gfx::Color petal = kPetals[(seed >> 4) % 3];
  // Five petals are spaced 72 degrees apart, starting at -90. 57.2958 converts degrees to radians.
  for (float deg : {-90.0f, -18.0f, 54.0f, 126.0f, 198.0f}) {
    const Vec2 p = m + dir(deg / 57.2958f) * 7.5f;
    gfx::circle(p, 7, gfx::scale(petal, 0.75f));
    gfx::circle(p + Vec2{-0.5f, -0.7f}, 6, petal);
    gfx::circle(p + Vec2{1.5f, -1}, 1.1f, 0xffc0d8f2);
    gfx::circle(p + Vec2{-2, 1.5f}, 0.9f, 0xffc0d8f2);
  }
  gfx::circle(m, 5, 0xff12184a);
  gfx::ring(m, 4.6f, 1.6f, gfx::scale(petal, 1.25f));
  gfx::circle(m, 2, 0xff080c2a);
}

void JungleArt::prop(const Ctx& c, const zor::Prop& prop, unsigned seed) const {
  const float x = fl(prop.col) * 40, y = fl(prop.row) * 40;
  switch (prop.kind) {
    case zor::PropKind::Crate: crate(x, y, seed); break;
    case zor::PropKind::Desk: fallenLog(c, prop, seed); break;
    case zor::PropKind::Locker: idolHead(c, x, y, seed); break;
    case zor::PropKind::Console: radio(c, x, y, seed); break;
    default:
      // Other kinds become a big flower when seed % 3 is 2, and a fern otherwise.
      if (seed % 3 == 2) bigFlower({x + 20, y + 20}, seed, c.time);
      else fern({x + 20, y + 20}, seed, c.time);
      break;
  }
}

}  // namespace art

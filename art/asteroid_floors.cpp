// The Asteroid Colony's walkable cells: metal deck plates in the domes, bare
// ground in the rock rooms, tube segments with airlocks in the corridors,
// pale pools and rimmed pits; and the small painters the other files share.
#include <algorithm>
#include <cmath>

#include "art/asteroid_internal.h"

namespace art {

using namespace asteroid;
using Zone = AsteroidArt::Zone;

namespace asteroid {

// Two greys mixed by a broad noise, then scaled by a finer one. Painters sample it at cell
// corners, so adjacent cells share corner tones and blend.
gfx::Color rockFloorTone(Vec2 p, unsigned seed) {
  const gfx::Color c = gfx::mix(0xff5f6a6f, 0xff62686a, gfx::patchNoise(p.x, p.y, 300, seed ^ 0xa1u));
  return gfx::scale(c, 0.92f + 0.14f * gfx::patchNoise(p.x, p.y, 110, seed ^ 0xa2u));
}

// A dark band with stripes 5 wide every 10 along it, each leaning 0.6 of the band's width; a band
// too short for one stripe stays plain. For a horizontal band 40 by 12 the lean is 7.2 and stripes
// start at 0, 10 and 20.
void stripes(float x, float y, float w, float h, bool horizontal, float a) {
  gfx::rect(x, y, w, h, gfx::alpha(0xff1a1615, 0.85f * a));
  const float along = horizontal ? w : h, across = horizontal ? h : w;
  if (0.6f * across + 6 > along) return;
  const gfx::Color c = gfx::alpha(0xff2eb0ff, 0.8f * a);
  for (float o = 0; o + 6 + 0.6f * across <= along; o += 10) {
    if (horizontal)
      gfx::quad({x + o, y + h}, {x + o + 5, y + h}, {x + o + 5 + 0.6f * h, y}, {x + o + 0.6f * h, y}, c);
    else
      gfx::quad({x, y + o}, {x, y + o + 5}, {x + w, y + o + 5 + 0.6f * w}, {x + w, y + o + 0.6f * w}, c);
  }
}

// k's top byte scales every layer's opacity. All ellipses are squashed to 0.84 height: an outer
// shadow down-right, a lit rim up-left, the dark bowl, an inner floor shifted down-right and a
// small highlight.
void crater(Vec2 c, float R, gfx::Color k) {
  const float a = fu(k >> 24) / 255.0f;
  const float f = 0.84f;
  gfx::ellipse(c.x + 0.16f * R, c.y + 0.14f * R, 1.22f * R, 1.22f * R * f, gfx::alpha(gfx::scale(k, 0.74f), 0.55f * a));
  gfx::ellipse(c.x - 0.04f * R, c.y - 0.04f * R, 1.13f * R, 1.13f * R * f, gfx::alpha(gfx::scale(k, 1.2f), a));
  gfx::ellipse(c.x, c.y, R, f * R, gfx::alpha(kShadow, a));
  gfx::ellipse(c.x + 0.17f * R, c.y + 0.17f * R * f, 0.83f * R, 0.83f * R * f, gfx::alpha(gfx::scale(k, 0.86f), a));
  gfx::ellipse(c.x + 0.3f * R, c.y + 0.26f * R * f, 0.42f * R, 0.34f * R * f,
               gfx::alpha(gfx::scale(k, 0.94f), 0.7f * a));
}

void boulder(Vec2 c, float R, u32 h, gfx::Color k) {
  const float a = fu(k >> 24) / 255.0f;
  gfx::ellipse(c.x + 0.7f * R, c.y + 0.5f * R, 1.15f * R, 0.72f * R, gfx::alpha(kShadow, 0.8f * a));
  // 5, 6 or 7 sides by h % 3.
  const int sides = static_cast<int>(h % 3) + 5;
  const float rot = tenBits(h, 3) * 3;
  // A darker body, a lighter face offset up-left and a highlight give the lit side.
  gfx::poly(c, sides, R, rot, gfx::alpha(gfx::scale(k, 0.62f), a));
  gfx::poly({c.x - 0.14f * R, c.y - 0.16f * R}, sides, 0.82f * R, rot, gfx::alpha(k, a));
  gfx::circle({c.x - 0.36f * R, c.y - 0.4f * R}, 0.32f * R, gfx::alpha(gfx::scale(k, 1.22f), a));
}

void bootPrint(Vec2 p, float heading, float dark, float light) {
  // A dark print with a lighter tread 1.2 ahead along the heading.
  gfx::box(p, 6.5f, 3.6f, heading, gfx::alpha(kShadow, dark));
  gfx::box(p + unit(heading) * 1.2f, 1.2f, 3, heading, gfx::alpha(0xff8c969a, light));
}

}  // namespace asteroid

gfx::Color AsteroidArt::deckOf(const zor::Room& room) {
  static constexpr gfx::Color kTones[5] = {0xff483d36, 0xff423d3a, 0xff483f33, 0xff453a3b, 0xff433e37};
  switch (room.type) {
    case zor::RoomType::Start: return 0xff4a4032;
    case zor::RoomType::Side: return 0xff323e43;
    case zor::RoomType::Secret: return 0xff482f39;
    case zor::RoomType::Boss: return 0xff3a3141;
    // Start, Side, Secret and Boss rooms have their own deck; any other room takes one of five
    // tones by style.
    default: return kTones[room.style % 5];
  }
}

void AsteroidArt::floor(const Ctx& c, int col, int row) const {
  // Only Dome cells are plated here; Corridor cells go to corridorFloor, and Rock and None to
  // rockGround.
  switch (cell(col, row).zone) {
    case Zone::Dome: break;
    case Zone::Corridor: corridorFloor(c, col, row); return;
    default: rockGround(c, col, row); return;
  }
  const zor::Map& m = *c.map;
  const unsigned seed = m.seed;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const gfx::Color deck = deckOf(m.rooms[static_cast<std::size_t>(c.roomAt(col, row))]);
  const u32 h = gfx::hash2(col, row, seed ^ 0xd0u);
  // Each plate's brightness varies by a hash, and cells with odd col + row are 0.035 brighter, a
  // faint checkerboard.
  const gfx::Color O =
      gfx::scale(deck, 0.93f + 0.09f * lowHalf(gfx::hash2(col, row, seed)) + ((col + row) & 1 ? 0.035f : 0.0f));
  // A bevel: dark edge, fill, lighter top and left strips, darker bottom strip.
  gfx::rect(x, y, 40, 40, gfx::scale(O, 0.6f));
  gfx::rect(x + 1, y + 1, 38, 38, O);
  gfx::rect(x + 1, y + 1, 38, 1.5f, gfx::scale(O, 1.25f));
  gfx::rect(x + 1, y + 1, 1.5f, 38, gfx::scale(O, 1.12f));
  gfx::rect(x + 1, y + 37.5f, 38, 1.5f, gfx::scale(O, 0.78f));
  const bool free = !propOn(m, col, row);
  // h % 20 picks a detail: 0–1 a grating, 2 a vent only on cells with no prop, 3 a hatch, 4 a
  // seam, 5–19 four corner rivets.
  switch (h % 20) {
    case 0:
    case 1:
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
          gfx::box({x + 7 + 8.7f * fl(i), y + 7 + 8.7f * fl(j)}, 4.5f, 1.6f, (i + j) % 2 == 0 ? -0.785f : 0.785f,
                   gfx::scale(O, 1.2f));
      break;
    case 2:
      if (!free) break;
      gfx::rect(x + 8, y + 11, 24, 18, gfx::scale(O, 0.45f));
      for (int k = 0; k < 5; ++k) gfx::rect(x + 9, y + 12.5f + 3.4f * fl(k), 22, 1.4f, gfx::scale(O, 1.1f));
      break;
    case 3:
      gfx::circle({x + 20, y + 20}, 11, gfx::scale(O, 0.65f));
      gfx::circle({x + 20, y + 20}, 9.5f, gfx::scale(O, 1.05f));
      gfx::rect(x + 15, y + 18.5f, 10, 3, gfx::scale(O, 0.6f));
      break;
    case 4:
      gfx::rect(x + 1, y + 17, 38, 6, gfx::scale(O, 0.75f));
      gfx::rect(x + 1, y + 17, 38, 1, gfx::scale(O, 1.25f));
      break;
    default:
      for (const Vec2 p : {Vec2{x + 5, y + 5}, Vec2{x + 33, y + 5}, Vec2{x + 5, y + 33}, Vec2{x + 33, y + 33}})
        gfx::rect(p.x, p.y, 2, 2, gfx::scale(O, 1.35f));
      break;
  }
  // Grey dust blown in from outside, thick enough for boot prints here and there.
  const Vec2 TL{x, y}, TR{x + 40, y}, BL{x, y + 40}, BR{x + 40, y + 40};
  // Dust appears where the noise passes 0.55 and is capped at 0.3 opacity: noise 0.7 gives 0.24.
  // Sampled at corners so neighbouring cells meet.
  auto dust = [&](Vec2 p) {
    return std::clamp((gfx::patchNoise(p.x, p.y, 110, seed ^ 0xd5u) - 0.55f) * 1.6f, 0.0f, 0.3f);
  };
  const float dTL = dust(TL), dTR = dust(TR), dBL = dust(BL), dBR = dust(BR);
  if (dTL + dTR + dBL + dBR > 0.01f) {
    const gfx::Color k = 0xff626a6e;
    gfx::tri(TL, gfx::alpha(k, dTL), TR, gfx::alpha(k, dTR), BR, gfx::alpha(k, dBR));
    gfx::tri(TL, gfx::alpha(k, dTL), BR, gfx::alpha(k, dBR), BL, gfx::alpha(k, dBL));
    // Prints go on free cells, one in three by hash, where the top-left and bottom-right dust
    // together pass 0.2.
    if (free && (h >> 8) % 3 == 0 && dTL + dBR > 0.2f) {
      const float a = tenBits(h, 12) * kTwoPi;
      const Vec2 P{x + 14, y + 16};
      bootPrint(P, a, 0.42f, 0.35f);
      // The second print is 10 ahead and 5 to the side, a pair of steps.
      bootPrint(P + unit(a) * 10 + Vec2{-std::sin(a), std::cos(a)} * 5, a, 0.42f, 0.35f);
    }
  }
  // The wall shadow goes over all floor details.
  c.wallShadow(col, row);
}

// Side lanes carry a lit strip, the centre lane (0) a grating; every other cell along gets a rib,
// and the corridor's end cells an airlock toward their room.
void AsteroidArt::corridorFloor(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const Cell& k = cell(col, row);
  const bool hor = k.horizontal;
  const int along = hor ? col : row;
  const bool evenAlong = (along & 1) == 0;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const gfx::Color base = gfx::scale(0xff3f352f, 0.95f + 0.08f * lowHalf(gfx::hash2(col, row, m.seed)));
  gfx::rect(x, y, 40, 40, gfx::scale(base, 0.7f));
  if (hor) gfx::rect(x, y + 1, 40, 38, base);
  else gfx::rect(x + 1, y, 38, 40, base);

  if (k.lane != 0) {
    // Negative lanes put the strip near the top or left edge, positive lanes near the far edge.
    const float off = k.lane < 0 ? 5 : 33;
    const gfx::Color strip = gfx::alpha(0xff655850, 0.9f);
    Vec2 L;
    if (hor) {
      gfx::rect(x, y + off, 40, 2, strip);
      L = {x + 20, y + off + 1};
    } else {
      gfx::rect(x + off, y, 2, 40, strip);
      L = {x + off + 1, y + 20};
    }
    // The phase drops 0.7 per cell, so the peaks move toward higher col or row, about 4.3 cells
    // per unit of c.time.
    const float pulse = 0.5f + 0.5f * std::sin(3 * c.time - 0.7f * fl(along));
    // The fourth power keeps the light dim most of the time with short bright flashes; the glow
    // only shows above 0.6.
    const float b = 0.35f + 0.65f * pulse * pulse * pulse * pulse;
    // Corridors to a secret room use their own colour.
    const gfx::Color P = k.toSecret ? 0xffff6cb5 : 0xffffe67f;
    gfx::circle(L, 1.8f, gfx::alpha(P, 0.4f + 0.6f * b));
    if (b > 0.6f) c.glow(L, 14, gfx::alpha(P, 0.25f * b));
  } else {
    if (hor) {
      gfx::rect(x, y + 7, 40, 26, 0xff201a16);
      for (int i = 0; i < 5; ++i) gfx::rect(x + 2 + 8 * fl(i), y + 8, 3, 24, 0xff4c413a);
    } else {
      gfx::rect(x + 7, y, 26, 40, 0xff201a16);
      for (int i = 0; i < 5; ++i) gfx::rect(x + 8, y + 2 + 8 * fl(i), 24, 3, 0xff4c413a);
    }
    // Even cells of a corridor to a secret room carry a faint triangle outline turned to its
    // direction.
    if (k.toSecret && evenAlong)
      gfx::polyLines({x + 20, y + 20}, 3, 9, hor ? 0 : zor::kPi / 2, 2.5f, gfx::alpha(0xffff6cb5, 0.55f));
  }

  if (evenAlong) {
    if (hor) {
      gfx::rect(x + 17, y, 6, 40, 0xff5e524a);
      gfx::rect(x + 17, y, 1.5f, 40, 0xff84776e);
      gfx::rect(x + 23, y, 1.5f, 40, gfx::alpha(kShadow, 0.5f));
    } else {
      gfx::rect(x, y + 17, 40, 6, 0xff5e524a);
      gfx::rect(x, y + 17, 40, 1.5f, 0xff84776e);
      gfx::rect(x, y + 23, 40, 1.5f, gfx::alpha(kShadow, 0.5f));
    }
  }

  if (k.mouth != Zone::None) {
    // roomSide tells whether the room lies before the cell (left or above); the airlock is drawn
    // on that side.
    const bool roomSide = hor ? c.roomAt(col - 1, row) >= 0 : c.roomAt(col, row - 1) >= 0;
    // Rock mouths get a striped band with a dark line beside it; dome mouths a light frame bar
    // with a dark groove.
    if (k.mouth == Zone::Rock) {
      if (hor) {
        const float W = roomSide ? x : x + 28;
        gfx::rect(W, y, 12, 40, gfx::alpha(0xff1a1615, 0.85f));
        // These are the same shapes stripes draws for a vertical band 12 wide and 40 long.
        for (int s = 0; s < 3; ++s) {
          const float o = 10 * fl(s);
          gfx::quad({W, y + o}, {W, y + o + 5}, {W + 12, y + o + 12.2f}, {W + 12, y + o + 7.2f},
                    gfx::alpha(0xff2eb0ff, 0.8f));
        }
        gfx::rect(roomSide ? x + 14 : x + 23, y, 3, 40, 0xff221d1a);
      } else {
        stripes(x, roomSide ? y : y + 28, 40, 12, true, 1);
        gfx::rect(x, roomSide ? y + 14 : y + 23, 40, 3, 0xff221d1a);
      }
    } else if (hor) {
      gfx::rect(roomSide ? x : x + 33, y, 7, 40, 0xff73665d);
      gfx::rect(roomSide ? x + 2 : x + 35, y, 3, 40, 0xff2c2622);
    } else {
      gfx::rect(x, roomSide ? y : y + 33, 40, 7, 0xff73665d);
      gfx::rect(x, roomSide ? y + 2 : y + 35, 40, 3, 0xff2c2622);
    }
  }
  c.wallShadow(col, row);
}

void AsteroidArt::rockGround(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const unsigned seed = m.seed;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const Vec2 TL{x, y}, TR{x + 40, y}, BL{x, y + 40}, BR{x + 40, y + 40};
  const gfx::Color kTL = rockFloorTone(TL, seed), kTR = rockFloorTone(TR, seed), kBL = rockFloorTone(BL, seed),
                   kBR = rockFloorTone(BR, seed);
  // R, the cell's mid tone, tints the pebbles and features.
  const gfx::Color R = gfx::mix(kTL, kBR, 0.5f);
  gfx::tri(TL, kTL, TR, kTR, BR, kBR);
  gfx::tri(TL, kTL, BR, kBR, BL, kBL);

  const u32 S = gfx::hash2(col, row, seed ^ 0xa3u);
  const int shifts[3][2] = {{0, 3}, {6, 9}, {12, 15}};
  const float tints[3] = {1.35f, 0.75f, 1.35f};
  for (int i = 0; i < 3; ++i) {
    const float px = x + 3 + fu((S >> shifts[i][0]) % 33), py = y + 3 + fu((S >> shifts[i][1]) % 33);
    gfx::rect(px + 1, py + 1, 2.5f, 2, gfx::alpha(kShadow, 0.55f));
    gfx::rect(px, py, 2.5f, 2, gfx::scale(R, tints[i]));
  }
  if (!propOn(m, col, row)) {
    // (S >> 20) % 24 picks: 0 a crater, 2–3 a boulder, 4 a dusty patch with a print; the other 20
    // values draw nothing.
    switch ((S >> 20) % 24) {
      case 0:
        crater({x + 20 + 6 * tenBits(S, 4) - 3, y + 20 + 6 * tenBits(S, 8) - 3}, 6 + 6 * tenBits(S, 12), R);
        break;
      case 2:
      case 3:
        boulder({x + 20 + 10 * tenBits(S, 4) - 5, y + 20 + 10 * tenBits(S, 8) - 5}, 3.5f + 3 * tenBits(S, 12), S,
                gfx::scale(R, 1.3f));
        break;
      case 4:
        gfx::ellipse(x + 20, y + 20, 13, 8, gfx::alpha(0xff6c767a, 0.35f));
        bootPrint({x + 15, y + 21}, tenBits(S, 3) * kTwoPi, 0.3f, 0.25f);
        break;
      default: break;
    }
  }

  // Jagged shadows under the walls; neighbours meet at the same depth.
  const gfx::Color shade = gfx::alpha(kShadow, 0.62f);
  const unsigned salt = seed ^ 0x1a6u;
  // Edges against cells that are not open get a shadow.
  const bool up = !openCell(m, col, row - 1), left = !openCell(m, col - 1, row);
  if (up) {
    // Each corner's depth hashes that corner's own column, so the next cell's a equals this cell's
    // b and the edges join; mid only adds a jag halfway.
    const float a = fu(gfx::hash2(col, row, salt) % 7 + 8), b = fu(gfx::hash2(col + 1, row, salt) % 7 + 8);
    const float mid = fu(gfx::hash2(2 * col + 1, row + 999, salt) % 7 + 6);
    gfx::quad({x, y}, {x + 20, y}, {x + 20, y + mid}, {x, y + a}, shade);
    gfx::quad({x + 20, y}, {x + 40, y}, {x + 40, y + b}, {x + 20, y + mid}, shade);
  }
  if (left) {
    // The + 555 keeps these hashes apart from the top edge's; row and row + 1 give the two ends,
    // so cells stacked vertically meet.
    const float a = fu(gfx::hash2(col + 555, row, salt) % 7 + 8), b = fu(gfx::hash2(col + 555, row + 1, salt) % 7 + 8);
    gfx::quad({x, y}, {x + 0.75f * a, y}, {x + 0.75f * b, y + 40}, {x, y + 40}, shade);
  }
  // When only the diagonal neighbour is closed, a small triangle fills the inner corner.
  if (!up && !left && !openCell(m, col - 1, row - 1)) gfx::tri({x, y}, {x + 9, y}, {x, y + 10}, shade);
}

// A pale pool: corner-blended tone, three wavy lines per cell, two timed glints and edge shading
// where a neighbour is not water.
void AsteroidArt::water(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40;
  const Vec2 TL{x, y}, TR{x + 40, y}, BL{x, y + 40}, BR{x + 40, y + 40};
  auto tone = [&](Vec2 p) {
    return gfx::scale(0xff7a8185, 0.93f + 0.13f * gfx::patchNoise(p.x, p.y, 90, m.seed ^ 0xd1u));
  };
  const gfx::Color kTL = tone(TL), kTR = tone(TR), kBL = tone(BL), kBR = tone(BR);
  gfx::tri(TL, kTL, TR, kTR, BR, kBR);
  gfx::tri(TL, kTL, BR, kBR, BL, kBL);

  for (int j = 0; j < 3; ++j) {
    // The waves are functions of world x, so a line continues into the next cell; the phase shifts
    // by row and line.
    const float base = y + 7 + 13 * fl(j), phase = 1.3f * fl(3 * row + j);
    auto Y = [&](float X) { return base + 3 * std::sin(0.07f * X + phase); };
    const Vec2 a{x, Y(x)}, b{x + 20, Y(x + 20)}, e{x + 40, Y(x + 40)};
    gfx::line(a, b, 1.4f, gfx::alpha(0xff97a3a8, 0.4f));
    gfx::line(b, e, 1.4f, gfx::alpha(0xff97a3a8, 0.4f));
    // Each line has a darker twin 2 below.
    const Vec2 down{0, 2};
    gfx::line(a + down, b + down, 1.2f, gfx::alpha(0xff41474a, 0.3f));
    gfx::line(b + down, e + down, 1.2f, gfx::alpha(0xff41474a, 0.3f));
  }

  const u32 U = gfx::hash2(col, row, m.seed ^ 0xd2u);
  const float g1 = std::sin(0.9f * c.time + fu(U & 0x3f));
  // A glint shows only while its sine is above 0.86, with opacity up to (1 - 0.86) × 6 = 0.84.
  if (g1 >= 0.86f)
    gfx::circle({x + 5 + fu(U % 30), y + 5 + fu((U >> 4) % 30)}, 1.2f, gfx::alpha(kWhite, (g1 - 0.86f) * 6));
  const float g2 = std::sin(1.2f * c.time + fu((U >> 5) & 0x3f));
  if (g2 >= 0.86f)
    gfx::circle({x + 5 + fu((U >> 7) % 30), y + 5 + fu((U >> 11) % 30)}, 1.2f, gfx::alpha(kWhite, (g2 - 0.86f) * 6));

  auto dry = [&](int dc, int dr) { return m.tileAt(col + dc, row + dr) != zor::Tile::Water; };
  const gfx::Color dark = gfx::alpha(kShadow, 0.32f), clear = gfx::alpha(kShadow, 0);
  // Dry neighbours above and left cast a fading shadow in; those below and right leave a light
  // rim.
  if (dry(0, -1)) gfx::gradientV(x, y, 40, 7, dark, clear);
  if (dry(-1, 0)) gfx::gradientH(x, y, 5, 40, dark, clear);
  if (dry(0, 1)) gfx::rect(x, y + 38, 40, 2, gfx::alpha(0xff8b979c, 0.5f));
  if (dry(1, 0)) gfx::rect(x + 38, y, 2, 40, gfx::alpha(0xff8b979c, 0.5f));
}

void AsteroidArt::pit(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const float x = fl(col) * 40, y = fl(row) * 40;
  // The pit takes the colour of its surroundings: rock ground in Rock cells, the room's deck in
  // rooms, a fixed deck tone elsewhere.
  gfx::Color b = 0xff483d36;
  const int room = roomOf(m, col, row);
  if (cell(col, row).zone == Zone::Rock) b = rockFloorTone({x, y}, m.seed);
  else if (room >= 0) b = deckOf(m.rooms[static_cast<std::size_t>(room)]);
  const gfx::Color B = gfx::scale(b, 0.55f), C = gfx::scale(b, 1.3f), D = gfx::scale(b, 0.5f);
  auto pitAt = [&](int dc, int dr) { return m.tileAt(col + dc, row + dr) == zor::Tile::Pit; };
  const bool pitAbove = pitAt(0, -1), openBelow = !pitAt(0, 1), openLeft = !pitAt(-1, 0), openRight = !pitAt(1, 0);
  const u32 hp = gfx::hash2(col, row, m.seed ^ 0x917u);

  // Starts all dark and adds lips only where the neighbour is not pit, so a run of pit cells reads
  // as one hole.
  gfx::rect(x, y, 40, 40, kShadow);
  // Without pit above, a top lip fades down into the dark with two strata lines.
  if (!pitAbove) {
    gfx::gradientV(x, y, 40, 20, B, kShadow);
    gfx::rect(x, y + 7, 40, 1.2f, gfx::alpha(gfx::scale(b, 0.35f), 0.8f));
    gfx::rect(x, y + 12, 40, 1, gfx::alpha(gfx::scale(b, 0.28f), 0.8f));
  }
  const gfx::Color side = gfx::scale(b, 0.85f);
  if (openRight) gfx::gradientH(x + 31, y, 9, 40, gfx::alpha(side, 0), side);
  if (openLeft) {
    const float tp = pitAbove ? 0 : 11, bt = openBelow ? 11 : 0;
    gfx::rect(x, y + tp, 2.5f, 40 - tp - bt, D);
  }
  // l and rr keep the straight edges clear of the 11-wide rounded corners drawn at open sides.
  const float l = openLeft ? 11 : 0, rr = openRight ? 11 : 0;
  if (openBelow) {
    gfx::rect(x + l, y + 37, 40 - l - rr, 3, gfx::scale(b, 0.7f));
    gfx::rect(x + l, y + 38.5f, 40 - l - rr, 1.5f, C);
  }
  if (!pitAbove) {
    // Four hashed teeth hang from the top edge, one per 10 along.
    const int ps[4] = {0, 2, 4, 6}, qs[4] = {0, 3, 6, 9};
    for (int i = 0; i < 4; ++i) {
      const float x0 = x + 10 * fl(i);
      gfx::tri({x0, y}, {x0 + 10, y}, {x0 + 3 + fu((hp >> ps[i]) % 5), y + 2 + fu((hp >> qs[i]) % 5)}, b);
    }
    gfx::rect(x + l, y, 40 - l - rr, 1.5f, C);
  }
  // A square of base colour with a quarter disc over it leaves the outer corner in base colour,
  // rounding it; the arc draws the rim, and a0 picks the quarter.
  auto corner = [&](float sx, float sy, Vec2 centre, float a0, gfx::Color disc, gfx::Color arc) {
    gfx::rect(sx, sy, 11, 11, b);
    gfx::sector(centre, 11, a0, a0 + 90, 8, disc);
    gfx::ringArc(centre, 9.5f, 11, a0, a0 + 90, arc);
  };
  // Top corners show the wall face (B); bottom corners open onto dark (kShadow).
  if (!pitAbove && openLeft) corner(x, y, {x + 11, y + 11}, 180, B, C);
  if (!pitAbove && openRight) corner(x + 29, y, {x + 29, y + 11}, 270, B, C);
  if (openBelow && openRight) corner(x + 29, y + 29, {x + 29, y + 29}, 0, kShadow, C);
  if (openBelow && openLeft) corner(x, y + 29, {x + 11, y + 29}, 90, kShadow, D);
}

}  // namespace art

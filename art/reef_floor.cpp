// The Reef's sea floor: rippled sand with seagrass and small seabed life,
// seaweed beds on the map's water, and trenches into the deep for pits.
#include <algorithm>
#include <cmath>

#include "art/reef_internal.h"

namespace art {

using namespace reef;

namespace {

// Five sand tones for rooms whose type has no colour of its own; sandOf picks one by the room's
// style modulo 5.
constexpr gfx::Color kTones[5] = {0xff5a7077, 0xff5c6c6e, 0xff586e7a, 0xff5a6c6a, 0xff546a73};
// Maps the 4-bit field (hd >> 8) & 15 of the decor hash to a decor kind. Repeated entries make
// kinds 2 and 6 twice as likely and kind 3 three times as likely. Kind 3 has no case in decor, so
// it draws pebbles.
constexpr int kDecorKinds[16] = {0, 0, 1, 2, 2, 3, 3, 3, 4, 5, 6, 6, 7, 8, 9, 10};
// Starfish colours, picked by bits 3 and 4 of the decor hash.
constexpr gfx::Color kStars[4] = {0xff3a70d0, 0xff404ab8, 0xffae5a8a, 0xffbe784a};
constexpr gfx::Color kSecretGlow = 0xffff6cb5;

// Two triangles coloured by the cell's corners: top-left, top-right,
// bottom-left, bottom-right.
void shadedCell(float x0, float y0, const gfx::Color k[4]) {
  // A cell is 40 world units square; a, b, c and d are its top-left, top-right, bottom-left and
  // bottom-right corners.
  const Vec2 a{x0, y0}, b{x0 + 40, y0}, c{x0, y0 + 40}, d{x0 + 40, y0 + 40};
  // Both triangles share the a–d diagonal, so the corner colours blend across the whole cell with
  // no seam.
  gfx::tri(a, k[0], b, k[1], d, k[3]);
  gfx::tri(a, k[0], d, k[3], c, k[2]);
}

// Off the map a cell is Void, never water or a pit.
bool isTile(const zor::Map& m, int col, int row, zor::Tile t) { return m.tileAt(col, row) == t; }

// Sand ripples appear only where the noise reaches 0.4. Their strength s ramps up from there, so n
// = 0.6 gives s = (0.2 × 3.5) = 0.7. The waves are sampled at world x and their phase depends only
// on row and k, so each ripple line runs on into the next column's cell.
void ripples(const Ctx& c, int row, float x0, float y0, gfx::Color C) {
  const float n = gfx::patchNoise(x0, y0, 260, c.map->seed ^ 0x21);
  if (n < 0.4f) return;
  const float s = std::clamp((n - 0.4f) * 3.5f, 0.0f, 1.0f);
  const gfx::Color dark = gfx::alpha(gfx::scale(C, 0.7f), 0.55f * s);
  const gfx::Color light = gfx::alpha(gfx::scale(C, 1.28f), 0.5f * s);
  for (int k = 0; k < 3; ++k) {
    // The three ripple lines sit at y0 + 7, y0 + 20 and y0 + 33.
    const float b = y0 + 7 + 13 * fl(k), phase = (3 * fl(row) + fl(k)) * 1.7f;
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) {
      const float x = i == 0 ? x0 : i == 1 ? x0 + 13.333f : i == 2 ? x0 + 26.667f : x0 + 40;
      p[i] = {x, b + 2.6f * std::sin(0.06f * x + phase)};
    }
    for (int i = 0; i < 3; ++i) {
      gfx::line(p[i], p[i + 1], 1.6f, dark);
      gfx::line(p[i] - Vec2{0, 1.5f}, p[i + 1] - Vec2{0, 1.5f}, 1, light);
    }
  }
}

// Grass grows only where the noise exceeds 0.68 and no prop stands on the cell. The blade count
// truncates (n − 0.68) × 12 and adds 2, so n = 0.9 gives 2 + 2 = 4 blades. Hash indices m, m + 10,
// …, m + 40 give each blade its own position, sway, length and shade.
void seagrass(const Ctx& c, int col, int row, float x0, float y0) {
  const float n = gfx::patchNoise(x0, y0, 190, c.map->seed ^ 0x6a11);
  if (n <= 0.68f || propOn(*c.map, col, row)) return;
  const u32 hg = gfx::hash2(col, row, c.map->seed ^ 0x6a55);
  const int blades = static_cast<int>((n - 0.68f) * 12) + 2;
  for (int m = 0; m < blades; ++m) {
    const float bx = x0 + 4 + 32 * hashUnit(hg, m), by = y0 + 10 + 26 * hashUnit(hg, m + 10);
    // Sway depends on time and on the blade's own x, so neighbouring blades move out of step.
    const float w = 2.2f * std::sin(1.5f * c.time - 0.02f * bx + 2 * hashUnit(hg, m + 20));
    const float L = 7 + 6 * hashUnit(hg, m + 30);
    const gfx::Color g = gfx::scale(0xff44744f, 0.8f + 0.35f * hashUnit(hg, m + 40));
    // The bend sits at 55% of the length and takes only 0.4 of the sway, while the tip takes all
    // of it, so blades swing more at the top than at the base.
    const Vec2 bend{bx + 1 + 0.4f * w, by - 0.55f * L};
    gfx::line({bx, by}, bend, 1.6f, g);
    gfx::line(bend, {bx + w + 2, by - L}, 1.2f, gfx::scale(g, 1.15f));
  }
}

// Called only for cells of secret rooms. The low three hash bits must be zero, so roughly one cell
// in eight sparkles. v pulses between 0 and 1 with a phase set per cell.
void sparkle(const Ctx& c, int col, int row, float x0, float y0) {
  const u32 seed = c.map->seed;
  if ((gfx::hash2(col, row, seed ^ 0x5ec7) & 7) != 0) return;
  const u32 hs = gfx::hash2(col, row, seed ^ 0x5ec8);
  const float v = 0.5f + 0.5f * std::sin(1.8f * c.time + kTwoPi * hashUnit(hs, 1));
  const gfx::Color dot = gfx::alpha(kSecretGlow, 0.25f + 0.4f * v);
  gfx::circle({x0 + 6 + 28 * hashUnit(hs, 2), y0 + 6 + 28 * hashUnit(hs, 5)}, 1.3f, dot);
  gfx::circle({x0 + 6 + 28 * hashUnit(hs, 3), y0 + 6 + 28 * hashUnit(hs, 6)}, 1.3f, dot);
  c.glow({x0 + 20, y0 + 20}, 28, gfx::alpha(kSecretGlow, 0.06f * v));
}

// The shape drawn once in a shadow colour offset by o, once in its own.
template <class Shape>
void withShadow(Vec2 o, gfx::Color shadow, gfx::Color own, Shape&& shape) {
  // The shadow must come first so that the shape drawn at no offset covers it.
  shape(o, shadow);
  shape(Vec2{0, 0}, own);
}

// The shell is a fan from 215 to 325 degrees around a hinge 4 units below p. The five ribs at 222
// to 318 degrees lie inside that fan, and the small rect is the hinge.
void scallop(Vec2 p, u32 hd, gfx::Color sh) {
  const gfx::Color k = gfx::scale(hashUnit(hd, 1) < 0.5f ? 0xffa0b8d8 : 0xff8a9ac8, 0.82f);
  const Vec2 hinge{p.x, p.y + 4};
  gfx::sector(hinge + Vec2{1.5f, 1.5f}, 8, 215, 325, 7, sh);
  gfx::sector(hinge, 8, 215, 325, 7, k);
  for (const float deg : {222.0f, 246.0f, 270.0f, 294.0f, 318.0f})
    gfx::line(hinge, hinge + dir(deg * zor::kPi / 180) * 7.5f, 0.9f, gfx::scale(k, 0.72f));
  gfx::rect(p.x - 3, p.y + 2.5f, 6, 2.5f, gfx::scale(k, 0.85f));
}

void whelk(Vec2 p, u32 hd, gfx::Color sh) {
  const gfx::Color k = gfx::scale(0xff7aa2c9, 0.8f + 0.2f * hashUnit(hd, 1));
  // d points in a random direction with length 6. The spire triangle points along it from a base
  // 3.6 units to each side, and the body circle drawn after it hides that base.
  const Vec2 d = dir(kTwoPi * hashUnit(hd, 2)) * 6;
  gfx::circle(p + Vec2{1.5f, 1.5f}, 5, sh);
  gfx::tri({p.x - 0.6f * d.y, p.y + 0.6f * d.x}, p + d, {p.x + 0.6f * d.y, p.y - 0.6f * d.x}, gfx::scale(k, 0.85f));
  gfx::circle(p, 4.8f, k);
  gfx::circle(p + d * 0.18f, 3, gfx::scale(k, 1.15f));
  gfx::circle(p + d * 0.3f, 1.5f, gfx::scale(k, 0.75f));
}

// Arm i points at a0 + i × 72°. Each arm is a triangle with its base at ±0.6 rad, 2.8 units out,
// and its tip L = 8 to 10 units out. The pale dots are placed after the shadowed body, at half the
// arm length.
void starfish(Vec2 p, u32 hd, gfx::Color sh) {
  const gfx::Color k = gfx::scale(kStars[(hd >> 3) & 3], 0.85f);
  const float a0 = kTwoPi * hashUnit(hd, 1), L = 8 + 2 * hashUnit(hd, 2);
  withShadow({1.5f, 1.5f}, sh, k, [&](Vec2 o, gfx::Color col) {
    const Vec2 q = p + o;
    for (int j = 0; j < 5; ++j) {
      const float t = a0 + kTwoPi * fl(j) / 5;
      gfx::tri(q + dir(t - 0.6f) * 2.8f, q + dir(t + 0.6f) * 2.8f, q + dir(t) * L, col);
    }
    gfx::poly(q, 5, 3.4f, a0 + zor::kPi / 5, col);
  });
  for (int j = 0; j < 5; ++j) gfx::circle(p + dir(a0 + kTwoPi * fl(j) / 5) * (L / 2), 0.9f, gfx::mix(k, kWhite, 0.4f));
}

void pebbles(Vec2 p, u32 hd, gfx::Color sh) {
  for (int j = 0; j < 3; ++j) {
    // Three pebbles scatter within ±7 by ±5 units of p, with radii from 2.2 to 4.8 and a highlight
    // toward the upper left.
    const Vec2 q{p.x + 14 * (hashUnit(hd, j) - 0.5f), p.y + 10 * (hashUnit(hd, j + 3) - 0.5f)};
    const float r = 2.2f + 2.6f * hashUnit(hd, j + 6);
    const gfx::Color col = gfx::scale(0xff70665e, 0.8f + 0.35f * hashUnit(hd, j + 9));
    gfx::circle(q + Vec2{1, 1.3f}, r, sh);
    gfx::circle(q, r, col);
    gfx::circle(q - Vec2{0.35f * r, 0.35f * r}, 0.4f * r, gfx::scale(col, 1.3f));
  }
}

void urchin(Vec2 p, u32 hd) {
  const gfx::Color spine = gfx::scale(0xff4e2a4a, 1.2f);
  // Twelve spines share one random rotation of up to 1 rad and have lengths of 6.5 to 8. The
  // urchin casts no shadow.
  for (int j = 0; j < 12; ++j)
    gfx::line(p, p + dir(kTwoPi * fl(j) / 12 + hashUnit(hd, 1)) * (6.5f + 1.5f * hashUnit(hd, j + 2)), 0.9f, spine);
  gfx::circle(p, 4, 0xff4e2a4a);
  gfx::circle(p - Vec2{1.2f, 1.2f}, 1.5f, gfx::alpha(kWhite, 0.2f));
}

void sandDollar(Vec2 p, gfx::Color sh) {
  const gfx::Color k = gfx::scale(0xffa8c0c8, 0.85f);
  gfx::circle(p + Vec2{1.2f, 1.2f}, 5.5f, sh);
  gfx::circle(p, 5.5f, k);
  for (int j = 0; j < 5; ++j) {
    // The five petal lines start at −90°, which is dir() = (0, −1), and step by 72°.
    const Vec2 d = dir((-90 + 72 * fl(j)) * zor::kPi / 180);
    gfx::line(p + d * 1.2f, p + d * 3.8f, 1.1f, gfx::scale(k, 0.72f));
  }
}

// The burrow is darkened from the cell's own sand colour C, so it matches the floor under it.
void burrow(Vec2 p, u32 hd, gfx::Color C) {
  gfx::circle(p, 7.5f, gfx::alpha(0xffb8d2d8, 0.25f));
  gfx::circle(p, 5, gfx::scale(C, 0.72f));
  gfx::circle(p + Vec2{0.6f, 0.6f}, 2.8f, gfx::scale(C, 0.48f));
  const float a = 3 * hashUnit(hd, 1);
  // The three dots lie about 120° apart, at radius 6.5 from a random start angle.
  for (const float step : {0.0f, 2.1f, 4.2f}) gfx::circle(p + dir(a + step) * 6.5f, 1.4f, gfx::alpha(0xffcce2e8, 0.4f));
}

void shards(Vec2 p, u32 hd, gfx::Color sh) {
  for (int j = 0; j < 4; ++j) {
    // Four shards scatter within ±8 by ±6 units of p at angles from 0 to π.
    const Vec2 q{p.x + 16 * (hashUnit(hd, j) - 0.5f), p.y + 12 * (hashUnit(hd, j + 4) - 0.5f)};
    const float a = zor::kPi * hashUnit(hd, j + 8);
    gfx::box(q + Vec2{1, 1.2f}, 7, 2.6f, a, sh);
    gfx::box(q, 7, 2.6f, a, gfx::scale(0xffc4cfd8, 0.8f));
  }
}

void seaCucumber(Vec2 p, u32 hd, gfx::Color sh, float time) {
  // The heading is random in 0 to π, plus a slow sway of at most ±0.08 rad over time.
  const float a = zor::kPi * hashUnit(hd, 1) + 0.08f * std::sin(0.3f * time + 6 * hashUnit(hd, 2));
  const Vec2 e = dir(a), n{-e.y, e.x};
  Vec2 outline[13];
  // There are 13 points because j = 12 repeats j = 0 and closes the fan of 12 triangles. The body
  // is an ellipse with half-axes 9 along e and 3.6 along n.
  for (int j = 0; j <= 12; ++j) {
    const float t = kTwoPi * fl(j) / 12;
    outline[j] = e * (9 * std::cos(t)) + n * (3.6f * std::sin(t));
  }
  withShadow({1.5f, 2}, sh, 0xff343e6e, [&](Vec2 o, gfx::Color col) {
    const Vec2 q = p + o;
    for (int j = 0; j < 12; ++j) gfx::tri(q, q + outline[j], q + outline[j + 1], col);
  });
  // The bumps lie along the body's axis and alternate 1 unit to either side of it.
  const float bumps[5][2] = {{-6.8f, 1}, {-3.4f, -1}, {0, 1}, {3.4f, -1}, {6.8f, 1}};
  for (const auto& b : bumps) gfx::circle(p + e * b[0] + n * b[1], 0.9f, gfx::scale(0xff343e6e, 1.5f));
}

void gardenEels(Vec2 p, u32 hd, gfx::Color C, float time) {
  for (int j = 0; j < 3; ++j) {
    // Three eels stand at x offsets −8, 0 and 8, each rising from a dark burrow ellipse.
    const Vec2 root{p.x - 8 + 8 * fl(j), p.y + 8 * (hashUnit(hd, j) - 0.5f)};
    const float w = 2.5f * std::sin(1.2f * time + 1.3f * fl(j)), L = 7 + 3 * hashUnit(hd, j + 3);
    gfx::ellipse(root.x, root.y, 2.6f, 1.4f, gfx::scale(C, 0.4f));
    const Vec2 bend{root.x + 0.5f * w, root.y - 0.55f * L}, head{root.x + w + 1.5f, root.y - L};
    gfx::line(root, bend, 2.2f, 0xffa4b4b8);
    gfx::line(bend, head, 2, 0xffb4c4c8);
    gfx::circle(head, 1.5f, 0xffc4d4d8);
    gfx::circle(head + Vec2{0.8f, -0.3f}, 0.5f, kBlack);
  }
}

void coins(const Ctx& c, Vec2 p, u32 hd) {
  for (int j = 0; j < 5; ++j) {
    const Vec2 q{p.x + 18 * (hashUnit(hd, j) - 0.5f), p.y + 14 * (hashUnit(hd, j + 5) - 0.5f)};
    gfx::circle(q, 2.6f, gfx::scale(0xff4abce2, 0.6f));
    gfx::circle(q - Vec2{0.4f, 0.4f}, 2, 0xff4abce2);
  }
  // The glint shows only while the sine exceeds 0.9. f maps 0.9 to 1 onto 0 to 1, so sin = 0.95
  // gives f = 0.5, with cross arms 2.5 units long at half opacity.
  const float g = std::max(0.0f, std::sin(1.7f * c.time + 20 * hashUnit(hd, 11)));
  if (g <= 0.9f) return;
  const float f = (g - 0.9f) * 10;
  gfx::line({p.x - 5 * f, p.y}, {p.x + 5 * f, p.y}, 1, gfx::alpha(kWhite, f));
  gfx::line({p.x, p.y - 5 * f}, {p.x, p.y + 5 * f}, 1, gfx::alpha(kWhite, f));
  c.glow(p, 14, gfx::alpha(0xff4abce2, 0.35f * f));
}

}  // namespace

namespace reef {

// roomIndex must be −1 or a valid index into rooms. Start, Side, Secret and Boss rooms have fixed
// colours; every other type takes a tone by style.
gfx::Color sandOf(const Ctx& c, int roomIndex) {
  if (roomIndex < 0) return 0xff54666a;
  const zor::Room& r = c.map->rooms[static_cast<std::size_t>(roomIndex)];
  switch (r.type) {
    case zor::RoomType::Start: return 0xff627270;
    case zor::RoomType::Side: return 0xff4a6c7a;
    case zor::RoomType::Secret: return 0xff6a545c;
    case zor::RoomType::Boss: return 0xff505662;
    default: return kTones[r.style % 5];
  }
}

int decorOf(const Ctx& c, int col, int row) {
  // Uses the same hash seed as decor, which reads its position bits from this hash; the two must
  // stay in step.
  const u32 hd = gfx::hash2(col, row, c.map->seed ^ 0xdec0);
  // About 12 in 100 cells get decor.
  if (hd % 100 >= 12) return -1;
  const u32 i = (hd >> 8) & 15;
  // Field value 15 is not looked up: it gives coins in Side rooms and pebbles elsewhere.
  if (i < 15) return kDecorKinds[i];
  const int room = c.roomAt(col, row);
  return room >= 0 && c.map->rooms[static_cast<std::size_t>(room)].type == zor::RoomType::Side ? 10 : 3;
}

void decor(const Ctx& c, int col, int row, int kind, gfx::Color C) {
  const u32 hd = gfx::hash2(col, row, c.map->seed ^ 0xdec0);
  // The decor sits 10 to 29 units into the cell on each axis, so it stays clear of the edges.
  const Vec2 p{40 * fl(col) + 10 + fu((hd >> 14) % 20), 40 * fl(row) + 10 + fu((hd >> 19) % 20)};
  const gfx::Color sh = gfx::alpha(kBlack, 0.22f);
  switch (kind) {
    case 0: scallop(p, hd, sh); break;
    case 1: whelk(p, hd, sh); break;
    case 2: starfish(p, hd, sh); break;
    case 4: urchin(p, hd); break;
    case 5: sandDollar(p, sh); break;
    case 6: burrow(p, hd, C); break;
    case 7: shards(p, hd, sh); break;
    case 8: seaCucumber(p, hd, sh, c.time); break;
    case 9: gardenEels(p, hd, C, c.time); break;
    case 10: coins(c, p, hd); break;
    // Kind 3 and any kind not listed draw pebbles.
    default: pebbles(p, hd, sh); break;
  }
}

}  // namespace reef

void ReefArt::floor(const Ctx& c, int col, int row) const {
  const float x0 = 40 * fl(col), y0 = 40 * fl(row);
  const u32 seed = c.map->seed;
  const int room = c.roomAt(col, row);
  const gfx::Color S = sandOf(c, room);
  gfx::Color k[4];
  // Bit 0 of i picks the right edge and bit 1 the bottom, giving the top-left, top-right,
  // bottom-left, bottom-right order shadedCell expects. Corners are sampled at world points, so
  // cells of one room agree where they meet.
  for (int i = 0; i < 4; ++i) {
    const float x = x0 + 40 * fl(i & 1), y = y0 + 40 * fl(i >> 1);
    k[i] = gfx::mix(gfx::scale(S, 0.86f + 0.22f * gfx::patchNoise(x, y, 150, seed ^ 0x5a1)), 0xff62684a,
                    0.24f * gfx::patchNoise(x, y, 420, seed ^ 0x5a2));
  }
  shadedCell(x0, y0, k);
  // The average of the two diagonal corners serves as the cell's base colour for ripples and
  // decor.
  const gfx::Color C = gfx::mix(k[0], k[3], 0.5f);
  ripples(c, row, x0, y0, C);
  seagrass(c, col, row, x0, y0);
  // A prop takes the place of decor; seagrass makes the same check for itself.
  if (!propOn(*c.map, col, row)) {
    const int kind = decorOf(c, col, row);
    if (kind >= 0) decor(c, col, row, kind, C);
  }
  if (room >= 0 && c.map->rooms[static_cast<std::size_t>(room)].type == zor::RoomType::Secret)
    sparkle(c, col, row, x0, y0);
  // The wall shadow is drawn last so that it lies over everything else in the cell.
  c.wallShadow(col, row);
}

void ReefArt::water(const Ctx& c, int col, int row) const {
  const float x0 = 40 * fl(col), y0 = 40 * fl(row), x1 = x0 + 40, y1 = y0 + 40;
  const zor::Map& m = *c.map;
  gfx::Color k[4];
  for (int i = 0; i < 4; ++i)
    k[i] = gfx::scale(0xff2c4434,
                      0.8f + 0.4f * gfx::patchNoise(x0 + 40 * fl(i & 1), y0 + 40 * fl(i >> 1), 70, m.seed ^ 0x6e0));
  shadedCell(x0, y0, k);
  const gfx::Color f = gfx::alpha(0xff18241a, 0.55f), clear = gfx::alpha(f, 0);
  const zor::Tile W = zor::Tile::Water;
  // Each edge that does not border water, including the map's edge, gets a 7-unit dark fade into
  // the cell.
  if (!isTile(m, col, row - 1, W)) gfx::gradientV(x0, y0, 40, 7, f, clear);
  if (!isTile(m, col, row + 1, W)) gfx::gradientV(x0, y1 - 7, 40, 7, clear, f);
  if (!isTile(m, col - 1, row, W)) gfx::gradientH(x0, y0, 7, 40, f, clear);
  if (!isTile(m, col + 1, row, W)) gfx::gradientH(x1 - 7, y0, 7, 40, clear, f);
  // Four rotated strips per cell, placed from the cell's hash in its central 6 to 34 units.
  const u32 hw = gfx::hash2(col, row, m.seed ^ 0x6e1a);
  for (int i = 0; i < 4; ++i)
    gfx::box({x0 + 6 + 28 * hashUnit(hw, i), y0 + 6 + 28 * hashUnit(hw, i + 4)}, 9, 3, zor::kPi * hashUnit(hw, i + 8),
             gfx::scale(0xff26544a, 0.8f + 0.3f * hashUnit(hw, i + 12)));
  c.wallShadow(col, row);
}

void ReefArt::pit(const Ctx& c, int col, int row) const {
  const float x0 = 40 * fl(col), y0 = 40 * fl(row), x1 = x0 + 40, y1 = y0 + 40;
  const zor::Map& m = *c.map;
  const zor::Tile P = zor::Tile::Pit;
  const bool pitAbove = isTile(m, col, row - 1, P);
  // d counts the pit cells straight above this one, capped at 3. The top row of a trench has d =
  // 0.
  const int d = !pitAbove ? 0 : !isTile(m, col, row - 2, P) ? 1 : !isTile(m, col, row - 3, P) ? 2 : 3;
  // For d = 0 the cell fades from a 0.75 mix at the top to 0.25 at the bottom. For d = 1 it runs
  // from 0.25 to 0, so the trench keeps darkening downward.
  gfx::gradientV(x0, y0, 40, 40, gfx::mix(0xff110801, 0xff583a0c, 0.75f - 0.5f * fl(d)),
                 gfx::mix(0xff110801, 0xff583a0c, std::max(0.25f - 0.5f * fl(d), 0.0f)));
  const u32 hp = gfx::hash2(col, row, m.seed ^ 0x9177);
  // The rims take the sand of the room the pit lies in, slightly brighter, so they match the floor
  // around it.
  const gfx::Color F = gfx::scale(sandOf(c, c.roomAt(col, row)), 1.05f);
  constexpr gfx::Color R = 0xff644e50;
  const bool pitLeft = isTile(m, col - 1, row, P), pitRight = isTile(m, col + 1, row, P);
  // Side walls appear only where the neighbour is not a pit. The left wall starts at 0.7 of R and
  // the right at a darker 0.45.
  if (!pitLeft) gfx::gradientH(x0, y0, 8, 40, gfx::alpha(gfx::scale(R, 0.7f), 0.8f), gfx::alpha(R, 0));
  if (!pitRight) gfx::gradientH(x1 - 8, y0, 8, 40, gfx::alpha(R, 0), gfx::alpha(gfx::scale(R, 0.45f), 0.8f));
  // The trench's top row draws the far wall face with strata lines, a ledge of hanging rock teeth,
  // and a sand rim with lumps along the top edge.
  if (!pitAbove) {
    gfx::gradientV(x0, y0, 40, 14, R, gfx::scale(R, 0.6f));
    gfx::gradientV(x0, y0 + 14, 40, 16, gfx::scale(R, 0.6f), gfx::alpha(gfx::scale(R, 0.4f), 0));
    const gfx::Color strata = gfx::alpha(kBlack, 0.35f);
    gfx::rect(x0 + 2 + fu(hp % 5), y0 + 8, fu((hp >> 7) % 6 + 6), 1.5f, strata);
    gfx::rect(x0 + 15 + fu((hp >> 3) % 5), y0 + 14, fu((hp >> 9) % 6 + 6), 1.5f, strata);
    gfx::rect(x0 + 28 + fu((hp >> 6) % 5), y0 + 8, fu((hp >> 11) % 6 + 6), 1.5f, strata);
    for (int k = 0; k < 3; ++k) {
      const float t = x0 + 4 + 13 * fl(k) + fu((hp >> (3 + k)) % 6), w = fu((hp >> (20 + k)) % 5 + 4);
      gfx::tri({t - w, y0 + 12}, {t + w, y0 + 12}, {t + 0.5f, y0 + 16 + fu((hp >> (11 + k)) & 7)}, gfx::scale(R, 0.5f));
      gfx::rect(t - w, y0 + 11, 2 * w, 1.5f, gfx::scale(R, 1.2f));
    }
    gfx::rect(x0, y0, 40, 3, F);
    for (int k = 0; k < 3; ++k)
      gfx::circle({x0 + 6 + 14 * fl(k) + fu((hp >> (5 + k)) % 5), y0 + 2.5f}, 2 + 0.7f * fu((hp >> (9 + k)) % 3), F);
  }
  // Where the trench ends below, a dark band and then a sand lip close it off.
  if (!isTile(m, col, row + 1, P)) {
    gfx::rect(x0, y1 - 6, 40, 3, gfx::alpha(kBlack, 0.45f));
    const gfx::Color lip = gfx::scale(F, 0.85f);
    gfx::rect(x0, y1 - 3, 40, 3, lip);
    const float xs[3] = {7, 20, 33};
    for (int k = 0; k < 3; ++k)
      gfx::circle({x0 + xs[k] + fu((hp >> (14 + k)) & 3), y1 - 2.5f}, 1.8f + 0.6f * fu((hp >> (18 + k)) % 3), lip);
  }
  // The side rims are drawn after the gradients so that they sit on top.
  if (!pitLeft) gfx::rect(x0, y0, 2, 40, gfx::scale(F, 0.95f));
  if (!pitRight) gfx::rect(x1 - 2, y0, 2, 40, gfx::scale(F, 0.8f));
  // Glints appear only below a trench's top row and in about one cell in three.
  if (d < 1 || hp % 3 != 0) return;
  // Clamping at 0 keeps the glint dark for half of each cycle. Its rate runs from 0.6 to 1.6 per
  // cell.
  const float s = std::max(0.0f, std::sin(kTwoPi * hashUnit(hp, 2) + (hashUnit(hp, 1) + 0.6f) * c.time));
  const Vec2 q{x0 + 8 + 24 * hashUnit(hp, 3), y0 + 10 + 22 * hashUnit(hp, 4)};
  gfx::circle(q, 1.1f, gfx::alpha(hashUnit(hp, 5) < 0.5f ? 0xfffff06f : 0xffff8cb5, 0.75f * s));
  c.glow(q, 10, gfx::alpha(0xffffd86f, 0.25f * s));
}

}  // namespace art

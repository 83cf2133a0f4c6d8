// The Old Lab's walls and the ground around the building: pipe runs on the
// outer shell, panels on inner walls, a tiled face with fittings where a wall
// looks into a room; outside, dark overgrown ground with rubble, weeds and
// ivy hanging from the outer walls.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "art/lab_internal.h"

namespace art {

using namespace lab;

namespace {

using gfx::alpha;
using gfx::mix;
using gfx::scale;
using zor::Tile;

const std::string kDanger = "DANGER";
const std::string kKeepOut = "KEEP OUT";

bool isWall(const zor::Map& m, int col, int row) { return m.tileAt(col, row) == Tile::Wall; }
bool isVoid(const zor::Map& m, int col, int row) { return m.tileAt(col, row) == Tile::Void; }

// A wall of the building's shell: one of its eight neighbours is Void or off the map.
bool outerWall(const zor::Map& m, int col, int row) {
  // Checks inside() before it indexes tiles directly, so an off-map neighbour that pipes() asks
  // about comes back false.
  if (!m.inside(col, row) || m.tiles[m.index(col, row)] != Tile::Wall) return false;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc)
      if ((dc || dr) && isVoid(m, col + dc, row + dr)) return true;
  return false;
}

// A tuft of five blades from p (local units).
void weeds(Vec2 p, u32 g, gfx::Color colour) {
  // Blade k points (k + 0.6 byteOf(g, 3k)) fifths of a turn past turn and is 5 to 9 units long,
  // taken from its own slice of g; odd blades are drawn 1.3 times brighter.
  const float turn = byteOf(g, 17) * kTwoPi;
  for (int k = 0; k < 5; ++k) {
    const float a = turn + (byteOf(g, 3 * k) * 0.6f + fu(k)) * kTwoPi / 5;
    const float length = fu(5 + (g >> (4 * k)) % 5);
    gfx::line(p, p + dir(a) * length, 1.3f, k % 2 ? scale(colour, 1.3f) : colour);
  }
}

// The hazard band of a panel: amber with four leaning black stripes.
void panelBand() {
  gfx::rect(2, 2, 36, 4, alpha(kAmber, 0.45f));
  for (float u : {3.0f, 12.0f, 21.0f, 30.0f})
    gfx::quad({u, 6}, {u + 4, 6}, {u + 8, 2}, {u + 4, 2}, alpha(kHazardBlack, 0.45f));
}

// Draws one cell of the pipe network: a horizontal pipe in rows 9 to 15 and a vertical pipe in
// columns 17 to 23, each drawn only when an outer wall adjoins on that axis.
void pipes(const zor::Map& m, int col, int row, u32 h, const Ctx& c, Vec2 o) {
  const bool up = outerWall(m, col, row - 1), down = outerWall(m, col, row + 1);
  const bool left = outerWall(m, col - 1, row), right = outerWall(m, col + 1, row);
  const bool across = left || right, upright = up || down;
  // A pipe reaches a tile edge only toward an outer-wall neighbour and otherwise stops at the
  // crossing. With only the left neighbour, for example, the run spans 0 to 23.
  const float h0 = left ? 0 : 17, h1 = right ? 40 : 23, v0 = up ? 0 : 9, v1 = down ? 40 : 15;
  const gfx::Color shadow = alpha(kBlack, 0.3f);
  // Shadows go first and are offset down and right, so the pipe bodies cover them.
  if (across) gfx::rect(h0, 14, h1 - h0, 5, shadow);
  if (upright) gfx::rect(22, v0, 5, v1 - v0, shadow);
  if (across) {
    gfx::rect(h0, 9, h1 - h0, 6, 0xff2e322b);
    gfx::rect(h0, 10, h1 - h0, 4, 0xff606a5b);
    gfx::rect(h0, 10, h1 - h0, 1.2f, 0xff8e9c8a);
  }
  if (upright) {
    gfx::rect(17, v0, 6, v1 - v0, 0xff2e322b);
    gfx::rect(18, v0, 4, v1 - v0, 0xff606a5b);
    gfx::rect(18, v0, 1.2f, v1 - v0, 0xff8e9c8a);
  }
  if ((col + row) % 3 == 0) {
    if (across) gfx::rect(6, 7.5f, 3, 9, scale(0xff606a5b, 0.8f));
    if (upright) gfx::rect(15.5f, 28, 9, 3, scale(0xff606a5b, 0.8f));
  }
  // Three of thirteen hash values add a fixture at the crossing: a wheel, a lamp box or a
  // translucent spot.
  switch (h % 13) {
    case 0:
      gfx::circle({20, 12}, 5.5f, 0xff2e322b);
      gfx::ring({20, 12}, 4.5f, 1.6f, 0xff2a3a9a);
      gfx::line({16.5f, 8.5f}, {23.5f, 15.5f}, 1.2f, 0xff2a3a9a);
      gfx::line({16.5f, 15.5f}, {23.5f, 8.5f}, 1.2f, 0xff2a3a9a);
      break;
    case 1: {
      gfx::rect(14, 7, 12, 10, 0xff2a2823);
      gfx::rect(15, 8, 10, 8, 0xff454840);
      const gfx::Color lamp = h & 0x80 ? 0xff3d4aff : 0xff2eb0ff;
      // The lamp is lit only when a bit of 0x60 is set, and then it is on for half of each
      // 1.43-second cycle, with a phase set per cell. c.glow gets o added, unlike the gfx calls
      // under the pushed transform.
      const bool lit = (h & 0x60) && frac(0.7f * c.time + byteOf(h, 8)) < 0.5f;
      gfx::circle({20, 12}, 1.8f, lit ? lamp : scale(lamp, 0.25f));
      if (lit) c.glow(o + Vec2{20, 12}, 18, alpha(lamp, 0.3f));
      break;
    }
    case 2:
      if (across)
        gfx::circle({20, 13}, 3.5f, alpha(0xff24427a, 0.6f));
      else if (upright)
        gfx::circle({20.5f, 12}, 3.5f, alpha(0xff24427a, 0.6f));
      break;
    default: break;
  }
}

// The room a wall belongs to: the first room below, above, right or left.
int roomBeside(const Ctx& c, int col, int row) {
  // Returns the first non-negative room index found on the four sides, or -1.
  for (const auto& [dc, dr] : {std::pair{0, 1}, std::pair{0, -1}, std::pair{1, 0}, std::pair{-1, 0}}) {
    const int r = c.roomAt(col + dc, row + dr);
    if (r >= 0) return r;
  }
  return -1;
}

void panel(const Ctx& c, int col, int row, u32 h, gfx::Color base, Vec2 o) {
  const zor::Map& m = *c.map;
  // The panel's centre is 20 over a Void or Wall cell, else 13. In that case face() covers rows 25
  // to 40, and a panel spanning 5 to 21 stays clear of it.
  const float l = isVoid(m, col, row + 1) || isWall(m, col, row + 1) ? 20 : 13;
  const int r = roomBeside(c, col, row);
  // Walls beside a Secret room get a pulsing emblem instead of a panel and return early. p runs
  // from 0 to 1 every pi seconds, with its phase shifted by column.
  if (r >= 0 && m.rooms[r].type == zor::RoomType::Secret) {
    const float p = 0.5f + 0.5f * std::sin(2 * c.time + fu(col));
    gfx::circle({20, l}, 11, 0xff28181e);
    gfx::ring({20, l}, 9, 2, 0xff6a4854);
    gfx::poly({20, l}, 4, 6, 0.6f * c.time, mix(0xffa03a6a, 0xffffc0e0, p));
    c.glow(o + Vec2{20, l}, 34, alpha(kPink, 0.25f + 0.15f * p));
    return;
  }
  gfx::rectLines({7, l - 8, 26, 16}, 1.5f, scale(base, 0.75f));
  gfx::rect(9, l - 6, 22, 2, scale(base, 1.12f));
  if (h % 3 == 0) panelBand();
}

void stripLight(const Ctx& c, u32 h, Vec2 o) {
  constexpr float F = 25;
  // kind % 7 == 1 is a dead light. Otherwise kind % 3 == 0 flickers, and every other kind burns
  // steadily at L = 1.
  const u32 kind = h >> 11;
  float L = 1;
  if (kind % 7 == 1) {
    L = 0;
  } else if (kind % 3 == 0) {
    // A flickering tube goes dark for 1.3 of every 5 units of 0.37 t, about 3.5 s in each 13.5 s.
    // During that spell a hash of whole(17 t) above 0.45 still turns it on. Off means L = 0.08.
    const bool on = std::fmod(0.37f * c.time + fu(h % 97), 5.0f) > 1.3f ||
                    frac16(gfx::hash2(whole(17 * c.time), static_cast<int>(h % 1000), 7)) > 0.45f;
    L = on ? 1 : 0.08f;
  }
  gfx::rect(5, F + 3, 30, 6, 0xff1c1e1a);
  gfx::rect(6, F + 4.5f, 28, 3, mix(0xff60645c, 0xffeeffd8, L));
  if (L > 0.5f) {
    c.glow(o + Vec2{20, F + 23.5f}, 64, alpha(0xffeeffd8, 0.15f));
    c.glow(o + Vec2{20, F + 6.5f}, 20, alpha(0xffeeffd8, 0.3f));
  }
  // This test looks at kind % 3 alone, so a dead kind that is also a multiple of 3, such as 15,
  // still sparks.
  if (kind % 3 == 0) c.spark(o + Vec2{20, F + 7.5f});
}

void warningPlate(u32 h) {
  constexpr float F = 25;
  constexpr gfx::Color kPlate = 0xff2a96b8;
  gfx::rect(13, F + 1.5f, 14, 12, 0xff161a1a);
  gfx::rect(14, F + 2.5f, 12, 10, kPlate);
  const Vec2 at{20, F + 7.5f};
  // 1 draws the biohazard mark, 2 a triangle with an exclamation mark cut out in plate colour, and
  // 0 three 60-degree sectors round a ringed disc.
  switch ((h >> 12) % 3) {
    case 1: biohazard(at, 4.2f, kHazardBlack, kPlate); break;
    case 2:
      gfx::tri({20, F + 3.5f}, {15.5f, F + 11.5f}, {24.5f, F + 11.5f}, kHazardBlack);
      gfx::rect(19.4f, F + 6, 1.2f, 3, kPlate);
      gfx::rect(19.4f, F + 9.8f, 1.2f, 1, kPlate);
      break;
    default:
      for (float a : {-120.0f, 0.0f, 120.0f}) gfx::sector(at, 4.2f, a, a + 60, 6, kHazardBlack);
      gfx::circle(at, 1.428f, kPlate);
      gfx::circle(at, 0.84f, kHazardBlack);
  }
}

void fitting(const Ctx& c, u32 h, gfx::Color face, Vec2 o) {
  constexpr float F = 25;
  const float t = c.time;
  // 0 to 2 give a strip light, 3 a warning plate, 4 torn wiring, 5 a vent, 6 a gauge, 7 a green
  // leak and 8 a sign. The other six of fifteen leave the face bare.
  switch ((h >> 6) % 15) {
    case 0:
    case 1:
    case 2: stripLight(c, h, o); break;
    case 3: warningPlate(h); break;
    case 4: {
      gfx::rect(10, F + 2, 17, 10, 0xff0d0e0c);
      gfx::tri({10, F + 2}, {15, F + 2}, {10, F + 6}, face);
      gfx::tri({27, F + 12}, {22, F + 12}, {27, F + 8}, face);
      constexpr gfx::Color kWires[3] = {0xff2a3a9a, 0xff2a9ab8, 0xff9a5a2a};
      for (int k = 0; k < 3; ++k) {
        const Vec2 top{13 + 4.5f * k, F + 4};
        // Each wire hangs 2 lower than the last. Its end sways on its own phase, and it bends at a
        // midpoint pushed 1.5 to the right.
        const Vec2 end{12 + 5.5f * k + 1.2f * std::sin(1.1f * t + 1.7f * k), F + 15 + 2.0f * k};
        const Vec2 middle = (top + end) * 0.5f + Vec2{1.5f, 0};
        gfx::line(top, middle, 1.2f, kWires[k]);
        gfx::line(middle, end, 1.2f, kWires[k]);
      }
      if (!(h & 0x1000)) c.spark(o + Vec2{18, F + 14});
      break;
    }
    case 5:
      gfx::rect(12, F + 3, 16, 9, 0xff1c1e1a);
      for (float y : {F + 4.5f, F + 7.1f, F + 9.7f}) gfx::rect(13, y, 14, 1.2f, 0xff51564d);
      if (!(h & 0x1000)) c.steam(o + Vec2{20, F + 6});
      break;
    case 6: {
      const Vec2 at{20, F + 7.5f};
      gfx::circle(at, 5.8f, 0xff1b1d1a);
      gfx::circle(at, 4.6f, 0xff8ea4a8);
      gfx::line(at, at + dir(byteOf(h, 13) * kTwoPi) * 3.6f, 0.8f, kHazardBlack);
      gfx::line(at, at + dir(byteOf(h, 21) * kTwoPi) * 2.4f, 1.1f, kHazardBlack);
      break;
    }
    case 7:
      gfx::line({22, F + 1}, {25, F + 5}, 1, alpha(kBlack, 0.6f));
      gfx::gradientV(23, F + 4, 3, 11, alpha(0xff3aff8c, 0.15f), alpha(0xff3aff8c, 0.45f));
      gfx::ellipse(24.5f, F + 16, 6, 2.5f, alpha(0xff3aff8c, 0.3f));
      c.glow(o + Vec2{24.5f, F + 14}, 14, alpha(0xff3aff8c, 0.2f));
      break;
    case 8:
      gfx::textCentered(h & 0x1000 ? kDanger : kKeepOut, 20, F + 4.5f, 6, alpha(0xff2e3ab0, 0.8f));
      break;
    default: break;
  }
}

void face(const Ctx& c, u32 h, gfx::Color base, Vec2 o) {
  // The per-cell shade f is also passed to fitting, so the chipped corners there match the tiles.
  const gfx::Color f = scale(0xff4e534a, 0.92f + 0.12f * byteOf(h, 20));
  gfx::rect(0, 25, 40, 15, f);
  constexpr gfx::Color kJoint = 0xff252722;
  gfx::rect(0, 32.5f, 40, 1, kJoint);
  // Vertical joints sit at 10 and 30 in the upper course and at 0 and 20 in the lower one, a
  // half-tile stagger.
  for (Vec2 at : {Vec2{10, 25}, Vec2{30, 25}, Vec2{0, 32.5f}, Vec2{20, 32.5f}}) gfx::rect(at.x, at.y, 1, 7.5f, kJoint);
  // One hash in seven knocks out a lower-course tile, at x 1 or 21 depending on bit 3.
  if (h % 7 == 3) gfx::rect(fu(1 + 20 * ((h >> 3) & 1)), 33.5f, 9, 6.5f, 0xff1a1c19);
  gfx::rect(0, 25, 40, 2, scale(base, 0.7f));
  gfx::gradientV(0, 34, 40, 6, alpha(kDirt, 0), alpha(kDirt, 0.7f));
  fitting(c, h, f, o);
}

// Colour is sampled at corners, so neighbouring cells share corner colours and the ground blends
// across cell borders. The ramp spans n = 0.42 to about 0.84; for example, n = 0.63 gives about
// 0.5.
gfx::Color groundAt(Vec2 corner, u32 seed) {
  const float n = gfx::patchNoise(corner.x, corner.y, 260, seed ^ 0xfu);
  return mix(0xff0b0d0a, 0xff0f1d11, std::clamp((n - 0.42f) * 2.4f, 0.0f, 1.0f));
}

void ivy(u32 h) {
  const u32 vx[2] = {6 + h % 28, 6 + (h >> 5) % 28}, len[2] = {10 + (h >> 3) % 14, 10 + (h >> 7) % 14};
  for (int i = 0; i < 2; ++i) {
    const float x = fu(vx[i]), l = fu(len[i]);
    gfx::line({x, 0}, {x + 1.5f, l}, 1.2f, 0xff1a3a1e);
    // Leaves go at depths 3, 8, 13 and so on while under the strand's length. Odd depths sit right
    // of the strand and even depths left of it.
    for (int depth = 3; depth == 3 || depth < l; depth += 5)
      gfx::circle({depth % 2 ? x + 2.5f : x - 1.5f, fu(depth)}, 2, 0xff1f4827);
  }
}

}  // namespace

void LabArt::wall(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const u32 h = cellHash(col, row, m.seed, 0x3a11);
  const bool outer = outerWall(m, col, row);
  const Vec2 o{col * 40.0f, row * 40.0f};
  const gfx::Color base =
      scale(outer ? 0xff545b57 : 0xff54564e, 0.93f + 0.1f * frac16(gfx::hash2(col, row, m.seed ^ 0x77u)));
  gfx::pushTransform(o, 1);
  gfx::rect(0, 0, 40, 40, base);
  if (h % 5 == 1) gfx::circle({28, 28}, 7, alpha(kBlack, 0.1f));
  if (h % 5 == 0) {
    gfx::line({4, 30}, {15, 24}, 1.2f, alpha(kBlack, 0.3f));
    gfx::line({15, 24}, {21, 33}, 1, alpha(kBlack, 0.25f));
  }
  // A neighbour is open when it is neither Void nor Wall. Toward open cells the top edge is lit
  // most, the left edge less and the right edge darkened; edges toward Void get a dark border.
  const auto open = [&](int dc, int dr) { return !isVoid(m, col + dc, row + dr) && !isWall(m, col + dc, row + dr); };
  if (open(0, -1)) gfx::rect(0, 0, 40, 3, scale(base, 1.28f));
  if (open(-1, 0)) gfx::rect(0, 0, 2, 40, scale(base, 1.14f));
  if (open(1, 0)) gfx::rect(38, 0, 2, 40, scale(base, 0.78f));
  const gfx::Color dark = scale(base, 0.55f);
  if (isVoid(m, col, row - 1)) gfx::rect(0, 0, 40, 2, dark);
  if (isVoid(m, col, row + 1)) gfx::rect(0, 38, 40, 2, dark);
  if (isVoid(m, col - 1, row)) gfx::rect(0, 0, 2, 40, dark);
  if (isVoid(m, col + 1, row)) gfx::rect(38, 0, 2, 40, dark);

  // Outer walls carry pipes and inner ones panels. The face is drawn afterwards, so it covers rows
  // 25 to 40 of either.
  if (outer)
    pipes(m, col, row, h, c, o);
  else
    panel(c, col, row, h, base, o);
  if (open(0, 1)) face(c, h, base, o);
  gfx::popTransform();
}

void LabArt::outside(const Ctx& c, int col, int row) const {
  const zor::Map& m = *c.map;
  const u32 h = cellHash(col, row, m.seed, 0xd00d);
  const Vec2 o{col * 40.0f, row * 40.0f};
  // These are drawn before the push, so the triangles take map coordinates, with one colour per
  // corner.
  const gfx::Color tl = groundAt(o, m.seed), tr = groundAt(o + Vec2{40, 0}, m.seed);
  const gfx::Color br = groundAt(o + Vec2{40, 40}, m.seed), bl = groundAt(o + Vec2{0, 40}, m.seed);
  gfx::tri(o, tl, o + Vec2{40, 0}, tr, o + Vec2{40, 40}, br);
  gfx::tri(o, tl, o + Vec2{40, 40}, br, o + Vec2{0, 40}, bl);

  gfx::pushTransform(o, 1);
  const Vec2 D{fu(8 + (h >> 5) % 24), fu(10 + (h >> 10) % 24)};
  switch (h % 19) {
    case 3:
      gfx::poly(D, 5, 4.5f, byteOf(h, 4) * 3, 0xff1c1f1c);
      gfx::poly(D + Vec2{6, 3}, 4, 3, byteOf(h, 8), 0xff171a17);
      break;
    case 4:
      gfx::line(D - Vec2{9, 2}, D, 1.2f, 0xff060706);
      gfx::line(D, D + Vec2{7, 6}, 1, 0xff060706);
      break;
    case 0:
    case 1:
    case 2:
      // The middle byte of the top-left colour passes 16 only as that colour moves toward the
      // greener ground colour, so weeds keep to the greener patches.
      if (((tl >> 8) & 0xff) > 16) weeds(D, h, 0xff18301c);
      break;
    default: break;
  }

  bool nearWall = false;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) nearWall = nearWall || isWall(m, col + dc, row + dr);
  if (nearWall) {
    constexpr gfx::Color kMoss = 0xff1a3a1e;
    if (isWall(m, col - 1, row)) gfx::rect(0, 0, 8, 40, 0xff191c19), gfx::rect(8, 0, 2, 40, alpha(kMoss, 0.75f));
    if (isWall(m, col + 1, row)) gfx::rect(32, 0, 8, 40, 0xff191c19), gfx::rect(30, 0, 2, 40, alpha(kMoss, 0.75f));
    if (isWall(m, col, row + 1)) gfx::rect(0, 37, 40, 3, alpha(kMoss, 0.75f));
    if (isWall(m, col, row - 1)) {
      // The wall's foot extends 15 units into this cell with joint lines, followed by a shadow
      // that fades over 10. Ivy hangs in two hash values of three, and weeds grow just below in
      // one.
      gfx::rect(0, 0, 40, 15, 0xff242723);
      gfx::rect(0, 7.5f, 40, 1, 0xff191b18);
      if (col % 2 == 0) gfx::rect(0, 0, 1, 15, 0xff191b18);
      gfx::gradientV(0, 15, 40, 10, alpha(kBlack, 0.5f), alpha(kBlack, 0));
      if (h % 3 != 2) ivy(h);
      if (h % 3 == 1) weeds({fu(8 + (h >> 4) % 24), 22}, h >> 3, 0xff1c3a22);
    }
  }
  gfx::popTransform();
}

}  // namespace art

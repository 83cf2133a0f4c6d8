// The Asteroid Colony's rooms and props: the frame of a dome with its struts,
// lights and emblems, the tracks and boot trail across a rock room, and the
// colony's crates, desks, suit lockers, consoles and hydroponic trays.
#include <algorithm>
#include <array>
#include <cmath>

#include "art/asteroid_internal.h"

namespace art {

using namespace asteroid;
using Zone = AsteroidArt::Zone;

namespace {

// Crate paints, picked by the low two bits of the prop seed.
constexpr gfx::Color kPaint[4] = {0xffd2cdc9, 0xff2b77d9, 0xffa68a6e, 0xffa8c4bf};
constexpr std::size_t kMaxFeet = 64;

// A room's rectangle in world units (40 per cell), with its centre in M. A room at x = 2, w = 5
// gives X0 = 80, W = 200 and M.x = 180.
struct Geometry {
  float X0, Y0, W, H;
  Vec2 M;
};

Geometry geometryOf(const zor::Room& r) {
  const float X0 = fl(r.x) * 40, Y0 = fl(r.y) * 40, W = fl(r.w) * 40, H = fl(r.h) * 40;
  return {X0, Y0, W, H, {X0 + W / 2, Y0 + H / 2}};
}

void rectAround(Vec2 centre, Vec2 half, float thickness, gfx::Color c) {
  gfx::rectLines({centre.x - half.x, centre.y - half.y, 2 * half.x, 2 * half.y}, thickness, c);
}

void startEmblem(const zor::Room& room, const Geometry& g) {
  // The emblem sits 0.18 of the room's height below its centre. The last disc takes the room's
  // deck colour.
  const Vec2 E = g.M + Vec2{0, 0.18f * g.H};
  const gfx::Color F = gfx::alpha(0xffeae3dd, 0.1f);
  gfx::ring(E, 46, 5, F);
  gfx::sector({E.x - 4, E.y}, 30, 0, 360, 24, F);
  gfx::sector(E + Vec2{8, -5}, 27, 0, 360, 24, gfx::alpha(AsteroidArt::deckOf(room), 0.12f));
}

void secretEmblem(const Ctx& c, const zor::Room& room, const Geometry& g) {
  // s scales with the shorter side: a 5 by 8 room gives s = 0.34 · 40 · 5 = 68. The alpha pulses
  // between 0.16 and 0.28.
  const float t = c.time, s = 0.34f * 40 * fl(std::min(room.w, room.h));
  const gfx::Color V = gfx::alpha(0xffff6cb5, 0.22f + 0.06f * std::sin(2 * t));
  gfx::polyLines(g.M, 6, s, 0.08f * t, 4, V);
  gfx::polyLines(g.M, 6, 0.8f * s, 0.08f * t, 2, V);
  for (int k = 0; k < 6; ++k) {
    const Vec2 d = unit(0.08f * t + fl(k) * zor::kPi / 3);
    gfx::line(g.M + d * (0.3f * s), g.M + d * (0.8f * s), 2, V);
  }
  // The inner hexagon turns the other way, at 0.15 rad/s against the outer hexagons' 0.08.
  gfx::polyLines(g.M, 6, 0.3f * s, -0.15f * t, 3, V);
  for (const Vec2 lamp : {Vec2{g.X0 + 22, g.Y0 + 22}, Vec2{g.X0 + g.W - 22, g.Y0 + 22},
                          Vec2{g.X0 + 22, g.Y0 + g.H - 22}, Vec2{g.X0 + g.W - 22, g.Y0 + g.H - 22}}) {
    gfx::circle(lamp, 3.5f, 0xffff6cb5);
    c.glow(lamp, 70, gfx::alpha(0xffff6cb5, 0.28f));
  }
}

void bossEmblem(const Ctx& c, const zor::Room& room, const Geometry& g) {
  const float s = 0.36f * 40 * fl(std::min(room.w, room.h));
  const gfx::Color A = gfx::alpha(0xff2eb0ff, 0.2f), Q = gfx::alpha(0xffeae3dd, 0.12f);
  const Vec2 M = g.M;
  gfx::ring(M, s, 10, A);
  gfx::ring(M, 0.72f * s, 3, A);
  // Sixteen ticks between 0.78s and 0.94s alternate the two colours, offset from the axes by π/16,
  // half their spacing.
  for (int k = 0; k < 16; ++k) {
    const Vec2 d = unit(fl(k) * kTwoPi / 16 + zor::kPi / 16);
    gfx::line(M + d * (0.78f * s), M + d * (0.94f * s), 7, k % 2 == 0 ? A : Q);
  }
  // Two uprights and a crossbar of thickness b, which is capped at 16 units.
  const float b = std::min(0.08f * s, 16.0f);
  gfx::rect(M.x - 0.24f * s, M.y - 0.3f * s, b, 0.6f * s, Q);
  gfx::rect(M.x + 0.24f * s - b, M.y - 0.3f * s, b, 0.6f * s, Q);
  gfx::rect(M.x - 0.24f * s + b, M.y - b / 2, 0.48f * s - 2 * b, b, Q);
  // Three neighbours lit, running round at eight lights a second.
  const float eighths = std::trunc(8 * c.time);
  // If 8 · time is not finite, step falls back to 0 instead of casting a non-finite value. At time
  // 2.0 s, eighths is 16 and step is 4.
  const int step = std::isfinite(eighths) ? static_cast<int>(std::fmod(eighths, 12.0f)) : 0;
  for (int k = 0; k < 12; ++k) {
    const Vec2 p = M + unit(fl(k) * kTwoPi / 12) * (s + 14);
    gfx::circle(p, 4.5f, 0xff28221e);
    // Adding 12 before the second % keeps phase in 0..11, because C++ % can be negative. At step
    // 4, lights 4, 3 and 2 have phase 0 to 2.
    const int phase = ((step - k) % 12 + 12) % 12;
    if (phase <= 2) {
      gfx::circle(p, 3, 0xff2eb0ff);
      c.glow(p, 24, gfx::alpha(0xff2eb0ff, 0.35f));
    } else {
      gfx::circle(p, 3, 0xff10354a);
    }
  }
}

}  // namespace

void AsteroidArt::room(const Ctx& c, const zor::Room& room, int index) const {
  const zor::Map& m = *c.map;
  const u32 e = gfx::hash2(index, room.y + 7 * room.x, m.seed ^ 0x8007u);
  // The zone lookup runs only for an index inside the map's rooms. Any other index draws the room
  // as rock.
  const bool valid = index >= 0 && index < static_cast<int>(m.rooms.size());
  if (valid && zoneOf(room, index, m.seed) == Zone::Dome) domeRoom(c, room);
  else rockRoom(c, room, e);
}

void AsteroidArt::domeRoom(const Ctx& c, const zor::Room& room) const {
  const Geometry g = geometryOf(room);
  const Vec2 half{g.W / 2, g.H / 2};
  const gfx::Color L = gfx::alpha(kShadow, 0.12f);
  // A faint copy of the rings and struts, shifted by (14, 12), is laid down first as a shadow
  // under the frame drawn after it.
  const Vec2 off{14, 12};
  rectAround(g.M + off, half * 0.62f, 3, L);
  rectAround(g.M + off, half * 0.3f, 3, L);

  std::array<Vec2, kMaxFeet> feet;
  std::size_t n = 0;
  auto add = [&](Vec2 p) {
    if (n < kMaxFeet) feet[n++] = p;
  };
  // Feet run along the top and bottom every sx cells and down the sides every sy cells, each step
  // being at least 3. A 10-wide room gives sx = 3 and feet at cells 0, 3, 6 and 9, eight along top
  // and bottom. add() drops any foot beyond 64.
  const int sx = std::max(room.w / 4, 3), sy = std::max(room.h / 4, 3);
  for (int k = 0; k * sx <= room.w; ++k) {
    const float px = g.X0 + 40 * fl(k * sx);
    add({px, g.Y0});
    add({px, g.Y0 + g.H});
  }
  for (int j = sy; j < room.h; j += sy) {
    const float py = g.Y0 + 40 * fl(j);
    add({g.X0, py});
    add({g.X0 + g.W, py});
  }
  // Shadow struts run 70% of the way from each foot toward the centre.
  for (std::size_t i = 0; i < n; ++i) gfx::line(feet[i] + off, feet[i] + (g.M - feet[i]) * 0.7f + off, 3, L);

  gfx::rectLines({g.X0 + 2, g.Y0 + 2, g.W - 4, g.H - 4}, 5, 0xff6f625a);
  gfx::rectLines({g.X0 + 2, g.Y0 + 2, g.W - 4, g.H - 4}, 1.5f, 0xffa0938a);
  for (std::size_t i = 0; i < n; ++i) {
    // Each foot is pulled 7 units inside the room, and a 20-unit strut stub then points at the
    // centre. The length guard leaves d at zero for a foot lying on the centre.
    const Vec2 u{std::clamp(feet[i].x, g.X0 + 7, g.X0 + g.W - 7), std::clamp(feet[i].y, g.Y0 + 7, g.Y0 + g.H - 7)};
    const float len = zor::length(g.M - u);
    const Vec2 d = len > 1e-6f ? (g.M - u) / len : Vec2{};
    const Vec2 v = u + d * 20, side{d.y, -d.x};
    gfx::line(u, v, 5, 0xff80736a);
    gfx::line(u + side * 1.5f, v + side * 1.5f, 1.5f, 0xffbaaea5);
    gfx::rect(u.x - 5, u.y - 5, 10, 10, 0xff50453e);
    gfx::rect(u.x - 3.5f, u.y - 3.5f, 7, 7, 0xff80736a);
    gfx::circle(u, 1.4f, 0xff372f2a);
  }

  if (!room.dark) {
    // Ceiling glows form a rows by cols grid at fractions j / (cols + 1). A 10 by 8 room gets 2 by
    // 2 glows at one and two thirds of each side.
    const int rows = std::max(room.h / 4, 1), cols = std::max(room.w / 5, 1);
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= cols; ++j)
        c.glow({g.X0 + g.W * fl(j) / fl(cols + 1), g.Y0 + g.H * fl(i) / fl(rows + 1)}, 120,
               gfx::alpha(0xffbae6ff, 0.07f));
  }
  switch (room.type) {
    case zor::RoomType::Start: startEmblem(room, g); break;
    case zor::RoomType::Secret: secretEmblem(c, room, g); break;
    case zor::RoomType::Boss: bossEmblem(c, room, g); break;
    default: break;
  }
}

void AsteroidArt::rockRoom(const Ctx& c, const zor::Room& room, u32 e) const {
  const zor::Map& m = *c.map;
  // Bit 0 of e picks whether the tracks run along x or along y.
  const bool alongX = e & 1;
  const float length = 40 * fl(alongX ? room.w : room.h) - 4;
  if (length > 4) {
    // The tracks' centreline is a sine of amplitude A and phase f, with wavenumber 0.006 per unit
    // (about 1047 units a wave). B places it 1.5 cells in from the room's side plus a drawn share
    // of the remaining width.
    const float A = 14 + 30 * tenBits(e, 13), f = kTwoPi * tenBits(e, 17);
    const float B = 40 * (fl(alongX ? room.y : room.x) + 1.5f +
                          tenBits(e, 3) * fl(std::max(alongX ? room.h : room.w, 4) - 3));
    const float S0 = 40 * fl(alongX ? room.x : room.y);
    auto P = [&](float d) {
      const float lateral = B + A * std::sin(0.006f * d + f);
      return alongX ? Vec2{S0 + d, lateral} : Vec2{lateral, S0 + d};
    };
    // A pair of marks is drawn every 9 units, 10 units either side of the centreline. Their
    // heading comes from the point 2 units further along, and marks on cells that printable()
    // rejects are skipped.
    for (float d = 4; d < length; d += 9) {
      const Vec2 p = P(d), to = P(d + 2) - p;
      const float len = zor::length(to);
      const Vec2 g = len > 1e-6f ? to / len : Vec2{};
      const float a = std::atan2(g.y, g.x);
      const Vec2 side{g.y, -g.x};
      for (const Vec2 mark : {p + side * 10, p - side * 10}) {
        if (!printable(m, cellOf(mark.x), cellOf(mark.y))) continue;
        gfx::box(mark, 6, 5, a, gfx::alpha(kShadow, 0.2f));
        gfx::box(mark + g * 3.5f, 1.5f, 5, a, gfx::alpha(0xff808a8e, 0.18f));
      }
    }
  }
  // A trail of boot prints, roughly downwards, ending where it leaves the room.
  float q = tenBits(e, 16) - 0.5f + zor::kPi / 2;
  // The boot trail starts half a cell below the room's top, at a drawn column within the room's
  // inner width.
  Vec2 p{40 * (fl(room.x) + 1 + tenBits(e, 6) * fl(room.w - 2)), 40 * (fl(room.y) + 0.5f)};
  // e >> 26 keeps six bits (0 to 63), so z runs from 0 to about 0.37.
  const float z = 6 * fu(e >> 26) / 1023;
  // Up to 60 steps of 12 units. The heading drifts by 0.08·sin each step, and the prints alternate
  // 3.5 units either side of the path.
  for (int i = 0; i < 60; ++i) {
    q += 0.08f * std::sin(0.3f * fl(i) + z);
    p += unit(q) * 12;
    const int col = cellOf(p.x), row = cellOf(p.y);
    // Leaving the room ends the trail, while an unprintable cell only skips that one print.
    if (col < room.x || row < room.y || col >= room.x + room.w || row >= room.y + room.h) break;
    if (!printable(m, col, row)) continue;
    const float o = i % 2 ? 3.5f : -3.5f;
    bootPrint(p + Vec2{-std::sin(q), std::cos(q)} * o, q, 0.3f, 0.25f);
  }
}

void AsteroidArt::prop(const Ctx& c, const zor::Prop& prop, unsigned seed) const {
  const float x = fl(prop.col) * 40, y = fl(prop.row) * 40, t = c.time;
  // Props on rock cells cast a shadow strip to their right.
  if (cell(prop.col, prop.row).zone == Zone::Rock)
    gfx::quad({x + 34, y + 8}, {x + 42, y + 14}, {x + 42, y + 44}, {x + 34, y + 38}, gfx::alpha(kShadow, 0.55f));
  switch (prop.kind) {
    case zor::PropKind::Crate: {
      // The two low seed bits pick the paint, and a 4-bit draw brightens it. A seed with (seed >>
      // 6) % 3 == 0 gets the kRed status light, any other seed kGreen.
      const gfx::Color P = gfx::scale(kPaint[seed & 3], 0.92f + 0.08f * tenBits(seed, 4));
      gfx::rect(x + 3, y + 4, 34, 33, gfx::scale(P, 0.45f));
      gfx::rect(x + 4, y + 4, 32, 23, P);
      gfx::rect(x + 4, y + 27, 32, 9, gfx::scale(P, 0.7f));
      gfx::rect(x + 4, y + 4, 32, 2, gfx::scale(P, 1.18f));
      for (int k = 0; k < 3; ++k) gfx::rect(x + 9 + 9 * fl(k), y + 6, 2.5f, 20, gfx::scale(P, 0.82f));
      gfx::rect(x + 3, y + 3, 6, 6, 0xff352e2a);
      gfx::rect(x + 31, y + 3, 6, 6, 0xff352e2a);
      gfx::rect(x + 3, y + 30, 6, 7, 0xff352e2a);
      gfx::rect(x + 31, y + 30, 6, 7, 0xff352e2a);
      gfx::rect(x + 13, y + 29, 14, 4, gfx::alpha(0xff1b1715, 0.55f));
      gfx::rect(x + 29, y + 30, 2, 2, (seed >> 6) % 3 == 0 ? kRed : kGreen);
      break;
    }
    case zor::PropKind::Desk: {
      gfx::rect(x + 1, y + 28, 38, 9, 0xff5e524a);
      gfx::rect(x + 3, y + 35, 3, 4, 0xff352e2a);
      gfx::rect(x + 34, y + 35, 3, 4, 0xff352e2a);
      gfx::rect(x + 1, y + 6, 38, 23, 0xffbfb5ae);
      gfx::rect(x + 1, y + 6, 38, 2, 0xffded7d2);
      gfx::rect(x + 4, y + 12, 15, 11, 0xff92867e);
      const gfx::Color knobs[3] = {0xff50585c, 0xff586064, 0xff60686c};
      for (int k = 0; k < 3; ++k)
        gfx::circle({x + 7.5f + 4.5f * fl(k), y + 17 + 2 * fu((seed >> k) & 1)}, 2, knobs[k]);
      // Odd seeds draw a framed panel, and even seeds a small base with an angled arm and a round
      // end.
      if (seed & 1) {
        gfx::rect(x + 23, y + 11, 13, 10, 0xff221d1a);
        gfx::rect(x + 24, y + 12, 11, 8, gfx::alpha(0xffffe67f, 0.5f));
      } else {
        gfx::rect(x + 25, y + 20, 9, 4, 0xff352e2a);
        gfx::line({x + 29, y + 21}, {x + 27, y + 10}, 3, 0xff4a403a);
        gfx::circle({x + 27, y + 10}, 2.5f, 0xff221d1a);
      }
      gfx::circle({x + 22, y + 24}, 2.5f, gfx::alpha(0xffffe67f, 0.55f));
      break;
    }
    case zor::PropKind::Locker: {
      gfx::rect(x + 3, y + 1, 34, 38, 0xff3b322c);
      gfx::rect(x + 5, y + 3, 30, 31, 0xff2a2016);
      gfx::rect(x + 14, y + 13, 12, 12, 0xffdfd9d5);
      gfx::line({x + 14, y + 15}, {x + 10, y + 26}, 3.5f, 0xffcec7c2);
      gfx::line({x + 26, y + 15}, {x + 30, y + 26}, 3.5f, 0xffcec7c2);
      gfx::rect(x + 15, y + 25, 4, 8, 0xffc6beb9);
      gfx::rect(x + 21, y + 25, 4, 8, 0xffc6beb9);
      gfx::rect(x + 14, y + 18, 12, 2, seed & 1 ? 0xff3d4aff : 0xffff9b3d);
      gfx::circle({x + 20, y + 9}, 5.5f, 0xffeee9e6);
      gfx::ellipse(x + 20, y + 9.5f, 3.8f, 3, 0xff3aa2d9);
      gfx::line({x + 7, y + 30}, {x + 15, y + 5}, 2, gfx::alpha(kWhite, 0.12f));
      gfx::rect(x + 3, y + 34, 34, 5, 0xff2c2520);
      // Bits 3 and 4 of the seed set this light: if either is set, it takes the first colour.
      gfx::rect(x + 30, y + 35, 3, 2, seed & 0x18 ? 0xff9aff5c : 0xff2eb0ff);
      break;
    }
    case zor::PropKind::Console: {
      // A fault of 3 s once every 12.5 s on one console in three, flickering.
      const bool faulty = seed % 3 == 0;
      float b = 1;
      if (faulty && std::fmod(0.4f * t + 5 * tenBits(seed, 5), 5.0f) < 1.2f) {
        const int tick = static_cast<int>(std::trunc(std::min(15 * t, 2e9f)));
        // While the fault window is open, time is cut into ticks of 1/15 s, capped below int's
        // range. Each tick's hash either dims the trace and glow to 0.1 or leaves them at full
        // strength.
        b = lowHalf(gfx::hash2(tick, static_cast<int>(seed % 997), 3)) > 0.5f ? 0.1f : 1;
      }
      gfx::rect(x + 2, y + 6, 36, 31, 0xff2a231e);
      gfx::rect(x + 2, y + 30, 36, 7, 0xff1c1714);
      gfx::rect(x + 5, y + 9, 30, 17, 0xff181a0b);
      // An eight-point trace 4 units apart: sin(0.9k) shapes its amplitude, and the 5t term makes
      // it move.
      const float D = tenBits(seed, 2);
      Vec2 last;
      for (int k = 0; k < 8; ++k) {
        const float kf = fl(k);
        const Vec2 p{x + 6 + 4 * kf, y + 17.5f + 5 * std::sin(6 * D + 5 * t + 1.3f * kf) * std::sin(0.9f * kf)};
        if (k > 0) gfx::line(last, p, 1.3f, gfx::alpha(0xffc8ff5c, 0.85f * b));
        last = p;
      }
      gfx::rect(x + 6, y + 28, 4, 3, 0xff4d5aff);
      // This button blinks with a period of 1/1.7 s and is lit half the time. The light at the top
      // of the line is lit for 0.2 s in every 1.4 s.
      gfx::rect(x + 12, y + 28, 4, 3, frac(1.7f * t + tenBits(seed, 9)) < 0.5f ? 0xff2eb0ff : 0xff10405a);
      gfx::rect(x + 18, y + 28, 15, 3, 0xff5e524a);
      gfx::line({x + 33, y + 7}, {x + 36, y - 4}, 1.5f, 0xff9e928a);
      gfx::circle({x + 36, y - 4}, 1.8f, std::fmod(t, 1.4f) < 0.2f ? 0xff3d4aff : 0xff181a5a);
      c.glow({x + 20, y + 17}, 34, gfx::alpha(0xffc8ff5c, 0.12f * b));
      if (faulty) c.spark({x + 20, y + 16});
      break;
    }
    // Every other kind draws a tray of six plants in a 2 by 3 grid. Each plant's leaves sway by up
    // to 0.6 units with a phase of their own.
    default: {
      gfx::rect(x + 3, y + 6, 34, 30, 0xffb0a69e);
      gfx::rect(x + 3, y + 30, 34, 6, 0xff72665e);
      gfx::rect(x + 6, y + 9, 28, 20, 0xff363a1b);
      const float D = tenBits(seed, 3);
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
          const Vec2 p{x + 11 + 9 * fl(j), y + 14 + 10 * fl(i)};
          const float s = 0.6f * std::sin(6 * D + 1.3f * t + fl(3 * i + j));
          gfx::circle(p, 4.2f, 0xff4e8f2f);
          gfx::circle({p.x + s - 1.5f, p.y - 1}, 2.8f, 0xff6bc246);
          gfx::circle({p.x + s + 1.2f, p.y - 1.6f}, 1.4f, 0xffa9ef9b);
        }
      gfx::rect(x + 4, y + 4, 32, 3, 0xff402a3a);
      gfx::rect(x + 6, y + 5, 28, 1.5f, 0xffd56aff);
      c.glow({x + 20, y + 18}, 30, gfx::alpha(0xffc85cff, 0.16f));
      break;
    }
  }
}

}  // namespace art

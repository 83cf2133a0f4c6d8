// The Old Lab's rooms: ceiling light pools, the floor emblems of the Start,
// Secret and Boss rooms, torn caution tape in some Path rooms, and the power
// cables from each fixture to a junction box on the floor.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/lab_internal.h"

namespace art {

using namespace lab;

namespace {

using gfx::alpha;
using zor::RoomType;

// Kept as strings so that drawing them never allocates.
const std::string kPhysics = "DEPT. OF PHYSICS";
// Lettering for the containment ring on the Boss room floor.
const std::string kContainment = "CONTAINMENT";
const std::string kDoNotEnter = "DO NOT ENTER";

// Places a lamp every 5 tiles, starting 2 tiles in from the room's left and top edges and stopping
// before the last column and row; a room at x = 10 with w = 12 gets lamps at columns 12 and 17.
// Lamps whose centre lies more than 120 outside the view are skipped.
void lightPools(const Ctx& c, const zor::Room& r) {
  const float t = c.time;
  for (int cy = r.y + 2; cy < r.y + r.h - 1; cy += 5) {
    for (int cx = r.x + 2; cx < r.x + r.w - 1; cx += 5) {
      const Vec2 P{(cx + 0.5f) * 40, (cy + 0.5f) * 40};
      if (!inView(c.bounds, P, 120)) continue;
      if (r.type == RoomType::Boss) {
        c.glow(P, 130, alpha(0xff4a5aff, 0.035f + 0.025f * std::sin(2.2f * t)));
        continue;
      }
      if (r.type == RoomType::Secret) {
        c.glow(P, 130, alpha(kPink, 0.07f));
        continue;
      }
      // Other rooms hash each lamp from its tile and the map seed. One lamp in seven is dead, and
      // about a quarter of the rest can flicker.
      const u32 l = lowbias32(gfx::hash2(cx, cy, c.map->seed ^ 0x11u));
      if (l % 7 == 3) continue;  // a dead lamp
      float a = 0.05f;
      // The flicker uses the same window as a faulty console, about 3.5 s out of every 13.5 s.
      // Within it, each 1/17 s step is either normal or nearly dark at 0.004.
      if ((l & 3) == 0 && std::fmod(0.37f * t + fu(l % 97), 5.0f) <= 1.3f)
        a = frac16(gfx::hash2(whole(17 * t), static_cast<int>(l % 1000), 7)) > 0.45f ? 0.05f : 0.004f;
      c.glow(P, 120, alpha(0xffeeffd8, a));
    }
  }
}

// Draws three 72 by 24 ellipses, rotated by 0, 60 and 120 degrees, each as 28 segments. at(28)
// lands on at(0), which closes every orbit.
void atom(Vec2 C) {
  const gfx::Color k = alpha(0xffd0e09f, 0.09f);
  for (float deg : {0.0f, 60.0f, 120.0f}) {
    const float th = deg * zor::kPi / 180, ct = std::cos(th), st = std::sin(th);
    const auto at = [&](int i) {
      const float phi = fu(i) * kTwoPi / 28, ex = 72 * std::cos(phi), ey = 24 * std::sin(phi);
      return C + Vec2{ex * ct - ey * st, ex * st + ey * ct};
    };
    for (int i = 0; i < 28; ++i) gfx::line(at(i), at(i + 1), 4, k);
  }
  gfx::circle(C, 11, k);
  gfx::textCentered(kPhysics, C.x, C.y + 90, 14, k);
}

// Anchors the four strands a third of the room in from each side, at tile centres. A pulse runs
// along each strand to C once every 1/0.45, about 2.2 s, with the strands a quarter cycle apart.
void ritualWeb(const Ctx& c, const zor::Room& r, Vec2 C) {
  const float t = c.time;
  const float l = (r.x + r.w / 3 + 0.5f) * 40, rt = (r.x + r.w - 1 - r.w / 3 + 0.5f) * 40;
  const float top = (r.y + r.h / 3 + 0.5f) * 40, bottom = (r.y + r.h - 1 - r.h / 3 + 0.5f) * 40;
  const Vec2 corners[4] = {{l, top}, {rt, top}, {l, bottom}, {rt, bottom}};
  for (int k = 0; k < 4; ++k) {
    gfx::line(corners[k], C, 6, 0xff22151a);
    gfx::line(corners[k], C, 1.5f, alpha(kPink, 0.35f));
    const Vec2 pulse = corners[k] + (C - corners[k]) * frac(0.45f * t + 0.25f * k);
    gfx::circle(pulse, 2.5f, alpha(0xffffc0e0, 0.85f));
    c.glow(pulse, 20, alpha(kPink, 0.3f));
  }
  const float p = 0.5f + 0.5f * std::sin(2 * t);
  gfx::polyLines(C, 6, 200, 0.1f * t, 2, alpha(kPink, 0.1f + 0.04f * p));
  gfx::poly(C, 6, 30, 0, 0xff28181e);
  gfx::polyLines(C, 6, 30, 0, 2.5f, alpha(kPink, 0.55f));
  gfx::circle(C, 9, alpha(kPink, 0.3f + 0.2f * p));
  c.glow(C, 70, alpha(kPink, 0.25f));
}

void containmentRing(const Ctx& c, const zor::Room& r, Vec2 C) {
  const float t = c.time;
  // R is half the shorter side less 50, clamped to 110..230. A 12 by 9 room gives 9·40/2 - 50 =
  // 130.
  const float R = std::clamp(std::min(r.w, r.h) * 40 * 0.5f - 50, 110.0f, 230.0f);
  gfx::ring(C, R, 14, alpha(kAmber, 0.26f));
  // Sets the number of stripes so they fall about 18 units apart around the ring. R = 130 gives
  // whole(816.8 / 18) = 45.
  const int n = whole(R * kTwoPi / 18);
  const float step = kTwoPi / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    // Each stripe fills 45% of its step, and its outer edge is turned 0.035 rad so it slants.
    const float a = i * step, b = a + 0.45f * step;
    gfx::quad(C + dir(a) * (R - 7), C + dir(b) * (R - 7), C + dir(b + 0.035f) * (R + 7), C + dir(a + 0.035f) * (R + 7),
              alpha(kHazardBlack, 0.32f));
  }
  gfx::ring(C, R - 22, 2.5f, alpha(0xff2e40d8, 0.26f));
  gfx::ring(C, R + 19, 1.5f, alpha(0xff2e40d8, 0.18f));
  gfx::textCentered(kContainment, C.x, C.y - R + 32, 14, alpha(kAmber, 0.2f));
  gfx::textCentered(kDoNotEnter, C.x, C.y + R - 46, 14, alpha(kAmber, 0.2f));
  for (int i = 0; i < 3; ++i) {
    // Three scorch marks sit on the ring at angles hashed from the stripe number, the room's x and
    // the map seed.
    const Vec2 at = C + dir(frac16(gfx::hash2(i, r.x, c.map->seed)) * kTwoPi) * R;
    gfx::circle(at, 22, alpha(kBlack, 0.22f));
    gfx::circle(at + Vec2{6, -4}, 13, alpha(kBlack, 0.2f));
  }
  for (int i = 0; i < 8; ++i) {
    const Vec2 at = C + dir(i * kTwoPi / 8 + zor::kPi / 8) * (R + 32);
    gfx::circle(at, 6, 0xff282a26);
    gfx::circle(at, 4.5f, 0xff494d47);
    // Eight lamps at R+32 chase around the ring. Each is lit for half of a 2/3 s cycle, a further
    // eighth of the cycle later than the one before it.
    const bool lit = frac(1.5f * t + 0.125f * i) < 0.5f;
    gfx::circle(at, 2, lit ? 0xff3a4aff : 0xff141a5a);
    if (lit) c.glow(at, 16, alpha(0xff3a4aff, 0.3f));
  }
}

void cautionTape(const Ctx& c, const zor::Room& r, int index) {
  // Two Path rooms in five get tape, chosen by hashing the room index. Bit 3 picks the
  // bottom-right corner over the bottom-left.
  const u32 f = lowbias32(gfx::hash2(index, 31, c.map->seed ^ 0x7a9eu));
  if (f % 5 >= 2) return;
  const bool right = f & 8;
  const float xs = (right ? r.x + r.w : r.x) * 40.0f, yb = (r.y + r.h) * 40.0f, side = right ? -1.0f : 1.0f;
  const Vec2 A{xs + 96 * side, yb - 3}, B{xs + 3 * side, yb - 96};
  const float L = zor::length(B - A);
  const Vec2 u = (B - A) / L, n{-u.y, u.x};
  const float theta = std::atan2(u.y, u.x);
  // The tape runs diagonally across the corner, from 96 units along the floor edge to 96 units up
  // the side wall. It is laid as 8-unit boxes in alternating colours that bow up to 7 units
  // sideways, with a gap left at the middle.
  for (int k = 0; 8.0f * k < L; ++k) {
    const float q = 8.0f * k / L;
    if (q > 0.42f && q < 0.58f) continue;  // torn in the middle
    gfx::box(A + u * (4 + 8.0f * k) + n * (7 * std::sin(q * zor::kPi)), 8, 5, theta + 0.1f * std::sin(9 * q),
             alpha(k % 2 == 0 ? kAmber : kHazardBlack, 0.5f));
  }
}

// From the fixture's foot down to a junction box on the floor.
void fixtureCable(const Ctx& c, const zor::Room& r, const Fixture& fx) {
  const u32 s = fx.seed;
  const bool left = s & 8;
  const Vec2 S{left ? fx.x0 + 8 : fx.x1 - 8, fx.y + 4};
  // Bit 3 runs the cable left from the fixture's left foot, otherwise right from its right foot,
  // for 50 to 100 units. The box is held 14 units inside the room's side walls and lands 26 to 56
  // units below the fixture's top edge.
  const float reach = (50 + 50 * byteOf(s, 9)) * (left ? -1.0f : 1.0f);
  const float lo = r.x * 40.0f + 14, hi = (r.x + r.w) * 40.0f - 14;
  const Vec2 E{std::min(std::max(S.x + reach, lo), hi), fx.y + 26 + 30 * byteOf(s, 13)};
  // The control point lies straight under the start and 12 below the box, so the cable drops first
  // and then curves across to the box.
  const Vec2 M{S.x, E.y + 12};
  const float phase = byteOf(s, 1) * 6;
  // at(o) is a quadratic Bézier from S to E with a 2-unit sine wobble along it.
  const auto at = [&](float o) {
    const float u = 1 - o;
    const Vec2 p = S * (u * u) + M * (2 * u * o) + E * (o * o);
    return p + Vec2{0, 2 * std::sin(9 * o + phase)};
  };
  Vec2 from = at(0);
  for (int k = 1; k <= 10; ++k) {
    const Vec2 to = at(0.1f * k);
    gfx::line(from + Vec2{1, 1.5f}, to + Vec2{1, 1.5f}, 3, alpha(kBlack, 0.25f));
    gfx::line(from, to, 3, 0xff181916);
    from = to;
  }
  gfx::rect(E.x - 5, E.y - 4, 10, 8, 0xff2c2f2a);
  gfx::rect(E.x - 4, E.y - 3, 8, 2, 0xff4d524a);
  // One fixture in three sparks at its junction box.
  if (s % 3 == 0) c.spark(E);
}

}  // namespace

// Lamps are skipped in dark rooms. The emblem follows the room type, and Path rooms may get tape.
// Cables are drawn for each fixture whose room equals index, so rooms drawn before layout has
// filled fixtures get no cables.
void LabArt::room(const Ctx& c, const zor::Room& r, int index) const {
  if (!r.dark) lightPools(c, r);
  const Vec2 C{(r.x + r.w / 2.0f) * 40, (r.y + r.h / 2.0f) * 40};
  switch (r.type) {
    case RoomType::Start: atom(C); break;
    case RoomType::Secret: ritualWeb(c, r, C); break;
    case RoomType::Boss: containmentRing(c, r, C); break;
    default: break;
  }
  if (r.type == RoomType::Path) cautionTape(c, r, index);
  for (const Fixture& f : fixtures)
    if (f.room == index) fixtureCable(c, r, f);
}

}  // namespace art

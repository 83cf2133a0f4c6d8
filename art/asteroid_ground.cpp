// The Asteroid Colony's surface layer: the landing pad with its lights and
// the lander's shadow, solar arrays, dishes, masts, tanks, boulders and
// craters on the rock, then the rovers' tracks, the rovers and the walkers.
#include <algorithm>
#include <cmath>

#include "art/asteroid_internal.h"

namespace art {

using namespace asteroid;
using Site = AsteroidArt::Site;
using SiteKind = AsteroidArt::SiteKind;

namespace {

constexpr gfx::Color kBands[4] = {0xff3d8aff, 0xffff9b3d, 0xff5e4aff, 0xff3dd2ff};
// One light colour shared by the pad lights, the outer tanks' stripes and the rover's blinking
// lamp.
constexpr gfx::Color kLight = 0xff2eb0ff;
// Boulder grey: the base tone scaled by 0.8.
gfx::Color stone() { return gfx::scale(0xff78848a, 0.8f); }

// Ten bits of v starting at bit k, as a fraction 0..1; k = 3 reads bits 3 to 12.
float bits(u32 v, int k) { return tenBits(v, k); }

// Three panel rows stacked 38 units apart, each a = w*40 - 12 wide, so a site 3 cells wide gets
// 108-unit panels; each row has a shadow, a frame, dark cells with a 12-unit grid and a sweeping
// glint.
void solar(const Ctx& c, const Site& s, float X, float Y) {
  for (int i = 0; i < 3; ++i) {
    const float L = X + 6, T = Y + 8 + 38 * fl(i), a = fl(s.w) * 40 - 12, R = L + a;
    gfx::quad({L + 10, T + 26}, {R + 10, T + 26}, {R + 14, T + 34}, {L + 14, T + 34}, gfx::alpha(kShadow, 0.75f));
    gfx::rect(L, T, a, 24, 0xffafa39a);
    gfx::rect(L + 2, T + 2, a - 4, 20, 0xff522d1b);
    const gfx::Color line = gfx::alpha(0xff8e5a3a, 0.8f);
    for (float lx = L + 14; lx < R - 4; lx += 12) gfx::rect(lx, T + 2, 1, 20, line);
    gfx::rect(L + 2, T + 11.5f, a - 4, 1, line);
    // The glint phase cycles 0..1 every 1/0.12 ≈ 8.3 s, offset per site by the hash and per row by
    // 0.07; the glint shows only in the first half of each cycle.
    const float g = frac(bits(s.hash, 3) + 0.12f * c.time + 0.07f * fl(i));
    if (g < 0.5f) {
      // p runs from L at g = 0 towards R as g nears 0.5 (g = 0.25 puts it mid-panel); the min/max
      // clamps keep the slanted quad inside the frame's 2-unit border.
      const float p = L + a * 2 * g;
      gfx::quad({std::max(p - 10, L + 2), T + 22}, {std::min(p + 2, R - 2), T + 22}, {std::min(p + 12, R - 2), T + 2},
                {std::min(p, R - 2), T + 2}, gfx::alpha(kWhite, 0.18f));
    }
  }
}

void dish(const Ctx& c, const Site& s, float X, float Y) {
  // The centre sits at half the site's extent: w = h = 3 puts it 60 units in from the corner.
  const Vec2 C{X + fl(s.w) * 20, Y + fl(s.h) * 20};
  gfx::ellipse(C.x + 18, C.y + 16, 44, 36, gfx::alpha(kShadow, 0.75f));
  gfx::rect(C.x - 8, C.y + 20, 16, 22, 0xff6e625a);
  gfx::circle(C, 46, 0xff9e928a);
  gfx::circle(C, 43, 0xffd5cec9);
  gfx::circle(C + Vec2{5, 5}, 34, 0xffb9b0a9);
  gfx::ring(C, 22, 1.2f, 0xff9e928a);
  // The struts turn at 0.05 rad/s from a start angle chosen by the hash, 120° apart.
  const float o = 0.05f * c.time + bits(s.hash, 4) * kTwoPi;
  for (int k = 0; k < 3; ++k) gfx::line(C + unit(o + fl(k) * kTwoPi / 3) * 38, C, 2, 0xff6e625a);
  gfx::circle(C, 5, 0xff4a403a);
  // The centre lamp is red for the first 0.15 s of every 2 s.
  gfx::circle(C, 2, std::fmod(c.time, 2.0f) < 0.15f ? kRed : 0xff181a5a);
}

void mast(const Ctx& c, const Site& s, float X, float Y) {
  const Vec2 B{X + 32, Y + 44};
  // A rotation chosen by the hash, shared by the feet; the crossbar and the inner triangle are set
  // relative to it.
  const float o = bits(s.hash, 6) * kTwoPi;
  Vec2 feet[3];
  for (int k = 0; k < 3; ++k) feet[k] = B + unit(o + fl(k) * kTwoPi / 3) * 34;
  // The long shadow, falling towards the lower right.
  const Vec2 tip = B + Vec2{78, 60}, u{0.6097f, -0.7926f};
  // G(k) is the point k/7 along the shadow and e(k) its half width, tapering from 4.5 at the base
  // to 0 at the tip, so the two rails drawn below meet at tip.
  auto G = [&](int k) { return B + Vec2{78 * fl(k) / 7, 60 * fl(k) / 7}; };
  auto e = [](int k) { return 4.5f * (1 - fl(k) / 7); };
  // The leg shadows meet at 0.8 of the shadow's length (62.4 = 0.8 × 78, 48 = 0.8 × 60).
  for (const Vec2 f : feet) gfx::line(f, B + Vec2{62.4f, 48}, 1, gfx::alpha(kShadow, 0.35f));
  gfx::line(G(0) - u * e(0), tip, 2, gfx::alpha(kShadow, 0.7f));
  gfx::line(G(0) + u * e(0), tip, 2, gfx::alpha(kShadow, 0.7f));
  // Six cross braces zigzag from the +u rail at step j to the −u rail at step j + 1.
  for (int j = 0; j < 6; ++j) gfx::line(G(j) + u * e(j), G(j + 1) - u * e(j + 1), 1, gfx::alpha(kShadow, 0.55f));
  // The crossbar lies 90° from o; its shadow sits at 0.86 of the shadow's length.
  const Vec2 bar = unit(o + zor::kPi / 2), barShadow = B + Vec2{67.08f, 51.6f};
  gfx::line(barShadow - bar * 12, barShadow + bar * 12, 2, gfx::alpha(kShadow, 0.6f));
  for (const Vec2 f : feet) {
    gfx::circle(f + Vec2{1, 1}, 2.6f, gfx::alpha(kShadow, 0.6f));
    gfx::circle(f, 2.4f, 0xff7e726a);
  }
  gfx::poly(B + Vec2{2, 2}, 4, 13, zor::kPi / 4, gfx::alpha(kShadow, 0.5f));
  gfx::poly(B, 4, 12, zor::kPi / 4, 0xff5e524a);
  // The inner triangle is turned 60° from the feet, so its corners fall between the legs.
  const float o2 = o + zor::kPi / 3;
  for (int k = 0; k < 3; ++k) gfx::line(B + unit(o2 + fl(k) * kTwoPi / 3) * 6.5f, B, 1.2f, 0xff92867e);
  gfx::polyLines(B, 3, 6.5f, o2, 1.5f, 0xff9e928a);
  gfx::polyLines(B, 3, 4, o2, 1.2f, 0xffbdb2aa);
  for (const Vec2 f : feet) gfx::line(f, B, 1, gfx::alpha(0xffbdb2aa, 0.75f));
  gfx::line(B - bar * 13, B + bar * 13, 2, 0xffbdb2aa);
  gfx::circle(B - bar * 13, 1.8f, 0xffd5cec9);
  gfx::circle(B + bar * 13, 1.8f, 0xffd5cec9);
  // The beacon's cycle lasts 1.25 s (0.8 per second) and it is lit for 18% of it, phased by the
  // hash.
  if (frac(0.8f * c.time + bits(s.hash, 2)) < 0.18f) {
    gfx::circle(B, 2.8f, kRed);
    c.glow(B, 30, gfx::alpha(kRed, 0.5f));
  } else {
    gfx::circle(B, 2.8f, 0xff181a5a);
  }
}

// Reads no hash and no time, so every Tanks site looks the same apart from its position: three
// tanks on a 76-unit pipe, the middle one 8 lower, lighter and striped in the colour of kBands[1].
void tanks(float X, float Y) {
  const Vec2 P{X + 22, Y + 30};
  gfx::line(P, P + Vec2{76, 0}, 4, 0xff6e625a);
  const Vec2 at[3] = {P, P + Vec2{38, 8}, P + Vec2{76, 0}};
  for (int i = 0; i < 3; ++i) {
    const Vec2 c = at[i];
    const bool middle = i == 1;
    gfx::ellipse(c.x + 10, c.y + 9, 16.8f, 12, gfx::alpha(kShadow, 0.75f));
    gfx::circle(c, 16, 0xff9e928a);
    gfx::circle(c - Vec2{2, 2}, 14.08f, middle ? 0xffe2ddd9 : 0xffd1cac4);
    gfx::circle(c - Vec2{6, 6}, 5.12f, gfx::alpha(kWhite, 0.6f));
    gfx::rect(c.x - 13.6f, c.y - 1.5f, 27.2f, 3, gfx::alpha(middle ? 0xffff9b3d : kLight, 0.8f));
  }
}

// Three boulders inside a 52-unit square; their coordinates come from overlapping 10-bit windows,
// so the second boulder's x equals the first's y and the third's x equals the second's y.
void rocks(const Site& s, float X, float Y) {
  const Vec2 Q{X + 14, Y + 14};
  const u32 v = s.hash;
  const gfx::Color kStone = stone();
  // Radii run from 5 to 15; each boulder is given a differently shifted hash.
  boulder(Q + Vec2{bits(v, 2), bits(v, 7)} * 52, 5 + 10 * bits(v, 12), v, kStone);
  boulder(Q + Vec2{bits(v, 7), bits(v, 12)} * 52, 5 + 10 * bits(v, 17), v >> 5, kStone);
  // v >> 22 leaves only the top ten bits, so this radius also stays within 5..15.
  boulder(Q + Vec2{bits(v, 12), bits(v, 17)} * 52, 5 + 10 * fu(v >> 22) / 1023, v >> 10, kStone);
}

}  // namespace

void AsteroidArt::pad(const Ctx& c, const Site& s) const {
  // The centre of a 5×5-cell block from the site's corner at 40 units per cell: x = 10 gives 500.
  // w and h are not read.
  const Vec2 C{(fl(s.x) + 2.5f) * 40, (fl(s.y) + 2.5f) * 40};
  const float time = c.time;
  gfx::ellipse(C.x + 6, C.y + 6, 96, 92, gfx::alpha(kShadow, 0.4f));
  gfx::circle(C, 94, 0xff4d5355);
  gfx::circle(C, 88, 0xff585f62);
  gfx::ring(C, 72, 6, gfx::alpha(kLight, 0.6f));
  gfx::ring(C, 44, 2.5f, gfx::alpha(0xffeae3dd, 0.45f));
  // Four marks at 0°, 90°, 180° and 270°, between radii 50 and 64.
  for (int k = 0; k < 4; ++k) {
    const Vec2 d = unit(fl(k) * zor::kPi / 2);
    gfx::line(C + d * 50, C + d * 64, 5, gfx::alpha(0xffeae3dd, 0.45f));
  }
  gfx::circle(C + Vec2{-30, -34}, 14, gfx::alpha(0xff33383a, 0.5f));
  gfx::circle(C + Vec2{10, 6}, 34, gfx::alpha(0xff292c2e, 0.35f));
  // chase steps once per tenth of a second through 0..11; a non-finite time gives 0 instead of
  // passing NaN or infinity to the int cast.
  const float tenths = std::trunc(10 * time);
  const int chase = std::isfinite(tenths) ? static_cast<int>(std::fmod(tenths, 12.0f)) : 0;
  for (int k = 0; k < 12; ++k) {
    const Vec2 p = C + unit(fl(k) * kTwoPi / 12) * 84;
    gfx::circle(p, 3, 0xff2e2a2a);
    // When parked (phase 0), each light is on for half of a 2 s cycle, staggered by 0.02 per
    // light. Otherwise k is lit when it equals chase or chase − 1 mod 12. The +12 and the second %
    // keep C++'s negative remainder in range: chase 0 with k 11 gives −11, then 1, so that light
    // is lit.
    const bool lit = landerPhase == 0 ? frac(0.5f * time + 0.02f * fl(k)) < 0.5f : ((chase - k) % 12 + 12) % 12 <= 1;
    if (lit) {
      gfx::circle(p, 2, kLight);
      c.glow(p, 18, gfx::alpha(kLight, 0.35f));
    } else {
      gfx::circle(p, 2, 0xff10405a);
    }
  }
  // Only phase 0 draws the lander itself here; phases 1 and 3 draw only its shadow and dust, and
  // any other phase draws just the pad.
  if (landerPhase == 0) {
    gfx::ellipse(C.x + 14, C.y + 12, 34, 22, gfx::alpha(kShadow, 0.7f));
    landerShape(C, 1, false, time);
  } else if (landerPhase == 1 || landerPhase == 3) {
    // Phase 1 rises over 7 s with a = 260 t²; phase 3 descends over 8 s, with a falling from 260
    // to 0 as the clamped t reaches 1.
    const float t = landerPhase == 1 ? landerClock / 7 : landerClock / 8;
    const float down = 1 - std::min(std::max(t, 0.0f), 1.0f);
    const float a = landerPhase == 1 ? 260 * t * t : 260 * down * down;
    // d fades the shadow from 1 on the pad to 0 at a ≥ 200, and sd adds a faster-growing drift: at
    // a = 65, d = 0.675, the shadow scale k = 0.87 and sd ≈ 14.1.
    const float d = std::clamp(1 - a / 200, 0.0f, 1.0f), sd = a * a / 300;
    const float k = 0.6f + 0.4f * d;
    gfx::ellipse(C.x + 14 + 0.45f * a + 0.95f * sd, C.y + 12 + 0.35f * a + 0.3f * sd, 34 * k, 22 * k,
                 gfx::alpha(kShadow, 0.6f * d));
    // Three dust rings a third of a cycle apart grow from radius 30 to 110 every 1/1.4 s, thinning
    // and fading as they grow, and vanish with d.
    for (int i = 0; i < 3; ++i) {
      const float f = frac(1.4f * time + fl(i) / 3);
      gfx::ring(C, 30 + 80 * f, 1 + 6 * (1 - f), gfx::alpha(0xff8c969a, 0.35f * d * (1 - f)));
    }
  }
}

void AsteroidArt::site(const Ctx& c, const Site& s) const {
  // The site's corner in world units, 40 per cell; Pad and Crater ignore it and use their own
  // centres.
  const float X = fl(s.x) * 40, Y = fl(s.y) * 40;
  switch (s.kind) {
    case SiteKind::Pad: pad(c, s); break;
    case SiteKind::Solar: solar(c, s, X, Y); break;
    case SiteKind::Dish: dish(c, s, X, Y); break;
    case SiteKind::Mast: mast(c, s, X, Y); break;
    case SiteKind::Tanks: tanks(X, Y); break;
    case SiteKind::Rocks: rocks(s, X, Y); break;
    case SiteKind::Crater: crater(s.centre, s.radius, 0xff3f3e3e); break;
  }
}

namespace asteroid {

void astronaut(Vec2 P, float D, float C, float k, int n, float q) {
  // Lift enlarges the figure, so lift 7 gives M = 1.245; the shadow below shifts further away and
  // shrinks as lift grows.
  const float M = 1 + 0.035f * C;
  const Vec2 f = unit(D), s{-std::sin(D), std::cos(D)};
  // The stride swing: the feet move ±w along f, and each arm swings against the foot on its own
  // side.
  const float w = 3.2f * std::sin(2 * q);
  const gfx::Color grey = gfx::alpha(0xffbab0a9, k), white = gfx::alpha(0xffeee9e6, k);
  gfx::ellipse(P.x + 2 + 0.75f * C, P.y + 2 + 0.6f * C, 6.5f - 0.2f * C, 5.5f - 0.2f * C, gfx::alpha(kShadow, 0.55f * k));
  const Vec2 step = (f * w + s * 2.4f) * M;
  gfx::box(P + step, 4.4f * M, 3 * M, D, grey);
  gfx::box(P - step, 4.4f * M, 3 * M, D, grey);
  gfx::line(P + s * (4.6f * M), P + (f * (-0.8f * w) + s * 5.4f) * M, 2.4f * M, white);
  gfx::line(P - s * (4.6f * M), P + (f * (0.8f * w) - s * 5.4f) * M, 2.4f * M, white);
  gfx::box(P, 6 * M, 11 * M, D, grey);
  gfx::box(P - f * (0.4f * M), 5 * M, 10 * M, D, white);
  const Vec2 pack = P - f * (3.8f * M);
  gfx::box(pack, 4 * M, 8 * M, D, gfx::alpha(0xffcfc8c3, k));
  // A narrow stripe down the pack, in one of the four band colours.
  gfx::box(pack, 1.4f * M, 8 * M, D, gfx::alpha(kBands[n & 3], k));
  gfx::circle(P + f * (0.8f * M), 4.5f * M, grey);
  gfx::circle(P + f * (0.6f * M) - Vec2{0.4f * M, 0.4f * M}, 3.8f * M, white);
  gfx::circle(P + f * (2.3f * M), 2.6f * M, gfx::alpha(0xff3aa2d9, k));
  gfx::circle(P + (f * 2.6f - s) * M, 0.8f * M, gfx::alpha(kWhite, 0.8f * k));
}

}  // namespace asteroid

void AsteroidArt::ground(const Ctx& c) const {
  const Renderer::Bounds& b = c.bounds;
  // Sites are drawn first, so tracks, rovers and walkers are drawn over them.
  for (const Site& s : sites) {
    const float X = fl(s.x) * 40, Y = fl(s.y) * 40;
    // Culls by the site's rectangle against the view widened by 120, except that a site may start
    // up to 160 below the view's bottom edge.
    if (X > b.maxX + 120 || X + fl(s.w) * 40 < b.minX - 120 || Y > b.maxY + 160 || Y + fl(s.h) * 40 < b.minY - 120)
      continue;
    // Written negated so that a NaN rock also skips the site; a site needs rock of at least 0.9.
    if (!(s.rock >= 0.9f)) continue;
    site(c, s);
  }

  // Tracks are drawn for every rover with two or more trail points, with no view test, in a pass
  // before any rover body.
  for (const Rover& r : rovers) {
    if (r.count <= 1) continue;
    const float k = std::min(r.fade, 1.0f);
    for (int i = 1; i < r.count; ++i) {
      // trail is read as a 40-slot ring backwards from slot head − 1; step i joins the points i −
      // 1 and i back from it, so head 5 with i = 1 joins slots 4 and 3.
      const Vec2 newer = r.trail[static_cast<std::size_t>((r.head + 39 - (i - 1)) % 40)];
      const Vec2 older = r.trail[static_cast<std::size_t>((r.head + 39 - i) % 40)];
      const Vec2 d = newer - older;
      const float len = zor::length(d);
      // Coincident points give a zero normal, which collapses both wheel lines onto the segment
      // instead of dividing by zero.
      const Vec2 nrm = len > 1e-6f ? Vec2{-d.y, d.x} / len : Vec2{};
      // Older segments fade linearly: i = 1 gets 0.273 of the rover's fade and i = 39 gets 0.007.
      const gfx::Color tone = gfx::alpha(kShadow, k * (1 - fl(i) / 40) * 0.28f);
      gfx::line(older + nrm * 9, newer + nrm * 9, 3, tone);
      gfx::line(older - nrm * 9, newer - nrm * 9, 3, tone);
    }
  }

  for (const Rover& r : rovers) {
    if (!inView(b, r.pos, 60)) continue;
    const float k = std::min(r.fade, 1.0f), A = std::atan2(r.dir.y, r.dir.x);
    const Vec2 f = r.dir, s{-f.y, f.x};
    // The body bobs by 0.6 units in world y, at 9 rad per unit of age.
    const Vec2 Q = r.pos + Vec2{0, 0.6f * std::sin(9 * r.age)};
    // at(a, bb) maps rover-local offsets, a forward and bb sideways, into world points.
    auto at = [&](float a, float bb) { return Q + f * a + s * bb; };
    auto part = [&](Vec2 p, float w, float h, gfx::Color col) { gfx::box(p, w, h, A, gfx::alpha(col, k)); };
    gfx::box(Q + Vec2{5, 4}, 32, 22, A, gfx::alpha(kShadow, 0.5f * k));
    // Six wheels, at forward offsets −12, 0 and 12 on both sides.
    for (const float a : {-12.0f, 0.0f, 12.0f})
      for (const float side : {-12.0f, 12.0f}) part(at(a, side), 9, 5, 0xff282320);
    part(at(0, 0), 32, 20, 0xffc7bfb9);
    part(at(-5, 0), 18, 16, 0xff58321f);
    part(at(-5, 0), 1.2f, 16, 0xffa06a4a);
    part(at(10, 0), 9, 16, 0xff92867e);
    part(at(12, 0), 3, 13, 0xff30221a);
    const Vec2 mastFoot = at(-12, 6);
    gfx::line(mastFoot, mastFoot + Vec2{9, 7}, 1, gfx::alpha(kShadow, 0.5f * k));
    gfx::circle(mastFoot, 1.5f, gfx::alpha(0xffbdb2aa, k));
    // The lamp is on for 20% of a cycle of about 0.77 s, phased by seed % 100 in hundredths.
    const bool blink = frac(1.3f * c.time + fl(static_cast<int>(r.seed % 100)) * 0.01f) < 0.2f;
    gfx::circle(at(-2, 7), 1.6f, gfx::alpha(blink ? kLight : 0xff10405a, k));
    gfx::circle(at(16, 5), 1.6f, gfx::alpha(0xffbae6ff, k));
    gfx::circle(at(16, -5), 1.6f, gfx::alpha(0xffbae6ff, k));
    c.glow(Q + f * 34, 26, gfx::alpha(0xffbae6ff, 0.14f * k));
    // Two dust puffs half a cycle apart, two cycles per unit of age, drift from 18 to 26 behind
    // the rear corners while they grow from 3 to 7 and fade.
    const float p1 = frac(2 * r.age), p2 = frac(2 * r.age + 0.5f);
    gfx::circle(at(-(18 + 8 * p1), -12), 3 + 4 * p1, gfx::alpha(0xff7c868a, k * (1 - p1) * 0.3f));
    gfx::circle(at(-(18 + 8 * p2), 12), 3 + 4 * p2, gfx::alpha(0xff7c868a, k * (1 - p2) * 0.3f));
  }

  for (const Walkers& g : walkers) {
    if (!inView(b, g.pos, 60)) continue;
    const float k = std::min(g.fade, 1.0f), A = std::atan2(g.dir.y, g.dir.x);
    const Vec2 s{-g.dir.y, g.dir.x};
    for (int i = 0; i < g.count; ++i) {
      // Members trail 17 units apart behind the leader and weave up to ±7 sideways by sin(2.3 i).
      const Vec2 p = g.pos - g.dir * (17 * fl(i)) + s * (7 * std::sin(2.3f * fl(i)));
      // Each member's stride phase lags the one before by 0.37π.
      const float q = (0.37f * fl(i) + g.stride) * zor::kPi;
      const bool stopped = g.pause > 0;
      // While paused, members stand with no lift and sway their heading by up to 2 rad, each on
      // its own phase; while moving, they bob with lift 7|sin q|.
      const float facing = stopped ? A + 2 * std::sin(0.7f * c.time + fl(i)) : A;
      const float lift = stopped ? 0 : 7 * std::fabs(std::sin(q));
      astronaut(p, facing, lift, k, static_cast<int>((static_cast<u32>(i) + g.seed) & 3), q);
    }
  }
}

}  // namespace art

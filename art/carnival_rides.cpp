// The Carnival's big rides, seen from straight above in the blocks that lie
// wholly outside the level: the ferris wheel, the big top, the carousel, the
// roller coaster and the booth row. Raised parts are drawn larger the higher
// they stand and lowest first; lamps go to the backdrop's queues.
#include <algorithm>
#include <cmath>

#include "art/carnival_internal.h"

namespace art {

using namespace carnival;

namespace {

// Frame colours of the ferris wheel: spokes above the hub use kFrame, lower spokes and the legs
// kFrameDark.
constexpr gfx::Color kFrame = 0xff80505a;
constexpr gfx::Color kFrameDark = 0xff42272e;
constexpr gfx::Color kBrass = 0xff40a0c9;
// Colour of unlit bulbs on the carousel and the booth row.
constexpr gfx::Color kDimLamp = 0xff30506a;

float fl(int v) { return static_cast<float>(v); }

// Whole steps of a clock, for lamps that chase.
long long steps(float t, float perSecond) { return static_cast<long long>(std::floor(perSecond * t)); }

// int(t / 7) % 5 without a negative index for a clock below zero.
int everySeven(float t) {
  // In C++ % keeps the dividend's sign, so t = -8 gives -1, which becomes 4.
  const int k = static_cast<int>(t / 7) % 5;
  return k < 0 ? k + 5 : k;
}

// A cabin's height above ground and its slot on the wheel, sorted so the lowest are drawn first.
struct Cabin {
  float height;
  int index;
};

// Insertion sort keeps equal heights in index order on every platform.
void sortCabins(Cabin* c, int n) {
  for (int i = 1; i < n; ++i) {
    const Cabin v = c[i];
    int j = i - 1;
    while (j >= 0 && c[j].height > v.height) {
      c[j + 1] = c[j];
      --j;
    }
    c[j + 1] = v;
  }
}

// Wrapped into -pi..pi, so the hills repeat every turn.
float gauss(float x, float w) {
  // Returns exp(-(x/w)^2) of the wrapped x: 1 at 0, about 0.37 at ±w, and gauss(2π, w) equals
  // gauss(0, w).
  float r = std::fmod(x + zor::kPi, kTwoPi);
  if (r < 0) r += kTwoPi;
  const float xp = r - zor::kPi;
  return std::exp(-(xp / w) * (xp / w));
}

}  // namespace

void CarnivalArt::ferrisWheel(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const {
  const float t = c.time;
  // The wheel stands upright in the plane of d, along x or y by bit 3 of f; seen from above its
  // rim folds onto a line, rim angle a lying 150 cos a along d at height 184 - 150 sin a, so
  // between 34 and 334.
  const Vec2 d = (f & 8) == 0 ? Vec2{1, 0} : Vec2{0, 1};
  const float phi = std::atan2(d.y, d.x);
  const Vec2 n{d.y, -d.x}, across{-d.y, d.x};
  // B is 260 px in from the corner on each axis, less kShadowStep × 101.2.
  const Vec2 B{corner.x + 260 - 42.504f, corner.y + 260 - 52.624f};
  // The wheel turns at 0.09 rad/s from a per-block start angle of f % 100 radians.
  const float rho = fu(f % 100) + 0.09f * t;
  // The accent colour steps through the five bulb colours every 7 s.
  const int tint = everySeven(t);
  const gfx::Color c2 = kBulbs[tint];
  auto height = [](float a) { return 184 - 150 * std::sin(a); };
  auto rimAt = [&](float a) { return B + d * (150 * std::cos(a)); };
  auto shadowAt = [&](float a) { return rimAt(a) + kShadowStep * height(a); };
  // hubShadow is B moved by kShadowStep at the hub's height of 184: 0.42 × 184 = 77.28 and 0.52 ×
  // 184 = 95.68.
  const Vec2 hubShadow = B + Vec2{77.28f, 95.68f};

  gfx::glow(hubShadow, 225, gfx::alpha(gfx::mix(kWarm, c2, 0.4f), 0.1f));
  // The rim's shadow as a 48-segment loop plus an inner loop at 62% of the way from the hub's
  // shadow; each point is shifted in proportion to its height.
  for (int i = 1; i <= 48; ++i) {
    const float a0 = kTwoPi * fl(i - 1) / 48, a1 = kTwoPi * fl(i) / 48;
    const Vec2 q0 = shadowAt(a0), q1 = shadowAt(a1);
    gfx::line(q0, q1, 4, kShadow);
    gfx::line(hubShadow + (q0 - hubShadow) * 0.62f, hubShadow + (q1 - hubShadow) * 0.62f, 2, kShadow);
  }
  for (int i = 0; i < 16; ++i) gfx::line(hubShadow, shadowAt(rho + kTwoPi * fl(i) / 16), 1.6f, kShadow);
  // Shadows of the four legs, from feet on the ground 128 px along d and 19 px to either side, up
  // to the axle's shadow.
  gfx::line(B - d * 128 + n * 19, hubShadow + n * 19, 3, kShadow);
  gfx::line(B + d * 128 + n * 19, hubShadow + n * 19, 3, kShadow);
  gfx::line(B - d * 128 - n * 19, hubShadow - n * 19, 3, kShadow);
  gfx::line(B + d * 128 - n * 19, hubShadow - n * 19, 3, kShadow);
  for (int k = 0; k < 12; ++k) {
    const float a = rho + kTwoPi * fl(k) / 12, w = 2.5f * std::sin(1.1f * t + 0.9f * fl(k));
    // Cabins hang 16 below the rim, so their shadows use height(a) - 16, and they swing up to 2.5
    // px along d with the same sine the cabins use.
    gfx::box(B + d * (150 * std::cos(a) + w) + kShadowStep * (height(a) - 16), 15, 17, phi, kShadow);
  }

  // The base platform, turned by phi to follow d, with slats every 11 px and two rails.
  gfx::box(B, 86, 66, phi, 0xff20141e);
  gfx::box(B, 82, 62, phi, 0xff30222e);
  for (int j = -33; j <= 33; j += 11)
    gfx::line(B + d * fl(j) - across * 31, B + d * fl(j) + across * 31, 1, 0xff261a24);
  gfx::line(B - d * 41 + n * 31, B + d * 41 + n * 31, 2, gfx::scale(kBrass, 0.7f));
  gfx::line(B - d * 41 - n * 31, B + d * 41 - n * 31, 2, gfx::scale(kBrass, 0.7f));

  // A small building 74 px along d and 60 across from the hub, its shadow offset for a height of
  // 16 (6.72, 8.32), with a light 18 px further across.
  const Vec2 K = B + d * 74 + across * 60;
  gfx::box(K + Vec2{6.72f, 8.32f}, 26, 22, phi, kShadow);
  gfx::box(K, 26, 22, phi, 0xff22184a);
  gfx::box(K - Vec2{1.5f, 1.5f}, 20, 16, phi, 0xff32246a);
  light(K + across * 18, 46, gfx::alpha(kWarm, 0.25f));

  // The two A-frames stand 19 px to each side of the wheel's plane, legs running from the feet to
  // the axle.
  for (float s : {19.0f, -19.0f}) {
    const Vec2 foot0 = B - d * 128 + n * s, foot1 = B + d * 128 + n * s;
    gfx::circle(foot0, 4.5f, 0xff20141a);
    gfx::circle(foot1, 4.5f, 0xff20141a);
    gfx::line(foot0, B + n * s, 5, kFrameDark);
    gfx::line(foot1, B + n * s, 5, kFrameDark);
    gfx::line(B - d * 70.4f + n * s, B + d * 70.4f + n * s, 2, kFrameDark);
  }
  gfx::line(B + n * 22, B - n * 22, 6, kFrame);

  // Scales cabin k by height so higher ones look nearer: s = 1 + (height - 16) / 900, about 1.02
  // at the bottom (34) and 1.35 at the top (334). Since 7k ≡ 2k mod 5, the lamp test picks one
  // residue of k mod 5, two or three of the twelve cabins.
  auto cabin = [&](const Cabin& cb) {
    const int k = cb.index;
    const float a = rho + kTwoPi * fl(k) / 12;
    const Vec2 p = B + d * (150 * std::cos(a) + 2.5f * std::sin(1.1f * t + 0.9f * fl(k)));
    const float s = 1 + (cb.height - 16) / 900;
    const gfx::Color col = kCabins[k % 4];
    gfx::box(p, 15 * s, 17 * s, phi, gfx::scale(col, 0.55f));
    gfx::box(p - Vec2{s, s}, 12 * s, 14 * s, phi, gfx::scale(col, 0.95f));
    gfx::circle(p, 1.6f * s, kBrass);
    if ((static_cast<int>(f % 5) + 7 * k) % 5 == 0) light(p, 16, gfx::alpha(kWarm, 0.25f));
  };
  Cabin cabins[12];
  // Sorting lets the loop draw the cabins below the hub (height under 184) before the rim and
  // spokes and the others after, so the frame sits between lower and upper cabins.
  for (int k = 0; k < 12; ++k) cabins[k] = {height(rho + kTwoPi * fl(k) / 12), k};
  sortCabins(cabins, 12);
  int next = 0;
  while (next < 12 && cabins[next].height < 184) cabin(cabins[next++]);

  // Two rim rails 12 px to either side of the wheel's plane, the second darker.
  gfx::line(B - d * 150 + n * 12, B + d * 150 + n * 12, 3, kFrame);
  gfx::line(B - d * 150 - n * 12, B + d * 150 - n * 12, 3, gfx::scale(kFrame, 0.75f));
  for (int i = 0; i < 16; ++i) {
    const float a = rho + kTwoPi * fl(i) / 16;
    // Spokes above the hub are thicker and lighter, being nearer the viewer.
    const bool high = height(a) > 184;
    gfx::line(rimAt(a) + n * 12, rimAt(a) - n * 12, high ? 2.2f : 1.4f, high ? kFrame : kFrameDark);
  }
  while (next < 12) cabin(cabins[next++]);

  gfx::circle(B, 9, kFrame);
  bulb(B, 4, kWarm);
  light(B, 50, gfx::alpha(kWarm, 0.3f));
  // 36 bulb pairs run round both rims; every third takes the next palette colour, and z is a wave
  // travelling round at 4 rad/s. A bulb stays dim unless z > 0.1, and the negated test also keeps
  // a NaN z dim.
  for (int m = 0; m < 36; ++m) {
    const float a = rho + kTwoPi * fl(m) / 36;
    const gfx::Color L = kBulbs[(tint + (m % 3 == 0 ? 1 : 0)) % 5];
    const float z = std::sin(0.7f * fl(m) - 4 * t);
    const bool high = height(a) > 184;
    for (const Vec2 R : {rimAt(a) + n * 12, rimAt(a) - n * 12}) {
      if (!(z > 0.1f)) {
        bulb(R, 2, gfx::scale(L, 0.3f));
      } else if (high) {
        bulb(R, 2.8f, L);
        light(R, 13, gfx::alpha(L, 0.45f * z));
      } else {
        bulb(R, 2.2f, gfx::scale(L, 0.6f));
        light(R, 13, gfx::alpha(L, 0.2f * z));
      }
    }
  }
  // A wide, faint light in the 7-second accent colour over the whole ride.
  light(B, 210, gfx::alpha(c2, 0.05f));
}

void CarnivalArt::bigTop(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const {
  const float t = c.time;
  const Vec2 C{corner.x + 260 - 25.2f, corner.y + 260 - 31.2f};
  // The plan is a stadium: poles 72 px either side of C, a half-circle of radius 150 round each,
  // joined by straight sides. o[0..10] run in 18-degree steps from the top of the right arc round
  // to its bottom, o[11..21] from the bottom of the left arc back to its top.
  const Vec2 P1 = C - Vec2{72, 0}, P2 = C + Vec2{72, 0};
  // Only the first two canvas sets can be chosen, by bit 9 of f.
  const Canvas& K = kCanvas[(f >> 9) & 1];
  constexpr float kStep = zor::kPi / 10;  // 18 degrees
  Vec2 o[22];
  for (int i = 0; i <= 10; ++i) {
    o[i] = P2 + Vec2{std::sin(kStep * fl(i)), -std::cos(kStep * fl(i))} * 150;
    o[11 + i] = P1 + Vec2{-std::sin(kStep * fl(i)), std::cos(kStep * fl(i))} * 150;
  }

  gfx::glow(C + Vec2{25.2f, 31.2f}, 345, gfx::alpha(kWarm, 0.07f));
  // The hull gathers the outline on the ground, the outline raised 46 (19.32, 23.92) and both pole
  // tops at 170 (71.4, 88.4); Shade fills only their convex hull.
  Shade shade;
  for (const Vec2 p : o) {
    shade.add(p);
    shade.add(p + Vec2{19.32f, 23.92f});
  }
  shade.add(P1 + Vec2{71.4f, 88.4f});
  shade.add(P2 + Vec2{71.4f, 88.4f});
  shade.draw(kShadow);
  // A guy rope from every other outline point runs 34 px straight out from its pole and ends in a
  // small stake.
  for (int i = 0; i <= 20; i += 2) {
    const Vec2 from = i <= 10 ? P2 : P1;
    const Vec2 end = o[i] + unit(o[i] - from) * 34;
    gfx::line(o[i], end, 1, gfx::alpha(0xff7a8e9c, 0.35f));
    gfx::rect(end.x - 1.5f, end.y - 1.5f, 3, 3, 0xff1e2a3a);
  }

  // An entrance 56 by 46 px on the bottom edge, its shadow offset for a height of 30 (12.6, 15.6),
  // with a light 212 px below C.
  const Vec2 E{C.x - 28, C.y + 142};
  gfx::rect(E.x + 12.6f, E.y + 15.6f, 56, 46, kShadow);
  for (int j = 0; j < 4; ++j) gfx::rect(E.x + 14 * fl(j), E.y, 14, 46, gfx::scale(j % 2 ? K.b : K.a, 0.7f));
  gfx::gradientV(E.x, E.y, 56, 46, gfx::alpha(kBlack, 0), gfx::alpha(kBlack, 0.3f));
  gfx::rect(E.x, E.y + 44, 56, 2, K.trim);
  light({C.x, C.y + 212}, 80, gfx::alpha(kWarm, 0.3f));

  // Each half-circle is a fan of ten panels from its pole; m is a panel's outward direction,
  // mid-way across its 18 degrees, and the left fan adds π as it faces the other way.
  for (int j = 0; j < 10; ++j) {
    const gfx::Color col = j % 2 ? K.b : K.a;
    const float m = (fl(j) + 0.5f) * zor::kPi / 10 - zor::kPi / 2;
    gfx::tri(P2, o[j], o[j + 1], gfx::scale(col, shadeOf(m)));
    gfx::tri(P1, o[11 + j], o[12 + j], gfx::scale(col, shadeOf(m + zor::kPi)));
  }
  // The straight middle is cut into five strips; the lower half uses shadeOf(π/2) = 0.52787 and
  // the upper half shadeOf(-π/2) = 0.95213.
  for (int k = 0; k < 5; ++k) {
    const gfx::Color col = k % 2 ? K.a : K.b;
    const float xa = P2.x + (P1.x - P2.x) * fl(k) / 5, xb = P2.x + (P1.x - P2.x) * fl(k + 1) / 5;
    gfx::quad({xa, C.y}, {xb, C.y}, {xb, C.y + 150}, {xa, C.y + 150}, gfx::scale(col, 0.52787f));
    gfx::quad({xa, C.y}, {xb, C.y}, {xb, C.y - 150}, {xa, C.y - 150}, gfx::scale(col, 0.95213f));
  }
  gfx::line(P1, P2, 2, gfx::alpha(kWhite, 0.12f));
  // Wrapping index 21 back to 0 closes the trim.
  for (int i = 0; i < 22; ++i) gfx::line(o[i], o[(i + 1) % 22], 2, K.trim);

  // Eight strings, four fanning from each pole 0.28π apart; a bulb is lit when k + j - chase
  // divides by 3, which % reports as 0 for negatives too, so every third bulb glows and the
  // pattern steps 5 times a second.
  const long long chase = steps(t, 5);
  for (int k = 0; k < 8; ++k) {
    const Vec2 O = k < 4 ? P2 : P1;
    const float alpha = 0.28f * zor::kPi * fl(k & 3) + (k < 4 ? -1.3194689f : 1.8221238f);
    const Vec2 span = dir(alpha) * 196;
    gfx::line(O, O + span, 1, 0xff24181e);
    const gfx::Color L = kBulbs[k % 5];
    for (int j = 0; j < 10; ++j) {
      // Ten bulbs per string at (j + 0.7) / 10.7 of its 196 px, the last stopping short of the
      // end.
      const Vec2 p = O + span * ((fl(j) + 0.7f) / 10.7f);
      if ((k + j - chase) % 3 == 0) {
        bulb(p, 2.6f, L);
        light(p, 14, gfx::alpha(L, 0.4f));
      } else {
        bulb(p, 2, gfx::scale(L, 0.35f));
      }
    }
  }
  // Each pole's flag tip sways with a sine, the poles 1.9 rad apart and the phase shifted per
  // block by f % 9.
  const float sway = 4 * t + fu(f % 9);
  for (int pole = 0; pole < 2; ++pole) {
    const Vec2 at = pole == 0 ? P1 : P2;
    const float w = std::sin(sway + (pole == 0 ? 0.0f : 1.9f));
    gfx::tri({at.x, C.y - 4}, {at.x, C.y + 4}, {at.x + 26 + 3 * w, C.y + 4 * w}, K.trim);
    gfx::circle(at, 4.5f, kBrass);
  }
  light(C, 260, gfx::alpha(K.a, 0.05f));
}

void CarnivalArt::carousel(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const {
  const float t = c.time;
  // C is 260 px in from the corner less kShadowStep × 50 (21, 26).
  const Vec2 C{corner.x + 260 - 21, corner.y + 260 - 26};
  const Canvas& K = kCanvas[(f >> 7) % 3];
  // The platform turns at 0.45 rad/s from a per-block start of f % 50 radians.
  const float rho = 0.45f * t + fu(f % 50);

  gfx::glow(C + Vec2{16.8f, 20.8f}, 300, gfx::alpha(kWarm, 0.09f));
  Shade shade;
  // The hull takes the platform's edge on the ground, the canopy's edge of radius 110 at height
  // 104 (43.68, 54.08) and the centre pole's top at 138 (57.96, 71.76).
  for (int i = 0; i < 24; ++i) {
    const Vec2 u = dir(kTwoPi * fl(i) / 24);
    shade.add(C + u * 150);
    shade.add(C + u * 110 + Vec2{43.68f, 54.08f});
  }
  shade.add(C + Vec2{57.96f, 71.76f});
  shade.draw(kShadow);

  gfx::circle(C, 154, 0xff18121e);
  gfx::circle(C, 150, 0xff302c3e);
  // Thirty floor boards from radius 60 to the platform's edge turn with it.
  for (int i = 0; i < 30; ++i) {
    const Vec2 u = dir(rho + kTwoPi * fl(i) / 30);
    gfx::line(C + u * 60, C + u * 150, 1, 0xff24202e);
  }
  gfx::ring(C, 148, 3, gfx::scale(kBrass, 0.7f));

  // Twelve horses ride at radius 131 facing along the circle, theta being a quarter turn past a;
  // each bobs with b between 31 and 45, is scaled by 1 + b / 500 and casts its shadow 0.4 b away.
  for (int k = 0; k < 12; ++k) {
    const float a = rho + kTwoPi * fl(k) / 12;
    const Vec2 p = C + dir(a) * 131;
    const float b = 38 + 7 * std::sin(2.2f * t + 1.3f * fl(k)), s = 1 + b / 500;
    const gfx::Color H = kHorses[k & 3];
    const float theta = a + zor::kPi / 2;
    // e points along the horse and q a quarter turn from it; legs, tail, neck and head are laid
    // out on these two axes.
    const Vec2 e = dir(theta), q{std::sin(theta), -std::cos(theta)};
    const gfx::Color leg = gfx::scale(H, 0.7f);
    gfx::circle(p + kShadowStep * (0.4f * b), 7, gfx::alpha(kBlack, 0.3f));
    gfx::line(p + (e * 6 + q * 2.5f) * s, p + (e * 12 + q * 3.5f) * s, 1.6f * s, leg);
    gfx::line(p + (e * -6 + q * 2.5f) * s, p + (e * -12 + q * 3) * s, 1.6f * s, leg);
    gfx::line(p + (e * 6 - q * 2.5f) * s, p + (e * 12 - q * 3.5f) * s, 1.6f * s, leg);
    gfx::line(p + (e * -6 - q * 2.5f) * s, p + (e * -12 - q * 3) * s, 1.6f * s, leg);
    gfx::line(p - e * (8 * s), p - e * (14 * s), 2 * s, gfx::scale(H, 0.5f));
    gfx::box(p, 14 * s, 7 * s, theta, H);
    gfx::circle(p + e * (7 * s), 3.5f * s, H);
    gfx::circle(p - e * (7 * s), 3.5f * s, H);
    gfx::line(p + e * (9 * s), p + e * (15 * s), 3.6f * s, H);
    gfx::box(p + e * (17 * s), 5.5f * s, 3.4f * s, theta, H);
    gfx::line(p + e * (8 * s), p + e * (14.5f * s), 1.2f * s, gfx::scale(H, 0.45f));
    gfx::box(p - e * (0.5f * s), 5 * s, 8 * s, theta, 0xff3f30c0);
    gfx::circle(p, 1.6f * s, 0xff70c0e0);
  }

  // Sixteen canopy panels of radius 110 turn with the platform, each shaded by the direction of
  // its middle.
  for (int i = 0; i < 16; ++i) {
    const float a0 = rho + kTwoPi * fl(i) / 16, a1 = rho + kTwoPi * fl(i + 1) / 16;
    const gfx::Color col = i % 2 ? K.b : K.a;
    gfx::tri(C, C + dir(a0) * 110, C + dir(a1) * 110, gfx::scale(col, shadeOf((a0 + a1) / 2)));
  }
  gfx::ring(C, 110, 2.5f, K.trim);
  // 28 bulbs round the canopy rim alternate lit and dim, the pattern stepping 6 times a second.
  const long long chase = steps(t, 6);
  for (int i = 0; i < 28; ++i) {
    const Vec2 p = C + dir(rho + kTwoPi * fl(i) / 28) * 111;
    if ((i - chase) % 2 == 0) {
      bulb(p, 2.6f, kWarm);
      light(p, 14, gfx::alpha(kWarm, 0.4f));
    } else {
      bulb(p, 2, kDimLamp);
    }
  }
  const float w = std::sin(4 * t);
  gfx::tri({C.x, C.y - 3}, {C.x, C.y + 3}, {C.x + 20 + 2 * w, C.y + 3 * w}, K.a);
  gfx::circle(C, 6, kBrass);
  gfx::circle(C - Vec2{1.5f, 1.5f}, 2.5f, gfx::scale(kBrass, 1.4f));
  light(C, 220, gfx::alpha(kWarm, 0.07f));
}

void CarnivalArt::coaster(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const {
  const float t = c.time;
  const Vec2 C{corner.x + 260 - 21, corner.y + 260 - 26};
  // The track is a figure eight from sin a and sin 2a, 410 by 300 px, mirrored across x by bit 0
  // of f. H is 22 plus three wrapped hills, the first about 152 high near a = 0.1; since gauss
  // wraps, H like P repeats every 2π and the loop closes.
  const float sigma = (f & 1) ? -1.0f : 1.0f;
  auto P = [&](float a) { return C + Vec2{205 * sigma * std::sin(a), 150 * std::sin(2 * a)}; };
  auto H = [](float a) {
    return 22 + 130 * gauss(a - 0.1f, 0.6f) + 55 * gauss(a - 2, 0.4f) + 40 * gauss(a - 4.3f, 0.35f);
  };
  constexpr int kSamples = 96;
  Vec2 pts[kSamples + 1], shadows[kSamples + 1], normals[kSamples + 1];
  float heights[kSamples + 1];
  // 97 samples, so sample 96 repeats sample 0 and the last segment closes the loop; each normal is
  // 5 px across a tangent taken by central difference.
  for (int i = 0; i <= kSamples; ++i) {
    const float a = kTwoPi * fl(i) / kSamples;
    pts[i] = P(a);
    heights[i] = H(a);
    shadows[i] = pts[i] + kShadowStep * heights[i];
    const Vec2 along = unit(P(a + 0.01f) - P(a - 0.01f));
    normals[i] = Vec2{-along.y, along.x} * 5;
  }
  const Vec2 St = C + Vec2{87.61287f * sigma, -115.914665f};
  const float phiS = std::atan2(3.899856f, -3.72397f * sigma);

  struct Car {
    Vec2 pos;
    Vec2 heading;
    float height;
  };
  Car cars[5];
  // u runs near 0.42 rad/s with a sine wobble, so the train speeds up and slows; cars trail the
  // lead car at 0.07 rad steps against the travel direction. fmod can still leave a negative a,
  // but P and H repeat every 2π, so the car lands in the right place.
  const float u = 0.42f * t + 0.12f * std::sin(0.42f * t) + fu(f % 60);
  for (int m = 0; m < 5; ++m) {
    const float a = std::fmod(sigma * u - 0.07f * sigma * fl(m) + 16 * zor::kPi, kTwoPi);
    // The heading is a small step ahead in the travel direction, so each car points the way it
    // moves.
    cars[m] = {P(a), unit(P(a + 0.02f * sigma) - P(a)), H(a)};
  }
  auto angleOf = [](Vec2 e) { return std::atan2(e.y, e.x); };

  gfx::glow(C + Vec2{25.2f, 31.2f}, 300, gfx::alpha(0xffc08a9a, 0.06f));
  for (int i = 0; i < kSamples; ++i)
    gfx::quad(shadows[i] + normals[i], shadows[i + 1] + normals[i + 1], shadows[i + 1] - normals[i + 1],
              shadows[i] - normals[i], kShadow);
  // Posts stand at every third sample higher than 30 px; their shadows run from beside the track
  // down to the track's shadow.
  for (int i = 0; i < kSamples; i += 3) {
    if (!(heights[i] > 30)) continue;
    gfx::line(pts[i] - normals[i] * 1.7f, shadows[i] - normals[i], 1.4f, kShadow);
    gfx::line(pts[i] + normals[i] * 1.7f, shadows[i] + normals[i], 1.4f, kShadow);
  }
  // Car shadows use each car's track height; the station's shadow is offset for a height of 26
  // (10.92, 13.52).
  for (const Car& car : cars) gfx::box(car.pos + kShadowStep * car.height, 20, 12, angleOf(car.heading), kShadow);
  gfx::box(St + Vec2{10.92f, 13.52f}, 96, 38, phiS, kShadow);
  for (int i = 0; i < kSamples; i += 3) {
    if (!(heights[i] > 30)) continue;
    gfx::box(pts[i] - normals[i] * 1.7f, 3.5f, 3.5f, 0, 0xff54323a);
    gfx::box(pts[i] + normals[i] * 1.7f, 3.5f, 3.5f, 0, 0xff54323a);
  }

  const long long chase = steps(t, 5);
  // Draws segment i with a tie, two rails and, on every third sample, one of 32 chase bulbs;
  // widths scale by 1 + mean height / 900 and the rails brighten from 0.7 to full tone as that
  // mean rises to 150.
  auto segment = [&](int i) {
    const float hm = (heights[i] + heights[i + 1]) / 2, s = 1 + hm / 900;
    gfx::line(pts[i], pts[i + 1], 3 * s, gfx::scale(0xff54323a, 0.7f));
    gfx::line(pts[i] + normals[i] * (1.4f * s), pts[i] - normals[i] * (1.4f * s), 1.6f, 0xff54323a);
    const gfx::Color R = gfx::mix(gfx::scale(0xffc08a9a, 0.7f), 0xffc08a9a, std::clamp(hm / 150, 0.0f, 1.0f));
    gfx::line(pts[i] + normals[i] * s, pts[i + 1] + normals[i + 1] * s, 2.2f * s, R);
    gfx::line(pts[i] - normals[i] * s, pts[i + 1] - normals[i + 1] * s, 2.2f * s, gfx::scale(R, 0.8f));
    if (i % 3 != 0) return;
    const int j = i / 3;
    const gfx::Color L = kBulbs[j % 5];
    const Vec2 p = pts[i] + normals[i] * (1.6f * s);
    if ((j - chase) % 3 == 0) {
      bulb(p, 2.4f * s, L);
      light(p, 14, gfx::alpha(L, 0.45f));
    } else {
      bulb(p, 1.8f, gfx::scale(L, 0.3f));
    }
  };
  // Scales car m by its height; the lead car is brighter and carries a head lamp with a light 22
  // px ahead, the last car a tail bulb.
  auto car = [&](int m) {
    const Car& k = cars[m];
    const float s = 1 + k.height / 900, theta = angleOf(k.heading);
    const Vec2 e = k.heading;
    gfx::box(k.pos, 20 * s, 12 * s, theta, 0xff20105a);
    gfx::box(k.pos, 18 * s, 10 * s, theta, m == 0 ? 0xff5a44e8 : 0xff4834c8);
    gfx::box(k.pos - e * (4 * s), 4 * s, 7.5f * s, theta, 0xff18101a);
    gfx::box(k.pos + e * (4 * s), 4 * s, 7.5f * s, theta, 0xff18101a);
    if (m == 0) {
      bulb(k.pos + e * (9.5f * s), 2.2f, kWarm);
      light(k.pos + e * (22 * s), 34, gfx::alpha(kWarm, 0.4f));
    }
    if (m == 4) bulb(k.pos - e * (9.5f * s), 1.8f, 0xff3d4aff);
  };

  // Depth by order: segments whose mean height is under 80 and cars under 80, then the station,
  // then the higher segments and cars, so raised track passes over the station and the low track.
  for (int i = 0; i < kSamples; ++i)
    if (heights[i] + heights[i + 1] < 160) segment(i);
  for (int m = 0; m < 5; ++m)
    if (cars[m].height < 80) car(m);
  gfx::box(St, 96, 38, phiS, 0xff2a1e2a);
  gfx::box(St - dir(phiS + zor::kPi / 2) * 7, 92, 14, phiS, 0xff30206a);
  gfx::box(St, 96, 2, phiS, gfx::alpha(kWhite, 0.12f));
  light(St, 60, gfx::alpha(kWarm, 0.22f));
  for (int i = 0; i < kSamples; ++i)
    if (!(heights[i] + heights[i + 1] < 160)) segment(i);
  for (int m = 0; m < 5; ++m)
    if (!(cars[m].height < 80)) car(m);
}

void CarnivalArt::boothRow(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const {
  const long long chase = steps(c.time, 8);
  // Four booths 110 px wide at a 122 px pitch, from 22 px in and 196 px down; all shadows, offset
  // for a height of 40 (16.8, 20.8), come first so no shadow falls across a neighbour.
  for (int i = 0; i < 4; ++i)
    gfx::rect(corner.x + 22 + 122 * fl(i) + 16.8f, corner.y + 196 + 20.8f, 110, 84, kShadow);
  for (int i = 0; i < 4; ++i) {
    const float x = corner.x + 22 + 122 * fl(i), y0 = corner.y + 196;
    // Canvas sets rotate by booth, so adjacent booths never share one.
    const Canvas& K = kCanvas[(f + static_cast<unsigned>(i)) % 3];
    gfx::glow({x + 55, y0 + 110}, 70, gfx::alpha(kWarm, 0.1f));
    gfx::rect(x, y0, 110, 52, 0xff18101a);
    gfx::rect(x, y0, 110, 26, 0xff201824);
    gfx::rect(x, y0 + 25, 110, 2, 0xff28202e);
    for (int j = 0; j < 11; ++j)
      gfx::rect(x + 10 * fl(j), y0 + 52, 10, 32, gfx::scale(j % 2 ? K.b : K.a, 0.52787f));
    gfx::gradientV(x, y0 + 52, 110, 32, gfx::alpha(kBlack, 0), gfx::alpha(kBlack, 0.25f));
    for (int j = 0; j < 11; ++j)
      gfx::sector({x + 5 + 10 * fl(j), y0 + 84}, 5, 0, 180, 6, gfx::scale(j % 2 ? K.b : K.a, 0.6f));
    gfx::rect(x, y0 + 51, 110, 2, K.trim);
    for (int m = 0; m < 9; ++m) {
      const Vec2 p{x + 7 + 12 * fl(m), y0 + 82};
      // Indexing bulbs 9 i + m makes the chase run on across booth borders, every third bulb lit
      // and the pattern stepping 8 times a second.
      if ((9 * i + m - chase) % 3 == 0) {
        bulb(p, 2.6f, kWarm);
        light(p, 14, gfx::alpha(kWarm, 0.4f));
      } else {
        bulb(p, 2, kDimLamp);
      }
    }
    light({x + 55, y0 + 114}, 80, gfx::alpha(kWarm, 0.14f));
  }
}

}  // namespace art

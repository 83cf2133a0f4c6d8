// The last steps of the Station's backdrop: the craft in flight (freighters,
// shuttles, patrols of fighters, tumbling debris) in their parallax planes,
// and the equipment bolted to the outer walls (masts, dishes, radiators,
// solar arrays, and docking arms whose shuttle leaves and comes back).
#include <algorithm>
#include <cmath>

#include "art/station_internal.h"

namespace art {

using namespace station;

namespace {

// Container colours, picked per slot by (seed >> 2i) % 5.
constexpr gfx::Color kLoads[5] = {0xff28549a, 0xff80582c, 0xff7c736e, 0xff368aa8, 0xff606e3b};
// Shuttle stripe colours, picked by seed & 3.
constexpr gfx::Color kStripes[4] = {0xff2e76e0, 0xffff8b3d, 0xff3a45d9, 0xff8ac246};
constexpr gfx::Color kEngine = 0xffffd89f;
constexpr gfx::Color kBoom = 0xff68584e;

// A navigation light: full colour while on, else dimmed.
gfx::Color blink(gfx::Color c, bool on) { return on ? c : gfx::scale(c, 0.3f); }

void freighter(const Frame& f, unsigned seed, float t) {
  // Coordinates are local: the first runs along the heading (engines near −102, nose at 98) and
  // the second across it.
  f.span(-84, -4, 72, 4, 0xff5a504a);
  for (int i = 0; i < 7; ++i) {
    // A slot is left empty when (seed >> (i+12)) % 5 == 0. Each container is drawn as a body, a
    // darker lower strip and a brighter top lip.
    if ((seed >> (i + 12)) % 5 == 0) continue;
    const float a = -70 + 19.5f * fl(i);
    const gfx::Color k = kLoads[(seed >> (2 * i)) % 5];
    f.span(a, -14, a + 17, 14, k);
    f.span(a, 9, a + 17, 14, gfx::scale(k, 0.65f));
    f.span(a, -14, a + 17, -12, gfx::scale(k, 1.25f));
  }
  f.span(-98, -13, -82, 13, 0xff483f3a);
  f.span(72, -10, 88, 10, 0xffb8aea8);
  f.tri({88, -10}, {98, 0}, {88, 10}, 0xff9d928b);
  f.span(84, -6, 87, 6, gfx::alpha(0xffffe15c, 0.8f));
  // Navigation lights are on for 0.27 s of every 1.8 s, with the phase moved by 0–0.9 s per seed.
  const bool on = std::fmod(t + fu(seed % 10) * 0.1f, 1.8f) < 0.27f;
  // The light's radius keeps a 0.6 floor, so small distant freighters still show their lights.
  gfx::circle(f.at(0, -15), 0.6f + 1.8f * f.scale, blink(kRed, on));
  gfx::circle(f.at(0, 15), 0.6f + 1.8f * f.scale, blink(kGreen, on));
  // The three engine glows use additive blending. endBlend restores normal drawing for whatever
  // follows.
  gfx::beginBlend(gfx::Blend::Additive);
  for (const float b : {-7.0f, 0.0f, 7.0f}) gfx::glow(f.at(-102, b), 12 * f.scale, gfx::alpha(kEngine, 0.8f));
  gfx::endBlend();
}

void patrol(const Frame& f, unsigned seed) {
  // Three to five fighters fly in a V. k = 0 leads. Odd k go to side −1 and even k to side +1, at
  // rank m = (k+1)/2. Each rank sits 26*s further back and 22*s further out. For example, k = 3
  // sits at rank 2 on side −1, offset −52s along and −44s across.
  const int count = static_cast<int>(seed % 3) + 3;
  const float s = f.scale;
  for (int k = 0; k < count; ++k) {
    const float m = fl((k + 1) >> 1);
    const float side = k == 0 ? 0.0f : k % 2 ? -1.0f : 1.0f;
    const Frame q{f.origin - f.along * (26 * s * m) + f.side * (22 * s * side * m), f.along, f.side, s};
    // Each fighter's trail and glow are drawn before its hull, so the hull covers them.
    gfx::beginBlend(gfx::Blend::Additive);
    gfx::line(q.at(-6, 0), q.at(-46, 0), 2 * s, gfx::alpha(kEngine, 0.35f));
    gfx::glow(q.at(-7, 0), 6 * s, gfx::alpha(kEngine, 0.9f));
    gfx::endBlend();
    q.tri({13, 0}, {-8, -9}, {-4, 0}, 0xffb5a49a);
    q.tri({13, 0}, {-8, 9}, {-4, 0}, 0xff87776e);
    gfx::line(q.at(8, 0), q.at(-2, 0), 1.5f * s, 0xff3a45d9);
  }
}

void debris(Vec2 c, float s, unsigned seed, float t) {
  // The start angle is seed % 100 and the spin rate is 0.3–0.9 rad/s. The second box is pushed out
  // along theta and turns 1.3 times as fast, so the two pieces move against each other.
  const float theta = fu(seed % 100) + (0.3f + 0.1f * fu(seed % 7)) * t;
  const float b = s * fu(seed % 9 + 6);
  gfx::box(c, 2 * b, b, theta, 0xff584f4a);
  gfx::box(c + Vec2{std::cos(theta), std::sin(theta)} * b, b, 0.5f * b, 1.3f * theta, 0xff463e3a);
  // A glint shows while theta mod 2π is below 0.4, once each turn.
  if (std::fmod(theta, kTwoPi) < 0.4f) gfx::rect(c.x - 1, c.y - 1, 2, 2, gfx::alpha(kWhite, 0.7f));
}

// A beacon at a point of the equipment: lit while fmod(phase + t, period) < on.
void beacon(const Ctx& c, Vec2 at, float phase, float period, float on) {
  if (std::fmod(phase + c.time, period) < on) {
    gfx::circle(at, 2.2f, kRed);
    c.glow(at, 20, gfx::alpha(kRed, 0.5f));
  } else {
    gfx::circle(at, 2.2f, gfx::scale(kRed, 0.25f));
  }
}

// Looks the same as beacon, but the caller decides when it is lit.
void lamp(const Ctx& c, Vec2 at, gfx::Color colour, bool lit) {
  if (lit) {
    gfx::circle(at, 2.2f, colour);
    c.glow(at, 20, gfx::alpha(colour, 0.5f));
  } else {
    gfx::circle(at, 2.2f, gfx::scale(colour, 0.25f));
  }
}

void mast(const Ctx& c, const Frame& f, float ph) {
  // Two booms 62 units long, braced by a six-segment zigzag. Three cross spars narrow outward (24,
  // 20, 16 wide), and a beacon sits at the tip.
  f.span(0, 1.5f, 62, 2.5f, kBoom);
  f.span(0, -2.5f, 62, -1.5f, kBoom);
  for (int k = 0; k < 6; ++k) gfx::line(f.at(10 * fl(k), 2), f.at(10 * fl(k) + 10, -2), 1, kBoom);
  f.span(18, -12, 19.5f, 12, 0xff87766b);
  f.span(34, -10, 35.5f, 10, 0xff87766b);
  f.span(50, -8, 51.5f, 8, 0xff87766b);
  beacon(c, f.at(64, 0), ph, 1.2f, 0.24f);
}

void dish(const Ctx& c, const Frame& f, float ph) {
  f.span(0, -3, 44, 3, kBoom);
  const Vec2 e = f.at(48, 0);
  gfx::ellipse(e.x, e.y, 17, 17, 0xff3b302a);
  gfx::circle(e, 15, 0xffc8beb8);
  gfx::circle(e + Vec2{2, 2}, 11, 0xffa2968e);
  // The feed arm points along the frame's heading, swinging ±0.5 rad. ph moves each dish's phase.
  const float theta = std::atan2(f.along.y, f.along.x) + 0.5f * std::sin(0.2f * c.time + 6 * ph);
  const Vec2 look{std::cos(theta), std::sin(theta)};
  gfx::line(e, e + look * 18, 1.6f, kBoom);
  gfx::circle(e + look * 18, 2.5f, 0xff77655a);
  beacon(c, e + look * 20, ph, 2, 0.4f);
}

void radiator(const Ctx& c, const Frame& f, float ph) {
  f.span(0, -3, 104, 3, kBoom);
  // Four panel pairs start at 18, 42, 66 and 90. Each is 14 wide and reaches from 5 to 44 units on
  // either side, crossed by three thin ribs. The glow over the boom fades from 0.25 to 0.1 toward
  // the tip.
  for (int k = 0; k < 4; ++k) {
    const float a0 = 18 + 24 * fl(k);
    f.span(a0, 5, a0 + 14, 44, 0xff81756e);
    f.span(a0, -44, a0 + 14, -5, 0xff70645e);
    for (const float r : {3.5f, 7.0f, 10.5f}) f.span(a0 + r - 0.5f, -44, a0 + r + 0.5f, 44, 0xff5b504a);
    f.span(a0, 42, a0 + 14, 44, 0xffa2968e);
    gfx::beginBlend(gfx::Blend::Additive);
    f.span(a0, -5, a0 + 16, 5, gfx::alpha(0xff3d7aff, 0.25f - 0.05f * fl(k)));
    gfx::endBlend();
  }
  beacon(c, f.at(106, 0), ph, 1.7f, 0.34f);
}

void solarArray(const Ctx& c, const Frame& f, float ph) {
  constexpr gfx::Color kGrid = 0xff80482e;
  f.span(0, -3, 186, 3, kBoom);
  // Three bays at 34, 86 and 138 are each 44 long. The loop over s = ±1 mirrors every wing to both
  // sides, from 6 to 62 units out.
  for (int x = 0; x < 3; ++x) {
    const float a0 = 34 + 52 * fl(x);
    for (const float s : {-1.0f, 1.0f}) {
      f.span(a0, 6 * s, a0 + 44, 62 * s, 0xff4a2415);
      for (const float b : {20.0f, 34.0f, 48.0f}) f.span(a0, b * s - 0.6f, a0 + 44, b * s + 0.6f, kGrid);
      f.span(a0 + 21.4f, 6 * s, a0 + 22.6f, 62 * s, kGrid);
      // The sheen triangle is clear at two corners and 0.12 opaque at the outer end near the boom.
      gfx::tri(f.at(a0, 6 * s), gfx::alpha(0xffffc39f, 0), f.at(a0 + 44, 6 * s), gfx::alpha(0xffffc39f, 0.12f),
               f.at(a0 + 44, 62 * s), gfx::alpha(0xffffc39f, 0));
      f.span(a0 - 1, 60.5f * s, a0 + 45, 62 * s, 0xffa6938a);
    }
  }
  beacon(c, f.at(188, 0), ph, 1.5f, 0.3f);
}

}  // namespace

namespace station {

void shuttle(Vec2 pos, Vec2 dir, float s, unsigned seed, float time, float engine, float brake) {
  // side is dir turned 90 degrees, so the across coordinate flips with the heading.
  const Frame f{pos, dir, {-dir.y, dir.x}, s};
  constexpr gfx::Color kBody = 0xffd6cec9;
  f.span(-21, -9, -17, -2, 0xff382f2a);
  f.span(-21, 2, -17, 9, 0xff382f2a);
  f.tri({-4, -11}, {-19, -25}, {-19, -11}, 0xff93857d);
  f.tri({-4, 11}, {-19, 25}, {-19, 11}, 0xff93857d);
  f.span(-18, -11, 16, 11, kBody);
  f.span(-18, 6, 16, 11, gfx::scale(kBody, 0.78f));
  gfx::quad(f.at(16, -11), f.at(28, -4), f.at(28, 4), f.at(16, 11), kBody);
  gfx::quad(f.at(16, -6), f.at(24, -3), f.at(24, 3), f.at(16, 6), 0xff3a2316);
  gfx::line(f.at(17, -4), f.at(22, -2), 1.2f * s, gfx::alpha(kWhite, 0.5f));
  f.span(-14, -2, 12, 2, kStripes[seed & 3]);
  const bool on = std::fmod(time + fu(seed % 10) * 0.1f, 1.4f) < 0.28f;
  gfx::circle(f.at(-19, -25), 1.6f * s, blink(kRed, on));
  gfx::circle(f.at(-19, 25), 1.6f * s, blink(kGreen, on));
  // The negated tests also return early when engine or brake is NaN, before any blend starts.
  if (!(engine > 0) && !(brake > 0)) return;
  // A flicker between 0.7 and 1.0 at 40 rad/s scales both the flames and the brake glows.
  const float k = 0.85f + 0.15f * std::sin(40 * time);
  gfx::beginBlend(gfx::Blend::Additive);
  if (engine > 0) {
    for (const float b : {-5.5f, 5.5f}) {
      gfx::glow(f.at(-25, b), 13 * s * engine * k, gfx::alpha(kEngine, 0.85f));
      // The flame trails back from each nozzle at ±5.5, 22*engine*k long. Its opacity follows
      // engine.
      gfx::line(f.at(-21, b), f.at(-21 - 22 * engine * k, b), 3 * s, gfx::alpha(kEngine, 0.5f * engine));
    }
  }
  // Brake glows sit at the nose, at 30 along and ±5 across.
  if (brake > 0) {
    gfx::glow(f.at(30, -5), 8 * s * brake * k, gfx::alpha(0xffb0e2ff, 0.8f));
    gfx::glow(f.at(30, 5), 8 * s * brake * k, gfx::alpha(0xffb0e2ff, 0.8f));
  }
  gfx::endBlend();
}

}  // namespace station

void StationArt::craft(const Ctx& c, const Ship& ship) const {
  // Adds back the parallax offset that parallaxView took off, mapping the ship from its plane onto
  // the screen.
  const Vec2 at = ship.pos + c.camera.focus * (1 - ship.depth);
  // The culling margin scales with the craft. At scale 1 its 220 units cover the freighter's reach
  // of about 100 units from its centre.
  const float s = ship.scale, m = 220 * s;
  const Renderer::Bounds& b = c.bounds;
  if (!(at.x > b.minX - m && at.x < b.maxX + m && at.y > b.minY - m && at.y < b.maxY + m)) return;
  const float speed = zor::length(ship.vel);
  // A stopped ship gets a zero direction, which avoids dividing by zero.
  const Vec2 d = speed > 1e-6f ? ship.vel / speed : Vec2{0, 0};
  const Frame f{at, d, {-d.y, d.x}, s};
  switch (ship.kind) {
    case Craft::Freighter: freighter(f, ship.seed, c.time); break;
    case Craft::Shuttle: shuttle(at, d, s, ship.seed, c.time, 1, 0); break;
    case Craft::Patrol: patrol(f, ship.seed); break;
    case Craft::Debris: debris(at, s, ship.seed, c.time); break;
  }
}

void StationArt::equipment(const Ctx& c, const Feature& feature) const {
  const Renderer::Bounds& b = c.bounds;
  const Vec2 pos = feature.pos;
  // The 260-unit margin covers the longest equipment, the solar array, which reaches 188 units
  // out.
  if (!(pos.x > b.minX - 260 && pos.x < b.maxX + 260 && pos.y > b.minY - 260 && pos.y < b.maxY + 260)) return;
  const Vec2 u = feature.dir;
  // The side vector here is {u.y, −u.x}, the mirror of the one shuttle() and craft() build.
  const Frame f{pos, u, {u.y, -u.x}, 1};
  const float ph = fu(feature.seed % 100) * 0.01f;
  switch (feature.kind) {
    case Mast: mast(c, f, ph); return;
    case Dish: dish(c, f, ph); return;
    case Radiator: radiator(c, f, ph); return;
    case SolarArray: solarArray(c, f, ph); return;
    // Any other kind, including kind 4 from setUp, falls through to the docking arm below.
    default: break;
  }

  f.span(0, -10, 64, 10, 0xff56473e);
  f.span(0, 7, 64, 10, 0xff79695e);
  for (int k = 0; k < 4; ++k) f.span(6 + 16 * fl(k), -11, 9 + 16 * fl(k), 11, 0xff77655a);
  f.span(62, -17, 72, 17, 0xff87766b);
  f.span(70, -17, 72, 17, 0xff3b302a);

  // The docking cycle: docked, departing, away, arriving.
  const unsigned seed = feature.seed;
  // A period of 44–55 s. The start moves by up to 99.9 s per seed, so arms cycle out of step.
  const float period = fu(seed % 12 + 44);
  const float cycle = std::fmod(c.time + 0.1f * fu(seed % 1000), period);
  float r = 94, scale = 1, engine = 0, brake = 0;
  bool there = true;
  gfx::Color colour = kAmber;
  float blinkPeriod = 0.8f;
  // Docked for the first 24 s, with a green lamp blinking slowly. The other phases use an amber
  // lamp that blinks every 0.8 s.
  if (cycle < 24) {
    colour = kGreen;
    blinkPeriod = 3;
  } else if (cycle < 32) {
    const float w = (cycle - 24) / 8;
    r = 94 + 420 * w * w;
    scale = 1 - 0.5f * w;
    engine = std::min(4 * w, 1.0f);
  } else if (cycle <= period - 8) {
    there = false;
  } else {
    // On arrival, w falls from 1 to 0, reversing the departure path. Brake is min(3(1−w), 1), full
    // once w ≤ 2/3, and cuts out below w = 0.05. For example, with a 50 s period and cycle 46: w =
    // 0.5, r = 199, scale 0.75, brake 1.
    const float w = (period - cycle) / 8;
    r = 94 + 420 * w * w;
    scale = 1 - 0.5f * w;
    brake = (w > 0.05f ? 1.0f : 0.0f) * std::min(3 * (1 - w), 1.0f);
  }
  // Each lamp is lit for 20% of its blink period, the second one 0.4 s later.
  lamp(c, f.at(67, 17), colour, std::fmod(ph + c.time, blinkPeriod) < 0.2f * blinkPeriod);
  lamp(c, f.at(67, -17), colour, std::fmod(ph + 0.4f + c.time, blinkPeriod) < 0.2f * blinkPeriod);
  if (there) shuttle(pos + u * r, u, scale, seed, c.time, engine, brake);
}

}  // namespace art

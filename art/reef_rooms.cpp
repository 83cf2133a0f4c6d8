// The Reef's rooms and props: a turning hexagram of light with crystals in
// the secret room, a ring of standing stones and rune tablets in the boss
// room, and the props as seabed things: crates and chests, anchors and
// timbers, giant clams, sunken machines and helmets, corals and anemones.
#include <algorithm>
#include <cmath>

#include "art/reef_internal.h"

namespace art {

using namespace reef;

namespace {

// One of these is chosen for a clam's mantle by bits 3 and 4 of its seed.
constexpr gfx::Color kMantles[4] = {0xffc8a62f, 0xffd84a7a, 0xff8ab82a, 0xffe06a3a};
constexpr gfx::Color kRune = 0xff5e4dff;
constexpr gfx::Color kSecret = 0xffff6cb5;
constexpr gfx::Color kStone = 0xff78888c;
constexpr gfx::Color kBarnacle = 0xff94a2a8;
constexpr gfx::Color kMoss = 0xff3a7a4e;
constexpr gfx::Color kGold = 0xff4abce2;
constexpr gfx::Color kHole = 0xff0a121c;

// A 34-unit dark square under a 30-unit face gives a 2-unit rim; planks, a diagonal brace, a frame
// and a top highlight follow. prop only calls this when seed % 3 is 1 or 2, and 1 chips the
// top-right corner.
void crate(float cx, float cy, u32 seed) {
  const gfx::Color K = gfx::scale(0xff48626a, 0.85f + 0.2f * hashUnit(seed, 1));
  gfx::rect(cx - 17, cy - 17, 34, 34, gfx::scale(K, 0.5f));
  gfx::rect(cx - 15, cy - 15, 30, 30, K);
  for (const float y : {cy - 7.5f, cy, cy + 7.5f}) gfx::rect(cx - 15, y, 30, 1, gfx::scale(K, 0.7f));
  gfx::line({cx - 14, cy - 14}, {cx + 14, cy + 14}, 3.5f, gfx::scale(K, 0.72f));
  gfx::rectLines({cx - 15, cy - 15, 30, 30}, 3, gfx::scale(K, 0.74f));
  gfx::rect(cx - 15, cy - 15, 30, 1.5f, gfx::scale(K, 1.3f));
  if (seed % 3 == 1) gfx::tri({cx + 17, cy - 17}, {cx + 5, cy - 17}, {cx + 17, cy - 8}, 0xff161c1e);
  for (int j = 0; j < 3; ++j)
    gfx::circle({cx - 13 + 26 * hashUnit(seed, j + 2), cy - 13 + 26 * hashUnit(seed, j + 5)},
                3 + 2.5f * hashUnit(seed, j + 8), gfx::alpha(kMoss, 0.45f));
  // The first four barnacles land in the lower band, cy + 7 to cy + 14, and the other three in the
  // upper band, cy - 14 to cy - 7.
  for (int j = 0; j < 7; ++j) {
    const float x = cx - 14 + 28 * hashUnit(seed, 11 + j);
    const float y = (j < 4 ? cy + 7 : cy - 14) + 7 * hashUnit(seed, 18 + j);
    gfx::circle({x, y}, 1.9f, kBarnacle);
    gfx::circle({x, y}, 0.8f, 0xff2e3034);
  }
}

void chest(const Ctx& c, float cx, float cy, u32 seed) {
  const gfx::Color P = gfx::scale(0xff2e4a6a, 0.9f + 0.2f * hashUnit(seed, 1)), A = gfx::scale(P, 0.5f);
  constexpr gfx::Color kIron = 0xff44463a;
  // t is the top of the lid; the body sits from t + 13 to t + 32.
  const float t = cy - 16;
  gfx::rect(cx - 17, t + 13, 34, 19, A);
  gfx::rect(cx - 16, t + 14, 32, 17, gfx::scale(P, 0.78f));
  for (const float x : {cx - 8.5f, cx, cx + 8.5f}) gfx::rect(x, t + 14, 1, 17, A);
  gfx::roundRect({cx - 17, t, 34, 16}, 0.5f, 4, A);
  gfx::roundRect({cx - 16, t + 1, 32, 13.5f}, 0.5f, 4, P);
  gfx::rect(cx - 14, t + 2.5f, 28, 2, gfx::scale(P, 1.3f));
  for (const float x : {cx - 12, cx + 9}) {
    gfx::rect(x, t, 3, 32, kIron);
    gfx::rect(x, t, 1, 32, gfx::scale(kIron, 1.5f));
    gfx::circle({x + 1.5f, t + 20}, 0.9f, gfx::scale(kIron, 1.8f));
  }
  // prop sends only seeds with seed % 3 == 0 here, so this open lid with six coins and a glow
  // shows for seeds where seed % 6 == 0.
  if (seed % 2 == 0) {
    gfx::rect(cx - 15, t + 12, 30, 3.5f, kHole);
    for (int k = 0; k < 6; ++k)
      gfx::circle({cx - 12 + 4.8f * fl(k) + 2 * hashUnit(seed, k), t + 13.2f}, 1.9f,
                  gfx::scale(kGold, 0.85f + 0.3f * hashUnit(seed, 6 + k)));
    c.glow({cx, cy - 3}, 30, gfx::alpha(kGold, 0.2f));
  }
  gfx::rect(cx - 3.5f, t + 11, 7, 8, gfx::scale(kGold, 0.8f));
  gfx::rect(cx - 0.7f, t + 13.5f, 1.4f, 3, kHole);
  gfx::circle({cx - 14, t + 29}, 3.5f, gfx::alpha(kMoss, 0.7f));
  gfx::circle({cx + 14, t + 3}, 2, 0xff88949a);
  gfx::circle({cx + 12, t + 5}, 1.5f, 0xff88949a);
  // A sparkle appears only while the sine is above 0.93; f ramps from 0 to 1 across 0.93 to 1,
  // growing the cross arms to 5 units.
  const float v = std::max(0.0f, std::sin(1.3f * c.time + 20 * hashUnit(seed, 12)));
  if (v <= 0.93f) return;
  const float f = (v - 0.93f) / 0.07f, x = cx - 9 + 18 * hashUnit(seed, 13);
  gfx::line({x - 5 * f, t + 13}, {x + 5 * f, t + 13}, 1, gfx::alpha(kWhite, f));
  gfx::line({x, t + 13 - 5 * f}, {x, t + 13 + 5 * f}, 1, gfx::alpha(kWhite, f));
}

void anchor(float cx, float cy, u32 seed) {
  // Tilt is within ±0.6 rad. In at, positive b goes up the screen, since it is subtracted from cy
  // at zero tilt.
  const float th = 1.2f * (hashUnit(seed, 1) - 0.5f), ct = std::cos(th), st = std::sin(th);
  Vec2 shift{0, 0};
  const auto at = [&](float a, float b) { return Vec2{cx + a * ct + b * st, cy + a * st - b * ct} + shift; };
  // The lambda reads shift by reference, so setting shift before each call moves the whole
  // outline: first a shadow offset by (2, 3), then the iron itself.
  const auto shape = [&](gfx::Color col) {
    gfx::line(at(0, 14), at(0, -12), 5, col);
    gfx::line(at(-12, 11), at(12, 11), 4, col);
    gfx::line(at(0, -12), at(-8, -10), 4, col);
    gfx::line(at(-8, -10), at(-13, -3), 4, col);
    gfx::line(at(0, -12), at(8, -10), 4, col);
    gfx::line(at(8, -10), at(13, -3), 4, col);
    gfx::tri(at(-13, -3), at(-17, 3), at(-9, -1), col);
    gfx::tri(at(13, -3), at(17, 3), at(9, -1), col);
  };
  constexpr gfx::Color kIron = 0xff444a5a;
  shift = {2, 3};
  shape(gfx::alpha(kBlack, 0.3f));
  shift = {0, 0};
  shape(kIron);
  gfx::line(at(-1.5f, 13), at(-1.5f, -10), 1.5f, 0xff345a9a);
  gfx::line(at(-11, 12), at(4, 12), 1.2f, 0xff345a9a);
  // A ring at the top of the shank and three short boxes trailing from it, turned alternately by
  // ±0.3 rad.
  gfx::ring(at(0, 17), 3.5f, 2, kIron);
  gfx::box(at(4, 19), 6, 3.5f, th + 0.3f, gfx::scale(kIron, 0.85f));
  gfx::box(at(9, 17), 6, 3.5f, th - 0.3f, gfx::scale(kIron, 0.85f));
  gfx::box(at(14, 15), 6, 3.5f, th + 0.3f, gfx::scale(kIron, 0.85f));
  gfx::circle(at(-6, -8), 1.8f, kBarnacle);
  gfx::circle(at(9, 10), 1.5f, kBarnacle);
}

void timbers(float cx, float cy, u32 seed) {
  // Tilt within ±0.25 rad. Three planks lie 10 units apart across n, each slid up to ±2 along r,
  // with pointed ends reaching 18 to 22 units out.
  const float t = 0.5f * (hashUnit(seed, 1) - 0.5f);
  const Vec2 r = dir(t), n{-r.y, r.x}, centre{cx, cy};
  const gfx::Color shadow = gfx::alpha(kBlack, 0.3f);
  for (int j = -1; j <= 1; ++j) {
    const Vec2 Q = centre + n * (10 * fl(j)) + r * (4 * (hashUnit(seed, j + 3) - 0.5f));
    const gfx::Color W = gfx::scale(0xff32465c, 0.85f + 0.25f * hashUnit(seed, j + 6));
    gfx::box(Q + Vec2{1.5f, 2}, 36, 9, t, shadow);
    gfx::box(Q, 36, 9, t, W);
    gfx::box(Q - n * 3, 34, 1.5f, t, gfx::scale(W, 1.25f));
    const float e = 18 + 4 * hashUnit(seed, j + 9);
    gfx::tri(Q - r * 18 + n * 4.5f, Q - r * e, Q - r * 18 - n, W);
    gfx::tri(Q + r * 18 + n * 4.5f, Q + r * e, Q + r * 18 - n, W);
  }
  // The cross beam sits 7 units back or 8 forward along r and lies 38 units long across the
  // planks, with three nails 10 apart.
  const Vec2 O = centre + r * (hashUnit(seed, 12) < 0.5f ? -7.0f : 8.0f);
  gfx::box(O + Vec2{1.5f, 2}, 8, 38, t, shadow);
  gfx::box(O, 8, 38, t, 0xff26364a);
  gfx::box(O - r * 2.5f, 2, 36, t, 0xff3a506a);
  for (const float s : {-10.0f, 0.0f, 10.0f}) gfx::circle(O + n * s, 1.3f, 0xff2a4a8a);
  gfx::circle(centre + r * 12 + n * 9, 3.5f, gfx::alpha(kMoss, 0.55f));
  gfx::circle(centre - r * 13 - n * 8, 2, kBarnacle);
}

void machine(const Ctx& c, float cx, float cy, u32 seed) {
  constexpr gfx::Color H = 0xff4c503e;
  gfx::roundRect({cx - 17, cy - 15, 34, 31}, 0.3f, 4, gfx::scale(H, 0.55f));
  gfx::roundRect({cx - 16, cy - 14, 32, 28}, 0.3f, 4, H);
  gfx::rect(cx - 14, cy - 13, 28, 1.5f, gfx::scale(H, 1.35f));
  // Two rows of six rivets, 5.2 units apart, along the top and bottom of the hull.
  for (const float y : {cy - 10.5f, cy + 11})
    for (int k = 0; k < 6; ++k) gfx::circle({cx - 13 + 5.2f * fl(k), y}, 0.9f, gfx::scale(H, 1.5f));
  gfx::rect(cx - 6, cy + 4, 9, 8, gfx::alpha(0xff2a4a8a, 0.5f));
  const Vec2 V{cx - 2, cy + 1};
  gfx::circle(V, 9, gfx::scale(H, 0.6f));
  gfx::circle(V, 7.5f, gfx::scale(H, 0.85f));
  gfx::ring(V, 4.5f, 1.6f, 0xffa0a49a);
  // Three spokes through the valve wheel, 120 degrees apart, starting at a seeded angle.
  for (int k = 0; k < 3; ++k) {
    const Vec2 d = dir(hashUnit(seed, 2) + kTwoPi * fl(k) / 3);
    gfx::line(V - d * 5.5f, V + d * 5.5f, 1.2f, 0xffa0a49a);
  }
  const Vec2 L{cx + 11, cy - 6};
  gfx::circle(L, 3.6f, 0xff20221a);
  // phi gains 0.5 per second, so the lamp runs a 2-second cycle: lit with a glow for the first 1.4
  // seconds, dim for the last 0.6.
  const float phi = 0.5f * c.time + hashUnit(seed, 1);
  if (phi - std::floor(phi) < 0.7f) {
    gfx::circle(L, 2.4f, 0xffc8ff7d);
    c.glow(L, 24, gfx::alpha(0xffc8ff7d, 0.3f));
  } else {
    gfx::circle(L, 2.4f, gfx::scale(0xffc8ff7d, 0.25f));
  }
  gfx::circle({cx + 12, cy + 9}, 2.5f, gfx::alpha(kMoss, 0.6f));
}

void helmet(const Ctx& c, float cx, float cy, u32 seed) {
  constexpr gfx::Color G = 0xff366b8c;
  gfx::ellipse(cx + 2, cy + 8, 17, 8, gfx::alpha(kBlack, 0.3f));
  gfx::ellipse(cx, cy + 6, 17, 9, gfx::scale(G, 0.45f));
  gfx::circle({cx, cy - 1}, 16, gfx::scale(G, 0.6f));
  gfx::circle({cx - 0.6f, cy - 1.6f}, 14.8f, G);
  gfx::circle({cx + 5, cy + 3}, 6, gfx::alpha(0xff667a4e, 0.6f));
  gfx::circle({cx - 7, cy - 6}, 4, gfx::alpha(0xff667a4e, 0.5f));
  gfx::circle({cx - 5, cy - 7}, 5, gfx::alpha(kWhite, 0.14f));
  // Ten bolts 36 degrees apart on a 12-unit circle round the dome.
  for (int k = 0; k < 10; ++k)
    gfx::circle(Vec2{cx, cy - 1} + dir(fl(36 * k) * zor::kPi / 180) * 12, 0.9f, gfx::scale(G, 1.35f));
  gfx::ring({cx, cy - 4}, 3, 1.6f, gfx::scale(G, 0.7f));
  const Vec2 left{cx - 6, cy + 5}, right{cx + 6, cy + 5};
  gfx::circle(left, 3.8f, gfx::scale(G, 0.4f));
  gfx::circle(right, 3.8f, gfx::scale(G, 0.4f));
  // A product of two sines, each within ±1, so b stays between 0.5 and 1 and the left porthole
  // flickers. The right one stays dark.
  const float b = 0.75f + 0.25f * std::sin(3.1f * c.time + 9 * hashUnit(seed, 1)) * std::sin(1.7f * c.time);
  gfx::circle(left, 2.8f, gfx::mix(0xff141a1a, 0xff6ac5ff, 0.65f * b));
  gfx::circle(right, 2.8f, 0xff1c1810);
  c.glow(left, 26, gfx::alpha(0xff6ac5ff, 0.28f * b));
  gfx::line({cx + 14, cy - 4}, {cx + 19, cy - 13}, 2, 0xff262a2a);
}

void plant(const Ctx& c, float cx, float cy, u32 seed) {
  const gfx::Color k = coral(seed >> 4);
  // Odd seeds with bit 0x100 set get two branch corals and a soft coral; other odd seeds get a
  // brain coral and a sponge; even seeds get one anemone, whose last flag is set when bit 0x200 is
  // clear.
  if (seed % 2 == 1 && (seed & 0x100)) {
    branchCoral({cx - 4, cy - 3}, 15, k, seed);
    branchCoral({cx + 7, cy + 6}, 11, gfx::scale(k, 0.9f), seed >> 5);
    softCoral({cx - 8, cy + 12}, 9, coral(seed >> 13), c.time, seed);
  } else if (seed % 2 == 1) {
    brainCoral({cx, cy}, 16, k);
    tubeSponge({cx + 11, cy + 10}, 6, coral(seed >> 11), seed);
  } else {
    anemone({cx, cy + 1}, 15, k, c.time, seed, (seed & 0x200) == 0);
  }
}

}  // namespace

void ReefArt::secretRoom(const Ctx& c, const zor::Room& r, int index) const {
  // Z is the room centre in world units, at 40 per tile.
  const Vec2 Z{(fl(r.x) + fl(r.w) / 2) * 40, (fl(r.y) + fl(r.h) / 2) * 40};
  const float m = fl(std::min(r.w, r.h)) * 40 / 2;
  // Half the shorter side minus 50, held to 90..210: a room 8 by 10 tiles gives m = 160 and d =
  // 110. The hexagon turns at 0.1 rad per second.
  const float d = std::clamp(m - 50, 90.0f, 210.0f), a = 0.1f * c.time;
  gfx::polyLines(Z, 6, d, a, 3, gfx::alpha(kSecret, 0.2f + 0.08f * std::sin(2 * c.time)));
  gfx::polyLines(Z, 6, 0.9f * d, a, 1.5f, gfx::alpha(kSecret, 0.12f));
  // Two triangles turn the other way at 1.5 times that speed; the π offset makes them a hexagram.
  gfx::polyLines(Z, 3, 0.68f * d, -1.5f * a, 2, gfx::alpha(kSecret, 0.13f + 0.05f * std::sin(2 * c.time)));
  gfx::polyLines(Z, 3, 0.68f * d, zor::kPi - 1.5f * a, 2,
                 gfx::alpha(kSecret, 0.13f + 0.05f * std::sin(2 * c.time + 1)));
  const gfx::Color dark = gfx::scale(kSecret, 0.75f), lit = gfx::mix(kSecret, kWhite, 0.35f);
  for (int e = 0; e < 6; ++e) {
    const Vec2 Pe = Z + dir(a + kTwoPi * fl(e) / 6) * d, Pn = Z + dir(a + kTwoPi * fl(e + 1) / 6) * d;
    for (int j = 0; j < 8; ++j) {
      // The pulse phase steps with 8e + j, so a wave of light runs bead by bead round the whole
      // hexagon.
      const float q = 0.5f + 0.5f * std::sin(3 * c.time - 0.4f * fl(8 * e + j));
      gfx::circle(Pe + (Pn - Pe) * (fl(j) / 8), 2.2f + 1.6f * q,
                  gfx::alpha(gfx::mix(kSecret, kWhite, 0.3f * q), 0.35f + 0.55f * q));
    }
    // Hashed on vertex and room index, so each vertex keeps the same crystals from frame to frame.
    const u32 hc = gfx::hash2(e, index, c.map->seed ^ 0xc575);
    const Vec2 n = unit(Pe - Z), s{n.y, -n.x};
    const float offsets[3] = {-0.5f, 0, 0.5f};
    for (int k = 0; k < 3; ++k) {
      const Vec2 base = Pe + s * (4 * fl(1 - k));
      // Three crystals per vertex fan out at about -0.5, 0 and 0.5 rad from the outward direction,
      // each jittered ±0.15 rad and 9 to 15 units long. Each is drawn as a dark and a lit half.
      const float delta = offsets[k] + 0.3f * (hashUnit(hc, k) - 0.5f), L = 9 + 6 * hashUnit(hc, k + 3);
      const float cd = std::cos(delta), sd = std::sin(delta);
      const Vec2 D{n.x * cd - n.y * sd, n.x * sd + n.y * cd}, w{-D.y, D.x};
      gfx::tri(base + w * 2.6f, base + D * L, base - w * 2.6f, dark);
      gfx::tri(base, base + D * L, base - w * 2.6f, lit);
    }
    c.glow(Pe, 44, gfx::alpha(kSecret, 0.22f));
    c.glow((Pe + Pn) * 0.5f, 60, gfx::alpha(kSecret, 0.06f));
  }
}

void ReefArt::bossRoom(const Ctx& c, const zor::Room& r, int index) const {
  const Vec2 Z{(fl(r.x) + fl(r.w) / 2) * 40, (fl(r.y) + fl(r.h) / 2) * 40};
  const float m = fl(std::min(r.w, r.h)) * 40 / 2;
  // Half the shorter side minus 70, held to 110..230: a room 8 tiles across gives 160 - 70 = 90,
  // which is raised to 110.
  const float R = std::clamp(m - 70, 110.0f, 230.0f);
  const gfx::Color B = sandOf(c, index);
  const u32 seed = c.map->seed;
  gfx::ring(Z, R, 30, gfx::alpha(gfx::scale(B, 0.78f), 0.55f));
  // 44 rubble stones round the ring; those whose hash is divisible by 3 are left out.
  for (int i = 0; i < 44; ++i) {
    const u32 hs = gfx::hash2(i, index + 100, seed ^ 0x5702);
    if (hs % 3 == 0) continue;
    const float f = kTwoPi * fl(i) / 44;
    gfx::box(Z + dir(f) * (R + 12 * (hashUnit(hs, 1) - 0.5f)), 13, 10, f + 0.4f * (hashUnit(hs, 2) - 0.5f),
             gfx::alpha(gfx::scale(kStone, 0.6f + 0.25f * hashUnit(hs, 3)), 0.6f));
  }
  for (int i = 0; i < 24; ++i) {
    // 24 rune ticks on a circle at 0.6R, alternately 12 and 6 units long; i / 2 makes each pair
    // pulse together.
    const float b = kTwoPi * fl(i) / 24, l = i % 2 == 0 ? 6.0f : 3.0f;
    const float p = 0.5f + 0.5f * std::sin(1.6f * c.time - 0.55f * fl(i / 2));
    const Vec2 M = Z + dir(b) * (0.6f * R), t{std::sin(b), -std::cos(b)};
    gfx::line(M + t * l, M - t * l, 2, gfx::alpha(kRune, 0.1f + 0.2f * p));
  }
  for (int j = 0; j < 12; ++j) {
    const u32 ht = gfx::hash2(j, index, seed ^ 0x5701);
    // Twelve standing stones, turned 0.13 rad off the tick positions.
    const float b = kTwoPi * fl(j) / 12 + 0.13f;
    // About one stone in four, when the hash's low two bits are zero, is drawn fallen: tilted 0.6
    // rad and pushed 16 units outward.
    const bool fallen = (ht & 3) == 0;
    const float tilt = fallen ? 0.6f : 0.12f * (hashUnit(ht, 1) - 0.5f);
    const Vec2 P = Z + dir(b) * (R + (fallen ? 16.0f : 0.0f));
    const float e = b + zor::kPi / 2 + tilt;
    const Vec2 ax = dir(e), n{-ax.y, ax.x};
    const gfx::Color S = gfx::scale(kStone, 0.85f + 0.2f * hashUnit(ht, 2));
    // Layers from back to front: shadow, dark side, face, lighter top and inset panel, which give
    // the stone height.
    gfx::box(P + Vec2{3, 5}, 42, 26, e, gfx::alpha(kBlack, 0.3f));
    gfx::box(P + Vec2{0, 3}, 42, 26, e, gfx::scale(S, 0.5f));
    gfx::box(P, 42, 26, e, gfx::scale(S, 0.78f));
    gfx::box(P - Vec2{1, 1}, 39, 23, e, S);
    gfx::box(P, 31, 15, e, gfx::scale(S, 0.88f));
    gfx::circle(P + ax * (10 * (hashUnit(ht, 3) - 0.5f)) + n * 7, 4.5f, gfx::alpha(kMoss, 0.55f));
    gfx::circle(hashUnit(ht, 4) < 0.5f ? P + ax * 20 : P - ax * 20, 10, gfx::alpha(B, 0.9f));
    const float q = 0.5f + 0.5f * std::sin(1.6f * c.time - 0.55f * fl(j));
    const gfx::Color glyph = gfx::alpha(gfx::mix(kRune, 0xffa0b0ff, 0.3f * q), 0.45f + 0.5f * q);
    // The hash mod 3 picks the glyph: a cross, a chevron, or a small triangle.
    switch (ht % 3) {
      case 0:
        gfx::line(P - ax * 7, P + ax * 7, 2.2f, glyph);
        gfx::line(P - n * 5, P + n * 5, 2.2f, glyph);
        break;
      case 1:
        gfx::line(P - ax * 7 - n * 5, P + n * 5, 2.2f, glyph);
        gfx::line(P + n * 5, P + ax * 7 - n * 5, 2.2f, glyph);
        break;
      default: gfx::polyLines(P, 3, 5.5f, e, 2, glyph); break;
    }
    c.glow(P, 30, gfx::alpha(kRune, 0.16f * q));
  }
}

void ReefArt::room(const Ctx& c, const zor::Room& r, int index) const {
  // Only secret and boss rooms get art; every other type draws nothing here.
  if (r.type == zor::RoomType::Secret) secretRoom(c, r, index);
  if (r.type == zor::RoomType::Boss) bossRoom(c, r, index);
}

void ReefArt::clam(const Ctx& c, Vec2 pos, u32 seed) const {
  const float cx = pos.x, cy = pos.y;
  // The gape g swings between 6 and 10 units at a seeded phase.
  const float g = 6 + 4 * (0.5f + 0.5f * std::sin(0.7f * c.time + kTwoPi * hashUnit(seed, 1)));
  const gfx::Color shell = gfx::scale(0xffa0b8c2, 0.78f + 0.12f * hashUnit(seed, 2)), dark = gfx::scale(shell, 0.6f);
  const gfx::Color M = kMantles[(seed >> 3) & 3], D = gfx::mix(M, 0xfff0ff9a, 0.55f);
  gfx::ellipse(cx + 2, cy + 4, 17, 12, gfx::alpha(kBlack, 0.3f));
  const float sizes[5] = {3.2f, 4.1f, 5, 4.1f, 3.2f};
  for (const float side : {-1.0f, 1.0f}) {
    for (int i = 0; i < 5; ++i) {
      const float z = sizes[i];
      // Each scallop sits g / 2 + z from the centre line, so both shell rows open and close with
      // the gape.
      const Vec2 l{cx - 13 + 6.5f * fl(i), cy + side * (z + g / 2)};
      gfx::circle(l, 1.12f * z, dark);
      gfx::circle(l + Vec2{-0.6f, -0.8f}, 0.92f * z, i == 1 || i == 3 ? gfx::scale(shell, 0.9f) : shell);
      gfx::circle(l + Vec2{-1.4f, -1.8f}, 0.32f * z, gfx::scale(shell, 1.18f));
    }
  }
  const gfx::Color lip = gfx::mix(M, kWhite, 0.35f);
  Vec2 top{cx - 16, cy}, bottom{cx - 16, cy};
  for (int i = 1; i <= 8; ++i) {
    const float x = cx - 16 + 4 * fl(i);
    // The opening peaks at i = 4, where sin(π/2) = 1 gives g, and is 0.35g at i = 8. w alternates
    // ±1.5 to zigzag the lips.
    const float o = g * (0.35f + 0.65f * std::sin(fl(i) * zor::kPi / 8)), w = i % 2 ? -1.5f : 1.5f;
    const Vec2 nt{x, cy - o / 2 + w}, nb{x, cy + o / 2 - w};
    gfx::quad(top, nt, nb, bottom, M);
    gfx::line(top, nt, 1.2f, lip);
    top = nt;
    bottom = nb;
  }
  for (int k = 0; k < 6; ++k) gfx::circle({cx - 11 + 4.4f * fl(k), cy + (k % 2 ? 0.18f : -0.18f) * g}, 0.9f, D);
  // A pearl shows only for seeds divisible by 3, and only while g is above 8. Its glow alpha 0.2(g
  // - 8) reaches 0.4 at full gape.
  if (seed % 3 != 0 || g <= 8) return;
  gfx::circle({cx + 3, cy}, 2, 0xffe8eef4);
  c.glow({cx + 3, cy}, 14, gfx::alpha(kWhite, 0.2f * (g - 8)));
}

void ReefArt::prop(const Ctx& c, const zor::Prop& p, unsigned seed) const {
  // The prop's tile centre, at 40 units per tile.
  const float cx = 40 * fl(p.col) + 20, cy = 40 * fl(p.row) + 20;
  switch (p.kind) {
    case zor::PropKind::Crate:
      // Crate props become a chest for one seed in three and a crate otherwise.
      if (seed % 3 != 0)
        crate(cx, cy, seed);
      else
        chest(c, cx, cy, seed);
      break;
    case zor::PropKind::Desk:
      if (seed % 2 == 1)
        anchor(cx, cy, seed);
      else
        timbers(cx, cy, seed);
      break;
    case zor::PropKind::Locker: clam(c, {cx, cy}, seed); break;
    case zor::PropKind::Console:
      if (seed % 2 == 1)
        machine(c, cx, cy, seed);
      else
        helmet(c, cx, cy, seed);
      break;
    // Any kind not listed above is drawn as coral or an anemone.
    default: plant(c, cx, cy, seed); break;
  }
}

}  // namespace art

// The Old Lab's props: hazard crates or a cage with eyes, lab benches with
// glassware, specimen tanks, oscilloscope consoles and mutant plants; and the
// biohazard symbol and oscilloscope trace the fixtures and walls use too.
#include <algorithm>
#include <cmath>

#include "art/lab_internal.h"

namespace art {

using namespace lab;

namespace {

using gfx::alpha;
using gfx::mix;
using gfx::scale;

constexpr gfx::Color kLiquids[5] = {0xff3ae07b, 0xff8a4ae0, 0xffe0c83a, 0xff3ab0e8, 0xffe05aa0};
constexpr gfx::Color kFluids[4] = {0xff6ad85b, 0xff3aa2e0, 0xffe0c83a, 0xff3ae09a};

// Draws a crate in the 40-unit tile whose top-left corner is (x, y). It is painted back to front:
// a shadow offset down and right, a dark rim, a face in the seed-tinted colour K with a darker
// bottom band, two seams, a top highlight, four corner plates, an emblem, and bolts on the band.
void hazardCrate(float x, float y, u32 s) {
  // The tint factor runs from 0.88 to 1.08 with the byte of the seed starting at bit 4. A byte of
  // 255 gives 1.08, so crates differ slightly in tone.
  const gfx::Color K = scale(0xff3e5d7a, 0.88f + 0.2f * byteOf(s, 4));
  const float C = x + 20;
  gfx::rect(x + 6, y + 8, 33, 31, alpha(kBlack, 0.3f));
  gfx::rect(x + 3, y + 3, 34, 34, scale(K, 0.45f));
  gfx::rect(x + 4, y + 4, 32, 23, K);
  gfx::rect(x + 4, y + 27, 32, 9, scale(K, 0.68f));
  gfx::rect(x + 4, y + 11.7f, 32, 1, scale(K, 0.75f));
  gfx::rect(x + 4, y + 19.4f, 32, 1, scale(K, 0.75f));
  gfx::rect(x + 4, y + 4, 32, 1.5f, scale(K, 1.25f));
  for (Vec2 p : {Vec2{4, 4}, Vec2{31, 4}, Vec2{4, 31}, Vec2{31, 31}}) gfx::rect(x + p.x, y + p.y, 5, 5, 0xff82867e);
  const gfx::Color ink = alpha(0xff2a70d8, 0.75f);
  // Bit 0 of the seed picks the emblem. Odd seeds get three sectors spaced 120 apart; a disc of K
  // then clears their hub before the small ink dot. Even seeds get the biohazard symbol.
  if (s & 1) {
    for (float a : {-120.0f, 0.0f, 120.0f}) gfx::sector({C, y + 15.5f}, 7, a, a + 60, 6, ink);
    gfx::circle({C, y + 15.5f}, 2.38f, K);
    gfx::circle({C, y + 15.5f}, 1.4f, ink);
  } else {
    biohazard({C, y + 15.5f}, 7, ink, K);
  }
  for (float bx : {12.0f, 20.0f, 28.0f}) gfx::circle({x + bx, y + 31.5f}, 1.3f, scale(K, 0.3f));
}

// Draws a dark cage whose eyes blink and drift. The eyes come before the bars and the plate, so
// the bars cross over them.
void cage(const Ctx& c, float x, float y, u32 s) {
  const float t = c.time, C = x + 20;
  gfx::rect(x + 3, y + 3, 34, 34, 0xff20221e);
  gfx::rect(x + 5, y + 5, 30, 22, 0xff0b0d0a);
  // The eyes hide only during a blink. The phase 0.4t plus a per-seed offset wraps every 3, so it
  // stays at or below 0.15 for 0.375 s of each 7.5 s cycle. Byte 3 of the seed staggers the blinks
  // across cages.
  if (std::fmod(0.4f * t + byteOf(s, 3) * 3, 3.0f) > 0.15f) {
    // e lies in -1..1 and moves both eyes and their glow sideways by up to 3 units together.
    const float e = std::sin(0.7f * t + byteOf(s, 9) * 6);
    gfx::circle({x + 16.5f + 3 * e, y + 15}, 1.6f, 0xff5affc8);
    gfx::circle({x + 23.5f + 3 * e, y + 15}, 1.6f, 0xff5affc8);
    c.glow({C + 3 * e, y + 15}, 18, alpha(0xff3aff9c, 0.25f));
  }
  // Five bars stand 6.5 units apart, from x+6 to x+32.
  for (int k = 0; k < 5; ++k) gfx::rect(x + 6 + 6.5f * k, y + 5, 2, 22, 0xff5d625a);
  gfx::rect(x + 5, y + 5, 30, 2, 0xff7d827a);
  gfx::rect(x + 5, y + 27, 30, 8, 0xff3c403a);
  gfx::rect(x + 12, y + 29, 16, 4, alpha(kAmber, 0.8f));
  gfx::quad({x + 13, y + 33}, {x + 17, y + 33}, {x + 21, y + 29}, {x + 17, y + 29}, alpha(kHazardBlack, 0.8f));
}

// Draws one vessel standing on the bench line E, centred on X. Type 0 or 1 is a conical flask, 2 a
// round flask over a burner, and anything higher a beaker. With a two-bit type, conical flasks
// take half of the picks. The value a offsets the bubbles and flame so that neighbours move out of
// step.
void glassware(const Ctx& c, float X, float E, int type, gfx::Color q, float a) {
  const float t = c.time;
  if (type <= 1) {  // a conical flask
    gfx::quad({X - 6, E}, {X + 6, E}, {X + 2, E - 10}, {X - 2, E - 10}, alpha(kGlass, 0.35f));
    gfx::rect(X - 2, E - 15, 4, 5, alpha(kGlass, 0.35f));
    gfx::quad({X - 5.5f, E - 0.5f}, {X + 5.5f, E - 0.5f}, {X + 3.3f, E - 6}, {X - 3.3f, E - 6}, alpha(q, 0.9f));
    gfx::rect(X - 2.5f, E - 15.5f, 5, 1.2f, alpha(kGlass, 0.7f));
    // Each bubble rises 6 units from E-1 and then wraps back through the fmod. The second bubble
    // is offset by 2.3 so the two never rise in step.
    gfx::circle({X - 2, E - 1 - std::fmod(6 * t + a, 6.0f)}, 0.9f, alpha(kWhite, 0.7f));
    gfx::circle({X + 1.5f, E - 1 - std::fmod(6 * t + a + 2.3f, 6.0f)}, 0.9f, alpha(kWhite, 0.7f));
    c.glow({X, E - 4}, 14, alpha(q, 0.3f));
  } else if (type == 2) {  // a round flask over a burner
    gfx::rect(X - 2, E - 4, 4, 4, 0xff3c403a);
    // j flickers the flame tip sideways and up and down at 23 radians per second.
    const float j = std::sin(23 * t + a);
    gfx::tri({X - 1.8f, E - 4}, {X + 1.8f, E - 4}, {X + 0.5f * j, E - 9 - j}, alpha(0xffffb86a, 0.85f));
    gfx::line({X - 6, E - 8.5f}, {X + 6, E - 8.5f}, 1, 0xff2c2e2a);
    gfx::circle({X, E - 13}, 5.5f, alpha(kGlass, 0.35f));
    gfx::circle({X, E - 12.5f}, 4.5f, alpha(q, 0.85f));
    gfx::rect(X - 1.5f, E - 23, 3, 6, alpha(kGlass, 0.4f));
    // Three bubbles rise 7 units inside the round flask, each staggered by 1.9 in phase.
    for (int k = 0; k < 3; ++k)
      gfx::circle({X - 2 + 2.0f * k, E - 10 - std::fmod(9 * t + a + 1.9f * k, 7.0f)}, 0.8f, alpha(kWhite, 0.75f));
    gfx::circle({X - 1.8f, E - 15}, 1.2f, alpha(kWhite, 0.5f));
    c.glow({X, E - 12}, 16, alpha(q, 0.35f));
  } else {  // a beaker
    gfx::rect(X - 4.5f, E - 11, 9, 11, alpha(kGlass, 0.35f));
    gfx::rect(X - 4, E - 6, 8, 5.5f, alpha(q, 0.8f));
    // Three graduation marks sit on the beaker's right side, at 9.5, 7 and 4.5 units above the
    // base.
    for (float m : {9.5f, 7.0f, 4.5f}) gfx::rect(X + 1.5f, E - m, 2.5f, 0.6f, alpha(kWhite, 0.5f));
  }
}

// Draws a bench with three pieces of glassware at x+9, x+20 and x+31 on the line y+22. Each slot i
// reads its own seed bits: the type from bits 3i and 3i+1, the liquid from the bits at 3i+9 taken
// modulo 5, and the animation phase from the byte at 5i. For s = 6, slot 0 gets type 2, a round
// flask, and slot 1 gets type 0, a conical flask.
void bench(const Ctx& c, float x, float y, u32 s) {
  gfx::rect(x + 5, y + 11, 34, 28, alpha(kBlack, 0.3f));
  gfx::rect(x + 2, y + 9, 36, 29, 0xff161714);
  gfx::rect(x + 3, y + 10, 34, 17, 0xff33352e);
  gfx::rect(x + 3, y + 10, 34, 1.5f, 0xff52554a);
  gfx::rect(x + 3, y + 27, 34, 10, 0xff344a5e);
  gfx::rect(x + 19.5f, y + 27, 1, 10, 0xff1e2c3a);
  gfx::rect(x + 15, y + 31, 3, 1.5f, 0xff9ca09a);
  gfx::rect(x + 22, y + 31, 3, 1.5f, 0xff9ca09a);
  // One seed in five (s % 5 == 2) gets a faint spill under the left glassware, coloured from bits
  // 7 and up.
  if (s % 5 == 2) gfx::circle({x + 14, y + 20}, 5, alpha(kLiquids[(s / 128) % 5], 0.25f));
  for (int i = 0; i < 3; ++i) {
    const int type = static_cast<int>((s >> (3 * i)) & 3);
    const gfx::Color q = kLiquids[(s >> (3 * i + 9)) % 5];
    glassware(c, x + 9 + 11.0f * i, y + 22, type, q, byteOf(s, 5 * i) * 10);
  }
}

// Draws an oscilloscope console. A seed divisible by 3 makes it faulty. A faulty console flickers
// its brightness B, jitters the trace and the dial needles, and sparks on top every frame.
void console(const Ctx& c, float x, float y, u32 s) {
  const float t = c.time, C = x + 20;
  const bool faulty = s % 3 == 0;
  float B = 1;
  // The flicker only happens inside a window. The phase 0.37t + s%97 wraps every 5, so it is at
  // most 1.3 for about 3.5 s of each 13.5 s cycle. Inside the window, each 1/17 s step hashes to
  // either full brightness or 0.08, with about 45% of steps dim.
  if (faulty && std::fmod(0.37f * t + fu(s % 97), 5.0f) <= 1.3f)
    B = frac16(gfx::hash2(whole(17 * t), static_cast<int>(s % 1000), 7)) > 0.45f ? 1 : 0.08f;
  gfx::rect(x + 5, y + 7, 34, 32, alpha(kBlack, 0.3f));
  gfx::rect(x + 2, y + 2, 36, 36, 0xff1b1d1a);
  gfx::rect(x + 3, y + 3, 34, 8, 0xff6c7c78);
  gfx::rect(x + 3, y + 3, 34, 1.5f, 0xff889a96);
  for (int k = 0; k < 4; ++k) gfx::rect(x + 7 + 4.0f * k, y + 5, 2, 4, 0xff424d4a);
  gfx::rect(x + 3, y + 11, 34, 26, 0xff52605c);
  gfx::roundRect({x + 5.5f, y + 13.5f, 18, 15}, 0.35f, 3, 0xff222a26);
  gfx::roundRect({x + 7, y + 15, 15, 12}, 0.35f, 3, 0xff081207);
  // u steps 15 times a second and seeds every per-step glitch below.
  const int u = whole(15 * t);
  float offset = 0;
  // About 30% of steps on a faulty console shift the trace by between -4 and +4 units.
  if (faulty && frac16(gfx::hash2(u, 1, s)) > 0.7f) offset = (frac16(gfx::hash2(u, 2, s)) - 0.5f) * 8;
  // The style is s/16, and trace takes it modulo 3 to pick a sine, a square wave or noise.
  trace(c, x + 8, 13, y + 21, offset, s / 16, s, B);
  // The glow is scaled by B, so a dimmed screen also dims its glow.
  c.glow({x + 14.5f, y + 21}, 18, alpha(0xff9aff6a, 0.22f * B));
  for (int i = 0; i < 2; ++i) {
    const Vec2 at{x + 30, i == 0 ? y + 16.5f : y + 25.5f};
    // Each needle rests between -2.4 and -0.8 radians, set by its own seed byte, and sways by
    // ±0.25. A faulty console adds up to ±0.6 more on each step of u.
    float a = -2.4f + 1.6f * byteOf(s, 4 * i) + 0.25f * std::sin((3 + i) * t);
    if (faulty) a += (frac16(gfx::hash2(u, 5 + i, s)) - 0.5f) * 1.2f;
    gfx::circle(at, 4.2f, 0xff1b201e);
    gfx::circle(at, 3.4f, 0xffb4d0d6);
    gfx::line(at, at + dir(a) * 3, 0.8f, 0xff2a30b0);
  }
  constexpr gfx::Color kLamps[4] = {0xff3a4aff, 0xff2eb0ff, 0xff8aff5a, 0xff2eb0ff};
  for (int k = 0; k < 4; ++k) {
    // Each lamp blinks on its own clock of 2+k steps per second and is lit on about 55% of steps.
    const bool lit = frac16(gfx::hash2(k, whole(t * (2 + k)), s)) > 0.45f;
    gfx::circle({x + 8 + 4.5f * k, y + 32.5f}, 1.3f, lit ? kLamps[k] : scale(kLamps[k], 0.3f));
  }
  for (int k = 0; k < 3; ++k) gfx::rect(x + 27 + 3.2f * k, y + 30, 1.6f, 4, 0xffb8c8c8);
  if (faulty) c.spark({C, y + 5});
}

// Draws a potted mutant plant. X is a sway of ±1.5 units that moves the leaf tips, the pods and
// the head together. Only even seeds grow the snapping head, and its stem is drawn before the
// leaves so they cover its base.
void plant(const Ctx& c, float x, float y, u32 s) {
  const float t = c.time, C = x + 20;
  const float X = 1.5f * std::sin(1.3f * t + 6 * byteOf(s, 2));
  gfx::ellipse(x + 23, y + 37, 14, 4, alpha(kBlack, 0.35f));
  // Three roots end 0 to 2 units lower, each set by a different part of the seed.
  gfx::line({x + 14, y + 34}, {x + 7, y + 39 + fu(s % 3)}, 1.4f, 0xff32465a);
  gfx::line({C, y + 34}, {x + 18, y + 39 + fu((s / 2) % 3)}, 1.4f, 0xff32465a);
  gfx::line({x + 26, y + 34}, {x + 29, y + 39 + fu((s / 4) % 3)}, 1.4f, 0xff32465a);
  gfx::quad({x + 10, y + 27}, {x + 30, y + 27}, {x + 28, y + 37}, {x + 12, y + 37}, 0xff3a4e6a);
  gfx::line({x + 23, y + 28}, {x + 25, y + 36}, 1, 0xff161e2a);
  gfx::ellipse(C, y + 27, 10, 3.5f, 0xff161e2a);
  const bool head = !(s & 1);
  const Vec2 H{x + 24 + 1.5f * X, y + 5};
  if (head) gfx::line({C, y + 27}, H, 2.5f, 0xff2a5a2f);
  const Vec2 base{C, y + 25};
  // Five leaves fan out 0.62 rad apart around straight up, for i from -2 to 2. Each leaf is 13 to
  // 18 units long, taken from its own three seed bits. Leaves with odd i get full colour and the
  // others 0.9.
  for (int i = -2; i <= 2; ++i) {
    const float a = -zor::kPi / 2 + 0.62f * i + 0.03f * X;
    const float length = fu(13 + (s >> (3 * (i + 2))) % 6);
    const gfx::Color colour = scale(0xff3a6b2f, i & 1 ? 1.0f : 0.9f);
    const Vec2 d = dir(a), n{-d.y, d.x};
    // Each leaf is two triangles that bulge 5 units either side of the midline at half its length.
    // The shade differs between the two halves, and the tip carries the sway.
    const Vec2 M = base + d * (length / 2), tip = base + d * length + Vec2{X, 0};
    gfx::tri(base, M + n * 5, tip, colour);
    gfx::tri(base, M - n * 5, tip, scale(colour, 0.78f));
    gfx::line(base, tip, 0.9f, alpha(0xffd05ab0, 0.7f));
  }
  for (int i = 0; i < 2; ++i) {
    // The two pods pulse in brightness between 0.5 and 1.0, out of phase with each other by 2
    // radians.
    const Vec2 pod{x + (i == 0 ? 12 : 28) + X, y + (i == 0 ? 14 : 17)};
    const float g = 0.75f + 0.25f * std::sin(6 * byteOf(s, 6) + 2.5f * t + 2.0f * i);
    gfx::circle(pod, 3, scale(0xff5af2c8, g));
    gfx::circle(pod - Vec2{1, 1}, 1.2f, alpha(kWhite, 0.6f));
    c.glow(pod, 14, alpha(0xff5af2c8, 0.3f * g));
  }
  // Odd seeds stop here, before the head.
  if (!head) return;
  // a opens the jaw from 0 to 1. It widens the dark mouth triangle and lifts the top edge the
  // teeth hang from.
  const float a = 0.5f + 0.5f * std::sin(2 * t + byteOf(s, 10) * 6);
  gfx::circle(H, 5.5f, 0xff6a30a8);
  gfx::tri({H.x - 4.5f, H.y}, {H.x + 5.5f, H.y - 0.5f - 2 * a}, {H.x + 5.5f, H.y + 0.5f + 2.5f * a}, 0xff140a2a);
  const float top = H.y - 0.6f - 1.4f * a;
  for (float xt : {H.x - 1, H.x + 1.2f, H.x + 3.4f})
    gfx::tri({xt, top}, {xt + 1.6f, top}, {xt + 0.8f, H.y + 0.6f}, 0xffd0e0e8);
}

}  // namespace

namespace lab {

// Builds the symbol by overdraw. Three ink discs sit 0.45·size out toward -90, 30 and 150 degrees.
// Ground-coloured discs further out at 0.68·size cut the openings, an ink ring joins the blades,
// and a ground disc empties the centre. ground has to match what lies beneath, because the holes
// are painted rather than cut.
void biohazard(Vec2 p, float size, gfx::Color ink, gfx::Color ground) {
  constexpr float kAngles[3] = {-90, 30, 150};
  for (float deg : kAngles) gfx::circle(p + dir(deg * zor::kPi / 180) * (0.45f * size), 0.45f * size, ink);
  for (float deg : kAngles) gfx::circle(p + dir(deg * zor::kPi / 180) * (0.68f * size), 0.3f * size, ground);
  gfx::ring(p, 0.3f * size, 0.14f * size, ink);
  gfx::circle(p, 0.13f * size, ground);
}

// Draws eight segments from x to x+width. Each endpoint sits at the centre plus offset plus 4·r
// and is clamped to y±5. With offset 4 and r = 1, the point would be at y+8 but is held at y+5.
// Style 0 gives a scrolling sine of 1.5 cycles, style 1 a square wave of ±0.8 over 2 cycles, and
// style 2 a fresh random value per point every 1/12 s.
void trace(const Ctx& c, float x, float width, float y, float offset, u32 style, u32 seed, float brightness) {
  const float t = c.time;
  const gfx::Color colour = alpha(0xffb0ff8c, 0.9f * brightness);
  Vec2 from{x, y + offset};
  for (int i = 1; i <= 8; ++i) {
    float r;
    switch (style % 3) {
      case 0: r = std::sin(1.5f * kTwoPi * i / 8 + 5 * t); break;
      case 1: r = std::sin(2 * kTwoPi * i / 8 - 3 * t) > 0 ? 0.8f : -0.8f; break;
      default: r = 2 * frac16(gfx::hash2(i, whole(12 * t), seed)) - 1;
    }
    const Vec2 to{x + width * i / 8, std::clamp(y + offset + 4 * r, y - 5, y + 5)};
    gfx::line(from, to, 1.1f, colour);
    from = to;
  }
}

}  // namespace lab

// Draws a tank on a base whose glass starts 10 units above the tile (T = y-10). One seed in five,
// where (s/16)%5 == 0, gives a broken tank. A broken tank is drained to y+19, leaks a puddle,
// blinks its lamp, shows cracks, has its specimen sunk, and has no bubbles or glow.
void LabArt::specimenTank(const Ctx& c, float x, float y, std::uint32_t s) const {
  const float t = c.time, C = x + 20, T = y - 10;
  const gfx::Color f = kFluids[s & 3];
  const bool broken = (s / 16) % 5 == 0;
  const float bob = std::sin(1.1f * t + byteOf(s, 8) * 6);
  gfx::ellipse(x + 23, y + 36, 16, 5, alpha(kBlack, 0.35f));
  if (broken) gfx::ellipse(x + 24, y + 37, 18, 4.5f, alpha(f, 0.22f));
  gfx::rect(x + 5, y + 27, 30, 10, 0xff262823);
  gfx::rect(x + 6, y + 28, 28, 8, 0xff43463e);
  gfx::rect(x + 14, y + 31, 9, 3, 0xff9ab2b8);
  // The lamp is steady on an intact tank. On a broken one it blinks three times a second, half on
  // and half off.
  gfx::circle({x + 28, y + 32.5f}, 1.4f, !broken ? 0xff8aff5a : frac(3 * t) < 0.5f ? 0xff2e3aff : 0xff10143a);
  gfx::rect(x + 8, T, 24, 39, 0xff12140c);
  // v is the fluid top, at y-6 when full or y+19 when drained. The fill always reaches down to
  // y+29.
  const float v = broken ? y + 19 : y - 6;
  gfx::rect(x + 8, v, 24, y + 29 - v, alpha(f, 0.42f));
  gfx::rect(x + 8, v, 24, 1.2f, alpha(f, 0.8f));

  const gfx::Color k = alpha(mix(0xffa0b0d8, f, 0.35f), 0.85f);
  // The specimen bobs ±1.5 around y+10, or lies at y+23 in a broken tank.
  const float m = broken ? y + 23 : y + 10 + 1.5f * bob;
  // Bit 8 picks a squid over an embryo. A broken squid's tentacles reach 5 units instead of 12.
  if (s & 0x100) {  // a squid
    constexpr float kSpread[4] = {-4.5f, -1.5f, 1.5f, 4.5f};
    for (int i = 0; i < 4; ++i)
      gfx::line({C - 3 + 2.0f * i, m + 2}, {C + kSpread[i] + 1.5f * std::sin(2 * t + i), m + (broken ? 5 : 12)}, 1.3f,
                k);
    gfx::circle({C, m}, 4.8f, k);
    gfx::circle({C - 1.6f, m - 1}, 1, scale(f, 1.3f));
    gfx::circle({C + 1.6f, m - 1}, 1, scale(f, 1.3f));
  } else {  // an embryo
    gfx::line({C, m + 3}, {C + 1.5f * std::sin(1.3f * t), m + 11}, 1.3f, k);
    gfx::line({C - 2, m + 3}, {C - 5 + 1.2f * std::sin(t), m + 9}, 0.8f, k);
    gfx::circle({C - 3, m}, 4.5f, k);
    gfx::circle({C + 3, m}, 4.5f, k);
    gfx::circle({C, m - 2}, 4, k);
    gfx::line({C, m - 6}, {C, m + 3}, 0.8f, alpha(scale(k, 0.55f), 0.85f));
  }
  if (!broken) {
    // H is the fluid depth less 4; an intact tank gives 35 - 4 = 31. The bubbles rise from y+27
    // and wrap after H units, so they stay below the surface at y-6.
    const float H = (y + 29 - v) - 4, g = byteOf(s, 2);
    for (int i = 0; i < 3; ++i)
      gfx::circle({x + 12 + 7.0f * i + std::sin(3 * t + i), y + 27 - std::fmod(20 * g + 14 * t + 11.0f * i, H)}, 1.1f,
                  alpha(kWhite, 0.5f));
  }
  // The glass edges and highlight come after the contents so that they lie over them.
  gfx::rect(x + 8, T, 1.5f, 39, alpha(kGlass, 0.5f));
  gfx::rect(x + 30.5f, T, 1.5f, 39, alpha(kGlass, 0.5f));
  gfx::rect(x + 11, T + 2, 2.5f, 35, alpha(kWhite, 0.22f));
  if (broken) {
    gfx::line({x + 26, T + 6}, {x + 22, T + 14}, 1, alpha(kWhite, 0.55f));
    gfx::line({x + 22, T + 14}, {x + 27, T + 21}, 1, alpha(kWhite, 0.5f));
    gfx::line({x + 22, T + 14}, {x + 16, T + 17}, 0.8f, alpha(kWhite, 0.4f));
    gfx::tri({x + 24, T + 10}, {x + 29, T + 12}, {x + 25, T + 17}, 0xff060705);
  }
  gfx::rect(x + 6, T - 5, 28, 6, 0xff32342e);
  gfx::rect(x + 6, T - 5, 28, 1.5f, 0xff60645a);
  gfx::line({x + 13, T - 5}, {x + 11, T - 11}, 2, 0xff1c1d1a);
  gfx::line({x + 27, T - 5}, {x + 30, T - 10}, 2, 0xff1c1d1a);
  // An intact tank glows with alpha pulsing between 0.12 and 0.20. A broken tank instead sparks at
  // its lid unless bit 9 is set.
  if (!broken)
    c.glow({C, y + 10}, 42, alpha(f, 0.16f + 0.04f * std::sin(2 * t + 6 * byteOf(s, 6))));
  else if (!(s & 0x200))
    c.spark({C, T - 4});
}

// Converts the prop's tile to its world corner at 40 units per tile and picks a drawing by kind.
// One Crate seed in four, those with the low two bits both set, becomes a cage. Every kind not
// listed draws a plant.
void LabArt::prop(const Ctx& c, const zor::Prop& p, unsigned seed) const {
  const float x = p.col * 40.0f, y = p.row * 40.0f;
  switch (p.kind) {
    case zor::PropKind::Crate:
      if ((seed & 3) == 3)
        cage(c, x, y, seed);
      else
        hazardCrate(x, y, seed);
      break;
    case zor::PropKind::Desk: bench(c, x, y, seed); break;
    case zor::PropKind::Locker: specimenTank(c, x, y, seed); break;
    case zor::PropKind::Console: console(c, x, y, seed); break;
    default: plant(c, x, y, seed);
  }
}

}  // namespace art

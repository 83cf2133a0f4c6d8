// The Old Lab's ground layer, over the tiles and under the props: the room
// fixtures near the view (tesla coils, robot arms, centrifuges, accelerators,
// instrument banks, chalkboards, brain vats), then the rats and the sweeper.
// Every flicker here is a hash of the seed and the clock, never a draw.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/lab_internal.h"

namespace art {

using namespace lab;

namespace {

using gfx::alpha;
using gfx::scale;

constexpr gfx::Color kArc = 0xffff9ca8;
constexpr gfx::Color kRed = 0xff3a4aff;
constexpr gfx::Color kOrange = 0xff2eb0ff;

// The chalk lines, kept as strings so that drawing them never allocates.
const std::string kLines[12] = {"E=MC2  ?",     "PSI(X,T)=A.e^ikx", "dS/dt > 0 !!",  "F=G.m1.m2/r^2",
                                "H|n> = En|n>", "lim x->0",         "2+2=5 ???",     "DO NOT ERASE",
                                "dB/dt=-curl E", "x=(-b+-SQRT D)/2a", "IT WORKS",    "V=IR  P=IV"};

// The coil stands on base and rises about 64 units. teslaPair starts its arcs from that crown
// height.
void teslaCoil(Vec2 base, u32 seed, float t) {
  const float bx = base.x, by = base.y;
  gfx::ellipse(bx + 3, by + 4, 19, 5, alpha(kBlack, 0.35f));
  gfx::rect(bx - 16, by - 17, 32, 22, 0xff1f201c);
  gfx::rect(bx - 15, by - 16, 30, 5, 0xff4e514a);
  gfx::rect(bx - 15, by - 11, 30, 15, 0xff383a34);
  gfx::rect(bx - 15, by - 2, 30, 4, alpha(kAmber, 0.7f));
  for (float u : {bx - 14, bx - 5, bx + 4})
    gfx::quad({u, by + 2}, {u + 4, by + 2}, {u + 8, by - 2}, {u + 4, by - 2}, alpha(kHazardBlack, 0.7f));
  // The left lamp's test advances 2 per second from a seed-byte offset, so paired coils blink out
  // of step.
  gfx::circle({bx - 8, by - 6.5f}, 1.8f, frac(2 * t + byteOf(seed, 3)) < 0.5f ? kRed : 0xff141a5a);
  gfx::circle({bx - 3, by - 6.5f}, 1.8f, kOrange);
  gfx::rect(bx + 2, by - 9, 10, 5, 0xff181916);
  gfx::ellipse(bx, by - 18, 12, 4, 0xff24446a);
  gfx::rect(bx - 6, by - 60, 12, 42, 0xff3a70b0);
  // Ten winding stripes 4 units apart cover the 42-unit column.
  for (int k = 0; k < 10; ++k) gfx::rect(bx - 6, by - 58 + 4.0f * k, 12, 1.4f, 0xff224a7a);
  gfx::rect(bx - 4.5f, by - 60, 2, 42, alpha(kWhite, 0.25f));
  gfx::ellipse(bx, by - 61.5f, 17, 7, 0xff36322e);
  gfx::ellipse(bx, by - 64, 17, 6.5f, 0xffa8a39a);
  gfx::ellipse(bx, by - 64.5f, 8, 2.5f, 0xff5c5850);
  gfx::ellipse(bx - 7, by - 66.5f, 5, 1.5f, alpha(kWhite, 0.45f));
}

void teslaPair(const Ctx& c, const Fixture& f) {
  // The coils stand 26 units in from each end of the fixture's span. yt is the crown height used
  // for the arcs and glows.
  const float t = c.time, cl = f.x0 + 26, cr = f.x1 - 26, yt = f.y - 64;
  const u32 s = f.seed;
  teslaCoil({cl, f.y}, s, t);
  teslaCoil({cr, f.y}, s >> 5, t);
  // a steps 14 times a second. It seeds the arcs, so each arc holds its shape for one step and
  // then jumps.
  const int a = whole(14 * t);
  // Both coils arc to each other for 0.4 s in every 3.7 s, shifted by a seed byte.
  const bool discharge = std::fmod(t + 7 * byteOf(s, 8), 3.7f) < 0.4f;
  gfx::beginBlend(gfx::Blend::Additive);
  for (int k = 0; k < 4; ++k) {
    const u32 e = lowbias32(gfx::hash2(a, k, s));
    // Hashes with e % 10 below 3 skip an arc, so a step shows about 70% of the four arcs on
    // average. Arcs 0–1 leave the left crown and 2–3 the right.
    if (e % 10 < 3) continue;
    const Vec2 crown{k < 2 ? cl : cr, yt};
    // o spans from −1.1π to 0.1π as the byte varies. Each arc starts 14 units out from the crown.
    const float o = 1.2f * zor::kPi * byteOf(e, 4) - zor::kPi - 0.1f * zor::kPi;
    const Vec2 start = crown + dir(o) * 14;
    const float length = 12 + 18 * byteOf(e, 20);
    bolt(start, start + dir(o + byteOf(e, 12) - 0.5f) * length, e, kArc);
  }
  if (discharge) {
    // Two bolts with adjacent seeds between the same ends overlap with different jags.
    bolt({cl + 14, yt}, {cr - 14, yt}, static_cast<u32>(3 * a), kArc);
    bolt({cl + 14, yt}, {cr - 14, yt}, static_cast<u32>(3 * a + 1), kArc);
  }
  gfx::endBlend();
  const gfx::Color crownGlow = alpha(kArc, (0.7f + 0.3f * frac16(gfx::hash2(a, 3, s))) * 0.16f);
  c.glow({cl, yt}, 56, crownGlow);
  c.glow({cr, yt}, 56, crownGlow);
  if (discharge) c.glow({(cl + cr) / 2, yt}, 110, alpha(kArc, 0.3f));
}

void robotArm(const Ctx& c, const Fixture& f) {
  // S is the shoulder and E the elbow, 30 units away. W is the wrist, 22 further on.
  const float t = c.time, L = (f.x0 + f.x1) / 2, y = f.y;
  const u32 s = f.seed;
  gfx::rect(L - 17, y - 42, 34, 30, 0xff20221e);
  gfx::rect(L - 15, y - 40, 30, 26, 0xff41453e);
  for (Vec2 b : {Vec2{L - 11, y - 36}, Vec2{L + 11, y - 36}, Vec2{L - 11, y - 18}, Vec2{L + 11, y - 18}})
    gfx::circle(b, 1.4f, 0xff6d726a);

  // A fault lasts 0.6 s in every 9 s, offset by the seed. It adds fast jitter to the shoulder,
  // turns the status lamp red and steady, and sparks at the elbow.
  const bool fault = std::fmod(9 * byteOf(s, 4) + t, 9.0f) < 0.6f;
  const float g = 0.5f * t + byteOf(s, 0) * 6;
  const float a0 = zor::kPi / 2 + 0.85f * std::sin(g) + (fault ? 0.07f * std::sin(70 * t) : 0);
  // The elbow bends back from a0 by 0.4 to 1.4 radians. The bend flips side whenever sin(g)
  // changes sign, so the arm folds the other way on its return swing.
  const float a1 = a0 - (0.9f + 0.5f * std::sin(1.7f * g + 1)) * (std::sin(g) > 0 ? 1.0f : -1.0f);
  const Vec2 S{L, y - 26}, E = S + dir(a0) * 30, W = E + dir(a1) * 22;
  const gfx::Color status = fault ? kRed : kOrange;

  gfx::line(E + Vec2{5, 9}, W + Vec2{6, 11}, 7, alpha(kBlack, 0.22f));
  gfx::line(S, E, 11, 0xff192226);
  gfx::line(S, E, 8, 0xff2c86b8);
  const Vec2 side = Vec2{-std::sin(a0), std::cos(a0)} * 2.5f;
  gfx::line(S + side, E + side, 1.5f, scale(0xff2c86b8, 1.3f));
  gfx::line(E, W, 9, 0xff192226);
  gfx::line(E, W, 6, 0xff2c86b8);
  gfx::line(S + Vec2{std::sin(a0), -std::cos(a0)} * 5, E + Vec2{std::sin(a1), -std::cos(a1)} * 4, 1.2f, kHazardBlack);
  const float p = 0.35f + 0.3f * std::sin(2.3f * g);
  for (float m : {1.0f, -1.0f}) {
    const Vec2 knuckle = W + dir(a1 - m * p) * 8;
    gfx::line(W, knuckle, 3, 0xff4c504a);
    gfx::line(knuckle, knuckle + dir(a1 + m * 0.7f) * 4.5f, 2.5f, 0xff4c504a);
  }
  // Joint caps are drawn last so they cover the segment ends.
  gfx::circle(S, 9, 0xff192226);
  gfx::circle(S, 6.5f, 0xff6c706a);
  gfx::circle(S, 2.5f, 0xff192226);
  gfx::circle(E, 6.5f, 0xff192226);
  gfx::circle(E, 4.5f, 0xff6c706a);
  gfx::circle(W, 4, 0xff192226);

  const Vec2 lamp{L + 10, y - 17};
  const bool lit = fault || frac(1.3f * t) < 0.5f;
  gfx::circle(lamp, 1.8f, lit ? status : scale(status, 0.3f));
  if (lit) c.glow(lamp, 16, alpha(status, 0.35f));
  if (fault) c.spark(E);
}

void centrifuge(const Ctx& c, const Fixture& f) {
  const float t = c.time, L = (f.x0 + f.x1) / 2, y = f.y;
  const u32 s = f.seed;
  // The wobble is the last 2.5 s of an 11 s cycle shifted by the seed. It shakes the body by off,
  // slows the rotor from 14 to 6 radians per second, swings the needle, and changes the lamp
  // colour and blink. It also sparks when seed bit 9 is clear.
  const bool wobble = std::fmod(10 * byteOf(s, 0) + t, 11.0f) > 8.5f;
  const Vec2 off = wobble ? Vec2{1.6f * std::sin(57 * t), 0.8f * std::cos(43 * t)} : Vec2{0, 0};
  const float spin = wobble ? 6 : 14;
  // The shadow uses L and y, not the shaken l and v, so it stays still during a wobble.
  gfx::ellipse(L + 3, y + 6, 34, 6, alpha(kBlack, 0.35f));
  const float l = L + off.x, v = y + off.y;
  gfx::rect(l - 2, v - 44, 4, 14, 0xff2d302a);
  gfx::ellipse(l, v - 45, 22, 7, 0xff32352e);
  gfx::ellipse(l, v - 46, 20, 5.5f, 0xff6a7066);
  gfx::rect(l - 32, v - 31, 64, 36, 0xff21231e);
  gfx::rect(l - 31, v - 30, 62, 15, 0xff76827a);
  gfx::rect(l - 31, v - 30, 62, 1.5f, 0xff94a29a);
  gfx::rect(l - 31, v - 15, 62, 19, 0xff525a52);
  gfx::ellipse(l, v - 23, 22, 7.5f, 0xff2d302a);
  gfx::ellipse(l, v - 22.5f, 19, 6, 0xff0e0f0c);
  constexpr gfx::Color kTubes[6] = {0xff3ae07b, 0xff8a4ae0, 0xffe0c83a, 0xff3ab0e8, 0xff3ae07b, 0xff8a4ae0};
  for (int k = 0; k < 6; ++k) {
    // Six tubes π/3 apart run on a 14 by 4.5 ellipse, so the ring reads as turning in perspective.
    const float phi = spin * t + k * zor::kPi / 3;
    gfx::circle({l + 14 * std::cos(phi), v - 22.5f + 4.5f * std::sin(phi)}, 2.4f, kTubes[k]);
  }
  gfx::circle({l, v - 22.5f}, 3, 0xff8c928a);
  gfx::rect(l - 26, v - 11, 18, 8, 0xff080e12);
  for (int k = 0; k < 4; ++k)
    gfx::rect(l - 24 + 4.2f * k, v - 9.5f, 3, 5,
              alpha(0xff30a0ff, 0.5f + 0.4f * frac16(gfx::hash2(k, whole(6 * t), s))));
  const Vec2 G{l + 4, v - 7};
  gfx::circle(G, 4.5f, 0xff20221e);
  gfx::circle(G, 3.6f, 0xffb0cad0);
  const float needle = wobble ? 1.5f + 0.2f * std::sin(30 * t) - 0.8f * zor::kPi : -0.8f * zor::kPi + 0.9f;
  gfx::line(G, G + dir(needle) * 3.2f, 0.9f, 0xff2a30b0);
  const Vec2 lamp{l + 21, v - 7};
  const gfx::Color colour = wobble ? 0xff2e3aff : 0xff8aff5a;
  const bool lit = !wobble || frac(6 * t) < 0.5f;
  gfx::circle(lamp, 2.4f, lit ? colour : scale(colour, 0.25f));
  if (lit) c.glow(lamp, 18, alpha(colour, 0.35f));
  biohazard({l + 21, v + 0.5f}, 3, alpha(kAmber, 0.8f), 0xff525a52);
  if (wobble && !(s & 0x200)) c.spark({l + 26, v - 26});
}

void accelerator(const Ctx& c, const Fixture& f) {
  const float t = c.time, y = f.y, w = f.x1 - f.x0;
  const u32 s = f.seed;
  const float X0 = f.x0 + 6, D = w - 12;
  // P maps q in 0..1 to the track from X0 to X0+D. Its y is y−22 at both ends and y−8 at q=0.5.
  const auto P = [&](float q) { return Vec2{X0 + q * D, y - 22 + 14 * std::sin(q * zor::kPi)}; };
  gfx::rect(f.x0 + 10, y + 1, w - 20, 6, alpha(kBlack, 0.28f));
  for (float q : {0.22f, 0.5f, 0.78f}) {
    const Vec2 p = P(q);
    gfx::rect(p.x - 3, p.y, 6, y + 4 - p.y, 0xff36322c);
    gfx::rect(p.x - 7, y + 1, 14, 4, 0xff47413a);
  }
  for (int k = 1; k <= 12; ++k) {
    // All twelve outline segments and joint circles go down before any lighter fill, so the dark
    // edge shows only at the borders.
    gfx::line(P((k - 1) / 12.0f), P(k / 12.0f), 18, 0xff28241e);
    gfx::circle(P(k / 12.0f), 9, 0xff28241e);
  }
  for (int k = 1; k <= 12; ++k) {
    const Vec2 a = P((k - 1) / 12.0f), b = P(k / 12.0f);
    gfx::line(a, b, 14, 0xff726a5e);
    gfx::line(a - Vec2{0, 4}, b - Vec2{0, 4}, 2.5f, 0xffa29a8c);
  }
  for (int i = 0; i < 5; ++i) {
    const float q = 0.1f + 0.2f * i;
    const Vec2 p = P(q);
    // The magnets follow the track's tangent: dy/dq is 14π·cos(qπ) and dx/dq is D. Example: q=0.5
    // gives cos=0, an angle of 0.
    const float angle = std::atan2(14 * zor::kPi * std::cos(q * zor::kPi), D);
    const gfx::Color colour = i % 2 == 0 ? 0xff9e5c2e : 0xff2e50a8;
    gfx::box(p, 15, 27, angle, 0xff1c1814);
    gfx::box(p, 12, 24, angle, colour);
    gfx::box(p + Vec2{std::sin(angle), -std::cos(angle)} * 9, 12, 5, angle, scale(colour, 1.35f));
    gfx::box(p, 12, 2, angle, scale(colour, 0.6f));
  }
  for (float q : {0.0f, 1.0f}) {
    const float x = P(q).x;
    gfx::rect(x - 5, y - 34, 10, 24, 0xff36322c);
    gfx::rect(x - 4, y - 33, 8, 2, 0xff6a645a);
  }
  // q runs from 0 to 1.4 at 0.8 per second. The particle is drawn only while q<1, so it vanishes
  // for 0.5 s of each 1.75 s.
  const float q = std::fmod(0.8f * t + byteOf(s, 2), 1.4f);
  if (q < 1) {
    gfx::beginBlend(gfx::Blend::Additive);
    constexpr float kRadius[4] = {3.2f, 2.6f, 2, 1.4f}, kAlpha[4] = {0.9f, 0.68f, 0.46f, 0.24f};
    // The trail is four circles spaced 0.025 apart along q behind the head, each smaller and
    // fainter.
    for (int i = 0; i < 4; ++i) gfx::circle(P(q - 0.025f * i), kRadius[i], alpha(0xfffff08f, kAlpha[i]));
    gfx::endBlend();
    c.glow(P(q), 36, alpha(0xffffe06f, 0.3f));
  }
  const Vec2 lamp{X0 + D / 2, y - 24};
  const bool lit = frac(0.9f * t + byteOf(s, 6)) < 0.3f;
  gfx::circle(lamp, 3, lit ? kOrange : 0xff14405a);
  if (lit) c.glow(lamp, 26, alpha(kOrange, 0.35f));
}

void dials(Vec2 left, Vec2 right, u32 P, float t) {
  for (int i = 0; i < 2; ++i) {
    const Vec2 at = i == 0 ? left : right;
    gfx::circle(at, 5.5f, 0xff1b201e);
    gfx::circle(at, 4.6f, 0xffb4d0d6);
    gfx::sector(at, 4.6f, -40, -10, 3, alpha(0xff2a3ac0, 0.6f));
    // The needle sits 1.6 radians times a hash byte from −0.8π, with the left and right dials
    // reading different bytes (4 and 12). Small sines at 3 and 5 radians per second add jitter.
    const float a = -0.8f * zor::kPi + 1.6f * byteOf(P, i == 0 ? 4 : 12) + 0.2f * std::sin((i == 0 ? 3 : 5) * t);
    gfx::line(at, at + dir(a) * 4, 0.9f, kHazardBlack);
  }
}

void fans(Vec2 left, Vec2 right, float t) {
  const float r = 3 * t + 2 * std::sin(0.7f * t);
  for (int i = 0; i < 2; ++i) {
    const Vec2 at = i == 0 ? left : right;
    // The right fan turns 1.3 times as fast as the left, with three blades 120° apart.
    const float turn = i == 0 ? r : 1.3f * r;
    gfx::circle(at, 5.8f, 0xff161e2a);
    gfx::circle(at, 2, 0xff98a8a8);
    for (int k = 0; k < 3; ++k) gfx::line(at, at + dir(turn + kTwoPi * k / 3) * 4.5f, 0.9f, 0xff7c8a8a);
  }
}

void instrumentBank(const Ctx& c, const Fixture& f) {
  // The span, less 8 units, is split into three modules of width mw. T is their top, 46 units
  // above y.
  const float t = c.time, y = f.y, w = f.x1 - f.x0, T = y - 46, mw = (w - 8) / 3;
  const u32 s = f.seed;
  gfx::rect(f.x0 + 4, y + 2, w - 8, 6, alpha(kBlack, 0.3f));
  gfx::rect(f.x0 + 3, y - 47, w - 6, 54, 0xff171916);
  constexpr gfx::Color kLamps[4] = {kRed, kOrange, 0xff8aff5a, kOrange};
  for (int l = 0; l < 3; ++l) {
    const float O = f.x0 + 4 + l * mw, Q = O + (mw - 1) / 2;
    gfx::rect(O, T, mw - 1, 6, 0xff6c7c74);
    gfx::rect(O, T + 6, mw - 1, 46, 0xff4f6056);
    gfx::rect(O, T + 6, 1, 46, 0xff66786e);
    // The whole hash picks the instrument (mod 3) and, shifted, its details.
    const u32 P = lowbias32(gfx::hash2(l, 5, s));
    switch (P % 3) {
      case 0:
        gfx::roundRect({O + 4, T + 9, mw - 9, 15}, 0.3f, 3, 0xff202723);
        gfx::rect(O + 6, T + 11, mw - 13, 11, 0xff081206);
        trace(c, O + 7, mw - 15, T + 16.5f, 0, P >> 3, P, 1);
        c.glow({Q, T + 16.5f}, 22, alpha(0xff9aff6a, 0.25f));
        break;
      case 1: dials({Q - 6, T + 16}, {Q + 6, T + 16}, P, t); break;
      default:
        gfx::rect(O + 3, T + 8, mw - 7, 17, 0xff1e221e);
        fans({Q - 6.5f, T + 16.5f}, {Q + 6.5f, T + 16.5f}, t);
    }
    for (int j = 0; j < 4; ++j) {
      // Lamp j rehashes its state 1.5+j times per second, so the four lamps flicker at different
      // rates. It is lit when the value exceeds 0.45.
      const bool lit = frac16(gfx::hash2(4 * l + j, whole((1.5f + j) * t), s)) > 0.45f;
      gfx::circle({O + 6 + j * (mw - 12) / 3, T + 30}, 1.7f, lit ? kLamps[j] : scale(kLamps[j], 0.3f));
    }
    for (int k = 0; k < 3; ++k) gfx::rect(O + 7 + 7.0f * k, T + 36, 2.5f, 4, 0xffb8c8c8);
  }
  gfx::line({f.x0 + 20, y + 4}, {f.x0 + 23, y + 9}, 2, 0xff161714);
  gfx::line({f.x1 - 20, y + 4}, {f.x1 - 17, y + 9}, 2, 0xff161714);
}

void chalkboard(const Fixture& f) {
  const float bx = f.x0 + 8, bw = f.x1 - f.x0 - 16, by = f.y - 47, y = f.y, x1 = f.x1;
  const u32 s = f.seed;
  constexpr gfx::Color kChalk = 0xffd2ded9;
  gfx::rect(bx - 3, by - 3, bw + 6, 44, 0xff20344e);
  gfx::rect(bx - 3, by - 3, bw + 6, 1.5f, 0xff40648a);
  gfx::rect(bx, by, bw, 38, 0xff232a1d);
  gfx::rect(bx + 4, by + 3, 44, 12, alpha(kChalk, 0.05f));
  gfx::rect(bx + 30, by + 18, 36, 10, alpha(kChalk, 0.04f));
  const gfx::Color chalk = alpha(kChalk, 0.72f);
  // Three lines are picked by seed bits 0, 4 and 8, each modulo 12. Two can pick the same line.
  gfx::text(kLines[s % 12], bx + 4, by + 4, 7, chalk);
  gfx::text(kLines[(s >> 4) % 12], bx + 10, by + 14, 7, chalk);
  gfx::text(kLines[(s >> 8) % 12], bx + 4, by + 24, 7, chalk);
  gfx::ellipseLines(x1 - 22, by + 17, 10, 4, chalk);
  gfx::ellipseLines(x1 - 22, by + 17, 4, 10, chalk);
  gfx::circle({x1 - 22, by + 17}, 1.8f, chalk);
  gfx::line({x1 - 38, by + 28}, {x1 - 33, by + 22}, 1, chalk);
  gfx::rect(bx - 2, y - 9, bw + 4, 3, 0xff16273a);
  gfx::rect(bx + 10, y - 10, 6, 1.8f, kChalk);
  gfx::rect(bx + 19, y - 9.8f, 4, 1.6f, 0xffc8c8e8);
  gfx::rect(x1 - 30, y - 12, 12, 4, 0xff38506a);
}

void brainVat(const Ctx& c, const Fixture& f) {
  const float t = c.time, L = (f.x0 + f.x1) / 2, y = f.y, M = y - 64, B = y - 4;
  // e pulses at 2 radians per second and drives both the pylon stripes and the glow strength.
  const float e = 0.5f + 0.5f * std::sin(2 * t);
  gfx::ellipse(L + 3, y + 6, 40, 6, alpha(kBlack, 0.4f));
  for (float px : {L - 44, L + 44}) {
    gfx::rect(px - 7, y - 44, 14, 48, 0xff28181e);
    gfx::rect(px - 5, y - 42, 10, 44, 0xff48303a);
    for (int k = 0; k < 4; ++k) gfx::rect(px - 5, y - 36 + 9.0f * k, 10, 2, alpha(kPink, 0.4f + 0.5f * e));
  }
  gfx::line({L - 39, y - 30}, {L + 22, y - 24}, 2, 0xff1c1115);
  gfx::line({L + 39, y - 30}, {L - 22, y - 24}, 2, 0xff1c1115);
  gfx::rect(L - 27, B - 4, 54, 12, 0xff22151a);
  gfx::rect(L - 25, B - 3, 50, 9, 0xff38262e);
  gfx::rect(L - 22, M, 44, 60, 0xff180e12);
  gfx::rect(L - 22, M + 5, 44, 55, alpha(0xffd04a8a, 0.5f));

  constexpr gfx::Color kBrain = 0xffd89ac8;
  const float cy = M + 24 + 2 * std::sin(0.9f * t);
  for (int k = 0; k < 5; ++k)
    gfx::line({L - 6 + 3.0f * k, cy + 6}, {L - 10 + 5.0f * k + 2 * std::sin(1.5f * t + k), cy + 26}, 1.4f,
              alpha(kBrain, 0.8f));
  gfx::circle({L - 5, cy}, 8, kBrain);
  gfx::circle({L + 5, cy}, 8, kBrain);
  gfx::circle({L, cy - 4}, 7, scale(kBrain, 1.08f));
  gfx::line({L, cy - 10}, {L, cy + 6}, 1, scale(kBrain, 0.6f));
  for (int k = 0; k < 3; ++k) gfx::line({L - 12 + 12.0f * k, M + 2}, {L - 6 + 6.0f * k, cy - 7}, 0.8f, 0xff34222a);
  for (int k = 0; k < 4; ++k)
    gfx::circle({L - 15 + 10.0f * k, B - 3 - std::fmod(16 * t + 13.0f * k, 50.0f)}, 1.3f, alpha(kWhite, 0.45f));
  gfx::rect(L - 22, M, 2, 60, alpha(kGlass, 0.45f));
  gfx::rect(L + 20, M, 2, 60, alpha(kGlass, 0.45f));
  gfx::rect(L - 17, M + 3, 3, 54, alpha(kWhite, 0.18f));
  gfx::rect(L - 25, M - 6, 50, 7, 0xff34232a);
  gfx::rect(L - 25, M - 6, 50, 1.5f, 0xff6a4854);
  c.glow({L, M + 28}, 120, alpha(kPink, 0.18f + 0.08f * e));
  // Bolts fire for 0.25 s in every 2.9 s. Their seed changes 15 times a second so the jags re-form
  // while they show.
  if (std::fmod(t + 0.3f, 2.9f) < 0.25f) {
    const int n = whole(15 * t);
    gfx::beginBlend(gfx::Blend::Additive);
    bolt({L - 44, y - 46}, {L - 22, M + 14}, static_cast<u32>(n), kPink);
    bolt({L + 44, y - 46}, {L + 22, M + 14}, static_cast<u32>(n + 7), kPink);
    gfx::endBlend();
  }
}

void rat(const LabArt::Rat& r, float t) {
  // n is d turned a quarter turn. Every offset scales with the length of r.dir.
  const Vec2 P = r.pos, d = r.dir, n{-d.y, d.x};
  const float u = 9 * t + r.phase;
  gfx::circle(P + Vec2{1.5f, 2}, 5, alpha(kBlack, 0.3f));
  const Vec2 T0 = P - d * 6, T1 = P - d * 11 + n * (2.5f * std::sin(u)), T2 = T1 - d * 5 + n * (3 * std::sin(u + 1.4f));
  gfx::line(T0, T1, 1.4f, 0xff626a8a);
  gfx::line(T1, T2, 1, 0xff626a8a);
  constexpr gfx::Color kFur = 0xff40464e;
  // The body wags only while pause is 0 or less. The tail always swings.
  const float wag = r.pause > 0 ? 0 : 0.6f * std::sin(38 * t + r.phase);
  gfx::circle(P - d * 3 + n * wag, 4, kFur);
  gfx::circle(P + d, 3.4f, kFur);
  gfx::circle(P + d * 4, 2.5f, kFur);
  gfx::tri(P + d * 5.5f + n * 1.8f, P + d * 5.5f - n * 1.8f, P + d * 8.5f, kFur);
  gfx::circle(P + d * 8.3f, 0.8f, 0xff8a8ac0);
  gfx::circle(P + d * 3 + n * 2.3f, 1.3f, 0xff565a7a);
  gfx::circle(P + d * 3 - n * 2.3f, 1.3f, 0xff565a7a);
  gfx::circle(P - d * 4 - Vec2{1, 1.5f}, 1.6f, scale(kFur, 1.25f));
}

void sweeperRobot(const Ctx& c, const LabArt::Sweeper& s) {
  const float t = c.time, a = s.heading;
  const Vec2 P = s.pos, d = dir(a), n{-d.y, d.x};
  // The two faint boxes behind the robot (along −d) are drawn before the shadow and body, so the
  // body covers their front.
  gfx::box(P - d * 20, 22, 14, a, alpha(0xffe0d89f, 0.07f));
  gfx::box(P - d * 12, 8, 16, a, alpha(0xffe0d89f, 0.1f));
  gfx::box(P + Vec2{2, 3}, 24, 20, a, alpha(kBlack, 0.35f));
  const Vec2 B = P + d * 10 + n * 6;
  gfx::circle(B, 5, alpha(0xff304a5a, 0.6f));
  // The brush at the front-right corner spins at 16 radians per second.
  for (int k = 0; k < 4; ++k) gfx::line(B, B + dir(16 * t + k * zor::kPi / 2) * 5.5f, 1, 0xff527a8a);
  for (Vec2 w : {P + d * 6 + n * 11, P + d * 6 - n * 11, P - d * 7 + n * 11, P - d * 7 - n * 11})
    gfx::box(w, 7, 3.5f, a, 0xff121414);
  constexpr gfx::Color kCover = 0xff2e8aa8;
  const Vec2 K = P - d * 3.5f + n * 1.5f;
  gfx::box(P, 24, 20, a, 0xff1a1e1e);
  gfx::box(P - d, 20, 17, a, kCover);
  gfx::box(K, 10, 11, a, 0xff2a2c2a);
  gfx::box(P + d * 10, 4, 21, a, 0xff2a2c2a);
  gfx::box(P - d * 2.5f - n * 6, 9, 3, a, scale(kCover, 1.25f));
  gfx::circle(P + d * 4 - n * 6, 2, scale(kCover, 0.7f));
  gfx::line(P - d * 8 + n * 2, P - d * 3 + n * 7, 1, alpha(kBlack, 0.4f));
  gfx::circle(P + d * 7 - n * 4.5f, 1.6f, 0xfffff08f);
  gfx::circle(P + d * 7 + n * 4.5f, 1.6f, 0xfffff08f);
  // Glitching needs both the glitch flag and a positive timer. It changes the lamp colour,
  // switches from the slow 30% blink to a fast even blink, and sparks at the centre.
  const bool glitching = s.glitch && s.timer > 0;
  const gfx::Color lamp = glitching ? 0xff2e3aff : kOrange;
  const bool lit = glitching ? frac(8 * t) < 0.5f : frac(1.2f * t) < 0.3f;
  gfx::circle(K, 2.6f, lit ? lamp : scale(lamp, 0.3f));
  if (lit) c.glow(K, 18, alpha(lamp, 0.45f));
  if (glitching) c.spark(P);
}

}  // namespace

namespace lab {

// Splits a to b into six segments and pushes the five inner points sideways by up to ±20% of the
// length. The last point is forced to b so the bolt ends exactly there. Each segment has a wide
// dim stroke under a thin bright core.
void bolt(Vec2 a, Vec2 b, u32 seed, gfx::Color colour) {
  const Vec2 span = b - a;
  const float d = zor::length(span);
  // Bolts shorter than 1 unit are skipped, which also keeps the division by d below from using
  // zero.
  if (d < 1) return;
  const Vec2 n = Vec2{-span.y, span.x} / d;
  Vec2 from = a;
  for (int k = 1; k <= 6; ++k) {
    // Only the low 16 bits of seed reach the hash, so seeds that differ only above bit 15 draw the
    // same bolt.
    const float jag = k < 6 ? d * 0.4f * (frac16(gfx::hash2(k, static_cast<int>(seed & 0xffff), 2604)) - 0.5f) : 0;
    const Vec2 to = k < 6 ? a + span * (k / 6.0f) + n * jag : b;
    gfx::line(from, to, 3.5f, alpha(colour, 0.4f));
    gfx::line(from, to, 1.3f, alpha(kWhite, 0.85f));
    from = to;
  }
}

}  // namespace lab

void LabArt::ground(const Ctx& c) const {
  const Renderer::Bounds& b = c.bounds;
  for (const Fixture& f : fixtures) {
    // A fixture is drawn when its centre L and a point 20 above f.y fall within the view bounds
    // grown by m, half its width plus 80. Example: a 120-wide fixture gets m=140.
    const float m = (f.x1 - f.x0) / 2 + 80, L = (f.x0 + f.x1) / 2;
    if (!(L > b.minX - m && L < b.maxX + m && f.y - 20 > b.minY - m && f.y - 20 < b.maxY + m)) continue;
    switch (f.kind) {
      case FixtureKind::RobotArm: robotArm(c, f); break;
      case FixtureKind::Centrifuge: centrifuge(c, f); break;
      case FixtureKind::Accelerator: accelerator(c, f); break;
      case FixtureKind::InstrumentBank: instrumentBank(c, f); break;
      case FixtureKind::Chalkboard: chalkboard(f); break;
      case FixtureKind::BrainVat: brainVat(c, f); break;
      // Every kind not listed above, the tesla kind among them, draws a tesla pair.
      default: teslaPair(c, f);
    }
  }
  // Rats and the sweeper are drawn after all fixtures, so they appear over them. The view margins
  // are 20 and 30 units.
  for (const Rat& r : rats)
    if (r.active && inView(b, r.pos, 20)) rat(r, c.time);
  if (sweeper.active && inView(b, sweeper.pos, 30)) sweeperRobot(c, sweeper);
}

}  // namespace art

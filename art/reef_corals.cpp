// The Reef's corals and sponges, grown on the walls and standing as plant
// props: brain and branching corals, the anemone with its clownfish, tube
// sponges and soft corals. Only the anemone and the soft coral move.
#include <cmath>

#include "art/reef_internal.h"

namespace art::reef {

void brainCoral(Vec2 p, float r, gfx::Color c) {
  gfx::circle(p + Vec2{1.5f, 2}, r, gfx::alpha(kBlack, 0.28f));
  gfx::circle(p, r, gfx::scale(c, 0.6f));
  gfx::circle(p - Vec2{0.8f, 0.8f}, r - 1.4f, c);
  const gfx::Color groove = gfx::scale(c, 0.62f);
  // Rows at -0.42 r, 0 and +0.42 r; the outer ones shortened to the chord.
  const float rowY[3] = {-0.42f, 0, 0.42f};
  const float span[3] = {0.72f * 0.9055385f, 0.72f, 0.72f * 0.9055385f};
  // The outer rows zigzag opposite to the middle row by 1.7 units, and each row is drawn as three
  // segments across its span.
  const float outer[4] = {0, 1.7f, -1.7f, 1.7f}, middle[4] = {0, -1.7f, 1.7f, -1.7f};
  for (int row = 0; row < 3; ++row) {
    const float* off = row == 1 ? middle : outer;
    const float y = p.y + rowY[row] * r, half = span[row] * r;
    Vec2 prev{p.x - half, y + off[0]};
    for (int k = 1; k < 4; ++k) {
      const Vec2 next{p.x - half + 2 * half * fl(k) / 3, y + off[k]};
      gfx::line(prev, next, 1.2f, groove);
      prev = next;
    }
  }
  gfx::circle({p.x - 0.38f * r, p.y - 0.42f * r}, 0.3f * r, gfx::alpha(kWhite, 0.14f));
}

void branchCoral(Vec2 p, float s, gfx::Color c, u32 seed) {
  const gfx::Color stem = gfx::scale(c, 0.62f), tip = gfx::mix(c, kWhite, 0.35f);
  gfx::circle(p + Vec2{2, 2.5f}, 0.6f * s, gfx::alpha(kBlack, 0.2f));
  for (int j = 0; j < 4; ++j) {
    // Four branches about a quarter turn apart are each turned by 1.1 hashUnit(seed, j). Each
    // forks at half its length into two twigs with tips.
    const float t = fl(j) * zor::kPi / 2 + 1.1f * hashUnit(seed, j);
    const Vec2 e = p + dir(t) * (0.5f * s);
    const Vec2 a = p + dir(t + 0.3f) * (0.95f * s);
    const Vec2 b = e + dir(t - 0.8f) * (0.42f * s);
    gfx::line(p, e, 3.4f, stem);
    gfx::line(e, a, 2.6f, c);
    gfx::line(e, b, 2.2f, c);
    gfx::circle(a, 1.6f, tip);
    gfx::circle(b, 1.4f, tip);
  }
  gfx::circle(p, 3, stem);
}

void anemone(Vec2 p, float s, gfx::Color c, float t, u32 seed, bool withFish) {
  const gfx::Color tipColour = gfx::mix(c, kWhite, 0.45f);
  gfx::circle(p + Vec2{1.5f, 2.5f}, 0.8f * s, gfx::alpha(kBlack, 0.25f));
  // Above size 12 the anemone has 16 thicker tentacles, otherwise 11; a single shared sideways
  // sway moves every tip.
  const bool big = s > 12;
  const int n = big ? 16 : 11;
  const float width = big ? 2.6f : 2.1f, tipRadius = big ? 1.7f : 1.3f;
  const float sway = 1.6f * std::sin(6 * hashUnit(seed, 7) + 1.4f * t);
  for (int i = 0; i < n; ++i) {
    // Each tentacle gets an even share of the circle, plus a seed jitter and a ripple that travels
    // round with time.
    const float a = kTwoPi * fl(i) / fl(n) + 0.2f * hashUnit(seed, i) + 0.12f * std::sin(fl(i) / 2 + 1.4f * t);
    const float L = s * (0.8f + 0.25f * hashUnit(seed, i + 20));
    const Vec2 d = dir(a);
    const Vec2 tip = p + d * L + Vec2{sway, 0};
    gfx::line(p + d * (0.25f * s), tip, width, c);
    gfx::circle(tip, tipRadius, tipColour);
  }
  gfx::circle(p, 0.38f * s, gfx::scale(c, 0.55f));
  gfx::circle(p - Vec2{0.4f, 0.4f}, 0.3f * s, gfx::scale(c, 1.15f));
  gfx::circle(p, 0.1f * s, gfx::scale(c, 0.3f));
  if (!withFish) return;
  // The clownfish circles an ellipse 0.75 s wide and 0.55 s tall at a per-seed rate of 0.9 + 0.4
  // hashUnit(seed, 30), heading at phi + pi/2 along it, with two white bars across its body.
  const float phi = kTwoPi * hashUnit(seed, 31) + (0.9f + 0.4f * hashUnit(seed, 30)) * t;
  const Vec2 f = p + Vec2{0.75f * s * std::cos(phi), 0.55f * s * std::sin(phi)};
  const float h = phi + zor::kPi / 2;
  fish(f, h, 8, 0xff2a7af0, 0);
  const Vec2 across{-std::sin(h), std::cos(h)};
  gfx::line(f + across * 1.6f, f - across * 1.6f, 1.3f, 0xffe8f0f4);
  const Vec2 g = f - dir(h) * 2.5f;
  gfx::line(g + across * 1.44f, g - across * 1.44f, 1.1f, 0xffe8f0f4);
}

void tubeSponge(Vec2 p, float s, gfx::Color c, u32 seed) {
  for (int j = 0; j < 3; ++j) {
    // Three tubes spread about 2.1 rad apart at 0.45 s from p, each with a dark opening.
    const Vec2 m = p + dir(2.1f * fl(j) + 0.8f * hashUnit(seed, j)) * (0.45f * s);
    const float q = s * (0.34f + 0.14f * hashUnit(seed, j + 3));
    gfx::circle(m + Vec2{1.2f, 1.6f}, q, gfx::alpha(kBlack, 0.25f));
    gfx::circle(m, q, gfx::scale(c, 0.72f));
    gfx::circle(m - Vec2{0.5f, 0.5f}, 0.82f * q, c);
    gfx::circle(m + Vec2{0.3f, 0.3f}, 0.45f * q, gfx::scale(c, 0.28f));
  }
}

void softCoral(Vec2 p, float s, gfx::Color c, float t, u32 seed) {
  const gfx::Color stalk = gfx::scale(c, 0.8f), tip = gfx::mix(c, kWhite, 0.4f);
  for (int i = 0; i < 5; ++i) {
    const float fi = fl(i);
    const float w = std::sin(0.9f * fi + 1.3f * t + hashUnit(seed, i));
    // Five stalks fan out at 0.42 rad steps around -pi/2, each swaying; a second segment on each
    // bends on its own phase.
    const float a = 0.42f * (fi - 2) - zor::kPi / 2 + 0.16f * w;
    const Vec2 m = p + dir(a) * (0.55f * s);
    gfx::line(p, m, 2.2f, stalk);
    const Vec2 e = m + dir(a + 0.25f * std::sin(fi + 1.3f * t)) * (0.5f * s);
    gfx::line(m, e, 1.6f, c);
    gfx::circle(e, 1.3f, tip);
  }
}

}  // namespace art::reef

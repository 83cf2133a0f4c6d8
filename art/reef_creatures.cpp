// The Reef's life drawn: the small fish every school shares, the turtle, the
// manta, the shoals, the sharks, the jellies and the darting schools. Body
// colours take some of the water's tint; a creature's fade scales its alpha.
#include <algorithm>
#include <cmath>

#include "art/reef_internal.h"

namespace art {

using namespace reef;

namespace {

// The manta's wing outline, (along, across) in fractions of its span.
constexpr Vec2 kWing[11] = {{0.16f, 0.06f},  {0.13f, 0.14f},  {0.07f, 0.25f},  {-0.01f, 0.36f},
                            {-0.09f, 0.45f}, {-0.17f, 0.51f}, {-0.15f, 0.42f}, {-0.13f, 0.30f},
                            {-0.15f, 0.18f}, {-0.19f, 0.08f}, {-0.20f, 0.0f}};
// The shark's half-width from the snout to the tail base, in body lengths.
constexpr float kHalf[8] = {0.045f, 0.09f, 0.11f, 0.105f, 0.088f, 0.064f, 0.042f, 0.024f};

// A kite from x to y, widest (k each side) at 0.3 of the way.
void kite(Vec2 x, Vec2 y, float k, gfx::Color c) {
  // p is the unit normal of the line from x to y, and the quad's side points sit k along it in
  // either direction.
  const Vec2 d = y - x;
  const Vec2 p = unit({-d.y, d.x});
  const Vec2 m = x + d * 0.3f;
  gfx::quad(x, m + p * k, y, m - p * k, c);
}

}  // namespace

namespace reef {

// Builds a triangle fan of n slices around q, with semi-axis a along angle and b across it. The
// last point, at 2 pi, meets the first and closes the outline.
void ellipseFan(Vec2 q, float angle, float a, float b, int n, gfx::Color c) {
  const Vec2 along = dir(angle), across{-along.y, along.x};
  Vec2 prev = q + along * a;
  for (int k = 1; k <= n; ++k) {
    const float t = kTwoPi * fl(k) / fl(n);
    const Vec2 next = q + along * (a * std::cos(t)) + across * (b * std::sin(t));
    gfx::tri(q, prev, next, c);
    prev = next;
  }
}

void fish(Vec2 p, float heading, float size, gfx::Color colour, float shine) {
  const Vec2 d = dir(heading), n{-d.y, d.x};
  const float S = size;
  // The tail triangle runs from 0.38 S to 0.7 S behind p, is 0.44 S wide and uses a darker shade.
  // The body is an 8-slice fan 0.96 S long, and the shine stripe is drawn only above 0.02.
  gfx::tri(p - d * (0.38f * S), p - d * (0.7f * S) + n * (0.22f * S), p - d * (0.7f * S) - n * (0.22f * S),
           gfx::scale(colour, 0.8f));
  ellipseFan(p, heading, 0.48f * S, 0.19f * S, 8, colour);
  if (shine > 0.02f) gfx::line(p - d * (0.3f * S), p + d * (0.3f * S), 0.16f * S, gfx::alpha(kWhite, shine));
}

}  // namespace reef

void ReefArt::drawTurtle(const Swimmer& s) const {
  const float L = s.size, h = s.heading;
  const Vec2 pos = s.pos, fwd = dir(h), side{-fwd.y, fwd.x};
  // flap swings both pairs of flippers together. The front ones lie 1.9 rad off the heading, less
  // 0.6 flap, and the rear ones point backward.
  const float flap = std::sin(1.7f * s.age);
  // Skin takes its fade once, here. The shell is faded at each use because its shades are scaled
  // first.
  const gfx::Color skin = gfx::alpha(gfx::mix(0xff628e8a, kWaterTint, 0.25f), s.fade);
  const gfx::Color shell = gfx::mix(0xff385c6e, kWaterTint, 0.25f);
  for (const float f : {1.0f, -1.0f}) {
    const Vec2 front = pos + fwd * (0.16f * L) + side * (0.24f * L * f);
    const float a = h + f * (1.9f - 0.6f * flap);
    ellipseFan(front + dir(a) * (0.2f * L), a, 0.23f * L, 0.07f * L, 10, skin);
    const Vec2 rear = pos - fwd * (0.27f * L) + side * (0.14f * L * f);
    const float b = h + zor::kPi - f * (0.5f + 0.2f * flap);
    ellipseFan(rear + dir(b) * (0.06f * L), b, 0.09f * L, 0.05f * L, 8, skin);
  }
  ellipseFan(pos + fwd * (0.43f * L), h, 0.12f * L, 0.09f * L, 10, skin);
  ellipseFan(pos, h, 0.36f * L, 0.28f * L, 14, gfx::alpha(gfx::scale(shell, 0.7f), s.fade));
  ellipseFan(pos + Vec2{-0.6f, -0.6f}, h, 0.33f * L, 0.25f * L, 14, gfx::alpha(shell, s.fade));
  const gfx::Color scute = gfx::alpha(gfx::scale(shell, 1.25f), s.fade);
  // Three hexagonal scutes run along the spine, flanked by four pentagonal plates.
  for (const float e : {-1.0f, 0.0f, 1.0f}) gfx::poly(pos + fwd * (0.15f * L * e), 6, 0.075f * L, h, scute);
  const gfx::Color plate = gfx::alpha(gfx::scale(shell, 1.1f), s.fade);
  const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  for (const auto& k : corners)
    gfx::poly(pos + fwd * (0.08f * L * k[0]) + side * (0.14f * L * k[1]), 5, 0.06f * L, h, plate);
}

void ReefArt::drawManta(const Swimmer& s) const {
  const float L = s.size;
  const Vec2 pos = s.pos, fwd = dir(s.heading), side{-fwd.y, fwd.x};
  const float sw = std::sin(1.3f * s.age), cw = std::cos(1.3f * s.age);
  const gfx::Color body = gfx::alpha(gfx::mix(0xff3f3226, kWaterTint, 0.22f), s.fade);
  const gfx::Color edge = gfx::alpha(gfx::mix(0xff6e5e4a, kWaterTint, 0.22f), s.fade);
  gfx::line(pos - fwd * (0.2f * L), pos - fwd * (0.65f * L) + side * (5 * std::sin(0.91f * s.age)), 1.6f, body);
  for (const float f : {1.0f, -1.0f}) {
    Vec2 P[11];
    for (int i = 0; i < 11; ++i) {
      const float u = kWing[i].x, v = kWing[i].y, t = 2 * v;
      // t = 2v runs from 0 at the root to about 1 at the tip. As the wing beats, the tips lag by
      // 0.07 sw and the span narrows by 0.12 t (1 - cw); at v = 0.51 the tip trails by up to 0.073
      // L.
      P[i] = pos + fwd * (L * (u - 0.07f * sw * t * t)) + side * (L * f * v * (1 - 0.12f * t * (1 - cw)));
    }
    // Each wing is a fan from pos through the outline, closed at the front by a triangle to the
    // nose; only the first five edges get the light rim.
    for (int i = 1; i <= 10; ++i) gfx::tri(pos, P[i - 1], P[i], body);
    gfx::tri(pos, P[0], pos + fwd * (0.16f * L), body);
    for (int i = 0; i < 5; ++i) gfx::line(P[i], P[i + 1], 1.8f, edge);
    gfx::tri(P[1], P[2] - fwd * (0.03f * L), pos + side * (0.06f * L * f), gfx::alpha(kWhite, 0.1f * s.fade));
    const Vec2 N = pos + fwd * (0.16f * L) + side * (0.05f * L * f);
    gfx::line(N, N + fwd * (0.06f * L) - side * (0.012f * L * f), 4, body);
  }
}

void ReefArt::drawShoal(const Shoal& shoal, float time) const {
  const float fade = shoal.lead.fade;
  for (int i = 0; i < kFollowers; ++i) {
    const ShoalFish& f = shoal.followers[i];
    // glint peaks for a fish heading at 2.5 rad and falls off as cos to the sixth power; 0.5 rad
    // away gives about 0.46. Every follower takes the lead's fade.
    const float glint = std::pow(std::max(std::cos(f.heading - 2.5f), 0.0f), 6.0f);
    const float wiggle = std::sin(1.3f * fl(i) + 11 * time);
    fish(f.pos, f.heading + 0.12f * wiggle, f.size, gfx::alpha(gfx::mix(shoal.colour, kWhite, 0.25f * glint), fade),
         0.5f * glint * fade);
  }
}

void ReefArt::drawShark(const Swimmer& s) const {
  const float L = s.size;
  const Vec2 pos = s.pos, fwd = dir(s.heading), side{-fwd.y, fwd.x};
  const gfx::Color body = gfx::alpha(gfx::mix(0xff8e7e6a, kWaterTint, 0.28f), s.fade);
  const gfx::Color back = gfx::alpha(gfx::mix(0xff6e5c4a, kWaterTint, 0.28f), 0.7f * s.fade);
  const gfx::Color fin = gfx::alpha(gfx::mix(0xff7c6955, kWaterTint, 0.3f), s.fade);
  const gfx::Color dorsal = gfx::alpha(gfx::mix(0xff64503e, kWaterTint, 0.2f), s.fade);
  const gfx::Color tail = gfx::alpha(gfx::mix(0xff7c6955, kWaterTint, 0.45f), s.fade);
  constexpr gfx::Color kShade = 0xff20160a;

  Vec2 S[8], n[8];
  for (int k = 0; k < 8; ++k) {
    const float t = fl(k) / 7;
    // Eight spine points run from 0.3 L ahead of pos to 0.7 L behind. The sideways wave grows with
    // t², so the head holds steady while the tail swings, its phase lagging 0.4857 per point, 3.4
    // rad over the body.
    S[k] = pos + fwd * (L * (0.3f - t)) + side * (L * 0.07f * t * t * std::sin(4.5f * s.age - 0.485714f * fl(k)));
  }
  for (int k = 0; k < 8; ++k) {
    // Normals come from central differences, one-sided at the two ends.
    const Vec2 d = unit(S[k == 0 ? 0 : k - 1] - S[k == 7 ? 7 : k + 1]);
    n[k] = {-d.y, d.x};
  }
  for (const float e : {1.0f, -1.0f})
    gfx::tri(S[2] + n[2] * (0.088f * L * e), S[3] + n[3] * (0.27f * L * e) - fwd * (0.07f * L),
             S[3] + n[3] * (0.0525f * L * e), fin);
  // The body is laid down twice: at full width, then at 0.45 width in the darker back colour along
  // the spine.
  for (const float share : {1.0f, 0.45f}) {
    for (int k = 0; k < 7; ++k) {
      const float w0 = share * kHalf[k] * L, w1 = share * kHalf[k + 1] * L;
      gfx::quad(S[k] + n[k] * w0, S[k + 1] + n[k + 1] * w1, S[k + 1] - n[k + 1] * w1, S[k] - n[k] * w0,
                share == 1 ? body : back);
    }
  }
  gfx::tri(S[0] + fwd * (0.08f * L), S[0] + n[0] * (0.045f * L), S[0] - n[0] * (0.045f * L), body);

  // The dorsal fin spans from 10% along S2-S3 to 60% along S3-S4 and is widest 0.3 of the way
  // along. Its shadow is the same kite shifted by drop.
  const Vec2 F1 = S[2] + (S[3] - S[2]) * 0.1f, F2 = S[3] + (S[4] - S[3]) * 0.6f;
  const Vec2 g = F2 - F1, u = unit(g), m = F1 + g * 0.3f, q = Vec2{-u.y, u.x} * (0.022f * L);
  const Vec2 drop{0.036f * L, 0.048f * L};
  gfx::quad(F1 + drop, m + q + drop, F2 + drop, m - q + drop, gfx::alpha(kShade, 0.35f * s.fade));
  gfx::quad(F1, m + q, F2, m - q, dorsal);
  const Vec2 spine = unit(S[2] - S[4]);
  // sd compares the spine's components to choose which side of the fin the light line falls on.
  const float sd = spine.x < spine.y ? 1.0f : -1.0f;
  gfx::line(F1 + g * 0.1f + n[3] * (0.008f * L * sd), F1 + g * 0.5f + n[3] * (0.012f * L * sd), 1,
            gfx::alpha(gfx::mix(0xffb4a38f, kWaterTint, 0.3f), 0.6f * s.fade));

  const Vec2 T = S[7], tu = unit(T - S[6]);
  // B runs straight back 0.15 L, while C runs 0.07 L back and slightly to one side.
  const Vec2 A = T - tu * (0.02f * L), B = T + tu * (0.15f * L),
             C = T + tu * (0.07f * L) + Vec2{-tu.y, tu.x} * (0.012f * L);
  const Vec2 tailDrop{0.045f * L, 0.06f * L};
  kite(A + tailDrop, B + tailDrop, 0.014f * L, gfx::alpha(kShade, 0.18f * s.fade));
  kite(A, C, 0.012f * L, tail);
  kite(A, B, 0.016f * L, fin);

  const gfx::Color eye = gfx::alpha(0xff18120a, s.fade);
  gfx::circle(S[0] + fwd * (0.012f * L) + n[0] * (0.032f * L), 1.3f, eye);
  gfx::circle(S[0] + fwd * (0.012f * L) - n[0] * (0.032f * L), 1.3f, eye);
}

void ReefArt::drawJelly(const Jelly& j, float time) const {
  // The bell swells and shrinks by 14% with phase. back points opposite the velocity, which is
  // where the tentacles and arms trail.
  const float R = j.size * (1 + 0.14f * std::sin(j.phase));
  const Vec2 back = unit(-j.vel), perp{-back.y, back.x};
  const Vec2 pos = j.pos;
  const gfx::Color c = j.colour;
  const float F = j.fade;
  gfx::glow(pos, 3 * R, gfx::alpha(c, 0.1f * F));
  for (int i = 0; i < 7; ++i) {
    // Seven tentacles sit 0.24 R apart, each made of five segments of 0.62 size. They ripple
    // sideways and grow fainter by 16% per segment.
    Vec2 at = pos + back * (0.5f * R) + perp * (0.24f * R * fl(i - 3));
    for (int s = 1; s <= 5; ++s) {
      const Vec2 next = at + back * (0.62f * j.size) + perp * (1.8f * std::sin(2 * time - 0.9f * fl(s) + 1.4f * fl(i)));
      gfx::line(at, next, 0.9f, gfx::alpha(c, 0.22f * F * (1 - 0.16f * fl(s))));
      at = next;
    }
  }
  const gfx::Color arm = gfx::alpha(c, 0.16f * F);
  const Vec2 a0 = pos - perp * (0.2f * R), a1 = pos + perp * (0.2f * R);
  gfx::line(a0, a0 + back * (1.6f * R) + perp * (2 * std::sin(1.5f * time)), 2.4f, arm);
  gfx::line(a1, a1 + back * (1.6f * R) + perp * (2 * std::sin(1.5f * time + 2)), 2.4f, arm);
  gfx::circle(pos, R, gfx::alpha(c, 0.16f * F));
  const gfx::Color rim = gfx::alpha(c, 0.08f * F);
  // The twelve rim dots creep round as phase grows.
  for (int k = 0; k < 12; ++k)
    gfx::circle(pos + dir(kTwoPi * fl(k) / 12 + 0.05f * j.phase) * (0.97f * R), 0.11f * R, rim);
  gfx::circle(pos - Vec2{0.1f * R, 0.15f * R}, 0.62f * R, gfx::alpha(c, 0.1f * F));
  const gfx::Color gonad = gfx::alpha(kWhite, 0.1f * F);
  for (int k = 0; k < 4; ++k)
    gfx::ringArc(pos + dir(0.7f + fl(k) * zor::kPi / 2) * (0.3f * R), 0.1f * R, 0.17f * R, 0, 300, gonad);
}

void ReefArt::drawDarters(const Darters& d, const Ctx& c) const {
  const float a = std::atan2(d.dir.y, d.dir.x);
  const Vec2 along = dir(a), across{-along.y, along.x}, side{-d.dir.y, d.dir.x};
  for (int i = 0; i < d.count; ++i) {
    // Offsets come from the group's seed, so a school keeps one formation; fish at points where
    // darkAt is true are skipped.
    const Vec2 o{(hashUnit(d.seed, i) - 0.5f) * 34, (hashUnit(d.seed, i + 8) - 0.5f) * 22};
    const float w = std::sin(1.9f * fl(i) + 9 * c.time);
    const Vec2 P = d.pos + along * o.x + across * o.y + side * (2 * w);
    if (darkAt(c, P)) continue;
    fish(P, a + 0.2f * w, 7, d.colour, 0);
  }
}

}  // namespace art

// The Carnival's small attractions in the free sub-squares of the blocks that
// touch the level: showman's wagons, stalls, bell tents, hay stacks and a
// lamp post whose balloon seller slips away as the player comes near.
#include <algorithm>
#include <cmath>

#include "art/carnival_internal.h"

namespace art {

using namespace carnival;

namespace {

constexpr gfx::Color kBrass = 0xff40a0c9;

// frac keeps the part above the floor, so frac(-0.25) is 0.75 and the result always lies in [0,
// 1).
float fl(int v) { return static_cast<float>(v); }
float frac(float v) { return v - std::floor(v); }

}  // namespace

void CarnivalArt::wagon(const Ctx& c, zor::Vec2 centre, std::uint32_t g) const {
  const float t = c.time;
  // The length is 80 to 103. lit holds for two of the three values of (g >> 16) % 3.
  const float L = 80 + fu((g >> 14) % 24);
  const gfx::Color P = kPaint[(g >> 10) & 3];
  const float x0 = centre.x - L / 2, y0 = centre.y - 17, cx = centre.x, cy = centre.y;
  const bool lit = (g >> 16) % 3 != 0;

  gfx::rect(x0 + 14.28f, y0 + 17.68f, L, 34, kShadow);
  gfx::line({x0, cy - 6}, {x0 - 22, cy - 2}, 2, 0xff1e2a3a);
  gfx::line({x0, cy + 6}, {x0 - 22, cy + 2}, 2, 0xff1e2a3a);
  // The same four dark strips with brass bands sit above and below the body at both ends.
  for (const float x : {x0 + 5, x0 + L - 25}) {
    gfx::rect(x, y0 - 5, 20, 5, 0xff10101a);
    gfx::rect(x, y0 - 3.5f, 20, 2, gfx::scale(kBrass, 0.6f));
    gfx::rect(x, y0 + 34, 20, 5, 0xff10101a);
    gfx::rect(x, y0 + 35.5f, 20, 2, gfx::scale(kBrass, 0.6f));
  }
  gfx::rect(x0, y0, L, 34, gfx::scale(P, 0.75f));
  gfx::rect(x0, y0 + 3, L, 15.3f, gfx::scale(P, 1.2f));
  gfx::rect(x0, y0 + 17, L, 10.2f, P);
  gfx::rectLines({x0, y0, L, 34}, 1.5f, gfx::scale(kBrass, 0.7f));

  // Bit 0x1000 chooses the version with a lit or dark door and a smoking pipe. The other version
  // gets a barred window.
  if (g & 0x1000) {
    star({x0 + 0.28f * L, cy}, 8, gfx::scale(kBrass, 0.6f));
    gfx::rect(cx - 7, y0 + 9, 14, 16, 0xff12101a);
    if (lit) {
      gfx::rect(cx - 5, y0 + 11, 10, 12, gfx::scale(kWarm, 0.7f));
      light({cx, cy}, 34, gfx::alpha(kWarm, 0.22f));
    } else {
      gfx::rect(cx - 5, y0 + 11, 10, 12, 0xff140c14);
    }
    const Vec2 hp{x0 + 0.78f * L, y0 + 10};
    for (int i = 0; i < 4; ++i) {
      // The four puffs are a quarter cycle apart. Each one moves 34 units right and 6 up as s goes
      // from 0 to 1, growing from 3 to 9 and fading out, and the cycle repeats every 1 / 0.35 ≈
      // 2.9 s.
      const float s = frac(0.35f * t + 0.1f * fu(g % 7) + 0.25f * fl(i));
      gfx::circle({hp.x + 34 * s, hp.y + 2 * std::sin(6 * s + fl(i)) - 6 * s}, 3 + 6 * s,
                  gfx::alpha(0xff50444a, 0.35f * (1 - s)));
    }
    gfx::circle(hp, 3.2f, 0xff26202a);
    gfx::circle(hp, 1.8f, 0xff0a060a);
    return;
  }
  gfx::rect(x0 + 20, y0 + 9, L - 40, 16, 0xff0c060a);
  // The pair of small circles appears only for the (g >> 16) % 3 == 0 hash. On a 12.5 s cycle they
  // show for the first 3.6 of every 5 units of phase.
  if ((g >> 16) % 3 == 0 && std::fmod(0.4f * t + fu(g % 10), 5.0f) < 3.6f) {
    gfx::circle({cx - 3, cy}, 1.3f, 0xff40d0ff);
    gfx::circle({cx + 3, cy}, 1.3f, 0xff40d0ff);
  }
  for (float x = x0 + 22; x < x0 + L - 21; x += 8) gfx::rect(x, y0 + 9, 1.6f, 16, gfx::scale(kBrass, 0.7f));
}

void CarnivalArt::stall(const Ctx& c, zor::Vec2 centre, std::uint32_t g) const {
  const Canvas& K = kCanvas[(g >> 9) % 3];
  const float V = centre.x - 29, W = centre.y - 26;
  // X flickers between 0.7 and 1.0 and dims the glow and the light together.
  const float X = 0.85f + 0.15f * std::sin(5 * c.time + fu(g % 13));
  constexpr float kStripe = 9.666667f;
  gfx::rect(V + 12.6f, W + 15.6f, 58, 52, kShadow);
  gfx::glow({centre.x, W + 72}, 50, gfx::alpha(kWarm, 0.12f * X));
  gfx::rect(V, W, 58, 34, 0xff221a2a);
  gfx::rect(V, W, 58, 17, 0xff2a2234);
  // 58 / 6 gives the stripe width, so six stripes fill the awning. Each scallop below is a half
  // disc whose radius is half a stripe.
  for (int i = 0; i < 6; ++i) gfx::rect(V + kStripe * fl(i), W + 34, kStripe, 18, gfx::scale(i % 2 ? K.b : K.a, 0.52787f));
  for (int i = 0; i < 6; ++i)
    gfx::sector({V + 4.8333335f + kStripe * fl(i), W + 52}, 4.8333335f, 0, 180, 6, gfx::scale(i % 2 ? K.b : K.a, 0.6f));
  gfx::rect(V, W + 33, 58, 2, K.trim);
  light({centre.x, W + 74}, 60, gfx::alpha(kWarm, 0.22f * X));
}

void CarnivalArt::bellTent(const Ctx& c, zor::Vec2 centre, std::uint32_t g) const {
  const Canvas& K = kCanvas[(g >> 9) % 3];
  const float cx = centre.x, cy = centre.y;
  Shade shade;
  // A ring of 16 points plus one point pushed out by the shadow offset gives, through the hull,
  // the tent's outline stretched toward that offset.
  for (int i = 0; i < 16; ++i) shade.add(centre + dir(kTwoPi * fl(i) / 16) * 38);
  shade.add({cx + 26.88f, cy + 33.28f});
  shade.draw(kShadow);
  for (const float sx : {-1.0f, 1.0f})
    for (const float sy : {-1.0f, 1.0f})
      gfx::line({cx + sx * 26.87f, cy + sy * 26.87f}, {cx + sx * 38.18f, cy + sy * 38.18f}, 1,
                gfx::alpha(0xff7a8e9c, 0.35f));
  for (int i = 0; i < 10; ++i) {
    const float a0 = kTwoPi * fl(i) / 10, a1 = kTwoPi * fl(i + 1) / 10;
    // Each of the ten panels alternates between the two canvas colours and is shaded by shadeOf at
    // its middle angle.
    gfx::tri(centre, centre + dir(a0) * 38, centre + dir(a1) * 38, gfx::scale(i % 2 ? K.b : K.a, shadeOf((a0 + a1) / 2)));
  }
  if (g & 0x800) {
    gfx::tri({cx - 11, cy + 37}, {cx + 11, cy + 37}, {cx, cy + 13.3f}, 0xff0c060a);
  } else {
    gfx::tri({cx - 11, cy + 37}, {cx + 11, cy + 37}, {cx, cy + 13.3f}, gfx::scale(kWarm, 0.45f));
    light({cx, cy + 46}, 40, gfx::alpha(kWarm, 0.2f));
  }
  // The pennant's tip swings by ±2 across and ±2.5 up and down, with a phase that varies between
  // tents.
  const float w = std::sin(4 * c.time + fu(g % 7));
  gfx::tri({cx, cy - 2.5f}, {cx, cy + 2.5f}, {cx + 14 + 2 * w, cy + 2.5f * w}, K.trim);
  gfx::circle(centre, 2.5f, 0xff405a6a);
}

void CarnivalArt::hay(zor::Vec2 centre, std::uint32_t g) const {
  constexpr gfx::Color H = 0xff223e4a;
  const float cx = centre.x, cy = centre.y;
  auto bale = [&](float x, float y, float e) {
    // e lifts a bale. Its shadow shifts further and its faces brighten by e / 80, and the top
    // bale, at e = 36, is drawn last so it covers the three below.
    gfx::rect(x + 0.42f * e, y + 0.52f * e, 26, 18, kShadow);
    const float k = e / 80;
    gfx::rect(x, y, 26, 18, gfx::scale(H, 1 + k));
    gfx::rect(x, y, 26, 2.5f, gfx::scale(H, 1.25f + k));
    gfx::rect(x, y, 2.5f, 18, gfx::scale(H, 1.15f + k));
    gfx::rect(x + 7, y, 1.2f, 18, gfx::scale(H, 0.6f));
    gfx::rect(x + 18, y, 1.2f, 18, gfx::scale(H, 0.6f));
  };
  bale(cx - 42, cy - 9, 18);
  bale(cx - 14, cy - 9, 18);
  bale(cx + 14, cy - 9, 18);
  bale(cx - 28, cy - 14, 36);
  // Only even hashes add the round item 52 units to the right.
  if (g % 2 != 0) return;
  const Vec2 b{cx + 52, cy};
  gfx::circle(b + Vec2{9.24f, 11.44f}, 10, kShadow);
  gfx::circle(b, 10, 0xff18243a);
  gfx::ring(b, 9, 1.5f, 0xff121a2a);
  gfx::circle(b - Vec2{1, 1}, 6.5f, 0xff20304a);
}

// The seller fades from 600 units of the own player and is gone within 380;
// without a living own player it stands there in full.
void CarnivalArt::lampPost(const Ctx& c, zor::Vec2 centre, std::uint32_t g) const {
  const float t = c.time, cx = centre.x, cy = centre.y;
  const Vec2 head{cx + 26, cy - 10};
  // On each cycle of about 12.9 s the lamp goes dark for about 0.8 s.
  const bool lit = !(std::fmod(0.31f * t + fu(g % 17), 4.0f) <= 0.25f);
  float v = 1;
  // v = (distance - 380) / 220, clamped. A player 490 away gives v = 0.5.
  if (c.snap && c.snap->self.alive) v = std::clamp((zor::length(centre - c.snap->self.move.pos) - 380) / 220, 0.0f, 1.0f);

  gfx::line(head, head + Vec2{26.88f, 33.28f}, 3, kShadow);
  gfx::circle(head, 5, 0xff32222a);
  if (lit) {
    bulb(head, 3, kWarm);
    light(head, 36, gfx::alpha(kWarm, 0.35f));
    light(centre, 70, gfx::alpha(kWarm, 0.12f));
  } else {
    bulb(head, 3, 0xff30404a);
  }
  // The negated test also returns when v is NaN.
  if (!(v > 0)) return;
  const Vec2 away = unit(centre - head);
  // Only while the lamp is lit does the seller cast a shadow away from it. The zero-vector check
  // skips that shadow when unit gives no direction.
  if (lit && !(away == Vec2{0, 0})) gfx::line(centre, centre + away * 30, 9, gfx::alpha(kBlack, 0.45f * v));
  gfx::ellipse(cx, cy, 8, 5, gfx::alpha(0xff10080c, v));
  gfx::circle({cx, cy - 1}, 4.5f, gfx::alpha(0xff1c1016, v));
  const float bx = cx - 14 + 1.5f * std::sin(1.3f * t);
  gfx::line({cx - 7, cy - 1}, {bx, cy - 12}, 1, gfx::alpha(0xff7a8e9c, 0.5f * v));
  balloonFromAbove({bx, cy - 12}, 7, 0xff3f30c0, v, {0, 0});
}

}  // namespace art

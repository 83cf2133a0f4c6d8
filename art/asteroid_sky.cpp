// The Asteroid Colony's sky (drifting stars, a blue planet with turning
// continents and clouds, the galaxy's band, sunlight), the glass glints of
// lit domes and the landing craft, on its pad or in flight.
#include <algorithm>
#include <cmath>

#include "art/asteroid_internal.h"

namespace art {

using namespace asteroid;
using Zone = AsteroidArt::Zone;

namespace {

// A feature turning with the planet: offset on its turn, cosine and sine of
// its latitude, size, colour.
struct Feature {
  float offset, cx, dy, z;
  gfx::Color colour;
};

constexpr Feature kContinents[8] = {
    {0.2f, 0.87758255f, -0.47942555f, 0.32f, 0xff3e8a4e}, {0.6f, 0.9800666f, -0.19866933f, 0.26f, 0xff4a7a8a},
    {1.4f, 0.9553365f, 0.29552022f, 0.30f, 0xff3e8a4e},   {2.1f, 0.9393727f, -0.3428978f, 0.36f, 0xff488a6e},
    {2.9f, 0.87758255f, 0.47942555f, 0.22f, 0xff4a7a8a},  {3.7f, 0.9689124f, -0.24740396f, 0.30f, 0xff3e8a4e},
    {4.6f, 0.9800666f, 0.19866933f, 0.34f, 0xff488a6e},   {5.4f, 0.8525245f, -0.52268726f, 0.24f, 0xff4a7a8a},
};

constexpr gfx::Color kCloud = 0xa6ffffff;  // white at 0.65
constexpr Feature kClouds[9] = {
    {0, 1, 0, 0.14f, kCloud},
    {0.7f, 0.82727075f, -0.56180346f, 0.20731768f, kCloud},
    {1.4f, 0.70031846f, 0.71383053f, 0.21274379f, kCloud},
    {2.1f, 0.89482754f, -0.446412f, 0.1512896f, kCloud},
    {2.8f, 0.9841445f, -0.17736867f, 0.0794558f, kCloud},
    {3.5f, 0.7646091f, 0.6444943f, 0.06328606f, kCloud},
    {4.2f, 0.72830147f, -0.6852569f, 0.11764676f, kCloud},
    {4.9f, 0.95364934f, 0.3009202f, 0.19255893f, kCloud},
    {5.6f, 0.940175f, 0.34069192f, 0.21914867f, kCloud},
};

// Only the face turned towards the viewer shows.
void turning(const Feature* list, int n, Vec2 P, float R, float spin, float time) {
  for (int i = 0; i < n; ++i) {
    const Feature& f = list[i];
    const float a = spin * time + f.offset;
    // cos(a) above 0.05 keeps only the near face, and the negated test also skips a NaN angle.
    // Width shrinks with cos(a), so features narrow toward the edge of the disc as x moves by
    // R·sin(a)·cx.
    if (!(std::cos(a) > 0.05f)) continue;
    gfx::ellipse(P.x + R * std::sin(a) * f.cx, P.y + R * f.dy, f.z * R * std::cos(a), f.z * R * f.cx * 0.8f,
                 f.colour);
  }
}

void stars(const Ctx& c, float W, float H) {
  const Vec2 F = c.camera.focus;
  // Three parallax layers: layer t scrolls at 0.012 + 0.014t of the camera focus, over grid cells
  // of 70 + 30t units.
  for (int t = 0; t < 3; ++t) {
    const float p = 0.012f + 0.014f * fl(t), g = 70 + 30 * fl(t);
    const Vec2 O = F * p;
    // Finds the range of grid cells covering the screen, widened by one row and one column before
    // the top-left corner.
    const int r0 = static_cast<int>(std::floor(O.y / g)) - 1, r1 = static_cast<int>(std::floor((O.y + H) / g));
    const int c0 = static_cast<int>(std::floor(O.x / g)) - 1, c1 = static_cast<int>(std::floor((O.x + W) / g));
    for (int r = r0; r <= r1; ++r)
      for (int col = c0; col <= c1; ++col) {
        const u32 v = gfx::hash2(col, r, 0x57a2u + static_cast<u32>(t));
        // The star count per cell follows a Gaussian of band, which peaks where 0.35·col equals
        // 0.8·row and so forms a diagonal stripe. The count is at least 1 and rises toward 4 on
        // the stripe.
        const float band = (0.35f * fl(col) - 0.8f * fl(r)) * 0.18f;
        const float e = std::exp(-band * band);
        const int n = static_cast<int>(3 * e * fu((v >> 20) & 1023) / 1023) + 1;
        u32 h = v * 0x9e3779b1u;
        for (int s = 0; s < n; ++s, h += v * 0x9e37u) {
          // One in nine stars of layer 2 is 2.2 units wide. h % 5 picks the colour, and one star
          // in seven twinkles between 0.2 and 1 of its brightness.
          const float z = t == 2 && h % 9 == 0 ? 2.2f : 1.3f;
          const gfx::Color colour = h % 5 == 0 ? 0xffffd4bf : h % 5 == 1 ? 0xffc2e7ff : 0xffffffff;
          const float k = h % 7 == 0 ? 0.6f + 0.4f * std::sin(2 * c.time + 30 * fu((h >> 5) & 1023) / 1023) : 1;
          const float a = std::clamp(k * (0.25f + 0.55f * fu(h >> 22) / 1023 + 0.15f * fl(t)), 0.0f, 1.0f);
          gfx::rect(fl(col) * g + g * fu((h >> 2) & 1023) / 1023 - O.x, fl(r) * g + g * fu((h >> 12) & 1023) / 1023 - O.y,
                    z, z, gfx::alpha(colour, a));
        }
      }
  }
}

}  // namespace

namespace asteroid {

void landerShape(Vec2 G, float o, bool flying, float time) {
  auto at = [o](gfx::Color c) { return gfx::alpha(c, o); };
  if (flying) {
    gfx::beginBlend(gfx::Blend::Additive);
    // In flight, additive glows are drawn under the craft, the outer one flickering between radius
    // 46 and 54.
    gfx::glow(G, 50 + 4 * std::sin(40 * time), gfx::alpha(0xff66b0ff, 0.55f * o));
    gfx::glow(G, 30, gfx::alpha(0xffa0d9ff, 0.6f * o));
    gfx::endBlend();
  }
  for (int k = 0; k < 4; ++k) {
    const Vec2 d = unit(zor::kPi / 4 + fl(k) * zor::kPi / 2);
    gfx::line(G + d * 12, G + d * 30, 2.4f, at(0xffaba19a));
    gfx::circle(G + d * 31, 3.6f, at(0xffaba19a));
  }
  gfx::poly(G + Vec2{1.5f, 1.5f}, 8, 19, zor::kPi / 8, at(gfx::scale(0xff3ea1c9, 0.62f)));
  gfx::poly(G, 8, 18, zor::kPi / 8, at(0xff3ea1c9));
  gfx::line(G + Vec2{-12, -8}, G + Vec2{8, 10}, 1.2f, gfx::alpha(0xff8ad5f2, 0.7f * o));
  gfx::line(G + Vec2{-14, 4}, G + Vec2{-2, -12}, 1, gfx::alpha(0xff226a8a, 0.7f * o));
  for (const Vec2 b : {Vec2{-15, -2}, Vec2{11, -2}, Vec2{-2, -15}, Vec2{-2, 11}})
    gfx::rect(G.x + b.x, G.y + b.y, 4, 4, at(0xff6e625a));
  gfx::rect(G.x - 10, G.y - 8, 22, 18, at(0xff92867e));
  gfx::rect(G.x - 11, G.y - 9, 21, 17, at(0xffd8d2cd));
  gfx::rect(G.x - 8, G.y - 9, 15, 3, at(0xff30221a));
  gfx::rect(G.x - 6, G.y - 8.5f, 3, 1, gfx::alpha(kWhite, 0.5f * o));
  gfx::ring(G + Vec2{-1, 1}, 3.5f, 1.2f, at(0xff9e928a));
  gfx::circle(G + Vec2{7, 4}, 4, at(0xff9e928a));
  gfx::circle(G + Vec2{6.5f, 3.5f}, 3, at(0xffeee9e6));
}

}  // namespace asteroid

void AsteroidArt::backdrop(const Ctx& c) const {
  // The sky is drawn in screen space, so the camera is ended here and begun again at the end. W
  // and H are twice the anchor.
  gfx::endCamera();
  const Vec2 A = c.camera.anchor, F = c.camera.focus;
  const float W = 2 * A.x, H = 2 * A.y;
  stars(c, W, H);

  const float R = 0.075f * H;
  // The planet sits at skyAnchor as a fraction of the screen and shifts opposite to camera motion,
  // by 0.03 of the focus change since skyFocus. It is skipped when its centre is more than 3R past
  // any side of the screen.
  const Vec2 P = Vec2{skyAnchor.x * W, skyAnchor.y * H} + (F - skyFocus) * -0.03f;
  if (P.x > -3 * R && P.x < W + 3 * R && P.y > -3 * R && P.y < H + 3 * R) {
    gfx::circle(P, R, 0xff964c1c);
    gfx::circle(P - Vec2{0.15f * R, 0.15f * R}, 0.8f * R, 0xffb06025);
    turning(kContinents, 8, P, R, 0.02f, c.time);
    turning(kClouds, 9, P, R, 0.035f, c.time);
    gfx::ellipse(P.x - 0.05f * R, P.y - 0.86f * R, 0.3f * R, 0.09f * R, gfx::alpha(kWhite, 0.85f));
    gfx::ring(P, 0.97f * R, 0.08f * R, gfx::alpha(0xff3a1a0a, 0.35f));
    // A larger disc at 0.93 alpha, shifted by (0.62R, 0.5R), covers most of the planet. The arc
    // from 185 to 265 degrees then rims part of its edge.
    gfx::circle(P + Vec2{0.62f * R, 0.5f * R}, 1.04f * R, gfx::alpha(0xff030101, 0.93f));
    gfx::ringArc(P, 0.98f * R, 1.04f * R, 185, 265, gfx::alpha(0xffffd4a8, 0.6f));
    gfx::beginBlend(gfx::Blend::Additive);
    gfx::glow(P + Vec2{-0.25f * R, -0.2f * R}, 1.7f * R, 0x26ff7b3d);
    gfx::endBlend();
  }

  gfx::beginBlend(gfx::Blend::Additive);
  // Thirteen glows lie along a line of slope 104 / 239.2, about 0.435. The -0.435·m term slides
  // them along that same line as x scrolls, and m wraps at one spacing, so the band repeats.
  const float m = std::fmod(0.012f * F.x, 239.2f), n = 0.012f * F.y;
  for (int k = -6; k <= 6; ++k)
    gfx::glow({W / 2 + 239.2f * fl(k) - m, H / 2 + 104 * fl(k) - 0.435f * m - n}, 230, 0x0ad9a68f);
  gfx::glow({-0.04f * W, -0.08f * H}, 0.6f * H, 0x14d0f1ff);
  gfx::endBlend();
  gfx::beginCamera(c.camera);
}

void AsteroidArt::overhead(const Ctx& c) const {
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  for (std::size_t i = 0; i < m.rooms.size(); ++i) {
    const zor::Room& r = m.rooms[i];
    // Only lit dome rooms get a glint. A room is also skipped when it lies farther than its longer
    // side from the view.
    if (r.dark || zoneOf(r, static_cast<int>(i), m.seed) != Zone::Dome) continue;
    const Vec2 C{(fl(r.x) + 0.5f * fl(r.w)) * 40, (fl(r.y) + 0.5f * fl(r.h)) * 40};
    if (!inView(b, C, fl(std::max(r.w, r.h)) * 40)) continue;
    auto Q = [&](int j) {
      // The glint follows an arc from 1.08π to 1.44π on an ellipse at 0.8 of the room's half-size.
      // sin(0.1πj) makes the middle segment (j = 5) the brightest.
      const float q = (1.08f + 0.036f * fl(j)) * zor::kPi;
      return C + Vec2{20 * fl(r.w) * std::cos(q), 20 * fl(r.h) * std::sin(q)} * 0.8f;
    };
    for (int j = 1; j <= 10; ++j) {
      const float s = std::sin(0.1f * zor::kPi * fl(j));
      gfx::line(Q(j - 1), Q(j), 7, gfx::alpha(kWhite, 0.05f * s));
      gfx::line(Q(j - 1), Q(j), 2.5f, gfx::alpha(kWhite, 0.07f * s));
    }
  }

  if (padSite < 0 || (landerPhase != 1 && landerPhase != 3)) return;
  // Phase 1 rises over 7 s with height a = 260t², and phase 3 descends over 8 s with a = 260(1 -
  // t)².
  const float t = landerPhase == 1 ? landerClock / 7 : landerClock / 8;
  const float lift = 1 - std::clamp(t, 0.0f, 1.0f);
  const float a = landerPhase == 1 ? 260 * t * t : 260 * lift * lift;
  // The craft is fully opaque up to a = 120 and gone at a = 260; a = 190 gives o = 0.5.
  const float o = std::clamp(1 - (a - 120) / 140, 0.0f, 1.0f);
  const Site& pad = sites[static_cast<std::size_t>(padSite)];
  const Vec2 C{(fl(pad.x) + 2.5f) * 40, (fl(pad.y) + 2.5f) * 40};
  if (!(o > 0) || !inView(b, C, 400)) return;
  // Higher up, the craft drifts by (0.95, 0.3)·a²/300 and grows by 1 + a/300, about 1.87 at the
  // top.
  const float s = a * a / 300;
  gfx::pushTransform(C + Vec2{0.95f * s, 0.3f * s}, 1 + a / 300);
  landerShape({0, 0}, o, true, c.time);
  gfx::popTransform();
}

}  // namespace art

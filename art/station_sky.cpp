// The Station's backdrop, everything beyond the hull by parallax: a nebula,
// three star layers, a moon and a planet, a distant skirmish, two-way
// traffic lanes with buoys, then the craft and the hull equipment. The
// anchors come from the map's centre, so a level's sky is always laid out
// the same way.
#include <algorithm>
#include <cmath>

#include "art/station_internal.h"

namespace art {

using namespace station;

namespace {

constexpr gfx::Color kNebulaTints[5] = {0xffdf3d6a, 0xffb0781e, 0xff7e32a8, 0xffc8522d, 0xff8c8c16};
// Disc, highlight, bands, atmosphere, lights.
constexpr gfx::Color kPlanetLooks[3][5] = {{0xff50280e, 0xffc07c3c, 0xffffebdd, 0xffffc36f, 0xff70c8ff},
                                           {0xff16263e, 0xff4e83b8, 0xff90c6e8, 0xff70b0ff, 0xff3d8aff},
                                           {0xff403816, 0xffacaf6a, 0xffecf4c8, 0xffe8f58f, 0xffe8f58f}};
constexpr gfx::Color kEngine = 0xffffd89f;

// Floors rather than truncates, so negative coordinates fall into the lower cell: cellOf(-1, 1300)
// is -1, where a plain cast would give 0.
int cellOf(float v, float step) { return static_cast<int>(std::floor(v / step)); }

// Strictly inside the visible world rectangle widened by m.
bool inView(const Ctx& c, Vec2 p, float m) {
  const Renderer::Bounds& b = c.bounds;
  return p.x > b.minX - m && p.x < b.maxX + m && p.y > b.minY - m && p.y < b.maxY + m;
}

// The side of the planet (+1 right) and its hash, from seed and level only.
struct PlanetPick {
  unsigned h;
  float side;
};
// Bit 0x10 of the hash picks the side. The planet is placed with +side, while the moon and the
// skirmish use -side, so they always sit on the opposite horizontal side from the planet.
PlanetPick planetPick(const zor::Map& m) {
  const unsigned h = gfx::hash2(m.level, 7, m.seed ^ 0x9a);
  return {h, (h & 0x10) != 0 ? -1.0f : 1.0f};
}

// One fighter of the skirmish in its local frame.
void fighter(const Frame& f, gfx::Color colour, float lampPhase, float t) {
  f.span(-60, -7, 50, 7, colour);
  f.span(-60, -3, 50, 7, gfx::scale(colour, 0.6f));
  f.tri({50, -7}, {72, 0}, {50, 7}, colour);
  f.span(-42, -13, -18, 13, gfx::scale(colour, 0.8f));
  f.span(-10, -10, 4, 10, gfx::scale(colour, 0.9f));
  for (const float a : {-30.0f, -18.0f, -6.0f, 6.0f, 18.0f, 30.0f}) {
    const Vec2 p = f.at(a, -2);
    gfx::rect(p.x - 0.6f, p.y - 0.6f, 1.2f, 1.2f, gfx::alpha(0xffa0d9ff, 0.8f));
  }
  if (std::fmod(lampPhase + t, 1.3f) < 0.39f) {
    const Vec2 p = f.at(-58, 0);
    gfx::rect(p.x - 1, p.y - 1, 2, 2, 0xff3d4aff);
  }
}

Frame fighterFrame(Vec2 q, Vec2 heading, float scale) {
  const Vec2 d = heading / zor::length(heading);
  return {q, d, {-d.y, d.x}, scale};
}

}  // namespace

namespace station {

// Shading comes from discs stacked over the base. Highlight disc k is centred k·f toward -u with
// radius r - k·f, so every layer touches the rim on the -u side and the light piles up there. The
// shade discs mirror this toward +u. For r = 34, f is 2.89, and the seventh highlight disc has
// radius 13.77 and is shifted by 20.23.
void sphere(Vec2 c, float r, gfx::Color base, gfx::Color light, float shade, int segments) {
  constexpr Vec2 u{0.7507135f, 0.6606279f};
  gfx::sector(c, r, 0, 360, segments, base);
  const float f = 0.085f * r;
  for (int k = 1; k <= 7; ++k) gfx::sector(c - u * (fl(k) * f), r - fl(k) * f, 0, 360, segments, gfx::alpha(light, 0.14f));
  const float g = 0.11f * r;
  for (int k = 1; k <= 6; ++k) gfx::sector(c + u * (fl(k) * g), r - fl(k) * g, 0, 360, segments, gfx::alpha(kBlack, shade));
}

}  // namespace station

void StationArt::backdrop(const Ctx& c) const {
  nebula(c);
  const Renderer::Bounds& b = c.bounds;
  const gfx::RectF view{b.minX, b.minY, b.maxX - b.minX, b.maxY - b.minY};
  const unsigned seed = c.map->seed;
  starfield(c, view, 0.03f, 30, 55, 1.1f, 0.6f, seed ^ 0x51);
  starfield(c, view, 0.08f, 64, 50, 1.5f, 0.75f, seed ^ 0x52);
  starfield(c, view, 0.18f, 140, 45, 2.1f, 0.95f, seed ^ 0x53);
  planet(c);
  skirmish(c);
  lanes(c);
  for (const Ship& s : ships) craft(c, s);
  for (const Feature& f : features) equipment(c, f);
}

void StationArt::nebula(const Ctx& c) const {
  const Renderer::Bounds& b = c.bounds;
  // The nebula follows the camera at 98% of its pace, so on screen it drifts by only 2% of any
  // camera motion and reads as the farthest layer.
  const Vec2 lag = c.camera.focus * 0.98f;
  const unsigned salt = c.map->seed ^ 0x4eb;
  gfx::beginBlend(gfx::Blend::Additive);
  // Cells are 1300 wide in lagged space, and the scan reaches 900 beyond the view, so glows
  // centred outside the view but reaching into it are still drawn.
  for (int j = cellOf(b.minY - lag.y - 900, 1300); j <= cellOf(b.maxY - lag.y + 900, 1300); ++j) {
    for (int i = cellOf(b.minX - lag.x - 900, 1300); i <= cellOf(b.maxX - lag.x + 900, 1300); ++i) {
      const unsigned h = gfx::hash2(i, j, salt);
      if (h % 3 == 0) continue;
      const Vec2 p = Vec2{(fl(i) + fu((h >> 4) & 0xff) / 256) * 1300, (fl(j) + fu((h >> 12) & 0xff) / 256) * 1300} + lag;
      // The radius is 650 plus 120 per step of (h >> 24) % 5, giving 650 to 1130. The smaller
      // companion glow takes its tint from different bits.
      gfx::glow(p, 650 + 120 * fu((h >> 24) % 5), gfx::alpha(kNebulaTints[(h >> 20) % 5], 0.1f));
      gfx::glow(p + Vec2{220, -140}, 380, gfx::alpha(kNebulaTints[(h >> 23) % 5], 0.07f));
    }
  }
  gfx::endBlend();
}

void StationArt::planet(const Ctx& c) const {
  const PlanetPick pick = planetPick(*c.map);
  const unsigned H = pick.h;
  const float side = pick.side, t = c.time;
  // H % 3 picks both the colour row and the surface style: 1 draws bands, 0 and 2 draw streaks,
  // and 0 also adds city lights.
  const gfx::Color* look = kPlanetLooks[H % 3];
  const Vec2 f = c.camera.focus;

  // The screen offset from the focus is 5% of (centre - focus) for the moon and 3% for the planet,
  // so both barely move as the camera pans, and the planet moves least.
  const Vec2 m = f + (centre - f) * 0.05f + Vec2{-520 * side, -250};
  if (inView(c, m, 60)) {
    sphere(m, 34, 0xff68615e, 0xffdcd8d6, 0.2f, 36);
    const gfx::Color crater = gfx::alpha(0xff36302e, 0.35f);
    gfx::circle(m + Vec2{7.368f, 3.115f}, 3, crater);
    gfx::circle(m + Vec2{-10.849f, 5.129f}, 4, crater);
    gfx::circle(m + Vec2{4.539f, -15.343f}, 5, crater);
    gfx::circle(m + Vec2{10.522f, 17.009f}, 3, crater);
    gfx::circle(m + Vec2{-23.633f, -4.184f}, 4, crater);
  }

  const Vec2 p = f + (centre - f) * 0.03f + Vec2{540 * side, 700};
  // The margin of 880 exceeds R = 820, so the planet is skipped only once its disc lies wholly
  // outside the view.
  if (!inView(c, p, 880)) return;
  constexpr float R = 820;
  gfx::beginBlend(gfx::Blend::Additive);
  gfx::glow(p, 951.2f, gfx::alpha(look[3], 0.9f));
  gfx::endBlend();
  gfx::sector(p, R, 0, 360, 128, look[0]);

  for (int o = 0; o < 13; ++o) {
    // Rows step by 0.07 R from -0.97 R, so before jitter the thirteen rows end at -0.13 R. Bands
    // and streaks therefore cover only the -y half of the disc.
    const float v = R * (-0.97f + 0.07f * fl(o) + 0.03f * n16(gfx::hash2(o, 1, H)));
    // w is 97% of the half-chord at height v, which keeps each row inside the disc. The max guards
    // against v² slightly exceeding R².
    const float w = 0.97f * std::sqrt(std::max(R * R - v * v, 0.0f));
    const float e = R * (0.012f + 0.022f * n16(gfx::hash2(o, 2, H)));
    if (H % 3 == 1) {
      const gfx::Color band = o % 2 ? gfx::scale(look[0], 0.6f) : look[2];
      gfx::ellipse(p.x, p.y + v, w, e, gfx::alpha(band, 0.22f + 0.12f * n16(gfx::hash2(o, 3, H))));
      continue;
    }
    for (int j = 0; j < 3; ++j) {
      const float streak = w * (0.2f + 0.3f * n16(gfx::hash2(o, 7 + j, H)));
      const float half = R * (0.004f + 0.006f * n16(gfx::hash2(o, 5 + j, H)));
      const float x = p.x + 4 * std::sin(fl(o + j) + 0.01f * t) + (w - streak) * (2 * n16(gfx::hash2(o, 11 + j, H)) - 1);
      gfx::ellipse(x, p.y + v + 0.6f * e * fl(j - 1), streak, half,
                   gfx::alpha(look[2], 0.1f + 0.14f * n16(gfx::hash2(o, 3 + j, H))));
    }
  }

  // A fully transparent base leaves the bands visible and adds only the highlight and shade
  // layers.
  sphere(p, R, gfx::alpha(look[0], 0), look[1], 0.15f, 128);

  if (H % 3 == 0) {  // city lights on the night side
    for (int k = 0; k < 40; ++k) {
      // Angles scatter around π/4, close to the shade direction u (about 41°) used by sphere, so
      // the lights land on the darkened side.
      const float a = zor::kPi / 4 + 1.6f * (n16(gfx::hash2(k, 4, H)) - 0.5f);
      const float d = R * (0.55f + 0.42f * n16(gfx::hash2(k, 5, H)));
      gfx::rect(p.x + d * std::cos(a), p.y + d * std::sin(a), 2, 2,
                gfx::alpha(look[4], 0.35f + 0.3f * n16(gfx::hash2(k, 6, H))));
    }
  }

  gfx::beginBlend(gfx::Blend::Additive);
  // Ten 16° arcs join into one rim line from 150° to 310°, centred near 230°, the side opposite
  // the shade.
  for (int i = 0; i < 10; ++i)
    gfx::ringArc(p, 815, 821.5f, 150 + 16 * fl(i), 166 + 16 * fl(i), gfx::alpha(look[3], 0.45f));
  gfx::endBlend();
}

// Two fighters far away, opposite the planet, trading the shots of the ring.
void StationArt::skirmish(const Ctx& c) const {
  const zor::Map& m = *c.map;
  const float side = planetPick(m).side, t = c.time;
  const unsigned h2 = gfx::hash2(m.level, 3, m.seed ^ 0xba7);
  // The anchor follows the camera at 94% of its pace. It sits 440 to 539 out on the side away from
  // the planet, with a y offset of -40 to 59, both taken from h2.
  const Vec2 a = centre * 0.06f + c.camera.focus * 0.94f + Vec2{-side * (440 + fu(h2 % 100)), fu((h2 >> 8) % 100) - 40};
  if (!inView(c, a, 200)) return;

  // The fighters face each other, and each engine glow sits just behind a tail. For the first
  // fighter, 58 + 60 × 0.42 ≈ 83, which matches the glow at x = 85.
  fighter(fighterFrame(a + Vec2{58, -10}, {-1, 0.12f}, 0.42f), 0xff6c6059, 0, t);
  fighter(fighterFrame(a + Vec2{-58, 12}, {1, -0.1f}, 0.34f), 0xff50565e, 0.6f, t);

  gfx::beginBlend(gfx::Blend::Additive);
  gfx::glow(a + Vec2{85, -14}, 8, gfx::alpha(kEngine, 0.7f));
  gfx::glow(a + Vec2{-80, 15}, 8, gfx::alpha(kEngine, 0.7f));
  const gfx::Color fire = gfx::alpha(0xff3d8aff, 0.75f);
  gfx::glow(a + Vec2{-62, 11}, 5 + 2.5f * (0.5f + 0.5f * std::sin(7 * t)), fire);
  gfx::glow(a + Vec2{-53, 13}, 5 + 2.5f * (0.5f + 0.5f * std::sin(8 * t + 2)), fire);
  gfx::glow(a + Vec2{-44, 11}, 5 + 2.5f * (0.5f + 0.5f * std::sin(9 * t + 4)), fire);

  for (int k = 0; k < 7; ++k) {
    const float fk = fl(k);
    const float phi = (0.5f + 0.08f * fk) * t + 1.9f * fk;
    const Vec2 e = a + Vec2{std::sin(phi) * (60 + 8 * fk), std::sin(1.7f * phi + fk) * (22 + 3 * fk)};
    gfx::rect(e.x - 0.7f, e.y - 0.7f, 1.4f, 1.4f, gfx::alpha(k % 2 ? 0xffd0ffb0 : 0xffa0b0ff, 0.9f));
  }

  for (const Shot& s : shots) {
    // Expired shots are skipped. u is the shot's progress from 0 toward 1, and every position is
    // relative to the anchor.
    if (!(s.age < s.life)) continue;
    const float u = s.age / s.life;
    if (s.bolt) {
      const Vec2 path = s.to - s.from;
      // A bolt is a segment trailing 12% of its path behind the head, clamped so it never starts
      // before s.from.
      gfx::line(a + s.from + path * std::max(u - 0.12f, 0.0f), a + s.from + path * u, 1.4f, gfx::alpha(s.colour, 0.9f));
      continue;
    }
    // Other shots are bursts at s.to that grow from 0.5 to 1.5 times their size while fading.
    // Bursts above size 12 also add an expanding ring.
    gfx::glow(a + s.to, (u + 0.5f) * s.size, gfx::alpha(s.colour, 0.9f * (1 - u)));
    if (s.size > 12) gfx::ring(a + s.to, (0.4f + 1.4f * u) * s.size, 1.5f, gfx::alpha(0xff70b0ff, 0.6f * (1 - u)));
  }
  gfx::endBlend();
}

void StationArt::lanes(const Ctx& c) const {
  // D is a unit lane direction and N is D turned a quarter turn; the rest of the method works in
  // coordinates along D and along N.
  constexpr Vec2 D{0.95782626f, 0.28734788f}, N{-0.28734788f, 0.95782626f};
  const zor::Map& m = *c.map;
  const unsigned seed = m.seed;
  const float t = c.time;
  const Vec2 lag = c.camera.focus * 0.7f;
  const Vec2 e = centre * 0.3f + N * (fl(static_cast<int>(seed % 700)) - 350);
  const Renderer::Bounds& b = c.bounds;
  float amin = 1e30f, amax = -1e30f, cmin = 1e30f, cmax = -1e30f;
  // Projecting the four view corners gives the view's extent along D (amin to amax) and along N
  // (cmin to cmax), relative to the lagged origin, so only visible lanes and slots are visited.
  for (const Vec2 w : {Vec2{b.minX, b.minY}, Vec2{b.maxX, b.minY}, Vec2{b.minX, b.maxY}, Vec2{b.maxX, b.maxY}}) {
    const Vec2 r = w - lag - e;
    amin = std::min(amin, zor::dot(D, r));
    amax = std::max(amax, zor::dot(D, r));
    cmin = std::min(cmin, zor::dot(N, r));
    cmax = std::max(cmax, zor::dot(N, r));
  }

  // One stream of a lane: forward (way 0) below the lane line, return above.
  const auto stream = [&](int k, Vec2 origin, int way) {
    const float dir = way == 0 ? 1.0f : -1.0f;
    const float v = 55 + 20 * n16(gfx::hash2(k, way, seed));
    const float f = dir * v * t;
    // Slots repeat every 120 along D and slide by f = dir·v·t. Starting one slot early lets a slot
    // just before amin, pushed forward by the jitter of up to 59, still be drawn.
    for (int i = static_cast<int>(std::floor((amin - f) / 120)) - 1;; ++i) {
      const float ji = 120 * fl(i) + f;
      if (!(ji < amax + 120)) break;
      const unsigned h = gfx::hash2(i, 2 * k + way, seed ^ 0x1a7);
      // A slot holds a craft only when h % 100 is below 55.
      if (h % 100 >= 55) continue;
      const Vec2 at = origin + D * (ji + fu((h >> 8) % 60)) - N * (15 * dir) + lag;
      gfx::rect(at.x - 0.9f, at.y - 0.9f, 1.8f, 1.8f, gfx::alpha(kWhite, 0.8f));
      gfx::glow(at - D * (5 * dir), 3.5f, gfx::alpha(kEngine, 0.7f));
      const float blink = fu(h % 10) * 0.1f + t;
      if (blink - std::floor(blink) < 0.2f) {
        const gfx::Color lamp = (h & 0x10) != 0 ? kRed : kGreen;
        gfx::glow(at - D * (2.5f * dir) + N * (2 * dir), 4, gfx::alpha(lamp, 0.9f));
      }
    }
  };

  gfx::beginBlend(gfx::Blend::Additive);
  // Lanes repeat every 950 along N, covering the view plus 40 on either side.
  for (int k = static_cast<int>(std::ceil((cmin - 40) / 950)); 950 * fl(k) <= cmax + 40; ++k) {
    const Vec2 origin = e + N * (950 * fl(k));
    stream(k, origin, 0);
    stream(k, origin, 1);
    for (int mi = static_cast<int>(std::floor(amin / 150)); 150 * fl(mi) < amax; ++mi) {
      const Vec2 at = origin + D * (150 * fl(mi)) + lag;
      gfx::rect(at.x - 0.8f, at.y - 0.8f, 1.6f, 1.6f, gfx::alpha(kAmber, 0.45f));
      // Buoys sit every 150 along D. The phase falls by 0.07 per buoy, so the flash, which lasts
      // the first sixth of each 1.67 s cycle, runs along the lane toward +D.
      const float cycle = 0.6f * t - 0.07f * fl(mi) + 100;
      const float pulse = 1 - 6 * (cycle - std::floor(cycle));
      if (pulse > 0) gfx::glow(at, 9, gfx::alpha(kAmber, 0.85f * pulse));
    }
  }
  gfx::endBlend();
}

}  // namespace art

// The open sea around the Warship, under the tiles: the tinted water, its
// drifting crests, whitecaps and sun glints, the rings of shell splashes and
// the enemy ships with their wakes, turrets and fires.
#include <algorithm>
#include <cmath>

#include "art/warship_internal.h"

namespace art {

using namespace warship;

namespace {

// The cells of a grid of pitch g drifting by (dx, dy) that cover the view,
// one more on every side; visit(i, j, corner) row by row.
template <class Visit>
void driftingGrid(const Renderer::Bounds& b, Vec2 drift, float g, Visit&& visit) {
  // The ranges cover every cell whose corner lies within the view, padded by one cell on each side
  // so items offset up to a cell from their corner still show; minX = 0, drift.x = −32, g = 80
  // gives floor(0.4) − 1 = −1.
  const int i0 = static_cast<int>(std::floor((b.minX - drift.x) / g)) - 1;
  const int i1 = static_cast<int>(std::floor((b.maxX - drift.x) / g)) + 1;
  const int j0 = static_cast<int>(std::floor((b.minY - drift.y) / g)) - 1;
  const int j1 = static_cast<int>(std::floor((b.maxY - drift.y) / g)) + 1;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) visit(i, j, Vec2{drift.x + g * fl(i), drift.y + g * fl(j)});
}

// Returns the part above the floor, in [0, 1) even for negatives: −0.25 gives 0.75.
float fract(float v) { return v - std::floor(v); }

void polyline(const Vec2 (&p)[4], float width, gfx::Color c) {
  for (int k = 0; k < 3; ++k) gfx::line(p[k], p[k + 1], width, c);
}

}  // namespace

void WarshipArt::sea(const Ctx& c) const {
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  // Looks up the tint grid, stored row-major tintCols wide and offset by (tintCol, tintRow); any
  // corner outside it or past the end of seaTint falls back to kDeepSea.
  auto tint = [&](int col, int row) {
    const int i = col - tintCol, j = row - tintRow;
    if (i < 0 || j < 0 || i >= tintCols || j >= tintRows) return kDeepSea;
    const std::size_t at = static_cast<std::size_t>(j * tintCols + i);
    return at < seaTint.size() ? seaTint[at] : kDeepSea;
  };
  for (int row = b.y0; row <= b.y1; ++row) {
    for (int col = b.x0; col <= b.x1; ++col) {
      // Cells that are not open are skipped.
      if (!openCell(m, col, row)) continue;
      const float x = fl(col) * 40, y = fl(row) * 40;
      // Colours are sampled at the cell's four grid corners, which neighbouring cells share, so
      // the shading runs on without seams.
      const gfx::Color tl = tint(col, row), tr = tint(col + 1, row), br = tint(col + 1, row + 1),
                       bl = tint(col, row + 1);
      // Two triangles split the cell along its top-left to bottom-right diagonal, each vertex
      // carrying its corner's colour.
      gfx::tri({x, y}, tl, {x + 40, y}, tr, {x + 40, y + 40}, br);
      gfx::tri({x, y}, tl, {x + 40, y + 40}, br, {x, y + 40}, bl);
    }
  }
}

void WarshipArt::backdrop(const Ctx& c) const {
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  const float t = c.time;
  // Every layer here drifts 16 units/s left and 3 units/s down.
  const Vec2 drift{-16 * t, 3 * t};
  // The tinted water is laid first; crests, whitecaps, splashes, ships and glints follow in that
  // order on top.
  sea(c);

  driftingGrid(b, drift, 80, [&](int i, int j, Vec2 at) {
    // Each 80-unit cell may hold one crest, offset 0..63 units on each axis by hash bits; crests
    // that land off open water are dropped.
    const unsigned u = gfx::hash2(i, j, m.seed ^ 0x5ea);
    const float e = at.x + fu(u & 63), f = at.y + fu((u >> 6) & 63);
    if (!onOpenWater(m, {e, f})) return;
    // A crest shows only while its sine is positive, about half of each 7.9 s cycle, with its
    // alpha scaled by v.
    const float v = std::sin(0.8f * t + 0.1f * fu((u >> 12) & 63));
    if (v <= 0) return;
    const float g = fu((u >> 18) % 18 + 12);
    polyline({{e - g, f + 5}, {e - 0.35f * g, f + 2.5f}, {e + 0.35f * g, f + 2.5f}, {e + g, f + 5}}, 2,
             gfx::alpha(kDeepSea, 0.5f * v));
    polyline({{e - g, f + 2.5f}, {e - 0.35f * g, f}, {e + 0.35f * g, f}, {e + g, f + 2.5f}}, 1.8f,
             gfx::alpha(0xffcdaf78, 0.42f * v));
  });

  driftingGrid(b, drift, 150, [&](int i, int j, Vec2 at) {
    const unsigned h = gfx::hash2(i, j, m.seed ^ 0xca9);
    // Only hash values 0..39 of 100, about 40% of the 150-unit cells, carry a whitecap.
    if (h % 100 > 39) return;
    // d cycles through [0, 1) with a period of 4..7 s and the cap is visible during the first 45%
    // of it, e.g. 2.25 s of a 5 s cycle.
    const float d = fract(t / fu(4 + ((h >> 8) & 3)) + 0.01f * fu((h >> 12) % 100));
    if (d > 0.45f) return;
    const float x = at.x + fu((h >> 16) % 110), y = at.y + fu((h >> 23) % 110);
    if (!onOpenWater(m, {x, y})) return;
    // e runs 0 to 1 across the visible part and s = sin(πe) fades the cap in and out while it
    // spreads.
    const float e = d / 0.45f, s = std::sin(zor::kPi * e);
    gfx::ellipse(x, y, 6 + 7 * e, 2.2f + 1.4f * e, gfx::alpha(kFoam, 0.6f * s));
    gfx::ellipse(x + 8 + 4 * e, y + 1.5f, 4 + 3 * e, 1.5f, gfx::alpha(kFoam, 0.4f * s));
    gfx::ellipse(x - 7, y - 1, 3, 1.2f, gfx::alpha(kFoam, 0.35f * s));
  });

  for (const Splash& s : splashes) {
    if (!inView(b, s.pos, 80)) continue;
    // d is the age over 3.4 s; with q = 1 − d clamped, the ring radius size·(12 + 42(1 − q²))
    // grows fast then slows, e.g. age 1.7 s gives q = 0.5 and 43.5·size.
    const float d = s.age / 3.4f, q = 1 - std::clamp(d, 0.0f, 1.0f);
    const float ring = s.size * (12 + 42 * (1 - q * q));
    gfx::glow(s.pos, 34 * s.size, gfx::alpha(kFoam, 0.55f * (1 - d) * (1 - d)));
    // Fourteen droplets ring the splash, their distances varied by ±8% and their sizes by sines of
    // the index and the splash size, so each size keeps a fixed pattern.
    for (int k = 0; k < 14; ++k) {
      const float kf = fl(k);
      const float a = 5 * s.size + kf * kTwoPi / 14;
      const float dist = ring * (0.92f + 0.16f * std::sin(3.7f * kf + 9 * s.size));
      gfx::circle(s.pos + dirOf(a) * dist, s.size * (2.5f + 2 * std::sin(2.3f * kf + s.size)),
                  gfx::alpha(kFoam, 0.5f * (1 - d)));
    }
  }

  for (const Ship& s : ships)
    if (inView(b, s.pos, 2 * s.length)) drawShip(c, s);

  // Glints add light under additive blending, which endBlend closes once the grid pass ends.
  gfx::beginBlend(gfx::Blend::Additive);
  driftingGrid(b, drift, 56, [&](int i, int j, Vec2 at) {
    const unsigned g = gfx::hash2(i, j, m.seed ^ 0x6117);
    // About 30% of the 56-unit cells, hash values 0..29, can glint.
    if (g % 100 > 29) return;
    const float e = std::sin(2.3f * t + 0.1f * fu((g >> 8) & 63));
    // A glint shows only while its sine is at least 0.9, a brief flash each cycle; q rescales that
    // top tenth to 0..1 to grow the cross and glow.
    if (e < 0.9f) return;
    const float x = at.x + fu((g >> 14) % 50), y = at.y + fu((g >> 20) % 50);
    if (!onOpenWater(m, {x, y})) return;
    const float q = (e - 0.9f) / 0.1f;
    gfx::line({x - 5 * q, y}, {x + 5 * q, y}, 1.2f, gfx::alpha(kWhite, 0.9f * q));
    gfx::line({x, y - 3 * q}, {x, y + 3 * q}, 1, gfx::alpha(kWhite, 0.7f * q));
    gfx::glow({x, y}, 9, gfx::alpha(kWhite, 0.4f * q));
  });
  gfx::endBlend();
}

void WarshipArt::drawShip(const Ctx& c, const Ship& s) const {
  const float fade = std::clamp(s.fade, 0.0f, 1.0f);
  // u is a width unit, 0.13 of the length; hp(a, side) maps ship coordinates, a in lengths from
  // −0.5 at the stern to +0.5 at the bow and side in u across.
  const float u = 0.13f * s.length;
  const float heading = std::atan2(s.dir.y, s.dir.x);
  const Vec2 perp{-s.dir.y, s.dir.x};
  auto hp = [&](float a, float side) { return s.pos + s.dir * (a * s.length) + perp * (side * u); };
  auto faded = [&](gfx::Color col, float a) { return gfx::alpha(col, a * fade); };

  // The wake: a V of foam behind the stern, longer for a faster ship.
  const float w = std::clamp((s.speed + 24) / 40, 0.3f, 1.0f);
  const gfx::Color clear = gfx::alpha(kFoam, 0);
  // Eight segments run sternward from −0.48, widening from 0.4u to 1.6u and fading from 0.4 alpha
  // to nothing; each side is a strip bright on the centreline and clear at its outer edge.
  for (int l = 0; l < 8; ++l) {
    const float a0 = fl(l) / 8, a1 = fl(l + 1) / 8;
    const float p0 = -0.48f - a0 * w, p1 = -0.48f - a1 * w;
    const float s0 = 0.4f + 1.2f * a0, s1 = 0.4f + 1.2f * a1;
    const gfx::Color c0 = faded(kFoam, 0.4f * (1 - a0)), c1 = faded(kFoam, 0.4f * (1 - a1));
    for (const float sg : {-1.0f, 1.0f}) {
      gfx::tri(hp(p0, 0), c0, hp(p0, sg * s0), clear, hp(p1, sg * s1), clear);
      gfx::tri(hp(p0, 0), c0, hp(p1, sg * s1), clear, hp(p1, 0), c1);
    }
  }
  // Bow waves: two bands running back from the bow, bright on their inner edge.
  for (const float sg : {-1.0f, 1.0f}) {
    for (int j = 1; j <= 6; ++j) {
      const float a0 = fl(j - 1) / 6, a1 = fl(j) / 6;
      // Each bow wave starts 0.47 forward and runs aft by up to 0.4w; its centre moves out from
      // 0.25u to 1.35u while its half-thickness grows from 0.04u to 0.18u.
      const float p0 = 0.47f - 0.4f * a0 * w, p1 = 0.47f - 0.4f * a1 * w;
      const float m0 = 0.25f + 1.1f * a0, m1 = 0.25f + 1.1f * a1;
      const float h0 = 0.04f + 0.14f * a0, h1 = 0.04f + 0.14f * a1;
      const gfx::Color c0 = faded(kFoam, 0.55f * (1 - a0)), c1 = faded(kFoam, 0.55f * (1 - a1));
      gfx::tri(hp(p0, sg * (m0 - h0)), c0, hp(p1, sg * (m1 - h1)), c1, hp(p1, sg * (m1 + h1)), clear);
      gfx::tri(hp(p0, sg * (m0 - h0)), c0, hp(p1, sg * (m1 + h1)), clear, hp(p0, sg * (m0 + h0)), clear);
    }
  }
  auto hullShape = [&](float k, gfx::Color col) {
    // k widens the outline and g = 1 + 0.15(k − 1) stretches it, e.g. k = 1.45 gives g ≈ 1.07; the
    // layers draw largest first, so foam, a dark edge and the deck show as bands.
    const float g = 1 + 0.15f * (k - 1);
    gfx::quad(hp(-0.5f * g, -0.4f * k), hp(-0.47f * g, -0.5f * k), hp(-0.47f * g, 0.5f * k), hp(-0.5f * g, 0.4f * k), col);
    // Stern transom, a straight body to 0.16, shoulders tapering to 0.38 and then the bow point at
    // 0.5g.
    gfx::quad(hp(-0.47f * g, -0.5f * k), hp(0.16f * g, -0.5f * k), hp(0.16f * g, 0.5f * k), hp(-0.47f * g, 0.5f * k), col);
    gfx::quad(hp(0.16f * g, -0.5f * k), hp(0.38f * g, -0.3f * k), hp(0.38f * g, 0.3f * k), hp(0.16f * g, 0.5f * k), col);
    gfx::tri(hp(0.38f * g, -0.3f * k), hp(0.5f * g, 0), hp(0.38f * g, 0.3f * k), col);
  };
  hullShape(1.45f, faded(kFoam, 0.35f));
  hullShape(1.12f, faded(0xff2f2a25, 1));
  hullShape(1, faded(0xff7b7167, 1));

  gfx::box(hp(0.06f, 0), 0.2f * s.length, 0.6f * u, heading, faded(0xff8a8076, 1));
  gfx::box(hp(0.13f, 0), 0.06f * s.length, 0.5f * u, heading, faded(0xffa69d93, 1));
  gfx::box(hp(-0.2f, 0), 0.07f * s.length, 0.44f * u, heading, faded(0xff8a8076, 1));
  for (const float a : {0.0f, -0.1f}) {
    gfx::circle(hp(a, 0), 0.25f * u, faded(0xff655d55, 1));
    gfx::circle(hp(a, 0), 0.16f * u, faded(0xff37322c, 1));
  }
  gfx::circle(hp(0.09f, 0), 2.5f, faded(0xff37322c, 1));

  // Every turret trains on the ship's aim point.
  for (const float k : kTurrets) {
    const Vec2 turret = hp(k, 0);
    // Each turret faces the aim point; n is the normal along which its three barrels sit 3.5 units
    // apart.
    const Vec2 v = unit(s.aim - turret);
    const float b = std::atan2(v.y, v.x);
    const Vec2 n{v.y, -v.x};
    gfx::circle(turret, 0.3f * u, faded(0xff37322c, 1));
    for (const float o : {3.5f, 0.0f, -3.5f})
      gfx::line(turret + v * (0.2f * u) + n * o, turret + v * (0.62f * u) + n * o, 2, faded(0xff37322c, 1));
    gfx::box(turret - v * (0.06f * u), 0.38f * u, 0.44f * u, b, faded(0xff9b9288, 1));
    gfx::circle(turret + v * (0.12f * u), 0.22f * u, faded(0xff9b9288, 1));
    gfx::box(turret - v * (0.2f * u), 0.1f * u, 0.44f * u, b, faded(0xff8a8076, 1));
  }

  // Fire is drawn only while burnTimer is positive, at s.burnAt along the hull.
  if (s.burnTimer <= 0) return;
  const Vec2 fire = hp(s.burnAt, 0.1f);
  const float t = c.time;
  // The flicker stays in 0.4..1.0 and scales both flame discs and the glow.
  const float f = 0.7f + 0.3f * std::sin(13 * t) * std::sin(7.3f * t);
  gfx::circle(fire, 9 * f, faded(0xff1c46e0, 0.9f));
  gfx::circle(fire, 5 * f, faded(0xff6ad3ff, 1));
  c.glow(fire, 70, faded(0xff3a9aff, 0.3f * f));
}

}  // namespace art

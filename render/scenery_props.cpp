// The props pass: every standing prop in view gets a drop shadow; barrels
// and canisters look the same in every theme; the other kinds are the theme
// art's in themes 3-9 and drawn here for the Complex, Trenches and City. A
// prop's look varies by a hash of its tile and moves only with the clock.
#include <algorithm>
#include <cmath>

#include "core/map.h"
#include "render/render_internal.h"
#include "render/renderer.h"
#include "render/theme_art.h"

namespace {

using zor::PropKind;
using zor::Vec2;

constexpr gfx::Color kBlack = 0xff000000;

// Takes the fractional part through floor, so -0.25 gives 0.75 and blink phases stay in [0, 1) for
// negative inputs too.
float fraction(float v) { return v - std::floor(v); }

void barrel(Vec2 c, unsigned h, float t) {
  // The fuse light pulses between 0 and 1, offset per tile by h % 6.
  const float v = 0.5f + 0.5f * std::sin(3 * t + h % 6);
  gfx::circle(c, 16, 0xff1a1a5a);
  gfx::circle(c, 14, 0xff313ac4);
  gfx::ring(c, 9, 3, 0xff3dd2ff);
  gfx::circle(c, 4, gfx::mix(0xff1a1a5a, 0xff3d8aff, v));  // the fuse light
  gfx::circle(c - Vec2{5, 5}, 3, gfx::alpha(gfx::kWhite, 0.25f));
}

// The Complex plant, and any kind the Complex does not know.
void complexPlant(float X, float Y, unsigned h, float t) {
  gfx::circle({X + 20, Y + 24}, 11, 0xff324a6b);
  gfx::circle({X + 20, Y + 24}, 8, 0xff1e2a3b);
  // One sway offset of up to ±1.5 moves all leaf circles together, so the canopy shifts as one
  // piece.
  const float s = 1.5f * std::sin(1.5f * t + h % 9);
  gfx::circle({X + 13 + s, Y + 17}, 8, 0xff4e8f2f);
  gfx::circle({X + 27 + s, Y + 18}, 8, 0xff5aa837);
  gfx::circle({X + 20 + s, Y + 11}, 9, 0xff6bc246);
  gfx::circle({X + 18 + s, Y + 9}, 3, 0xffa5e88c);
}

// Three rows of sandbags, the middle one offset by half a bag.
void sandbagWall(float X, float Y, unsigned h) {
  gfx::rect(X + 1, Y + 2, 38, 36, 0xff42606e);
  for (int r = 0; r < 3; ++r) {
    // Rows start at Y + 3, Y + 14.5 and Y + 26, and the middle row begins 9 units further left
    // than the others.
    const float top = Y + 3 + 11.5f * r, start = r % 2 ? X - 7 : X + 2;
    for (int k = 0; k < 3; ++k) {
      // Bags are clipped to X + 2 through X + 38. In the middle row the first bag runs X + 2 to X
      // + 10 (8 wide). In the outer rows the third bag would start at X + 38, leaving width 0.
      const float left = std::max(start + 18 * k, X + 2), right = std::min(start + 18 * k + 17, X + 38);
      const float w = right - left;
      // Slivers 3 units wide or less are skipped, which drops the empty third bag of the outer
      // rows.
      if (!(w > 3)) continue;
      // Each bag takes its own shade, 0.9 to 1.1, from bits of h shifted by row and column.
      const gfx::Color c = gfx::scale(0xff78a6b8, 0.9f + 0.05f * ((h >> (3 * r + k)) % 5));
      gfx::rect(left, top, w, 10.5f, c);
      gfx::rect(left, top, w, 2, gfx::scale(c, 1.16f));
      gfx::rect(left + w - 1, top, 1, 10.5f, gfx::scale(c, 0.66f));
      gfx::rect(left, top + 9.5f, w, 1, gfx::scale(c, 0.72f));
    }
  }
}

void fieldRadio(const Renderer& r, float X, float Y, unsigned h, float t) {
  gfx::rect(X + 4, Y + 8, 32, 27, 0xff1d342b);
  gfx::rect(X + 6, Y + 10, 28, 23, 0xff3a6656);
  gfx::rect(X + 6, Y + 10, 28, 2, 0xff4d8471);
  const Vec2 gauge{X + 14, Y + 19};
  gfx::circle(gauge, 5, 0xff12201b);
  gfx::circle(gauge, 3.8f, 0xffb0d2d9);
  // The needle swings between about -2.5 and -0.7 radians, offset per tile.
  const float a = -1.6f + 0.9f * std::sin(1.3f * t + h % 7);
  gfx::line(gauge, gauge + Vec2{std::cos(a), std::sin(a)} * 3.5f, 1.2f, 0xff1f28b0);
  gfx::circle({X + 27, Y + 16}, 2.5f, 0xff12201b);
  for (int j = 0; j < 3; ++j) gfx::rect(X + 22, Y + 22 + 3 * j, 10, 1.2f, 0xff1d342b);
  gfx::line({X + 33, Y + 10}, {X + 36, Y - 14}, 1.5f, 0xff1c2623);
  // The antenna tip is lit for the first quarter of each blink cycle, with the start shifted per
  // tile by h % 10.
  if (fraction(0.9f * t + 0.1f * (h % 10)) < 0.25f) {
    gfx::circle({X + 36, Y - 14}, 2, 0xff3d4aff);
    r.glowLater({X + 36, Y - 14}, 14, gfx::alpha(0xff303bff, 0.4f));
  }
}

void airConditioner(float X, float Y, unsigned h, float t) {
  gfx::rect(X + 2, Y + 3, 36, 34, 0xff1c1412);
  gfx::rect(X + 4, Y + 5, 32, 30, 0xff4d3a34);
  gfx::rect(X + 4, Y + 5, 32, 2, 0xff6d544c);
  const Vec2 fan{X + 16, Y + 20};
  gfx::circle(fan, 10, 0xff17100e);
  for (int k = 0; k < 3; ++k) {
    // Three blades sit 2.0944 rad (a third of a turn) apart and spin at 6 rad per time unit.
    const float a = 6 * t + 2.0944f * k + h % 7;
    gfx::line(fan, fan + Vec2{std::cos(a), std::sin(a)} * 8.5f, 2.5f, 0xff69514a);
  }
  gfx::circle(fan, 2.2f, 0xff8f746b);
  for (int j = 0; j < 4; ++j) gfx::rect(X + 29, Y + 9 + 6 * j, 5, 2, 0xff291e1b);
}

void satelliteDish(const Renderer& r, float X, float Y, unsigned h, float t) {
  gfx::ellipse(X + 22, Y + 31, 12, 4.5f, gfx::alpha(kBlack, 0.3f));
  gfx::line({X + 20, Y + 31}, {X + 20, Y + 6}, 2.5f, 0xff69514a);
  gfx::line({X + 13, Y + 31}, {X + 20, Y + 22}, 1.5f, 0xff4e3b35);
  gfx::line({X + 27, Y + 31}, {X + 20, Y + 22}, 1.5f, 0xff4e3b35);
  gfx::ellipse(X + 16, Y + 16, 9, 6.5f, 0xff726059);
  gfx::ellipse(X + 17, Y + 15.5f, 6.5f, 4.5f, 0xffa6938a);
  gfx::line({X + 17, Y + 15.5f}, {X + 25, Y + 11}, 1.2f, 0xff402f2a);
  // The dish light is on for 30% of each cycle.
  if (fraction(0.8f * t + 0.1f * (h % 10)) < 0.3f) {
    gfx::circle({X + 20, Y + 5}, 2, 0xff3d4aff);
    r.glowLater({X + 20, Y + 5}, 16, gfx::alpha(0xff303bff, 0.4f));
  }
}

void vendingMachine(const Renderer& r, float X, float Y, unsigned h, float t) {
  static constexpr gfx::Color wares[4] = {0xffffe835, 0xffcb3dff, 0xff31c5ff, 0xffa2ff3d};
  gfx::rect(X + 3, Y + 1, 34, 38, 0xff18100e);
  gfx::rect(X + 5, Y + 3, 30, 34, 0xff382823);
  gfx::rect(X + 7, Y + 5, 19, 24, 0xff332a0b);
  // One of twelve slots is brightened at a time, advancing two slots per time unit from a per-tile
  // start.
  const int lit = static_cast<int>(2 * t + h % 12) % 12;
  for (int i = 0; i < 12; ++i)
    gfx::rect(X + 9 + 5.5f * (i % 3), Y + 7 + 5.5f * (i / 3), 4, 4,
              gfx::alpha(wares[(h >> i) & 3], i == lit ? 1.0f : 0.65f));
  gfx::rect(X + 28, Y + 6, 5, 10, gfx::alpha(0xffffe835, 0.75f));
  gfx::rect(X + 8, Y + 31, 17, 4, 0xff0a0605);
  r.glowLater({X + 16, Y + 17}, 36, gfx::alpha(0xffffe835, 0.14f));
}

void neonPlanter(const Renderer& r, float X, float Y, unsigned h, float t) {
  gfx::rect(X + 10, Y + 25, 20, 11, 0xff382823);
  gfx::rect(X + 10, Y + 25, 20, 2, gfx::alpha(0xffffe835, 0.7f));
  gfx::line({X + 20, Y + 26}, {X + 20, Y + 14}, 2, 0xff59443a);
  const float s = 1.5f * std::sin(1.5f * t + h % 9);
  gfx::circle({X + 13 + s, Y + 16}, 8, gfx::alpha(0xffc5e82b, 0.55f));
  gfx::circle({X + 27 + s, Y + 17}, 8, gfx::alpha(0xffffe835, 0.5f));
  gfx::circle({X + 20 + s, Y + 10}, 9, gfx::alpha(0xffa2ff3d, 0.55f));
  gfx::circle({X + 17 + s, Y + 9}, 2, 0xffcb3dff);
  gfx::circle({X + 25 + s, Y + 14}, 1.6f, 0xffcb3dff);
  r.glowLater({X + 20, Y + 14}, 30, gfx::alpha(0xffc5e82b, 0.16f));
}

// Outdoors: off the map, outside every room, or on a rooftop.
bool outdoors(const zor::Map& m, int col, int row) {
  if (!m.inside(col, row)) return true;
  const int room = m.roomIndex[m.index(col, row)];
  return room < 0 || !scenery::cityIndoors(m, room);
}

}  // namespace

void Renderer::Scenery::props(const Bounds& b, const art::Ctx* ctx) const {
  for (std::size_t i = 0; i < map->props.size(); ++i) {
    const zor::Prop& p = map->props[i];
    // Dead props and those outside the inclusive column and row bounds are skipped.
    if (!map->propAlive[i] || p.col < b.x0 || p.col > b.x1 || p.row < b.y0 || p.row > b.y1) continue;
    const unsigned h = gfx::hash2(p.col, p.row, map->seed);
    const float X = p.col * zor::kTile, Y = p.row * zor::kTile;
    // The shadow sits 6 right and 9 down and spills 2 units past the bottom of the tile.
    gfx::rect(X + 6, Y + 9, 34, 33, gfx::alpha(kBlack, 0.3f));
    // Barrels and canisters use continue, so they skip the theme dispatch below.
    switch (p.kind) {
      case PropKind::Barrel: barrel({X + 20, Y + 20}, h, time); continue;
      case PropKind::FireCanister:
      case PropKind::GasCanister: canister(p, h); continue;
      default: break;
    }
    // Theme art is used whenever a context and art set are both present. Otherwise City and
    // Trenches have their own painters, and every other theme falls back to the Complex painter.
    if (ctx && renderer->art) renderer->art->prop(*ctx, p, h);
    else if (renderer->theme->id == ThemeId::City) cityProp(p, h);
    else if (renderer->theme->id == ThemeId::Trenches) trenchProp(p, h);
    else complexProp(p, h);
  }
}

void Renderer::Scenery::canister(const zor::Prop& p, unsigned seed) const {
  const bool fire = p.kind == PropKind::FireCanister;
  const float X = p.col * zor::kTile, Y = p.row * zor::kTile;
  // B is the body colour, A the accent and D the body scaled to 40%; fire and gas differ only in
  // these colours and in the emblem.
  const gfx::Color B = fire ? 0xff2b43d9 : 0xff3ab55f, A = fire ? 0xff3dd2ff : 0xff5cf2e8, D = gfx::scale(B, 0.4f);
  gfx::ellipse(X + 20, Y + 34, 13, 5, gfx::alpha(kBlack, 0.4f));
  // The body starts 4 units above the tile, and the cap reaches 11 above it.
  gfx::roundRect({X + 8, Y - 4, 24, 38}, 0.5f, 6, D);
  gfx::roundRect({X + 10, Y - 2, 20, 34}, 0.5f, 6, B);
  gfx::rect(X + 10, Y + 10, 20, 7, A);
  for (int k = 0; k < 4; ++k)
    gfx::tri({X + 10 + 5 * k, Y + 17}, {X + 13.5f + 5 * k, Y + 10}, {X + 15 + 5 * k, Y + 17}, D);
  gfx::rect(X + 13, Y, 4, 26, gfx::alpha(gfx::kWhite, 0.25f));
  gfx::rect(X + 16, Y - 9, 8, 7, 0xffa6938a);
  gfx::rect(X + 13, Y - 11, 14, 3, 0xffded3c9);
  if (fire) {
    gfx::tri({X + 20, Y + 20}, {X + 15, Y + 30}, {X + 25, Y + 30}, A);
    gfx::circle({X + 20, Y + 29}, 5, A);
  } else {
    gfx::circle({X + 20, Y + 25}, 5, A);
    gfx::rect(X + 17, Y + 28, 6, 4, A);
    gfx::circle({X + 18, Y + 25}, 1.4f, D);
    gfx::circle({X + 22, Y + 25}, 1.4f, D);
  }
  // The glow alpha pulses between 0.18 and 0.32, offset per tile by seed % 7.
  const float g = 0.5f + 0.5f * std::sin(4 * time + seed % 7);
  renderer->glowLater({X + 20, Y + 20}, 30, gfx::alpha(B, 0.18f + 0.14f * g));
}

void Renderer::Scenery::complexProp(const zor::Prop& p, unsigned h) const {
  const float X = p.col * zor::kTile, Y = p.row * zor::kTile, t = time;
  switch (p.kind) {
    case PropKind::Crate: {
      // The low three bits of h shade each crate from 0.9 to 1.075.
      const gfx::Color k = gfx::scale(0xff3c6b9a, 0.9f + 0.025f * (h & 7));
      gfx::rect(X + 3, Y + 3, 34, 34, gfx::scale(k, 0.55f));
      gfx::rect(X + 5, Y + 5, 30, 30, k);
      gfx::line({X + 6, Y + 6}, {X + 34, Y + 34}, 3, gfx::scale(k, 0.7f));
      gfx::line({X + 34, Y + 6}, {X + 6, Y + 34}, 3, gfx::scale(k, 0.7f));
      gfx::rectLines({X + 5, Y + 5, 30, 30}, 3, gfx::scale(k, 0.72f));
      gfx::rect(X + 5, Y + 5, 30, 2, gfx::scale(k, 1.3f));
      break;
    }
    case PropKind::Desk:
      gfx::rect(X + 1, Y + 7, 38, 26, 0xff48382e);
      gfx::rect(X + 2, Y + 8, 36, 22, 0xff7f6556);
      gfx::rect(X + 2, Y + 8, 36, 2, 0xffa38573);
      // The three desk items are chosen by unrelated remainders, so a desk can show none, some or
      // all of them.
      if (h % 3 == 0) gfx::rect(X + 8, Y + 13, 10, 8, 0xffe9ded8);
      if (h % 4 == 1) gfx::circle({X + 28, Y + 19}, 4, 0xff4db0e8);
      if (h % 5 == 2) gfx::rect(X + 20, Y + 12, 12, 9, 0xff2e221b);
      break;
    case PropKind::Locker:
      gfx::rect(X + 2, Y + 2, 36, 36, 0xff3f3027);
      gfx::rect(X + 4, Y + 4, 32, 32, 0xff626b4f);
      gfx::rect(X + 19, Y + 4, 2, 32, 0xff3f3027);
      for (int v : {9, 12, 15}) {
        gfx::rect(X + 8, Y + v, 8, 1, 0xff3f3027);
        gfx::rect(X + 24, Y + v, 8, 1, 0xff3f3027);
      }
      gfx::rect(X + 16, Y + 20, 2, 5, 0xffded3c9);
      gfx::rect(X + 22, Y + 20, 2, 5, 0xffded3c9);
      break;
    case PropKind::Console: {
      const bool broken = h % 3 == 0;
      // One console in three is broken. Its 0.5 to 1.0 pulse is multiplied by faulty, and it
      // sparks.
      const float L = (0.75f + 0.25f * std::sin(9 * t + h % 10)) * (broken ? faulty(t, h) : 1.0f);
      gfx::rect(X + 2, Y + 5, 36, 30, 0xff2e221b);
      gfx::rect(X + 5, Y + 8, 30, 17, gfx::scale(0xffb0e02f, 0.55f * L));
      for (int j = 0; j < 4; ++j)
        gfx::rect(X + 8, Y + 11 + 3 * j, static_cast<float>(((h >> (3 * j)) & 15) + 8), 1,
                  gfx::alpha(0xffeaffbf, 0.8f * L));
      gfx::rect(X + 6, Y + 28, 4, 3, 0xff4d5aff);
      gfx::rect(X + 12, Y + 28, 4, 3, 0xff3dd2ff);
      gfx::rect(X + 18, Y + 28, 14, 3, 0xff7f6556);
      if (broken) sparkAt({X + 20, Y + 16});
      break;
    }
    default: complexPlant(X, Y, h, t); break;
  }
}

void Renderer::Scenery::trenchProp(const zor::Prop& p, unsigned h) const {
  const float X = p.col * zor::kTile, Y = p.row * zor::kTile, t = time;
  switch (p.kind) {
    case PropKind::Crate: {
      const gfx::Color k = gfx::scale(0xff386e5e, 0.9f + 0.025f * (h & 7));
      gfx::rect(X + 3, Y + 5, 34, 30, gfx::scale(k, 0.5f));
      gfx::rect(X + 5, Y + 7, 30, 26, k);
      gfx::rect(X + 5, Y + 7, 30, 2, gfx::scale(k, 1.3f));
      gfx::rect(X + 5, Y + 17, 30, 6, 0xff3cb2d9);
      for (int j = 0; j < 4; ++j) gfx::rect(X + 9 + 6 * j, Y + 18.5f, 3, 3, 0xff18363a);
      gfx::rect(X + 10, Y + 5, 4, 5, 0xff1a2f2a);
      gfx::rect(X + 26, Y + 5, 4, 5, 0xff1a2f2a);
      gfx::rect(X + 5, Y + 30, 30, 3, gfx::scale(k, 0.72f));
      break;
    }
    case PropKind::Desk:
      gfx::rect(X + 1, Y + 7, 38, 26, 0xff2a3646);
      gfx::rect(X + 2, Y + 8, 36, 22, 0xff456b8a);
      gfx::rect(X + 2, Y + 8, 36, 2, 0xff5886a9);
      gfx::rect(X + 2, Y + 18.5f, 36, 1, 0xff37546e);
      gfx::box({X + 17, Y + 19}, 22, 15, 0.12f, 0xffb4d9e4);
      gfx::line({X + 9, Y + 22}, {X + 26, Y + 15}, 1.5f, 0xff2b39c0);
      gfx::line({X + 11, Y + 15}, {X + 24, Y + 24}, 1.5f, 0xffa46d2e);
      // One field desk in three carries a lit lamp with a glow.
      if (h % 3 == 0) {
        gfx::circle({X + 31, Y + 14}, 3.5f, 0xff204a5a);
        gfx::circle({X + 31, Y + 14}, 2.3f, 0xff6ad7ff);
        renderer->glowLater({X + 31, Y + 14}, 24, gfx::alpha(0xff6ad7ff, 0.3f));
      }
      break;
    // On this theme the Locker kind is drawn as a sandbag wall and the Console kind as a field
    // radio.
    case PropKind::Locker: sandbagWall(X, Y, h); break;
    case PropKind::Console: fieldRadio(*renderer, X, Y, h, t); break;
    default: {
      gfx::ellipse(X + 22, Y + 29, 13, 5, gfx::alpha(kBlack, 0.28f));
      const float s = 1.2f * std::sin(1.2f * t + h % 9);
      gfx::line({X + 20, Y + 29}, {X + 12 + s, Y + 11}, 2, 0xff30465a);
      gfx::line({X + 20, Y + 29}, {X + 27 + s, Y + 13}, 2, 0xff30465a);
      gfx::circle({X + 14 + s, Y + 20}, 8, 0xff336b5c);
      gfx::circle({X + 26 + s, Y + 21}, 7, 0xff3a7869);
      gfx::circle({X + 20 + s, Y + 14}, 8, 0xff458878);
      gfx::circle({X + 18 + s, Y + 12}, 3, 0xff64a89a);
      break;
    }
  }
}

void Renderer::Scenery::cityProp(const zor::Prop& p, unsigned h) const {
  const float X = p.col * zor::kTile, Y = p.row * zor::kTile, t = time;
  const bool outside = outdoors(*map, p.col, p.row);
  // Outdoors, lockers become air conditioners and plants become satellite dishes. Both return
  // early, before the switch.
  if (outside && p.kind == PropKind::Locker) return airConditioner(X, Y, h, t);
  if (outside && p.kind == PropKind::Plant) return satelliteDish(*renderer, X, Y, h, t);
  switch (p.kind) {
    case PropKind::Crate: {
      // The low three bits of h shade each crate from 0.9 to about 1.12.
      const gfx::Color k = gfx::scale(0xff42322c, 0.9f + 0.03125f * (h & 7));
      gfx::rect(X + 3, Y + 3, 34, 34, 0xff1c1412);
      gfx::rect(X + 5, Y + 5, 30, 30, k);
      gfx::rect(X + 5, Y + 5, 30, 2, gfx::scale(k, 1.4f));
      const gfx::Color stroke = gfx::alpha(0xffffe835, 0.85f);
      // Eight short strokes form L-shaped brackets at the four corners.
      gfx::rect(X + 6, Y + 6, 8, 2, stroke);
      gfx::rect(X + 6, Y + 6, 2, 8, stroke);
      gfx::rect(X + 26, Y + 6, 8, 2, stroke);
      gfx::rect(X + 32, Y + 6, 2, 8, stroke);
      gfx::rect(X + 6, Y + 32, 8, 2, stroke);
      gfx::rect(X + 6, Y + 26, 2, 8, stroke);
      gfx::rect(X + 26, Y + 32, 8, 2, stroke);
      gfx::rect(X + 32, Y + 26, 2, 8, stroke);
      gfx::rect(X + 13, Y + 16, 14, 8, 0xff31c5ff);
      gfx::rect(X + 15, Y + 18, 4, 4, 0xff10232a);
      gfx::rect(X + 21, Y + 18, 4, 4, 0xff10232a);
      break;
    }
    case PropKind::Desk: {
      const float L = 0.75f + 0.25f * std::sin(4 * t + h % 9);
      gfx::rect(X + 1, Y + 7, 38, 26, 0xff1d1317);
      gfx::rect(X + 2, Y + 8, 36, 22, 0xff46303b);
      gfx::rect(X + 2, Y + 8, 36, 4, gfx::alpha(0xffcb3dff, L));
      gfx::circle({X + 11, Y + 22}, 5, 0xffdae4e8);
      gfx::circle({X + 11, Y + 22}, 3.4f, 0xff2e77c9);
      if (h % 2 == 0) {
        gfx::circle({X + 25, Y + 21}, 4.5f, 0xffdae4e8);
        gfx::circle({X + 25, Y + 21}, 3, 0xff2a3b8a);
      }
      gfx::line({X + 30, Y + 17}, {X + 36, Y + 25}, 1.2f, 0xffa0c9d9);
      renderer->glowLater({X + 20, Y + 8}, 34, gfx::alpha(0xffcb3dff, 0.14f * L));
      break;
    }
    case PropKind::Locker: vendingMachine(*renderer, X, Y, h, t); break;
    case PropKind::Console: {
      const bool broken = h % 3 == 0;
      const float L = (0.8f + 0.2f * std::sin(7 * t + h % 10)) * (broken ? faulty(t, h) : 1.0f);
      gfx::rect(X + 7, Y + 24, 26, 12, 0xff1c1412);
      gfx::rect(X + 9, Y + 26, 22, 8, 0xff42302a);
      gfx::rect(X + 7, Y + 2, 26, 20, gfx::alpha(0xffcb3dff, 0.2f * L));
      gfx::rectLines({X + 7, Y + 2, 26, 20}, 1.5f, gfx::alpha(0xffcb3dff, 0.85f * L));
      for (int j = 0; j < 3; ++j)
        gfx::rect(X + 10, Y + 4 + std::fmod(9 * t + 6.5f * j + h % 5, 17.0f),
                  static_cast<float>((h >> (3 * j)) % 12 + 8), 1.5f, gfx::alpha(0xffffe835, 0.8f * L));
      renderer->glowLater({X + 20, Y + 12}, 38, gfx::alpha(0xffcb3dff, 0.18f * L));
      if (broken) sparkAt({X + 20, Y + 24});
      break;
    }
    // Every other kind, including an outdoor kind other than Locker or Plant, is drawn as a neon
    // planter.
    default: neonPlanter(*renderer, X, Y, h, t); break;
  }
}

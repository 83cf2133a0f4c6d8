// The Warship's room markings (the hull number, frame labels, the secret
// room's seals and the boss room's helipad) and its props as ship's gear:
// ammunition crates and shell boxes, radios and winches, lockers,
// rangefinders and radar consoles, rope coils and mooring bollards.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/warship_internal.h"

namespace art {

using namespace warship;

namespace {

// A circular seal of the secret room, pulse p in 0..1.
void seal(const Ctx& c, Vec2 q, float p) {
  gfx::circle(q, 21, 0xff2e2424);
  // The violet ring brightens with the pulse, its alpha running from 0.3 at p = 0 to 0.85 at p =
  // 1.
  gfx::ring(q, 19, 2.5f, gfx::alpha(kViolet, 0.3f + 0.55f * p));
  gfx::circle(q, 16, 0xff4c3e3d);
  gfx::ring(q, 7, 1.8f, 0xff6c5c5a);
  gfx::line(q - Vec2{7, 0}, q + Vec2{7, 0}, 1.5f, 0xff6c5c5a);
  gfx::line(q - Vec2{0, 7}, q + Vec2{0, 7}, 1.5f, 0xff6c5c5a);
  // Four small blocks sit 17 units out at 45°, 135°, 225° and 315°, each turned to its own bearing
  // so it lies along the rim.
  for (int k = 0; k < 4; ++k) {
    const float b = zor::kPi / 4 + fl(k) * zor::kPi / 2;
    gfx::box(q + dirOf(b) * 17, 4, 3, b, 0xff352b2a);
  }
  // The halo follows the same pulse, alpha 0.06 to 0.18, and is drawn through the context's glow
  // rather than gfx directly.
  c.glow(q, 46, gfx::alpha(kViolet, 0.06f + 0.12f * p));
}

// Outlines the room 24 units inside its edges and stencils a frame number at the inset corner. The
// number is (index * 37) % 160 + 20, which stays within 20..179 for non-negative indices; index 5
// gives 185 % 160 + 20 = 45, so consecutive rooms get scattered numbers.
void frameLabel(float x, float y, float w, float h, int index) {
  gfx::rectLines({x + 24, y + 24, w - 48, h - 48}, 3, gfx::alpha(kAmber, 0.3f));
  gfx::text("FR " + std::to_string((index * 37) % 160 + 20), x + 34, y + 34, 10, gfx::alpha(kCream, 0.32f));
}

void helipad(Vec2 centre, float w, float h) {
  // The pad radius follows the room's shorter side but is held in 100..230; a 320 by 240 room
  // gives 0.4 * 240 = 96, which is raised to 100.
  const float r = std::clamp(0.4f * std::min(w, h), 100.0f, 230.0f);
  // Twenty-four 15° arcs make one full ring, even ones red and odd ones cream, so the rim reads as
  // a striped band.
  for (int k = 0; k < 24; ++k)
    gfx::ringArc(centre, r - 10, r, 15 * fl(k), 15 * fl(k + 1),
                 k % 2 == 0 ? gfx::alpha(kSignalRed, 0.6f) : gfx::alpha(kCream, 0.32f));
  gfx::ring(centre, 0.76f * r, 3, gfx::alpha(kSignalRed, 0.45f));
  const gfx::Color ink = gfx::alpha(kCream, 0.2f);
  // These three rectangles form an H: uprights from -0.3r to -0.2r and from 0.2r to 0.3r, each
  // 0.8r tall, joined by a crossbar 0.1r thick through the centre.
  gfx::rect(centre.x - 0.3f * r, centre.y - 0.4f * r, 0.1f * r, 0.8f * r, ink);
  gfx::rect(centre.x + 0.2f * r, centre.y - 0.4f * r, 0.1f * r, 0.8f * r, ink);
  gfx::rect(centre.x - 0.2f * r, centre.y - 0.05f * r, 0.4f * r, 0.1f * r, ink);
  // kD is cos 45°, so each u is a unit diagonal and the four arrows sit off the pad's diagonal
  // corners.
  constexpr float kD = 0.70710678f;
  for (const Vec2 u : {Vec2{kD, kD}, Vec2{-kD, kD}, Vec2{-kD, -kD}, Vec2{kD, -kD}}) {
    // v is u turned a quarter turn. The triangle's tip lies at r + 12 on the diagonal and its
    // 32-unit base at r + 34, so every arrow points at the pad.
    const Vec2 v{-u.y, u.x};
    gfx::tri(centre + u * (r + 12), centre + u * (r + 34) - v * 16, centre + u * (r + 34) + v * 16,
             gfx::alpha(kSignalRed, 0.5f));
  }
}

void crate(float l, float n, unsigned seed) {
  // Seeds whose (seed >> 3) is not a multiple of 3, about two in three, give an ammunition crate;
  // the rest give an open shell box.
  if ((seed >> 3) % 3 != 0) {  // ammunition crate
    // Bits 0..2 of the seed scale the crate's green by 0.9 + 0.2 * (seed & 7) / 8, i.e. 0.9 to
    // 1.075; seed & 7 = 4 gives exactly the base colour.
    const gfx::Color z = gfx::scale(0xff3e635a, 0.9f + 0.2f * fu(seed & 7) / 8);
    gfx::rect(l + 3, n + 6, 34, 29, gfx::scale(z, 0.5f));
    gfx::rect(l + 5, n + 8, 30, 25, z);
    gfx::rect(l + 5, n + 8, 30, 2, gfx::scale(z, 1.3f));
    // Three darker slats at x offsets 12, 20 and 28 split the lid into four boards.
    for (int k = 0; k < 3; ++k) gfx::rect(l + 12 + 8 * fl(k), n + 8, 1.5f, 25, gfx::scale(z, 0.78f));
    gfx::rect(l + 5, n + 18, 30, 5, kAmber);
    for (int k = 0; k < 4; ++k) gfx::rect(l + 8 + 6.5f * fl(k), n + 19, 4, 3, 0xff142a2e);
    gfx::rect(l + 1, n + 15, 3, 10, 0xff1e2e2a);
    gfx::rect(l + 36, n + 15, 3, 10, 0xff1e2e2a);
    gfx::rect(l + 5, n + 30, 30, 3, gfx::scale(z, 0.7f));
    return;
  }
  // An open box of shells.
  gfx::rect(l + 3, n + 3, 34, 34, 0xff1b2d3e);
  gfx::rect(l + 5, n + 5, 30, 30, 0xff426a8c);
  gfx::rect(l + 5, n + 5, 30, 2, 0xff5a84a8);
  // A dark well inset 8 units leaves a 3-unit rim around the nine shells.
  gfx::rect(l + 8, n + 8, 24, 24, 0xff16222e);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Shell centres are 12, 20 and 28 units in on each axis, an 8-unit pitch that keeps the
      // 3.6-radius shells from touching.
      const Vec2 b{l + 12 + 8 * fl(i), n + 12 + 8 * fl(j)};
      gfx::circle(b, 3.6f, 0xff48a5c9);
      gfx::circle(b, 1.5f, 0xff2e6e8a);
      gfx::circle(b - Vec2{1.3f, 1.3f}, 0.9f, 0xff9addf2);
    }
}

void desk(float l, float n, unsigned seed) {
  // Odd seeds give the radio set, even seeds the winch.
  if (seed % 2 == 1) {  // radio set, its aerial reaching into the cell above
    gfx::rect(l + 2, n + 8, 36, 25, 0xff39342e);
    gfx::rect(l + 3, n + 9, 34, 2, 0xff58524a);
    gfx::gradientV(l + 10, n + 11, 19, 19, 0xffaaa39a, 0xff5c564e);
    for (int k = 0; k < 7; ++k) gfx::rect(l + 11 + 2.6f * fl(k), n + 11, 1, 19, gfx::alpha(0xff39342e, 0.55f));
    gfx::rect(l + 7, n + 9, 3, 23, 0xff6b635a);
    gfx::rect(l + 29, n + 9, 3, 23, 0xff6b635a);
    gfx::rect(l + 32, n + 13, 6, 15, 0xff4f6056);
    gfx::rect(l + 32, n + 13, 6, 1.5f, 0xff647a6e);
    gfx::circle({l + 4.5f, n + 20.5f}, 3.8f, 0xff222a8e);
    // The aerial leaves the top of the set and ends 4 units above the cell, its tip moved right by
    // (seed >> 3) % 10 units, so it overlaps whatever lies above.
    gfx::line({l + 19.5f, n + 11}, {l + 15 + fu((seed >> 3) % 10), n - 4}, 1.4f, 0xff9a948c);
    return;
  }
  // A winch.
  const Vec2 p{l + 20, n + 20};
  gfx::roundRect({l + 3, n + 3, 34, 34}, 0.3f, 4, 0xff3b3630);
  for (const Vec2 b : {Vec2{-13, -13}, Vec2{13, -13}, Vec2{-13, 13}, Vec2{13, 13}}) gfx::circle(p + b, 1.6f, 0xff6a6259);
  gfx::circle(p, 14.5f, 0xff564f47);
  // Ten teeth ring the drum at 36° steps, all rotated by one seed-chosen offset of 0, 0.1, ... 0.4
  // rad so neighbouring winches differ.
  for (int k = 0; k < 10; ++k) {
    const float a = 0.1f * fu((seed >> 2) % 5) + fl(k) * kTwoPi / 10;
    gfx::box(p + dirOf(a) * 12, 5, 3, a, 0xff7d756c);
  }
  gfx::circle(p, 9.5f, 0xff8e867d);
  gfx::ring(p, 9.5f, 1.2f, 0xff6a6259);
  for (int k = 0; k < 6; ++k) gfx::circle(p + dirOf(fl(k) * zor::kPi / 3) * 6.5f, 1.4f, 0xff332f2a);
  gfx::circle(p, 3, 0xff6f675e);
  gfx::circle(p + Vec2{-3.5f, -3.5f}, 2.5f, gfx::alpha(kWhite, 0.2f));
  // Rope wraps the drum from 150° to 330° and then runs off to the lower right.
  gfx::ringArc(p, 14, 16.5f, 150, 330, kRope);
  gfx::line(p + Vec2{13.2f, -7.6f}, p + Vec2{20, 6}, 2.5f, kRope);
}

void locker(float l, float n, unsigned seed) {
  gfx::rect(l + 2, n + 2, 36, 36, 0xff37322c);
  gfx::rect(l + 4, n + 4, 32, 32, 0xff7c746b);
  gfx::rect(l + 4, n + 4, 32, 2, 0xff999189);
  gfx::rect(l + 4, n + 28, 32, 4, kSignalRed);
  gfx::rect(l + 19, n + 4, 2, 24, 0xff37322c);
  gfx::rect(l + 7, n + 14, 10, 2, 0xff37322c);
  gfx::rect(l + 8, n + 19, 3, 4, kAmber);
  gfx::rect(l + 13, n + 19, 3, 4, kAmber);
  // With seed bit 4 set the right-hand door is shut and gets only a handle like the left one;
  // otherwise it stands open on a dark interior holding four round items.
  if (seed & 0x10) {
    gfx::rect(l + 23, n + 14, 10, 2, 0xff37322c);
    return;
  }
  gfx::rect(l + 21, n + 6, 14, 21, 0xff26221e);
  for (const Vec2 a : {Vec2{25, 11}, Vec2{31.5f, 11}, Vec2{25, 21}, Vec2{31.5f, 21}}) {
    const Vec2 q{l + a.x, n + a.y};
    gfx::circle(q, 3, 0xff3c6e6a);
    gfx::circle(q, 1.6f, kAmber);
    gfx::circle(q - Vec2{0.8f, 0.8f}, 0.7f, kWhite);
  }
}

void console(const Ctx& c, float l, float n, unsigned seed) {
  const Vec2 p{l + 20, n + 20};
  const float t = c.time;
  // Odd seeds give the rangefinder, even seeds the radar console.
  if (seed % 2 == 1) {  // a rangefinder swinging slowly on its pedestal
    // The bar swings ±0.5 rad about the pedestal, one cycle every 2π / 0.35 ≈ 18 s, its phase set
    // by seed % 11 so neighbours don't move together.
    const float z = 0.5f * std::sin(0.35f * t + fu(seed % 11));
    // With z as the bar's angle, (co, s) runs along the bar and (−s, co) across it; the mount and
    // eyepiece offsets below use the latter, e.g. the mount sits 7 units across from p.
    const float s = std::sin(z), co = std::cos(z);
    gfx::circle({p.x, p.y + 3}, 11, 0xff39342e);
    gfx::circle({p.x, p.y + 3}, 8, 0xff6a6259);
    gfx::box({p.x - 7 * s, p.y + 7 * co}, 12, 6, z, 0xff59534a);
    gfx::box(p, 36, 7, z, 0xff5a6b5e);
    gfx::box({p.x + 1.5f * s, p.y - 1.5f * co}, 36, 2, z, 0xff788c7e);
    gfx::box({p.x - 4 * s, p.y + 4 * co}, 8, 3, z, 0xff39342e);
    for (const float side : {-1.0f, 1.0f}) {
      const Vec2 e = p + Vec2{co, s} * (17 * side);
      gfx::circle(e, 4.5f, 0xff39423a);
      gfx::circle(e + Vec2{s, -co}, 2.2f, 0xffead39f);
    }
    return;
  }
  // A radar console; a blip is brightest just after the beam passes it.
  gfx::rect(l + 3, n + 4, 34, 32, 0xff312c26);
  gfx::rect(l + 5, n + 6, 30, 28, 0xff5a5046);
  gfx::rect(l + 5, n + 6, 30, 2, 0xff74695e);
  const Vec2 scope{l + 16, p.y};
  gfx::circle(scope, 10, 0xff35302a);
  gfx::circle(scope, 8.5f, 0xff16240b);
  // The sweep turns at 2.4 rad/s; for non-negative time fmod keeps a in [0, 2π).
  const float a = std::fmod(2.4f * t + fu(seed % 17), kTwoPi);
  // sector takes degrees, so the beam angle is converted and the faint wedge trails 50° behind the
  // bright line.
  const float deg = a * 180 / zor::kPi;
  gfx::sector(scope, 8.5f, deg - 50, deg, 8, gfx::alpha(0xff7aff4c, 0.22f));
  gfx::line(scope, scope + dirOf(a) * 8.5f, 1.2f, 0xffb2ff9c);
  // Three blip bearings in 32nds of a turn from seed bit fields; the first uses seed & 30, so it
  // only lands on even steps.
  const float bearings[3] = {fu(seed & 30) * kTwoPi / 32, fu((seed >> 5) & 31) * kTwoPi / 32,
                             fu((seed >> 10) & 31) * kTwoPi / 32};
  for (unsigned k = 0; k < 3; ++k) {
    // Blip k sits 3..7 units from the scope centre, from a slice of the seed starting at bit 3k +
    // 1.
    const float r = fu((seed >> (3 * k + 1)) % 5 + 3);
    // w is how far the beam has swept past the blip, brought into [0, 2π). Alpha 1 − w/2π is near
    // 1 just after the beam passes and fades toward 0 before the next pass; 0.5 rad past gives
    // about 0.92.
    float w = std::fmod(a - bearings[k], kTwoPi);
    if (w < 0) w += kTwoPi;
    gfx::circle(scope + dirOf(bearings[k]) * r, 1.2f, gfx::alpha(0xffb2ff9c, 1 - w / kTwoPi));
  }
  gfx::rect(l + 29, n + 11, 4, 3, kSignalRed);
  gfx::rect(l + 29, n + 17, 4, 3, kAmber);
  gfx::rect(l + 29, n + 23, 4, 7, 0xff35302a);
  c.glow(scope, 24, gfx::alpha(0xff7aff4c, 0.16f));
}

void ropeCoil(Vec2 p) {
  gfx::circle(p + Vec2{2, 3}, 16, gfx::alpha(kBlack, 0.22f));
  const float radii[4] = {15.5f, 12.7f, 9.9f, 7.1f};
  for (int k = 0; k < 4; ++k) {
    // The discs are drawn largest first in two alternating shades, each with a darker outline, so
    // the coil reads as four nested turns.
    gfx::circle(p, radii[k], k % 2 == 0 ? kRope : gfx::scale(kRope, 0.84f));
    gfx::ring(p, radii[k], 0.8f, gfx::scale(kRope, 0.6f));
  }
  gfx::circle(p, 4.3f, kRope);
  gfx::ring(p, 4.3f, 0.8f, gfx::scale(kRope, 0.6f));
  gfx::circle(p, 2.5f, gfx::scale(kRope, 0.5f));
  gfx::ringArc(p, 12, 15, 200, 260, gfx::alpha(kWhite, 0.18f));
  gfx::line(p + Vec2{13, 6}, p + Vec2{18, 16}, 3, kRope);
}

}  // namespace

void WarshipArt::room(const Ctx& c, const zor::Room& r, int index) const {
  // Room fields are in cells of 40 units, so x, y, w, h form the room's rectangle in drawing
  // units.
  const float x = fl(r.x) * 40, y = fl(r.y) * 40, w = fl(r.w) * 40, h = fl(r.h) * 40;
  const Vec2 centre{x + w / 2, y + h / 2};
  switch (r.type) {
    case zor::RoomType::Start: {
      // The hull number is 40% of the room height, capped at 150 units, and drawn at 10% alpha so
      // it stays a faint deck marking.
      const float s = std::min(0.4f * h, 150.0f);
      // seed % 89 + 10 always yields a two-digit number, 10..98, fixed for the whole map.
      gfx::textCentered(std::to_string(c.map->seed % 89 + 10), centre.x, centre.y - s / 2, s, gfx::alpha(kCream, 0.1f));
      frameLabel(x, y, w, h, index);
      break;
    }
    case zor::RoomType::Path:
      // Only path rooms of style 1 to 3 get a frame label.
      if (r.style >= 1 && r.style <= 3) frameLabel(x, y, w, h, index);
      break;
    case zor::RoomType::Secret: {
      const float t = c.time;
      // The hexagon outline of radius 98 pulses in alpha between 0.14 and 0.26 at 2 rad/s.
      gfx::polyLines(centre, 6, 98, zor::kPi / 6, 2, gfx::alpha(kViolet, 0.2f + 0.06f * std::sin(2 * t)));
      seal(c, centre, 0.5f + 0.5f * std::sin(1.7f * t));
      // Six more seals sit 96 units out at 30° + 60°·i; each one's pulse lags the last by 0.9 rad,
      // so the glow runs around the ring.
      for (int i = 1; i <= 6; ++i)
        seal(c, centre + dirOf(fl(i) * zor::kPi / 3 + zor::kPi / 6) * 96, 0.5f + 0.5f * std::sin(1.7f * t - 0.9f * fl(i)));
      break;
    }
    case zor::RoomType::Boss: helipad(centre, w, h); break;
    default: break;
  }
}

void WarshipArt::prop(const Ctx& c, const zor::Prop& p, unsigned seed) const {
  // Props are placed by cell; l and n are the cell's top-left corner in drawing units.
  const float l = fl(p.col) * 40, n = fl(p.row) * 40;
  switch (p.kind) {
    case zor::PropKind::Crate: crate(l, n, seed); break;
    case zor::PropKind::Desk: desk(l, n, seed); break;
    case zor::PropKind::Locker: locker(l, n, seed); break;
    case zor::PropKind::Console: console(c, l, n, seed); break;
    // Every other prop kind becomes mooring gear: odd seeds a pair of bollards with rope, even
    // seeds a rope coil, both centred in the cell.
    default:
      if (seed % 2 == 1)
        bollards({l + 20, n + 20}, seed, true);
      else
        ropeCoil({l + 20, n + 20});
      break;
  }
}

// Draws a base plate with two posts 8.5 units either side of centre and a figure-eight of rope
// crossing between them; when rope is false it stops there.
void WarshipArt::bollards(Vec2 centre, unsigned seed, bool rope) {
  const float x = centre.x, y = centre.y;
  gfx::roundRect({x - 17, y - 9, 34, 20}, 0.4f, 4, 0xff3b3630);
  for (const float bx : {x - 8.5f, x + 8.5f}) {
    const Vec2 b{bx, y + 1};
    gfx::circle(b, 6.8f, 0xff332f2a);
    gfx::circle(b, 5.8f, 0xff6a6259);
    gfx::circle(b + Vec2{-1.5f, -1.5f}, 3, 0xff8f877e);
  }
  gfx::line({x - 8.5f, y - 4.5f}, {x + 8.5f, y + 6.5f}, 2.6f, kRope);
  gfx::line({x - 8.5f, y + 6.5f}, {x + 8.5f, y - 4.5f}, 2.6f, kRope);
  if (!rope) return;
  // The loose end's length varies with (seed >> 1) % 5, up to 4 units longer.
  gfx::line({x + 13.5f, y + 3}, {x + 20, y + 14 + fu((seed >> 1) % 5)}, 2.6f, kRope);
  const Vec2 ring{x - 9.5f, y - 2};
  // The life ring is four 90° arcs, blue and cream alternating, spanning 20° to 380° so the last
  // arc wraps past 0°.
  gfx::ringArc(ring, 5.7f, 9.5f, 20, 110, 0xff2a6aee);
  gfx::ringArc(ring, 5.7f, 9.5f, 110, 200, kCream);
  gfx::ringArc(ring, 5.7f, 9.5f, 200, 290, 0xff2a6aee);
  gfx::ringArc(ring, 5.7f, 9.5f, 290, 380, kCream);
  gfx::ringArc(ring, 4.9f, 5.7f, 200, 340, gfx::alpha(kBlack, 0.25f));
}

}  // namespace art

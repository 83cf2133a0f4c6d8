// Weapon models in a figure's hands. A model is drawn in its own frame along
// the aim (mirrored for figures facing left, so grips always hang below the
// barrel): first every base part as an enlarged dark silhouette, then the
// same parts in colour, then details and the glows of the energy weapons.
#include <cmath>

#include "render/render_internal.h"

namespace {

// Every part in the outline pass is painted this colour, whatever its own colour is.
constexpr gfx::Color kOutline = 0xff16110e;
constexpr gfx::Color kWhite = 0xffffffff;

// Maps model units to world space: u runs along the aim and v along the normal. For example, u =
// 10 and v = 2 at scale 0.5 land 5 along dir and 1 along normal from the origin. Positive v is the
// side the grips hang on.
zor::Vec2 pointAt(const GunFrame& f, float u, float v) {
  return f.origin + f.dir * (u * f.scale) + f.normal * (v * f.scale);
}

// The outline pass swaps every colour for kOutline; both passes apply the frame's opacity.
gfx::Color paint(const GunFrame& f, gfx::Color c) { return gfx::alpha(f.outline ? kOutline : c, f.opacity); }

// Moves p by d away from a centre; a point on the centre stays.
zor::Vec2 pushOut(zor::Vec2 p, zor::Vec2 centre, float d) {
  const zor::Vec2 off = p - centre;
  const float len = zor::length(off);
  return len > 0 ? p + off * (d / len) : p;
}

// The growth of 2.2 is added after scaling, so it is in world units: the silhouette rims the part
// by about 1.1 on each side at any scale. Rotating by f.angle keeps the box aligned with the aim.
void box(const GunFrame& f, float u, float v, float w, float h, gfx::Color c) {
  const float grow = f.outline ? 2.2f : 0.0f;
  gfx::box(pointAt(f, u, v), w * f.scale + grow, h * f.scale + grow, f.angle, paint(f, c));
}

// The radius grows by 1.1, the same rim thickness a box gets on each side.
void disc(const GunFrame& f, float u, float v, float r, gfx::Color c) {
  gfx::circle(pointAt(f, u, v), r * f.scale + (f.outline ? 1.1f : 0.0f), paint(f, c));
}

// In the outline pass each corner moves 1.5 away from the centroid instead of being scaled, so the
// silhouette is the same triangle grown outward.
void triangle(const GunFrame& f, zor::Vec2 a, zor::Vec2 b, zor::Vec2 c, gfx::Color col) {
  zor::Vec2 p[3] = {pointAt(f, a.x, a.y), pointAt(f, b.x, b.y), pointAt(f, c.x, c.y)};
  if (f.outline) {
    const zor::Vec2 centre = (p[0] + p[1] + p[2]) / 3.0f;
    for (zor::Vec2& q : p) q = pushOut(q, centre, 1.5f);
  }
  gfx::tri(p[0], p[1], p[2], paint(f, col));
}

// Parts are drawn in order, so in the colour pass a later part covers an earlier one wherever they
// overlap. Coordinates are model units: u forward from the hand origin, v toward the grip side.
void rifleBase(const GunFrame& f) {
  box(f, -4.5f, 0.8f, 7, 4.2f, 0xff39302b);
  box(f, -8.25f, 0.8f, 1.5f, 5.4f, 0xff4e433d);
  f.quad({-0.5f, 2}, {2.5f, 2}, {1.8f, 6.5f}, {-1.2f, 6.5f}, 0xff39302b);
  f.quad({4.5f, 2}, {8, 2}, {9.5f, 8.5f}, {6, 8.5f}, 0xff4e433d);
  box(f, 4.25f, 0, 11.5f, 5, 0xff75645b);
  box(f, 13.75f, -0.2f, 8.5f, 3.8f, 0xffc4b4a9);
  f.rod(17, -0.4f, 25, -0.4f, 1.7f, 0xff39302b);
  box(f, 25.75f, -0.4f, 2.5f, 2.6f, 0xff4e433d);
  box(f, 4.5f, -3.8f, 6, 2.6f, 0xff39302b);
}

void shotgunBase(const GunFrame& f) {
  f.quad({-10, -1.2f}, {-1, -2.4f}, {-1, 2.4f}, {-10, 3.8f}, 0xff3f6b9a);
  f.quad({-0.5f, 2}, {2.5f, 2}, {1.5f, 6.2f}, {-1.5f, 6.2f}, 0xff26456b);
  box(f, 2.5f, -0.2f, 8, 5.4f, 0xff483f3a);
  f.rod(6, 1.2f, 19.5f, 1.2f, 2.3f, 0xff483f3a);
  f.rod(6, -1.4f, 21.5f, -1.4f, 2.5f, 0xffa2938a);
  box(f, 11.25f, 1.6f, 6.5f, 4, 0xff3f6b9a);
}

void smgBase(const GunFrame& f) {
  f.rod(-6, -1.6f, -1, -1.6f, 1.1f, 0xff594d47);
  f.rod(-6, -1.6f, -6, 1.8f, 1.1f, 0xff594d47);
  f.rod(-6, 1.8f, -1, 1.8f, 1.1f, 0xff594d47);
  f.quad({-1, 2.2f}, {1, 2.2f}, {0.4f, 6}, {-1.6f, 6}, 0xff38302c);
  f.quad({1.2f, 2}, {3.8f, 2}, {3.8f, 11}, {1.2f, 11}, 0xff594d47);
  box(f, 4, 0, 11, 5.4f, 0xff38302c);
  box(f, 12.75f, -0.3f, 7.5f, 3.6f, 0xff594d47);
}

void railgunBase(const GunFrame& f) {
  box(f, -4, 0.6f, 6, 5, 0xff362a1e);
  f.quad({-0.5f, 2.4f}, {2.5f, 2.4f}, {1.8f, 6.8f}, {-1.2f, 6.8f}, 0xff362a1e);
  box(f, 3.75f, 0, 10.5f, 6.4f, 0xff5e4c3a);
  f.rod(8, -2.4f, 31, -2.4f, 1.6f, 0xffd3c1a9);
  f.rod(8, 2.4f, 30, 2.4f, 1.6f, 0xffd3c1a9);
}

void rocketsBase(const GunFrame& f) {
  f.quad({-0.5f, 4}, {2.5f, 4}, {1.8f, 9}, {-1.2f, 9}, 0xff39302b);
  f.quad({7, 4}, {9.5f, 4}, {9.5f, 8.5f}, {7, 8.5f}, 0xff39302b);
  box(f, 5.5f, -0.5f, 29, 8.4f, 0xff4a6b5e);
  f.quad({-12.5f, -6.2f}, {-9, -4.7f}, {-9, 3.7f}, {-12.5f, 5.2f}, 0xff30443a);
  box(f, 20.25f, -0.5f, 2.5f, 9.8f, 0xff30443a);
  box(f, 13, -0.5f, 2, 8.6f, 0xff4ab4d9);
  box(f, 4, -5.8f, 6, 2.6f, 0xff39302b);
  triangle(f, {21.5f, -3.4f}, {21.5f, 2.4f}, {26.5f, -0.5f}, 0xff3b48d9);
}

void plasmaBase(const GunFrame& f) {
  box(f, -3.5f, 0.6f, 5, 4.4f, 0xff2e3326);
  f.quad({-0.5f, 2}, {2.5f, 2}, {1.8f, 6.4f}, {-1.2f, 6.4f}, 0xff2e3326);
  box(f, 11.5f, 0, 11, 3.6f, 0xff2e3326);
  box(f, 10.25f, 0, 1.5f, 6.8f, 0xffc0c7b8);
  box(f, 13.75f, 0, 1.5f, 6.8f, 0xffc0c7b8);
  disc(f, 3.5f, 0, 4.6f, 0xffc0c7b8);
  disc(f, 18, 0, 2.3f, 0xffc0c7b8);
}

void remedyBase(const GunFrame& f) {
  f.quad({-0.5f, 2}, {2.5f, 2}, {1.6f, 6.6f}, {-1.4f, 6.6f}, 0xff443a2e);
  box(f, 3, 0, 18, 4.4f, 0xfff4eee8);
  box(f, -5, 0, 2, 4.4f, 0xffa8978a);
  box(f, 15.5f, 0, 7, 1.6f, 0xffa8978a);
  box(f, 5.5f, -3.6f, 8, 3, 0xffa8978a);
  box(f, 5.5f, -3.6f, 6.6f, 2, 0xff84dc3d);
  box(f, 5.5f, 0, 2.2f, 2.6f, 0xff84dc3d);
  box(f, 5.5f, 0, 1, 4.2f, 0xff84dc3d);
}

void bastionBase(const GunFrame& f) {
  f.quad({-0.5f, 3}, {2.5f, 3}, {1.8f, 7.6f}, {-1.2f, 7.6f}, 0xff362c26);
  f.quad({8, 3}, {10.5f, 3}, {10.5f, 7.4f}, {8, 7.4f}, 0xff362c26);
  box(f, 2, 0, 18, 6.4f, 0xff66544a);
  box(f, -5.75f, 0, 2.5f, 6.4f, 0xff362c26);
  box(f, 4, 0, 2, 7.4f, 0xff362c26);
  f.quad({11, -3.2f}, {14, -6.2f}, {14, 6.2f}, {11, 3.2f}, 0xffded3c9);
  box(f, 14.5f, 0, 1, 12.4f, 0xff362c26);
  disc(f, 12.6f, 0, 2, 0xffffe15c);
}

// gunModel has already masked weapon to 0..7, so the default branch is reached only for 0, the
// rifle.
void baseParts(int weapon, const GunFrame& f) {
  switch (weapon) {
    case 1: shotgunBase(f); break;
    case 2: smgBase(f); break;
    case 3: railgunBase(f); break;
    case 4: rocketsBase(f); break;
    case 5: plasmaBase(f); break;
    case 6: remedyBase(f); break;
    case 7: bastionBase(f); break;
    default: rifleBase(f); break;
  }
}

// Slow breathing lights of the energy weapons.
struct Pulses {
  // Each lies in 0..1; gunModel derives them from sines at 3, 4, 5 and 6 radians per second.
  float p3, p4, p5, p6;
};

// The position and radius go through the frame like a disc's, but the glow is handed to the sink
// rather than drawn here.
void glowAt(const GunFrame& f, const GlowSink& glow, float u, float v, float r, gfx::Color c) {
  glow(pointAt(f, u, v), r * f.scale, c);
}

// Called only after the colour pass, so details get no silhouette and sit over the base parts. The
// energy weapons (3, 5, 6 and 7) vary colour or alpha with a pulse: for example, the rail's
// stripes have alpha 0.5 at p6 = 0 and 0.9 at p6 = 1.
void details(int weapon, const GunFrame& f, const Pulses& p, const GlowSink& glow) {
  switch (weapon) {
    case 1:
      for (float u : {9.6f, 11.2f, 12.8f}) f.rod(u, -0.2f, u, 3.4f, 0.7f, 0xff26456b);
      f.rod(-9, 0.2f, -2, -0.6f, 0.6f, gfx::scale(0xff3f6b9a, 1.25f));
      disc(f, 21, -2.7f, 0.7f, 0xffe8e8e8);
      break;
    case 2:
      box(f, 2.5f, 10.4f, 2.6f, 1.2f, 0xff47c5e8);
      box(f, 4, -2.3f, 8, 1.1f, 0xff47c5e8);
      f.rod(10.5f, -0.3f, 15.5f, -0.3f, 0.6f, gfx::scale(0xff594d47, 1.4f));
      break;
    case 3:
      // The mix weight runs from 0.5 to 1, so the core is halfway to the light colour at p6 = 0
      // and fully lit at p6 = 1.
      box(f, 3.75f, 0, 6.5f, 2.6f, gfx::mix(0xff362a1e, 0xffffe066, 0.5f + 0.5f * p.p6));
      for (float u : {12.0f, 17.0f, 22.0f, 27.0f})
        f.rod(u, -3.3f, u, 3.3f, 1.2f, gfx::alpha(0xffffe066, 0.5f + 0.4f * p.p6));
      disc(f, 31, 0, 1.1f, 0xffffe066);
      glowAt(f, glow, 3.5f, 0, 7, gfx::alpha(0xffffe066, 0.3f + 0.25f * p.p6));
      glowAt(f, glow, 31, 0, 5, gfx::alpha(0xffffe066, 0.4f));
      break;
    case 4:
      f.rod(-8, -3.2f, 18, -3.2f, 1, gfx::scale(0xff4a6b5e, 1.35f));
      disc(f, 1.2f, -5.8f, 0.9f, 0xff4d6aff);
      break;
    case 5:
      disc(f, 3.5f, 0, 3.2f, gfx::mix(0xff9aff6b, kWhite, 0.35f * p.p5));
      disc(f, 18, 0, 1.4f, 0xff9aff6b);
      glowAt(f, glow, 3.5f, 0, 9, gfx::alpha(0xff9aff6b, 0.3f + 0.2f * p.p5));
      glowAt(f, glow, 18, 0, 5, gfx::alpha(0xff9aff6b, 0.35f));
      break;
    case 6:
      f.rod(2.6f, -4.2f, 8.4f, -4.2f, 0.6f, gfx::mix(0xff84dc3d, kWhite, 0.6f));
      glowAt(f, glow, 5.5f, -3.6f, 6, gfx::alpha(0xff84dc3d, 0.25f + 0.2f * p.p3));
      glowAt(f, glow, 19, 0, 3.5f, gfx::alpha(0xff84dc3d, 0.3f));
      break;
    case 7:
      disc(f, 12.6f, 0, 1.2f, gfx::mix(0xffffe15c, kWhite, 0.5f * p.p4));
      f.rod(-5, -2.6f, 10, -2.6f, 0.8f, gfx::scale(0xff66544a, 1.5f));
      glowAt(f, glow, 13, 0, 8, gfx::alpha(0xffffe15c, 0.3f + 0.2f * p.p4));
      break;
    default:
      disc(f, 7.7f, -3.8f, 1, 0xffffe066);
      f.rod(0, -1.2f, 8, -1.2f, 0.6f, 0xffc4b4a9);
      break;
  }
}

// Where the support hand holds each weapon: along the barrel, below it.
constexpr float kForegrip[8][2] = {{13, 1.8f},   {11.2f, 2.4f}, {2.5f, 7.5f}, {12.5f, 2.6f},
                                   {8.2f, 7.0f}, {11.5f, 2.4f}, {9.5f, 2.6f}, {9.0f, 4.2f}};

// Arm thickness and joint sizes scale with the rig unit; the hand disc comes last and is slightly
// larger than the joint, so it covers the arm's end.
void arm(zor::Vec2 from, zor::Vec2 to, float u, gfx::Color armColor, gfx::Color hand) {
  gfx::line(from, to, 0.28f * u, armColor);
  gfx::circle(from, 0.14f * u, armColor);
  gfx::circle(to, 0.14f * u, armColor);
  gfx::circle(to, 0.161f * u, hand);
}

}  // namespace

// Corners are model coordinates; in the outline pass each moves 1.3 away from the four corners'
// centroid.
void GunFrame::quad(zor::Vec2 a, zor::Vec2 b, zor::Vec2 c, zor::Vec2 d, gfx::Color col) const {
  zor::Vec2 p[4] = {pointAt(*this, a.x, a.y), pointAt(*this, b.x, b.y), pointAt(*this, c.x, c.y),
                    pointAt(*this, d.x, d.y)};
  if (outline) {
    const zor::Vec2 centre = (p[0] + p[1] + p[2] + p[3]) / 4.0f;
    for (zor::Vec2& q : p) q = pushOut(q, centre, 1.3f);
  }
  gfx::quad(p[0], p[1], p[2], p[3], paint(*this, col));
}

// In the outline pass the rod is lengthened by 1.1 at each end and widened by 2.2, so its ends get
// a rim too. A zero-length rod skips the lengthening, which would divide by zero, and is only
// widened.
void GunFrame::rod(float ua, float va, float ub, float vb, float width, gfx::Color col) const {
  zor::Vec2 a = pointAt(*this, ua, va), b = pointAt(*this, ub, vb);
  float w = width * scale;
  if (outline) {
    const zor::Vec2 d = b - a;
    const float len = zor::length(d);
    if (len >= 1e-6f) {
      a -= d * (1.1f / len);
      b += d * (1.1f / len);
    }
    w += 2.2f;
  }
  gfx::line(a, b, w, paint(*this, col));
}

void gunModel(int weapon, const GunFrame& frame, float t, const GlowSink& glow) {
  // Masking maps any int to 0..7: for example, 9 becomes 1, the shotgun, and -1 becomes 7.
  weapon &= 7;
  const Pulses p{0.5f + 0.5f * std::sin(3 * t), 0.5f + 0.5f * std::sin(4 * t), 0.5f + 0.5f * std::sin(5 * t),
                 0.5f + 0.5f * std::sin(6 * t)};
  // The frame is copied so the two passes can set outline without touching the caller's frame.
  GunFrame f = frame;
  // The union of the enlarged silhouettes outlines the whole model, and no
  // coloured part can fall behind another part's outline.
  f.outline = true;
  baseParts(weapon, f);
  f.outline = false;
  baseParts(weapon, f);
  details(weapon, f, p, glow);
}

void heldGun(const Rig& rig, int weapon, float size, float opacity, float t, gfx::Color armColor, gfx::Color hand,
             bool bothHands, const GlowSink& glow) {
  // s is compared only with zero, so its sign picks the facing side.
  const float u = rig.unit, s = rig.side, c = rig.aimCos, n = rig.aimSin, b = rig.bob;
  const float x = rig.pos.x, y = rig.pos.y;
  GunFrame f;
  // The origin sits 0.1u toward the facing side and 0.32u along the aim, raised 0.12u and moved by
  // the bob.
  f.origin = {x + 0.1f * s * u + 0.32f * u * c, y - 0.12f * u + b + 0.32f * u * n};
  f.dir = {c, n};
  // The normal mirrors with the facing side: aiming (1, 0) facing right gives (-0, 1), and aiming
  // (-1, 0) facing left gives (0, 1). Positive v therefore points down in both cases, and grips
  // hang below the barrel.
  f.normal = s > 0 ? zor::Vec2{-n, c} : zor::Vec2{n, -c};
  f.scale = size * u / 15.6f;
  f.angle = std::atan2(n, c);
  f.opacity = opacity;
  f.outline = false;
  // The back arm is drawn before the gun so the gun covers it. Its shoulder lies on the side
  // opposite the facing, at -s, and its hand reaches the weapon's kForegrip point.
  if (bothHands) {
    const float* g = kForegrip[weapon & 7];
    const zor::Vec2 back{x - 0.44f * u * rig.width * s, y - 0.56f * u + b};
    arm(back, f.origin + f.dir * (f.scale * g[0]) + f.normal * (f.scale * g[1]), u, armColor, hand);
  }
  gunModel(weapon, f, t, glow);
  // The front arm is drawn after the gun so it lies over it. Its hand holds model point (0.5, 3),
  // at the grip.
  const zor::Vec2 front{x + 0.44f * u * rig.width * s, y - 0.56f * u + b};
  arm(front, f.origin + f.dir * (0.5f * f.scale) + f.normal * (3 * f.scale), u, armColor, hand);
}

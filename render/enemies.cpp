// Enemy figures: the seven drone kinds with their telegraphs, the spawn beam,
// the hit flash, and the marks drawn over every figure (shield arc, buff
// pips, health bar). Bosses are handed to bosses.cpp; the pose and shapes
// both share live here.
#include <algorithm>
#include <cmath>

#include "render/fx.h"
#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

constexpr gfx::Color kBlack = 0xff000000;
constexpr gfx::Color kWhite = 0xffffffff;
constexpr gfx::Color kBone = 0xffc9e6f2;  // claws, teeth, spikes, horns
constexpr gfx::Color kBoot = 0xff1f1814;
constexpr gfx::Color kHealBeam = 0xffb5ff7d;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

// Any int maps to one of eight kinds because the mask keeps only the low three bits, so 13 reads
// as kind 5; the radius then comes from zor::enemyInfo.
float bodyRadius(int kind) { return zor::enemyInfo(static_cast<zor::EnemyKind>(kind & 7)).radius; }

// Width of the body, and the shadow's size, by kind 0-6.
constexpr float kWidth[7] = {0.95f, 1.0f, 1.0f, 0.85f, 1.0f, 1.45f, 1.15f};
// Indexed by kind 0-6 only; drawEnemy hands kind 7 to drawBoss and returns before it reads kWidth
// or kShadow.
constexpr float kShadow[7] = {1, 1, 1.15f, 1, 1.1f, 1.05f, 1};

// Every figure offset is scaled by this unit: 1.2 times the body radius, or 0.95 times it for kind
// 5, which drawEnemy draws as the tank. A radius of 10 gives 12. drawEnemyOverlay uses the same
// unit, so its marks line up with the figure.
float unitOf(int kind) { return (kind == 5 ? 0.95f : 1.2f) * bodyRadius(kind); }

// The dark circle is 1.5 wider and drawn first, so it shows only as a rim around the face.
void head(zor::Vec2 h, float r, gfx::Color face, gfx::Color dark) {
  gfx::circle(h, r + 1.5f, dark);
  gfx::circle(h, r, face);
}

// Draws the legs with the last four arguments of legs at zero; each kind calls it before its torso
// so the body covers the tops of the legs.
void noMarks(const Rig& rig, gfx::Color leg, gfx::Color boot, float thick, float spread) {
  legs(rig, leg, boot, thick, spread, 0, 0, 0, 0);
}

// One drone being drawn: its rig, its shades and the points every kind uses.
struct Drone {
  Renderer* renderer;
  const zor::SnapEnemy* e;
  Rig rig;
  // Filled by shadesOf from the flashed base colour; the kind drawers read its body, dark, mid and
  // light members.
  Shades k;
  float r;   // body radius
  float t;   // clock
  // Set from the enemy id in drawEnemy, so two enemies of one kind breathe and sway out of step.
  float id;  // offsets every per-enemy wave
  // 0.55 × unit × width; for unit 12 and width 1 that is 6.6.
  float half;  // half the torso's width
  // Set in drawEnemy 0.44 × unit × width to either side and 0.56 units above the feet, both riding
  // the bob.
  zor::Vec2 backShoulder, frontShoulder;

  float x() const { return rig.pos.x; }
  float y() const { return rig.pos.y; }
  float u() const { return rig.unit; }
  // Either 1 or -1, taken from enemyRig; every x offset multiplied by it mirrors the figure to the
  // side it faces.
  float s() const { return rig.side; }
  float c() const { return rig.aimCos; }
  float n() const { return rig.aimSin; }
  // Zero or negative whenever speed is non-negative, and added to y, so walking lifts the upper
  // body.
  float b() const { return rig.bob; }
  bool back() const { return rig.back; }
  // Each kind reads this one flag as its own warning: the bomber's fuse, the lancer's aim and the
  // ring drawn for kind 6.
  bool windingUp() const { return e->flags & zor::EnemyFlag::Telegraph; }
  zor::Vec2 aim() const { return {c(), n()}; }
  // The grip of a two-handed gun.
  zor::Vec2 grip() const { return {x() + 0.1f * s() * u() + 0.32f * u() * c(), y() - 0.12f * u() + b() + 0.32f * u() * n()}; }
};

// The two-handed gun of the Gunner, the Lancer and the Elite.
void gun(const Drone& d, float length, float thickness, gfx::Color barrel, gfx::Color arm, gfx::Color hand) {
  const float u = d.u();
  const zor::Vec2 g = d.grip(), a = d.aim();
  // The support hand sits along the aim at the shorter of 0.85 units and 0.55 of the length: for u
  // 12 and length 19 that is min(10.2, 10.45) = 10.2.
  const zor::Vec2 fore = g + a * std::min(0.85f * u, 0.55f * length);
  // The back arm is drawn first and the front arm last, so the gun lies between them and the front
  // hand covers the grip.
  limb(d.backShoulder, fore, 0.14f * u, arm, hand);
  // The outline runs 0.28 units behind the grip and 1.5 past the muzzle and is 3 thicker, so it
  // shows as a dark border around the barrel.
  gfx::line(g - a * (0.28f * u), g + a * (length + 1.5f), thickness + 3, 0xff2f2723);
  gfx::line(g - a * (0.22f * u), g + a * length, thickness, barrel);
  limb(d.frontShoulder, g, 0.14f * u, arm, hand);
}

// A squat clawed drone with a big head and a toothy grin.
void scout(const Drone& d) {
  const float x = d.x(), y = d.y(), u = d.u(), s = d.s(), b = d.b(), e = d.half;
  const float lean = x + 0.12f * s * u;
  noMarks(d.rig, d.k.mid, d.k.dark, 0.16f, 0.24f);
  auto body = [&] {
    torso(lean, d.rig, e, 0.38f, d.k);
    gfx::line({lean - 0.6f * e, y + 0.27f * u + b}, {lean + 0.6f * e, y + 0.27f * u + b}, 0.16f * u, d.k.dark);
    const zor::Vec2 h{x + 0.3f * s * u, y - 1.07f * u + b};
    head(h, 0.46f * u, d.k.light, d.k.dark);
    // When seen from behind the figure has no face, so the eyes and grin are skipped.
    if (d.back()) return;
    gfx::circle({h.x + 0.1f * s * u, h.y}, 0.1f * u, 0xff4de1ff);
    gfx::circle({h.x + 0.34f * s * u, h.y}, 0.1f * u, 0xff4de1ff);
    gfx::line({h.x + 0.08f * s * u, h.y + 0.22f * u}, {h.x + 0.4f * s * u, h.y + 0.2f * u}, 0.09f * u, 0xff0a0a2a);
    for (float k : {0.14f, 0.24f, 0.34f}) gfx::circle({h.x + k * s * u, h.y + 0.2f * u}, 0.03f * u, kBone);
  };
  // The arms swing in turn while walking and breathe at rest.
  auto arms = [&] {
    for (int front = 0; front < 2; ++front) {
      // The two arms are half a turn apart in walk phase so they swing in turn; side pushes the
      // hands apart across the aim.
      const float phi = front ? 0 : kPi, side = front ? -1.0f : 1.0f;
      // At full speed with the phase sine at 1 the reach is 1.22 units, plus a ±0.05 breathing
      // term that runs even at rest.
      const float reach = 1 + 0.22f * d.rig.speed * std::sin(d.rig.phase + phi) + 0.05f * std::sin(6 * d.t + d.id);
      const zor::Vec2 hand = zor::Vec2{x, y - 0.35f * u + b} + d.aim() * (reach * u) +
                             zor::Vec2{d.n(), -d.c()} * (side * 0.28f * u);
      const zor::Vec2 shoulder{lean + (front ? 1 : -1) * 0.44f * u * d.rig.width * s, y - 0.56f * u + b};
      limb(shoulder, hand, 0.12f * u, d.k.mid, d.k.light);
      // Each hand fans three claws 0.45 radians apart around the aim, tilted 0.2 radians in
      // opposite directions on the two hands.
      const float m = d.rig.aim + (front ? -0.2f : 0.2f);
      for (float a : {m - 0.45f, m, m + 0.45f})
        gfx::line(hand, hand + zor::Vec2{std::cos(a), std::sin(a)} * (0.38f * u), 2, kBone);
    }
  };
  // Seen from behind, the arms go down first so the body hides them; otherwise they are drawn over
  // it.
  if (d.back()) {
    arms();
    body();
  } else {
    body();
    arms();
  }
}

// A helmeted soldier with a backpack and a rifle.
void gunner(const Drone& d) {
  const float x = d.x(), y = d.y(), u = d.u(), s = d.s(), b = d.b(), e = d.half;
  noMarks(d.rig, 0xff40342f, kBoot, 0.19f, 0.25f);
  // The backpack is drawn on the side away from the facing, before the body, so the torso covers
  // most of it.
  if (!d.back())
    gfx::roundRect({x - s * (0.22f * u + 0.55f * u * d.rig.width) - 0.14f * u, y - 0.65f * u + b, 0.34f * u, 0.7f * u},
                   0.4f, 4, d.k.dark);
  auto body = [&] {
    torso(x, d.rig, e, 0.42f, d.k);
    gfx::roundRect({x - 0.62f * e, y - 0.6f * u + b, 1.24f * e, 0.42f * u}, 0.4f, 4, d.k.light);
    gfx::line({x - e, y + 0.3f * u + b}, {x + e, y + 0.3f * u + b}, 0.12f * u, d.k.dark);
    // From behind, the pack is drawn over the middle of the torso instead.
    if (d.back()) gfx::roundRect({x - 0.3f * u, y - 0.68f * u + b, 0.6f * u, 0.75f * u}, 0.4f, 4, d.k.dark);
    gfx::circle(d.backShoulder, 0.2f * u, d.k.mid);
    gfx::circle(d.frontShoulder, 0.2f * u, d.k.mid);
    const zor::Vec2 h{x + 0.04f * s * u, y - 1.25f * u + b};
    head(h, 0.52f * u, 0xffa0c9f2, d.k.dark);
    helmet(d.rig, h, 0xff4b3f3a, 0xff3b3bff);
  };
  if (d.back()) {
    gun(d, d.r + 9, 4, 0xffa6938a, d.k.mid, 0xff40342f);
    body();
  } else {
    body();
    gun(d, d.r + 9, 4, 0xffa6938a, d.k.mid, 0xff40342f);
  }
}

// A spherical bomb on legs with a glowing core; its fuse burns red.
void bomber(const Drone& d) {
  const float x = d.x(), y = d.y(), u = d.u(), s = d.s(), b = d.b(), t = d.t;
  const bool fuse = d.windingUp();
  // With the fuse lit, |sin 34t| flickers fast between 0 and 1; otherwise the core pulses slowly,
  // offset per enemy by id.
  const float a = fuse ? std::fabs(std::sin(34 * t)) : 0.5f + 0.5f * std::sin(7 * t + d.id);
  const gfx::Color core = fuse ? gfx::mix(0xff2a2aff, kWhite, a) : gfx::mix(0xff006aff, 0xffa8f2ff, a);
  noMarks(d.rig, d.k.mid, d.k.dark, 0.2f, 0.3f);
  const zor::Vec2 c{x, y - 0.25f * u + b};
  for (float side : {-1.0f, 1.0f})
    limb({x + 0.85f * side * u, c.y - 0.1f * u}, {x + 1.1f * side * u, c.y + 0.3f * u}, 0.15f * u, d.k.mid,
         d.k.light);
  gfx::circle(c, 0.95f * u + 2, d.k.dark);
  // The shell reddens with the same flicker value that drives the core.
  gfx::circle(c, 0.95f * u, fuse ? gfx::mix(d.k.body, 0xff2a2aff, a) : d.k.body);
  for (float th : {0.7f, 2.3f, 3.6f, 5.2f})
    gfx::circle(c + zor::Vec2{std::cos(th), std::sin(th)} * (0.68f * u), 0.15f * u, d.k.light);
  gfx::circle({x, c.y + 0.08f * u}, 0.48f * u, d.k.dark);
  gfx::circle({x, c.y + 0.08f * u}, 0.4f * u, core);
  const zor::Vec2 h{x + 0.06f * s * u, y - 1.13f * u + b};
  head(h, 0.34f * u, d.k.light, d.k.dark);
  if (!d.back()) {
    gfx::circle({h.x + 0.1f * s * u, h.y + 0.02f * u}, 0.07f * u, 0xff0a0a2a);
    gfx::circle({h.x + 0.34f * s * u, h.y + 0.02f * u}, 0.07f * u, 0xff0a0a2a);
  }
  // The glow is queued on the renderer instead of being drawn here, so it lands in a later pass.
  d.renderer->glowLater(c, 1.9f * u, gfx::alpha(core, 0.35f));
  if (fuse) {
    // 88 units: the reach of its blast in the world.
    gfx::ring(d.rig.pos, 88, 2, gfx::alpha(0xff3030ff, 0.5f + 0.4f * a));
    gfx::circle(d.rig.pos, 88, gfx::alpha(0xff3030ff, 0.08f));
  }
}

// While aiming, the sight line from the muzzle to the first wall or prop.
void lancerSight(const Drone& d, const zor::Map& map) {
  // Matches the gun length used in lancer, so the line starts at the drawn muzzle.
  const float length = d.r + 26;
  const zor::Vec2 muzzle = d.grip() + d.aim() * length;
  const zor::Vec2 far = d.rig.pos + d.aim() * 1100;
  zor::RayHit hit;
  hit.t = 1;
  // The ray is cast from the enemy's feet, not from the muzzle; with no hit the line runs the full
  // 1100 units.
  const zor::Vec2 end = map.raycast(d.rig.pos, far, &hit, false) ? hit.point : far;
  gfx::beginBlend(gfx::Blend::Additive);
  // The width flickers between 2 and 4.
  gfx::line(muzzle, end, 2 + 2 * std::fabs(std::sin(30 * d.t)), gfx::alpha(0xffd24dff, 0.6f));
  gfx::endBlend();
}

// A hooded sniper in a flared robe with a long gun.
void lancer(const Drone& d) {
  const float x = d.x(), y = d.y(), u = d.u(), s = d.s(), b = d.b(), e = d.half;
  const bool aiming = d.windingUp();
  noMarks(d.rig, 0xff331a24, kBoot, 0.15f, 0.2f);
  // Only the hem corners sway, by up to 0.1 units; the robe's top corners follow the bob instead.
  const float v = 0.1f * u * std::sin(3 * d.t + d.id);
  auto body = [&] {
    gfx::quad({x - e, y - 0.7f * u + b}, {x + e, y - 0.7f * u + b}, {x + 1.5f * e + v, y + 0.72f * u},
              {x - 1.5f * e + v, y + 0.72f * u}, d.k.dark);
    gfx::quad({x - 0.8f * e, y - 0.68f * u + b}, {x + 0.8f * e, y - 0.68f * u + b}, {x + 1.2f * e + v, y + 0.62f * u},
              {x - 1.2f * e + v, y + 0.62f * u}, d.k.mid);
    const zor::Vec2 h{x + 0.04f * s * u, y - 1.25f * u + b};
    // The hood's point leans 0.35 units away from the facing side.
    gfx::tri({h.x - 0.35f * s * u, h.y - 0.8f * u}, {h.x - 0.52f * u, h.y + 0.05f * u}, {h.x + 0.52f * u, h.y + 0.05f * u},
             d.k.dark);
    gfx::circle(h, 0.52f * u, d.k.mid);
    if (d.back()) return;
    gfx::ellipse(std::trunc(h.x + 0.14f * s * u), std::trunc(h.y + 0.08f * u), 0.3f * u, 0.32f * u, 0xff14070d);
    const zor::Vec2 eye{h.x + 0.22f * s * u, h.y + 0.06f * u};
    // While aiming, the eye grows from 0.07 to 0.1 units and takes the sight line's colour.
    if (aiming) gfx::circle(eye, 0.1f * u, 0xffd24dff);
    else gfx::circle(eye, 0.07f * u, kWhite);
  };
  const gfx::Color barrel = aiming ? kWhite : 0xffe8b8c9;
  if (d.back()) {
    gun(d, d.r + 26, 3.5f, barrel, d.k.mid, kBone);
    body();
  } else {
    body();
    gun(d, d.r + 26, 3.5f, barrel, d.k.mid, kBone);
  }
}

// A wave along the beam, pinned at both ends, to the enemy being mended.
void healBeam(const Drone& d, const zor::Snapshot& snap, zor::Vec2 tip) {
  // Nothing is drawn unless a heal target is set and that id is still present in the snapshot's
  // enemy list.
  if (d.e->healTarget == zor::kNoEnemy) return;
  const zor::SnapEnemy* target = nullptr;
  for (const zor::SnapEnemy& o : snap.enemies)
    if (o.id == d.e->healTarget) {
      target = &o;
      break;
    }
  if (!target) return;
  const float rt = bodyRadius(target->kind);
  // The beam ends 0.4 target radii above the target's position, where the overlay also centres its
  // marks.
  const zor::Vec2 q{target->pos.x, target->pos.y - 0.4f * rt};
  const zor::Vec2 span = q - tip;
  const float len = zor::length(span);
  // A zero-length span gives a zero direction, so the wave has no sideways offset.
  const zor::Vec2 dir = len > 1e-6f ? span / len : zor::Vec2{0, 0};
  const zor::Vec2 side{-dir.y, dir.x};
  const gfx::Color c = gfx::alpha(kHealBeam, 0.7f);
  gfx::beginBlend(gfx::Blend::Additive);
  zor::Vec2 prev = tip;
  for (int j = 1; j <= 8; ++j) {
    // sin(πj/8) is 0 at j = 8 and 1 at j = 4, so the wave peaks at 5 in the middle and the last
    // point lands on q; the -12t term moves the wave along the beam.
    const zor::Vec2 p = tip + span * (j / 8.0f) + side * (5 * std::sin(-12 * d.t + 1.125f * j) * std::sin(kPi * j / 8));
    gfx::line(prev, p, 3, c);
    prev = p;
  }
  gfx::glow(q, 2.2f * rt, gfx::alpha(kHealBeam, 0.35f));
  gfx::endBlend();
}

// A hooded medic with a white cross and a staff whose orb pulses.
void healer(const Drone& d, const zor::Snapshot& snap) {
  const float x = d.x(), y = d.y(), u = d.u(), s = d.s(), b = d.b(), e = d.half;
  // A pulse between 0 and 1 that brightens the orb, offset per enemy by id.
  const float p = 0.5f + 0.5f * std::sin(4 * d.t + d.id);
  // The staff tip leans 0.25 units toward the aim's horizontal part.
  const zor::Vec2 tip{x + 0.78f * s * u + 0.25f * u * d.c(), y - 1.75f * u + b};
  auto body = [&] {
    gfx::quad({x - e, y - 0.65f * u + b}, {x + e, y - 0.65f * u + b}, {x + 1.55f * e, y + 0.95f * u},
              {x - 1.55f * e, y + 0.95f * u}, d.k.dark);
    gfx::quad({x - 0.85f * e, y - 0.62f * u + b}, {x + 0.85f * e, y - 0.62f * u + b}, {x + 1.35f * e, y + 0.87f * u},
              {x - 1.35f * e, y + 0.87f * u}, d.k.mid);
    // The cross is a tall bar and a wide bar crossing 0.3 units above the feet.
    gfx::box({x, y - 0.2f * u + b}, 0.2f * u, 0.7f * u, 0, kWhite);
    gfx::box({x, y - 0.3f * u + b}, 0.6f * u, 0.2f * u, 0, kWhite);
    const zor::Vec2 h{x + 0.04f * s * u, y - 1.25f * u + b};
    gfx::circle(h, 0.56f * u, d.k.dark);
    if (d.back()) {
      gfx::circle(h, 0.48f * u, d.k.mid);
      return;
    }
    gfx::ellipse(std::trunc(h.x + 0.08f * s * u), std::trunc(h.y + 0.06f * u), 0.36f * u, 0.4f * u, kBone);
    gfx::circle({h.x + 0.1f * s * u, h.y + 0.04f * u}, 0.08f * u, 0xff1c2616);
    gfx::circle({h.x + 0.34f * s * u, h.y + 0.04f * u}, 0.08f * u, 0xff1c2616);
  };
  auto staff = [&] {
    limb(d.frontShoulder, {x + 0.7f * s * u, y - 0.25f * u + b}, 0.13f * u, d.k.mid, kBone);
    gfx::line({x + 0.66f * s * u, y + 0.9f * u}, tip, 0.1f * u, 0xff2e4a6b);
    gfx::circle(tip, 0.24f * u, gfx::mix(d.k.body, kWhite, 0.4f + 0.4f * p));
  };
  if (d.back()) {
    staff();
    body();
  } else {
    body();
    staff();
  }
  // The orb glow is queued for later, and the beam is drawn last so it lies over the figure.
  d.renderer->glowLater(tip, u, gfx::alpha(kHealBeam, 0.45f));
  healBeam(d, snap, tip);
}

// Variant 1 takes buff colour 0, variant 2 takes 1, and every other variant takes 2.
gfx::Color banner(const zor::SnapEnemy& e) { return gfx::buffColor(e.variant == 1 ? 0 : e.variant == 2 ? 1 : 2); }

// The banner aura of an awake Tank, turning 0.4 radians a second.
void tankAura(const Drone& d) {
  const gfx::Color g = banner(*d.e);
  // The aura's radius is the Tank's range from enemyInfo.
  const float range = zor::enemyInfo(zor::EnemyKind::Tank).range;
  gfx::circle(d.rig.pos, range, gfx::alpha(g, 0.035f));
  for (int i = 0; i < 16; ++i) {
    // Sixteen 12-degree dashes, 22.5 degrees apart, fill the circle; 57.29578 turns the radians of
    // 0.4t into the degrees ringArc takes, so at t = 1 the ring has turned about 22.9 degrees.
    const float a = 22.5f * i + 0.4f * d.t * 57.29578f;
    gfx::ringArc(d.rig.pos, range - 2, range + 1, a, a + 12, gfx::alpha(g, 0.4f));
  }
}

// A broad armoured guard with a tall shield.
void tank(const Drone& d) {
  const float x = d.x(), y = d.y(), u = d.u(), s = d.s(), b = d.b(), e = d.half;
  const gfx::Color g = banner(*d.e);
  noMarks(d.rig, d.k.mid, kBoot, 0.24f, 0.26f);
  auto body = [&] {
    torso(x, d.rig, e, 0.46f, d.k);
    gfx::roundRect({x - 0.7f * e, y - 0.58f * u + b, 1.4f * e, 0.5f * u}, 0.3f, 4, d.k.light);
    for (float k : {-0.45f, 0.0f, 0.45f}) gfx::circle({x + k * e, y + 0.05f * u + b}, 0.05f * u, d.k.dark);
    // The pauldrons are pushed 0.12 units outward from each shoulder and 0.04 up.
    for (zor::Vec2 p : {d.backShoulder - zor::Vec2{0.12f * s * u, 0.04f * u},
                        d.frontShoulder + zor::Vec2{0.12f * s * u, -0.04f * u}}) {
      gfx::circle(p, 0.38f * u, d.k.dark);
      gfx::circle(p, 0.31f * u, d.k.light);
    }
    // The back arm hangs at the body's side.
    limb(d.backShoulder, {x - 1.05f * e * s, y + 0.15f * u + b}, 0.17f * u, d.k.mid, d.k.dark);
    const zor::Vec2 h{x + 0.04f * s * u, y - 0.99f * u + b};
    head(h, 0.36f * u, d.k.mid, d.k.dark);
    // The visor slit takes the banner colour, tying the figure to its aura.
    if (!d.back())
      gfx::line({h.x + 0.02f * s * u, h.y + 0.04f * u}, {h.x + 0.32f * s * u, h.y + 0.04f * u}, 0.1f * u, g);
  };
  auto shield = [&] {
    // The shield hand follows the aim by 0.3 units around a fixed point in front of the body.
    const zor::Vec2 k{x + 0.75f * s * u + 0.3f * u * d.c(), y - 0.25f * u + b + 0.3f * u * d.n()};
    limb(d.frontShoulder, k, 0.16f * u, d.k.mid, d.k.dark);
    // The dark plate is 2 larger on every side, leaving a border around the light face.
    gfx::roundRect({k.x - 0.36f * u - 2, k.y - 0.95f * u - 2, 0.72f * u + 4, 1.9f * u + 4}, 0.35f, 6, d.k.dark);
    gfx::roundRect({k.x - 0.36f * u, k.y - 0.95f * u, 0.72f * u, 1.9f * u}, 0.35f, 6, d.k.light);
    gfx::roundRect({k.x - 0.24f * u, k.y - 0.8f * u, 0.48f * u, 1.6f * u}, 0.35f, 6, d.k.body);
    // The emblem pulses between 0.2 and 0.5 of the way to white, but it has no per-enemy offset.
    gfx::poly(k, 4, 0.22f * u, 0, gfx::mix(g, kWhite, 0.2f + 0.3f * std::sin(5 * d.t)));
  };
  if (d.back()) {
    shield();
    body();
  } else {
    body();
    shield();
  }
}

// A horned, caped champion with spiked pauldrons, a heavy gun and a crown.
void elite(const Drone& d) {
  const float x = d.x(), y = d.y(), u = d.u(), s = d.s(), b = d.b(), e = d.half;
  // The cape's hem sways by up to 0.14 units; its top is pinned to the shoulders.
  const float v = 0.14f * u * std::sin(3.5f * d.t + d.id);
  const zor::Vec2 sb = d.backShoulder, sf = d.frontShoulder;
  auto cape = [&] {
    gfx::quad({sb.x, sb.y - 0.06f * u}, {sf.x, sf.y - 0.06f * u}, {x + 0.8f * u + v, y + 0.83f * u},
              {x - 0.8f * u + v, y + 0.83f * u}, d.k.dark);
  };
  auto body = [&] {
    torso(x, d.rig, e, 0.42f, d.k);
    gfx::poly({x, y - 0.3f * u + b}, 4, 0.2f * u, 0, kWhite);
    gfx::line({x - e, y + 0.3f * u + b}, {x + e, y + 0.3f * u + b}, 0.13f * u, 0xff3dd2ff);
    // The spikes lean outward.
    const zor::Vec2 pads[2] = {{sb.x - 0.1f * s * u, sb.y - 0.04f * u}, {sf.x + 0.1f * s * u, sf.y - 0.04f * u}};
    for (int i = 0; i < 2; ++i) {
      const zor::Vec2 p = pads[i];
      // i is 0 for the back pad, so the tips lean away from each other.
      const float lean = (i == 0 ? -0.3f : 0.3f) * s * u;
      gfx::tri({p.x + lean, p.y - 0.6f * u}, {p.x - 0.14f * u, p.y - 0.1f * u}, {p.x + 0.14f * u, p.y - 0.1f * u}, kBone);
      gfx::circle(p, 0.28f * u, d.k.dark);
      gfx::circle(p, 0.22f * u, d.k.light);
    }
    const zor::Vec2 h{x + 0.04f * s * u, y - 1.25f * u + b};
    // The horns are mirrored about the head with m = -1 and 1.
    for (float m : {-1.0f, 1.0f})
      gfx::tri({h.x + m * 0.32f * u, h.y - 0.25f * u}, {h.x + m * 0.8f * u, h.y - 0.85f * u},
               {h.x + m * 0.12f * u, h.y - 0.45f * u}, kBone);
    head(h, 0.52f * u, d.k.mid, d.k.dark);
    if (d.back()) return;
    gfx::line({h.x - 0.02f * s * u, h.y + 0.06f * u}, {h.x + 0.48f * s * u, h.y + 0.06f * u}, 0.16f * u, 0xff100a1a);
    gfx::circle({h.x + 0.1f * s * u, h.y + 0.06f * u}, 0.06f * u, 0xff4de1ff);
    gfx::circle({h.x + 0.34f * s * u, h.y + 0.06f * u}, 0.06f * u, 0xff4de1ff);
  };
  // From behind, the cape is drawn last so it covers the back; facing the camera, it is drawn
  // first, behind the legs.
  if (d.back()) {
    noMarks(d.rig, d.k.mid, kBoot, 0.19f, 0.25f);
    gun(d, d.r + 13, 6, 0xffded3c9, d.k.mid, d.k.dark);
    body();
    cape();
  } else {
    cape();
    noMarks(d.rig, d.k.mid, kBoot, 0.19f, 0.25f);
    body();
    gun(d, d.r + 13, 6, 0xffded3c9, d.k.mid, d.k.dark);
  }
  const gfx::Color gold = 0xff3dd2ff;
  // The crown's offsets below are fixed pixel sizes that do not scale with the unit; only its
  // height above the feet does.
  const float yc = y - 1.95f * u - 8 + b;
  // Three points 6 pixels apart on a band 20 pixels wide.
  for (float k : {-6.0f, 0.0f, 6.0f}) gfx::tri({x + k, yc - 6}, {x + k - 4, yc + 2}, {x + k + 4, yc + 2}, gold);
  gfx::box({x, yc + 3}, 20, 3, 0, gold);
}

// Warping in: a ring closing from 2.6 r to r and a white disc growing.
void spawnBeam(const zor::SnapEnemy& e, float r, gfx::Color base, float t) {
  // l runs from 0 to 1 two and a half times a second, offset by id so spawns do not pulse
  // together. At l = 0 the ring is 2.6 r and the disc is empty; near l = 1 the ring is r and the
  // disc is 0.6 r.
  const float l = std::fmod(2.5f * t + 0.37f * e.id, 1.0f);
  gfx::ring(e.pos, r * (2.6f - 1.6f * l), 2, gfx::alpha(base, 0.4f + 0.5f * l));
  gfx::circle(e.pos, 0.6f * r * l, gfx::alpha(kWhite, 0.5f));
  gfx::line({e.pos.x, e.pos.y - 70}, e.pos, 2, gfx::alpha(base, 0.35f));
}

}  // namespace

// anim.side persists between frames, and that is what lets a near-vertical aim keep the old
// facing. Every other field is rebuilt from the arguments and anim each call.
Rig enemyRig(Renderer::Anim& anim, zor::Vec2 pos, float facing, float unit, float width) {
  Rig rig{};
  rig.pos = pos;
  rig.unit = unit;
  rig.width = width;
  rig.aim = facing;
  rig.aimCos = std::cos(facing);
  rig.aimSin = std::sin(facing);
  // Aiming within about 12 degrees of vertical keeps the side it had.
  if (rig.aimCos > 0.2f || rig.aimCos < -0.2f) anim.side = rig.aimCos > 0 ? 1.0f : -1.0f;
  rig.side = anim.side;
  // Aiming upward on screen, with sine below -0.45, turns the figure's back toward the viewer.
  rig.back = rig.aimSin < -0.45f;
  rig.phase = anim.phase;
  rig.speed = anim.speed;
  // With speed 1, unit 12 and phase π/2 the bob is -0.84, a small lift at each step.
  rig.bob = anim.speed * unit * std::fabs(std::sin(anim.phase)) * -0.07f;
  // A heading shorter than 0.1 falls back to the facing side along x.
  rig.heading = zor::lengthSq(anim.heading) > 0.01f ? anim.heading : zor::Vec2{rig.side, 0};
  return rig;
}

// Dark and mid are the body colour scaled to 34% and 65%; light is mixed toward white by the given
// amount, which drawEnemy sets to 0.5.
Shades shadesOf(gfx::Color body, float light) {
  return {body, gfx::scale(body, 0.34f), gfx::scale(body, 0.65f), gfx::mix(body, kWhite, light)};
}

// The torso starts 0.8 units above the feet plus bob and is (0.8 + depth) units tall; the dark
// plate is 1.5 larger on each side and drawn first as an outline.
void torso(float x, const Rig& rig, float e, float depth, const Shades& k) {
  const float u = rig.unit, top = rig.pos.y - 0.8f * u + rig.bob;
  gfx::roundRect({x - e - 1.5f, top - 1.5f, 2 * e + 3, (0.8f + depth) * u + 3}, 0.5f, 6, k.dark);
  gfx::roundRect({x - e, top, 2 * e, (0.8f + depth) * u}, 0.5f, 6, k.body);
}

// Round caps at both ends hide the line's square ends, and the hand circle, 1.15 times the limb
// radius, covers the end cap.
void limb(zor::Vec2 a, zor::Vec2 b, float k, gfx::Color c, gfx::Color hand) {
  gfx::line(a, b, 2 * k, c);
  gfx::circle(a, k, c);
  gfx::circle(b, k, c);
  gfx::circle(b, 1.15f * k, hand);
}

void Renderer::drawEnemy(const zor::SnapEnemy& e, const zor::Map& map, const zor::Snapshot& snap, const Fx& fx) {
  const int kind = e.kind & 7;
  const float r = bodyRadius(kind);
  gfx::Color base = gfx::enemyColor(kind, e.variant);
  // A warping-in enemy shows only the spawn beam: no flash, shadow or figure.
  if (e.flags & zor::EnemyFlag::WarpingIn) {
    spawnBeam(e, r, base, time);
    return;
  }
  const float flash = fx.enemyFlash(e.id);
  // Kind 7 leaves here, before kWidth and kShadow are read; those tables have only seven entries.
  if (kind == 7) {
    drawBoss(e, flash);
    return;
  }
  // An enemy that is not awake is drawn at 60% brightness.
  if (!(e.flags & zor::EnemyFlag::Awake)) base = gfx::scale(base, 0.6f);

  Drone d{};
  d.renderer = this;
  d.e = &e;
  d.rig = enemyRig(animate(e.id, e.pos, r), e.pos, e.facing, unitOf(kind), kWidth[kind]);
  // The hit flash is blended in before the shades are derived, so all four shades whiten together.
  d.k = shadesOf(gfx::mix(base, kWhite, flash), 0.5f);
  d.r = r;
  d.t = time;
  d.id = e.id;
  const float u = d.rig.unit, w = d.rig.width;
  d.half = 0.55f * u * w;
  d.backShoulder = {e.pos.x - 0.44f * u * w * d.rig.side, e.pos.y - 0.56f * u + d.rig.bob};
  d.frontShoulder = {e.pos.x + 0.44f * u * w * d.rig.side, e.pos.y - 0.56f * u + d.rig.bob};

  // What lies on the ground goes under the shadow.
  if (kind == 3 && d.windingUp()) lancerSight(d, map);
  if (kind == 5 && (e.flags & zor::EnemyFlag::Awake)) tankAura(d);
  // Kind 6's wind-up is a ring of twice the radius, flickering through |sin 30t|.
  if (kind == 6 && d.windingUp())
    gfx::ring({e.pos.x, e.pos.y - 0.4f * u}, 2 * r, 3, gfx::alpha(0xff3030ff, 0.5f + 0.5f * std::fabs(std::sin(30 * time))));
  const float f = kShadow[kind];
  // The shadow sits 0.95 units below the feet, scaled by width and by the kind's shadow factor.
  gfx::ellipse(std::trunc(e.pos.x), std::trunc(e.pos.y + 0.95f * u), 0.85f * u * w * f, 0.32f * u * f,
               gfx::alpha(kBlack, 0.36f));
  switch (kind) {
    case 0: scout(d); break;
    case 1: gunner(d); break;
    case 2: bomber(d); break;
    case 3: lancer(d); break;
    case 4: healer(d, snap); break;
    case 5: tank(d); break;
    // Kinds 0-5 are matched above, so only kind 6 reaches the default.
    default: elite(d); break;
  }
}

// Marks that stay readable over every figure: the shield arc, the orbiting
// buff pips and, for drones, the health bar (bosses have theirs in the HUD).
void Renderer::drawEnemyOverlay(const zor::SnapEnemy& e) {
  if (e.flags & zor::EnemyFlag::WarpingIn) return;
  const int kind = e.kind & 7;
  const bool boss = kind == 7;
  // A boss flagged Secret uses a fixed radius of 34; every other enemy uses its kind's radius.
  const float radius = boss && (e.flags & zor::EnemyFlag::Secret) ? 34.0f : bodyRadius(kind);
  const float v = boss ? 0.95f * radius : unitOf(kind);
  const zor::Vec2 c{e.pos.x, e.pos.y - 0.4f * v};
  if (e.shield > 0) {
    // The arc starts at the top, -90 degrees, and sweeps 360 × shield / 255 degrees clockwise; a
    // shield of 128 covers about 181 degrees.
    const float r1 = 1.6f * v + 4;
    gfx::ringArc(c, r1, r1 + (boss ? 4.0f : 2.5f), -90, -90 + 360.0f * e.shield / 255, gfx::alpha(0xffffe15c, 0.85f));
    gfx::circle(c, r1, gfx::alpha(0xffffe15c, 0.07f));
  }
  int m = 0;
  // m counts the set bits among the low six buff bits.
  for (int bit = 0; bit < 6; ++bit) m += (e.buffs >> bit) & 1;
  for (int bit = 0, k = 0; bit < 6; ++bit) {
    if (!((e.buffs >> bit) & 1)) continue;
    // The pips sit evenly around the circle at 2π/m apart. m is at least 1 whenever this line
    // runs, because a set bit was found.
    const float a = 2.6f * time + kTwoPi * k++ / m;
    const zor::Vec2 p = c + zor::Vec2{std::cos(a), std::sin(a)} * (1.6f * v + 12);
    gfx::circle(p, 4.5f, gfx::alpha(kBlack, 0.6f));
    gfx::circle(p, 3.2f, gfx::buffColor(bit));
  }
  // Bosses never get a bar here. Other drones hide it at full health, 255, except kinds 5 and 6,
  // which always show it.
  if (boss || (e.hp >= 255 && kind != 5 && kind != 6)) return;
  // A radius of 10 gives 24 pixels; a radius of 30 or more is held at 60.
  const float width = std::clamp(2.4f * radius, 24.0f, 60.0f);
  // Kind 6's bar sits 30 pixels higher instead of 10, above its crown.
  const float x0 = e.pos.x - width / 2, y0 = e.pos.y - 1.85f * v - (kind == 6 ? 30 : 10);
  gfx::rect(std::trunc(x0 - 1), std::trunc(y0 - 1), std::trunc(width + 2), 6, gfx::alpha(kBlack, 0.7f));
  // The fill is proportional to hp out of 255: hp 128 on a 24-pixel bar fills 12 pixels.
  gfx::rect(std::trunc(x0), std::trunc(y0), std::trunc(width * e.hp / 255), 4, kind == 6 ? 0xff7a3dff : 0xff3b48e8);
}

// The four boss figures, told apart by their index: the Warden, the Hive
// Mother, the Siege Core and the Phantom; and the ring of an enraged boss.
#include <cmath>

#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

constexpr gfx::Color kBlack = 0xff000000;
constexpr gfx::Color kWhite = 0xffffffff;
constexpr gfx::Color kBone = 0xffc9e6f2;
constexpr gfx::Color kShroud = 0xff520f2b;  // the Phantom's robe and hood
constexpr float kPi = 3.14159265358979f;

// Unit vector for an angle in radians; spikes, blades, turret barrels and claw fingers all aim
// with it.
zor::Vec2 dirOf(float a) { return {std::cos(a), std::sin(a)}; }

// One boss being drawn.
struct Boss {
  // Used only to queue glows with glowLater, so the glows land on top of every figure rather than
  // being drawn in the middle of this one.
  Renderer* renderer;
  // The enemy snapshot, read here only for its flags.
  const zor::SnapEnemy* e;
  Rig rig;
  Shades k;
  float r;  // 46, or 34 for the secret boss
  // Copy of the renderer's clock; every sway, pulse and flicker below is a sine of it.
  float t;
  // Set in drawBoss from rig.side, so the two shoulders trade places when the boss turns.
  zor::Vec2 backShoulder, frontShoulder;

  float x() const { return rig.pos.x; }
  float y() const { return rig.pos.y; }
  float u() const { return rig.unit; }
  float s() const { return rig.side; }
  float b() const { return rig.bob; }
  zor::Vec2 aim() const { return {rig.aimCos, rig.aimSin}; }
  // True while the Telegraph flag is set; the Warden then shows its lane and the Phantom flickers.
  bool windingUp() const { return e->flags & zor::EnemyFlag::Telegraph; }
  // Ellipse centred 0.95 units below the position with radii given in units; trunc snaps its
  // centre to whole pixels.
  void shadow(float rx, float ry, gfx::Color c = gfx::alpha(kBlack, 0.36f)) const {
    gfx::ellipse(std::trunc(x()), std::trunc(y() + 0.95f * u()), rx * u(), ry * u(), c);
  }
};

// A bone-coloured thorn 0.62 units long and 0.24 units wide at its base, used on the Warden's
// shoulder pads.
void spike(const Boss& d, zor::Vec2 p, float a) {
  const float u = d.u();
  const zor::Vec2 dir = dirOf(a), side{-dir.y, dir.x};
  gfx::tri(p + dir * (0.62f * u), p + side * (0.12f * u), p - side * (0.12f * u), kBone);
}

void blade(const Boss& d, zor::Vec2 p, float a) {
  const float u = d.u();
  const zor::Vec2 dir = dirOf(a), side{-dir.y, dir.x};
  gfx::tri(p + dir * (1.55f * u), p + side * (0.2f * u) - dir * (0.15f * u), p - side * (0.2f * u) - dir * (0.15f * u),
           d.k.dark);
  gfx::tri(p + dir * (1.4f * u), p + side * (0.12f * u), p - side * (0.12f * u), d.k.light);
}

// A broad horned warlord with a cape and two long blades; winding up its
// charge, a red lane shows the path.
void warden(const Boss& d) {
  // e is half the torso width, widened by rig.width; drawBoss passes 1.25 rather than 1 for this
  // boss.
  const float x = d.x(), y = d.y(), u = d.u(), s = d.s(), b = d.b(), e = 0.55f * u * d.rig.width;
  const float c = d.rig.aimCos, n = d.rig.aimSin, t = d.t, facing = d.rig.aim;
  const zor::Vec2 sb = d.backShoulder, sf = d.frontShoulder;
  if (d.windingUp()) {
    gfx::beginBlend(gfx::Blend::Additive);
    // The lane runs 460 units along the aim and is 1.2 radii wide, so 55.2 for r = 46; its alpha
    // pulses between 0.04 and 0.24.
    gfx::line(d.rig.pos, d.rig.pos + d.aim() * 460, 1.2f * d.r,
              gfx::alpha(0xff3030ff, 0.14f + 0.1f * std::sin(40 * t)));
    gfx::endBlend();
  }
  d.shadow(1.16875f, 0.352f);
  // The cape hem sways sideways by up to 0.12 units.
  const float v = 0.12f * u * std::sin(2.5f * t);
  auto cape = [&] {
    // The cape hangs from both shoulders, raised 0.05 units, down to a hem 0.85 units below the
    // centre and 1.5 units wide.
    gfx::quad({sb.x, sb.y - 0.05f * u}, {sf.x, sf.y - 0.05f * u}, {x + 0.75f * u + v, y + 0.85f * u},
              {x - 0.75f * u + v, y + 0.85f * u}, d.k.dark);
  };
  auto body = [&] {
    torso(x, d.rig, e, 0.42f, d.k);
    gfx::roundRect({x - 0.6f * e, y - 0.6f * u + b, 1.2f * e, 0.55f * u}, 0.4f, 6, d.k.mid);
    gfx::line({x - e, y + 0.32f * u + b}, {x + e, y + 0.32f * u + b}, 0.14f * u, d.k.dark);
    // Each pad sits 0.2 units outward from its shoulder, on the side given by s.
    const zor::Vec2 pads[2] = {sb + zor::Vec2{-0.2f * s * u, -0.05f * u}, sf + zor::Vec2{0.2f * s * u, -0.05f * u}};
    for (int i = 0; i < 2; ++i) {
      // Straight up is -π/2 because y grows downward; each pad tilts 0.7 rad outward, and its
      // three spikes fan out at -0.5, 0 and +0.5 rad around that.
      const float up = -kPi / 2 + (i == 0 ? -0.7f : 0.7f) * s;
      for (float off : {-0.5f, 0.0f, 0.5f}) spike(d, pads[i], up + off);
      gfx::circle(pads[i], 0.36f * u, d.k.dark);
      gfx::circle(pads[i], 0.3f * u, d.k.light);
    }
    // The head leans 0.04 units toward the facing side and rides the bob.
    const zor::Vec2 h{x + 0.04f * s * u, y - 1.15f * u + b};
    for (float m : {-1.0f, 1.0f})
      gfx::tri({h.x + m * 0.3f * u, h.y - 0.2f * u}, {h.x + m * 0.75f * u, h.y - 0.75f * u},
               {h.x + m * 0.12f * u, h.y - 0.4f * u}, kBone);
    // The dark disc, 2 pixels larger, outlines the head.
    gfx::circle(h, 0.45f * u + 2, d.k.dark);
    gfx::circle(h, 0.45f * u, d.k.mid);
    // From behind the face is skipped; this returns only from the lambda, so the other parts are
    // still drawn.
    if (d.rig.back) return;
    gfx::line({h.x - 0.05f * s * u, h.y + 0.05f * u}, {h.x + 0.42f * s * u, h.y + 0.05f * u}, 0.2f * u, 0xff0a0614);
    const zor::Vec2 eye{h.x + 0.22f * s * u, h.y + 0.05f * u};
    gfx::circle(eye, 0.09f * u, kWhite);
    d.renderer->glowLater(eye, 0.5f * u, 0x963d5aff);
  };
  // The blades sweep in and out of the aim by up to 0.6 radians.
  auto arms = [&] {
    // The phase offsets of -1 and +1 keep the two blades out of step; each hand sits 0.75 units to
    // its side and 0.55 units along the aim.
    const float a1 = facing - 0.3f + 0.3f * std::sin(3 * t - 1);
    const zor::Vec2 k1{x - 0.75f * s * u + 0.55f * u * c, y - 0.05f * u + b + 0.55f * u * n};
    limb(sb, k1, 0.17f * u, d.k.mid, d.k.dark);
    blade(d, k1, a1);
    const float a2 = facing + 0.3f - 0.3f * std::sin(3 * t + 1);
    const zor::Vec2 k2{x + 0.75f * s * u + 0.55f * u * c, y - 0.05f * u + b + 0.55f * u * n};
    limb(sf, k2, 0.17f * u, d.k.mid, d.k.dark);
    blade(d, k2, a2);
  };
  // From behind, legs and arms go first so the body and cape cover them; from the front, the cape
  // goes first and the blades end on top.
  if (d.rig.back) {
    legs(d.rig, d.k.mid, 0xff1f1814, 0.21f, 0.27f, 0, 0, 0, 0);
    arms();
    body();
    cape();
  } else {
    cape();
    legs(d.rig, d.k.mid, 0xff1f1814, 0.21f, 0.27f, 0, 0, 0, 0);
    body();
    arms();
  }
}

// A six-legged insect queen with a striped abdomen, five glowing egg sacs
// and snapping mandibles. Nothing bobs, nothing changes seen from behind.
void hiveMother(const Boss& d) {
  const float x = d.x(), y = d.y(), u = d.u(), s = d.s(), t = d.t;
  d.shadow(1.15f, 0.4f);
  struct Leg {
    float hx, hy, mx, my, fx, fy;
  };
  // Hip, knee and foot offsets in units for one side, mirrored by side; each pair further back has
  // its hip and foot further out.
  static constexpr Leg kLegs[3] = {{0.45f, -0.1f, 1.0f, -0.75f, 1.3f, 0.91f},
                                   {0.57f, 0.02f, 1.2f, -0.5f, 1.45f, 0.81f},
                                   {0.69f, 0.14f, 1.4f, -0.25f, 1.6f, 0.71f}};
  // The sway is added, not mirrored, so the legs of a pair move in turn.
  for (float side : {-1.0f, 1.0f})
    for (int i = 0; i < 3; ++i) {
      const Leg& l = kLegs[i];
      // The stride swing grows with rig.speed, and the π added for the left side puts it half a
      // cycle apart; the 0.03-unit term keeps the legs twitching at rest.
      const float q = 0.16f * u * d.rig.speed * std::sin(1.2f * d.rig.phase + 2.1f * i + (side < 0 ? kPi : 0)) +
                      0.03f * u * std::sin(2 * t + i);
      const zor::Vec2 hip{x + side * l.hx * u, y + l.hy * u};
      // The knee moves half as far as the foot and lifts by 0.4|q|, so it rises whichever way the
      // leg swings.
      const zor::Vec2 knee{x + side * l.mx * u + 0.5f * q, y + l.my * u - 0.4f * std::fabs(q)};
      const zor::Vec2 foot{x + side * l.fx * u + q, y + l.fy * u};
      gfx::line(hip, knee, 0.13f * u, d.k.dark);
      gfx::line(knee, foot, 0.09f * u, d.k.dark);
      gfx::circle(knee, 0.08f * u, d.k.light);
    }
  const zor::Vec2 a{x, y - 0.35f * u};
  const float ax = std::trunc(a.x);
  // Abdomen centred 0.35 units above the position, with the dark ellipse 3 pixels larger as its
  // outline.
  gfx::ellipse(ax, std::trunc(a.y), 0.98f * u + 3, 0.84f * u + 3, d.k.dark);
  gfx::ellipse(ax, std::trunc(a.y), 0.98f * u, 0.84f * u, d.k.body);
  const gfx::Color band = gfx::scale(d.k.body, 0.7f);
  gfx::ellipse(ax, std::trunc(y - 0.17f * u), 0.78f * u, 0.05f * u, band);
  gfx::ellipse(ax, std::trunc(y - 0.45f * u), 0.9f * u, 0.05f * u, band);
  gfx::ellipse(ax, std::trunc(y - 0.73f * u), 0.78f * u, 0.05f * u, band);
  // Five sacs sit at -1 to +1 rad on an arc over the abdomen; each radius pulses between 0.15 and
  // 0.25 units with its own phase.
  for (int j = 0; j < 5; ++j) {
    const float th = 0.5f * (j - 2);
    const zor::Vec2 p = a + zor::Vec2{0.72f * u * std::sin(th), -0.62f * u * std::cos(th)};
    const float r = u * (0.2f + 0.05f * std::sin(4 * t + 1.7f * j));
    gfx::circle(p, r + 2, d.k.dark);
    gfx::circle(p, r, d.k.light);
    gfx::circle(p, 0.45f * r, gfx::scale(d.k.body, 0.55f));
  }
  // The head sits below the abdomen, shifted 0.25 units toward the facing side.
  const zor::Vec2 h{x + 0.25f * s * u, y + 0.25f * u};
  // m runs from 0.1 to 0.6, so the mandible tips swing from 0.18 to 0.48 units out.
  const float m = 0.35f + 0.25f * std::sin(5 * t);
  for (float side : {-1.0f, 1.0f})
    gfx::tri({h.x + side * 0.22f * u, y + 0.35f * u}, {h.x + side * (0.12f + 0.6f * m) * u, y + u}, {h.x, y + 0.5f * u},
             kBone);
  gfx::circle(h, 0.4f * u + 2, d.k.dark);
  gfx::circle(h, 0.4f * u, d.k.mid);
  for (float side : {-1.0f, 1.0f}) gfx::circle({h.x + side * 0.14f * u, h.y - 0.08f * u}, 0.07f * u, 0xff3b3bff);
  for (float side : {-1.0f, 1.0f}) gfx::circle({h.x + side * 0.24f * u, h.y + 0.06f * u}, 0.055f * u, 0xff3b3bff);
}

// A walking fortress: piston legs, an armoured hull, a turret of four
// barrels that turns with the aim and an orange core.
void siegeCore(const Boss& d) {
  const float x = d.x(), y = d.y(), u = d.u(), t = d.t;
  d.shadow(1.105f, 0.416f);
  for (float side : {-1.0f, 1.0f}) {
    // Only the positive half of the sine lifts a foot; max with 0 keeps it planted for the other
    // half, and the π offset alternates the legs.
    const float lift = -0.18f * u * d.rig.speed * std::max(std::sin(d.rig.phase + (side < 0 ? 0 : kPi)), 0.0f);
    const zor::Vec2 hip{x + side * 0.6f * u, y + 0.2f * u}, foot{x + side * 0.75f * u, y + 0.83f * u + lift};
    gfx::line(hip, foot, 0.3f * u, d.k.dark);
    gfx::line(hip, foot, 0.18f * u, d.k.mid);
    gfx::roundRect({foot.x - 0.36f * u, foot.y - 0.02f * u, 0.72f * u, 0.22f * u}, 0.5f, 4, d.k.dark);
  }
  // The hull's dark backing is 2.5 pixels larger on every side.
  gfx::roundRect({x - 0.95f * u - 2.5f, y - 1.15f * u - 2.5f, 1.9f * u + 5, 1.5f * u + 5}, 0.25f, 6, d.k.dark);
  gfx::roundRect({x - 0.95f * u, y - 1.15f * u, 1.9f * u, 1.5f * u}, 0.25f, 6, d.k.mid);
  gfx::roundRect({x - 0.83f * u, y - 1.03f * u, 1.66f * u, 0.63f * u}, 0.3f, 6, d.k.body);
  for (float side : {-1.0f, 1.0f}) {
    // Side armour plates stand out from the hull, with three dark vent slits on each side of the
    // front.
    gfx::roundRect({x + (side < 0 ? -1.22f : 0.78f) * u, y - 1.25f * u, 0.44f * u, 0.6f * u}, 0.3f, 4, d.k.dark);
    for (float v : {-0.02f, 0.08f, 0.18f})
      gfx::rect(x + (side < 0 ? -0.76f : 0.48f) * u, y + v * u, 0.28f * u, 0.04f * u, d.k.dark);
  }
  gfx::roundRect({x - 0.3f * u, y - 1.5f * u, 0.6f * u, 0.4f * u}, 0.4f, 4, d.k.dark);
  gfx::line({x - 0.18f * u, y - 1.3f * u}, {x + 0.18f * u, y - 1.3f * u}, 0.09f * u, 0xff4d4dff);
  // The turret's centre sits 0.4 units above the position.
  const zor::Vec2 z{x, y - 0.4f * u};
  for (int k = 0; k < 4; ++k) {
    // Four barrels at right angles, the first along rig.aim, so the whole turret turns with the
    // aim.
    const zor::Vec2 dir = dirOf(d.rig.aim + k * kPi / 2);
    gfx::line(z + dir * (0.3f * u), z + dir * (0.98f * u), 0.2f * u, d.k.dark);
    gfx::line(z + dir * (0.3f * u), z + dir * (0.92f * u), 0.11f * u, d.k.light);
  }
  // p runs 0 to 1; it lightens the core by up to 70% toward white and raises the glow's alpha from
  // 0.22 to 0.37.
  const float p = 0.5f + 0.5f * std::sin(6 * t);
  gfx::circle(z, 0.42f * u, d.k.dark);
  gfx::circle(z, 0.33f * u, gfx::mix(0xff3d9aff, kWhite, 0.7f * p));
  d.renderer->glowLater(z, 1.2f * u, gfx::alpha(0xff3d9aff, 0.22f + 0.15f * p));
}

// A floating hooded wraith with bony claws; it flickers while it winds up
// a teleport.
void phantom(const Boss& d) {
  const float x = d.x(), y = d.y(), u = d.u(), s = d.s(), t = d.t;
  const float c = d.rig.aimCos, n = d.rig.aimSin, facing = d.rig.aim;
  // h floats the figure 0.15 units up and bobs it by 0.08 units either way.
  const float h = u * (0.08f * std::sin(2.2f * t) - 0.15f);
  // a scales every alpha below: 1 normally, flickering between 0.35 and 1 while winding up.
  const float a = d.windingUp() ? 0.35f + 0.65f * std::fabs(std::sin(45 * t)) : 1.0f;
  d.shadow(0.6f, 0.22f, gfx::alpha(kBlack, 0.3f * a));
  const zor::Vec2 left{x - 0.62f * u, y - 0.75f * u + h}, right{x + 0.62f * u, y - 0.75f * u + h};
  // The robe is half body colour and half shroud, at 0.88 of a.
  const gfx::Color robe = gfx::alpha(gfx::mix(d.k.body, kShroud, 0.5f), 0.88f * a);
  // Five tails hang at -0.6 to +0.6 units; the middle one reaches furthest down and each sways
  // with its own phase.
  for (int i = 0; i < 5; ++i) {
    static constexpr float kTip[5] = {0.71f, 0.83f, 0.95f, 0.83f, 0.71f};
    const float off = 0.3f * (i - 2);
    const zor::Vec2 tip{x + off * u + 0.1f * u * std::sin(3 * t + (i - 2)), y + kTip[i] * u + h};
    gfx::tri(tip, {x + (off - 0.225f) * u, y + 0.2f * u + h}, {x + (off + 0.225f) * u, y + 0.2f * u + h}, robe);
  }
  auto body = [&] {
    gfx::quad(left, right, {x + 0.8f * u, y + 0.3f * u + h}, {x - 0.8f * u, y + 0.3f * u + h}, robe);
    const zor::Vec2 hd{x + 0.04f * s * u, y - 1.15f * u + h};
    // The hood's peak is pulled 0.25 units back, against the facing side.
    gfx::tri({hd.x - 0.25f * s * u, hd.y - 0.85f * u}, {hd.x - 0.5f * u, hd.y}, {hd.x + 0.5f * u, hd.y},
             gfx::alpha(kShroud, a));
    gfx::circle(hd, 0.52f * u, gfx::alpha(gfx::mix(d.k.body, kShroud, 0.65f), a));
    if (d.rig.back) return;
    gfx::ellipse(std::trunc(hd.x + 0.1f * s * u), std::trunc(hd.y + 0.08f * u), 0.34f * u, 0.36f * u,
                 gfx::alpha(0xff0f0307, a));
    // The two eyes sit 0.02 and 0.22 units toward the facing side.
    for (float k : {0.02f, 0.22f}) {
      const zor::Vec2 eye{hd.x + k * s * u, hd.y + 0.05f * u};
      gfx::circle(eye, 0.06f * u, gfx::alpha(kWhite, a));
      d.renderer->glowLater(eye, 0.3f * u, gfx::alpha(d.k.body, 0.8f * a));
    }
  };
  auto arms = [&] {
    const zor::Vec2 base{x, y - 0.35f * u + h};
    // Both hands reach 1.1 units along the aim and are spread 0.34 to 0.46 units either side of
    // it.
    const zor::Vec2 reach = zor::Vec2{c, n} * (1.1f * u);
    const float k1 = u * (0.4f + 0.06f * std::sin(4 * t - 1)), k2 = u * (0.4f + 0.06f * std::sin(4 * t + 1));
    const zor::Vec2 shoulders[2] = {s > 0 ? left : right, s > 0 ? right : left};
    const zor::Vec2 hands[2] = {base + reach + zor::Vec2{n, -c} * k1, base + reach + zor::Vec2{-n, c} * k2};
    // Each claw's three fingers, 0.4 units long, fan at ±0.45 rad around a centre 0.2 rad off the
    // aim.
    const float centres[2] = {facing + 0.2f, facing - 0.2f};
    for (int i = 0; i < 2; ++i) {
      gfx::line(shoulders[i] + zor::Vec2{0, 0.1f * u}, hands[i], 0.08f * u, gfx::alpha(kBone, 0.95f * a));
      for (float g : {centres[i] - 0.45f, centres[i], centres[i] + 0.45f})
        gfx::line(hands[i], hands[i] + dirOf(g) * (0.4f * u), 2, gfx::alpha(kBone, a));
    }
  };
  // Seen from behind, the arms go under the body; from the front, over it.
  if (d.rig.back) {
    arms();
    body();
  } else {
    body();
    arms();
  }
  // A faint aura of 2 units radius, dimmed with a while the figure flickers.
  d.renderer->glowLater({x, y - 0.4f * u + h}, 2 * u, gfx::alpha(d.k.body, 0.22f * a));
}

}  // namespace

void Renderer::drawBoss(const zor::SnapEnemy& e, float flash) {
  // The low two bits pick one of four figures; index 3 falls to the default case.
  const int index = e.variant & 3;
  // A Secret boss is drawn smaller, at radius 34.
  const float r = (e.flags & zor::EnemyFlag::Secret) ? 34.0f : zor::enemyInfo(zor::EnemyKind::Boss).radius;
  gfx::Color base = gfx::enemyColor(7, index);
  // The enraged tint comes before the sleep dimming.
  if (e.flags & zor::EnemyFlag::Enraged) base = gfx::mix(base, 0xff2a2aff, 0.35f + 0.25f * std::sin(10 * time));
  // Bosses that are not Awake are drawn at 55% brightness, and this dims any enraged tint as well.
  if (!(e.flags & zor::EnemyFlag::Awake)) base = gfx::scale(base, 0.55f);

  Boss d{};
  d.renderer = this;
  d.e = &e;
  // The unit is 0.95 of the radius; the Warden alone gets 1.25 as the last argument.
  d.rig = enemyRig(animate(e.id, e.pos, r), e.pos, e.facing, 0.95f * r, index == 0 ? 1.25f : 1.0f);
  // flash blends the colour toward white before the shades are derived, so every part flashes
  // together.
  d.k = shadesOf(gfx::mix(base, kWhite, flash), 0.45f);
  d.r = r;
  d.t = time;
  const float u = d.rig.unit, w = d.rig.width;
  // Shoulders sit 0.44 unit-widths either side and 0.56 units up; multiplying by rig.side decides
  // which is at the back.
  d.backShoulder = {e.pos.x - 0.44f * u * w * d.rig.side, e.pos.y - 0.56f * u + d.rig.bob};
  d.frontShoulder = {e.pos.x + 0.44f * u * w * d.rig.side, e.pos.y - 0.56f * u + d.rig.bob};
  switch (index) {
    case 0: warden(d); break;
    case 1: hiveMother(d); break;
    case 2: siegeCore(d); break;
    default: phantom(d); break;
  }
  if (e.flags & zor::EnemyFlag::Enraged) {
    // l rises from 0 to 1 every 0.625 s; the ring grows from 1.3 to 2.2 radii while fading from
    // 0.6 to 0, so 59.8 to 101.2 for r = 46.
    const float l = std::fmod(1.6f * time, 1.0f);
    gfx::ring({e.pos.x, e.pos.y - 0.4f * u}, r * (1.3f + 0.9f * l), 3, gfx::alpha(0xff3030ff, 0.6f * (1 - l)));
  }
}

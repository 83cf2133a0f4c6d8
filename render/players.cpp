// Player figures of the three classes with their worn gear and bag, the
// state marks around them (foot ring, blink, glow, Bastion bubble, shield
// arc, buff orbs), the gear screen's portrait, the classes' range rings and
// ability effects, the role badge of the name tags and the brackets on what
// the own player aims at.
#include <cmath>

#include "render/icons.h"
#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

constexpr gfx::Color kBlack = 0xff000000;
constexpr gfx::Color kWhite = 0xffffffff;
constexpr gfx::Color kCover = 0xffffe15c;  // Bastion bubble and shield arc
constexpr gfx::Color kSkin = 0xffa0c9f2;
constexpr float kTwoPi = 6.28318530718f;
// Id given to the portrait figure, so its animation key differs from that of any player with
// another id.
constexpr std::uint16_t kPortraitId = 0xfff0;

// Per-class palette and proportions: scale multiplies the base unit in figureUnit, width stretches
// the torso, shoulders, shadow and bounds sideways.
struct ClassLook {
  gfx::Color body;
  gfx::Color accent;
  gfx::Color helm;  // DPS helmet shell, bare TANK head
  float scale;
  float width;
};

// Row 0 is drawn as the DPS, row 1 as the tank and row 2 as the healer, matching the class switch
// in drawPlayer.
const ClassLook& lookOf(int playerClass) {
  static constexpr ClassLook looks[3] = {
      {0xffd9b82f, 0xff3d8aff, 0xfffff6d8, 1.2f, 1.0f},
      {0xffe0623b, 0xff6ad7ff, 0xff8f3824, 1.36f, 1.35f},
      {0xfffaf6f2, 0xff84dc3d, 0xfffaf6f2, 1.2f, 0.95f},
  };
  return looks[playerClass % 3];
}

// Everything one draw of a figure works with, made once per draw.
struct Figure {
  const Renderer* renderer;
  const ClassLook* look;
  Rig rig;
  float o;  // opacity, blink included
  float t;
  // Added to pulse phases so different players' glows do not pulse in step.
  int id;
  int weapon;
  GearLook gear[zor::kGearSlots];
  zor::BagItem bag;
  gfx::Color base;  // the body's opaque colour: the vest's shade or the class's
  // Already multiplied by the opacity in paintFigure, so helpers pass them straight to gfx; fading
  // them again would dim them twice.
  gfx::Color body, dark, mid, accent, skin;
  float e;  // half the torso's width
  // Set by drawPlayer from the side, so the back shoulder is the one away from the facing
  // direction.
  zor::Vec2 backShoulder, frontShoulder;

  const GearLook& piece(zor::GearSlot s) const { return gear[static_cast<int>(s)]; }
  // f scales the colour's alpha on top of the figure's opacity.
  gfx::Color fade(gfx::Color c, float f = 1) const { return gfx::alpha(c, f * o); }
  GlowSink sink() const { return {renderer, o}; }
  // Does not apply o itself; every caller hands in a colour already faded.
  void glow(zor::Vec2 p, float r, gfx::Color c) const { renderer->glowLater(p, r, c); }
  // Shorthands of the rig.
  float x() const { return rig.pos.x; }
  float y() const { return rig.pos.y; }
  float u() const { return rig.unit; }
  float s() const { return rig.side; }
  // Vertical walking offset, zero when standing and never positive.
  float b() const { return rig.bob; }
};

// Colours and marks of the legs: the class's own, or the worn pants' and boots'.
struct LegLook {
  // Marks left at 0 when the worn gear does not set them.
  gfx::Color leg, boot, cuff = 0, knee = 0, stripe = 0, patch = 0;
};

// Callers pass bare colours already faded. Pants pattern picks the marks: 0 a stripe in the accent
// and a tier knee, 1 an accent knee, 2 a tier knee and a dark patch, others a light stripe and a
// tier knee.
LegLook legLook(const Figure& f, gfx::Color bareLeg, gfx::Color bareBoot) {
  LegLook l{bareLeg, bareBoot};
  const GearLook& pants = f.piece(zor::GearSlot::Pants);
  if (pants.worn) {
    l.leg = f.fade(gfx::scale(pants.shade, 0.55f));
    // The knee lightens 0.12 per tier toward white, 0.24 at tier 2; tier 0 gives 0.
    const gfx::Color byTier = pants.tier > 0 ? f.fade(gfx::mix(pants.shade, kWhite, 0.12f * pants.tier)) : 0;
    switch (pants.pattern) {
      case 0:
        l.stripe = f.fade(pants.accent);
        l.knee = byTier;
        break;
      case 1: l.knee = f.fade(pants.accent); break;
      case 2:
        l.knee = byTier;
        l.patch = f.fade(gfx::scale(pants.shade, 0.32f));
        break;
      default:
        l.stripe = f.fade(gfx::mix(pants.shade, kWhite, 0.55f));
        l.knee = byTier;
        break;
    }
  }
  const GearLook& boots = f.piece(zor::GearSlot::Boots);
  if (boots.worn) {
    // Pattern 1 boots are lighter, at 0.8 of the shade instead of 0.5; the cuff comes from the
    // pattern, and past pattern 2 only tier 2 boots have one.
    l.boot = f.fade(gfx::scale(boots.shade, boots.pattern == 1 ? 0.8f : 0.5f));
    switch (boots.pattern) {
      case 0: l.cuff = f.fade(boots.accent); break;
      case 1: l.cuff = f.fade(gfx::scale(boots.shade, 0.4f)); break;
      case 2: l.cuff = f.fade(gfx::mix(boots.shade, kWhite, 0.6f)); break;
      default: l.cuff = boots.tier == 2 ? f.fade(boots.accent) : 0; break;
    }
  }
  return l;
}

void drawLegs(const Figure& f, const LegLook& l, float thick, float spread) {
  legs(f.rig, l.leg, l.boot, thick, spread, l.cuff, l.knee, l.stripe, l.patch);
}

void roundRect(float x, float y, float w, float h, float roundness, int segments, gfx::Color c) {
  gfx::roundRect({x, y, w, h}, roundness, segments, c);
}

// An arm from a shoulder to a hand: limb of radius r, the hand a bit larger.
void arm(zor::Vec2 from, zor::Vec2 to, float r, gfx::Color limb, gfx::Color hand) {
  gfx::line(from, to, 2 * r, limb);
  gfx::circle(from, r, limb);
  gfx::circle(to, r, limb);
  // The hand disc, drawn last and a bit larger, covers the limb's rounded end.
  gfx::circle(to, 1.15f * r, hand);
}

// The bag as a backpack: behind the figure in the front view, on its back
// otherwise. Bigger bags are wider and reach higher.
void backpack(const Figure& f) {
  if (!f.bag.valid()) return;
  const float u = f.u(), s = f.s(), e = f.e, x = f.x(), y = f.y(), b = f.b();
  const bool back = f.rig.back;
  // g grows with capacity: 0 at 4 slots, 1 at 16; 12 slots give 0.667.
  const float g = (f.bag.slots - 4) / 12.0f;
  const gfx::Color k = bagColor(f.bag.rarity);
  // Seen from behind the pack is centred on the spine; from the side it sits past the torso edge
  // opposite the facing side s.
  const float cx = back ? x : x - s * (0.75f * e + (0.2f + 0.12f * g) * u);
  const float w = back ? (1.25f + 0.3f * g) * e : (0.5f + 0.2f * g) * u;
  const float top = y - 0.8f * u + b - ((back ? 0.14f : 0.34f) + 0.3f * g) * u;
  const float bottom = y + 0.32f * u + b - (0.12f - 0.1f * g) * u;
  const float h = bottom - top, l = cx - w / 2;
  // A dark frame 1.4 wider on each side, the body, then the top third in the full rarity colour as
  // a flap.
  roundRect(l - 1.4f, top - 1.4f, w + 2.8f, h + 2.8f, 0.45f, 6, f.fade(0xff140f0c));
  roundRect(l, top, w, h, 0.45f, 6, f.fade(gfx::scale(k, 0.78f)));
  roundRect(l, top, w, 0.34f * h, 0.6f, 6, f.fade(k));
  const gfx::Color strap = f.fade(gfx::scale(k, 0.4f));
  // Two straps when seen from behind, one from the side, set toward the facing side.
  if (back) {
    roundRect(cx - 0.3f * w, bottom - 0.36f * h, 0.6f * w, 0.28f * h, 0.35f, 4, f.fade(gfx::scale(k, 0.6f)));
    for (float sx : {-0.3f, 0.3f})
      gfx::line({cx + sx * w, top + 0.3f * h}, {cx + sx * w, bottom - 1}, 0.06f * u, strap);
  } else {
    gfx::line({cx + 0.42f * s * w, top + 0.3f * h}, {cx + 0.42f * s * w, bottom - 1}, 0.06f * u, strap);
  }
  // Packs of 12 or more slots also carry a roll across the top.
  if (f.bag.slots >= 12)
    roundRect(cx - 0.55f * w, top - 0.2f * u, 1.1f * w, 0.24f * u, 1, 6, f.fade(gfx::scale(k, 0.55f)));
  if (f.bag.rarity == zor::BagRarity::Epic) {
    const gfx::Color gold = f.fade(0xff6ad7ff);
    gfx::line({l + 1, top + 0.34f * h}, {l + w - 1, top + 0.34f * h}, 0.06f * u, gold);
    gfx::circle({cx, top + 0.34f * h}, 0.08f * u, gold);
    // Epic packs add a band, a button and a glow whose alpha swings between 0.15 and 0.45 times o.
    f.glow({cx, top + 0.3f * h}, 0.9f * u, f.fade(k, 0.3f + 0.15f * std::sin(3 * f.t + f.id)));
  }
}

// The shield generator: a pack on the back with a glowing emitter.
void generator(const Figure& f) {
  const GearLook& g = f.piece(zor::GearSlot::ShieldGenerator);
  if (!g.worn) return;
  const float u = f.u(), x = f.x(), y = f.y(), b = f.b();
  const bool back = f.rig.back;
  const zor::Vec2 c =
      back ? zor::Vec2{x, y - 0.3f * u + b} : zor::Vec2{x - f.s() * (f.e + 0.16f * u), y - 0.28f * u + b};
  // Height grows 0.06 units per tier.
  const float w = (back ? 0.56f : 0.34f) * u, h = (0.5f + 0.06f * g.tier) * u;
  const gfx::Color core = f.fade(g.shade), dark = f.fade(gfx::scale(g.shade, 0.35f)), trim = f.fade(g.accent),
                   outline = f.fade(0xff140f0c);
  // Pattern 0 is a box with a top trim, 1 a capsule with two bands, 2 two cells with caps, others
  // a disc with a ring.
  switch (g.pattern) {
    case 0:
      roundRect(c.x - 0.5f * w - 1.2f, c.y - 0.5f * h - 1.2f, w + 2.4f, h + 2.4f, 0.4f, 4, outline);
      roundRect(c.x - 0.5f * w, c.y - 0.5f * h, w, h, 0.4f, 4, dark);
      gfx::rect(c.x - 0.5f * w, c.y - 0.5f * h, w, 0.07f * u, trim);
      break;
    case 1:
      roundRect(c.x - 0.45f * w - 1.2f, c.y - 0.55f * h - 1.2f, 0.9f * w + 2.4f, 1.1f * h + 2.4f, 1, 6, outline);
      roundRect(c.x - 0.45f * w, c.y - 0.55f * h, 0.9f * w, 1.1f * h, 1, 6, dark);
      for (float band : {-0.25f, 0.25f})
        gfx::line({c.x - 0.45f * w, c.y + band * h}, {c.x + 0.45f * w, c.y + band * h}, 0.05f * u, trim);
      break;
    case 2:
      for (float side : {-0.28f, 0.28f}) {
        const float xc = c.x + side * w;
        roundRect(xc - 0.24f * w - 1, c.y - 0.5f * h - 1, 0.48f * w + 2, h + 2, 0.5f, 4, outline);
        roundRect(xc - 0.24f * w, c.y - 0.5f * h, 0.48f * w, h, 0.5f, 4, dark);
        gfx::rect(xc - 0.12f * w, c.y - 0.5f * h - 0.06f * u, 0.24f * w, 0.08f * u, trim);
      }
      break;
    default:
      gfx::circle(c, 0.62f * h + 1.2f, outline);
      gfx::circle(c, 0.62f * h, dark);
      gfx::ring(c, 0.45f * h, 0.04f * u, trim);
      break;
  }
  gfx::circle(c, 0.11f * u, core);
  // Every pattern ends with the core dot and a glow whose alpha swings between 0.35 and 0.65 of
  // the shade, times o.
  f.glow(c, (0.45f + 0.18f * g.tier) * u, f.fade(g.shade, 0.35f + 0.3f * (0.5f + 0.5f * std::sin(4 * f.t + f.id))));
}

// Seams, straps, ribs or pockets of a worn vest, and its tier's studs and emblem.
void vestMarks(const Figure& f) {
  const GearLook& g = f.piece(zor::GearSlot::Vest);
  if (!g.worn) return;
  const float u = f.u(), x = f.x();
  const gfx::Color seam = f.fade(gfx::scale(g.shade, 0.42f)), trim = f.fade(g.accent),
                   light = f.fade(gfx::mix(g.shade, kWhite, 0.45f));
  // v is 0.82 of the torso's half-width; marks span the upper torso from 0.68 units above the
  // position.
  const float top = f.y() - 0.68f * u + f.b(), v = 0.82f * f.e, h = 0.66f * u;
  switch (g.pattern) {
    case 0:
      // Pattern 0 draws tier + 2 horizontal seams, 0.15 units apart: tier 2 puts four at 0.16,
      // 0.31, 0.46 and 0.61 below the top.
      for (int i = 0; i <= g.tier + 1; ++i) {
        const float sy = top + (0.16f + 0.15f * i) * u;
        gfx::line({x - 0.85f * v, sy}, {x + 0.85f * v, sy}, 0.05f * u, seam);
      }
      gfx::line({x, top}, {x, top + h}, 0.05f * u, seam);
      break;
    case 1:
      gfx::line({x - v, top + 0.02f * u}, {x + 0.7f * v, top + h}, 0.1f * u, trim);
      gfx::line({x + v, top + 0.02f * u}, {x - 0.7f * v, top + h}, 0.1f * u, trim);
      gfx::box({x, top + 0.36f * u}, 0.2f * u, 0.16f * u, 0, light);
      break;
    case 2:
      for (float dx : {-0.45f, 0.0f, 0.45f})
        gfx::line({x + dx * v, top + 0.1f * u}, {x + dx * v, top + h}, 0.035f * u, seam);
      roundRect(x - 0.6f * v, top - 0.1f * u, 1.2f * v, 0.17f * u, 0.5f, 4, trim);
      break;
    default:
      for (float dx : {-0.55f, 0.0f, 0.55f})
        roundRect(x + dx * v - 0.12f * u, top + 0.42f * u, 0.24f * u, 0.2f * u, 0.3f, 4, seam);
      // The chest pocket shows only from the front.
      if (!f.rig.back) gfx::box({x + 0.22f * f.s() * u, top + 0.16f * u}, 0.22f * u, 0.14f * u, 0, trim);
      break;
  }
  // From tier 1 each shoulder gets a stud, dark rim under the trim.
  if (g.tier >= 1)
    for (zor::Vec2 sh : {f.backShoulder, f.frontShoulder}) {
      gfx::circle(sh, 0.25f * u, seam);
      gfx::circle(sh, 0.19f * u, trim);
    }
  // The tier 2 emblem and its glow sit on the chest, so the back view skips them.
  if (g.tier == 2 && !f.rig.back) {
    const zor::Vec2 p{x - 0.18f * f.s() * u, top + 0.2f * u};
    gfx::poly(p, 4, 0.12f * u, 0, light);
    f.glow(p, 0.4f * u, f.fade(g.shade, 0.4f));
  }
}

// The ornament that tells which class a headgear piece was made for.
void headOrnament(const Figure& f, const GearLook& g, zor::Vec2 hd, gfx::Color shell, gfx::Color dark,
                  gfx::Color light) {
  const float u = f.u(), s = f.s();
  if (g.role == 1) {
    // The spike's tip reaches 0.12 units higher per tier; the dark triangle under it is 1.5
    // taller, leaving an outline.
    const float tip = (0.95f + 0.12f * g.tier) * u;
    gfx::tri({hd.x - 0.15f * u, hd.y - 0.42f * u}, {hd.x + 0.15f * u, hd.y - 0.42f * u}, {hd.x, hd.y - tip - 1.5f},
             dark);
    gfx::tri({hd.x - 0.1f * u, hd.y - 0.42f * u}, {hd.x + 0.1f * u, hd.y - 0.42f * u}, {hd.x, hd.y - tip}, shell);
    if (g.tier == 2) {
      gfx::tri({hd.x - 0.42f * u, hd.y - 0.2f * u}, {hd.x - 0.5f * u, hd.y + 0.02f * u},
               {hd.x - 0.82f * u, hd.y - 0.5f * u}, light);
      gfx::tri({hd.x + 0.42f * u, hd.y - 0.2f * u}, {hd.x + 0.5f * u, hd.y + 0.02f * u},
               {hd.x + 0.82f * u, hd.y - 0.5f * u}, light);
    }
  } else if (g.role == 2) {
    // The halo's centre is cut to whole pixels and drawn twice, 1 apart, for a thicker line.
    const float kx = std::trunc(hd.x), ky = std::trunc(hd.y - 0.72f * u);
    gfx::ellipseLines(kx, ky, 0.44f * u, 0.15f * u, shell);
    gfx::ellipseLines(kx, ky, 0.44f * u + 1, 0.15f * u + 0.8f, shell);
    if (g.tier >= 1) f.glow({hd.x, hd.y - 0.72f * u}, (0.7f + 0.25f * g.tier) * u, f.fade(g.shade, 0.35f));
  } else if (g.tier >= 1) {
    const zor::Vec2 r{hd.x - 0.34f * s * u, hd.y - 0.38f * u};
    const zor::Vec2 z{r.x - 0.1f * s * u, r.y - (0.45f + 0.15f * g.tier) * u};
    gfx::line(r, z, 0.05f * u, shell);
    gfx::circle(z, 0.07f * u, light);
  }
}

// Worn headgear over the head disc, in place of the class's default head.
void headgear(const Figure& f, zor::Vec2 hd) {
  const GearLook& g = f.piece(zor::GearSlot::Headgear);
  const float u = f.u(), s = f.s();
  const bool back = f.rig.back;
  const gfx::Color shell = f.fade(g.shade), dark = f.fade(gfx::scale(g.shade, 0.42f)), trim = f.fade(g.accent),
                   light = f.fade(gfx::mix(g.shade, kWhite, 0.5f));
  // Pattern 0 a crested helmet, 1 a cap with brim and eyes, 2 a full helm with a T visor, others a
  // goggle band.
  switch (g.pattern) {
    case 0:
      helmet(f.rig, hd, shell, f.fade(0xff2a1a0e));
      gfx::line({hd.x, hd.y - 0.55f * u}, {hd.x, hd.y + (back ? 0.3f : -0.2f) * u}, 0.1f * u, trim);
      break;
    case 1:
      if (back) {
        // The cap from behind is a plain disc; the break still leads on to the ornament.
        gfx::circle(hd, 0.55f * u, shell);
        break;
      }
      gfx::sector(hd, 0.57f * u, 180, 360, 16, shell);
      gfx::line({hd.x - 0.56f * u, hd.y - 0.03f * u}, {hd.x + 0.56f * u, hd.y - 0.03f * u}, 0.12f * u, trim);
      gfx::line({hd.x + 0.25f * s * u, hd.y - 0.02f * u}, {hd.x + 0.78f * s * u, hd.y + 0.03f * u}, 0.09f * u, dark);
      gfx::circle({hd.x + 0.1f * s * u, hd.y + 0.14f * u}, 0.075f * u, f.fade(0xff2e221b));
      gfx::circle({hd.x + 0.34f * s * u, hd.y + 0.14f * u}, 0.075f * u, f.fade(0xff2e221b));
      break;
    case 2:
      gfx::circle(hd, 0.56f * u + 1.5f, dark);
      gfx::circle(hd, 0.56f * u, shell);
      if (!back) {
        const gfx::Color visor = f.fade(0xff30120b);
        gfx::line({hd.x, hd.y + 0.04f * u}, {hd.x + 0.48f * s * u, hd.y + 0.04f * u}, 0.12f * u, visor);
        gfx::line({hd.x + 0.22f * s * u, hd.y - 0.12f * u}, {hd.x + 0.22f * s * u, hd.y + 0.3f * u}, 0.08f * u, visor);
      }
      gfx::line({hd.x - 0.5f * u, hd.y + 0.3f * u}, {hd.x + 0.5f * u, hd.y + 0.3f * u}, 0.08f * u, trim);
      break;
    default:
      gfx::line({hd.x - 0.53f * u, hd.y - 0.16f * u}, {hd.x + 0.53f * u, hd.y - 0.16f * u}, 0.18f * u, shell);
      if (!back)
        for (float dx : {0.12f, 0.38f}) {
          const zor::Vec2 lens{hd.x + dx * s * u, hd.y + 0.04f * u};
          gfx::circle(lens, 0.14f * u, trim);
          gfx::circle(lens, 0.08f * u, light);
        }
      break;
  }
  // Drawn after every pattern, so the ornament sits over the headgear.
  headOrnament(f, g, hd, shell, dark, light);
}

// Torso outline and torso, rounded, of a height in units.
void torso(const Figure& f, float height, gfx::Color outline) {
  // The torso starts 0.8 units above the position, moved by the bob; the outline is 1.5 larger on
  // each side.
  const float u = f.u(), e = f.e, x = f.x(), top = f.y() - 0.8f * u + f.b();
  roundRect(x - e - 1.5f, top - 1.5f, 2 * e + 3, height * u + 3, 0.5f, 6, outline);
  roundRect(x - e, top, 2 * e, height * u, 0.5f, 6, f.body);
}

void belt(const Figure& f, float at, float width) {
  // at is in units below the position, so the belt bobs with the torso.
  const float u = f.u(), y = f.y() + at * u + f.b();
  gfx::line({f.x() - f.e, y}, {f.x() + f.e, y}, width * u, f.accent);
}

void dpsBody(const Figure& f) {
  const float u = f.u(), e = f.e, x = f.x(), y = f.y(), b = f.b(), s = f.s();
  torso(f, 1.22f, f.dark);
  roundRect(x - 0.62f * e, y - 0.6f * u + b, 1.24f * e, 0.42f * u, 0.4f, 4, f.fade(gfx::scale(f.base, 1.3f)));
  belt(f, 0.3f, 0.12f);
  if (f.rig.back) roundRect(x - 0.32f * u, y - 0.68f * u + b, 0.64f * u, 0.78f * u, 0.4f, 4, f.dark);
  gfx::circle(f.backShoulder, 0.2f * u, f.accent);
  gfx::circle(f.frontShoulder, 0.2f * u, f.accent);
  vestMarks(f);
  // The head sits 1.25 units up and slightly toward the facing side; the skin disc is drawn first
  // and headgear or helmet cover it.
  const zor::Vec2 hd{x + 0.04f * s * u, y - 1.25f * u + b};
  gfx::circle(hd, 0.52f * u + 1.5f, f.dark);
  gfx::circle(hd, 0.52f * u, f.skin);
  if (f.piece(zor::GearSlot::Headgear).worn) {
    headgear(f, hd);
    return;
  }
  helmet(f.rig, hd, f.fade(f.look->helm), f.fade(0xff42340e));
  // Same crest as headgear pattern 0, but in the class's helm and accent colours.
  gfx::line({hd.x, hd.y - 0.55f * u}, {hd.x, hd.y + (f.rig.back ? 0.3f : -0.2f) * u}, 0.1f * u, f.fade(f.look->accent));
  if (!f.rig.back)
    gfx::line({hd.x + 0.06f * s * u, hd.y + 0.07f * u}, {hd.x + 0.46f * s * u, hd.y + 0.07f * u}, 0.06f * u,
              f.fade(0xffffe87f));
}

void drawDps(const Figure& f) {
  const float u = f.u();
  drawLegs(f, legLook(f, f.fade(0xff4a3a1d), f.fade(0xff1f1814)), 0.19f, 0.25f);
  // The far arm block shows only from the front and is drawn before the body so the body hides its
  // inner part.
  if (!f.rig.back)
    roundRect(f.x() - f.s() * (f.e + 0.2f * u) - 0.15f * u, f.y() - 0.66f * u + f.b(), 0.34f * u, 0.72f * u, 0.4f, 4,
              f.dark);
  // The gun is drawn behind the body when seen from behind and over it otherwise.
  auto gun = [&] { heldGun(f.rig, f.weapon, 1.0f, f.o, f.t, f.mid, f.skin, true, f.sink()); };
  if (f.rig.back) gun();
  dpsBody(f);
  if (!f.rig.back) gun();
}

// The tower shield, always in the class's own colours whatever the vest.
void tankShield(const Figure& f) {
  const float u = f.u(), s = f.s(), c = f.rig.aimCos, n = f.rig.aimSin;
  const ClassLook& l = *f.look;
  // The hand sits 0.7 units toward the facing side, pushed 0.28 units along the aim so the shield
  // follows it.
  const zor::Vec2 q{f.x() + 0.7f * s * u + 0.28f * u * c, f.y() - 0.25f * u + f.b() + 0.28f * u * n};
  arm(f.frontShoulder, q, 0.15f * u, f.mid, f.dark);
  roundRect(q.x - 0.38f * u - 2, q.y - 0.85f * u - 2, 0.76f * u + 4, 1.7f * u + 4, 0.4f, 6,
            f.fade(gfx::scale(l.body, 0.3f)));
  roundRect(q.x - 0.38f * u, q.y - 0.85f * u, 0.76f * u, 1.7f * u, 0.4f, 6, f.fade(l.accent));
  roundRect(q.x - 0.27f * u, q.y - 0.72f * u, 0.54f * u, 1.44f * u, 0.4f, 6, f.fade(l.body));
  gfx::poly(q, 4, 0.2f * u, 0, f.fade(l.accent));
}

void tankBody(const Figure& f) {
  const float u = f.u(), e = f.e, x = f.x(), y = f.y(), b = f.b(), s = f.s(), c = f.rig.aimCos, n = f.rig.aimSin;
  // The gun rides in the rear hand, behind the body.
  const zor::Vec2 g{x - 0.45f * s * u + 0.35f * u * c, y - 0.1f * u + b + 0.35f * u * n};
  // The gun's scale is 0.8 units over 15.6; its second axis is the aim turned a quarter, flipped
  // with the side.
  GunFrame frame{g,   {c, n}, s > 0 ? zor::Vec2{-n, c} : zor::Vec2{n, -c}, 0.8f * u / 15.6f, std::atan2(n, c),
                 f.o, false};
  // Gun and rear arm come before the torso so the body covers them.
  gunModel(f.weapon, frame, f.t, f.sink());
  arm(f.backShoulder, g, 0.15f * u, f.mid, f.dark);
  torso(f, 1.24f, f.dark);
  roundRect(x - 0.62f * e, y - 0.6f * u + b, 1.24f * e, 0.45f * u, 0.35f, 4, f.fade(gfx::scale(f.base, 1.25f)));
  belt(f, 0.3f, 0.13f);
  for (zor::Vec2 pad :
       {f.backShoulder - zor::Vec2{0.1f * s * u, 0.04f * u}, f.frontShoulder + zor::Vec2{0.1f * s * u, -0.04f * u}}) {
    gfx::circle(pad, 0.32f * u, f.dark);
    gfx::circle(pad, 0.26f * u, f.accent);
  }
  vestMarks(f);
  const zor::Vec2 hd{x + 0.04f * s * u, y - 1.17f * u + b};
  gfx::circle(hd, 0.5f * u + 1.5f, f.dark);
  // Under headgear the head shows skin; bare, the whole disc takes the class's helm colour.
  if (f.piece(zor::GearSlot::Headgear).worn) {
    gfx::circle(hd, 0.5f * u, f.skin);
    headgear(f, hd);
    return;
  }
  gfx::circle(hd, 0.5f * u, f.fade(f.look->helm));
  gfx::line({hd.x, hd.y - 0.72f * u}, {hd.x, hd.y - 0.2f * u}, 0.14f * u, f.fade(f.look->accent));
  if (!f.rig.back) {
    const gfx::Color visor = f.fade(0xff30120b);
    gfx::line({hd.x, hd.y + 0.04f * u}, {hd.x + 0.46f * s * u, hd.y + 0.04f * u}, 0.12f * u, visor);
    gfx::line({hd.x + 0.22f * s * u, hd.y - 0.1f * u}, {hd.x + 0.22f * s * u, hd.y + 0.3f * u}, 0.08f * u, visor);
  }
}

void drawTank(const Figure& f) {
  drawLegs(f, legLook(f, f.mid, f.fade(0xff1f1814)), 0.22f, 0.26f);
  // Seen from behind the shield is drawn first so the body covers it.
  if (f.rig.back) tankShield(f);
  tankBody(f);
  if (!f.rig.back) tankShield(f);
}

// The orb in the back hand, lifted along the aim, and the gun in the front one.
void healerHands(const Figure& f) {
  const float u = f.u(), s = f.s(), c = f.rig.aimCos, n = f.rig.aimSin;
  // The orb sits 0.95 units along the aim and 0.3 units off it, on the side s chooses.
  const zor::Vec2 a{f.x() + 0.95f * u * c + 0.3f * s * u * n,
                    f.y() - 0.3f * u + f.b() + 0.95f * u * n - 0.3f * s * u * c};
  arm(f.backShoulder, a, 0.13f * u, f.mid, f.skin);
  gfx::circle(a, 0.2f * u, f.fade(f.look->accent));
  f.glow(a, 1.1f * u, f.fade(f.look->accent, 0.45f));
  // The gun is drawn at 0.72 of its full size.
  heldGun(f.rig, f.weapon, 0.72f, f.o, f.t, f.mid, f.skin, false, f.sink());
}

void healerBody(const Figure& f) {
  const float u = f.u(), e = f.e, x = f.x(), y = f.y(), b = f.b(), s = f.s();
  const bool vest = f.piece(zor::GearSlot::Vest).worn;
  // Outline colour: the vest's dark shade, or a fixed one when no vest is worn.
  const gfx::Color k = vest ? f.dark : f.fade(0xff90786b);
  const float top = y + 0.12f * u + b;
  // A skirt widening from the torso's width to 1.4 times it, its outline 1.5 wider and 0.04 units
  // longer.
  gfx::quad({x - e - 1.5f, top}, {x + e + 1.5f, top}, {x + 1.4f * e + 1.5f, y + 0.74f * u + b},
            {x - 1.4f * e - 1.5f, y + 0.74f * u + b}, k);
  gfx::quad({x - e, top}, {x + e, top}, {x + 1.4f * e, y + 0.7f * u + b}, {x - 1.4f * e, y + 0.7f * u + b}, f.body);
  torso(f, 1.16f, k);
  belt(f, 0.2f, 0.09f);
  vestMarks(f);
  const zor::Vec2 cross =
      f.rig.back ? zor::Vec2{x, y - 0.25f * u + b} : zor::Vec2{x + 0.16f * s * u, y - 0.36f * u + b};
  // The cross is almost twice as large seen from behind; a worn vest adds a white border 3 larger.
  const float z = (f.rig.back ? 0.8f : 0.44f) * u;
  if (vest) {
    gfx::box(cross, z + 3, 0.32f * z + 3, 0, f.fade(kWhite));
    gfx::box(cross, 0.32f * z + 3, z + 3, 0, f.fade(kWhite));
  }
  gfx::box(cross, z, 0.32f * z, 0, f.fade(f.look->accent));
  gfx::box(cross, 0.32f * z, z, 0, f.fade(f.look->accent));
  const zor::Vec2 hd{x + 0.04f * s * u, y - 1.25f * u + b};
  gfx::circle(hd, 0.52f * u + 1.5f, k);
  gfx::circle(hd, 0.52f * u, f.skin);
  if (f.piece(zor::GearSlot::Headgear).worn) {
    headgear(f, hd);
    return;
  }
  // The bare head seen from behind is a plain disc, drawn over the skin.
  if (f.rig.back) {
    gfx::circle(hd, 0.54f * u, f.fade(0xffded3c9));
    return;
  }
  gfx::sector(hd, 0.57f * u, 180, 360, 16, f.fade(f.look->body));
  gfx::line({hd.x - 0.56f * u, hd.y - 0.03f * u}, {hd.x + 0.56f * u, hd.y - 0.03f * u}, 0.12f * u,
            f.fade(f.look->accent));
  gfx::circle({hd.x + 0.1f * s * u, hd.y + 0.14f * u}, 0.075f * u, f.fade(0xff2e221b));
  gfx::circle({hd.x + 0.34f * s * u, hd.y + 0.14f * u}, 0.075f * u, f.fade(0xff2e221b));
}

void drawHealer(const Figure& f) {
  drawLegs(f, legLook(f, f.fade(0xffc4b8ae), f.fade(0xff456b1f)), 0.17f, 0.22f);
  if (f.rig.back) healerHands(f);
  healerBody(f);
  if (!f.rig.back) healerHands(f);
}

// The foot ring in the player's colour, and the own player's marks.
void footRings(const Figure& f, zor::Vec2 feet, gfx::Color player, bool own, bool party) {
  const float u = f.u();
  // Two ellipses 1 apart thicken the ring.
  gfx::ellipseLines(feet.x, feet.y, 1.05f * u, 0.42f * u, f.fade(player, 0.8f));
  gfx::ellipseLines(feet.x, feet.y, 1.05f * u + 1, 0.42f * u + 1, f.fade(player, 0.8f));
  if (!own) return;
  gfx::ellipseLines(feet.x, feet.y, 1.05f * u + 3, 0.42f * u + 2.5f, f.fade(kWhite, 0.7f));
  // With several players the own ring also gets additive glows and three rings that swell and dim
  // together as q goes from 0 to 1.
  if (!party) return;
  const float q = 0.5f + 0.5f * std::sin(5 * f.t);
  gfx::beginBlend(gfx::Blend::Additive);
  gfx::ellipse(feet.x, feet.y, 2.3f * u, 0.95f * u, f.fade(0xffa8e9ff, 0.1f));
  gfx::ellipse(feet.x, feet.y, 1.5f * u, 0.62f * u, f.fade(0xffa8e9ff, 0.14f));
  gfx::endBlend();
  const gfx::Color gold = f.fade(0xff4de1ff, 0.9f - 0.3f * q);
  for (int i = 0; i < 3; ++i)
    gfx::ellipseLines(feet.x, feet.y, 1.28f * u + i + 3 * q, 0.52f * u + 0.6f * i + 1.3f * q, gold);
}

// Bubble, shield arc and buff orbs around the figure's middle.
void stateMarks(const Figure& f, const zor::SnapPlayer& p) {
  const float u = f.u(), t = f.t;
  // Centre 0.4 units above the position, left out of the bob so the marks do not bounce.
  const zor::Vec2 c{f.x(), f.y() - 0.4f * u};
  if (p.flags & zor::PlayerFlag::Bastion) {
    // The hexagon turns 0.6 radians per time unit, offset by id; the inner one turns the other
    // way, 1.3 times as fast.
    const float r = 2.05f * u, turn = 0.6f * t + p.id;
    gfx::poly(c, 6, r, turn, f.fade(kCover, 0.1f));
    gfx::polyLines(c, 6, r, turn, 2.2f, f.fade(kCover, 0.55f + 0.3f * (0.5f + 0.5f * std::sin(7 * t + p.id))));
    gfx::polyLines(c, 6, 0.82f * r, -1.3f * turn, 1.2f, f.fade(gfx::mix(kCover, kWhite, 0.5f), 0.35f));
    f.glow(c, 1.1f * r, f.fade(kCover, 0.12f));
  }
  if (p.shield > 0) {
    const float k = p.shield / 255.0f;
    // The arc starts at the top and sweeps 360 times the shield share: shield 128 gives about 181
    // degrees.
    gfx::ringArc(c, 1.75f * u, 1.75f * u + 1.8f, -90, -90 + 360 * k, f.fade(kCover, 0.2f + 0.35f * k));
  }
  int count = 0;
  // Counts the six low buff bits.
  for (int j = 0; j < 6; ++j) count += (p.buffs >> j) & 1;
  for (int j = 0, m = 0; j < 6; ++j) {
    if (!((p.buffs >> j) & 1)) continue;
    // m numbers only the set bits, so the orbs are spaced evenly, and count is at least 1 whenever
    // this line runs.
    const float a = -3 * t + kTwoPi * m++ / count;
    gfx::circle(c + zor::Vec2{std::cos(a), std::sin(a)} * (1.75f * u + 9), 3.2f, f.fade(gfx::buffColor(j)));
  }
}

// The body's colours: the vest's shade and accent when one is worn.
void paintFigure(Figure& f, const zor::SnapPlayer& p) {
  // Every gear slot and the bag are unpacked on each draw; o must already be set, as all the
  // colours below are faded with it.
  for (int i = 0; i < zor::kGearSlots; ++i) f.gear[i] = gearLook(zor::GearItem::unpack(p.worn[i]));
  f.bag = zor::BagItem::unpack(p.wornBag);
  const GearLook& vest = f.piece(zor::GearSlot::Vest);
  f.base = vest.worn ? vest.shade : f.look->body;
  f.body = f.fade(f.base);
  f.dark = f.fade(gfx::scale(f.base, 0.3f));
  f.mid = f.fade(gfx::scale(f.base, 0.68f));
  f.accent = f.fade(vest.worn ? vest.accent : f.look->accent);
  f.skin = f.fade(kSkin);
}

float enemySize(const zor::SnapEnemy& e) {
  // Kind takes the low three bits; kind 7 with the Secret flag uses radius 34 instead of the
  // table's.
  if ((e.kind & 7) == 7 && (e.flags & zor::EnemyFlag::Secret)) return 34;
  return zor::enemyInfo(static_cast<zor::EnemyKind>(e.kind & 7)).radius;
}

// The class's range ring: dashes turning a quarter radian a second.
void rangeRing(zor::Vec2 pos, float r, float turn, gfx::Color k, float t) {
  for (int i = 0; i < 24; ++i) {
    // turn is in radians per time unit, turned to degrees here; 24 dashes of 7 degrees start every
    // 15 degrees.
    const float start = turn * t * 57.29578f + 15.0f * i;
    gfx::ringArc(pos, r - 1.5f, r + 1.5f, start, start + 7, k);
  }
}

void bulwark(const zor::SnapPlayer& p, const zor::Snapshot& snap, float r, gfx::Color k, float t, float v) {
  // v pulses the fill's alpha and the ring's width, 4 to 6.
  gfx::circle(p.pos, r, gfx::alpha(k, 0.07f + 0.04f * v));
  gfx::ring(p.pos, r, 4 + 2 * v, gfx::alpha(k, 0.75f));
  gfx::polyLines(p.pos, 6, 0.62f * r, 0.6f * t, 2, gfx::alpha(k, 0.35f));
  gfx::polyLines(p.pos, 6, 0.3f * r, -0.9f * t, 2, gfx::alpha(k, 0.45f));
  // The additive blend is left open; drawPlayerAura closes it after this returns.
  gfx::beginBlend(gfx::Blend::Additive);
  for (const zor::SnapPlayer& q : snap.players) {
    // Squared distances avoid a root; each other alive player within r gets a line and a glow.
    if (q.id == p.id || !(q.flags & zor::PlayerFlag::Alive) || zor::distSq(q.pos, p.pos) > r * r) continue;
    gfx::line(p.pos, q.pos, 2 + 2 * v, gfx::alpha(k, 0.35f));
    gfx::glow(q.pos, 34, gfx::alpha(k, 0.45f));
  }
}

// A target missing from the snapshot beams to the healer itself: a short
// wavy beam, or the ring when the ids match.
void mendingBeam(const zor::SnapPlayer& p, const zor::Snapshot& snap, gfx::Color k, float t, float v) {
  zor::Vec2 target = p.pos;
  for (const zor::SnapPlayer& q : snap.players)
    if (q.id == p.beamTarget) {
      target = q.pos;
      break;
    }
  // The blend stays open on both paths; drawPlayerAura ends it.
  gfx::beginBlend(gfx::Blend::Additive);
  const float x = p.pos.x, y = p.pos.y;
  if (p.beamTarget == p.id) {
    gfx::ring({x, y - 6}, 24 + 6 * v, 4, gfx::alpha(k, 0.8f));
    gfx::glow({x, y - 6}, 50, gfx::alpha(k, 0.5f));
    return;
  }
  // The beam starts 16 along the aim from a point 6 above the position.
  const zor::Vec2 s{x + 16 * std::cos(p.aim), y - 6 + 16 * std::sin(p.aim)};
  const zor::Vec2 end{target.x, target.y - 6};
  const zor::Vec2 d = end - s;
  const float len = zor::length(d);
  // With the ends almost together n is zero and the beam has no wobble.
  const zor::Vec2 n = len > 1e-6f ? d / len : zor::Vec2{0, 0};
  zor::Vec2 prev = s;
  for (int j = 1; j <= 10; ++j) {
    const float tau = j / 10.0f;
    // sin of pi tau is zero at both ends, so the wobble pins the beam to its start and end.
    const float wobble = 6 * std::sin(-14 * t + 10 * tau) * std::sin(3.14159265f * tau);
    const zor::Vec2 pt = s + d * tau + zor::Vec2{-n.y, n.x} * wobble;
    gfx::line(prev, pt, 5, gfx::alpha(k, 0.55f));
    gfx::line(prev, pt, 2, gfx::alpha(kWhite, 0.8f));
    prev = pt;
  }
  gfx::glow(end, 42, gfx::alpha(k, 0.55f));
  gfx::ring(end, 24 + 4 * v, 2.5f, gfx::alpha(k, 0.8f));
}

void overdrive(const zor::SnapPlayer& p, gfx::Color k, float t) {
  const float v = 0.5f + 0.5f * std::sin(14 * t);
  const float x = p.pos.x, y = p.pos.y;
  gfx::beginBlend(gfx::Blend::Additive);
  gfx::glow({x, y - 14}, 52 + 6 * v, gfx::alpha(k, 0.45f));
  for (int i = 0; i < 6; ++i) {
    // Six streaks at sixth-cycle offsets rise 46 over a cycle, thinning and fading as f nears 1.
    const float f = std::fmod(1.8f * t + i / 6.0f, 1.0f);
    const float sx = x + 16 * std::sin(3 * t + 2.1f * i), sy = y - 6 - 46 * f;
    gfx::line({sx, sy}, {sx, sy - 7}, 3 * (1 - f), gfx::alpha(gfx::mix(k, kWhite, 0.3f), 1 - f));
  }
}

}  // namespace

float Renderer::figureUnit(const zor::SnapPlayer& p, bool own) const {
  // The base unit of 13 is scaled by class, and by 1.28 for the own player with several players:
  // an own tank then gets about 22.6.
  return 13 * lookOf(p.playerClass).scale * (own && severalPlayers ? 1.28f : 1.0f);
}

gfx::RectF Renderer::figureBounds(const zor::SnapPlayer& p, bool own) const {
  // Half-width 0.8 units times the class width; the box runs from 1.8 units above the position to
  // 0.95 below, the feet line.
  const float u = figureUnit(p, own), h = 0.8f * u * lookOf(p.playerClass).width;
  return {p.pos.x - h, p.pos.y - 1.8f * u, 2 * h, 2.75f * u};
}

void Renderer::drawPlayer(const zor::SnapPlayer& p, bool own) {
  const float x = p.pos.x, y = p.pos.y, t = time;
  float o = own ? 1.0f : overlapOpacity(p);
  const gfx::Color player = gfx::playerColor(p.colour);
  if (!(p.flags & zor::PlayerFlag::Alive)) {
    // A dead player is only a cross in its colour at half alpha.
    gfx::line({x - 8, y - 8}, {x + 8, y + 8}, 3, gfx::alpha(player, 0.5f * o));
    gfx::line({x + 8, y - 8}, {x - 8, y + 8}, 3, gfx::alpha(player, 0.5f * o));
    return;
  }
  // The animation key ORs bit 16 into the id.
  Anim& anim = animate(p.id | 0x10000u, p.pos, 13);
  Figure f{};
  f.renderer = this;
  f.look = &lookOf(p.playerClass);
  f.t = t;
  f.id = p.id;
  f.weapon = p.weapon;
  Rig& rig = f.rig;
  rig.pos = p.pos;
  rig.unit = figureUnit(p, own);
  rig.width = f.look->width;
  rig.aim = p.aim;
  rig.aimCos = std::cos(p.aim);
  rig.aimSin = std::sin(p.aim);
  // Aiming within about 12 degrees of vertical keeps the side it had.
  if (rig.aimCos > 0.2f || rig.aimCos < -0.2f) anim.side = rig.aimCos > 0 ? 1.0f : -1.0f;
  rig.side = anim.side;
  // Aiming upward with a sine under -0.45, about 27 degrees above level, shows the figure from
  // behind.
  rig.back = rig.aimSin < -0.45f;
  rig.phase = anim.phase;
  rig.speed = anim.speed;
  // Zero when standing; otherwise up to 0.07 units per unit of speed upward, twice per stride
  // phase cycle.
  rig.bob = anim.speed * rig.unit * std::fabs(std::sin(anim.phase)) * -0.07f;
  // A near-zero heading falls back to the facing side.
  rig.heading = zor::lengthSq(anim.heading) > 0.01f ? anim.heading : zor::Vec2{rig.side, 0};
  // The Guarded blink swings opacity between 0.1 and 1 times its value.
  if (p.flags & zor::PlayerFlag::Guarded) o *= 0.55f + 0.45f * std::sin(22 * t);
  f.o = o;
  const float u = rig.unit;
  f.e = 0.55f * u * rig.width;
  f.backShoulder = {x - 0.44f * u * rig.width * rig.side, y - 0.56f * u + rig.bob};
  f.frontShoulder = {x + 0.44f * u * rig.width * rig.side, y - 0.56f * u + rig.bob};

  // Feet are cut to whole pixels so the rings' lines stay steady.
  const zor::Vec2 feet{std::trunc(x), std::trunc(y + 0.95f * u)};
  footRings(f, feet, player, own, severalPlayers);
  // The shadow ignores the opacity.
  gfx::ellipse(feet.x, feet.y, 0.85f * u * rig.width, 0.32f * u, gfx::alpha(kBlack, 0.36f));
  if (p.flags & zor::PlayerFlag::Dashing) glowLater({x, y - 0.4f * u}, 38, gfx::alpha(f.look->body, 0.5f * o));
  paintFigure(f, p);
  // Pack and generator hang behind the body, or over it seen from behind.
  if (!rig.back) {
    backpack(f);
    generator(f);
  }
  switch (p.playerClass % 3) {
    case 1: drawTank(f); break;
    case 2: drawHealer(f); break;
    default: drawDps(f); break;
  }
  if (rig.back) {
    backpack(f);
    generator(f);
  }
  stateMarks(f, p);
}

// The still figure of the gear screen: alive, standing, facing right, under
// a key of its own so the own player's walk is left alone.
void Renderer::drawPortrait(zor::SnapPlayer p, zor::Vec2 at, float scale) {
  // p is a copy, so the caller's player is unchanged; position 0 puts it at the transform's
  // origin.
  p.id = kPortraitId;
  p.pos = {0, 0};
  p.aim = 0.35f;
  p.flags = zor::PlayerFlag::Alive;
  p.shield = 0;
  p.buffs = 0;
  const bool party = severalPlayers;
  // Cleared so the figure keeps its plain size and no party marks, then restored; glowNow stays
  // set only for this draw.
  severalPlayers = false;
  glowNow = true;
  gfx::pushTransform(at, scale);
  drawPlayer(p, false);
  gfx::popTransform();
  glowNow = false;
  severalPlayers = party;
}

void Renderer::drawPlayerAura(const zor::SnapPlayer& p, const zor::Snapshot& snap) {
  if (!(p.flags & zor::PlayerFlag::Alive)) return;
  const int cls = p.playerClass % 3;
  // Buff bit 5 widens the range from 190 to 304.
  const float r = (p.buffs & (1 << 5)) ? 304.0f : 190.0f;
  const gfx::Color k = gfx::roleColor(cls);
  const bool ability = p.flags & zor::PlayerFlag::Ability;
  // The DPS has no range ring; the ring brightens while the ability runs.
  if (cls != 0) rangeRing(p.pos, r, cls == 1 ? 0.25f : -0.25f, gfx::alpha(k, ability ? 0.6f : 0.22f), time);
  if (!ability) return;
  const float v = 0.5f + 0.5f * std::sin(9 * time);
  if (cls == 1) bulwark(p, snap, r, k, time, v);
  else if (cls == 2 && p.beamTarget != 0) mendingBeam(p, snap, k, time, v);
  else if (cls == 0) overdrive(p, k, time);
  else return;
  gfx::endBlend();
}

void Renderer::drawRoleBadge(zor::Vec2 c, int role, float a) {
  const gfx::Color k = gfx::alpha(gfx::roleColor(role), a);
  gfx::circle(c, 9.5f, gfx::alpha(kBlack, 0.75f * a));
  gfx::ring(c, 9, 1.8f, k);
  // Folds negative roles into 0..2 as well.
  switch (((role % 3) + 3) % 3) {
    case 2:
      gfx::box(c, 11, 3.6f, 0, k);
      gfx::box(c, 3.6f, 11, 0, k);
      break;
    case 1:
      gfx::quad({c.x - 5, c.y - 5}, {c.x + 5, c.y - 5}, {c.x + 5, c.y}, {c.x - 5, c.y}, k);
      gfx::tri({c.x - 5, c.y}, {c.x + 5, c.y}, {c.x, c.y + 6}, k);
      break;
    default:
      gfx::ring(c, 4, 1.6f, k);
      // Four ticks run from 2.5 to 7 out, around the inner ring.
      for (zor::Vec2 d : {zor::Vec2{1, 0}, zor::Vec2{0, 1}, zor::Vec2{-1, 0}, zor::Vec2{0, -1}})
        gfx::line(c + d * 2.5f, c + d * 7, 1.8f, k);
      break;
  }
}

// Brackets on the enemy the aim assist picked and on the player the own
// support beam targets.
void Renderer::drawAimBrackets(const zor::Snapshot& snap) {
  // The pulse moves both bracket radii by up to 2.
  const float pulse = 2 * std::sin(7 * time);
  for (const zor::SnapEnemy& e : snap.enemies) {
    if (e.id != aimedEnemy || (e.flags & zor::EnemyFlag::WarpingIn)) continue;
    const float s = enemySize(e);
    const int kind = e.kind & 7;
    // Kinds 5 and 7 sit lower and tighter: size 10 at 1.2 gives a centre 4.8 up and a radius 23
    // before the pulse.
    const float k = kind == 5 || kind == 7 ? 0.95f : 1.2f;
    targetBrackets({e.pos.x, e.pos.y - 0.4f * k * s}, 1.5f * k * s + 5 + pulse, 0xff4a4aff);
    // Only the first match is bracketed.
    break;
  }
  for (const zor::SnapPlayer& p : snap.players) {
    if (p.id != aimedPlayer || p.id == snap.selfId || !(p.flags & zor::PlayerFlag::Alive)) continue;
    const float u = figureUnit(p, false);
    // The colour follows the own class: a tank gets the cover colour, any other class the role 2
    // colour.
    const gfx::Color c = snap.self.playerClass == 1 ? 0xffffe15c : gfx::roleColor(2);
    targetBrackets({p.pos.x, p.pos.y - 0.4f * u}, 1.5f * u + 5 + pulse, c);
    break;
  }
}

// Save points, power outlets, closets, the supply terminal, and the pickups
// lying on the ground: each reacts to the viewer's own player (reached, in
// reach, charging, open, taken).
#include <algorithm>
#include <cmath>
#include <string>

#include "render/icons.h"
#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

constexpr gfx::Color kBlack = 0xff000000;
constexpr gfx::Color kWhite = 0xffffffff;
constexpr gfx::Color kPower = 0xffffe15c;
constexpr gfx::Color kSupply = 0xff6ad7ff;
constexpr float kPi = 3.14159265358979f;
// Turns radian angles into degrees for ringArc, whose other callers pass 180 and 360: a turn of
// pi/2 gives 90.
constexpr float kDegrees = 180 / kPi;

// trunc keeps the sign: frac(2.7) is 0.7 but frac(-0.3) is -0.3.
float frac(float v) { return v - std::trunc(v); }

// A rectangle whose corners are truncated toward zero to whole units.
void wholeRect(float x0, float y0, float x1, float y1, gfx::Color c) {
  // Width and height come from the truncated corners, so (3.6, 1.2) to (10.9, 5.7) draws at (3, 1)
  // with size 7 by 4.
  x0 = std::trunc(x0);
  y0 = std::trunc(y0);
  gfx::rect(x0, y0, std::trunc(x1) - x0, std::trunc(y1) - y0, c);
}

struct Viewer {
  bool alive;
  zor::Vec2 pos;
  // A dead viewer is near nothing, and the distance must be strictly under reach.
  bool near(zor::Vec2 p, float reach) const { return alive && zor::length(pos - p) < reach; }
};

// What the markers react to: the viewer's own player and the clock.
struct Marks {
  const Renderer& renderer;
  const zor::Snapshot& snap;
  Viewer viewer;
  float t;
  // Swings between 0 and 1 at angular rate k, repeating every 2π/k of t.
  float pulse(float k) const { return 0.5f + 0.5f * std::sin(k * t); }
};

// Save points up to the current one are reached; an index past them all
// marks every one reached and none current.
void savePoint(const Marks& m, zor::Vec2 p, std::size_t i) {
  // With snap.checkpoint 2, indices 0 to 2 are reached and only 2 is current; 3 and up are drawn
  // unreached.
  const bool reached = i <= m.snap.checkpoint, current = i == m.snap.checkpoint;
  const gfx::Color c = reached ? 0xffd2ff4d : 0xff80665a;
  gfx::circle(p, 24, gfx::alpha(kBlack, 0.3f));
  gfx::ring(p, 22, 3, gfx::alpha(c, reached ? 0.9f : 0.5f));
  gfx::ring(p, 14, 2, gfx::alpha(c, 0.45f));
  // The diamond turns with the clock, five times faster at the current save point.
  gfx::poly(p, 4, 7, (current ? 1.5f : 0.3f) * m.t, gfx::alpha(c, reached ? 0.9f : 0.4f));
  if (!current) return;
  const float q = m.pulse(3);
  // The ring grows from 26 to 34 as q rises while its alpha falls to 0, so it fades as it spreads.
  gfx::ring(p, 26 + 8 * q, 2, gfx::alpha(c, (1 - q) * 0.5f));
  m.renderer.glowLater(p, 60, gfx::alpha(c, 0.22f));
}

// Outlets recharge the shield of a living player within 62 units.
void outlet(const Marks& m, zor::Vec2 p) {
  const float x = p.x, y = p.y, plate = y - 18;
  const bool near = m.viewer.near(p, 62);
  // The 0.01 margin keeps a shield that is full up to rounding from showing as charging.
  const bool charging = near && m.snap.self.shield < m.snap.self.maxShield - 0.01f;
  const float q = charging ? m.pulse(14) : m.pulse(2.5f);
  gfx::ring(p, 58, 2, gfx::alpha(kPower, near ? 0.45f : 0.14f + 0.06f * q));
  wholeRect(x - 14, plate - 9, x + 14, plate + 9, 0xff271c16);
  // While charging, the plate mixes toward kPower by the whole fast pulse. Idle, it stays between
  // 0.15 and 0.35 of the way.
  wholeRect(x - 12, plate - 7, x + 12, plate + 7, gfx::mix(0xff5c4a1e, kPower, charging ? q : 0.15f + 0.2f * q));
  const gfx::Color glyph = charging ? kWhite : 0xfffff3bf;
  // The two triangles mirror each other through the plate's centre and together make the bolt
  // glyph.
  gfx::tri({x + 2, plate - 6}, {x - 5, plate + 1}, {x, plate + 1}, glyph);
  gfx::tri({x - 2, plate + 6}, {x + 5, plate - 1}, {x, plate - 1}, glyph);
  gfx::line({x, plate + 9}, {x, y + 4}, 2, gfx::alpha(kPower, 0.5f));
  m.renderer.glowLater({x, plate}, charging ? 55.0f : 34.0f, gfx::alpha(kPower, charging ? 0.5f : 0.2f));
  if (!charging) return;
  // The beam to the viewer is drawn with the additive blend, which is ended before anything else
  // is drawn.
  gfx::beginBlend(gfx::Blend::Additive);
  gfx::line({x, y - 10}, m.viewer.pos, 2 + 2 * q, gfx::alpha(kPower, 0.5f));
  gfx::endBlend();
}

// Closets open for this viewer only; 32 and above have no bit and stay shut.
void closet(const Marks& m, zor::Vec2 p, std::size_t i) {
  const float x = p.x, top = p.y - 54;
  // The i < 32 test comes first, so the shift never runs with an index of 32 or more.
  const bool open = i < 32 && ((m.snap.closetsSpent >> i) & 1u);
  gfx::rect(x - 20, top - 2, 40, 64, 0xff140f0c);
  gfx::rect(x - 18, top, 36, 60, 0xff28405a);
  if (open) {
    // The open closet shows a dark inside with two shelves, and its doors stand beside the frame
    // at x - 25 and x + 19 instead of over it.
    gfx::rect(x - 15, top + 4, 30, 52, 0xff0c0907);
    gfx::rect(x - 15, top + 21, 30, 2, 0xff18202a);
    gfx::rect(x - 15, top + 38, 30, 2, 0xff18202a);
    gfx::rect(x - 25, top + 2, 6, 56, 0xff32567a);
    gfx::rect(x + 19, top + 2, 6, 56, 0xff32567a);
    return;
  }
  gfx::rect(x - 16, top + 3, 15, 54, 0xff38628a);
  gfx::rect(x + 1, top + 3, 15, 54, 0xff38628a);
  gfx::rect(x - 16, top + 3, 32, 5, 0xff3ab9e0);
  gfx::rect(x - 5, top + 28, 3, 9, 0xffa8d9e8);
  gfx::rect(x + 2, top + 28, 3, 9, 0xffa8d9e8);
  // Each closet's lamp blinks on its own phase.
  const float q = 0.5f + 0.5f * std::sin(3 * m.t + static_cast<float>(i));
  gfx::circle({x, top - 6}, 3, gfx::mix(0xff335a1e, 0xff8aff6b, q));
  m.renderer.glowLater({x, top - 6}, 16, gfx::alpha(0xff8aff6b, 0.25f + 0.2f * q));
  // The outline uses the lamp's phase q, so it blinks with this closet's lamp.
  if (m.viewer.near(p, 62)) gfx::rectLines({x - 22, top - 4, 44, 68}, 2, gfx::alpha(0xff4de1ff, 0.6f + 0.4f * q));
}

// The supply terminal; trading reaches 110 units.
void terminal(const Marks& m, zor::Vec2 p) {
  static const std::string kSupplies = "SUPPLIES";
  const float x = p.x, y = p.y, top = y - 54, q = m.pulse(2.5f);
  const bool near = m.viewer.near(p, 110);
  gfx::ring({x, y + 10}, 104, 2, gfx::alpha(kSupply, near ? 0.4f : 0.1f + 0.05f * q));
  gfx::rect(x - 20, top - 2, 40, 64, 0xff140f0c);
  gfx::rect(x - 18, top, 36, 60, 0xff45352b);
  gfx::rect(x - 14, top + 5, 28, 24, gfx::mix(0xff3a3a12, 0xffc3d639, 0.5f + 0.2f * q));
  gfx::circle({x, top + 17}, 7, 0xff146a8a);
  gfx::circle({x, top + 17}, 5.5f, kSupply);
  gfx::rect(x - 12, top + 35, 24, 4, 0xff271c16);
  // The lit lamp steps along every half second.
  const float lit = std::fmod(std::floor(2 * m.t), 3.0f);
  for (int j = 0; j < 3; ++j) gfx::circle({x - 8 + 8.0f * j, top + 47}, 2.2f, lit == j ? kSupply : 0xff80665a);
  m.renderer.glowLater({x, top + 17}, near ? 60.0f : 42.0f, gfx::alpha(0xffc3d639, 0.3f));
  gfx::textCenteredShadow(kSupplies, x, top - 18, 10, gfx::alpha(kSupply, 0.9f));
}

}  // namespace

void Renderer::drawMarkers(const zor::Map& map, const zor::Snapshot& snap) {
  // Marks holds references to this renderer and to snap, so it lives only inside this call; time
  // is read once for every marker.
  const Marks m{*this, snap, {snap.self.alive, snap.self.move.pos}, time};
  for (std::size_t i = 0; i < map.checkpoints.size(); ++i)
    if (onScreen(map.checkpoints[i].pos, 80)) savePoint(m, map.checkpoints[i].pos, i);
  for (const zor::Outlet& o : map.outlets)
    if (onScreen(o.pos, 100)) outlet(m, o.pos);
  for (std::size_t i = 0; i < map.closets.size(); ++i)
    if (onScreen(map.closets[i].pos, 90)) closet(m, map.closets[i].pos, i);
  if (map.hasTerminal && onScreen(map.terminal, 160)) terminal(m, map.terminal);
}

void Renderer::drawPickup(const zor::SnapPickup& pk, zor::Vec2 viewer, std::uint8_t viewerClass) {
  // Weapon colours by weapon, skill-orb colours by rarity.
  static constexpr gfx::Color wc[8] = {0xffa8e9ff, 0xff3d9aff, 0xff4de1ff, 0xffffe066,
                                       0xff4d6bff, 0xff9aff6b, 0xffb4ff7d, 0xffffe15c};
  static constexpr gfx::Color qc[3] = {0xff6edb4d, 0xffffa34d, 0xffff7bc0};
  // One label string for the whole run, reassigned per pickup.
  static std::string label;
  using zor::PickupKind;
  const float t = time, id = pk.id, x = pk.pos.x, y = pk.pos.y;
  // Adding id offsets each pickup's phase, so neighbours do not bob in step; the swing is 3 units
  // either way.
  const float j = y + 3 * std::sin(3 * t + id);  // the bob line
  const zor::Vec2 c{x, j};
  const bool near = zor::distSq(viewer, pk.pos) < 12100;  // within 110 units
  gfx::Color col = kSupply;
  gfx::circle({x, y + 12}, 9, gfx::alpha(kBlack, 0.3f));
  switch (pk.kind) {
    case zor::idx(PickupKind::Food):
      gfx::circle(c, 8, 0xff1d1d8f);
      gfx::circle(c, 6.5f, 0xff3b3be8);
      gfx::circle({x - 2, j - 2}, 2, gfx::alpha(kWhite, 0.6f));
      gfx::line({x, j - 6}, {x + 2, j - 10}, 2, 0xff324a6b);
      gfx::circle({x + 5, j - 9}, 3, 0xff6bc246);
      label = "FOOD";
      col = 0xff6b6bff;
      break;
    case zor::idx(PickupKind::Meal):
      gfx::box({x, j + 5}, 22, 6, 0, 0xff3d8ac9);
      gfx::box({x, j + 1}, 22, 4, 0, 0xff1f3b7a);
      gfx::box({x, j - 2}, 24, 3, 0, 0xff6bc246);
      gfx::box({x, j - 4}, 20, 3, 0, 0xff3dd2ff);
      gfx::sector({x, j - 5}, 11, 180, 360, 12, 0xff4da0e0);
      label = "MEAL";
      col = 0xff47b3ff;
      break;
    case zor::idx(PickupKind::Ammo):
      gfx::box(c, 22, 16, 0, 0xff223a2e);
      gfx::box(c, 19, 13, 0, 0xff40735c);
      for (float dx : {-6.0f, 0.0f, 6.0f}) gfx::box({x + dx, j}, 3, 8, 0, 0xff6ad7ff);
      label = "AMMO";
      col = 0xff6ad3d9;
      break;
    case zor::idx(PickupKind::Weapon): {
      // A class weapon shows as the viewer's own class weapon.
      int w = pk.sub & 7;
      // Only the low three bits choose the weapon. 4, 6 and 7 map by viewerClass % 3 (0 to 4, 1 to
      // 7, 2 to 6), so class 5 sees weapon 6.
      if (w == 4 || w == 6 || w == 7) w = viewerClass % 3 == 2 ? 6 : viewerClass % 3 == 1 ? 7 : 4;
      col = wc[w];
      gfx::poly(c, 6, 15, 0.8f * t, gfx::alpha(col, 0.25f));
      gfx::polyLines(c, 6, 15, 0.8f * t, 2, col);
      gfx::box({x - 1, j}, 20, 6, -0.5f, 0xff2e221b);
      gfx::box(c, 18, 4, -0.5f, 0xffded3c9);
      gfx::box({x - 6, j + 4}, 5, 8, -0.5f, 0xffa6938a);
      label = zor::weaponInfo(static_cast<zor::WeaponId>(w)).name;
      break;
    }
    case zor::idx(PickupKind::Buff):
      col = gfx::buffColor(pk.sub);
      gfx::poly(c, 4, 13, 2 * t, gfx::scale(col, 0.45f));
      gfx::poly(c, 4, 9, 2 * t, col);
      gfx::poly(c, 4, 4, -2 * t, kWhite);
      // The name index wraps with % 6, while buffColor gets the raw sub.
      label = zor::buffName(static_cast<zor::BuffId>(pk.sub % 6));
      break;
    case zor::idx(PickupKind::Energy): {
      const float th = 3 * t;
      // u points along th and v a quarter turn behind it. The head at 9.3 sits on the middle of
      // the 7.5 to 11 arc.
      const zor::Vec2 u{std::cos(th), std::sin(th)}, v{std::cos(th - kPi / 2), std::sin(th - kPi / 2)};
      const zor::Vec2 head = c + u * 9.3f;
      col = 0xffff8cb5;
      gfx::circle(c, 13, 0xff3d1a24);
      // The arc turns with th, and the arrow head sits at its start angle.
      gfx::ringArc(c, 7.5f, 11, th * kDegrees, th * kDegrees + 270, col);
      gfx::tri(head + u * 5, head - u * 5, head + v * 7, col);
      gfx::circle(c, 3.5f, kWhite);
      label = "ENERGY RECHARGE";
      break;
    }
    case zor::idx(PickupKind::Coins): {
      // sub 0-3 shows 2 coins, 4-11 three, and 12 and up four. With n 3 the x offsets are -6.5, 0
      // and 6.5, and the y alternates between j + 2 and j - 3.
      const int n = pk.sub <= 3 ? 2 : pk.sub <= 11 ? 3 : 4;
      for (int k = 0; k < n; ++k) {
        const zor::Vec2 p{x + (k - (n - 1) / 2.0f) * 6.5f, k % 2 ? j - 3 : j + 2};
        gfx::circle(p, 6, 0xff146a8a);
        gfx::circle(p, 4.8f, 0xff6ad7ff);
        gfx::circle({p.x - 1.4f, p.y - 1.4f}, 1.4f, 0xffc2f4ff);
      }
      label = "COINS";
      col = 0xff6ad7ff;
      break;
    }
    case zor::idx(PickupKind::Item): {
      const zor::Item item = zor::Item::unpack(pk.item);
      col = itemColor(item);
      gfx::circle(c, 16, gfx::alpha(0xff170f0b, 0.85f));
      gfx::ring(c, 16, 2, col);
      drawItemIcon(c, 22, item);
      if (item.kind == zor::ItemKind::Bag && item.bag.rarity == zor::BagRarity::Epic)
        glowLater(c, 34, gfx::alpha(col, 0.35f + 0.15f * std::sin(4 * t)));
      if (near) label = itemLabel(item);  // made only when it shows
      break;
    }
    case zor::idx(PickupKind::SkillOrb): {
      // A taken orb stays grey for this viewer; others still see it coloured.
      const bool taken = pk.item != 0;
      // Untaken orbs take their rarity colour, with sub capped at 2; the table holds the same
      // values as rarityColor.
      col = taken ? 0xff78645a : qc[std::min<int>(pk.sub, 2)];
      const zor::Vec2 o{x, j - 4};
      // Every layer fades when taken: the disc from 0.9 to 0.35 alpha, the arcs to 0.3, the core
      // to 0.3 and the shine to 0.2.
      const float disc = taken ? 0.35f : 0.9f, arcs = taken ? 0.3f : 1.0f, core = taken ? 0.3f : 0.95f,
                  shine = taken ? 0.2f : 0.8f;
      gfx::circle(o, 15, gfx::alpha(gfx::scale(col, 0.3f), disc));
      const float a = (1.7f * t + id) * kDegrees;
      gfx::ringArc(o, 13, 16, a, a + 120, gfx::alpha(col, arcs));
      gfx::ringArc(o, 13, 16, a + 180, a + 300, gfx::alpha(col, arcs));
      gfx::circle(o, 8.5f, gfx::alpha(col, core));
      gfx::circle({o.x - 2.5f, o.y - 2.5f}, 3, gfx::alpha(kWhite, shine));
      if (!taken)
        for (int k = 0; k < 4; ++k) {
          // Four sparks, a quarter cycle apart, each rise 34 units and shrink and fade to nothing
          // as f reaches 1.
          const float f = frac(0.8f * t + 0.25f * k + 0.13f * id);
          gfx::circle({x + 10 * std::sin(t + 2.4f * k), o.y + 6 - 34 * f}, 2.2f * (1 - f),
                      gfx::alpha(gfx::mix(col, kWhite, 0.4f), 1 - f));
        }
      label = taken ? "TAKEN" : "POWERUP";
      break;
    }
    default:  // Upgrade, and any kind the client does not know
      gfx::poly(c, 6, 13, kPi / 6, 0xff1f5a7a);
      gfx::poly(c, 6, 10.5f, kPi / 6, 0xff6ad7ff);
      gfx::box(c, 11, 3, 0, 0xff1f5a7a);
      gfx::box(c, 3, 11, 0, 0xff1f5a7a);
      // sub % 5 keeps the upgrade index in 0 to 4 for any kind that lands here.
      label = zor::upgradeName(static_cast<zor::UpgradeId>(pk.sub % 5));
      col = 0xff6ad7ff;
      break;
  }
  // Every kind ends with a glow in its col, its pulse offset by id like the bob.
  glowLater(c, 30, gfx::alpha(col, 0.3f + 0.1f * std::sin(4 * t + id)));
  // The label is drawn 30 units above the bob line, and only within 110 units.
  if (near) gfx::textCenteredShadow(label, x, j - 30, 10, col);
}

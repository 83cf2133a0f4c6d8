// Item and skill icons and the colours of rarities: small vector pictures at
// any size, the same colour code in the world, on the HUD and the gear
// screen. Stateless; every size is in the caller's units.
#include "render/icons.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr gfx::Color kWhite = 0xffffffff;
// Used only by drawBagIcon, for the epic bag's clasp and the band across its body.
constexpr gfx::Color kGold = 0xff6ad7ff;
constexpr float kPi = 3.14159265358979f;

// The tables are written 0xRRGGBB, as a designer picks them; a gfx::Color
// keeps red in its lowest byte.
gfx::Color opaque(std::uint32_t rgb) { return 0xff000000u | (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff); }

// The gear code's scramble that picks shade, accent and pattern.
std::uint32_t gearHash(const zor::GearItem& g) {
  // Multiplies, then folds high bits down twice. Callers read only the six lowest bits of the
  // result: bits 0-1 pick the shade, 2-3 the accent and 4-5 the pattern in gearLook.
  std::uint32_t h = std::uint32_t{g.pack()} * 0x9e3779b1u;
  // A product's low bits depend only on the low bits of its factors, so without these right shifts
  // the bits callers read would ignore the upper part of the packed gear.
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return h;
}

// Rows are rarities and columns the hash's two lowest bits: for rarity 1 and an h ending in binary
// 10 it returns opaque(0x3fc6e6).
gfx::Color gearShade(const zor::GearItem& g, std::uint32_t h) {
  static constexpr std::uint32_t shades[3][4] = {
      {0x4ddb6e, 0x86c24a, 0x3fbf9c, 0x5fa867},
      {0x4da3ff, 0x3d6fe6, 0x3fc6e6, 0x7393d6},
      {0xc07bff, 0x965cf0, 0xd86bd9, 0xa98be8},
  };
  return opaque(shades[std::min(static_cast<int>(g.rarity), 2)][h & 3]);
}

// Offsets are fractions of size: with centre (100, 100) and size 40, dx 0.25 and dy -0.5 give
// (110, 80).
zor::Vec2 at(zor::Vec2 c, float size, float dx, float dy) { return {c.x + dx * size, c.y + dy * size}; }

// A rectangle given by its corner and size in units of the icon's size.
void cell(zor::Vec2 c, float s, float l, float t, float w, float h, gfx::Color col) {
  // Unlike box, which hands its offset point to gfx::box, cell measures l and t to the top-left
  // corner: cell(c, 40, -0.05, -0.21, 0.1, 0.32) at (100, 100) spans x 98 to 102.
  gfx::rect(c.x + l * s, c.y + t * s, w * s, h * s, col);
}

void box(zor::Vec2 c, float s, float dx, float dy, float w, float h, gfx::Color col) {
  gfx::box(at(c, s, dx, dy), w * s, h * s, 0, col);
}

void headgearIcon(zor::Vec2 c, float s, gfx::Color shade, gfx::Color dark, gfx::Color light, int role) {
  // Dark shapes go down first and the same shapes smaller in shade on top, leaving a dark rim:
  // 0.425 minus 0.36 gives a rim of 0.065 size around the dome.
  gfx::sector(at(c, s, 0, 0.05f), 0.425f * s, 180, 360, 20, dark);
  gfx::sector(at(c, s, 0, 0.05f), 0.36f * s, 180, 360, 20, shade);
  box(c, s, 0, 0.14f, 0.85f, 0.18f, dark);
  // Only role 0 gets a light brim; other roles fill it with the shade, so the role shows on the
  // piece as well as in drawGearIcon's corner dot.
  box(c, s, 0, 0.14f, 0.75f, 0.11f, role == 0 ? light : shade);
}

void vestIcon(zor::Vec2 c, float s, gfx::Color shade, gfx::Color dark, gfx::Color light) {
  // The dark body goes first, then a smaller shade body inset in it. The dark neck circle comes
  // after the shoulders, so it cuts into the top edges of both bodies.
  gfx::quad(at(c, s, -0.39f, -0.3f), at(c, s, 0.39f, -0.3f), at(c, s, 0.3f, 0.425f), at(c, s, -0.3f, 0.425f), dark);
  gfx::quad(at(c, s, -0.32f, -0.25f), at(c, s, 0.32f, -0.25f), at(c, s, 0.24f, 0.36f), at(c, s, -0.24f, 0.36f), shade);
  gfx::circle(at(c, s, -0.34f, -0.25f), 0.13f * s, shade);
  gfx::circle(at(c, s, 0.34f, -0.25f), 0.13f * s, shade);
  gfx::circle(at(c, s, 0, -0.36f), 0.15f * s, dark);
  gfx::line(at(c, s, 0, -0.2f), at(c, s, 0, 0.35f), 0.05f * s, dark);
  box(c, s, 0.15f, -0.025f, 0.17f, 0.11f, light);
}

void generatorIcon(zor::Vec2 c, float s, gfx::Color shade, gfx::Color dark, gfx::Color light) {
  // Drawn for every slot the switch in drawGearIcon does not name, dark before shade like the
  // other pieces.
  gfx::poly(c, 6, 0.45f * s, kPi / 6, dark);
  gfx::poly(c, 6, 0.37f * s, kPi / 6, shade);
  gfx::circle(c, 0.21f * s, dark);
  gfx::circle(c, 0.15f * s, light);
  gfx::ring(c, 0.28f * s, 0.03f * s, light);
}

void pantsIcon(zor::Vec2 c, float s, gfx::Color shade, gfx::Color dark, gfx::Color light) {
  box(c, s, 0, -0.31f, 0.65f, 0.2f, dark);
  box(c, s, 0, -0.31f, 0.58f, 0.13f, light);
  for (float leg : {-0.18f, 0.18f}) {
    box(c, s, leg, 0.1f, 0.29f, 0.7f, dark);
    box(c, s, leg, 0.1f, 0.22f, 0.64f, shade);
    box(c, s, leg, 0.125f, 0.22f, 0.08f, dark);
  }
}

void bootsIcon(zor::Vec2 c, float s, gfx::Color shade, gfx::Color dark, gfx::Color light) {
  // Each foot sits 0.09 size right of its shaft (-0.25 to -0.16, 0.17 to 0.26), so both boots
  // point the same way.
  static constexpr float shafts[2] = {-0.25f, 0.17f}, feet[2] = {-0.16f, 0.26f};
  for (int i = 0; i < 2; ++i) {
    // Both dark boxes come before either shade box. Drawing shaft dark, shaft shade, then foot
    // dark would let the foot's outline cover the shaft's fill where the two overlap.
    box(c, s, shafts[i], -0.075f, 0.24f, 0.625f, dark);
    box(c, s, feet[i], 0.275f, 0.42f, 0.23f, dark);
    box(c, s, shafts[i], -0.075f, 0.16f, 0.55f, shade);
    box(c, s, feet[i], 0.275f, 0.35f, 0.16f, shade);
    box(c, s, shafts[i], -0.3f, 0.2f, 0.08f, light);
  }
}

// The shield shape of Bulwark, Fortify and Aegis.
void shieldShape(zor::Vec2 c, float s, gfx::Color dim, gfx::Color col) {
  // The dim outline is a quad down to 0.025 and a triangle whose top edge is at 0.02, so the two
  // overlap by 0.005 and no seam shows. The col fill repeats this with an overlap of 0.01.
  gfx::quad(at(c, s, -0.31f, -0.35f), at(c, s, 0.31f, -0.35f), at(c, s, 0.31f, 0.025f), at(c, s, -0.31f, 0.025f), dim);
  gfx::tri(at(c, s, -0.31f, 0.02f), at(c, s, 0.31f, 0.02f), at(c, s, 0, 0.425f), dim);
  gfx::quad(at(c, s, -0.24f, -0.29f), at(c, s, 0.24f, -0.29f), at(c, s, 0.24f, 0.01f), at(c, s, -0.24f, 0.01f), col);
  gfx::tri(at(c, s, -0.24f, 0), at(c, s, 0.24f, 0), at(c, s, 0, 0.33f), col);
}

void plusSign(zor::Vec2 c, float s, gfx::Color col) {
  // The bars cross between y -0.1 and 0, so the plus sits off the centre: the upright bar runs
  // from -0.21 to 0.11.
  cell(c, s, -0.05f, -0.21f, 0.1f, 0.32f, col);
  cell(c, s, -0.16f, -0.1f, 0.32f, 0.1f, col);
}

void stunPulse(zor::Vec2 c, float s, gfx::Color col, gfx::Color light) {
  gfx::ring(c, 0.39f * s, 0.04f * s, gfx::alpha(col, 0.6f));
  gfx::ring(c, 0.26f * s, 0.04f * s, col);
  // Tips 0.17 out along the diagonals, bases 0.05 out on the crossing one.
  constexpr float tip = 0.1202f, base = 0.0354f;
  // For direction (1, 1) the tip lands at (0.1202, 0.1202) and the bases at (0.0354, -0.0354) and
  // (-0.0354, 0.0354). That puts the bases on the line through the centre square to that diagonal,
  // so each spike points outward.
  static constexpr float dirs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (const auto& d : dirs)
    gfx::tri(at(c, s, d[0] * tip, d[1] * tip), at(c, s, d[1] * base, -d[0] * base), at(c, s, -d[1] * base, d[0] * base),
             light);
  gfx::circle(c, 0.06f * s, light);
}

void fieldRation(zor::Vec2 c, float s, gfx::Color col, gfx::Color light) {
  gfx::ellipse(c.x, c.y - 0.075f * s, 0.35f * s, 0.21f * s, col);
  cell(c, s, -0.36f, 0.04f, 0.72f, 0.09f, 0xff57cf6f);
  cell(c, s, -0.35f, 0.13f, 0.7f, 0.1f, 0xff2b4a8a);
  // col scaled by 0.85, where the dark colours elsewhere in this file scale by 0.4.
  gfx::ellipse(c.x, c.y + 0.25f * s, 0.34f * s, 0.09f * s, gfx::scale(col, 0.85f));
  for (float dx : {-0.15f, 0.0f, 0.15f}) gfx::circle(at(c, s, dx, -0.15f), 0.025f * s, light);
}

void shieldCell(zor::Vec2 c, float s, gfx::Color col, gfx::Color dim) {
  cell(c, s, -0.18f, -0.31f, 0.36f, 0.68f, dim);
  cell(c, s, -0.08f, -0.4f, 0.16f, 0.1f, dim);
  // Segments stacked at 0.19, 0.01 and -0.17, each 0.13 tall, leaving gaps of 0.05 between them.
  for (float top : {0.19f, 0.01f, -0.17f}) cell(c, s, -0.13f, top, 0.26f, 0.13f, col);
}

}  // namespace

gfx::Color rarityColor(int rarity) {
  static constexpr gfx::Color colors[3] = {0xff6edb4d, 0xffffa34d, 0xffff7bc0};
  // Already in gfx::Color order, not run through opaque. Out-of-range rarities are clamped, so -1
  // gives the first colour and 5 the last.
  return colors[std::clamp(rarity, 0, 2)];
}

gfx::Color bagColor(zor::BagRarity rarity) {
  // One entry more than rarityColor: index 0 is its own colour and 1 to 3 repeat rarityColor's 0
  // to 2. Only the top end is capped here.
  static constexpr gfx::Color colors[4] = {0xffbdafa7, 0xff6edb4d, 0xffffa34d, 0xffff7bc0};
  return colors[std::min(static_cast<int>(rarity), 3)];
}

gfx::Color itemColor(const zor::Item& item) {
  switch (item.kind) {
    case zor::ItemKind::Gear: return rarityColor(std::min(static_cast<int>(item.gear.rarity), 2));
    case zor::ItemKind::Bag: return bagColor(item.bag.rarity);
    // The same two colours drawItemIcon hands to drawSkillIcon, so a consumable's ring and label
    // match its icon.
    case zor::ItemKind::Consumables: return item.consumable == zor::Consumable::ShieldCell ? 0xffffe15c : 0xff47b5ff;
    default: return 0xffad978a;
  }
}

std::string itemLabel(const zor::Item& item) {
  switch (item.kind) {
    // Two spaces separate the name and the suffix: a level 7 piece gives its name then "  L7", a
    // 12-slot bag "  (12 slots)", and a count of 3 "  x3".
    case zor::ItemKind::Gear: return zor::gearName(item.gear) + "  L" + std::to_string(item.gear.level);
    case zor::ItemKind::Bag: return zor::bagName(item.bag) + "  (" + std::to_string(item.bag.slots) + " slots)";
    case zor::ItemKind::Consumables:
      return std::string(zor::consumableName(item.consumable)) + "  x" + std::to_string(item.count);
    default: return {};
  }
}

GearLook gearLook(const zor::GearItem& gear) {
  GearLook look;
  // Level 0 marks an empty piece: the default look is returned, with worn false and every colour
  // 0.
  if (gear.level == 0) return look;
  static constexpr std::uint32_t accents[4] = {0xe8c25a, 0xdce4ee, 0x39414f, 0xe58a4a};
  // The same hash and shade drawGearIcon uses, so the worn look matches the icon.
  const std::uint32_t h = gearHash(gear);
  look.worn = true;
  look.shade = gearShade(gear, h);
  look.accent = opaque(accents[(h >> 2) & 3]);
  look.pattern = static_cast<int>((h >> 4) & 3);
  // Integer division: levels 1-4 give 0, 5-8 give 1, and 9 and 10 give 2.
  look.tier = (gear.level - 1) / 4;
  look.role = static_cast<std::uint8_t>(gear.role);
  return look;
}

void drawItemIcon(zor::Vec2 centre, float size, const zor::Item& item) {
  switch (item.kind) {
    case zor::ItemKind::Gear: drawGearIcon(centre, size, item.gear); break;
    case zor::ItemKind::Bag: drawBagIcon(centre, size, item.bag); break;
    case zor::ItemKind::Consumables:
      if (item.consumable == zor::Consumable::ShieldCell)
        drawSkillIcon(SkillIcon::ShieldCell, centre, size, 0xffffe15c);
      else drawSkillIcon(SkillIcon::FieldRation, centre, size, 0xff47b5ff);
      break;
    default: break;
  }
}

void drawGearIcon(zor::Vec2 centre, float size, const zor::GearItem& gear) {
  // An empty piece draws nothing, not even the role dot.
  if (gear.level == 0) return;
  const gfx::Color shade = gearShade(gear, gearHash(gear));
  const gfx::Color dark = gfx::scale(shade, 0.4f), light = gfx::mix(shade, kWhite, 0.45f);
  const int role = static_cast<int>(gear.role);
  switch (gear.slot) {
    case zor::GearSlot::Headgear: headgearIcon(centre, size, shade, dark, light, role); break;
    case zor::GearSlot::Vest: vestIcon(centre, size, shade, dark, light); break;
    case zor::GearSlot::Pants: pantsIcon(centre, size, shade, dark, light); break;
    case zor::GearSlot::Boots: bootsIcon(centre, size, shade, dark, light); break;
    default: generatorIcon(centre, size, shade, dark, light); break;
  }
  // Drawn after the slot picture, so the role dot at (-0.41, -0.41) is never covered by it.
  gfx::circle(at(centre, size, -0.41f, -0.41f), 0.075f * size, gfx::roleColor(role));
}

void drawBagIcon(zor::Vec2 centre, float size, const zor::BagItem& bag) {
  if (!bag.valid()) return;
  const gfx::Color base = bagColor(bag.rarity);
  const gfx::Color dark = gfx::scale(base, 0.4f), light = gfx::mix(base, kWhite, 0.45f);
  const bool epic = bag.rarity == zor::BagRarity::Epic;
  // Bigger bags draw bigger: 4 slots gives r = 0.4 size, 16 slots 0.5 size, and 10 slots 0.9 of
  // the half size, 0.45 size.
  const float r = size / 2 * (0.8f + 0.2f * (bag.slots - 4) / 12.0f);
  const float x = centre.x, y = centre.y;
  // Drawn before the body, so the body's dark back, starting at -0.66 r, lies over where the arc
  // meets it.
  gfx::ringArc({x, y - 0.62f * r}, 0.2f * r, 0.32f * r, 180, 360, dark);
  gfx::roundRect({x - 0.7f * r, y - 0.66f * r, 1.4f * r, 1.5f * r}, 0.4f, 6, dark);
  gfx::roundRect({x - 0.58f * r, y - 0.54f * r, 1.16f * r, 1.26f * r}, 0.4f, 6, base);
  gfx::roundRect({x - 0.58f * r, y - 0.54f * r, 1.16f * r, 0.5f * r}, 0.5f, 6, gfx::scale(base, 0.72f));
  gfx::roundRect({x - 0.36f * r, y + 0.14f * r, 0.72f * r, 0.46f * r}, 0.3f, 4, gfx::scale(base, 0.6f));
  // Epic bags swap the light clasp for kGold and add a gold band through it at the same height.
  gfx::box({x, y - 0.06f * r}, 0.2f * r, 0.16f * r, 0, epic ? kGold : light);
  if (epic) gfx::line({x - 0.58f * r, y - 0.06f * r}, {x + 0.58f * r, y - 0.06f * r}, 0.05f * r, kGold);
}

void drawSkillIcon(SkillIcon icon, zor::Vec2 c, float s, gfx::Color col) {
  const gfx::Color dim = gfx::scale(col, 0.45f), light = gfx::mix(col, kWhite, 0.5f);
  auto line = [&](float ax, float ay, float bx, float by, float w, gfx::Color k) {
    gfx::line(at(c, s, ax, ay), at(c, s, bx, by), w * s, k);
  };
  switch (icon) {
    case SkillIcon::Overdrive:
      line(-0.3f, -0.05f, 0, -0.3f, 0.1f, col);
      line(0, -0.3f, 0.3f, -0.05f, 0.1f, col);
      line(-0.3f, 0.225f, 0, -0.025f, 0.1f, col);
      line(0, -0.025f, 0.3f, 0.225f, 0.1f, col);
      gfx::circle(at(c, s, 0, 0.31f), 0.08f * s, light);
      break;
    case SkillIcon::Bulwark: shieldShape(c, s, dim, col); break;
    case SkillIcon::MendingBeam:
      line(-0.35f, 0.25f, 0.35f, -0.25f, 0.09f, dim);
      line(-0.35f, 0.25f, 0.35f, -0.25f, 0.04f, light);
      cell(c, s, -0.07f, -0.25f, 0.14f, 0.5f, col);
      cell(c, s, -0.25f, -0.07f, 0.5f, 0.14f, col);
      break;
    case SkillIcon::FragGrenade:
      gfx::circle(at(c, s, 0, 0.06f), 0.29f * s, dim);
      gfx::circle(at(c, s, 0, 0.06f), 0.24f * s, col);
      cell(c, s, -0.08f, -0.31f, 0.16f, 0.11f, light);
      gfx::ring(at(c, s, 0.17f, -0.3f), 0.08f * s, 0.03f * s, light);
      line(-0.24f, 0.06f, 0.24f, 0.06f, 0.03f, dim);
      break;
    case SkillIcon::Fortify:
      shieldShape(c, s, dim, col);
      gfx::tri(at(c, s, 0, -0.21f), at(c, s, -0.14f, -0.025f), at(c, s, 0.14f, -0.025f), light);
      cell(c, s, -0.05f, -0.05f, 0.1f, 0.2f, light);
      break;
    case SkillIcon::Renewal:
      gfx::ring(c, 0.4f * s, 0.06f * s, col);
      plusSign(c, s, col);
      break;
    case SkillIcon::Vitality:
      gfx::circle(at(c, s, -0.15f, -0.1f), 0.18f * s, col);
      gfx::circle(at(c, s, 0.15f, -0.1f), 0.18f * s, col);
      gfx::tri(at(c, s, -0.32f, -0.03f), at(c, s, 0.32f, -0.03f), at(c, s, 0, 0.36f), col);
      plusSign(c, s, light);
      break;
    case SkillIcon::Might:
      gfx::quad(at(c, s, -0.05f, 0.15f), at(c, s, 0.05f, 0.15f), at(c, s, 0.05f, -0.3f), at(c, s, -0.05f, -0.3f),
                light);
      gfx::tri(at(c, s, -0.05f, -0.3f), at(c, s, 0.05f, -0.3f), at(c, s, 0, -0.425f), light);
      cell(c, s, -0.21f, 0.15f, 0.42f, 0.07f, col);
      cell(c, s, -0.04f, 0.22f, 0.08f, 0.18f, dim);
      break;
    case SkillIcon::Swiftness:
      cell(c, s, -0.4f, -0.21f, 0.25f, 0.06f, gfx::alpha(col, 0.7f));
      cell(c, s, -0.4f, -0.03f, 0.19f, 0.06f, gfx::alpha(col, 0.7f));
      cell(c, s, -0.4f, 0.15f, 0.25f, 0.06f, gfx::alpha(col, 0.7f));
      line(0, -0.275f, 0.3f, 0, 0.12f, col);
      line(0.3f, 0, 0, 0.275f, 0.12f, col);
      break;
    case SkillIcon::RapidFire:
      for (float cx : {-0.25f, 0.0f, 0.25f}) {
        cell(c, s, cx - 0.07f, -0.1f, 0.14f, 0.35f, col);
        gfx::circle(at(c, s, cx, -0.1f), 0.07f * s, light);
      }
      break;
    case SkillIcon::Vampirism:
      gfx::circle(at(c, s, 0, 0.1f), 0.24f * s, col);
      gfx::tri(at(c, s, -0.21f, 0), at(c, s, 0.21f, 0), at(c, s, 0, -0.425f), col);
      gfx::circle(at(c, s, -0.08f, 0.125f), 0.06f * s, light);
      break;
    case SkillIcon::Aegis:
      shieldShape(c, s, dim, col);
      gfx::polyLines(at(c, s, 0, -0.025f), 6, 0.14f * s, 0, 0.04f * s, light);
      break;
    case SkillIcon::LongDash:
      cell(c, s, -0.4f, -0.04f, 0.09f, 0.08f, gfx::alpha(col, 0.4f));
      cell(c, s, -0.24f, -0.04f, 0.09f, 0.08f, gfx::alpha(col, 0.6f));
      cell(c, s, -0.08f, -0.04f, 0.09f, 0.08f, gfx::alpha(col, 0.8f));
      gfx::tri(at(c, s, 0.05f, -0.25f), at(c, s, 0.05f, 0.25f), at(c, s, 0.4f, 0), col);
      break;
    case SkillIcon::StunPulse: stunPulse(c, s, col, light); break;
    case SkillIcon::ArcLightning:
      for (float w : {0.12f, 0.045f}) {
        // Both passes draw the same three segments, and the width tells them apart: the wide first
        // pass is col, the narrow second one light on top.
        const gfx::Color k = w > 0.1f ? col : light;
        line(0.125f, -0.425f, -0.15f, 0, w, k);
        line(-0.15f, 0, 0.075f, 0, w, k);
        line(0.075f, 0, -0.125f, 0.425f, w, k);
      }
      break;
    case SkillIcon::FieldRation: fieldRation(c, s, col, light); break;
    case SkillIcon::ShieldCell: shieldCell(c, s, col, dim); break;
    default: break;
  }
}

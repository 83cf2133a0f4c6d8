// Item and skill icons and the colours of rarities, shared by the world's
// pickups and figures, the HUD and the gear screen. Sizes and centres are in
// the caller's units.
#pragma once

#include <cstdint>
#include <string>

#include "core/items.h"
#include "platform/gfx.h"

// The look of one worn gear piece; all zero for an empty piece.
struct GearLook {
  bool worn = false;
  gfx::Color shade = 0;
  gfx::Color accent = 0;
  int pattern = 0;  // 0-3
  int tier = 0;     // 0 for levels 1-4, 1 for 5-8, 2 for 9-10
  std::uint8_t role = 0;
};

enum class SkillIcon : std::uint8_t {
  Overdrive = 0,
  Bulwark,
  MendingBeam,
  FragGrenade,
  Fortify,
  Renewal,
  Vitality,
  Might,
  Swiftness,
  RapidFire,
  Vampirism,
  Aegis,
  LongDash,
  StunPulse,
  ArcLightning,
  FieldRation,
  ShieldCell,
};

gfx::Color rarityColor(int rarity);
gfx::Color bagColor(zor::BagRarity rarity);
gfx::Color itemColor(const zor::Item& item);
std::string itemLabel(const zor::Item& item);
GearLook gearLook(const zor::GearItem& gear);
void drawItemIcon(zor::Vec2 centre, float size, const zor::Item& item);
void drawGearIcon(zor::Vec2 centre, float size, const zor::GearItem& gear);
void drawBagIcon(zor::Vec2 centre, float size, const zor::BagItem& bag);
void drawSkillIcon(SkillIcon icon, zor::Vec2 centre, float size, gfx::Color c);

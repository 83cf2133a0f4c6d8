// Item and skill icons and rarity colours. Empty for now.
#include "render/icons.h"

gfx::Color rarityColor(int) { return 0; }
gfx::Color bagColor(zor::BagRarity) { return 0; }
gfx::Color itemColor(const zor::Item&) { return 0; }
std::string itemLabel(const zor::Item&) { return {}; }
GearLook gearLook(const zor::GearItem&) { return {}; }
void drawItemIcon(zor::Vec2, float, const zor::Item&) {}
void drawGearIcon(zor::Vec2, float, const zor::GearItem&) {}
void drawBagIcon(zor::Vec2, float, const zor::BagItem&) {}
void drawSkillIcon(SkillIcon, zor::Vec2, float, gfx::Color) {}

// The gear screen's pictures, shared by the golden hashes (a hand-built
// view) and gear_frame (a real local game): a well-used loadout with a full
// 16-slot bag, and three views of the panels with the mouse resting on
// something that has a tooltip.
#pragma once

#include <vector>

#include "core/items.h"
#include "core/player.h"
#include "hud/gear_ui.h"
#include "net/snapshot.h"

namespace zor::test {

struct Loadout {
  GearItem worn[kGearSlots];
  BagItem bag{16, BagRarity::Epic};
  std::vector<Item> carried;
  Skill skills[kSkills] = {};
  u32 coins = 90;  // short of a few prices
  u16 boughtOnce = 0;
};

inline GearItem loadoutPiece(GearSlot slot, int level, Rarity rarity, Affix affix = Affix::None, bool issued = false) {
  GearItem g;
  g.slot = slot;
  g.rarity = rarity;
  g.level = static_cast<u8>(level);
  g.affix = affix;
  g.issued = issued;
  return g;
}

inline Loadout gearLoadout() {
  Loadout l;
  l.worn[0] = loadoutPiece(GearSlot::Headgear, 3, Rarity::Quality);
  l.worn[1] = loadoutPiece(GearSlot::Vest, 4, Rarity::Epic, Affix::Might);
  l.worn[2] = loadoutPiece(GearSlot::ShieldGenerator, 2, Rarity::Basic, Affix::None, true);
  l.worn[4] = loadoutPiece(GearSlot::Boots, 3, Rarity::Basic);
  l.carried = {
      Item::of(loadoutPiece(GearSlot::Headgear, 5, Rarity::Epic, Affix::Precision)),
      Item::of(loadoutPiece(GearSlot::Vest, 2, Rarity::Basic)),
      Item::of(loadoutPiece(GearSlot::Pants, 3, Rarity::Quality)),
      Item::of(BagItem{12, BagRarity::Rare}),
      Item::of(Consumable::FieldRation, 7),
      Item::of(Consumable::ShieldCell, 3),
      Item::of(loadoutPiece(GearSlot::Boots, 4, Rarity::Epic, Affix::Swiftness)),
      Item::of(loadoutPiece(GearSlot::ShieldGenerator, 3, Rarity::Quality, Affix::None)),
      Item::of(loadoutPiece(GearSlot::Headgear, 1, Rarity::Basic, Affix::None, true)),
      Item::of(BagItem{8, BagRarity::Uncommon}),
      Item::of(loadoutPiece(GearSlot::Vest, 6, Rarity::Epic, Affix::Vitality)),
      Item::of(loadoutPiece(GearSlot::Pants, 1, Rarity::Basic)),
      Item::of(Consumable::FieldRation, 20),
      Item::of(loadoutPiece(GearSlot::Boots, 2, Rarity::Quality)),
      Item::of(loadoutPiece(GearSlot::ShieldGenerator, 5, Rarity::Epic, Affix::Barrier)),
      Item::of(loadoutPiece(GearSlot::Headgear, 4, Rarity::Basic)),
  };
  l.skills[static_cast<int>(SkillId::Vitality)] = {0, 2};
  l.skills[static_cast<int>(SkillId::RapidFire)] = {1, 1};
  l.skills[static_cast<int>(SkillId::LongDash)] = {1, 2};
  l.skills[static_cast<int>(SkillId::StunPulse)] = {2, 3};
  return l;
}

// Into a hand-built view's own block (the world would count the stacks).
inline void applyLoadout(const Loadout& l, SnapSelf& self) {
  for (int i = 0; i < kGearSlots; ++i) self.worn[i] = l.worn[i].pack();
  self.wornBag = l.bag.pack();
  self.bag.clear();
  self.rations = self.shieldCells = 0;
  for (const Item& it : l.carried) {
    self.bag.push_back(it.pack());
    if (it.kind != ItemKind::Consumables) continue;
    (it.consumable == Consumable::FieldRation ? self.rations : self.shieldCells) += it.count;
  }
  for (int i = 0; i < kSkills; ++i) self.skills[i] = l.skills[i];
  self.coins = l.coins;
  self.boughtOnce = l.boughtOnce;
  self.maxHp = 186;
  self.maxShield = 74;
}

// Into a world's player; the world recomputes its gear stats and health.
inline void applyLoadout(const Loadout& l, Player& p) {
  for (int i = 0; i < kGearSlots; ++i) p.worn[i] = l.worn[i];
  p.wornBag = l.bag;
  p.bag = l.carried;
  for (int i = 0; i < kSkills; ++i) p.skills[i] = l.skills[i];
  p.coins = l.coins;
  p.boughtOnce = l.boughtOnce;
}

struct GearView {
  const char* name;
  int level;
  bool character;
  bool trade;
  u16 boughtOnce;
  // Where the mouse rests, in points of a window `width` points wide.
  Vec2 (*mouse)(float s, int width);
};

// - character: CHARACTER, POWERUPS and INVENTORY, a carried helmet's tooltip
//   set against the worn one;
// - trade10: level 1's ten rows and the inventory, a stock vest's tooltip;
// - trade11: level 3's eleven rows with the first sold, the bag row's tooltip.
inline const GearView kGearViews[] = {
    {"character", 3, true, false, 0,
     [](float s, int width) { return Vec2{width - 326 * s + 16 * s + 31 * s, 208 * s + 31 * s}; }},
    {"trade10", 1, false, true, 0, [](float s, int) { return Vec2{205 * s, (168 + 50 + 22) * s}; }},
    {"trade11", 3, false, true, 1, [](float s, int) { return Vec2{230 * s, (168 + 10 * 45 + 19) * s}; }},
};

inline void openPanels(const GearView& v, GearUi& gear) {
  gear.characterOpen = v.character;
  gear.tradeOpen = v.trade;
  gear.bagOpen = true;
  gear.showPowerups = true;
}

}  // namespace zor::test

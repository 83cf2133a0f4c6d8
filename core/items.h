// Gear, bags and consumable stacks, their 16-bit codes, and the item economy
// shared by the world, the server and the gear screen. Everything here is a
// pure function over plain records; decoding accepts any code.
#pragma once

#include <string>
#include <vector>

#include "core/rng.h"
#include "core/tables.h"

namespace zor {

enum class GearSlot : u8 { Headgear = 0, Vest = 1, ShieldGenerator = 2, Pants = 3, Boots = 4 };
enum class Rarity : u8 { Basic = 0, Quality = 1, Epic = 2 };
enum class Affix : u8 { None = 0, Vitality, Barrier, Plating, Might, Precision, Flow, Swiftness };
enum class BagRarity : u8 { Common = 0, Uncommon = 1, Rare = 2, Epic = 3 };
enum class Consumable : u8 { FieldRation = 0, ShieldCell = 1 };
enum class Debuff : u8 { Weakened = 0, Slowed = 1, Exposed = 2 };
enum class ItemKind : u8 { None = 0, Gear = 1, Bag = 2, Consumables = 3 };
enum class StockKind : u8 { Gear = 0, Medic = 1, Ammo = 2, Upgrade = 3, Ration = 4, ShieldCell = 5, Bag = 6 };

inline constexpr int kGearSlots = 5;
inline constexpr int kDebuffs = 3;
inline constexpr int kStackMax = 20;

// Defaults are the empty piece; level 0 means no piece.
struct GearItem {
  GearSlot slot = GearSlot::Vest;
  Rarity rarity = Rarity::Basic;
  PlayerClass role = PlayerClass::Dps;
  u8 level = 0;
  Affix affix = Affix::None;
  bool issued = false;  // issued kit sells for nothing

  bool empty() const { return level == 0; }
  // 0 for an empty piece or one with a field out of range.
  u16 pack() const;
  static GearItem unpack(u16 code);
  bool operator==(const GearItem&) const = default;
};

// Defaults are the empty (invalid) bag.
struct BagItem {
  u8 slots = 0;
  BagRarity rarity = BagRarity::Common;

  bool valid() const { return slots >= 4 && slots <= 16 && slots % 2 == 0 && static_cast<u8>(rarity) <= 3; }
  u8 pack() const;
  static BagItem unpack(u8 code);
  bool operator==(const BagItem&) const = default;
};

// Counts whenever a player's worn bag is invalid.
inline constexpr BagItem kStarterBag{4, BagRarity::Common};

struct Item {
  ItemKind kind = ItemKind::None;
  GearItem gear;
  BagItem bag;
  Consumable consumable = Consumable::FieldRation;
  u8 count = 0;

  bool empty() const { return kind == ItemKind::None; }
  u16 pack() const;
  static Item unpack(u16 code);
  static Item of(const GearItem& gear);
  static Item of(const BagItem& bag);
  static Item of(Consumable type, int count);
  bool operator==(const Item&) const = default;
};

struct GearStats {
  f32 health = 0;
  f32 shield = 0;
  f32 armour = 0;
  f32 power = 0;
  f32 crit = 0;
  f32 energyRegen = 0;
  f32 speed = 0;
};

struct ShopEntry {
  StockKind kind = StockKind::Gear;
  GearItem gear;
  BagItem bag;
  UpgradeId upgrade = UpgradeId::Damage;
  i32 price = 0;
  bool once = false;  // one purchase per level
};

// What an online account keeps of a player between visits.
struct AccountProps {
  BagItem bag;
  u32 coins = 0;
  u32 rations = 0;
  u32 cells = 0;
};

GearStats gearStats(const GearItem& g);
f32 gearScore(const GearItem& g, PlayerClass cls);

u32 gearPrice(const GearItem& g);
u32 gearSellValue(const GearItem& g);
int upgradePrice(int level);
int consumablePrice(int level);
// kept: online, where the bag stays with the account.
u32 bagPrice(const BagItem& bag, bool kept);
int sellValue(const Item& item);
int levelBagSlots(int level);

// One draw for the slot, a second one for the affix of an Epic piece.
GearItem rollGear(Rng& rng, int level, Rarity rarity, PlayerClass cls);
// The terminal's offers in the order Buy actions index them.
std::vector<ShopEntry> shopStock(u32 mapSeed, int level, PlayerClass cls, bool online);

const char* slotName(GearSlot slot);
const char* rarityName(Rarity rarity);
const char* affixName(Affix affix);
const char* debuffName(Debuff debuff);
const char* bagRarityName(BagRarity rarity);
const char* consumableName(Consumable type);
std::string gearName(const GearItem& g);
std::string bagName(const BagItem& b);
std::string itemName(const Item& item);

}  // namespace zor

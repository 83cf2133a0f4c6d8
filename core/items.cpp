/*
 * Turns gear, bags and consumable stacks into 16-bit codes and back, and derives their stats,
 * scores, prices, shop stock and display names. The top two bits of an Item code choose the kind:
 * 0 gear, 1 bag, 2 consumable stack, 3 nothing. Out-of-range input packs to 0 and decodes to an
 * empty item, and no valid item packs to 0, so code 0 stands for no item. Stats and prices depend
 * only on an item's fields and level. shopStock takes its variety from the map seed, and rollGear
 * from the Rng it is passed.
 */
#include "core/items.h"

#include <algorithm>

namespace zor {
namespace {

// Bag codes are 0x4000 plus the 8-bit BagItem code. Only the first 0x40 codes of this block
// decode, because BagItem::unpack rejects 0x40 and up.
constexpr u16 kBagBase = 0x4000;
constexpr u16 kBagLast = 0x40FF;
// Stack codes are 0x8000 + count * 4 + type. The 0x7F ceiling allows two type bits and counts up
// to 31.
constexpr u16 kStackBase = 0x8000;
constexpr u16 kStackLast = 0x807F;
constexpr int kMaxLevel = 10;

// Per-level base stats by slot and role, before level and rarity scaling.
constexpr GearStats kBaseStats[kGearSlots][kClasses] = {
    {{2, 0, 0, 0, 0.015f, 0, 0}, {2, 0, 3, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0.05f, 0}},
    {{6, 0, 2, 0.015f, 0, 0, 0}, {9, 0, 4, 0, 0, 0, 0}, {6, 0, 2, 0.015f, 0, 0, 0}},
    {{0, 5, 0, 0.01f, 0, 0, 0}, {0, 8, 1.5f, 0, 0, 0, 0}, {0, 5, 0, 0, 0, 0.02f, 0}},
    {{4, 0, 1.5f, 0.005f, 0, 0, 0}, {6, 0, 3, 0, 0, 0, 0}, {4, 0, 1.5f, 0, 0, 0.02f, 0}},
    {{0, 0, 0, 0, 0.005f, 0, 0.008f}, {0, 0, 1.5f, 0, 0, 0, 0.008f}, {0, 0, 0, 0, 0, 0.02f, 0.008f}},
};
// Multiplies the base stats, indexed by raw rarity: Basic, Quality, Epic.
constexpr f32 kRarityFactor[3] = {1.0f, 1.3f, 1.6f};

// Bag prices by size, 4 to 16 slots.
constexpr u32 kKeptBagPrice[7] = {20, 150, 600, 9000, 30000, 45000, 60000};
// Both price tables are indexed by bagSizeIndex. shopStock uses the kept table when its online
// flag is set, and every sale value uses the fresh table.
constexpr u32 kFreshBagPrice[7] = {10, 60, 250, 1200, 3000, 4500, 6000};

constexpr const char* kSlotNames[5] = {"Headgear", "Vest", "Shield Generator", "Pants", "Boots"};
constexpr const char* kRarityNames[3] = {"Basic", "Quality", "Epic"};
// Indexed by the raw Affix value. Entry 0 belongs to no affix and gives an empty suffix.
constexpr const char* kAffixNames[8] = {"",           "of Vitality",  "of the Barrier", "of Plating",
                                        "of Might",   "of Precision", "of Flow",        "of Swiftness"};
constexpr const char* kDebuffNames[3] = {"WEAKENED", "SLOWED", "EXPOSED"};
constexpr const char* kBagRarityNames[4] = {"Common", "Uncommon", "Rare", "Epic"};
constexpr const char* kRoleWords[3] = {"Striker", "Bulwark", "Medic"};
constexpr const char* kPieceWords[3][5] = {
    {"Visor", "Vest", "Shield Cell", "Trousers", "Boots"},
    {"Helmet", "Plate", "Shield Core", "Legguards", "Greaves"},
    {"Hood", "Coat", "Shield Coil", "Slacks", "Shoes"},
};
constexpr const char* kBagSizeWords[7] = {"Pouch",           "Satchel",    "Rucksack", "Field Pack",
                                          "Expedition Pack", "Cargo Pack", "Hauler"};

template <class E>
constexpr u8 raw(E e) {
  return static_cast<u8>(e);
}

int clampLevel(int level) { return std::clamp(level, 1, kMaxLevel); }

// Raw roles above 2 fall back to Dps, so rolled and stocked gear carries a role that
// GearItem::pack accepts.
PlayerClass gearRole(PlayerClass cls) { return raw(cls) > 2 ? PlayerClass::Dps : cls; }

// Prices scale the raw level, which callers may pass out of range: wrap
// instead of overflowing.
i32 scaled(int level, u32 factor) { return static_cast<i32>(static_cast<u32>(level) * factor); }

// Maps 4 slots to 0 and 16 slots to 6, the range of the bag tables. Callers check valid() first.
int bagSizeIndex(const BagItem& bag) { return bag.slots / 2 - 2; }

}  // namespace

// Layout: slot in bits 0-2, rarity in 3-4, role in 5-6, level in 7-10, and an extra field in
// 11-13. The extra field holds the affix on Epic gear and 1 for issued Basic gear; otherwise it
// stays 0. Example: Quality, slot 2, role 1, level 5 gives 2 + 8 + 32 + 640 = 682. Bits 14-15 stay
// clear so Item::unpack reads the code as gear, and a level of at least 1 keeps it nonzero.
u16 GearItem::pack() const {
  if (level == 0 || level > kMaxLevel || raw(slot) > 4 || raw(rarity) > 2 || raw(role) > 2) return 0;
  u32 x = 0;
  if (rarity == Rarity::Epic) {
    if (raw(affix) > 7) return 0;
    x = raw(affix);
  } else if (rarity == Rarity::Basic && issued) {
    x = 1;
  }
  return static_cast<u16>(raw(slot) | raw(rarity) << 3 | raw(role) << 5 | u32{level} << 7 | x << 11);
}

GearItem GearItem::unpack(u16 code) {
  const u32 slot = code & 7;
  const u32 rarity = (code >> 3) & 3;
  const u32 role = (code >> 5) & 3;
  const u32 level = (code >> 7) & 15;
  const u32 x = (code >> 11) & 7;
  // A stray high bit, or any field past its range, decodes as empty rather than being clamped.
  if ((code & 0xC000) != 0 || role == 3 || rarity == 3 || slot > 4 || level == 0 || level > kMaxLevel) return {};
  const bool epic = rarity == raw(Rarity::Epic);
  const bool issuedFlag = rarity == raw(Rarity::Basic) && x == 1;
  // A nonzero extra field is accepted only as an Epic affix or as Basic's issued value 1.
  if (!epic && x != 0 && !issuedFlag) return {};
  GearItem g;
  g.slot = static_cast<GearSlot>(slot);
  g.rarity = static_cast<Rarity>(rarity);
  g.role = static_cast<PlayerClass>(role);
  g.level = static_cast<u8>(level);
  g.affix = epic ? static_cast<Affix>(x) : Affix::None;
  g.issued = issuedFlag;
  return g;
}

// Half the slot count goes in the low nibble and the rarity above it. A rarity-2 bag with 10 slots
// is 5 | 2 << 4 = 0x25, which Item::pack stores as 0x4025.
u8 BagItem::pack() const {
  if (!valid()) return 0;
  return static_cast<u8>(slots / 2 | raw(rarity) << 4);
}

BagItem BagItem::unpack(u8 code) {
  const int slots = (code & 15) * 2;
  // Accepts nibbles 2 to 8 (4 to 16 slots) with any rarity 0-3. Any code of 0x40 or more yields an
  // empty bag.
  if (slots < 4 || slots > 16 || code >= 0x40) return {};
  return {static_cast<u8>(slots), static_cast<BagRarity>((code >> 4) & 3)};
}

u16 Item::pack() const {
  switch (kind) {
    case ItemKind::None:
      return 0;
    case ItemKind::Gear:
      return gear.pack();
    case ItemKind::Bag:
      return bag.valid() ? static_cast<u16>(kBagBase + bag.pack()) : 0;
    case ItemKind::Consumables:
      if (raw(consumable) > 1 || count < 1 || count > kStackMax) return 0;
      // Example: 5 of the type with raw value 1 gives 0x8000 + 20 + 1 = 0x8015.
      return static_cast<u16>(kStackBase + (count << 2) + raw(consumable));
  }
  return 0;
}

Item Item::unpack(u16 code) {
  // Codes past a kind's last valid value are rejected before the payload is read.
  switch (code >> 14) {
    case 0:
      return of(GearItem::unpack(code));
    case 1:
      if (code > kBagLast) return {};
      return of(BagItem::unpack(static_cast<u8>(code & 0xFF)));
    case 2:
      if (code > kStackLast) return {};
      // Item::of rechecks type and count, so a type of 2 or 3, or a count of 0, comes back empty.
      return of(static_cast<Consumable>(code & 3), (code >> 2) & 31);
    default:
      return {};
  }
}

// Empty gear leaves the default Item, so gear codes that fail to decode end as no item.
Item Item::of(const GearItem& gear) {
  Item item;
  if (gear.empty()) return item;
  item.kind = ItemKind::Gear;
  item.gear = gear;
  return item;
}

Item Item::of(const BagItem& bag) {
  Item item;
  if (!bag.valid()) return item;
  item.kind = ItemKind::Bag;
  item.bag = bag;
  return item;
}

Item Item::of(Consumable type, int count) {
  Item item;
  if (raw(type) > 1 || count < 1 || count > kStackMax) return item;
  item.kind = ItemKind::Consumables;
  item.consumable = type;
  item.count = static_cast<u8>(count);
  return item;
}

// Each stat is base × level × rarity factor. For example, slot 1 for role 1 at level 5 Quality has
// health 9 × 5 × 1.3 = 58.5 and armour 4 × 5 × 1.3 = 26. The modulo indexes keep out-of-range enum
// values inside the tables.
GearStats gearStats(const GearItem& g) {
  GearStats s;
  if (g.empty()) return s;
  const f32 lv = static_cast<f32>(g.level);
  const f32 k = kRarityFactor[raw(g.rarity) % 3];
  const GearStats& b = kBaseStats[raw(g.slot) % kGearSlots][raw(g.role) % kClasses];
  s.health = b.health * lv * k;
  s.shield = b.shield * lv * k;
  s.armour = b.armour * lv * k;
  s.power = b.power * lv * k;
  s.crit = b.crit * lv * k;
  s.energyRegen = b.energyRegen * lv * k;
  s.speed = b.speed * lv * k;
  // The affix bonus ignores rarity.
  switch (g.affix) {
    // A level-5 Vitality piece adds 20 health on top of its scaled base.
    case Affix::Vitality: s.health += 4.0f * lv; break;
    case Affix::Barrier: s.shield += 4.0f * lv; break;
    case Affix::Plating: s.armour += 2.0f * lv; break;
    case Affix::Might: s.power += 0.012f * lv; break;
    case Affix::Precision: s.crit += 0.012f * lv; break;
    case Affix::Flow: s.energyRegen += 0.03f * lv; break;
    case Affix::Swiftness: s.speed += 0.005f * lv; break;
    default: break;
  }
  return s;
}

// Folds the stats into one number for comparing pieces. Armour weighs more for Tank and crit more
// for Dps, and energy regen counts nothing for Dps.
f32 gearScore(const GearItem& g, PlayerClass cls) {
  const GearStats s = gearStats(g);
  const f32 armourWeight = cls == PlayerClass::Tank ? 2.5f : 1.5f;
  const f32 critWeight = cls == PlayerClass::Dps ? 600.0f : 250.0f;
  const f32 energyWeight = cls == PlayerClass::Dps ? 0.0f : 200.0f;
  return s.health + 0.8f * s.shield + s.armour * armourWeight + 600.0f * s.power + s.crit * critWeight +
         s.energyRegen * energyWeight + 400.0f * s.speed;
}

u32 gearPrice(const GearItem& g) {
  if (g.empty()) return 0;
  const u32 level = g.level;
  // Quality's 87.5 per level is computed as 175 * level / 2 in integers, so level 3 costs 262.
  switch (raw(g.rarity) % 3) {
    case 0: return 35 * level;
    case 1: return 175 * level / 2;
    default: return 210 * level;
  }
}

u32 gearSellValue(const GearItem& g) {
  if (g.issued || g.empty()) return 0;
  // Thirty percent rounded down, but at least 1: a level-3 Basic piece priced 105 sells for 31.
  // Issued gear sells for nothing.
  return std::max<u32>(1, 3 * gearPrice(g) / 10);
}

int upgradePrice(int level) {
  // Done in u32 so negative levels wrap instead of overflowing signed arithmetic. Level 4 costs 4
  // × (100 + 75) = 700.
  const u32 n = static_cast<u32>(level);
  return static_cast<int>(n * (25 * n + 75));
}

// Levels below 1 price as level 1.
int consumablePrice(int level) { return scaled(std::max(level, 1), 6); }

u32 bagPrice(const BagItem& bag, bool kept) {
  if (!bag.valid()) return 0;
  return kept ? kKeptBagPrice[bagSizeIndex(bag)] : kFreshBagPrice[bagSizeIndex(bag)];
}

int sellValue(const Item& item) {
  switch (item.kind) {
    case ItemKind::Consumables:
      return 2 * item.count;
    case ItemKind::Bag:
      // Bags sell at 30% of the fresh price, so a 10-slot bag (fresh price 1200) sells for 360.
      return static_cast<int>(std::max<u32>(1, 3 * bagPrice(item.bag, false) / 10));
    case ItemKind::Gear:
      return static_cast<int>(gearSellValue(item.gear));
    default:
      return 0;
  }
}

// Clamped level minus 1, rounded down to even, plus 4: levels 1-2 give 4 slots, 3-4 give 6, and
// 9-10 give 12.
int levelBagSlots(int level) { return ((clampLevel(level) - 1) & ~1) + 4; }

// Draws the slot, then the affix. Reordering the draws changes what a given Rng state yields. Epic
// affixes fall in 1-7, never None.
GearItem rollGear(Rng& rng, int level, Rarity rarity, PlayerClass cls) {
  GearItem g;
  g.slot = static_cast<GearSlot>(rng.below(5));
  if (rarity == Rarity::Epic) g.affix = static_cast<Affix>(rng.below(7) + 1);
  g.rarity = rarity;
  g.role = gearRole(cls);
  g.level = static_cast<u8>(clampLevel(level));
  g.issued = false;
  return g;
}

// Stock is five Basic pieces, one per slot, then medic, ammo, one upgrade, ration and shield cell,
// and from level 3 a bag: ten or eleven entries. Gear and bag use the clamped level, while the
// medic, ammo, upgrade and consumable prices use the raw level.
std::vector<ShopEntry> shopStock(u32 mapSeed, int level, PlayerClass cls, bool online) {
  const int lv = clampLevel(level);
  std::vector<ShopEntry> stock;
  stock.reserve(11);
  for (int slot = 0; slot < kGearSlots; ++slot) {
    ShopEntry e;
    e.kind = StockKind::Gear;
    e.gear.slot = static_cast<GearSlot>(slot);
    e.gear.rarity = Rarity::Basic;
    e.gear.role = gearRole(cls);
    e.gear.level = static_cast<u8>(lv);
    e.price = static_cast<i32>(gearPrice(e.gear));
    e.once = true;
    stock.push_back(e);
  }
  ShopEntry medic;
  medic.kind = StockKind::Medic;
  medic.price = scaled(level, 8);
  stock.push_back(medic);

  ShopEntry ammo;
  ammo.kind = StockKind::Ammo;
  ammo.price = scaled(level, 10);
  stock.push_back(ammo);

  // Seeded by the map alone, so every player sees the same upgrade.
  ShopEntry upgrade;
  upgrade.kind = StockKind::Upgrade;
  upgrade.upgrade = static_cast<UpgradeId>(mixSeed(mapSeed, static_cast<u32>(level) + 20745u) % kUpgrades);
  upgrade.price = upgradePrice(level);
  upgrade.once = true;
  stock.push_back(upgrade);

  ShopEntry ration;
  ration.kind = StockKind::Ration;
  ration.price = consumablePrice(level);
  stock.push_back(ration);

  ShopEntry cell;
  cell.kind = StockKind::ShieldCell;
  cell.price = consumablePrice(level);
  stock.push_back(cell);

  // True from level 3 on, where levelBagSlots first exceeds 4.
  if (((lv - 1) & ~1) != 0) {
    ShopEntry bag;
    bag.kind = StockKind::Bag;
    bag.bag.slots = static_cast<u8>(levelBagSlots(level));
    // The 6-slot bag of levels 3-4 is Common and larger ones are Rare. Online shops charge the
    // kept price.
    bag.bag.rarity = bag.bag.slots == 6 ? BagRarity::Common : BagRarity::Rare;
    bag.price = static_cast<i32>(bagPrice(bag.bag, online));
    bag.once = true;
    stock.push_back(bag);
  }
  return stock;
}

const char* slotName(GearSlot slot) { return kSlotNames[raw(slot) % 5]; }
const char* rarityName(Rarity rarity) { return kRarityNames[raw(rarity) % 3]; }
// The & 7 and & 3 masks keep any raw value inside the 8- and 4-entry tables. The neighbouring
// functions use modulo for the same purpose.
const char* affixName(Affix affix) { return kAffixNames[raw(affix) & 7]; }
const char* debuffName(Debuff debuff) { return kDebuffNames[raw(debuff) % 3]; }
const char* bagRarityName(BagRarity rarity) { return kBagRarityNames[raw(rarity) & 3]; }

const char* consumableName(Consumable type) {
  return type == Consumable::ShieldCell ? "Shield cell" : "Field ration";
}

// Role word, then that role's word for the slot, then the affix suffix. Role 1, slot 1 with Might
// reads "Bulwark Plate of Might".
std::string gearName(const GearItem& g) {
  if (g.empty()) return {};
  const int role = raw(g.role) % 3;
  std::string name = kRoleWords[role];
  name += ' ';
  name += kPieceWords[role][raw(g.slot) % 5];
  if (g.affix != Affix::None) {
    name += ' ';
    name += affixName(g.affix);
  }
  return name;
}

// A rarity-2 bag with 10 slots reads "Rare Field Pack".
std::string bagName(const BagItem& b) {
  if (!b.valid()) return {};
  std::string name = bagRarityName(b.rarity);
  name += ' ';
  name += kBagSizeWords[bagSizeIndex(b)];
  return name;
}

std::string itemName(const Item& item) {
  switch (item.kind) {
    case ItemKind::Gear: return gearName(item.gear);
    case ItemKind::Bag: return bagName(item.bag);
    case ItemKind::Consumables: return consumableName(item.consumable);
    default: return {};
  }
}

}  // namespace zor

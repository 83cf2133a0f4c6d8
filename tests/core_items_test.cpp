/*
 * Tests the 16-bit item codes, gear stats and scores, prices, shop stock and names. The exhaustive
 * tests walk every code and require that it either decodes to the empty Item and packs to 0, or
 * round-trips exactly inside its kind's range. The rest pin worked values. rollGear's random draws
 * are replayed on a copied Rng, and shopStock's upgrade pick is recomputed with an independent
 * hash.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/items.h"

namespace zor {
namespace {

// Builds a GearItem field by field with no validation, so tests can also hand pack() an
// out-of-range slot, rarity, role, level or affix.
GearItem piece(GearSlot slot, Rarity rarity, PlayerClass role, int level, Affix affix = Affix::None,
               bool issued = false) {
  GearItem g;
  g.slot = slot;
  g.rarity = rarity;
  g.role = role;
  g.level = static_cast<u8>(level);
  g.affix = affix;
  g.issued = issued;
  return g;
}

TEST(Items, EveryCodeDecodesToAValidItemOrTheEmptyOne) {
  int gear = 0, bags = 0, stacks = 0;
  for (u32 c = 0; c <= 0xFFFF; ++c) {
    const u16 code = static_cast<u16>(c);
    const Item item = Item::unpack(code);
    const u16 back = item.pack();
    // A code that decodes to nothing must give exactly the default Item, so an invalid code leaves
    // no stray fields behind.
    if (back == 0) {
      ASSERT_EQ(item, Item{}) << std::hex << code;
      continue;
    }
    // Every other code must repack to itself, which makes decoding one-to-one on the valid codes.
    ASSERT_EQ(back, code) << std::hex << code;
    // Codes from 0xC000 up, and the unused parts of each range, must end in the back == 0 branch
    // above, since no case here accepts them.
    switch (item.kind) {
      case ItemKind::Gear:
        ASSERT_LT(code, 0x4000);
        ASSERT_GE(item.gear.level, 1);
        ASSERT_LE(item.gear.level, 10);
        ++gear;
        break;
      case ItemKind::Bag:
        ASSERT_TRUE(code >= 0x4000 && code <= 0x40FF) << std::hex << code;
        ASSERT_TRUE(item.bag.valid());
        ++bags;
        break;
      case ItemKind::Consumables:
        ASSERT_TRUE(code >= 0x8000 && code <= 0x807F) << std::hex << code;
        ASSERT_TRUE(item.count >= 1 && item.count <= 20);
        ++stacks;
        break;
      default:
        FAIL() << "kind None with a nonzero code " << std::hex << code;
    }
  }
  // 5 slots x 3 roles x 10 levels x (2 Basic + 1 Quality + 8 Epic variants);
  // 7 bag sizes x 4 rarities; 2 types x 20 counts.
  EXPECT_EQ(gear, 5 * 3 * 10 * 11);
  EXPECT_EQ(bags, 7 * 4);
  EXPECT_EQ(stacks, 2 * 20);
}

TEST(Items, GearAndBagDecodersAloneRoundTripOrGiveTheEmptyValue) {
  // Each decoder used alone keeps the same rule: whatever the other bits hold, a code either
  // round-trips or gives that type's default value.
  for (u32 c = 0; c <= 0xFFFF; ++c) {
    const GearItem g = GearItem::unpack(static_cast<u16>(c));
    const u16 back = g.pack();
    ASSERT_TRUE(back == c || (back == 0 && g == GearItem{})) << std::hex << c;
  }
  for (u32 b = 0; b <= 0xFF; ++b) {
    const BagItem bag = BagItem::unpack(static_cast<u8>(b));
    const u8 back = bag.pack();
    ASSERT_TRUE(back == b || (back == 0 && bag == BagItem{})) << std::hex << b;
  }
}

TEST(Items, TheFlagBitsHoldTheAffixOnlyForEpicAndIssuedOnlyForBasic) {
  const GearItem epic = piece(GearSlot::Vest, Rarity::Epic, PlayerClass::Tank, 4, Affix::Flow, true);
  // Bits 11 to 13 of a gear code hold one shared field. For Epic it carries the affix, and Flow
  // packs as 6. The issued flag is dropped, as the unpacked piece shows.
  EXPECT_EQ((epic.pack() >> 11) & 7, 6);
  EXPECT_EQ(GearItem::unpack(epic.pack()), piece(GearSlot::Vest, Rarity::Epic, PlayerClass::Tank, 4, Affix::Flow));

  const GearItem quality = piece(GearSlot::Boots, Rarity::Quality, PlayerClass::Dps, 2, Affix::None, true);
  // A Quality piece stores neither affix nor issued, so the field is 0 and issued reads back
  // false.
  EXPECT_EQ((quality.pack() >> 11) & 7, 0);
  EXPECT_FALSE(GearItem::unpack(quality.pack()).issued);

  const GearItem issued = piece(GearSlot::Headgear, Rarity::Basic, PlayerClass::Dps, 1, Affix::None, true);
  // For Basic the field carries issued: 0x0880 shifted right by 11 leaves 1.
  EXPECT_EQ(issued.pack(), 0x0880);
  EXPECT_EQ(GearItem::unpack(0x0880), issued);

  // An Epic piece without an affix is still a piece.
  const GearItem plain = piece(GearSlot::Pants, Rarity::Epic, PlayerClass::Healer, 7);
  EXPECT_EQ(Item::unpack(plain.pack()).gear, plain);
}

// Each listed code lies below 0x4000 yet is rejected, so both decoders must return the empty value
// rather than some nearby piece.
TEST(Items, MalformedGearCodesDecodeToTheEmptyItem) {
  for (u16 code : {0x0788, 0x00E0, 0x0098, 0x0085, 0x1080, 0x0584, 0x0000, 0x1888, 0x0908}) {
    EXPECT_EQ(Item::unpack(code), Item{}) << std::hex << code;
    EXPECT_EQ(GearItem::unpack(code), GearItem{}) << std::hex << code;
  }
  // 0x0504 is a valid code and decodes to Boots at level 10, the highest allowed level.
  const Item top = Item::unpack(0x0504);
  EXPECT_EQ(top.kind, ItemKind::Gear);
  EXPECT_EQ(top.gear.slot, GearSlot::Boots);
  EXPECT_EQ(top.gear.level, 10);
}

// Level 0 is outside the valid 1 to 10, so the default piece packs to 0. An empty Item holds
// default gear, a default bag and a count of 0.
TEST(Items, EmptyPieceIsAnEmptyVestSlot) {
  const GearItem g;
  EXPECT_EQ(g.slot, GearSlot::Vest);
  EXPECT_EQ(g.level, 0);
  EXPECT_EQ(g.pack(), 0);
  EXPECT_EQ(Item{}.gear, g);
  EXPECT_EQ(Item{}.bag, BagItem{});
  EXPECT_EQ(Item{}.count, 0);
}

TEST(Items, OutOfRangeGearPacksToNothingRatherThanAnotherItem) {
  // Unchecked, a level of 40 would spill into the bag range.
  const GearItem cases[] = {
      piece(GearSlot::Vest, Rarity::Basic, PlayerClass::Dps, 40),
      piece(GearSlot::Vest, Rarity::Basic, PlayerClass::Dps, 11),
      piece(static_cast<GearSlot>(5), Rarity::Basic, PlayerClass::Dps, 1),
      piece(GearSlot::Vest, static_cast<Rarity>(3), PlayerClass::Dps, 1),
      piece(GearSlot::Vest, Rarity::Basic, static_cast<PlayerClass>(3), 1),
      piece(GearSlot::Vest, Rarity::Epic, PlayerClass::Dps, 1, static_cast<Affix>(9)),
  };
  // Level 11, slot 5, rarity 3, role 3 and affix 9 each make pack() return 0, and Item::of rejects
  // the piece in the same way.
  for (const GearItem& g : cases) {
    EXPECT_EQ(g.pack(), 0);
    EXPECT_EQ(Item::of(g).pack(), 0);
  }
  // An affix on a non-Epic piece is simply not carried.
  EXPECT_EQ(piece(GearSlot::Vest, Rarity::Quality, PlayerClass::Dps, 1, Affix::Might).pack(),
            piece(GearSlot::Vest, Rarity::Quality, PlayerClass::Dps, 1).pack());
}

TEST(Items, BagCodes) {
  const Item pouch = Item::unpack(0x4002);
  EXPECT_EQ(pouch.kind, ItemKind::Bag);
  EXPECT_EQ(pouch.bag, kStarterBag);
  EXPECT_EQ(itemName(pouch), "Common Pouch");

  const Item hauler = Item::unpack(0x4038);
  EXPECT_EQ(hauler.bag, (BagItem{16, BagRarity::Epic}));
  EXPECT_EQ(itemName(hauler), "Epic Hauler");

  for (u16 code : {0x4001, 0x4009, 0x4042, 0x4100, 0x4000, 0x7FFF}) {
    EXPECT_EQ(Item::unpack(code), Item{}) << std::hex << code;
  }
  // Only even sizes from 4 to 16 are priced and counted as bags. 5 and 18 pack to 0, and so does
  // rarity 4, which lies past the four bag rarities.
  EXPECT_EQ((BagItem{5, BagRarity::Common}).pack(), 0);
  EXPECT_EQ((BagItem{18, BagRarity::Common}).pack(), 0);
  EXPECT_EQ((BagItem{8, static_cast<BagRarity>(4)}).pack(), 0);
  EXPECT_EQ(BagItem::unpack(0), BagItem{});
  // An Item of kind Bag goes through the same bag check, so the invalid bag yields 0 rather than a
  // bag-range code.
  Item badBag;
  badBag.kind = ItemKind::Bag;
  badBag.bag = {5, BagRarity::Common};
  EXPECT_EQ(badBag.pack(), 0);
}

TEST(Items, ConsumableCodes) {
  const Item rations = Item::unpack(0x8050);
  EXPECT_EQ(rations.kind, ItemKind::Consumables);
  EXPECT_EQ(rations.consumable, Consumable::FieldRation);
  EXPECT_EQ(rations.count, 20);
  EXPECT_EQ(Item::unpack(0x8005), Item::of(Consumable::ShieldCell, 1));

  for (u16 code : {0x8000, 0x8054, 0x8006, 0x8080, 0xC000, 0xC001, 0xFFFF}) {
    EXPECT_EQ(Item::unpack(code), Item{}) << std::hex << code;
  }
  // Item::of validates as pack does. Counts outside 1 to 20, consumable type 2, and empty gear or
  // an empty bag all give the empty Item.
  EXPECT_EQ(Item::of(Consumable::ShieldCell, 21), Item{});
  EXPECT_EQ(Item::of(Consumable::FieldRation, 0), Item{});
  EXPECT_EQ(Item::of(static_cast<Consumable>(2), 5), Item{});
  EXPECT_EQ(Item::of(GearItem{}), Item{});
  EXPECT_EQ(Item::of(BagItem{}), Item{});

  Item overfull;
  overfull.kind = ItemKind::Consumables;
  overfull.count = 21;
  EXPECT_EQ(overfull.pack(), 0);
}

TEST(Items, GearStatsScaleByLevelAndRarityButNotTheAffix) {
  const GearStats flow = gearStats(piece(GearSlot::Headgear, Rarity::Epic, PlayerClass::Healer, 10, Affix::Flow));
  EXPECT_FLOAT_EQ(flow.health, 32.0f);
  EXPECT_FLOAT_EQ(flow.energyRegen, 1.1f);
  EXPECT_EQ(flow.armour, 0.0f);

  const GearStats plate = gearStats(piece(GearSlot::Vest, Rarity::Quality, PlayerClass::Tank, 5));
  EXPECT_FLOAT_EQ(plate.health, 58.5f);
  EXPECT_FLOAT_EQ(plate.armour, 26.0f);

  const GearStats barrier = gearStats(piece(GearSlot::Vest, Rarity::Epic, PlayerClass::Tank, 10, Affix::Barrier));
  EXPECT_FLOAT_EQ(barrier.shield, 40.0f);

  const GearStats boots = gearStats(piece(GearSlot::Boots, Rarity::Basic, PlayerClass::Dps, 3, Affix::Swiftness));
  // Speed is written as two per-level terms at level 3, 0.024 + 0.015 = 0.039.
  EXPECT_FLOAT_EQ(boots.speed, 0.008f * 3 + 0.005f * 3);
  EXPECT_FLOAT_EQ(boots.crit, 0.015f);

  const GearStats none = gearStats(GearItem{});
  EXPECT_EQ(none.health + none.shield + none.armour + none.power + none.crit + none.energyRegen + none.speed, 0.0f);
}

// Each piece's role sets its stats, and gearScore weighs them by the wearer's class. In every pair
// checked a piece scores higher for its own class, for example the Healer hood scores 12 for
// Healer but 2 for Dps.
TEST(Items, GearScoreWeighsStatsByClass) {
  const GearItem visor = piece(GearSlot::Headgear, Rarity::Basic, PlayerClass::Dps, 1);  // health 2, crit 0.015
  EXPECT_FLOAT_EQ(gearScore(visor, PlayerClass::Dps), 11.0f);
  EXPECT_FLOAT_EQ(gearScore(visor, PlayerClass::Healer), 5.75f);

  const GearItem helmet = piece(GearSlot::Headgear, Rarity::Basic, PlayerClass::Tank, 1);  // health 2, armour 3
  EXPECT_FLOAT_EQ(gearScore(helmet, PlayerClass::Tank), 9.5f);
  EXPECT_FLOAT_EQ(gearScore(helmet, PlayerClass::Dps), 6.5f);

  const GearItem hood = piece(GearSlot::Headgear, Rarity::Basic, PlayerClass::Healer, 1);  // energy 0.05
  EXPECT_FLOAT_EQ(gearScore(hood, PlayerClass::Dps), 2.0f);
  EXPECT_FLOAT_EQ(gearScore(hood, PlayerClass::Healer), 12.0f);
  EXPECT_EQ(gearScore(GearItem{}, PlayerClass::Tank), 0.0f);
}

TEST(Items, PricesAndSellValues) {
  const GearItem quality3 = piece(GearSlot::Pants, Rarity::Quality, PlayerClass::Dps, 3);
  EXPECT_EQ(gearPrice(quality3), 262u);
  // Both sell values here are 30 percent of the price rounded down: 262 * 0.3 = 78.6 gives 78, and
  // 35 * 0.3 = 10.5 gives 10.
  EXPECT_EQ(gearSellValue(quality3), 78u);
  EXPECT_EQ(gearPrice(piece(GearSlot::Pants, Rarity::Epic, PlayerClass::Dps, 2)), 420u);
  EXPECT_EQ(gearPrice(GearItem{}), 0u);

  const GearItem basic1 = piece(GearSlot::Vest, Rarity::Basic, PlayerClass::Dps, 1);
  EXPECT_EQ(gearPrice(basic1), 35u);
  EXPECT_EQ(sellValue(Item::of(basic1)), 10);
  // An issued piece sells for nothing, though it is otherwise the same level 1 Basic vest.
  EXPECT_EQ(sellValue(Item::of(piece(GearSlot::Vest, Rarity::Basic, PlayerClass::Dps, 1, Affix::None, true))), 0);
  EXPECT_EQ(gearSellValue(GearItem{}), 0u);

  // A full stack of 20 rations sells for 40. A 16-slot bag sells for 1800 whether Common or Epic,
  // so here bag value follows size and not rarity.
  EXPECT_EQ(sellValue(Item::of(Consumable::FieldRation, 20)), 40);
  EXPECT_EQ(sellValue(Item::of(BagItem{16, BagRarity::Common})), 1800);
  EXPECT_EQ(sellValue(Item::of(BagItem{16, BagRarity::Epic})), 1800);
  EXPECT_EQ(sellValue(Item::of(kStarterBag)), 3);
  EXPECT_EQ(sellValue(Item{}), 0);

  EXPECT_EQ(upgradePrice(1), 100);
  EXPECT_EQ(upgradePrice(2), 250);
  EXPECT_EQ(upgradePrice(10), 3250);
  EXPECT_EQ(consumablePrice(0), 6);
  EXPECT_EQ(consumablePrice(4), 24);

  // bagPrice reads one of two tables by size, 4 to 16 slots, chosen by its flag. shopStock passes
  // its online flag there: level 3 sells the 6-slot bag at 150 online and 60 offline.
  const u32 kept[] = {20, 150, 600, 9000, 30000, 45000, 60000};
  const u32 fresh[] = {10, 60, 250, 1200, 3000, 4500, 6000};
  for (int i = 0; i < 7; ++i) {
    const BagItem bag{static_cast<u8>(4 + 2 * i), BagRarity::Rare};
    EXPECT_EQ(bagPrice(bag, true), kept[i]);
    EXPECT_EQ(bagPrice(bag, false), fresh[i]);
  }
  EXPECT_EQ(bagPrice(BagItem{}, true), 0u);
}

TEST(Items, LevelBagSlotsClampTheLevel) {
  const int expected[] = {4, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 12};
  // 4 slots up to level 2, then two more every second level: 6 at 3, 8 at 5, 10 at 7, capped at 12
  // from level 9. Any negative level also gives 4.
  for (int level = 0; level <= 11; ++level) EXPECT_EQ(levelBagSlots(level), expected[level]) << level;
  EXPECT_EQ(levelBagSlots(-50), 4);
}

TEST(Items, RollGearDrawsOnceOrTwiceForEpic) {
  Rng rng;
  rng.seed(42, 7);
  for (int i = 0; i < 200; ++i) {
    const Rarity rarity = static_cast<Rarity>(i % 3);
    // Replaying the draws on a copy checks both values and count. There is one below(5) for the
    // slot, plus below(7) + 1 for the affix only when Epic, and after that the states must match.
    Rng expect = rng;
    const GearItem g = rollGear(rng, 14, rarity, static_cast<PlayerClass>(i % 4));
    const u32 slot = expect.below(5);
    EXPECT_EQ(g.slot, static_cast<GearSlot>(slot));
    if (rarity == Rarity::Epic) {
      const u32 affix = expect.below(7) + 1;
      EXPECT_EQ(g.affix, static_cast<Affix>(affix));
    } else {
      EXPECT_EQ(g.affix, Affix::None);
    }
    EXPECT_EQ(rng.state, expect.state);
    EXPECT_EQ(g.level, 10);
    EXPECT_EQ(g.rarity, rarity);
    // Role 3 is outside the three gear roles and falls back to Dps. Level 14 clamps to 10, and -3
    // clamps to 1 below.
    EXPECT_EQ(g.role, i % 4 == 3 ? PlayerClass::Dps : static_cast<PlayerClass>(i % 4));
    EXPECT_FALSE(g.issued);
    EXPECT_NE(g.pack(), 0);
  }
  EXPECT_EQ(rollGear(rng, -3, Rarity::Basic, PlayerClass::Tank).level, 1);
}

// The map seed fills the high 32 bits and level + 20745 the low 32. splitmix64, fold32 and modulo
// 5 then reduce this to 0 to 4.
u8 expectedUpgrade(u32 mapSeed, int level) {
  return static_cast<u8>(fold32(splitmix64((u64{mapSeed} << 32) | static_cast<u32>(level + 20745))) % 5);
}

// Below level 3 there are ten entries. First come the five gear slots as once-only Basic pieces of
// the buyer's class at 35 each. Then come Medic, Ammo, the once-only Upgrade at index 7, Ration
// and ShieldCell.
TEST(Items, ShopStockOnTheFirstLevels) {
  const std::vector<ShopEntry> stock = shopStock(0xC0FFEEu, 1, PlayerClass::Healer, false);
  ASSERT_EQ(stock.size(), 10u);
  for (int slot = 0; slot < kGearSlots; ++slot) {
    const ShopEntry& e = stock[slot];
    EXPECT_EQ(e.kind, StockKind::Gear);
    EXPECT_EQ(e.gear, piece(static_cast<GearSlot>(slot), Rarity::Basic, PlayerClass::Healer, 1));
    EXPECT_EQ(e.price, 35);
    EXPECT_TRUE(e.once);
  }
  const StockKind kinds[] = {StockKind::Medic, StockKind::Ammo, StockKind::Upgrade, StockKind::Ration,
                             StockKind::ShieldCell};
  const i32 prices[] = {8, 10, 100, 6, 6};
  const bool once[] = {false, false, true, false, false};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(stock[5 + i].kind, kinds[i]);
    EXPECT_EQ(stock[5 + i].price, prices[i]);
    EXPECT_EQ(stock[5 + i].once, once[i]);
  }
  EXPECT_EQ(idx(stock[7].upgrade), expectedUpgrade(0xC0FFEEu, 1));
  EXPECT_EQ(shopStock(0xC0FFEEu, 2, PlayerClass::Dps, true).size(), 10u);
}

TEST(Items, ShopStockAddsABagFromLevelThree) {
  struct Case {
    int level;
    bool online;
    u8 slots;
    BagRarity rarity;
    i32 price;
  };
  // From level 3 an eleventh, once-only bag is appended. Its size follows levelBagSlots, it is
  // Common at level 3 and Rare from 5 in these cases, and its price comes from the online or
  // offline bagPrice table.
  const Case cases[] = {
      {3, false, 6, BagRarity::Common, 60},  {3, true, 6, BagRarity::Common, 150},
      {5, false, 8, BagRarity::Rare, 250},   {8, true, 10, BagRarity::Rare, 9000},
      {10, false, 12, BagRarity::Rare, 3000}, {10, true, 12, BagRarity::Rare, 30000},
  };
  for (const Case& c : cases) {
    const std::vector<ShopEntry> stock = shopStock(99, c.level, PlayerClass::Tank, c.online);
    ASSERT_EQ(stock.size(), 11u) << c.level;
    const ShopEntry& bag = stock[10];
    EXPECT_EQ(bag.kind, StockKind::Bag);
    EXPECT_EQ(bag.bag, (BagItem{c.slots, c.rarity})) << c.level;
    EXPECT_EQ(bag.price, c.price) << c.level;
    EXPECT_TRUE(bag.once);
  }
}

// Gear uses the level clamped to 1..10 and treats an unknown class as Dps, while per-level prices
// take the raw level. Gear at 35 per clamped level gives 350 at 12. Medic at 8 and Ammo at 10 per
// level give 96 and 120 at 12, and 0 at level 0.
TEST(Items, ShopStockClampsGearButPricesTheRawLevel) {
  const std::vector<ShopEntry> high = shopStock(5, 12, static_cast<PlayerClass>(7), false);
  ASSERT_EQ(high.size(), 11u);
  EXPECT_EQ(high[0].gear.level, 10);
  EXPECT_EQ(high[0].gear.role, PlayerClass::Dps);
  EXPECT_EQ(high[0].price, 350);
  EXPECT_EQ(high[5].price, 96);
  EXPECT_EQ(high[6].price, 120);
  EXPECT_EQ(high[7].price, upgradePrice(12));
  EXPECT_EQ(idx(high[7].upgrade), expectedUpgrade(5, 12));

  const std::vector<ShopEntry> zero = shopStock(5, 0, PlayerClass::Dps, false);
  ASSERT_EQ(zero.size(), 10u);
  EXPECT_EQ(zero[0].gear.level, 1);
  EXPECT_EQ(zero[5].price, 0);
  EXPECT_EQ(zero[8].price, 6);

  // The upgrade depends on the map and level only.
  for (u32 seed = 0; seed < 64; ++seed) {
    const std::vector<ShopEntry> a = shopStock(seed, 4, PlayerClass::Dps, false);
    const std::vector<ShopEntry> b = shopStock(seed, 4, PlayerClass::Healer, true);
    EXPECT_EQ(a[7].upgrade, b[7].upgrade);
    EXPECT_EQ(idx(a[7].upgrade), expectedUpgrade(seed, 4));
  }
}

// Out-of-range enum values land on a valid entry of each name table instead of failing: rarity 4
// reads as Quality and bag rarity 6 as Rare.
TEST(Items, TableNamesWrapIntoTheirTables) {
  EXPECT_STREQ(slotName(GearSlot::ShieldGenerator), "Shield Generator");
  EXPECT_STREQ(slotName(static_cast<GearSlot>(7)), "Shield Generator");
  EXPECT_STREQ(rarityName(static_cast<Rarity>(4)), "Quality");
  EXPECT_STREQ(affixName(Affix::None), "");
  EXPECT_STREQ(affixName(static_cast<Affix>(9)), "of Vitality");
  EXPECT_STREQ(affixName(Affix::Barrier), "of the Barrier");
  EXPECT_STREQ(debuffName(static_cast<Debuff>(5)), "EXPOSED");
  EXPECT_STREQ(bagRarityName(static_cast<BagRarity>(6)), "Rare");
  EXPECT_STREQ(consumableName(Consumable::ShieldCell), "Shield cell");
  EXPECT_STREQ(consumableName(static_cast<Consumable>(7)), "Field ration");
}

TEST(Items, ComposedNames) {
  EXPECT_EQ(gearName(piece(GearSlot::Vest, Rarity::Epic, PlayerClass::Tank, 6, Affix::Barrier)),
            "Bulwark Plate of the Barrier");
  EXPECT_EQ(gearName(piece(GearSlot::ShieldGenerator, Rarity::Basic, PlayerClass::Healer, 1)), "Medic Shield Coil");
  // An out-of-range role 4 still gets the Bulwark prefix, while an invalid bag, such as the 5-slot
  // one, gets no name at all.
  EXPECT_EQ(gearName(piece(GearSlot::Boots, Rarity::Quality, static_cast<PlayerClass>(4), 3)), "Bulwark Greaves");
  EXPECT_EQ(gearName(GearItem{}), "");
  EXPECT_EQ(bagName(BagItem{5, BagRarity::Common}), "");
  EXPECT_EQ(bagName(BagItem{10, BagRarity::Uncommon}), "Uncommon Field Pack");
  EXPECT_EQ(itemName(Item::of(piece(GearSlot::Headgear, Rarity::Basic, PlayerClass::Dps, 2))), "Striker Visor");
  EXPECT_EQ(itemName(Item::of(BagItem{12, BagRarity::Rare})), "Rare Expedition Pack");
  EXPECT_EQ(itemName(Item::of(Consumable::FieldRation, 3)), "Field ration");
  EXPECT_EQ(itemName(Item{}), "");
}

}  // namespace
}  // namespace zor

/*
 * Exercises World::playerAction and the bag, terminal and closet rules behind it. Each action
 * names a kind, a small index argument a, and a packed item code that guards against acting on a
 * stale view of the bag. The big table runs one player in a fresh shop room per case and either
 * checks the outcome or, for a refused action, requires an unchanged Digest and no events. Later
 * tests cover terminal reach and pricing, giveGear, giveItem and stacking, account props, and
 * closet reach, odds, outcomes and traps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/world_arena.h"

namespace zor {
namespace {

using test::Arena;

// The test player and the terminal share this spot, so Sell and Buy are in reach unless a case
// moves the player.
constexpr Vec2 kHere{300, 180};

// A room with the supply terminal where the test player stands.
Arena shop() {
  Arena a = test::room();
  a.w.map.hasTerminal = true;
  a.w.map.terminal = kHere;
  return a;
}

// Builds a gear piece with only slot, role, level and issued set; everything else keeps its
// GearItem default.
GearItem piece(GearSlot slot, int level, PlayerClass role = PlayerClass::Dps, bool issued = false) {
  GearItem g;
  g.slot = slot;
  g.role = role;
  g.level = static_cast<u8>(level);
  g.issued = issued;
  return g;
}

// Wraps gear, consumable stacks and bags as bag entries; the consumable helpers carry the stack
// count.
Item gear(GearSlot slot, int level) { return Item::of(piece(slot, level)); }
Item rations(int n) { return Item::of(Consumable::FieldRation, n); }
Item cells(int n) { return Item::of(Consumable::ShieldCell, n); }
Item bagOf(int slots) { return Item::of(BagItem{static_cast<u8>(slots), BagRarity::Common}); }

// Packs each entry, so bags are compared by their u16 codes.
std::vector<u16> codes(const std::vector<Item>& bag) {
  std::vector<u16> out;
  for (const Item& it : bag) out.push_back(it.pack());
  return out;
}

// Keeps the events of one kind, in order.
std::vector<Event> only(const std::vector<Event>& events, EventKind kind) {
  std::vector<Event> out;
  for (const Event& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// Everything an action could change, to show that an ignored one changed nothing.
struct Digest {
  std::vector<u16> bag;
  std::vector<u16> worn;
  u8 wornBag = 0;
  u32 coins = 0;
  f32 hp = 0, shield = 0;
  u16 boughtOnce = 0;
  // Holds each learned skill as rarity × 100 + level, followed by each offered skill id, so
  // learning a skill or clearing an offer both change it.
  std::vector<int> skills;
  std::size_t pickups = 0;
  // The sum of all upgrade levels, wrapping at 256, which is enough to see a single bought
  // upgrade.
  u8 upgrades = 0;

  bool operator==(const Digest&) const = default;
};

Digest digest(const World& w, const Player& p) {
  Digest d;
  d.bag = codes(p.bag);
  for (const GearItem& g : p.worn) d.worn.push_back(g.pack());
  d.wornBag = p.wornBag.pack();
  d.coins = p.coins;
  d.hp = p.hp;
  d.shield = p.shield;
  d.boughtOnce = p.boughtOnce;
  for (const Skill& s : p.skills) d.skills.push_back(s.rarity * 100 + s.level);
  for (const SkillOption& o : p.offer) d.skills.push_back(o.skill);
  d.pickups = w.pickups.size();
  for (u8 u : p.upgrades) d.upgrades = static_cast<u8>(d.upgrades + u);
  return d;
}

TEST(PlayerActions, EachKindWithGoodStaleAndOutOfRangeArguments) {
  using Setup = std::function<void(Player&)>;
  using Check = std::function<bool(const World&, const Player&, const std::vector<Event>&)>;
  // A null check marks a case whose action must be refused.
  const Check ignored = nullptr;
  const Item vest2 = gear(GearSlot::Vest, 2);
  const struct {
    const char* name;
    Setup setup;
    ActionKind kind;
    u8 a;
    u16 item;
    Check check;  // null: the action must change nothing and say nothing
  } cases[] = {
      {"wear swaps the worn piece into the same bag index",
       [&](Player& p) { p.bag = {rations(5), vest2}; p.worn[1] = piece(GearSlot::Vest, 1); },
       ActionKind::Wear, 1, vest2.pack(),
       [&](const World&, const Player& p, const auto&) {
         // Wearing swaps: the level 2 vest goes on, and the level 1 vest it replaced takes its bag
         // index 1 rather than the end. A level 2 vest gives 12 health.
         return p.worn[1].level == 2 && codes(p.bag) == codes({rations(5), gear(GearSlot::Vest, 1)}) &&
                p.gear.health == 12;
       }},
      {"wear into an empty slot removes the entry", [&](Player& p) { p.bag = {vest2, rations(1)}; },
       ActionKind::Wear, 0, 0,
       [](const World&, const Player& p, const auto&) {
         // With slot 1 empty, the worn entry leaves the bag and the later entries shift down.
         return p.worn[1].level == 2 && codes(p.bag) == codes({rations(1)});
       }},
      {"wear works while down", [&](Player& p) { p.bag = {vest2}; p.alive = 0; }, ActionKind::Wear, 0, 0,
       [](const World&, const Player& p, const auto&) { return p.worn[1].level == 2 && p.bag.empty(); }},
      {"wear with a stale code", [&](Player& p) { p.bag = {vest2}; }, ActionKind::Wear, 0,
       gear(GearSlot::Vest, 3).pack(), ignored},
      {"wear with an undecodable code", [&](Player& p) { p.bag = {vest2}; }, ActionKind::Wear, 0, 0xC000, ignored},
      {"wear past the bag", [&](Player& p) { p.bag = {vest2}; }, ActionKind::Wear, 1, 0, ignored},
      {"wear a guarded entry past the bag", [&](Player& p) { p.bag = {vest2}; }, ActionKind::Wear, 1,
       vest2.pack(), ignored},
      {"wear consumables", [](Player& p) { p.bag = {rations(3)}; }, ActionKind::Wear, 0, 0, ignored},
      {"wear a bag too small for the entries",
       [&](Player& p) { p.wornBag = {6, BagRarity::Common}; p.bag = {bagOf(4), vest2, vest2, vest2, vest2}; },
       ActionKind::Wear, 0, 0, ignored},
      {"wear a bag that holds every entry",
       [&](Player& p) { p.wornBag = {6, BagRarity::Rare}; p.bag = {vest2, bagOf(4), vest2, vest2}; },
       ActionKind::Wear, 1, 0,
       [](const World&, const Player& p, const auto&) {
         // The worn bag of 6 takes the index of the bag of 4 being put on. In the refused case
         // before this one, five entries could not fit in 4 slots.
         return p.wornBag == BagItem{4, BagRarity::Common} &&
                p.bag[1] == Item::of(BagItem{6, BagRarity::Rare}) && p.bag.size() == 4;
       }},
      {"an invalid worn bag comes back as the starter bag",
       [](Player& p) { p.wornBag = {}; p.bag = {bagOf(8)}; }, ActionKind::Wear, 0, 0,
       [](const World&, const Player& p, const auto&) {
         // An invalid worn bag goes back into the bag as kStarterBag.
         return p.wornBag.slots == 8 && p.bag[0] == Item::of(kStarterBag);
       }},
      {"take off into the bag", [](Player& p) { p.worn[1] = piece(GearSlot::Vest, 2); }, ActionKind::TakeOff, 1, 0,
       [&](const World&, const Player& p, const auto&) {
         // Taking off the vest moves it into the bag and drops gear.health to 0.
         return p.worn[1] == GearItem{} && codes(p.bag) == codes({vest2}) && p.gear.health == 0;
       }},
      {"take off an empty slot", [](Player&) {}, ActionKind::TakeOff, 1, 0, ignored},
      {"take off past the slots", [](Player& p) { p.worn[4] = piece(GearSlot::Boots, 1); }, ActionKind::TakeOff, 5,
       0, ignored},
      {"take off into a full bag only signals",
       [&](Player& p) { p.worn[1] = piece(GearSlot::Vest, 2); p.bag = {vest2, vest2, vest2, vest2}; },
       ActionKind::TakeOff, 1, 0,
       [](const World&, const Player& p, const auto& ev) {
         // Four entries fill a default player's bag, so the vest stays worn and only BagFull is
         // raised.
         return p.worn[1].level == 2 && p.bag.size() == 4 && ev.size() == 1 && ev[0].kind == EventKind::BagFull;
       }},
      {"sell twenty rations", [](Player& p) { p.bag = {cells(1), rations(20)}; }, ActionKind::Sell, 1, 0,
       [](const World&, const Player& p, const auto&) { return p.coins == 40 && codes(p.bag) == codes({cells(1)}); }},
      {"sell issued kit for nothing",
       [](Player& p) { p.bag = {Item::of(piece(GearSlot::Boots, 3, PlayerClass::Tank, true))}; }, ActionKind::Sell,
       0, 0, [](const World&, const Player& p, const auto&) { return p.coins == 0 && p.bag.empty(); }},
      {"a stack guard matches any count of its type", [](Player& p) { p.bag = {rations(5)}; }, ActionKind::Sell, 0,
       rations(20).pack(), [](const World&, const Player& p, const auto&) { return p.coins == 10 && p.bag.empty(); }},
      {"a stack guard of the other type", [](Player& p) { p.bag = {rations(5)}; }, ActionKind::Sell, 0,
       cells(5).pack(), ignored},
      {"sell away from the terminal", [](Player& p) { p.bag = {rations(5)}; p.move.pos = {410, 180}; },
       ActionKind::Sell, 0, 0, ignored},
      {"sell while down", [](Player& p) { p.bag = {rations(5)}; p.alive = 0; }, ActionKind::Sell, 0, 0, ignored},
      {"sell past the bag", [](Player& p) { p.bag = {rations(5)}; }, ActionKind::Sell, 1, 0, ignored},
      {"buy medic", [](Player& p) { p.coins = 10; p.hp = 40; }, ActionKind::Buy, 5, 0,
       [](const World&, const Player& p, const auto&) { return p.coins == 2 && p.hp == 100; }},
      {"buy past the stock", [](Player& p) { p.coins = 10000; p.hp = 40; }, ActionKind::Buy, 10, 0, ignored},
      {"buy past the once-only bits", [](Player& p) { p.coins = 10000; p.hp = 40; }, ActionKind::Buy, 16, 0,
       ignored},
      {"drop at the feet, out of the owner's reach for a while", [&](Player& p) { p.bag = {rations(2), vest2}; },
       ActionKind::Drop, 1, vest2.pack(),
       [&](const World& w, const Player& p, const auto&) {
         // The pickup lands at the player's position, is owned by them with a 2.5 s owner delay,
         // and does not expire.
         const Pickup& pk = w.pickups.back();
         return codes(p.bag) == codes({rations(2)}) && pk.kind == PickupKind::Item && pk.item == vest2.pack() &&
                pk.owner == p.id && pk.ownerDelay == 2.5f && !pk.expires && pk.pos == p.move.pos;
       }},
      {"drop while down", [&](Player& p) { p.bag = {vest2}; p.alive = 0; }, ActionKind::Drop, 0, 0, ignored},
      {"drop with a stale code", [&](Player& p) { p.bag = {vest2}; }, ActionKind::Drop, 0, rations(1).pack(),
       ignored},
      {"drop past the bag", [&](Player& p) { p.bag = {vest2}; }, ActionKind::Drop, 3, 0, ignored},
      {"open a closet with none in reach", [](Player&) {}, ActionKind::OpenCloset, 0, 0, ignored},
      {"eat a ration", [](Player& p) { p.bag = {rations(2)}; p.hp = 50; }, ActionKind::UseSlot, 3, 0,
       [](const World&, const Player& p, const auto& ev) {
         // Quick bar slot 3 eats a ration: 20 health per second for 2.5 s. One ration leaves the
         // stack, and one event whose a is SkillCue::Eat is raised.
         return p.eatTime == 2.5f && p.eatRate == 20 && codes(p.bag) == codes({rations(1)}) && ev.size() == 1 &&
                ev[0].a == static_cast<u16>(SkillCue::Eat);
       }},
      {"use past the quick bar", [](Player& p) { p.bag = {rations(2)}; p.hp = 50; }, ActionKind::UseSlot, 5, 0,
       ignored},
      {"learn an offered option",
       [](Player& p) { p.offer[0] = {1, 0, 1}; p.offer[1] = {idx(SkillId::Might), 1, 3}; }, ActionKind::LearnSkill,
       1, 0,
       [](const World&, const Player& p, const auto& ev) {
         // Option 1 is learned at its rarity 1 and level 3, and the whole offer is cleared,
         // including the unpicked option 0.
         const Skill& s = p.skill(SkillId::Might);
         return s.rarity == 1 && s.level == 3 && p.offer[0].skill == kNoSkill && ev.size() == 1 &&
                ev[0].a == static_cast<u16>(SkillCue::SkillLearned);
       }},
      {"learn an empty option", [](Player& p) { p.offer[0] = {1, 0, 1}; }, ActionKind::LearnSkill, 1, 0, ignored},
      {"learn past the options", [](Player& p) { p.offer[0] = {1, 0, 1}; }, ActionKind::LearnSkill, 3, 0, ignored},
      {"an unknown kind", [](Player& p) { p.bag = {rations(5)}; }, static_cast<ActionKind>(8), 0, 0, ignored},
  };
  for (const auto& c : cases) {
    Arena a = shop();
    Player& p = a.player(a.add(PlayerClass::Dps, kHere));
    c.setup(p);
    const Digest before = digest(a.w, p);
    // The arguments are the kind, the index a and the guard code item.
    a.w.playerAction(p.id, c.kind, c.a, c.item);
    const auto events = a.w.takeEvents();
    if (c.check) {
      // The checks trace, for example, twenty rations selling for 40 coins (2 each), issued kit
      // selling for 0, and the medic costing 8 (10 coins leave 2) while filling health to 100.
      EXPECT_TRUE(c.check(a.w, p, events)) << c.name;
    } else {
      // A refused action must leave the digest equal and queue no events.
      EXPECT_TRUE(digest(a.w, p) == before) << c.name;
      EXPECT_TRUE(events.empty()) << c.name;
    }
  }
}

TEST(PlayerActions, UnknownPlayerIsIgnored) {
  Arena a = shop();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  p.bag = {rations(5)};
  // An id one past the only player matches nobody, so nothing is sold.
  a.w.playerAction(static_cast<u16>(p.id + 1), ActionKind::Sell, 0, 0);
  EXPECT_EQ(p.bag.size(), 1u);
  EXPECT_EQ(p.coins, 0u);
}

TEST(PlayerActions, DroppedItemWaitsForItsOwnerButNotForOthers) {
  Arena a = shop();
  Player& owner = a.player(a.add(PlayerClass::Dps, kHere));
  owner.bag = {gear(GearSlot::Boots, 1)};
  a.w.playerAction(owner.id, ActionKind::Drop, 0, 0);
  // The owner stands on the drop, but the owner delay keeps it on the ground.
  a.w.collectPickups(owner);
  EXPECT_EQ(a.w.pickups.size(), 1u);
  // 145 steps is about 2.42 s, before the 2.5 s delay ends.
  for (int t = 0; t < 145; ++t) a.w.step();  // just short of 2.5 s
  EXPECT_EQ(owner.worn[4].level, 0);
  for (int t = 0; t < 10; ++t) a.w.step();
  // Within 10 more steps the delay passes, a world step collects the drop, and the boots are worn
  // at once because their slot is empty.
  EXPECT_EQ(owner.worn[4].level, 1);

  owner.bag = {gear(GearSlot::Boots, 2)};
  a.w.playerAction(owner.id, ActionKind::Drop, 0, 0);
  Player& other = a.player(a.add(PlayerClass::Dps, kHere));
  a.w.collectPickups(other);
  // Another player collects the drop at once, because the delay applies only to its owner.
  EXPECT_EQ(other.worn[4].level, 2);
}

TEST(Terminal, ReachIsStrictlyWithin110UnitsOfALivingPlayer) {
  const struct {
    Vec2 pos;
    bool alive, hasTerminal, reach;
  } cases[] = {
      {{300, 180}, true, true, true},    {{409.9f, 180}, true, true, true}, {{410, 180}, true, true, false},
      {{300, 289.9f}, true, true, true}, {{300, 180}, false, true, false},  {{300, 180}, true, false, false},
  };
  for (const auto& c : cases) {
    Arena a = shop();
    a.w.map.hasTerminal = c.hasTerminal;
    Player& p = a.player(a.add(PlayerClass::Dps, c.pos));
    p.alive = c.alive;
    // Reach needs a distance strictly under 110, a living player and a map with a terminal.
    // Exactly 110 along x fails, while 109.9 along either axis passes.
    EXPECT_EQ(a.w.atTerminal(p), c.reach) << c.pos.x << "," << c.pos.y;
  }
}

TEST(Terminal, PurchasesArePaidOnlyWhenTheyTakeEffect) {
  // Stock for a Dps at level 1. The cases rely on entry 1 being a vest, 5 the medic, 6 ammo, 7 an
  // upgrade, 8 a ration and 9 a shield cell.
  const std::vector<ShopEntry> stock = shopStock(0, 1, PlayerClass::Dps, false);
  ASSERT_EQ(stock.size(), 10u);
  // Four entries fill a default player's bag.
  const Item full[4] = {gear(GearSlot::Vest, 1), gear(GearSlot::Vest, 1), gear(GearSlot::Vest, 1),
                        gear(GearSlot::Vest, 1)};
  const struct {
    const char* name;
    int entry;
    std::function<void(Player&)> setup;
    bool paid;
    std::function<bool(const Player&)> check;
  } cases[] = {
      {"gear is worn at once", 1, [](Player&) {}, true, [](const Player& p) { return p.worn[1].level == 1; }},
      {"gear for a taken slot goes into the bag", 1, [](Player& p) { p.worn[1] = piece(GearSlot::Vest, 3); }, true,
       [](const Player& p) { return p.bag.size() == 1; }},
      {"gear with the slot taken and the bag full", 1,
       [&](Player& p) { p.worn[1] = piece(GearSlot::Vest, 3); p.bag.assign(full, full + 4); }, false, nullptr},
      {"medic at full health", 5, [](Player&) {}, false, nullptr},
      {"medic when hurt", 5, [](Player& p) { p.hp = 1; }, true, [](const Player& p) { return p.hp == 100; }},
      {"ammo with only the rifle", 6, [](Player&) {}, false, nullptr},
      {"ammo with every weapon full", 6, [](Player& p) { p.weaponMask = 0x03; p.ammo[1] = 72; }, false, nullptr},
      {"ammo fills what is short", 6, [](Player& p) { p.weaponMask = 0x0b; p.ammo[1] = 72; p.ammo[3] = 2; }, true,
       [](const Player& p) { return p.ammo[1] == 72 && p.ammo[3] == 36; }},
      {"upgrade at its cap", 7, [&](Player& p) { p.upgrades[idx(stock[7].upgrade)] = 12; }, false, nullptr},
      {"upgrade", 7, [](Player&) {}, true,
       [&](const Player& p) { return p.upgrades[idx(stock[7].upgrade)] == 1; }},
      {"a ration into a free slot", 8, [](Player&) {}, true,
       [](const Player& p) { return p.carried(Consumable::FieldRation) == 1; }},
      {"a shield cell onto a stack in a full bag", 9,
       [&](Player& p) { p.bag.assign(full, full + 3); p.bag.push_back(cells(19)); }, true,
       [](const Player& p) { return p.carried(Consumable::ShieldCell) == 20 && p.bag.size() == 4; }},
      {"a shield cell with no room anywhere", 9,
       [&](Player& p) { p.bag.assign(full, full + 3); p.bag.push_back(cells(20)); }, false, nullptr},
      {"not enough coins", 5, [](Player& p) { p.hp = 1; p.coins = 7; }, false, nullptr},
  };
  for (const auto& c : cases) {
    Arena a = shop();
    Player& p = a.player(a.add(PlayerClass::Dps, kHere));
    // Plenty of coins, so only each entry's own condition decides whether the purchase goes
    // through.
    p.coins = 1000;
    c.setup(p);
    const u32 coins = p.coins;
    const Digest before = digest(a.w, p);
    a.w.playerAction(p.id, ActionKind::Buy, static_cast<u8>(c.entry), 0);
    if (c.paid) {
      // A paid purchase costs exactly the entry's price. Ammo raises the weapon in mask bit 3 from
      // 2 to 36 and leaves weapon 1 at 72. A shield cell tops a 19-stack in a full bag up to 20.
      EXPECT_EQ(p.coins, coins - static_cast<u32>(stock[c.entry].price)) << c.name;
      EXPECT_TRUE(c.check(p)) << c.name;
    } else {
      // Refused purchases take nothing: the medic at full health, ammo when nothing is short, an
      // upgrade already at 12, or 7 coins for the 8-coin medic.
      EXPECT_TRUE(digest(a.w, p) == before) << c.name;
    }
  }
}

TEST(Terminal, OnceOnlyEntriesSellOncePerLevel) {
  Arena a = shop();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  p.coins = 10000;
  const u8 upgrade = 7;
  // The second buy of entry 7 is refused because its bit in boughtOnce is set after the first, so
  // 100 coins are paid only once.
  a.w.playerAction(p.id, ActionKind::Buy, upgrade, 0);
  a.w.playerAction(p.id, ActionKind::Buy, upgrade, 0);
  EXPECT_EQ(p.coins, 10000u - 100u);
  EXPECT_EQ(p.boughtOnce, 1u << upgrade);
  // Entries not marked once sell again and again.
  p.hp = 1;
  a.w.playerAction(p.id, ActionKind::Buy, 5, 0);
  p.hp = 1;
  a.w.playerAction(p.id, ActionKind::Buy, 5, 0);
  // The medic, entry 5, is not once-only and costs 8 each time.
  EXPECT_EQ(p.coins, 10000u - 100u - 16u);

  // Loading level 2 clears boughtOnce. The terminal is placed under the player again because the
  // test set it on the map by hand.
  a.w.loadLevel(2);
  EXPECT_EQ(p.boughtOnce, 0u);
  a.w.map.hasTerminal = true;
  a.w.map.terminal = p.move.pos;
  const u32 before = p.coins;
  a.w.playerAction(p.id, ActionKind::Buy, upgrade, 0);
  // The same entry now costs upgradePrice(2).
  EXPECT_EQ(p.coins, before - static_cast<u32>(upgradePrice(2)));
}

TEST(Bags, GearFallsBackToTheBagAndAFullBagSignalsEveryTwoSeconds) {
  Arena a = shop();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  p.worn[1] = piece(GearSlot::Vest, 1);
  const Vec2 from{100, 100};
  // The vest slot is taken, so the level 2 vest goes into the bag, and ItemGained reports the
  // origin, the source and the packed piece.
  EXPECT_TRUE(a.w.giveGear(p, piece(GearSlot::Vest, 2), LootSource::Enemy, from));
  const auto gained = a.w.takeEvents();
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0].kind, EventKind::ItemGained);
  EXPECT_EQ(gained[0].pos, from);
  EXPECT_EQ(gained[0].a, static_cast<u16>(LootSource::Enemy));
  EXPECT_EQ(gained[0].value, piece(GearSlot::Vest, 2).pack());

  p.bag = {rations(1), rations(1), rations(1), rations(1)};
  EXPECT_FALSE(a.w.giveGear(p, piece(GearSlot::Vest, 2), LootSource::Enemy, from));
  EXPECT_FALSE(a.w.giveGear(p, piece(GearSlot::Vest, 2), LootSource::Enemy, from));
  // Two failures in a row raise only one BagFull.
  EXPECT_EQ(only(a.w.takeEvents(), EventKind::BagFull).size(), 1u);
  // 118 quick bar updates are under two seconds, so the signal is still held back.
  for (int t = 0; t < 118; ++t) a.w.updateQuickBar(p);
  a.w.bagFull(p);
  EXPECT_TRUE(a.w.takeEvents().empty());
  for (int t = 0; t < 3; ++t) a.w.updateQuickBar(p);
  a.w.bagFull(p);
  // Three more updates, 121 in all, pass two seconds, and the next full-bag call signals again.
  EXPECT_EQ(only(a.w.takeEvents(), EventKind::BagFull).size(), 1u);

  EXPECT_FALSE(a.w.giveGear(p, GearItem{}, LootSource::Enemy, from));
  // Default-constructed gear and items are refused.
  EXPECT_FALSE(a.w.giveItem(p, Item{}, LootSource::Enemy, from));
}

TEST(Bags, CompanionBotsKeepTheBetterPieceAndSellTheOther) {
  const struct {
    int worn, given;
    int keeps;
    u32 coins;
  } cases[] = {
      {2, 2, 2, 21},  // equal score: the new piece is sold
      {2, 3, 3, 21},  // better: worn, and the old one sold
      {3, 2, 3, 21},
  };
  for (const auto& c : cases) {
    Arena a = shop();
    Player& bot = a.player(a.add(PlayerClass::Dps, kHere));
    bot.automatic = 1;
    bot.worn[1] = piece(GearSlot::Vest, c.worn);
    EXPECT_TRUE(a.w.giveGear(bot, piece(GearSlot::Vest, c.given), LootSource::Ground, kHere));
    EXPECT_EQ(bot.worn[1].level, c.keeps);
    EXPECT_EQ(bot.coins, c.coins);
    EXPECT_TRUE(bot.bag.empty());
    // A bot never keeps the extra piece in its bag. In every case the level 2 piece it does not
    // wear is sold for 21 coins, and the gain is still reported once.
    EXPECT_EQ(only(a.w.takeEvents(), EventKind::ItemGained).size(), 1u);
  }
}

TEST(Bags, ConsumablesStackToTwentyAndUseTheSmallestStack) {
  Arena a = shop();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  p.bag = {gear(GearSlot::Vest, 1), gear(GearSlot::Vest, 1), rations(20), rations(5)};
  // Only 15 rations fit, onto the 5-stack, because the other slots are taken; cells have no stack
  // to join and no free slot.
  EXPECT_FALSE(p.roomFor(rations(16)));
  EXPECT_FALSE(a.w.giveItem(p, rations(16), LootSource::Ground, kHere));
  EXPECT_EQ(only(a.w.takeEvents(), EventKind::BagFull).size(), 1u);
  EXPECT_TRUE(p.roomFor(rations(15)));
  EXPECT_FALSE(p.roomFor(cells(1)));
  EXPECT_TRUE(a.w.giveItem(p, rations(15), LootSource::Ground, kHere));
  // The 15 rations top the 5-stack up to 20.
  EXPECT_EQ(codes(p.bag), codes({gear(GearSlot::Vest, 1), gear(GearSlot::Vest, 1), rations(20), rations(20)}));
  const auto gained = a.w.takeEvents();
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0].value, rations(15).pack());

  // Tops up the stack first, then new stacks until the bag is full.
  p.bag = {gear(GearSlot::Vest, 1), rations(18)};
  // Starting from an 18-stack with two free slots, 2 rations top up the stack and two new stacks
  // take 40. So 42 of the 45 are added and the other 3 are lost.
  EXPECT_EQ(a.w.addConsumables(p, Consumable::FieldRation, 45), 42);
  EXPECT_EQ(codes(p.bag), codes({gear(GearSlot::Vest, 1), rations(20), rations(20), rations(20)}));
  // A negative count and an unknown consumable add nothing.
  EXPECT_EQ(a.w.addConsumables(p, Consumable::ShieldCell, 5), 0);
  EXPECT_EQ(a.w.addConsumables(p, Consumable::FieldRation, -3), 0);
  p.bag.pop_back();
  EXPECT_EQ(a.w.addConsumables(p, static_cast<Consumable>(2), 5), 0);
  EXPECT_EQ(p.bag.size(), 3u);

  p.bag = {rations(3), cells(1), rations(1), rations(1)};
  EXPECT_TRUE(a.w.useConsumable(p, Consumable::FieldRation));
  // Using a ration empties a 1-stack and removes it, leaving the 3-stack.
  EXPECT_EQ(codes(p.bag), codes({rations(3), cells(1), rations(1)}));
  EXPECT_TRUE(a.w.useConsumable(p, Consumable::ShieldCell));
  EXPECT_FALSE(a.w.useConsumable(p, Consumable::ShieldCell));
  // The only cell is used, and a second use finds none.
  EXPECT_EQ(codes(p.bag), codes({rations(3), rations(1)}));
}

TEST(Bags, AccountPropsRoundTripAndDropWhatDoesNotFit) {
  Arena a = shop();
  Player& p = a.player(a.add(PlayerClass::Dps, kHere));
  p.bag = {gear(GearSlot::Vest, 1), rations(7), gear(GearSlot::Boots, 1)};
  // An invalid bag becomes the starter bag and the coins are set. The stored rations replace the
  // bag's 7: 45 rations in two free slots make two stacks of 20, and 5 are left out.
  applyAccountProps(p, {BagItem{}, 55, 45, 3});
  EXPECT_EQ(p.wornBag, kStarterBag);
  EXPECT_EQ(p.coins, 55u);
  EXPECT_EQ(codes(p.bag), codes({gear(GearSlot::Vest, 1), gear(GearSlot::Boots, 1), rations(20), rations(20)}));

  const AccountProps huge{BagItem{8, BagRarity::Epic}, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  // Maximal values: an 8-slot bag holding two gear pieces takes six stacks of rations, 120 in all,
  // and leaves no room for cells.
  applyAccountProps(p, huge);
  EXPECT_EQ(p.bag.size(), 8u);
  EXPECT_EQ(p.carried(Consumable::FieldRation), 120u);
  EXPECT_EQ(p.carried(Consumable::ShieldCell), 0u);

  applyAccountProps(p, {BagItem{6, BagRarity::Rare}, 9, 21, 40});
  // accountProps reads back the bag and the carried totals, so 21 rations spread over two stacks
  // still read as 21.
  const AccountProps kept = accountProps(p);
  EXPECT_EQ(kept.bag, (BagItem{6, BagRarity::Rare}));
  EXPECT_EQ(kept.coins, 9u);
  EXPECT_EQ(kept.rations, 21u);
  EXPECT_EQ(kept.cells, 40u);
  p.wornBag = {};
  // An invalid worn bag reads back as the starter bag.
  EXPECT_EQ(accountProps(p).bag, kStarterBag);
}

// A room with closets at known spots; the test sets what they hold.
struct ClosetRoom {
  Arena a = shop();
  // Adds each spot to the map together with a matching default World closet entry, index for
  // index.
  ClosetRoom(std::initializer_list<Vec2> spots) {
    for (Vec2 s : spots) {
      a.w.map.closets.push_back({s, 0});
      a.w.closets.push_back({});
    }
  }
};

TEST(Closets, ReachPicksTheNearestUnopenedIntactCloset) {
  ClosetRoom r({{300, 230}, {300, 140}, {340, 180}});
  Player& p = r.a.player(r.a.add(PlayerClass::Dps, kHere));
  EXPECT_EQ(r.a.w.closetInReach(p), 1);  // 40 units, before 50 and the later tie at 40
  r.a.w.closets[1].openers.push_back(p.id);
  // Once this player has opened closet 1, the next nearest is chosen: closet 2, 40 away.
  EXPECT_EQ(r.a.w.closetInReach(p), 2);
  r.a.w.closets[2].destroyed = true;
  // A destroyed closet is skipped too, which leaves closet 0, 50 away.
  EXPECT_EQ(r.a.w.closetInReach(p), 0);
  p.move.pos = {300, 292};  // 62 units from closet 0
  // At 62 units closet 0 is out of reach.
  EXPECT_EQ(r.a.w.closetInReach(p), -1);
  r.a.w.closets.pop_back();  // fewer world closets than map closets
  p.move.pos = {340, 180};
  // Closet 2 is on the map but has no World entry, so it is never in reach, and opening it or
  // index −1 does nothing.
  EXPECT_EQ(r.a.w.closetInReach(p), -1);
  r.a.w.openCloset(p, 2);
  r.a.w.openCloset(p, -1);
  EXPECT_TRUE(r.a.w.takeEvents().empty());
}

TEST(Closets, LevelOneClosetsAreNeverTrappedAndOpenOncePerPlayer) {
  for (u32 seed = 1; seed <= 6; ++seed) {
    WorldConfig cfg;
    cfg.seed = seed;
    World w(cfg);
    // No closet of a generated level-one world is trapped, across six seeds.
    for (const Closet& c : w.closets) EXPECT_FALSE(c.trapped);
  }
  ClosetRoom r({{300, 200}});
  const u16 first = r.a.add(PlayerClass::Dps, kHere);
  Player& q = r.a.player(r.a.add(PlayerClass::Dps, kHere));
  Player& p = r.a.player(first);
  r.a.w.playerAction(p.id, ActionKind::OpenCloset, 0, 0);
  r.a.w.playerAction(p.id, ActionKind::OpenCloset, 0, 0);
  r.a.w.playerAction(q.id, ActionKind::OpenCloset, 0, 0);
  const auto opened = only(r.a.w.takeEvents(), EventKind::ClosetOpened);
  ASSERT_EQ(opened.size(), 2u);
  // Event b is the opener's id, and p's second open is ignored.
  EXPECT_EQ(opened[0].b, p.id);
  EXPECT_EQ(opened[1].b, q.id);
  // An untrapped opening yields an outcome below BoobyTrap.
  EXPECT_LT(opened[0].a, static_cast<u16>(ClosetOutcome::BoobyTrap));
  EXPECT_EQ(r.a.w.closets[0].openers, (std::vector<u16>{p.id, q.id}));

  q.alive = 0;
  r.a.w.closets[0].openers.clear();
  r.a.w.playerAction(q.id, ActionKind::OpenCloset, 0, 0);
  // A downed player cannot open the closet, even with the openers list cleared.
  EXPECT_TRUE(r.a.w.takeEvents().empty());
}

TEST(Closets, UntrappedOutcomesFollowTheirOdds) {
  const struct {
    int level;
    f64 gear, coins, buff, upgrade, epic, quality;
  } cases[] = {
      {1, 0.70, 0.15, 0.10, 0.05, 0.0, 0.20},
      {4, 0.75, 0.125, 0.0833, 0.0417, 0.05, 0.20},
  };
  constexpr int kOpenings = 6000;
  for (const auto& c : cases) {
    ClosetRoom r({{300, 200}});
    Player& p = r.a.player(r.a.add(PlayerClass::Healer, kHere));
    r.a.w.level = c.level;
    int counts[6] = {}, epic = 0, quality = 0;
    for (int i = 0; i < kOpenings; ++i) {
      Player fresh;
      fresh.id = p.id;
      fresh.playerClass = p.playerClass;
      // A fresh player for each opening keeps the worn slots and the bag empty, so every gear roll
      // lands and the counts stay independent.
      p = fresh;
      r.a.w.closets[0].openers.clear();
      r.a.w.pickups.clear();
      r.a.w.openCloset(p, 0);
      const auto ev = only(r.a.w.takeEvents(), EventKind::ClosetOpened);
      ASSERT_EQ(ev.size(), 1u);
      counts[ev[0].a] += 1;
      if (ev[0].a != static_cast<u16>(ClosetOutcome::Gear)) continue;
      const GearItem g = GearItem::unpack(static_cast<u16>(ev[0].value));
      EXPECT_EQ(g.level, c.level);
      EXPECT_EQ(g.role, PlayerClass::Healer);
      epic += g.rarity == Rarity::Epic;
      quality += g.rarity == Rarity::Quality;
    }
    const f64 n = kOpenings;
    // Level 4 raises gear from 0.70 to 0.75 and shrinks the other three outcomes, keeping their 3
    // : 2 : 1 ratio, to share the remaining 0.25. Gear pieces always match the world level and the
    // player's class.
    EXPECT_NEAR(counts[0] / n, c.gear, 0.025) << c.level;
    EXPECT_NEAR(counts[1] / n, c.coins, 0.02) << c.level;
    EXPECT_NEAR(counts[2] / n, c.buff, 0.02) << c.level;
    EXPECT_NEAR(counts[3] / n, c.upgrade, 0.015) << c.level;
    // Outcomes 4 and 5 must never come from an untrapped closet.
    EXPECT_EQ(counts[4] + counts[5], 0) << c.level;
    // Here epic pieces appear only at level 4, at 5%; quality pieces appear at 20% on both levels.
    EXPECT_NEAR(epic / n, c.epic, 0.015) << c.level;
    EXPECT_NEAR(quality / n, c.quality, 0.02) << c.level;
  }
}

TEST(Closets, EachOutcomeDoesWhatItSays) {
  const struct {
    ClosetOutcome outcome;
    std::function<bool(const Player&, const Event&)> check;
  } cases[] = {
      {ClosetOutcome::Gear,
       [](const Player& p, const Event& e) {
         const GearItem g = GearItem::unpack(static_cast<u16>(e.value));
         return g.level == 3 && p.worn[idx(g.slot)].pack() == e.value;
       }},
      {ClosetOutcome::Coins,
       [](const Player& p, const Event& e) { return p.coins == e.value && e.value >= 30 && e.value <= 66; }},
      {ClosetOutcome::Buff,
       [](const Player& p, const Event& e) { return e.value < 5 && p.buffs[int(e.value)] == 30; }},
      {ClosetOutcome::Upgrade,
       [](const Player& p, const Event& e) { return e.value < 5 && p.upgrades[int(e.value)] == 1; }},
  };
  for (const auto& c : cases) {
    ClosetRoom r({{300, 200}});
    // forced picks the outcome so each case can be checked on its own.
    r.a.w.closets[0].forced = static_cast<i32>(c.outcome);
    Player& p = r.a.player(r.a.add(PlayerClass::Dps, kHere));
    r.a.w.level = 3;
    r.a.w.openCloset(p, 0);
    const auto ev = only(r.a.w.takeEvents(), EventKind::ClosetOpened);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].a, static_cast<u16>(c.outcome));
    EXPECT_EQ(ev[0].pos, (Vec2{300, 200}));
    // Gear is level 3 and worn in its slot, coins between 30 and 66 are added, a buff runs for 30
    // s, and an upgrade goes to level 1.
    EXPECT_TRUE(c.check(p, ev[0])) << static_cast<int>(c.outcome);
    // An untrapped opening never destroys the closet.
    EXPECT_FALSE(r.a.w.closets[0].destroyed);
  }
}

TEST(Closets, GearThatDoesNotFitFallsBelowTheCloset) {
  ClosetRoom r({{300, 200}});
  r.a.w.closets[0].forced = static_cast<i32>(ClosetOutcome::Gear);
  Player& p = r.a.player(r.a.add(PlayerClass::Dps, kHere));
  for (int s = 0; s < kGearSlots; ++s) p.worn[s] = piece(static_cast<GearSlot>(s), 1);
  p.bag = {rations(1), rations(1), rations(1), rations(1)};
  r.a.w.openCloset(p, 0);
  ASSERT_EQ(r.a.w.pickups.size(), 1u);
  const Pickup& pk = r.a.w.pickups[0];
  EXPECT_NEAR(pk.pos.x, 300, 1e-3);
  // Gear with nowhere to go drops 34 units below the closet as a pickup that expires, with a life
  // of 120.
  EXPECT_NEAR(pk.pos.y, 234, 1e-3);
  EXPECT_TRUE(pk.expires);
  EXPECT_EQ(pk.life, 120);
  const auto events = r.a.w.takeEvents();
  EXPECT_EQ(only(events, EventKind::BagFull).size(), 1u);
  ASSERT_EQ(only(events, EventKind::ClosetOpened).size(), 1u);
  // The opened event still reports the piece's code.
  EXPECT_EQ(only(events, EventKind::ClosetOpened)[0].value, pk.item);
}

TEST(Closets, BoobyTrapHurtsEveryoneNearAndDestroysTheClosetForAll) {
  ClosetRoom r({{300, 200}});
  r.a.w.closets[0].trapped = true;
  r.a.w.closets[0].trap = ClosetOutcome::BoobyTrap;
  const u16 ids[] = {
      r.a.add(PlayerClass::Dps, {300, 150}),    // 50: the full blast
      r.a.add(PlayerClass::Dps, {300, 332.5f}), // 132.5: half of it
      r.a.add(PlayerClass::Dps, {350, 200}),    // 50, under a Bastion guard
      r.a.add(PlayerClass::Dps, {300, 381}),    // 181: nothing
      r.a.add(PlayerClass::Dps, {250, 200}),    // spawn protection
  };
  Player& opener = r.a.player(ids[0]);
  Player& edge = r.a.player(ids[1]);
  Player& guarded = r.a.player(ids[2]);
  Player& far = r.a.player(ids[3]);
  Player& fresh = r.a.player(ids[4]);
  guarded.bastionGuard = 1;
  fresh.spawnGuard = 1;
  edge.shield = 0;
  const u16 near = r.a.enemy({320, 200}, 500);
  const u16 mid = r.a.enemy({300, 80}, 500);  // 120: 90 * (1 - 35/95)
  const u16 out = r.a.enemy({300, 20}, 500);  // 180: nothing

  r.a.w.playerAction(opener.id, ActionKind::OpenCloset, 0, 0);
  EXPECT_TRUE(r.a.w.closets[0].destroyed);
  EXPECT_TRUE(r.a.w.closets[0].openers.empty());
  // The opener, 50 away, takes the full 150 × 0.55 = 82.5: 50 go to the shield and 32.5 to health,
  // leaving 67.5.
  EXPECT_EQ(opener.shield, 0);
  EXPECT_FLOAT_EQ(opener.hp, 100 - (150 * 0.55f - 50));
  // At 132.5 half applies, 41.25, taken straight from health because this player has no shield.
  EXPECT_FLOAT_EQ(edge.hp, 100 - 150 * 0.55f * 0.5f);
  // The player under a Bastion guard, 50 away, takes half as well, and the shield covers all of
  // it.
  EXPECT_FLOAT_EQ(guarded.shield, 50 - 150 * 0.55f * 0.5f);
  EXPECT_EQ(guarded.hp, 100);
  // At 181, or under spawn guard, nothing is lost.
  EXPECT_EQ(far.hp, 100);
  EXPECT_EQ(far.shield, 50);
  EXPECT_EQ(fresh.shield, 50);
  // An enemy 20 away loses the full 90.
  EXPECT_FLOAT_EQ(r.a.w.enemy(near)->hp, 410);
  EXPECT_NEAR(r.a.w.enemy(mid)->hp, 500 - 90 * (1 - 35.0f / 95), 1e-3);
  EXPECT_EQ(r.a.w.enemy(out)->hp, 500);

  const auto events = r.a.w.takeEvents();
  const auto boom = only(events, EventKind::Explosion);
  ASSERT_EQ(boom.size(), 1u);
  EXPECT_EQ(boom[0].value, 180);
  const auto hurt = only(events, EventKind::PlayerHurt);
  // One PlayerHurt per player hit: health for the opener, shield for the guarded player.
  ASSERT_EQ(hurt.size(), 3u);
  EXPECT_EQ(hurt[0].a, static_cast<u16>(HurtKind::Health));
  EXPECT_EQ(hurt[2].a, static_cast<u16>(HurtKind::Shield));
  const auto opened = only(events, EventKind::ClosetOpened);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].a, static_cast<u16>(ClosetOutcome::BoobyTrap));
  EXPECT_EQ(opened[0].value, 0);

  // Gone for everyone, including players who never opened it.
  Player& late = r.a.player(r.a.add(PlayerClass::Dps, {300, 200}));
  // A destroyed closet is out of reach and cannot be opened, even by players who never opened it.
  EXPECT_EQ(r.a.w.closetInReach(late), -1);
  r.a.w.openCloset(late, 0);
  EXPECT_TRUE(r.a.w.takeEvents().empty());
}

TEST(Closets, BoobyTrapCanKillAndSparesEveryoneOnceTheLevelIsCleared) {
  ClosetRoom r({{300, 200}});
  r.a.w.closets[0].trapped = true;
  Player& p = r.a.player(r.a.add(PlayerClass::Dps, {300, 180}));
  p.hp = 10;
  p.shield = 0;
  r.a.w.openCloset(p, 0);
  // With 10 health and no shield, the blast downs the opener and raises PlayerDown.
  EXPECT_FALSE(p.alive);
  EXPECT_EQ(only(r.a.w.takeEvents(), EventKind::PlayerDown).size(), 1u);

  ClosetRoom done({{300, 200}});
  done.a.w.closets[0].trapped = true;
  done.a.w.levelDone = 1;
  Player& q = done.a.player(done.a.add(PlayerClass::Dps, {300, 180}));
  done.a.w.openCloset(q, 0);
  // After levelDone nobody is hurt, but the trap still destroys the closet.
  EXPECT_EQ(q.hp, 100);
  EXPECT_TRUE(done.a.w.closets[0].destroyed);
}

TEST(Closets, CurseCoversEveryLivingPlayerNearIncludingTheOpener) {
  ClosetRoom r({{300, 200}});
  r.a.w.closets[0].trapped = true;
  r.a.w.closets[0].trap = ClosetOutcome::Curse;
  const u16 ids[] = {
      r.a.add(PlayerClass::Dps, {300, 160}),
      r.a.add(PlayerClass::Dps, {449, 200}),
      r.a.add(PlayerClass::Dps, {450, 200}),
      r.a.add(PlayerClass::Dps, {300, 220}),
  };
  Player& opener = r.a.player(ids[0]);
  Player& near = r.a.player(ids[1]);
  Player& far = r.a.player(ids[2]);
  Player& down = r.a.player(ids[3]);
  down.alive = 0;
  r.a.w.playerAction(opener.id, ActionKind::OpenCloset, 0, 0);
  const auto opened = only(r.a.w.takeEvents(), EventKind::ClosetOpened);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].a, static_cast<u16>(ClosetOutcome::Curse));
  const int k = static_cast<int>(opened[0].value);
  ASSERT_LT(k, kDebuffs);
  // The curse value indexes debuffs and sets it to 14 for living players in reach. A player 149
  // away is cursed, one 150 away is not, and a downed player is skipped.
  EXPECT_EQ(opener.debuffs[k], 14);
  EXPECT_EQ(near.debuffs[k], 14);
  EXPECT_EQ(far.debuffs[k], 0);
  EXPECT_EQ(down.debuffs[k], 0);
  EXPECT_TRUE(r.a.w.closets[0].destroyed);
}

}  // namespace
}  // namespace zor

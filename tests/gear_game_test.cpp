// The gear screen on a real local game at the supply terminal: each click
// goes through zor::Session::action into the world, and the next view shows
// what it did.
#include <gtest/gtest.h>

#include <vector>

#include "tests/gear_fixture.h"

namespace zor::test {
namespace {

class GearGame : public GearScreenTest {
 protected:
  // Takes every effect started since the last check through heard(), which also silences the
  // voices and moves the mixer's clock past the repeat guard, so each action is judged alone and
  // must start exactly one effect.
  void expectHeard(Sfx sfx, float volume = 1) {
    const std::vector<Heard> sounds = heard(audio);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sfx, sfx);
    EXPECT_NEAR(sounds[0].volume, volume, 1e-5);
  }
  // Items in the u16 packed form that SnapSelf::bag holds, so a whole bag can be compared at once.
  static std::vector<u16> packed(std::vector<Item> items) {
    std::vector<u16> out;
    for (const Item& it : items) out.push_back(it.pack());
    return out;
  }
};

TEST_F(GearGame, WearingTakingOffAndSwappingTheBag) {
  TerminalGame game(1);
  const GearItem helmet = gearPiece(GearSlot::Headgear, 2, Rarity::Quality);
  const BagItem bigger{8, BagRarity::Uncommon};
  game.me().bag = {Item::of(helmet), Item::of(bigger)};
  game.settle();
  gear.bagOpen = gear.characterOpen = true;

  // At 1280 points, slot 0 is the helmet; wearing it removes it from the bag.
  click(game.session, bagSlot(0));
  // The click only queues an action, so one more tick is needed before the view shows it; the view
  // is refreshed in place, so the pointer is taken again after each step.
  const SnapSelf* self = &game.next();
  EXPECT_EQ(self->worn[0], helmet.pack());
  EXPECT_EQ(self->bag, packed({Item::of(bigger)}));
  expectHeard(Sfx::Equip);

  click(game.session, wornRow(0));
  self = &game.next();
  EXPECT_EQ(self->worn[0], 0);
  // Taking a piece off appends it after what is already carried.
  EXPECT_EQ(self->bag, packed({Item::of(bigger), Item::of(helmet)}));
  expectHeard(Sfx::Equip);

  click(game.session, bagSlot(0));
  self = &game.next();
  EXPECT_EQ(self->wornBag, bigger.pack());
  // Swapping bags puts the old starter bag where the new one lay.
  EXPECT_EQ(self->bag, packed({Item::of(kStarterBag), Item::of(helmet)}));
  expectHeard(Sfx::Equip);
  frameAt(game.session, {640, 710});
  // Two items carried in the eight-slot bag.
  EXPECT_TRUE(drew("2 / 8"));
}

TEST_F(GearGame, XDropsAndARightClickSells) {
  TerminalGame game(1);
  const GearItem a = gearPiece(GearSlot::Boots, 2);
  const GearItem b = gearPiece(GearSlot::Vest, 3, Rarity::Epic);
  game.me().bag = {Item::of(a), Item::of(b)};
  game.settle();
  gear.bagOpen = true;

  pressX(game.session, bagSlot(0));
  const SnapSelf* self = &game.next();
  EXPECT_EQ(self->bag, packed({Item::of(b)}));
  // Dropping uses the equip sound at 0.6 volume.
  expectHeard(Sfx::Equip, 0.6f);

  click(game.session, bagSlot(0), SDL_BUTTON_RIGHT);
  self = &game.next();
  EXPECT_TRUE(self->bag.empty());
  // TerminalGame starts the player at 0 coins, so the balance is exactly the sale price.
  EXPECT_EQ(self->coins, static_cast<u32>(sellValue(Item::of(b))));
  expectHeard(Sfx::Coin);
}

TEST_F(GearGame, BuyingOnceOnlyAndEverydayStock) {
  TerminalGame game(3);
  const SnapSelf& start = game.session.view().self;
  // Eleven entries, so stockRow uses the 45-point rows.
  const std::vector<ShopEntry> stock = shopStock(game.session.map().seed, 3,
                                                 static_cast<PlayerClass>(start.playerClass % 3), false);
  ASSERT_EQ(stock.size(), 11u);
  ASSERT_TRUE(stock[0].once);
  const u32 cost = static_cast<u32>(stock[0].price);
  game.me().coins = cost;
  game.settle();
  gear.tradeOpen = gear.bagOpen = true;

  click(game.session, stockRow(0, 11));
  const SnapSelf* self = &game.next();
  EXPECT_EQ(self->coins, 0u);
  EXPECT_EQ(self->boughtOnce, 1);
  EXPECT_EQ(self->bag, packed({Item::of(stock[0].gear)}));  // the issued kit stays worn
  expectHeard(Sfx::Buy);

  game.me().coins = cost;
  game.settle();
  click(game.session, stockRow(0, 11));
  self = &game.next();
  // A second buy of a once-only entry is refused without spending coins or playing a sound.
  EXPECT_TRUE(drew("Sold"));
  EXPECT_EQ(self->coins, cost);
  EXPECT_EQ(self->bag.size(), 1u);
  EXPECT_TRUE(heard(audio).empty());

  int ration = 0;
  while (stock[ration].kind != StockKind::Ration) ++ration;
  const u32 rationCost = static_cast<u32>(stock[ration].price);
  // One coin short is denied and leaves both coins and rations unchanged.
  game.me().coins = rationCost - 1;
  game.settle();
  click(game.session, stockRow(ration, 11));
  self = &game.next();
  EXPECT_EQ(self->rations, 0);
  EXPECT_EQ(self->coins, rationCost - 1);
  expectHeard(Sfx::Denied);

  game.me().coins = rationCost;
  game.settle();
  click(game.session, stockRow(ration, 11));
  self = &game.next();
  EXPECT_EQ(self->rations, 1);
  EXPECT_EQ(self->coins, 0u);
  expectHeard(Sfx::Buy);
}

TEST_F(GearGame, ABagSmallerThanWhatIsCarriedIsRefusedHere) {
  TerminalGame game(1);
  const BagItem twelve{12, BagRarity::Rare};
  game.me().wornBag = BagItem{16, BagRarity::Epic};
  // Twelve gear pieces over five slots, plus the 12-slot bag, make 13 carried.
  for (int i = 0; i < 12; ++i) game.me().bag.push_back(Item::of(gearPiece(static_cast<GearSlot>(i % 5), 1 + i)));
  game.me().bag.push_back(Item::of(twelve));
  game.settle();
  gear.bagOpen = true;

  click(game.session, bagSlot(12));
  // The refusal is shown and heard on the click itself, before any tick runs.
  EXPECT_EQ(gear.message, "That bag is too small: it holds 12, and you carry 13");
  expectHeard(Sfx::Denied);
  const SnapSelf* self = &game.next();
  EXPECT_EQ(self->wornBag, (BagItem{16, BagRarity::Epic}.pack()));
  EXPECT_EQ(self->bag.size(), 13u);

  gear.message.clear();
  pressX(game.session, bagSlot(0));
  game.next();
  // Discards the drop's sound so the next check sees only the swap.
  heard(audio);
  click(game.session, bagSlot(11));  // 12 carried now, the bag among them
  self = &game.next();
  EXPECT_TRUE(gear.message.empty());
  EXPECT_EQ(self->wornBag, twelve.pack());
  expectHeard(Sfx::Equip);
}

}  // namespace
}  // namespace zor::test

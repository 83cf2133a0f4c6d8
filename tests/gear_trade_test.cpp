// The supply terminal's trade view over hand-built views: its rows by kind,
// their heights, sold rows, prices against the coins, and the buy click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables.h"
#include "tests/gear_fixture.h"

namespace zor::test {
namespace {

constexpr gfx::Color kGold = 0xff6ad7ff;
constexpr gfx::Color kRed = 0xff6b7aff;
constexpr gfx::Color kDim = 0xffad978a;
constexpr gfx::Color kRowFill = 0xff281b14;

class Trade : public GearScreenTest {
 protected:
  void open(int level, float distance = 60) {
    s = terminalView(level, distance);
    stock = shopStock(s.mapData.seed, level, PlayerClass::Dps, false);
    gear.tradeOpen = true;
  }
  float rowHeight() const { return stock.size() > 10 ? 45 : 50; }
  float centre(int i) const { return 168 + i * rowHeight() + (rowHeight() - 6) / 2; }
  // The text drawn on row i's name or detail line, or its price.
  const gpu::TextRun* rowText(int i, float dy) const {
    for (const gpu::TextRun& t : RecordingGfx::texts())
      if (std::fabs(t.y - (centre(i) + dy)) < 0.01f && t.x >= 88) return &t;
    return nullptr;
  }
  const gpu::TextRun* name(int i) const { return rowText(i, -15); }
  const gpu::TextRun* detail(int i) const { return rowText(i, 3); }
  const gpu::TextRun* price(int i) const { return rowText(i, -7); }
  int firstOf(StockKind kind) const {
    for (int i = 0; i < static_cast<int>(stock.size()); ++i)
      if (stock[i].kind == kind) return i;
    return -1;
  }

  FakeSession s;
  std::vector<ShopEntry> stock;
};

// Ten entries take 50-point rows, eleven 45-point rows; the panel and the
// sell reminder follow.
TEST_F(Trade, RowsShrinkFromFiftyToFortyFivePointsPastTenEntries) {
  for (int level : {1, 3}) {
    SCOPED_TRACE(level);
    open(level);
    ASSERT_EQ(stock.size(), level == 1 ? 10u : 11u);
    frameAt(s, {640, 710});
    const float n = static_cast<float>(stock.size());
    const Bounds panel = boundsOf(0xf0170f0b);
    EXPECT_FLOAT_EQ(panel.y0, 108);
    EXPECT_FLOAT_EQ(panel.h(), 96 + n * rowHeight());
    EXPECT_FLOAT_EQ(RecordingGfx::findText("Right-click an item in your bag to sell it.")->y, 174 + n * rowHeight());
    const Bounds rows = boundsOf(kRowFill);
    EXPECT_EQ(rows.vertices, 6 * static_cast<int>(stock.size()));
    EXPECT_FLOAT_EQ(rows.y0, 168);
    EXPECT_FLOAT_EQ(rows.y1, 168 + (n - 1) * rowHeight() + rowHeight() - 6);
    EXPECT_TRUE(drew("Level " + std::to_string(level) + " stock. Click to buy."));
  }
}

TEST_F(Trade, EachKindHasItsNameAndDetailLine) {
  open(3);
  s.snap.self.rations = 3;
  s.snap.self.shieldCells = 2;
  s.snap.self.coins = 1234;
  frameAt(s, {640, 710});
  EXPECT_EQ(RecordingGfx::findText("1234")->color, kGold);
  const ShopEntry& gearRow = stock[0];
  EXPECT_EQ(name(0)->text, gearName(gearRow.gear));
  EXPECT_EQ(name(0)->color, rarityColor(static_cast<int>(gearRow.gear.rarity)));
  EXPECT_EQ(detail(0)->text, "Level 3 " + std::string(slotName(gearRow.gear.slot)));
  struct Case {
    StockKind kind;
    std::string name, detail;
  };
  const int upgrade = firstOf(StockKind::Upgrade);
  const int bag = firstOf(StockKind::Bag);
  ASSERT_GE(bag, 0);
  const Case cases[] = {
      {StockKind::Medic, "Field medic", "Restores all health"},
      {StockKind::Ammo, "Ammunition", "Fills every weapon you carry"},
      {StockKind::Upgrade, upgradeName(stock[upgrade].upgrade), "Permanent for this run"},
      {StockKind::Ration, "Field ration  (key 4)", "Heals 50% over a few seconds   carrying 3"},
      {StockKind::ShieldCell, "Shield cell  (key 5)", "Refills your shield, +armour   carrying 2"},
      {StockKind::Bag, bagName(stock[bag].bag), std::to_string(stock[bag].bag.slots) + " slots   yours has 4"},
  };
  for (const Case& c : cases) {
    const int i = firstOf(c.kind);
    ASSERT_GE(i, 0) << c.name;
    ASSERT_NE(name(i), nullptr) << c.name;
    EXPECT_EQ(name(i)->text, c.name);
    EXPECT_EQ(name(i)->color, c.kind == StockKind::Bag ? bagColor(stock[bag].bag.rarity) : 0xfff7ede6u);
    EXPECT_EQ(detail(i)->text, c.detail);
    EXPECT_EQ(price(i)->text, std::to_string(stock[i].price));
  }
}

// A sold row: "Sold", a dim name, no price, no highlight, no tooltip, and
// a click does nothing.
TEST_F(Trade, ASoldRowCannotBeHoveredOrBought) {
  open(3);
  const int bag = firstOf(StockKind::Bag);
  ASSERT_TRUE(stock[bag].once);
  s.snap.self.boughtOnce = static_cast<u16>(1u << bag | 1u);
  s.snap.self.coins = 100000;
  click(s, stockRow(bag, 11));
  EXPECT_EQ(detail(bag)->text, "Sold");
  EXPECT_EQ(name(bag)->color, kDim);
  EXPECT_EQ(price(bag), nullptr);
  EXPECT_EQ(detail(0)->text, "Sold");
  EXPECT_EQ(boundsOf(gfx::scale(kRowFill, 1.6f)).vertices, 0);
  EXPECT_EQ(boundsOf(0xfa0f0906).vertices, 0);
  EXPECT_TRUE(s.actions.empty());
  EXPECT_TRUE(heard(audio).empty());

  // Not once-only: the mask's bit means nothing.
  const int medic = firstOf(StockKind::Medic);
  s.snap.self.boughtOnce = static_cast<u16>(1u << medic);
  frameAt(s, stockRow(medic, 11));
  EXPECT_NE(detail(medic)->text, "Sold");
  EXPECT_EQ(boundsOf(gfx::scale(kRowFill, 1.6f)).vertices, 6);
}

// The price is gold from the price up and red below it; a click buys or is
// refused with a sound.
TEST_F(Trade, CoinsEqualToThePriceBuyAndOneLessIsRefused) {
  open(1);
  const int i = 3;
  const u32 cost = static_cast<u32>(stock[i].price);
  ASSERT_GT(cost, 0u);
  s.snap.self.coins = cost;
  click(s, stockRow(i, 10));
  EXPECT_EQ(price(i)->color, kGold);
  ASSERT_EQ(s.actions.size(), 1u);
  EXPECT_EQ(s.actions[0].kind, ActionKind::Buy);
  EXPECT_EQ(s.actions[0].arg, i);
  EXPECT_EQ(s.actions[0].item, 0);
  std::vector<Heard> sounds = heard(audio);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].sfx, Sfx::Buy);

  s.actions.clear();
  s.snap.self.coins = cost - 1;
  click(s, stockRow(i, 10));
  EXPECT_EQ(price(i)->color, kRed);
  EXPECT_TRUE(s.actions.empty());
  sounds = heard(audio);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].sfx, Sfx::Denied);
  EXPECT_NEAR(sounds[0].volume, 1, 1e-5);

  // Hovering alone buys nothing.
  s.snap.self.coins = cost;
  frameAt(s, stockRow(i, 10));
  EXPECT_TRUE(s.actions.empty());
  EXPECT_TRUE(heard(audio).empty());
}

// The price stands right-aligned at 358 with its coin mark 12 points left
// of it; the row's hit box is half-open.
TEST_F(Trade, PricesAlignRightAndRowsTakeTheirLeftAndTopEdges) {
  open(1);
  frameAt(s, {40, 168});
  const gpu::TextRun* p = price(0);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->x + gfx::textWidth(p->text, 13), 358);
  float left = 302 - 7;  // the coin marks' outer discs: the header's and each price's
  for (const ShopEntry& e : stock) left = std::min(left, 370 - gfx::textWidth(std::to_string(e.price), 13) - 24 - 6);
  EXPECT_NEAR(boundsOf(0xff146a8a).x0, left, 0.05);
  EXPECT_EQ(boundsOf(0xfa0f0906).vertices, 6);  // the gear row's tooltip
  frameAt(s, {370, 168});
  EXPECT_EQ(boundsOf(0xfa0f0906).vertices, 0);
  frameAt(s, {40, 168 + 44});
  EXPECT_EQ(boundsOf(0xfa0f0906).vertices, 0);
}

TEST_F(Trade, GearAndBagRowsHaveTooltipsTheOthersNone) {
  open(3);
  const GearItem worn = gearPiece(stock[0].gear.slot, 1);
  s.snap.self.worn[static_cast<int>(worn.slot)] = worn.pack();
  frameAt(s, stockRow(0, 11));
  int diffs = 0;
  for (const gpu::TextRun& t : RecordingGfx::texts()) diffs += t.text[0] == '(';
  EXPECT_GT(diffs, 0);  // compared with the worn piece
  frameAt(s, stockRow(firstOf(StockKind::Bag), 11));
  EXPECT_TRUE(drew("Goes in your inventory: wear it from there"));
  for (StockKind k : {StockKind::Medic, StockKind::Ammo, StockKind::Upgrade, StockKind::Ration,
                      StockKind::ShieldCell}) {
    frameAt(s, stockRow(firstOf(k), 11));
    EXPECT_EQ(boundsOf(0xfa0f0906).vertices, 0) << static_cast<int>(k);
  }
}

}  // namespace
}  // namespace zor::test

// Item tooltips: the stat lines and their differences, the box's size and
// its flips at the window's edges, and what each kind of item says.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "hud/gear_ui_internal.h"
#include "tests/gear_fixture.h"

namespace zor::test {
namespace {

using gearui::Line;

// The tooltip box's fill colour; boundsOf over it gives the box's bounds.
constexpr gfx::Color kBox = 0xfa0f0906;
// Colours of a shown difference: kGain when the offered item is better, kLoss when worse.
constexpr gfx::Color kGain = 0xff8aff6b;
constexpr gfx::Color kLoss = 0xff6b7aff;

// One tooltip line to build: its text, its difference from the compared item and whether a
// difference may be shown.
struct Spec {
  const char* text;
  float diff;
  bool showDiff;
};
// Tooltip lines over texts that outlive the test.
std::vector<Line> linesOf(std::initializer_list<Spec> specs) {
  // A deque keeps its earlier elements in place on emplace_back, so every Line's text pointer
  // stays valid across calls and tests.
  static std::deque<std::string> texts;
  std::vector<Line> out;
  for (const Spec& l : specs) out.push_back({&texts.emplace_back(l.text), l.diff, l.showDiff});
  return out;
}

// statLine appends one line for a value, with the difference from the compared value, or nothing
// when no line is due.
TEST(StatLine, WritesTheValueAndTheDifferenceOnlyWhenThereIsOne) {
  struct Case {
    const char* label;
    float value, compared;
    bool percent, compare;
    const char* text;  // null: no line
    float diff;
  };
  // A zero value gets no line unless it is compared with a nonzero one, like "+0 Health" with diff
  // −12; whole values are rounded, 7.6 to "+8", and percentages scale the difference by 100,
  // (0.045 − 0.04) × 100 = 0.5.
  const Case cases[] = {
      {"Health", 0, 0, false, true, nullptr, 0},
      {"Health", 0, 12, false, false, nullptr, 0},
      {"Health", 0, 12, false, true, "+0 Health", -12},
      {"Health", 12, 0, false, false, "+12 Health", 12},
      {"Armour", 7.6f, 3, false, true, "+8 Armour", 4.6f},
      {"Power", 0.045f, 0.04f, true, true, "+4.5% Power", 0.5f},
      {"Speed", 0.0004f, 0, true, true, "+0.0% Speed", 0.04f},
  };
  for (const Case& c : cases) {
    std::vector<Line> lines;
    gearui::statLine(lines, c.label, c.value, c.compared, c.percent, c.compare);
    if (!c.text) {
      EXPECT_TRUE(lines.empty()) << c.label << " " << c.value;
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.text;
    EXPECT_EQ(*lines[0].text, c.text);
    EXPECT_NEAR(lines[0].diff, c.diff, 1e-4) << c.text;
    // The line allows a difference exactly when a comparison was asked for.
    EXPECT_EQ(lines[0].showDiff, c.compare) << c.text;
  }
}

class Tip : public ::testing::Test {
 protected:
  // Text recording is switched on so the tests can find the runs a tip draws.
  void SetUp() override { gfx.logTexts(true); }
  // The box of one tip drawn with the mouse at a point.
  Bounds draw(Vec2 mouse, const std::vector<Line>& lines, const std::string& note, float s = 1) {
    sys::pinMouse(mouse);
    gfx.beginFrame();
    gearui::tip("Title", 0xff00ffff, "Subtitle", lines, note, s);
    return boundsOf(kBox);
  }
  RecordingGfx gfx{1280, 720};
};

TEST_F(Tip, ShowsDifferencesFromATwentiethUpInGreenOrRed) {
  const std::vector<Line> lines = linesOf({
      {"+12 Health", 4, true}, {"+0 Shield", -12, true}, {"+1 Armour", 0.049f, true},
      {"+2 Power", -0.04f, true}, {"+3 Speed", 5, false},
  });
  const Bounds box = draw({100, 100}, lines, "");
  const gpu::TextRun* up = RecordingGfx::findText("(+4.0)");
  const gpu::TextRun* down = RecordingGfx::findText("(-12.0)");
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(up->color, kGain);
  EXPECT_EQ(down->color, kLoss);
  // Differences are right-aligned 12 points inside the box's right edge, on the row of their line:
  // 46 + 1 below the top, then 16 per line.
  EXPECT_FLOAT_EQ(up->x + gfx::textWidth("(+4.0)", 10), box.x1 - 12);
  EXPECT_FLOAT_EQ(up->y, box.y0 + 46 + 1);
  EXPECT_FLOAT_EQ(down->y, box.y0 + 46 + 16 + 1);
  int differences = 0;
  for (const gpu::TextRun& t : RecordingGfx::texts()) differences += t.text[0] == '(';
  EXPECT_EQ(differences, 2);
  // The widest line with a difference sets the width.
  const float widest = std::max(gfx::textWidth("+12 Health", 11), gfx::textWidth("+2 Power", 11)) + 62;
  EXPECT_FLOAT_EQ(box.w(), std::max(widest, gfx::textWidth("+3 Speed", 11)) + 24);
}

// Placement: right of and below the mouse; to its left near the right edge;
// 6 unscaled points above the bottom edge near the bottom.
TEST_F(Tip, OpensBesideTheMouseAndFlipsAtTheWindowsEdges) {
  // With the mouse at (1270, 100), x would be 1288, past 1274, so the box opens 12 points left of
  // the mouse; at (100, 715), y = 727 would overflow, so it sits at 720 − 104 − 6 = 610.
  const std::vector<Line> lines = linesOf({{"+12 Health", 0, false}, {"+1 Armour", 0, false}});
  struct Case {
    int w, h;
    float s;
    Vec2 mouse;
  };
  const Case cases[] = {
      {1280, 720, 1, {100, 100}}, {1280, 720, 1, {1270, 100}}, {1280, 720, 1, {100, 715}},
      {1920, 1080, 1.5f, {1900, 1070}}, {1920, 1080, 1.5f, {600, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " " << c.mouse.x << "," << c.mouse.y);
    gfx.resize(c.w, c.h);
    gfx.logTexts(true);
    const Bounds box = draw(c.mouse, lines, "Click to take off", c.s);
    // 52 points of frame, 16 per line for two lines and 20 for the note, all scaled by s.
    const float bh = (52 + 32 + 20) * c.s;
    EXPECT_FLOAT_EQ(box.h(), bh);
    float x = c.mouse.x + 18 * c.s;
    if (x + box.w() > c.w - 6) x = c.mouse.x - box.w() - 12 * c.s;
    float y = c.mouse.y + 12 * c.s;
    if (y + bh > c.h - 6) y = c.h - bh - 6;
    EXPECT_FLOAT_EQ(box.x0, x);
    EXPECT_FLOAT_EQ(box.y0, y);
    // In these cases the box lands left of the mouse exactly when the mouse is in the window's
    // right half.
    EXPECT_EQ(box.x0 < c.mouse.x, c.mouse.x > c.w / 2);
    const gpu::TextRun* note = RecordingGfx::findText("Click to take off");
    ASSERT_NE(note, nullptr);
    // The note starts 46 + 32 + 4 points, scaled, below the box's top.
    EXPECT_FLOAT_EQ(note->y, y + (46 + 32 + 4) * c.s);
    EXPECT_EQ(note->color, 0xff6ad7ffu);
  }
}

TEST_F(Tip, ANoteMakesTheBoxTwentyPointsTaller) {
  const std::vector<Line> lines = linesOf({{"+12 Health", 0, false}});
  const float without = draw({100, 100}, lines, "").h();
  // An empty tip is 52 points high; each line adds 16 and a note 20.
  EXPECT_FLOAT_EQ(without, 52 + 16);
  EXPECT_FLOAT_EQ(draw({100, 100}, lines, "x").h(), without + 20);
  EXPECT_FLOAT_EQ(draw({100, 100}, {}, "").h(), 52);
}

// The item tooltip as the gear screen draws it for what the mouse rests on.
class ItemTip : public GearScreenTest {
 protected:
  FakeSession s = terminalView(1);
  // Collects the drawn difference texts, which are the runs starting with '('.
  std::vector<std::string> differences() {
    std::vector<std::string> out;
    for (const gpu::TextRun& t : RecordingGfx::texts())
      if (t.text[0] == '(') out.push_back(t.text);
    return out;
  }
  // Replaces the whole bag with the one item, opens the bag and hovers slot 0 for one frame.
  void hoverCarried(const Item& item) {
    s.snap.self.bag = {item.pack()};
    gear.bagOpen = true;
    frameAt(s, bagSlot(0));
  }
};

// An issued basic piece with nothing worn in its slot gets no differences; its box is 52 points,
// 16 per nonzero stat, and 20 for the note.
TEST_F(ItemTip, GearAgainstAnEmptySlotListsItsStatsWithoutDifferences) {
  GearItem g = gearPiece(GearSlot::Pants, 4, Rarity::Basic, true);
  hoverCarried(Item::of(g));
  const gpu::TextRun* title = RecordingGfx::findText(gearName(g));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->color, rarityColor(0));
  EXPECT_TRUE(drew("Level 4 " + std::string(rarityName(Rarity::Basic)) + " " + slotName(GearSlot::Pants) +
                   ", issued"));
  EXPECT_TRUE(differences().empty());
  const GearStats v = gearStats(g);
  const float values[] = {v.health, v.shield, v.armour, v.power, v.crit, v.energyRegen, v.speed};
  int nonZero = 0;
  for (float x : values) nonZero += x != 0;
  ASSERT_GT(nonZero, 0);
  EXPECT_FLOAT_EQ(boundsOf(kBox).h(), 52 + 16 * nonZero + 20);
}

// The worn piece has a stat the offered one lacks: +0 and a red difference.
TEST_F(ItemTip, AStatOnlyTheWornPieceHasShowsPlusZeroInRed) {
  GearItem worn = gearPiece(GearSlot::Headgear, 3, Rarity::Epic);
  worn.affix = Affix::Might;
  const GearItem offered = gearPiece(GearSlot::Headgear, 5);
  // The offered headgear has no power while the worn one has some, so the offer's tooltip shows
  // "+0.0% Power".
  ASSERT_EQ(gearStats(offered).power, 0);
  ASSERT_GT(gearStats(worn).power, 0);
  s.snap.self.worn[0] = worn.pack();
  hoverCarried(Item::of(offered));
  EXPECT_TRUE(drew("+0.0% Power"));
  char diff[32];
  // The difference is the negative of the worn power in percent, so a worn power of 0.03 would
  // read "(-3.0)".
  std::snprintf(diff, sizeof diff, "(%.1f)", -gearStats(worn).power * 100);
  const gpu::TextRun* red = RecordingGfx::findText(diff);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->color, kLoss);
}

// A 10-slot bag against the worn 6-slot one shows a +4 difference in kGain.
TEST_F(ItemTip, BagsShowTheSlotDifferenceExceptTheWornOne) {
  s.snap.self.wornBag = BagItem{6, BagRarity::Common}.pack();
  hoverCarried(Item::of(BagItem{10, BagRarity::Rare}));
  EXPECT_TRUE(drew("10 inventory slots"));
  EXPECT_TRUE(drew(std::string(bagRarityName(BagRarity::Rare)) + " Bag"));
  EXPECT_TRUE(drew("Worn on the back; swapped, never taken off"));
  EXPECT_EQ(differences(), std::vector<std::string>{"(+4.0)"});
  EXPECT_EQ(RecordingGfx::findText("(+4.0)")->color, kGain);

  // The worn one in the character panel: no difference, its own note.
  s.snap.self.bag.clear();
  gear.bagOpen = false;
  gear.characterOpen = true;
  // Hovers the worn bag in the character panel, whose tooltip is not compared with anything.
  frameAt(s, {206, 384});
  EXPECT_TRUE(drew("6 inventory slots"));
  EXPECT_TRUE(drew("Wear a bag from your inventory to swap it"));
  EXPECT_TRUE(differences().empty());
}

// Each consumable names its stack count out of 20 and the key that uses one.
TEST_F(ItemTip, ConsumablesNameTheirStackAndKey) {
  hoverCarried(Item::of(Consumable::FieldRation, 3));
  const gpu::TextRun* title = RecordingGfx::findText(consumableName(Consumable::FieldRation));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->color, 0xff47b5ffu);
  EXPECT_TRUE(drew("Consumable, 3 of 20 in this stack"));
  EXPECT_TRUE(drew("Heals 50% of your health over 2.5s"));
  EXPECT_TRUE(drew("Key 4 uses one"));

  hoverCarried(Item::of(Consumable::ShieldCell, 20));
  EXPECT_EQ(RecordingGfx::findText(consumableName(Consumable::ShieldCell))->color, 0xffffe15cu);
  EXPECT_TRUE(drew("Consumable, 20 of 20 in this stack"));
  EXPECT_TRUE(drew("Fills your shield, armour for 6s"));
  EXPECT_TRUE(drew("Key 5 uses one"));
}

// A worn piece in the character panel is compared with nothing.
TEST_F(ItemTip, AWornPieceOffersToBeTakenOff) {
  // Worn slot 4 holds the boots; hovering their row in the character panel shows the take-off
  // note.
  GearItem worn = gearPiece(GearSlot::Boots, 3, Rarity::Quality);
  s.snap.self.worn[4] = worn.pack();
  gear.characterOpen = true;
  frameAt(s, wornRow(4));
  EXPECT_TRUE(drew(gearName(worn)));
  EXPECT_TRUE(drew("Click to take off"));
  EXPECT_TRUE(differences().empty());
}

}  // namespace
}  // namespace zor::test

// The gear screen over hand-built views: what each panel draws, which
// action one click sends, the terminal's reach and the closet query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables.h"
#include "hud/rarity.h"
#include "tests/gear_fixture.h"

namespace zor::test {
namespace {

using Kind = ActionKind;

// Fixture for the gear-screen tests; its helpers rewrite the session's bag or count tooltip boxes
// drawn in the last frame.
class GearScreen : public GearScreenTest {
 protected:
  // Bag slot i holds the item, n items carried in all.
  static void carry(FakeSession& s, std::vector<Item> items) {
    // The bag is cleared first, so bag slot i holds items[i] and the bag holds exactly
    // items.size() entries.
    s.snap.self.bag.clear();
    for (const Item& it : items) s.snap.self.bag.push_back(it.pack());
  }
  // Counts boxes drawn in the colour the tooltip test names kBox, at six vertices per box, so the
  // result is the number of tooltips drawn in the last frame.
  static int tooltips() { return boundsOf(0xfa0f0906).vertices / 6; }
};

// Reports whether the last screen pass holds a vertex of colour c within 0.01 of the point on both
// axes; the upgrade-arrow test uses it to find an arrow's tip.
bool hasVertex(Vec2 at, gfx::Color c) {
  const gpu::Pass& p = RecordingGfx::screen();
  for (std::uint32_t i = 0; i < p.count; ++i) {
    const gpu::Vertex& v = p.vertices[i];
    // Packs the channels with red in the low byte and alpha in the top byte to compare with
    // gfx::Color; alpha is cast first so the 24-bit shift is done in the colour's type.
    const gfx::Color vc = v.r | v.g << 8 | v.b << 16 | static_cast<gfx::Color>(v.a) << 24;
    if (vc == c && std::fabs(v.x - at.x) < 0.01f && std::fabs(v.y - at.y) < 0.01f) return true;
  }
  return false;
}

// With no panel open, a bag click draws no vertices or text and sends no action or sound, even
// with previewFirst set.
TEST_F(GearScreen, NoPanelOpenDrawsNothing) {
  FakeSession s = terminalView(1);
  carry(s, {Item::of(gearPiece(GearSlot::Boots, 2))});
  gear.previewFirst = true;
  click(s, bagSlot(0));
  EXPECT_EQ(RecordingGfx::screen().count, 0u);
  EXPECT_TRUE(RecordingGfx::texts().empty());
  EXPECT_TRUE(s.actions.empty());
  EXPECT_TRUE(heard(audio).empty());
}

// The trade's reach is the squared distance below 12100; leaving it closes
// the trade in the same call and stops right-click selling.
TEST_F(GearScreen, TradeAndSellingEndAtTheTerminalsReach) {
  // Each case sets distance, life and whether the map has a terminal; open is the expected result
  // of atTerminal and of the trade after the frame.
  struct Case {
    const char* name;
    float distance;
    bool alive;
    bool terminal;
    bool open;
  };
  // 109 units squared is 11881, below 12100, so the trade stays open; 110 squared is exactly 12100
  // and is out of reach.
  const Case cases[] = {
      {"109 units", 109, true, true, true},
      {"110 units", 110, true, true, false},
      {"dead", 60, false, true, false},
      {"no terminal", 60, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSession s = terminalView(1, c.distance);
    s.snap.self.alive = c.alive;
    s.mapData.hasTerminal = c.terminal;
    carry(s, {Item::of(gearPiece(GearSlot::Boots, 2))});
    EXPECT_EQ(atTerminal(s), c.open);
    // Both panels are forced open in every case, so any closing and the hint choice come from the
    // frame run by the click.
    gear.tradeOpen = gear.bagOpen = true;
    // A right click on bag slot 0 sells only when the terminal is in reach; out of reach it sends
    // nothing and plays no sound.
    click(s, bagSlot(0), SDL_BUTTON_RIGHT);
    EXPECT_EQ(gear.tradeOpen, c.open);
    EXPECT_EQ(drew("SUPPLY TERMINAL"), c.open);
    EXPECT_EQ(drew("CLICK wear   RIGHT-CLICK sell   X drop"), c.open);
    EXPECT_EQ(drew("CLICK wear   X drop   sell at the terminal"), !c.open);
    std::vector<Heard> sounds = heard(audio);
    if (c.open) {
      ASSERT_EQ(s.actions.size(), 1u);
      EXPECT_EQ(s.actions[0].kind, Kind::Sell);
      EXPECT_EQ(s.actions[0].arg, 0);
      EXPECT_EQ(s.actions[0].item, s.snap.self.bag[0]);
      ASSERT_EQ(sounds.size(), 1u);
      EXPECT_EQ(sounds[0].sfx, Sfx::Coin);
    } else {
      EXPECT_TRUE(s.actions.empty());
      EXPECT_TRUE(sounds.empty());
    }
  }
}

// While the trade is open the character and powerup panels are hidden even though characterOpen is
// set; once the trade closes they reappear in the same frame.
TEST_F(GearScreen, TheTradeHidesTheCharacterAndPowerupPanelsUntilItCloses) {
  FakeSession s = terminalView(1);
  gear.tradeOpen = gear.characterOpen = true;
  frameAt(s, {640, 700});
  EXPECT_TRUE(drew("SUPPLY TERMINAL"));
  EXPECT_FALSE(drew("CHARACTER"));
  EXPECT_FALSE(drew("POWERUPS"));
  // Moving 200 units puts the player out of the terminal's reach, so the next frame closes the
  // trade.
  s.snap.self.move.pos.y += 200;
  frameAt(s, {640, 700});
  EXPECT_FALSE(gear.tradeOpen);
  EXPECT_FALSE(drew("SUPPLY TERMINAL"));
  EXPECT_TRUE(drew("CHARACTER"));
  EXPECT_TRUE(drew("POWERUPS"));
  // showPowerups hides only the powerups panel; the character panel is still drawn.
  gear.showPowerups = false;
  frameAt(s, {640, 700});
  EXPECT_TRUE(drew("CHARACTER"));
  EXPECT_FALSE(drew("POWERUPS"));
}

// closetInReach returns the index of the nearest closet that is not spent, or -1 when there is
// none or the player is dead.
TEST(ClosetInReach, TakesTheNearestUnspentOfTheFirst32BelowSixtyTwoUnits) {
  const Vec2 at{400, 400};
  struct Case {
    const char* name;
    std::vector<Vec2> closets;  // offsets from the player
    u32 spent;
    bool alive;
    int want;
  };
  // Thirty-two closets 300 units away, then one at the player's own position at index 32; the
  // expected -1 shows that entries past the first 32 are not checked.
  std::vector<Vec2> far(32, Vec2{300, 0});
  far.push_back({0, 0});
  const Case cases[] = {
      {"none", {}, 0, true, -1},
      {"a tie keeps the first", {{30, 0}, {0, -30}}, 0, true, 0},
      {"the nearer wins", {{50, 0}, {20, 0}, {40, 0}}, 0, true, 1},
      {"exactly 62 units", {{62, 0}}, 0, true, -1},
      {"just inside", {{0, 61.9f}}, 0, true, 0},
      {"spent is skipped", {{10, 0}, {20, 0}}, 1, true, 1},
      {"all spent", {{10, 0}}, 1, true, -1},
      {"dead", {{10, 0}}, 0, false, -1},
      {"past the 32nd", far, 0, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSession s(5, 1);
    s.addPlayer(at);
    s.snap.self.alive = c.alive;
    // closetsSpent is a bit mask over closet indices; with 1, closet 0 is skipped, so in "spent is
    // skipped" the closet at 20 units, index 1, is chosen.
    s.snap.closetsSpent = c.spent;
    s.mapData.closets.clear();
    // Each closet is placed at the player's position plus its offset, so the case's distances are
    // measured from the player.
    for (Vec2 d : c.closets) s.mapData.closets.push_back({at + d, 0});
    EXPECT_EQ(closetInReach(s), c.want);
  }
}

// The arrow's tip sits at (x + 11s, y + 6s) of the cell.
TEST_F(GearScreen, TheUpgradeArrowMarksBetterGearAndBiggerBags) {
  FakeSession s = terminalView(1);
  // The worn bag has 8 slots, so only a bag with more than 8 slots earns an arrow.
  s.snap.self.wornBag = BagItem{8, BagRarity::Uncommon}.pack();
  // Worn slot 0 holds level-3 headgear; headgear is judged against it and a vest, with nothing
  // worn in its slot, always counts as better.
  s.snap.self.worn[0] = gearPiece(GearSlot::Headgear, 3).pack();
  struct Case {
    const char* name;
    Item item;
    bool arrow;
  };
  const Case cases[] = {
      {"the worn piece again", Item::of(gearPiece(GearSlot::Headgear, 3)), false},
      {"issued twin of the worn piece", Item::of(gearPiece(GearSlot::Headgear, 3, Rarity::Basic, true)), false},
      {"a higher level", Item::of(gearPiece(GearSlot::Headgear, 5)), true},
      {"a lower level", Item::of(gearPiece(GearSlot::Headgear, 2)), false},
      {"nothing worn in its slot", Item::of(gearPiece(GearSlot::Vest, 1)), true},
      {"a bag as big", Item::of(BagItem{8, BagRarity::Rare}), false},
      {"a bigger bag", Item::of(BagItem{10, BagRarity::Common}), true},
      {"a stack", Item::of(Consumable::FieldRation, 3), false},
  };
  std::vector<Item> items;
  for (const Case& c : cases) items.push_back(c.item);
  carry(s, items);
  gear.bagOpen = true;
  frameAt(s, {10, 700});
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    // Cells sit 70 points apart in rows of four starting at (970, 208); case 5 is column 1, row 1,
    // so its tip is at (970 + 70 + 11, 278 + 6) = (1051, 284).
    const Vec2 tip{954 + 16 + 70.0f * (i % 4) + 11, 208 + 70.0f * (i / 4) + 6};
    // The arrow colour is the one the tooltip test names kGain.
    EXPECT_EQ(hasVertex(tip, 0xff8aff6b), cases[i].arrow) << cases[i].name;
  }
}

// The note says what a right click would get; issued kit is still sold.
TEST_F(GearScreen, TheSellingNoteNamesTheValueOrTheIssuedKit) {
  // The issued piece sells for 0 yet still gets a right-click note and a Sell action in reach,
  // while the epic piece's note carries its sell value.
  const GearItem issued = gearPiece(GearSlot::Pants, 4, Rarity::Basic, true);
  const GearItem bought = gearPiece(GearSlot::Pants, 4, Rarity::Epic);
  const int value = sellValue(Item::of(bought));
  ASSERT_GT(value, 0);
  ASSERT_EQ(sellValue(Item::of(issued)), 0);
  struct Case {
    GearItem piece;
    float distance;
    std::string note;
  };
  const Case cases[] = {
      {issued, 60, "Issued kit: taken for nothing (right-click)"},
      {issued, 300, "Issued kit: worth nothing at the terminal"},
      {bought, 60, "Sells for " + std::to_string(value) + " coins (right-click)"},
      {bought, 300, "Worth " + std::to_string(value) + " coins at the terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    FakeSession s = terminalView(1, c.distance);
    carry(s, {Item::of(c.piece)});
    gear.bagOpen = true;
    click(s, bagSlot(0), SDL_BUTTON_RIGHT);
    EXPECT_TRUE(drew(c.note));
    // Only the cases at 60 units, inside the 110-unit reach, send the sell.
    EXPECT_EQ(s.actions.size(), c.distance < 110 ? 1u : 0u);
    heard(audio);
  }
}

// One action per hovered slot, the first of wear, sell, drop that applies;
// a left click on a stack does nothing itself.
TEST_F(GearScreen, OneClickSendsAtMostOneActionInTheOrderWearSellDrop) {
  // Each case presses some of left click, right click and X over bag slot 4, and expects one
  // action at most, with the sound and volume of the first applicable one.
  const Item piece = Item::of(gearPiece(GearSlot::Boots, 2));
  const Item stack = Item::of(Consumable::ShieldCell, 4);
  const Item smallBag = Item::of(BagItem{4, BagRarity::Rare});
  struct Case {
    const char* name;
    Item item;
    bool left, right, x, near;
    // A volume of 0 in a case means no sound is expected at all.
    int kind;  // ActionKind, or -1 for none
    Sfx sfx;
    float volume;
  };
  const Case cases[] = {
      {"gear, all three", piece, true, true, true, true, static_cast<int>(Kind::Wear), Sfx::Equip, 1},
      {"gear, right and X", piece, false, true, true, true, static_cast<int>(Kind::Sell), Sfx::Coin, 1},
      {"gear, right and X away", piece, false, true, true, false, static_cast<int>(Kind::Drop), Sfx::Equip, 0.6f},
      {"stack, left and right", stack, true, true, false, true, static_cast<int>(Kind::Sell), Sfx::Coin, 1},
      {"stack, left and X", stack, true, false, true, false, static_cast<int>(Kind::Drop), Sfx::Equip, 0.6f},
      {"stack, left", stack, true, false, false, true, -1, Sfx::Coin, 0},
      {"small bag, left and right", smallBag, true, true, false, true, -1, Sfx::Denied, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSession s = terminalView(1, c.near ? 60 : 300);
    // An 8-slot worn bag with five carried items makes the 4-slot bag too small to wear, which
    // gives the Denied sound and the message checked after the loop.
    s.snap.self.wornBag = BagItem{8, BagRarity::Common}.pack();
    // Four vests fill slots 0 to 3 so the item under test lands in slot 4, and the bag holds five
    // items.
    carry(s, {Item::of(gearPiece(GearSlot::Vest, 1)), Item::of(gearPiece(GearSlot::Vest, 1)),
              Item::of(gearPiece(GearSlot::Vest, 1)), Item::of(gearPiece(GearSlot::Vest, 1)), c.item});
    gear.bagOpen = true;
    // The message is cleared for each case, so the check after the loop sees only what the last
    // case, the small bag, wrote.
    gear.message.clear();
    const Vec2 at = bagSlot(4);
    if (c.left) mouseButton(SDL_BUTTON_LEFT, true, at.x, at.y);
    if (c.right) mouseButton(SDL_BUTTON_RIGHT, true, at.x, at.y);
    if (c.x) tap(sys::Key::X);
    frameAt(s, at);
    // Buttons and keys are released so that one case's presses do not carry into the next.
    releaseAll();
    if (c.kind < 0) {
      EXPECT_TRUE(s.actions.empty());
    } else {
      ASSERT_EQ(s.actions.size(), 1u);
      EXPECT_EQ(static_cast<int>(s.actions[0].kind), c.kind);
      EXPECT_EQ(s.actions[0].arg, 4);
      EXPECT_EQ(s.actions[0].item, c.item.pack());
    }
    const std::vector<Heard> sounds = heard(audio);
    if (c.volume == 0) {
      EXPECT_TRUE(sounds.empty());
      continue;
    }
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sfx, c.sfx);
    EXPECT_NEAR(sounds[0].volume, c.volume, 1e-5);
  }
  EXPECT_EQ(gear.message, "That bag is too small: it holds 4, and you carry 5");
}

// Hit tests take the left and top edges and leave the right and bottom ones;
// previewFirst hovers slot 0 wherever the mouse is.
TEST_F(GearScreen, CellsAreHoveredInsideTheirHalfOpenBoxesOrByPreview) {
  // The cell of slot 0 starts at (970, 208) and is 62 points square; 61.9 is inside, 62 or 0.01
  // before the corner is outside.
  FakeSession s = terminalView(1);
  const GearItem boots = gearPiece(GearSlot::Boots, 2);
  carry(s, {Item::of(boots)});
  gear.bagOpen = true;
  const Vec2 corner{970, 208};
  struct Case {
    Vec2 mouse;
    bool preview;
    bool hovered;
  };
  const Case cases[] = {
      {corner, false, true},
      {corner + Vec2{61.9f, 61.9f}, false, true},
      {corner + Vec2{62, 30}, false, false},
      {corner + Vec2{30, 62}, false, false},
      {corner - Vec2{0.01f, 0}, false, false},
      {{10, 700}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mouse.x << "," << c.mouse.y);
    gear.previewFirst = c.preview;
    frameAt(s, c.mouse);
    EXPECT_EQ(drew(gearName(boots)), c.hovered);
    EXPECT_EQ(tooltips(), c.hovered ? 1 : 0);
  }
}

// Every panel writes the tooltip choice as it is drawn: the inventory, drawn
// after the trade, wins, and only one box is drawn.
TEST_F(GearScreen, TheLastPanelToChooseATooltipWins) {
  // Both the trade and the bag are open; the mouse rests on the first stock row, a gear offer.
  FakeSession s = terminalView(3);
  const BagItem big{12, BagRarity::Epic};
  carry(s, {Item::of(big)});
  gear.tradeOpen = gear.bagOpen = true;
  const std::string offered = gearName(shopStock(s.mapData.seed, 3, PlayerClass::Dps, false)[0].gear);
  const auto times = [](const std::string& text) {
    int n = 0;
    for (const gpu::TextRun& t : RecordingGfx::texts()) n += t.text == text;
    return n;
  };
  frameAt(s, stockRow(0, 11));
  EXPECT_EQ(tooltips(), 1);
  // The offer's name is drawn once in its row and once in its tooltip.
  EXPECT_EQ(times(offered), 2);  // its row and its tooltip
  // previewFirst makes the inventory, drawn after the trade, hover its first cell, so its bag
  // tooltip replaces the offer's and the offer's name appears only in its row.
  gear.previewFirst = true;
  frameAt(s, stockRow(0, 11));
  EXPECT_EQ(tooltips(), 1);
  EXPECT_EQ(times(offered), 1);
  EXPECT_TRUE(drew(bagName(big)));
  EXPECT_TRUE(drew("12 inventory slots"));
}

// Without learned skills the powerups panel has one row of 44 points under a 64-point header; each
// learned skill adds a 44-point row.
TEST_F(GearScreen, ThePowerupsPanelListsLearnedSkillsOrSaysNoneYet) {
  FakeSession s = terminalView(1);
  gear.characterOpen = true;
  frameAt(s, {640, 700});
  EXPECT_TRUE(drew("None yet - pick up glowing orbs"));
  // One fill colour covers both panels, so its bounds reach the character panel's right edge at
  // 672 and its bottom at 644, below the shorter powerups panel.
  Bounds b = boundsOf(0xf0170f0b);  // both panels' fill
  EXPECT_FLOAT_EQ(b.x1, 672);
  EXPECT_FLOAT_EQ(b.y1, 644);  // the taller character panel
  // The height of the powerups panel alone: the lowest vertex right of x = 371 in the fill's red
  // and alpha bytes, less the top at 100.
  const auto powerupsHeight = [] {
    const gpu::Pass& p = RecordingGfx::screen();
    float bottom = 0;
    for (std::uint32_t i = 0; i < p.count; ++i)
      if (p.vertices[i].x > 371 && p.vertices[i].r == 0x0b && p.vertices[i].a == 0xf0)
        bottom = std::max(bottom, p.vertices[i].y);
    return bottom - 100;
  };
  EXPECT_FLOAT_EQ(powerupsHeight(), 64 + 44);

  // The first field is the rarity (2, drawn as EPIC) and the second the level (3, drawn as L3).
  s.snap.self.skills[static_cast<int>(SkillId::StunPulse)] = {2, 3};
  // Vitality at index 0 takes the first row, so the stun pulse is drawn on the second one.
  s.snap.self.skills[0] = {0, 1};
  frameAt(s, {640, 700});
  EXPECT_FALSE(drew("None yet - pick up glowing orbs"));
  EXPECT_FLOAT_EQ(powerupsHeight(), 64 + 88);
  const Skill stun{2, 3};
  const std::string name = std::string(skillInfo(SkillId::StunPulse).name) + "  L3";
  const gpu::TextRun* title = RecordingGfx::findText(name);
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->y, 146 + 44 + 1);  // the second row
  EXPECT_EQ(title->color, rarityColor(2));
  EXPECT_TRUE(drew(skillEffect(SkillId::StunPulse, stun) + "   (active)"));
  EXPECT_TRUE(drew(skillEffect(SkillId::Vitality, Skill{0, 1})));
  EXPECT_TRUE(drew("EPIC"));
  EXPECT_TRUE(drew("COMMON"));
}

// Rarities below 0 read as COMMON and those above 2 as EPIC.
TEST(RarityWord, ClampsToTheThreeSkillRarities) {
  EXPECT_STREQ(rarityWord(-4), "COMMON");
  EXPECT_STREQ(rarityWord(0), "COMMON");
  EXPECT_STREQ(rarityWord(1), "RARE");
  EXPECT_STREQ(rarityWord(2), "EPIC");
  EXPECT_STREQ(rarityWord(9), "EPIC");
}

// Ids outside the listed ones, like 200, fall back to the arc-lightning icon.
TEST(SkillIcon, MapsTheEightPassiveSkillsAndTheRestToArcLightning) {
  EXPECT_EQ(skillIcon(SkillId::Vitality), SkillIcon::Vitality);
  EXPECT_EQ(skillIcon(SkillId::StunPulse), SkillIcon::StunPulse);
  EXPECT_EQ(skillIcon(static_cast<SkillId>(7)), static_cast<SkillIcon>(13));
  EXPECT_EQ(skillIcon(SkillId::ArcLightning), SkillIcon::ArcLightning);
  EXPECT_EQ(skillIcon(static_cast<SkillId>(200)), SkillIcon::ArcLightning);
}

// The stat table's formats over worn totals, for a DPS and a healer.
TEST_F(GearScreen, TheStatTableShowsTotalsWithTheirBonuses) {
  FakeSession s = terminalView(1);
  GearItem vest = gearPiece(GearSlot::Vest, 6, Rarity::Epic);
  vest.affix = Affix::Precision;
  const GearItem head = gearPiece(GearSlot::Headgear, 4, Rarity::Quality);
  s.snap.self.worn[1] = vest.pack();
  s.snap.self.worn[0] = head.pack();
  // Max health is drawn without decimals, so 163.4 shows as 163.
  s.snap.self.maxHp = 163.4f;
  s.snap.self.maxShield = 70;
  GearStats t;
  // Sums the stats of the two worn pieces into the totals the panel is expected to show.
  for (const GearItem& g : {vest, head}) {
    const GearStats x = gearStats(g);
    t.health += x.health, t.shield += x.shield, t.armour += x.armour, t.power += x.power;
    t.crit += x.crit, t.energyRegen += x.energyRegen, t.speed += x.speed;
  }
  gear.characterOpen = true;
  frameAt(s, {640, 700});
  EXPECT_TRUE(drew("163"));
  EXPECT_TRUE(drew("70"));
  char text[64];
  // Crit is capped at 60% before it is shown.
  std::snprintf(text, sizeof text, "%.1f%%", std::min(t.crit, 0.6f) * 100);
  EXPECT_TRUE(drew(text));
  std::snprintf(text, sizeof text, "+%.1f%%", t.power * 100);
  EXPECT_TRUE(drew(text));
  if (t.armour > 0) {
    // Armour becomes a damage reduction of 1 − 100 / (100 + armour); with 25 armour that is 1 −
    // 0.8, shown as -20% damage taken.
    std::snprintf(text, sizeof text, "-%.0f%% damage taken", (1 - 100 / (100 + t.armour)) * 100);
    EXPECT_TRUE(drew(text));
  }
  if (t.health > 0) {
    std::snprintf(text, sizeof text, "+%.0f", t.health);
    EXPECT_TRUE(drew(text));
  }
  EXPECT_TRUE(drew("damage"));
  EXPECT_TRUE(drew("tanks and healers only"));
  // The view has no coins; "empty" comes from the worn slots left without a piece.
  EXPECT_TRUE(drew("0 coins"));
  EXPECT_TRUE(drew(std::string(rarityName(Rarity::Epic)) + " L6"));
  EXPECT_TRUE(drew("empty"));
  EXPECT_TRUE(drew(std::string(bagRarityName(BagRarity::Common)) + " 4 slots"));
  EXPECT_TRUE(drew(classInfo(PlayerClass::Dps).name));

  s.snap.self.playerClass = static_cast<u8>(PlayerClass::Healer) + 3;  // taken modulo 3
  frameAt(s, {640, 700});
  // A healer's power line adds what it gives, and the tanks-and-healers-only note is dropped.
  EXPECT_TRUE(drew("damage, and what you give"));
  EXPECT_FALSE(drew("tanks and healers only"));
  EXPECT_TRUE(drew(classInfo(PlayerClass::Healer).name));
}

// Invalid codes keep their places as empty cells; an invalid worn bag
// counts as the starter bag.
TEST_F(GearScreen, InvalidCodesShowAsEmptyCellsAndTheStarterBag) {
  FakeSession s = terminalView(1);
  // 0xff is not a valid bag code, so the panel counts as for the 4-slot starter bag.
  s.snap.self.wornBag = 0xff;
  // Code 0 in slot 0 still counts in "2 / 4" and keeps its cell, so the boots stay in slot 1.
  s.snap.self.bag = {0, Item::of(gearPiece(GearSlot::Boots, 2)).pack()};
  gear.bagOpen = true;
  // Hovering the invalid cell shows no tooltip; hovering the boots in slot 1 shows one.
  frameAt(s, bagSlot(0));
  EXPECT_TRUE(drew("2 / 4"));
  EXPECT_EQ(tooltips(), 0);
  frameAt(s, bagSlot(1));
  EXPECT_EQ(tooltips(), 1);
}

// The count turns red once the bag is full.
TEST_F(GearScreen, TheInventoryGrowsWithTheBagAndCountsInRedWhenFull) {
  FakeSession s = terminalView(1);
  s.snap.self.wornBag = BagItem{10, BagRarity::Rare}.pack();
  std::vector<Item> items(10, Item::of(Consumable::FieldRation, 1));
  carry(s, items);
  gear.bagOpen = true;
  frameAt(s, {10, 700});
  const gpu::TextRun* count = RecordingGfx::findText("10 / 10");
  ASSERT_NE(count, nullptr);
  // A full bag draws its count in the colour the other tests name kRed and kLoss.
  EXPECT_EQ(count->color, 0xff6b7affu);
  // (10 + 3) / 4 = 3 rows: 90 + 210 - 8 points high.
  const gpu::TextRun* hint = RecordingGfx::findText("CLICK wear   RIGHT-CLICK sell   X drop");
  ASSERT_NE(hint, nullptr);
  // The panel starts at 166 and is 292 points high; the hint sits 22 points above its bottom.
  EXPECT_FLOAT_EQ(hint->y, 166 + 292 - 22);
  carry(s, {});
  frameAt(s, {10, 700});
  // With the bag empty the count is drawn in the dim colour the trade test names kDim.
  EXPECT_EQ(RecordingGfx::findText("0 / 10")->color, 0xffad978au);
}

}  // namespace
}  // namespace zor::test

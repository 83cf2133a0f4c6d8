// The quick bar, the powerup cards, the quick-bar tooltips and the party
// frames drawn through the recording back end and read back through the
// text log and vertex colours; a held mouse button comes through SDL's
// event queue (no window). At 1280 x 720 s is 1: the bar's left edge is 454
// and its top 656 (640 with the energy bar).
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hud/hud_internal.h"
#include "platform/sys.h"
#include "render/icons.h"
#include "tests/hud_fixture.h"
#include "tests/recording_gfx.h"
#include "tests/scripted_input.h"

namespace zor::test {
namespace {

constexpr float kLeft = 454;
constexpr float kTop = 656;
// An unusable tile's icon is mixed 65 % of the way toward this grey; greyIn looks for exactly that
// mix.
constexpr gfx::Color kGrey = 0xff40302a;

// Tiles are 52 points square on a 64-point pitch, so tile 2 spans x 582 to 634 at s = 1.
gfx::RectF tileRect(int i, float top = kTop) { return {kLeft + 64.0f * i, top, 52, 52}; }

class Bar : public ::testing::Test {
 protected:
  // Text logging must be on for textOf and textOnLine to find runs. The mouse is parked off screen
  // so that nothing is hovered. lastHover and hoverSince are hud globals that outlive a test, so
  // each test starts with no hover and no rest timer. Every room is marked visited.
  void SetUp() override {
    gfx_.logTexts(true);
    sys::pinMouse({-50, -50});
    hud::lastHover = -1;
    hud::hoverSince = 0;
    v_.session.addPlayer(v_.session.roomCentre(0));
    v_.visited.assign(v_.session.mapData.rooms.size(), 1);
    v_.camera.focus = self().move.pos;
  }
  SnapSelf& self() { return v_.session.snap.self; }
  // beginFrame clears the recording, so each query sees only this draw. clock is the HUD time that
  // drives flashes and tooltip rests.
  void draw(float clock = 1) {
    gfx_.beginFrame();
    drawView(v_, clock);
  }
  // The icon of a tile in its own colour, or greyed.
  static bool iconIn(int tile, gfx::Color c, float top = kTop) { return boundsOf(c, tileRect(tile, top)).vertices > 0; }
  static bool greyIn(int tile, gfx::Color c, float top = kTop) { return iconIn(tile, gfx::mix(c, kGrey, 0.65f), top); }
  // Slot k gets skill 2k + 1 (1, 3, 5) and k as its second field, and slots at or past options get
  // kNoSkill. offer(2) gives skills 1, 3 and none.
  void offer(int options) {
    for (int k = 0; k < 3; ++k) self().offer[k] = {k < options ? static_cast<u8>(2 * k + 1) : kNoSkill, static_cast<u8>(k), 1};
  }

  RecordingGfx gfx_{1280, 720};
  HudView v_;
};

// The rows set the thresholds. 15 energy exactly enables the ability and 14.9 does not; 25 enables
// both tiles. A drain lock of 0.5 greys both tiles even at 100 energy.
TEST_F(Bar, EnergyDecidesWhetherASupportClassCanUseItsTiles) {
  self().playerClass = 1;  // TANK: 15 for the ability, 25 for the skill
  const gfx::Color tank = gfx::roleColor(1);
  struct Row {
    float energy;
    float drain;
    bool ability, skill;
  };
  const Row rows[] = {{15, 0, true, false}, {14.9f, 0, false, false}, {25, 0, true, true}, {100, 0.5f, false, false}};
  for (const Row& r : rows) {
    self().energy = r.energy;
    self().drainLock = r.drain;
    draw();
    SCOPED_TRACE(r.energy);
    EXPECT_EQ(iconIn(0, tank), r.ability);
    EXPECT_EQ(greyIn(0, tank), !r.ability);
    EXPECT_EQ(iconIn(1, tank), r.skill);
    EXPECT_EQ(greyIn(1, tank), !r.skill);
  }
  self().playerClass = 0;  // DPS, drained and empty, uses both
  self().energy = 0;
  draw();
  EXPECT_TRUE(iconIn(0, gfx::roleColor(0)));
  EXPECT_TRUE(iconIn(1, gfx::roleColor(0)));

  // Online the support classes have the energy bar, which flashes while drained.
  v_.session.local = false;
  v_.session.wanted = PlayerClass::Healer;
  self().playerClass = 2;
  self().energy = 50;
  self().drainLock = 2;
  // The test rebuilds the flash colour for t = 1.3, mixing toward white by 0.25 + 0.25 sin(14t),
  // so the fill's vertices must match it exactly.
  const float t = 1.3f;
  draw(t);
  const gfx::Color purple = gfx::mix(0xffff6cb5, gfx::kWhite, 0.25f + 0.25f * std::sin(14 * t));
  // The search box starts one point left of the bar and lies at y 702 = 640 + 62, below tiles that
  // now begin at 640. A 186-point fill is the expected width for 50 energy.
  const Bounds fill = boundsOf(purple, {kLeft - 1, 640 + 62, 400, 9});
  EXPECT_GT(fill.vertices, 0);
  EXPECT_NEAR(fill.w(), 186, 0.5f) << "half the bar";
  EXPECT_TRUE(greyIn(0, gfx::roleColor(2), 640)) << "the whole bar sits 16 higher";
  EXPECT_TRUE(greyIn(1, gfx::roleColor(2), 640));
}

// In the layout seen here, tile 2 is the empty first active slot, tile 3 holds skill 8, tile 4 the
// rations and tile 5 the shield cells. Cooldown numbers sit 19 below the top, counts 37 below it
// and key labels 3 below it.
TEST_F(Bar, SlotsShowTheirSkillsCountsAndCooldowns) {
  self().activeSkills[0] = kNoSkill;
  self().activeSkills[1] = 8;
  self().skills[8] = {2, 1};
  self().activeCooldowns[1] = 3.2f;
  self().abilityCooldown = 6.3f;
  self().rations = 0;
  self().shieldCells = 3;
  draw();
  const gfx::Color empty = 0xff58443a;
  EXPECT_FALSE(iconIn(2, empty)) << "an empty slot has no icon and no stripe";
  EXPECT_TRUE(iconIn(2, gfx::alpha(empty, 0.25f))) << "and a faint border";
  const gfx::Color epic = rarityColor(2);
  // The stripe box starts at x 649 = 454 + 192 + 3, y 703, and is 46 by 2. A width of 46 means the
  // stripe spans the tile's inner width.
  EXPECT_FLOAT_EQ(boundsOf(epic, {kLeft + 3 * 64 + 3, kTop + 47, 46, 2}).w(), 46) << "the rarity stripe";
  EXPECT_NE(textOnLine("4", kTop + 19), nullptr) << "3.2 s of the slot's cooldown, rounded up";
  EXPECT_NE(textOnLine("7", kTop + 19), nullptr) << "the ability's 6.3 s";
  const gpu::TextRun* rations = textOnLine("0", kTop + 37);
  ASSERT_NE(rations, nullptr);
  EXPECT_EQ(rations->color, hud::kRed);
  EXPECT_TRUE(greyIn(4, 0xff47b5ff));
  EXPECT_EQ(textOnLine("3", kTop + 37)->color, hud::kLight);
  EXPECT_TRUE(iconIn(5, 0xffffe15c));
  for (const char* key : hud::keys) EXPECT_NE(textOnLine(key, kTop + 3), nullptr) << key;

  // Gamepad mode replaces every keyboard label with its padKeys counterpart on the same row.
  v_.hud.padMode = true;
  draw();
  for (const char* key : hud::padKeys) EXPECT_NE(textOnLine(key, kTop + 3), nullptr) << key;

  self().alive = false;
  draw();
  EXPECT_EQ(textOnLine("X", kTop + 3), nullptr) << "the dead have no bar";
  EXPECT_EQ(boundsOf(0xdc0c0705).vertices, 0);
}

// Cards are 250 wide with 22-point gaps: 3 × 250 + 2 × 22 = 794 and 2 × 250 + 22 = 522. Three
// cards therefore start at (1280 − 794) / 2 = 243, and the COMMON label is centred 125 in, at the
// card's middle.
TEST_F(Bar, PowerupCardsLineUpByTheirNumberAndLiftUnderTheMouse) {
  struct Row {
    int options;
    float left;
  };
  for (const Row& r : {Row{3, (1280 - 794) / 2.0f}, Row{2, (1280 - 522) / 2.0f}, Row{1, (1280 - 250) / 2.0f}}) {
    offer(r.options);
    draw();
    const gpu::TextRun* common = textOf("COMMON");
    ASSERT_NE(common, nullptr);
    EXPECT_FLOAT_EQ(common->x + gfx::textWidth("COMMON", 12) / 2, r.left + 125) << r.options;
    EXPECT_EQ(textOf("RARE") != nullptr, r.options >= 2);
  }
  offer(3);
  self().skills[3] = {0, 3};
  self().offer[1] = {3, 1, 4};
  self().offer[2] = {7, 2, 1};
  self().pendingOffers = 2;
  // The cards' top is 216. The mouse at (368, 316) rests on the middle of the first card, 100
  // below its top.
  const float top = 0.3f * 720;
  sys::pinMouse({243 + 125, top + 100});
  draw();
  EXPECT_NE(textOf("Choose one - the game waits for you"), nullptr);
  EXPECT_FLOAT_EQ(textOf("COMMON")->y, top - 6 + 5) << "the hovered card lifts";
  EXPECT_FLOAT_EQ(textOf("RARE")->y, top + 5);
  // skills[3] already holds level 3, so the card offering skill 3 shows the step to 4 in gold.
  EXPECT_EQ(textOf("LEVEL 3  >  4")->color, hud::kGold);
  EXPECT_NE(textOf("NEW   LEVEL 1"), nullptr);
  EXPECT_NE(textOf("ACTIVE  -  goes on key 2 or 3"), nullptr);
  EXPECT_NE(textOf("PASSIVE  -  always on"), nullptr);
  EXPECT_NE(textOf("2 more to choose after this"), nullptr);
  // The number badges sit 35 below each card's top, and the lifted first card's badge sits 6
  // higher with it.
  EXPECT_NE(textOnLine("1", top - 6 + 35), nullptr);
  EXPECT_NE(textOnLine("2", top + 35), nullptr);
  EXPECT_NE(textOnLine("3", top + 35), nullptr);

  v_.hud.padMode = true;
  v_.session.local = false;
  draw();
  EXPECT_NE(textOf("Choose one"), nullptr);
  EXPECT_FLOAT_EQ(textOf("COMMON")->y, top + 5) << "no lift in gamepad mode";
  for (const char* badge : {"<", "^", ">"}) EXPECT_NE(textOnLine(badge, top + 35), nullptr) << badge;

  // Once the offer is put off, the bar shows its key (R3 on a gamepad, P with the mouse) and a
  // count of pendingOffers + 1. The count disappears when nothing is queued.
  self().skills[7] = {2, 1};
  v_.hud.offerDeferred = true;
  draw();
  EXPECT_EQ(textOf("POWERUP"), nullptr) << "put off";
  EXPECT_NE(textOnLine("R3", kTop + 3), nullptr);
  EXPECT_NE(textOnLine("3", kTop + 37), nullptr) << "two more queued behind this one";
  self().pendingOffers = 0;
  v_.hud.padMode = false;
  draw();
  EXPECT_NE(textOnLine("P", kTop + 3), nullptr);
  EXPECT_EQ(textOnLine("1", kTop + 37), nullptr) << "nothing queued: no number";
}

// SDL's event subsystem carries the held button. TearDown releases every button before SDL_Quit so
// the next test starts with none held.
class Tips : public Bar {
 protected:
  void SetUp() override {
    Bar::SetUp();
    ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
  }
  void TearDown() override {
    releaseAll();
    SDL_Quit();
  }
  // The frame's tooltip title, "" for none.
  static std::string title() {
    // The title is the first size-13 run between y 400 and 636, the band above the bar where
    // tooltip titles land.
    for (const gpu::TextRun& t : gpu::textLog())
      if (t.size == 13 && t.y > 400 && t.y < kTop - 20) return t.text;
    return "";
  }
};

// The rest takes between 0.17 and 0.19 s. Moving to tile 1 at 3.1 restarts it, so that tooltip
// appears only at 3.29.
TEST_F(Tips, ShowAfterARestThatAMoveOrAHeldButtonInterrupts) {
  sys::pinMouse(quickBarTile(0, false));
  struct Step {
    float t;
    int tile;
    const char* title;
  };
  const Step steps[] = {{1, 0, ""},    {1.17f, 0, ""}, {1.19f, 0, "OVERDRIVE"}, {3, 0, "OVERDRIVE"},
                        {3.1f, 1, ""}, {3.27f, 1, ""}, {3.29f, 1, "FRAG GRENADE"}};
  for (const Step& s : steps) {
    sys::pinMouse(quickBarTile(s.tile, false));
    draw(s.t);
    EXPECT_EQ(title(), s.title) << s.t;
  }
  // The press is queued through SDL, and a frame is advanced so that the next draw sees the held
  // state.
  mouseButton(SDL_BUTTON_LEFT, true, 0, 0);
  sys::nextFrame();
  draw(4);
  EXPECT_EQ(title(), "") << "hidden while the button is held";
  v_.hud.panelOpen = true;
  draw(4.1f);
  EXPECT_EQ(title(), "FRAG GRENADE") << "a held button over a panel does not count";
  v_.hud.panelOpen = false;
  mouseButton(SDL_BUTTON_LEFT, false, 0, 0);
  sys::nextFrame();
  draw(4.2f);
  EXPECT_EQ(title(), "FRAG GRENADE") << "back at once on release";

  // Gamepad mode hides the tooltip and also resets lastHover to -1.
  v_.hud.padMode = true;
  draw(5);
  EXPECT_EQ(title(), "");
  EXPECT_EQ(hud::lastHover, -1);
  v_.hud.padMode = false;
  sys::pinMouse(quickBarTile(2, false));
  // Two draws a second apart give an empty slot more than enough rest time to show a tooltip if it
  // had one.
  draw(6);
  draw(7);
  EXPECT_EQ(title(), "") << "an empty bar slot has no tooltip";
}

// Classes 0, 1 and 2 get different footers: only the support classes name an energy cost, and a
// consumable points to the terminal.
TEST_F(Tips, TheirTextsFollowTheClassTheSkillAndTheQueue) {
  struct Row {
    u8 cls;
    int tile;
    const char* line;
    const char* footer;
  };
  const Row rows[] = {
      {0, 0, "for 5 seconds.", "Recharges in 20s."},
      {1, 0, "ten times faster for 3.5s. You can't shoot meanwhile.", "Needs 15 energy. Recharges in 12s."},
      {2, 0, "or into you if you aim at nobody, for 3s.", "Needs 15 energy. Recharges in 9s."},
      {1, 1, "of their maximum, and gives armour for 4s.", "Costs 25 energy. Recharges in 18s."},
      {2, 4, "Heals 50% of your health over 2.5s.", "Buy more at a supply terminal."},
  };
  float t = 1;
  for (const Row& r : rows) {
    self().playerClass = r.cls;
    sys::pinMouse(quickBarTile(r.tile, false));
    // Presetting lastHover to the pinned tile makes the hover look continuous, and a clock one
    // second later is well past the rest.
    hud::lastHover = r.tile;
    draw(t += 1);
    EXPECT_NE(textOf(r.line), nullptr) << r.line;
    EXPECT_NE(textOf(r.footer), nullptr) << r.footer;
  }
  // This checks the last row's rations tooltip, with 0 rations in the bag.
  EXPECT_NE(textOf("CONSUMABLE  0 IN THE BAG"), nullptr);

  self().activeSkills[0] = 7;
  self().skills[7] = {0, 2};
  sys::pinMouse(quickBarTile(2, false));
  hud::lastHover = 2;
  draw(t += 1);
  EXPECT_NE(textOf("COMMON  LEVEL 2"), nullptr) << "an active skill is no PASSIVE";

  self().skills[6] = {1, 2};
  // A point 20 above the bar's left end, with lastHover preset to 12, shows the tooltip of passive
  // skill 6.
  sys::pinMouse({kLeft + 10, kTop - 20});
  hud::lastHover = 12;
  draw(t += 1);
  EXPECT_NE(textOf("LONG DASH"), nullptr);
  EXPECT_NE(textOf("RARE  LEVEL 2  PASSIVE"), nullptr);
  EXPECT_NE(textOf("Works on your dash: SPACE, SHIFT or right click."), nullptr);

  // The deferred offer's tile is 6. The tag counts pendingOffers + 1, so 0 queued reads "1 CHOICE"
  // and 2 queued read "3 CHOICES".
  self().offer[0] = {1, 2, 1};
  v_.hud.offerDeferred = true;
  sys::pinMouse(quickBarTile(6, false));
  hud::lastHover = 100;
  for (const auto& [queued, tag] : {std::pair{0, "1 CHOICE"}, std::pair{2, "3 CHOICES"}}) {
    self().pendingOffers = static_cast<u8>(queued);
    draw(t += 1);
    EXPECT_NE(textOf(tag), nullptr) << tag;
    EXPECT_EQ(textOf("POWERUP WAITING")->color, rarityColor(2));
  }
}

TEST_F(Tips, StayInsideANarrowWindowWithTheTailOnTheTile) {
  // Logging is turned on again after the resize, as Hud::resize in the draw tests also does.
  gfx_.resize(300, 720);  // s = 1, the bar's left edge 24
  gfx_.logTexts(true);
  sys::pinMouse({50, kTop + 26});
  hud::lastHover = 0;
  draw(2);
  const gpu::TextRun* name = textOf("OVERDRIVE");
  ASSERT_NE(name, nullptr);
  // The tooltip would start left of the window, so it is pushed to x 8, and its title sits 10
  // further in at 18.
  EXPECT_FLOAT_EQ(name->x, 8 + 10) << "pushed right to 8 from the edge";
  // The tail's tip points at the tile's centre, just above the tile.
  EXPECT_EQ(RecordingGfx::trianglesFrom(RecordingGfx::screen(), {50 - 6, kTop - 10}, gpu::Blend::Alpha), 1);
  const Bounds box = boundsOf(0xf51b110c);
  // The tooltip box's bottom edge stops at 652, 4 above the tile row, with the tail filling the
  // gap down toward the tile.
  EXPECT_FLOAT_EQ(box.y1, kTop - 4);
}

TEST_F(Bar, PartyFramesShowHealthStatusNotesAndMarks) {
  v_.session.local = false;
  const Vec2 at = self().move.pos;
  // Each ally stands 50 right of the viewer and has a roster score of 1000 × id, so ids 2, 3 and 4
  // score 2,000, 3,000 and 4,000.
  auto add = [&](PlayerClass cls, u8 hp, u16 flags) {
    SnapPlayer& p = v_.session.addPlayer(at + Vec2{50, 0}, 0, cls);
    p.hp = hp;
    p.flags = flags;
    v_.session.rosterMsg.entries.back().score = 1000u * p.id;
  };
  add(PlayerClass::Tank, 51, PlayerFlag::Alive);                              // 2, frame 0: 20 %
  add(PlayerClass::Healer, 102, PlayerFlag::Alive | PlayerFlag::DrainLocked);  // 3, frame 1: 40 %
  add(PlayerClass::Dps, 255, 0);                                               // 4, frame 2: down
  v_.session.snap.leadId = 4;
  const float t = 1.1f;
  draw(t);
  // Frames are 214 by 40 at x 22, with a 46-point pitch from y 124. Health bars are 180 by 10 at x
  // 57, 21 below each frame's top.
  const auto frame = [](int k) { return gfx::RectF{22, 124 + 46.0f * k, 214, 40}; };
  const auto bar = [&](int k) { return gfx::RectF{57, frame(k).y + 21, 180, 10}; };
  // The low-health flash mixes red toward white by 0.35 + 0.35 sin(10t), recomputed here for t =
  // 1.1.
  EXPECT_GT(boundsOf(gfx::mix(hud::kRed, gfx::kWhite, 0.35f + 0.35f * std::sin(10 * t)), bar(0)).vertices, 0)
      << "20 %: red, flashing";
  EXPECT_GT(boundsOf(hud::kAmber, bar(1)).vertices, 0) << "40 %: amber";
  EXPECT_NE(textOnLine("2,000", frame(0).y + 5), nullptr);
  EXPECT_NE(textOnLine("DRAINED", frame(1).y + 5), nullptr);
  EXPECT_EQ(textOnLine("3,000", frame(1).y + 5), nullptr) << "no score while drained";
  EXPECT_NE(textOnLine("DOWN", frame(2).y + 20), nullptr);
  EXPECT_EQ(textOnLine("p4", frame(2).y + 4)->color, hud::kDim);
  const gpu::TextRun* score = textOnLine("4,000", frame(2).y + 5);
  ASSERT_NE(score, nullptr) << "the dead keep their score";
  EXPECT_EQ(score->color, hud::kGold) << "the leader";
  EXPECT_EQ(boundsOf(gfx::scale(0xffffe15c, 0.22f), frame(2)).vertices, 0) << "no bars";
  // The crown is 15 vertices inside a 12 by 14 box that ends 3 points left of the score.
  EXPECT_EQ(boundsOf(hud::kGold, {score->x - 15, frame(2).y, 12, 14}).vertices, 15) << "the crown left of it";

  v_.hud.hoverAlly = 3;
  v_.hud.hoverNote = "TOO FAR";
  draw(t);
  EXPECT_EQ(textOnLine("TOO FAR", frame(1).y + 5)->color, hud::kAmber);
  EXPECT_EQ(textOnLine("DRAINED", frame(1).y + 5), nullptr) << "the note has the place";
  // The expected count is 8 × 6 = 48 vertices in this grey.
  EXPECT_EQ(boundsOf(0xffa6938a).vertices, 8 * 6) << "grey marks on an ally that cannot be targeted";

  // Hovering and targeting ally 2 draws marks in hoverColor 2 points outside frame 0 on every
  // side: x 20 to 238, y 122 to 166.
  v_.hud.hoverAlly = v_.hud.targetAlly = 2;
  v_.hud.hoverNote = nullptr;
  v_.hud.hoverColor = 0xff123456;
  draw(t);
  const Bounds marks = boundsOf(0xff123456);
  EXPECT_FLOAT_EQ(marks.x0, 20);
  EXPECT_FLOAT_EQ(marks.x1, 22 + 214 + 2);
  EXPECT_FLOAT_EQ(marks.y0, 124 - 2);
  EXPECT_FLOAT_EQ(marks.y1, 124 + 40 + 2);
}

}  // namespace
}  // namespace zor::test

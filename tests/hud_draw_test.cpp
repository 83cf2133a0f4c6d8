// The in-game HUD drawn through the recording back end, read back through
// its text log and the colours of its vertices: the score column and status
// row, weapons, messages and their fades, the level end, the crosshair, the
// banners at the top, the scoreboard and standings, and golden hashes of a
// busy online view at two window sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "hud/hud_internal.h"
#include "hud/hud_state.h"
#include "net/names.h"
#include "platform/sys.h"
#include "tests/hud_fixture.h"
#include "tests/layout_boxes.h"
#include "tests/png_fixture.h"
#include "tests/recording_gfx.h"

namespace zor::test {
namespace {

// A float π for the wheel angles, compared with a 1e-4 tolerance.
constexpr float kPiF = 3.1415927f;

// One viewer alone in a local game, in the start room.
void fillSolo(HudView& v) {
  v.session.addPlayer(v.session.roomCentre(0));
  v.visited.assign(v.session.mapData.rooms.size(), 0);
  // Unlike the bar tests, only the start room is marked visited.
  v.visited[0] = 1;
  v.camera.focus = v.session.snap.self.move.pos;
}

class Hud : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx_.logTexts(true);
    sys::pinMouse({-50, -50});
    hud::lastHover = -1;
    hud::hoverSince = 0;
    fillSolo(solo_);
  }
  void draw(const HudView& v, float clock = 1) {
    gfx_.beginFrame();
    drawView(v, clock);
  }
  // Logging is switched on again after every resize.
  void resize(int w, int h) {
    gfx_.resize(w, h);
    gfx_.logTexts(true);
  }

  RecordingGfx gfx_{1280, 720};
  HudView solo_;
};

// ceilSeconds rounds up and saturates at the int limits, so 1e30 gives 2147483647 and -1e30 gives
// INT_MIN. fmt results are never longer than 159 bytes.
TEST(HudText, NumbersGroupByThousandsAndFormattingCutsAt159Bytes) {
  const std::pair<std::uint64_t, const char*> rows[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {4294967295u, "4,294,967,295"},
  };
  for (const auto& [n, text] : rows) EXPECT_EQ(hud::grouped(n), text);
  EXPECT_EQ(hud::fmt("%s", std::string(400, 'x').c_str()).size(), 159u);
  EXPECT_EQ(hud::fmt("%d:%02d", 1, 1), "1:01");
  EXPECT_EQ(hud::ceilSeconds(0.3f), 1);
  EXPECT_EQ(hud::ceilSeconds(1e30f), 2147483647);
  EXPECT_EQ(hud::ceilSeconds(-1e30f), -2147483647 - 1);
}

TEST_F(Hud, TheScoreColumnGroupsThePointsAndGivesThePlaceOrTheCrown) {
  solo_.session.snap.self.score = 1234567;
  solo_.session.snap.self.coins = 1000;
  draw(solo_);
  ASSERT_NE(textOf("SCORE  1,234,567"), nullptr);
  EXPECT_NE(textOf("1,000"), nullptr) << "the coins";
  EXPECT_EQ(textStarting("#"), nullptr) << "one player: no place";
  EXPECT_EQ(textOf("IN THE LEAD"), nullptr);

  // There are three players: the viewer with 500, the second with 500 and the third with 20. A tie
  // leaves the viewer at #1.
  HudView v;
  fillSolo(v);
  v.session.snap.self.score = 500;
  v.session.rosterMsg.entries[0].score = 500;
  v.session.addPlayer(v.session.roomCentre(0)).hp = 200;
  v.session.addPlayer(v.session.roomCentre(0));
  v.session.rosterMsg.entries[1].score = 500;
  v.session.rosterMsg.entries[2].score = 20;
  v.session.snap.leadId = 2;
  draw(v);
  EXPECT_NE(textOf("#1 of 3"), nullptr) << "an equal score does not push the own place down";
  // The crown search box starts 2 points past the end of "SCORE  500" at size 13, which is drawn
  // from x 24.
  const float scoreEnd = 24 + gfx::textWidth("SCORE  500", 13);
  EXPECT_EQ(boundsOf(hud::kGold, {scoreEnd + 2, 40, 40, 20}).vertices, 0) << "no crown";

  // When the viewer leads, "IN THE LEAD" and its crown replace the place.
  v.session.snap.leadId = 1;
  draw(v);
  const gpu::TextRun* lead = textOf("IN THE LEAD");
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(textStarting("#"), nullptr);
  const Bounds crown = boundsOf(hud::kGold, {lead->x - 16, 40, 14, 20});
  EXPECT_EQ(crown.vertices, 15) << "a band and three spikes";
  EXPECT_FLOAT_EQ(crown.x0, lead->x - 15);
  EXPECT_FLOAT_EQ(crown.y0, 46) << "the middle spike rises one s above the top";
}

// buffs[0] at 12.2 rounds up to 13. buffs[1] at 2e6 shows no number and a full bar. debuffs[1] at
// 1e30 shows the saturated ceilSeconds value.
TEST_F(Hud, StatusChipsCountSecondsUpAndTheRoleNoticeLiftsThem) {
  SnapSelf& self = solo_.session.snap.self;
  self.buffs[0] = 12.2f;
  self.buffs[1] = 2e6f;
  self.debuffs[1] = 1e30f;
  self.upgrades[0] = 2;
  self.upgrades[4] = 1;
  draw(solo_);
  const gpu::TextRun* fury = textOf("FURY 13");
  ASSERT_NE(fury, nullptr);
  EXPECT_FLOAT_EQ(fury->y, 720 - 44 + 4);
  const gpu::TextRun* haste = textOf("HASTE");
  ASSERT_NE(haste, nullptr) << "a buff without end shows no number";
  const gfx::Color hasteColour = gfx::buffColor(1);
  const float chipW = gfx::textWidth("HASTE", 11) + 16;
  // The bar is 3 high at y 694 under the chip. The search box is 2 wider than the chip so that a
  // fill ending exactly at chipW still fits.
  EXPECT_FLOAT_EQ(boundsOf(hasteColour, {haste->x - 9, 694, chipW + 2, 3}).w(), chipW) << "its bar is full";
  EXPECT_NE(textOf("SLOWED 2147483647"), nullptr) << "a huge debuff keeps a number";
  // upgrades[0] = 2 and upgrades[4] = 1 become this pair of tags.
  EXPECT_NE(textOf("DMG+2  SHD+1  "), nullptr);
  EXPECT_EQ(textStarting("Waiting for"), nullptr);

  // Wanting the tank role online while playing class 0 shows the notice in the tank colour and
  // lifts the chips 26 points, to 654.
  solo_.session.local = false;
  solo_.session.wanted = PlayerClass::Tank;
  draw(solo_);
  const gpu::TextRun* notice = textOf("Waiting for a TANK slot: one per 4 players. Playing DPS until then.");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->color, gfx::roleColor(1));
  EXPECT_FLOAT_EQ(textOf("FURY 13")->y, 720 - 44 - 26 + 4);
  solo_.session.wanted = PlayerClass::Dps;
  draw(solo_);
  EXPECT_EQ(textStarting("Waiting for"), nullptr) << "the wanted role is the own one";
  EXPECT_FLOAT_EQ(textOf("FURY 13")->y, 720 - 44 + 4);
}

// Weapons 0 and 1 are owned and 0 is current. The shell colours step from dim at 7 to amber at 6
// down to 1, then red at 0. Weapon 1's row is at y 686, and its noun ends 5 points before the
// count.
TEST_F(Hud, WeaponRowsShowAmmunitionWithNounsAndWarnings) {
  SnapSelf& self = solo_.session.snap.self;
  self.weaponMask = 0b11;
  self.weapon = 0;
  struct Row {
    int shells;
    gfx::Color colour;
  };
  const Row rows[] = {{7, hud::kDim}, {6, hud::kAmber}, {1, hud::kAmber}, {0, hud::kRed}};
  for (const Row& r : rows) {
    self.ammo[1] = static_cast<u16>(r.shells);
    draw(solo_);
    const gpu::TextRun* count = textOnLine(std::to_string(r.shells), 720 - 40 + 6);
    ASSERT_NE(count, nullptr) << r.shells << ": the highest weapon is the lowest row";
    EXPECT_EQ(count->color, r.colour) << r.shells;
    const gpu::TextRun* noun = textOf("shells");
    ASSERT_NE(noun, nullptr);
    EXPECT_FLOAT_EQ(noun->x + gfx::textWidth("shells", 9) + 5, count->x);
  }
  // Weapon 0 shows "--" instead of a count, in white because it is current, one 29-point row above
  // weapon 1.
  const gpu::TextRun* rifle = textOf("--");
  ASSERT_NE(rifle, nullptr);
  EXPECT_EQ(rifle->color, gfx::kWhite) << "the current weapon";
  EXPECT_FLOAT_EQ(rifle->y, 720 - 40 - 29 + 6);
  EXPECT_EQ(textOf("rounds"), nullptr) << "no noun without ammunition";
}

// With a 2.5 s life, the toast fades in over its first 0.15 s (0.5 at 0.075) and out over its last
// 0.5 s (0.5 with 0.25 left).
TEST_F(Hud, ToastsAndTheAnnouncementFadeInAndOut) {
  struct Row {
    float age;
    float alpha;
  };
  for (const Row& r : {Row{0, 0}, Row{0.075f, 0.5f}, Row{0.15f, 1}, Row{2.0f, 1}, Row{2.25f, 0.5f}}) {
    solo_.hud = HudState{};
    solo_.hud.toast("HELLO", 0xff00ff00, 2.5f);
    solo_.hud.toasts[0].life -= r.age;
    draw(solo_);
    const gpu::TextRun* t = textOf("HELLO");
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(alphaOf(t->color), r.alpha, 0.01f) << r.age;
  }
  solo_.hud = HudState{};
  // There are six toasts with equal life. T5 is at 0.62 × 720 = 446.4 and each older one is 22
  // higher, so T0 is 110 above it.
  for (int i = 0; i < 6; ++i) solo_.hud.toast("T" + std::to_string(i), gfx::kWhite, 3);
  for (Toast& t : solo_.hud.toasts) t.life = 2;
  draw(solo_);
  EXPECT_FLOAT_EQ(textOf("T5")->y, 0.62f * 720) << "the newest on top of the pile";
  EXPECT_FLOAT_EQ(textOf("T0")->y, 0.62f * 720 - 5 * 22);

  // Sampling the 0.5 s announcement every 2 ms finds its brightest frame at about 0.59 alpha.
  float peak = 0;
  for (float age = 0; age < 0.5f; age += 0.002f) {
    solo_.hud.announce("BOSS", "", gfx::kWhite, 0.5f);
    solo_.hud.age = age;
    draw(solo_);
    peak = std::max(peak, alphaOf(textOf("BOSS")->color));
  }
  EXPECT_NEAR(peak, 0.59f, 0.01f) << "a short announcement never reaches full opacity";
}

TEST_F(Hud, TheLevelEndShowsItsBannerThenTheStandings) {
  Snapshot& snap = solo_.session.snap;
  snap.levelDone = true;
  struct Row {
    float seconds;
    const char* banner;
    const char* footer;
  };
  // At 7.5 s the centred banner rounds up to 8. By 6.0 s the banner has given way to the footer
  // under the standings, and at 0.5 the footer rounds up to 1.
  const Row rows[] = {{7.5f, "NEXT LEVEL IN 8", nullptr}, {6.0f, nullptr, "NEXT LEVEL IN 6"},
                      {0.5f, nullptr, "NEXT LEVEL IN 1"}};
  for (const Row& r : rows) {
    snap.levelCountdown = r.seconds;
    draw(solo_);
    SCOPED_TRACE(r.seconds);
    const gpu::TextRun* next = textStarting("NEXT LEVEL IN");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text, r.banner ? r.banner : r.footer);
    EXPECT_EQ(textOf("LEVEL 4 CLEARED") != nullptr, r.footer != nullptr);
    if (r.banner) {
      // The banner sits at 0.24 × 720 + 74 = 246.8.
      EXPECT_FLOAT_EQ(next->y, 0.24f * 720 + 74);
    }
  }
}

TEST_F(Hud, TheCrosshairFollowsTheMouseElseTheAimMarkerShows) {
  const Vec2 mouse{300, 200};
  sys::pinMouse(mouse);
  SnapSelf& self = solo_.session.snap.self;
  self.aim = 0.5f;
  // The aim marker is 150 world units from the player along the aim of 0.5 rad, then mapped to the
  // screen.
  const Vec2 marker = RecordingGfx::toScreen(solo_.camera, self.move.pos + Vec2{std::cos(0.5f), std::sin(0.5f)} * 150);
  const auto at = [](Vec2 p) { return RecordingGfx::trianglesFrom(RecordingGfx::screen(), p, gpu::Blend::Alpha); };
  struct Row {
    const char* name;
    bool pad, panel, cards, hover, dead;
    bool cross, aim;
  };
  // The crosshair shows only in plain mouse play. A gamepad or an open panel shows the aim marker
  // instead, and cards, a hovered party frame or death hide both.
  const Row rows[] = {
      {"mouse", false, false, false, false, false, true, false},
      {"gamepad", true, false, false, false, false, false, true},
      {"gear panel", false, true, false, false, false, false, true},
      {"powerup cards", false, false, true, false, false, false, false},
      {"a party frame hovered", false, false, false, true, false, false, false},
      {"dead", false, false, false, false, true, false, false},
  };
  for (const Row& r : rows) {
    solo_.hud.padMode = r.pad;
    solo_.hud.panelOpen = r.panel;
    solo_.hud.hoverAlly = r.hover ? 2 : 0;
    self.offer[0].skill = r.cards ? 1 : kNoSkill;
    self.alive = !r.dead;
    draw(solo_);
    EXPECT_EQ(at(mouse) > 0, r.cross) << r.name;
    EXPECT_EQ(at(marker) > 0, r.aim) << r.name;
  }
}

// The return value is the top of 10 plus the height: 30 for text alone, 34 for a countdown alone,
// 53 for both and 0 for nothing. 1e30 s saturates to 2147483647 s, which is 35791394 min 7 s.
TEST_F(Hud, TheServerNoticeCountsDownAndReturnsItsBottomEdge) {
  struct Row {
    float seconds;
    const char* text;
    const char* head;  // null: none
    float height;
    bool pulses;
  };
  const Row rows[] = {
      {-1, "", nullptr, 0, false},
      {-1, "Back soon", nullptr, 30, false},
      {0.3f, "", "SERVER SHUTDOWN IN 0:01", 34, true},
      {0, "", "SERVER SHUTTING DOWN", 34, true},
      {61, "Bye", "SERVER SHUTDOWN IN 1:01", 53, false},
      {600, "", "SERVER SHUTDOWN IN 10:00", 34, false},
      {1e30f, "", "SERVER SHUTDOWN IN 35791394:07", 34, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.seconds);
    float alphas[2];
    for (int k = 0; k < 2; ++k) {
      gfx_.beginFrame();
      EXPECT_FLOAT_EQ(hud::drawServerNotice(r.text, r.seconds, 10, 1, 0.2f * k), 10 + r.height);
      // Alpha is sampled at clocks 0 and 0.2; two different values mean the head pulses, which the
      // rows expect at 0.3 s and 0 but not at 61 s.
      alphas[k] = r.head && textOf(r.head) ? alphaOf(textOf(r.head)->color) : -1;
    }
    if (!r.head) {
      // Without a countdown, text is logged exactly when the notice text is not empty.
      EXPECT_TRUE(gpu::textLog().empty() == (r.text[0] == 0));
      continue;
    }
    ASSERT_NE(textOf(r.head), nullptr);
    EXPECT_EQ(alphas[0] != alphas[1], r.pulses);
  }

  // The notice starts at 10, with its text 9 below; a boss bar moves it down to 82.
  solo_.session.noticeText = "Back soon";
  draw(solo_);
  EXPECT_FLOAT_EQ(textOf("Back soon")->y, 10 + 9);
  solo_.session.snap.hasBoss = true;
  draw(solo_);
  EXPECT_FLOAT_EQ(textOf("Back soon")->y, 82 + 9) << "under the boss bar";
  // With showNotice set, the HUD draws a fixed message and a 0:42 countdown instead of the
  // session's notice.
  solo_.hud.showNotice = true;
  draw(solo_);
  EXPECT_NE(textOf("Restarting for an update. Back in a few minutes."), nullptr);
  EXPECT_NE(textOf("SERVER SHUTDOWN IN 0:42"), nullptr);
}

// A notice as long as the wire carries wraps into a banner that keeps clear
// of the score column and the minimap at every window size, shows every word
// it has room for and ends what it has to cut with "...".
TEST_F(Hud, ALongNoticeWrapsBetweenTheScoreColumnAndTheMinimap) {
  const std::string cut = sanitizeNotice(
      "The server restarts at midnight for the new season: finish your level, spend your coins and bank your loot "
      "before the notice overflows the screen");
  ASSERT_EQ(cut.substr(cut.size() - 3), "...") << cut;
  struct Row {
    std::string notice;
    bool whole;  // every word shown, nothing shortened
  };
  // The cut text and "Back soon" must appear word for word. 120 x's contain no space to break at,
  // so they can only be shortened, ending with "...".
  const Row rows[] = {{cut, true}, {"Back soon", true}, {std::string(120, 'x'), false}};
  struct Size {
    int w, h;
  };
  for (Size size : {Size{1280, 720}, Size{800, 480}, Size{1920, 1080}}) {
    resize(size.w, size.h);
    for (const Row& r : rows) {
      for (bool boss : {false, true}) {
        const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h) + (boss ? " with a boss: " : ": ") +
                               r.notice.substr(0, 20);
        solo_.session.noticeText = r.notice;
        solo_.session.shutdownSeconds = 61;
        solo_.session.snap.hasBoss = boss;
        draw(solo_);
        // The banner and the minimap are found by their fill colours, and exactly one of each is
        // required.
        const std::vector<gfx::RectF> banners = filledRects(0xe1170f0b);
        const std::vector<gfx::RectF> minimap = filledRects(0xc8170f0b);
        ASSERT_EQ(banners.size(), 1u) << at;
        ASSERT_EQ(minimap.size(), 1u) << at;
        const gfx::RectF banner = banners[0];
        EXPECT_FALSE(overlaps(banner, minimap[0])) << at << ": the banner " << describe(banner) << " meets the minimap";
        EXPECT_TRUE(inside(banner, {0, 0, float(size.w), float(size.h)})) << at;
        std::string shown;
        for (const gpu::TextRun& t : gpu::textLog()) {
          const gfx::RectF box = textBox(t);
          // Runs of the notice's size that touch the banner must lie wholly inside it.
          // Score-column runs starting with LEVEL, SCORE or KILLS must not touch it.
          if (t.size == 12 * uiScale() && overlaps(box, banner)) {
            EXPECT_TRUE(inside(box, banner)) << at << ": \"" << t.text << "\" leaves the banner";
            // Joining the pieces with single spaces rebuilds the notice as its words, so a dropped
            // or split word shows as a mismatch.
            shown += (shown.empty() ? "" : " ") + t.text;
          } else if (t.text.rfind("LEVEL", 0) == 0 || t.text.rfind("SCORE", 0) == 0 || t.text.rfind("KILLS", 0) == 0) {
            EXPECT_FALSE(overlaps(box, banner)) << at << ": the banner covers \"" << t.text << "\"";
          }
        }
        if (r.whole) {
          EXPECT_EQ(shown, r.notice) << at;
        } else {
          EXPECT_EQ(shown.substr(shown.size() - 3), "...") << at << ": " << shown;
          EXPECT_EQ(shown.substr(0, shown.size() - 3), std::string(shown.size() - 3, 'x')) << at;
        }
      }
    }
  }
}

TEST_F(Hud, TheWarningLineSitsBelowTheNotice) {
  solo_.hud.warning = "AIR RAID SIREN  -  bombers inbound";
  draw(solo_);
  EXPECT_FLOAT_EQ(textOf(solo_.hud.warning)->y, 0.13f * 720 + 8);
  solo_.session.snap.hasBoss = true;
  solo_.session.shutdownSeconds = 30;
  solo_.session.noticeText = "Back soon";
  draw(solo_);
  // With a boss bar at 82 and a 53-point notice of text and countdown, the warning drops to 82 +
  // 53 + 8 + 8 = 151. The level end then hides it.
  EXPECT_FLOAT_EQ(textOf(solo_.hud.warning)->y, 82 + 53 + 8 + 8);
  solo_.session.snap.levelDone = true;
  draw(solo_);
  EXPECT_EQ(textOf(solo_.hud.warning), nullptr);
}

TEST_F(Hud, TheBossBarClampsItsFills) {
  Snapshot& snap = solo_.session.snap;
  snap.hasBoss = true;
  snap.bossIndex = 2;
  const gfx::Color red = 0xff4b43e0;
  struct Row {
    float hp, shield;
    float fill, shieldFill;
  };
  // The fills are 560 wide at full. Health of 1.2 clamps to 560, -0.5 to 0 and 0.5 gives 280. A
  // shield of 0.0005 draws no fill at all, 2 clamps to 560 and 0.25 gives 140.
  for (const Row& r : {Row{1.2f, 0.0005f, 560, -1}, Row{-0.5f, 2, 0, 560}, Row{0.5f, 0.25f, 280, 140}}) {
    snap.bossHp = r.hp;
    snap.bossShield = r.shield;
    draw(solo_);
    SCOPED_TRACE(r.hp);
    const Bounds fill = boundsOf(red, {0, 43, 1280, 18});
    EXPECT_FLOAT_EQ(fill.vertices ? fill.w() : 0, r.fill);
    const Bounds shield = boundsOf(0xffffe15c, {0, 34, 1280, 7});
    if (r.shieldFill < 0) {
      EXPECT_EQ(shield.vertices, 0);
    } else {
      EXPECT_FLOAT_EQ(shield.w(), r.shieldFill);
    }
    EXPECT_FLOAT_EQ(boundsOf(0xdc170f0b, {0, 40, 1280, 24}).w(), 564) << "the unscaled 2-point border";
  }
  EXPECT_NE(textOf("SIEGE CORE"), nullptr);
  snap.bossSecret = true;
  snap.bossEnraged = true;
  draw(solo_);
  EXPECT_NE(textOf("SECRET BOSS: SIEGE CORE"), nullptr);
  EXPECT_NE(textOf("ENRAGED"), nullptr);
}

TEST(HudWheel, TurnsFiveTimesBeforeItRestsOnItsPrize) {
  EnvEvent ev;
  ev.kind = EnvKind::Wheel;
  ev.prize = 8;  // 2 after the remainder
  ev.duration = 6;
  // The resting angle is a quarter turn back plus 2.5 steps of π/3 for prize 2.
  const float rest = -kPiF / 2 - 2.5f * kPiF / 3;
  struct Row {
    float timer, duration;
    u8 stage;
    float angle;
  };
  // A full timer leaves five whole turns (10π). Timer 3 of 6 leaves 10π/8, an eighth of the spin
  // at half the time, and a timer above the duration clamps to five turns. Stage 1 always rests.
  // With a zero duration, 0.005 already leaves an eighth and 1 leaves the full five turns.
  const Row rows[] = {
      {6, 6, 0, rest - 10 * kPiF}, {0, 6, 0, rest},  {3, 6, 0, rest - 10 * kPiF / 8}, {9, 6, 0, rest - 10 * kPiF},
      {6, 6, 1, rest},             {0.005f, 0, 0, rest - 10 * kPiF / 8},             {1, 0, 0, rest - 10 * kPiF},
  };
  for (const Row& r : rows) {
    ev.timer = r.timer;
    ev.duration = r.duration;
    ev.stage = r.stage;
    EXPECT_NEAR(hud::wheelAngle(ev), r.angle, 1e-4f) << r.timer << " of " << r.duration;
  }
}

TEST_F(Hud, TheWheelPanelSpinsThenNamesItsPrize) {
  EnvEvent ev;
  ev.kind = EnvKind::Wheel;
  ev.prize = 4;
  ev.timer = 2;
  ev.duration = 6;
  solo_.session.snap.envEvents.push_back(ev);
  draw(solo_);
  EXPECT_NE(textOf("WHEEL OF FORTUNE"), nullptr);
  EXPECT_EQ(textOf("SPINNING...")->color, hud::kLight);
  // Until stage 1 the panel shows "SPINNING..."; after it, the prize's name in its own colour.
  solo_.session.snap.envEvents[0].stage = 1;
  draw(solo_);
  EXPECT_EQ(textOf("SWEET TREATS")->color, 0xff3dd2ffu);
}

// A roster row as the scoreboard reads it.
RosterEntry rosterRow(u16 id, const char* name, u32 score) {
  RosterEntry r;
  r.id = id;
  r.name = name;
  r.score = score;
  return r;
}

TEST_F(Hud, TheScoreTableIsSizedByItsColumnsAndRows) {
  const gfx::Color board = 0xeb170f0b, standings = 0xf2170f0b;
  struct Row {
    bool local, standings;
    float width;
    const char* ping;
  };
  // The widths are 528 for the local scoreboard, 638 for local standings and 668 online with PING
  // and ROLE. Online standings are 722, with ROLE but no PING. One row makes the board 78 + 26
  // high and the standings 104 + 26 + 40.
  const Row rows[] = {{true, false, 528, nullptr}, {true, true, 638, nullptr}, {false, false, 668, "PING"},
                      {false, true, 722, nullptr}};
  solo_.session.rosterMsg.entries[0].score = 50;
  for (const Row& r : rows) {
    solo_.session.local = r.local;
    solo_.session.wanted = PlayerClass::Dps;
    solo_.hud.scoreboard = !r.standings;
    solo_.hud.standings = r.standings;
    draw(solo_);
    const Bounds table = boundsOf(r.standings ? standings : board);
    SCOPED_TRACE(r.width);
    EXPECT_FLOAT_EQ(table.w(), r.width);
    EXPECT_FLOAT_EQ(table.h(), r.standings ? 104 + 26 + 40 : 78 + 26);
    EXPECT_EQ(textOf("PING") != nullptr, r.ping != nullptr);
    EXPECT_EQ(textOf("ROLE") != nullptr, !r.local);
    EXPECT_EQ(textOf("THIS LEVEL") != nullptr, r.standings);
    if (r.standings) {
      EXPECT_NE(textOf("Final standings"), nullptr) << "one player";
    }
    EXPECT_EQ(textOf("1")->color, hud::kDim) << "no leader alone";
  }
}

TEST_F(Hud, StandingsSortStablyNameTheLeaderAndNeverShowANegativeGain) {
  HudView v;
  fillSolo(v);
  v.session.local = false;
  // ann and bob tie at 900 and keep their roster order ahead of me at 700.
  v.session.rosterMsg.entries = {rosterRow(1, "me", 700), rosterRow(2, "ann", 900), rosterRow(3, "bob", 900),
                                 rosterRow(4, "cy", 100)};
  v.hud.standings = true;
  // The pairs are id and score at the level's start. Id 2 appears twice and its last start of 400
  // gives ann +500. bob started at 1000, above his 900, so his whole 900 shows. cy has no pair, so
  // his whole 100 shows.
  v.hud.levelStartScores = {{2, 100}, {2, 400}, {3, 1000}, {1, 0}};
  draw(v);
  ASSERT_NE(textOf("ann finishes on top"), nullptr);
  EXPECT_LT(textOf("ann")->y, textOf("bob")->y) << "ties keep the roster's order";
  EXPECT_LT(textOf("bob")->y, textOf("me")->y);
  EXPECT_EQ(textOf("1")->color, hud::kGold);
  EXPECT_FLOAT_EQ(textOf("+500")->y, textOf("ann")->y) << "the last start pair counts";
  EXPECT_FLOAT_EQ(textOf("+900")->y, textOf("bob")->y) << "a fallen score shows whole";
  EXPECT_FLOAT_EQ(textOf("+100")->y, textOf("cy")->y) << "no start pair: the whole score";
  EXPECT_FLOAT_EQ(textOf("+700")->y, textOf("me")->y);
  // The own row gets one six-vertex quad in playerColor(0) at 0.14 alpha.
  EXPECT_EQ(boundsOf(gfx::alpha(gfx::playerColor(0), 0.14f)).vertices, 6) << "the own row's highlight";

  // With everyone at zero there is no winner line. A tie at 5 with the viewer listed first names
  // the viewer.
  v.session.rosterMsg.entries = {rosterRow(1, "me", 0), rosterRow(2, "ann", 0)};
  draw(v);
  EXPECT_NE(textOf("Final standings"), nullptr) << "nobody scored";
  v.session.rosterMsg.entries = {rosterRow(1, "me", 5), rosterRow(2, "ann", 5)};
  draw(v);
  EXPECT_NE(textOf("You finish on top"), nullptr);
}

// A busy online view at two window sizes; a deliberate change of the HUD
// re-pins the hash printed here.
TEST_F(Hud, ABusyOnlineViewHashesToItsPinnedValue) {
  struct Row {
    int w, h;
    std::uint64_t golden;
  };
  const Row rows[] = {{1280, 720, 0xa88fc3f2acd67b3eull}, {800, 480, 0xef848f01d30abfa6ull}};
  for (const Row& r : rows) {
    resize(r.w, r.h);
    HudView v;
    fillBusyHud(v);
    v.camera.anchor = {r.w / 2.0f, r.h / 2.0f};
    sys::pinMouse({r.w * 0.45f, r.h * 0.8f});
    draw(v, 2.5f);
    const std::uint64_t got = RecordingGfx::frameHash();
    // A match writes nothing. A mismatch dumps the frame next to the test pictures and prints the
    // new hash.
    if (got == r.golden) continue;
    const std::string path = picturePath("golden_hud_" + std::to_string(r.w) + ".txt");
    std::ofstream(path) << RecordingGfx::frameDump(true);
    char text[64];
    // The hash is printed as a 64-bit literal (21 characters with its "0x" and "ull") ready to
    // paste into the rows.
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(got));
    ADD_FAILURE() << r.w << "x" << r.h << " hashes to " << text << "; its frame is in " << path;
  }
}

}  // namespace
}  // namespace zor::test

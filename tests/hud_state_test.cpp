/*
 * Checks the head-up display state through its public fields and calls. A fresh state is blank
 * with white colours, toasts queue up to six and age out, and an announcement ends once its age
 * reaches its duration. The timed flashes fade at their own rates and stop at zero, and assigning
 * a fresh state clears everything. uiScale follows the window height down to a floor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/hud_state.h"

namespace {

// Collects the toast texts oldest first, so a whole queue can be compared in one expectation.
std::vector<std::string> texts(const HudState& hud) {
  std::vector<std::string> out;
  for (const Toast& t : hud.toasts) out.push_back(t.text);
  return out;
}

TEST(HudState, FreshStateIsBlankWithWhiteColours) {
  const HudState hud;
  EXPECT_TRUE(hud.toasts.empty());
  EXPECT_EQ(hud.color, 0xffffffffu);
  EXPECT_EQ(hud.hoverColor, 0xffffffffu);
  EXPECT_EQ(hud.warningColor, 0xffffffffu);
  EXPECT_EQ(hud.duration, 0.0f);
  EXPECT_EQ(hud.hoverNote, nullptr);
  for (float f : hud.tileFlash) EXPECT_EQ(f, 0.0f);
}

TEST(HudState, TheSeventhToastPushesOutTheOldest) {
  HudState hud;
  // Toast i gets a life of i seconds. The queue holds six, so after seven calls "t1" is gone and
  // the newest keeps life and total 7.
  for (int i = 1; i <= 7; ++i) hud.toast("t" + std::to_string(i), 0xff0000ffu, static_cast<float>(i));
  EXPECT_EQ(texts(hud), (std::vector<std::string>{"t2", "t3", "t4", "t5", "t6", "t7"}));
  EXPECT_EQ(hud.toasts.back().color, 0xff0000ffu);
  EXPECT_EQ(hud.toasts.back().life, 7.0f);
  EXPECT_EQ(hud.toasts.back().total, 7.0f);
}

TEST(HudState, ToastsAgeAndGoWhenTheirTimeIsUp) {
  HudState hud;
  hud.toast("none", 0, 0);
  hud.toast("negative", 0, -1);
  hud.toast("short", 0, 0.5f);
  hud.toast("long", 0, 3);
  // A zero step still drops toasts whose life is not above zero: "none" (0) and "negative" (-1)
  // go, and "short" keeps its 0.5.
  hud.update(0);
  EXPECT_EQ(texts(hud), (std::vector<std::string>{"short", "long"}));
  EXPECT_EQ(hud.toasts[0].life, 0.5f);
  // This step takes "short" to exactly zero, so it goes too; "long" falls from 3 to 2.5 while its
  // total stays 3.
  hud.update(0.5f);
  EXPECT_EQ(texts(hud), (std::vector<std::string>{"long"}));
  EXPECT_EQ(hud.toasts[0].life, 2.5f);
  EXPECT_EQ(hud.toasts[0].total, 3.0f);
}

TEST(HudState, AnAnnouncementEndsWhenItsAgeReachesItsDuration) {
  HudState hud;
  hud.announce("LEVEL 2", "", 0xff00ff00u, 2);
  // Four steps of 0.5 make the age exactly 2, equal to the duration, so the duration clears to 0
  // while the title text is left in place.
  for (int i = 0; i < 4; ++i) hud.update(0.5f);  // exact in binary
  EXPECT_EQ(hud.duration, 0.0f);
  EXPECT_EQ(hud.title, "LEVEL 2");

  hud.announce("A", "first", 1, 5);
  hud.update(1);
  // A new announcement replaces the running one outright and restarts its age. After 2.9 of its 3
  // seconds it is still showing.
  hud.announce("B", "second", 2, 3);
  EXPECT_EQ(hud.title, "B");
  EXPECT_EQ(hud.subtitle, "second");
  EXPECT_EQ(hud.color, 2u);
  EXPECT_EQ(hud.age, 0.0f);
  EXPECT_EQ(hud.duration, 3.0f);
  hud.update(2.9f);
  EXPECT_EQ(hud.duration, 3.0f);
}

TEST(HudState, FlashesFadeLinearlyAndStopAtZero) {
  struct Row {
    float dt;
    float hurt, shield, tile, shot, level;
  };
  // Each row is one update of dt from full flashes. Row 0.1 gives the rates per second: hurt 2.2,
  // shield 3, tile 4, shot 9. At 0.25 the tile (1 - 1.0) and shot flashes reach zero, and at 10
  // all of them clamp. levelTime just adds dt.
  const Row rows[] = {
      {0, 1, 1, 1, 1, 0},
      {0.1f, 1 - 0.22f, 1 - 0.3f, 1 - 0.4f, 1 - 0.9f, 0.1f},
      {0.25f, 1 - 0.55f, 1 - 0.75f, 0, 0, 0.25f},
      {10, 0, 0, 0, 0, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dt);
    HudState hud;
    hud.hurtFlash = hud.shieldFlash = hud.shotFlash = 1;
    hud.tileFlash.fill(1);
    // Starting one tile at half makes it cross zero earlier than the rest, which checks the clamp
    // at zero on its own.
    hud.tileFlash[5] = 0.5f;
    hud.update(row.dt);
    EXPECT_NEAR(hud.hurtFlash, row.hurt, 1e-6f);
    EXPECT_NEAR(hud.shieldFlash, row.shield, 1e-6f);
    EXPECT_NEAR(hud.tileFlash[0], row.tile, 1e-6f);
    EXPECT_GE(hud.tileFlash[5], 0.0f);
    EXPECT_NEAR(hud.shotFlash, row.shot, 1e-6f);
    EXPECT_EQ(hud.levelTime, row.level);
    EXPECT_GE(hud.hurtFlash, 0.0f);
    EXPECT_GE(hud.shotFlash, 0.0f);
  }
}

TEST(HudState, MoveAssigningAFreshStateResetsEverything) {
  HudState hud;
  hud.toast("x", 0, 1);
  hud.announce("A", "B", 3, 2);
  hud.prompt = "E    OPEN THE CLOSET";
  hud.levelStartScores.push_back({7, 100});
  hud.hoverNote = "TOO FAR";
  // Assigning a default-built state clears the toasts, scores, prompt, announcement and hover
  // note, and restores the colours.
  hud = HudState();
  EXPECT_TRUE(hud.toasts.empty());
  EXPECT_TRUE(hud.levelStartScores.empty());
  EXPECT_EQ(hud.prompt, "");
  EXPECT_EQ(hud.duration, 0.0f);
  EXPECT_EQ(hud.hoverNote, nullptr);
  EXPECT_EQ(hud.color, 0xffffffffu);
}

TEST(UiScale, FollowsTheWindowHeightDownToAFloor) {
  // The scale is height / 720, so 1080 gives 1.5 and 540 gives 0.75. Below that it holds at 0.7:
  // 504, 400 and 0 all give the floor, and so does the call with no window.
  EXPECT_EQ(uiScale(720), 1.0f);
  EXPECT_EQ(uiScale(1080), 1.5f);
  EXPECT_EQ(uiScale(504), 0.7f);
  EXPECT_EQ(uiScale(400), 0.7f);
  EXPECT_EQ(uiScale(0), 0.7f);
  EXPECT_NEAR(uiScale(540), 0.75f, 1e-6f);
  EXPECT_EQ(uiScale(), 0.7f);  // no window open
}

}  // namespace

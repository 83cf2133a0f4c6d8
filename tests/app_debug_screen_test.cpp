// The debug menu on a real App under Xvfb: opening and both closing rules,
// the event buttons by level, a level load, and the --show presets that act
// on a given frame of the game screen.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <memory>

#include "app/app.h"
#include "tests/config_home.h"
#include "tests/display_fixture.h"
#include "tests/fake_session.h"
#include "tests/scripted_input.h"

namespace zor::test {
namespace {

// A practically endless run that plays at once with a fixed seed, on the given level and optional
// show preset.
Options playAt(int level, const std::string& show = "") {
  Options o;
  o.frames = 1 << 30;
  o.play = true;
  o.seedGiven = true;
  o.seed = 21;
  o.level = level;
  o.show = show;
  return o;
}

// Advances the frame clock before each frame so input taps and motion land on it.
void step(App& app) {
  sys::nextFrame();
  app.frame();
}

// Throws std::bad_cast when the game is not a LocalSession, so it is only used on single-player
// apps.
LocalSession& local(App& app) { return dynamic_cast<LocalSession&>(*app.game); }

// Widget order of the menu: two toggles, ORB, SUPPLIES, the two events,
// levels 1-10, the item maker's five rows of two, WEAR, WEAR ALL, TAKE ALL.
constexpr int kFirstEvent = 4;
// Indices follow the order above: events are 4 and 5, levels 6 to 15, the item maker 16 to 25, and
// WEAR, WEAR ALL and TAKE ALL end at 28, giving 29 widgets.
constexpr int kFirstLevel = 6;
constexpr int kWidgets = 29;

// The rectangle of event button k (0 or 1).
gfx::RectF eventButton(int k) {
  // The 520 × 634 panel is centred at the UI scale; four buttons share 480 minus three 6-wide
  // gaps, and event k sits in column 2 + k after ORB and SUPPLIES.
  const float s = uiScale();
  const float left = (sys::screenWidth() - 520 * s) / 2, top = (sys::screenHeight() - 634 * s) / 2;
  const float bw = (480 * s - 18 * s) / 4;
  return {left + 20 * s + (2 + k) * (bw + 6 * s), top + 54 * s + 46 * s + 56 * s + 18 * s, bw, 40 * s};
}

class DebugScreen : public GpuTest {
 protected:
  // The mouse is parked at (2, 2), away from the panel, so no button holds focus by hover.
  void SetUp() override {
    GpuTest::SetUp();
    if (IsSkipped()) return;
    settings.persist = false;
    releaseAll();
    motion(2, 2);
    sys::nextFrame();
  }

  ConfigHome home;
  Settings settings;
};

// A menu app and an app with a non-local session both refuse with a toast; in a local game Grave
// opens the menu, swaps the bag and trade panels for the character panel, and freezes the world
// tick.
TEST_F(DebugScreen, OpensOnlyOverASinglePlayerGameWithTheCharacterPanelAndPauses) {
  App menu(Options{}, settings);
  menu.openDebug();
  EXPECT_EQ(menu.screen, App::Screen::Menu);
  ASSERT_EQ(menu.hud.toasts.size(), 1u);
  EXPECT_EQ(menu.hud.toasts[0].text, "The debug menu is for single player only");
  EXPECT_EQ(menu.hud.toasts[0].color, 0xff47b3ffu);
  EXPECT_FLOAT_EQ(menu.hud.toasts[0].life, 2.5f);

  App online(playAt(1), settings);
  auto remote = std::make_unique<FakeSession>(7, 1);
  remote->addPlayer(remote->roomCentre(0));
  remote->local = false;
  online.game = std::move(remote);
  online.openDebug();
  EXPECT_EQ(online.screen, App::Screen::Game) << "a session that is not a LocalSession";
  EXPECT_EQ(online.hud.toasts.size(), 1u);

  App app(playAt(1), settings);
  app.gear.bagOpen = app.gear.tradeOpen = true;
  tap(sys::Key::Grave);
  step(app);
  EXPECT_EQ(app.screen, App::Screen::Debug);
  EXPECT_TRUE(app.gear.characterOpen);
  EXPECT_FALSE(app.gear.bagOpen || app.gear.tradeOpen);
  EXPECT_TRUE(app.hud.panelOpen);
  const u32 tick = local(app).world.tick;
  step(app);
  step(app);
  EXPECT_EQ(local(app).world.tick, tick) << "the game holds still under the menu";
  EXPECT_EQ(app.ui.lastCount, kWidgets);
  EXPECT_TRUE(app.gear.showPowerups) << "hidden only while the menu draws";
}

TEST_F(DebugScreen, GraveRestoresTheCharacterPanelWhileTheBackPressClosesEveryPanel) {
  struct Row {
    sys::Key key;
    bool characterBefore;
    bool characterAfter;
  };
  // Grave puts the character panel back as it was before the menu, F1 keeps an open one open, and
  // Escape closes it.
  const Row rows[] = {
      {sys::Key::Grave, false, false}, {sys::Key::F1, true, true}, {sys::Key::Escape, true, false}};
  for (const Row& r : rows) {
    App app(playAt(1), settings);
    app.gear.characterOpen = r.characterBefore;
    app.openDebug();
    ASSERT_EQ(app.screen, App::Screen::Debug);
    step(app);
    tap(r.key);
    step(app);
    EXPECT_EQ(app.screen, App::Screen::Game) << static_cast<int>(r.key);
    EXPECT_EQ(app.gear.characterOpen, r.characterAfter) << static_cast<int>(r.key);
    EXPECT_FALSE(app.gear.bagOpen || app.gear.tradeOpen);
    const u32 tick = local(app).world.tick;
    step(app);
    step(app);
    // Checked only for rows that end with the character panel closed.
    if (!r.characterAfter) {
      EXPECT_GT(local(app).world.tick, tick) << "the game runs again";
    }
  }
}

TEST_F(DebugScreen, EventButtonsAreDisabledWhereTheLevelHasNoEvent) {
  struct Row {
    int level;
    bool first, second;
  };
  // Each row gives the level and whether its first and second event buttons take focus.
  for (const Row& r : {Row{5, false, false}, Row{8, false, false}, Row{10, true, true}, Row{4, true, false}}) {
    App app(playAt(r.level), settings);
    app.openDebug();
    step(app);
    for (int k = 0; k < 2; ++k) {
      // Focus is reset to 0 so only hovering an enabled button can move it to that button's index.
      app.ui.focus = 0;
      const gfx::RectF b = eventButton(k);
      motion(b.x + b.w / 2, b.y + b.h / 2);
      step(app);
      const bool enabled = k == 0 ? r.first : r.second;
      EXPECT_EQ(app.ui.focus == kFirstEvent + k, enabled) << "level " << r.level << " event " << k;
      motion(2, 2);
      step(app);
    }
  }
}

TEST_F(DebugScreen, AStartedEventOrALoadedLevelClosesTheMenu) {
  App app(playAt(4), settings);
  app.openDebug();
  step(app);
  app.ui.focus = kFirstEvent;
  tap(sys::Key::Return);
  step(app);
  EXPECT_EQ(app.screen, App::Screen::Game);
  EXPECT_FALSE(local(app).world.envEvents.empty()) << "the raid started";

  app.openDebug();
  step(app);
  // Level buttons start at index 6, so 6 + 6 is the button for level 7.
  app.ui.focus = kFirstLevel + 6;  // level 7
  tap(sys::Key::Return);
  step(app);
  EXPECT_EQ(app.screen, App::Screen::Game);
  EXPECT_EQ(app.game->level(), 7);
  EXPECT_EQ(app.game->view().level, 7) << "the view shows the new level at once";
}

// The debug preset acts on frame 30; raid starts its event on frame 30 by default, and "@90" moves
// it to frame 90.
TEST_F(DebugScreen, ShowPresetsActOnTheirFrames) {
  App debug(playAt(1, "debug"), settings);
  while (debug.frameCount < 30) step(debug);
  EXPECT_EQ(debug.screen, App::Screen::Game);
  step(debug);
  EXPECT_EQ(debug.screen, App::Screen::Debug) << "opened on frame 30";

  for (const char* show : {"raid", "raid@90"}) {
    const int frame = std::string(show) == "raid" ? 30 : 90;
    App app(playAt(4, show), settings);
    while (app.frameCount < frame) step(app);
    EXPECT_TRUE(local(app).world.envEvents.empty()) << show;
    step(app);
    EXPECT_FALSE(local(app).world.envEvents.empty()) << show << " starts on frame " << frame;
  }
}

TEST_F(DebugScreen, StartTimeShowWordsOpenTheirScreensAndFillTheirTexts) {
  struct Row {
    const char* show;
    bool play;
    App::Screen screen;
  };
  // Show words are case-sensitive: "Help" is not recognised and leaves the menu; "pause" opens
  // Pause only with --play.
  const Row rows[] = {
      {"help", false, App::Screen::Help},
      {"settings", false, App::Screen::Settings},
      {"down", false, App::Screen::ServerDown},
      {"connecting", false, App::Screen::Connecting},
      {"update", false, App::Screen::Update},
      {"update-page", false, App::Screen::Update},
      {"update-failed", false, App::Screen::Update},
      {"error", false, App::Screen::Error},
      {"pause", false, App::Screen::Menu},
      {"pause", true, App::Screen::Pause},
      {"Help", false, App::Screen::Menu},
  };
  for (const Row& r : rows) {
    Options o = playAt(1, r.show);
    o.play = r.play;
    o.api = "https://play.example.net/api";
    App app(o, settings);
    EXPECT_EQ(app.screen, r.screen) << r.show << (r.play ? " --play" : "");
    const std::string show = r.show;
    if (show == "down") {
      EXPECT_EQ(app.downTitle, "DOWN FOR MAINTENANCE");
      EXPECT_EQ(app.downText, "Back in 5 minutes: a new version is on its way.");
      step(app);
      // The down screen keeps its preset countdown of 42 after a frame.
      EXPECT_FLOAT_EQ(app.downTimer, 42) << "the countdown stays frozen";
    }
    if (show == "connecting") {
      EXPECT_EQ(app.connectTitle, "SIGNING IN");
    }
    if (show.starts_with("update")) {
      EXPECT_EQ(app.release.version, "0.9.0");
      EXPECT_EQ(app.updateDone, 7300000);
      EXPECT_EQ(app.updateTotal, 18400000);
      // Each update preset picks its own view: 1 for update, 0 for update-page, 3 for
      // update-failed.
      EXPECT_EQ(app.updateView, show == "update" ? 1 : show == "update-page" ? 0 : 3);
    }
    if (show == "update-page") {
      EXPECT_EQ(app.updateText, "This build of the game doesn't update itself.");
    }
    if (show == "error") {
      EXPECT_EQ(app.errorTitle, "COULD NOT CONNECT");
      EXPECT_EQ(app.errorText,
                "Could not reach the game server, nor play.example.net. Check your internet connection.");
      EXPECT_TRUE(app.errorOnline);
    }
  }

  // Each HUD preset turns on only its own overlay after one frame.
  for (const char* show : {"scores", "standings", "notice"}) {
    App app(playAt(1, show), settings);
    step(app);
    EXPECT_EQ(app.hud.scoreboard, std::string(show) == "scores") << show;
    EXPECT_EQ(app.hud.standings, std::string(show) == "standings") << show;
    EXPECT_EQ(app.hud.showNotice, std::string(show) == "notice") << show;
  }
}

// The gallery warp holds the game paused and forces names; Escape still reaches Pause, and after
// Resume the hold comes back, while the guns warp holds without forced names.
TEST_F(DebugScreen, ArtCheckWarpsHoldTheGamePausedWhileEscapeStillOpensPause) {
  Options o = playAt(1);
  o.warp = "gallery";
  App app(o, settings);
  EXPECT_TRUE(app.holdPaused);
  EXPECT_TRUE(app.renderer.forceNames);
  const u32 tick = local(app).world.tick;
  for (int i = 0; i < 5; ++i) step(app);
  EXPECT_EQ(local(app).world.tick, tick);
  tap(sys::Key::Escape);
  step(app);
  EXPECT_EQ(app.screen, App::Screen::Pause);
  app.perform(App::Action::Resume);
  step(app);
  const u32 resumed = local(app).world.tick;
  for (int i = 0; i < 5; ++i) step(app);
  EXPECT_EQ(local(app).world.tick, resumed) << "held again after the pause menu";

  o.warp = "guns";
  App guns(o, settings);
  EXPECT_TRUE(guns.holdPaused);
  EXPECT_FALSE(guns.renderer.forceNames);
}

}  // namespace
}  // namespace zor::test

// The menu screens on a real App under Xvfb: the actions each drawer returns
// for scripted keys and mouse, the back-press rules, when the settings reach
// the mixer, and the word wrapping of paragraphs read off the vertex batch.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/screens.h"
#include "platform/gpu.h"
#include "tests/config_home.h"
#include "tests/display_fixture.h"
#include "tests/fake_session.h"
#include "tests/scripted_input.h"

namespace zor::test {
namespace {

Options quietOptions() {
  Options o;
  o.frames = 1 << 30;
  return o;
}

Options playOptions() {
  Options o = quietOptions();
  o.play = true;
  o.seedGiven = true;
  o.seed = 5;
  return o;
}

void step(App& app) {
  sys::nextFrame();
  app.frame();
}

std::vector<gpu::Vertex> screenVertices() {
  const gpu::Pass& p = gpu::screenPass();
  return {p.vertices, p.vertices + p.count};
}

bool same(const std::vector<gpu::Vertex>& a, const std::vector<gpu::Vertex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(gpu::Vertex)) == 0;
}

class Menus : public GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    if (IsSkipped()) return;
    settings.persist = false;
    releaseAll();
    motion(2, 2);  // the mouse rests on no widget
    sys::nextFrame();
  }

  // One drawer on its own between the widgets' begin and end, as the frame
  // runs it; the vertices it drew are kept.
  App::Action draw(App& app, App::Action (App::*drawer)()) {
    sys::nextFrame();
    gfx::beginFrame();
    app.ui.scale = uiScale();
    app.ui.begin();
    const App::Action a = (app.*drawer)();
    app.ui.end();
    drawnNow = screenVertices();
    gfx::endFrame(nullptr);
    return a;
  }

  // The centre of the k-th button of a menu column at 0.42 H.
  static Vec2 columnButton(int k) {
    const float s = uiScale();
    return {sys::screenWidth() / 2.0f, 0.42f * sys::screenHeight() + k * 66 * s + 27 * s};
  }

  // The rectangle of a settings row by its offset from 0.2 H.
  static gfx::RectF settingsRow(float offset, float height) {
    const float s = uiScale();
    return {(sys::screenWidth() - 460 * s) / 2, 0.2f * sys::screenHeight() + offset * s, 460 * s, height * s};
  }

  static FakeSession& fakeGame(App& app, bool local) {
    auto session = std::make_unique<FakeSession>(7, 1);
    session->addPlayer(session->roomCentre(0));
    session->local = local;
    FakeSession& fake = *session;
    app.game = std::move(session);
    return fake;
  }

  ConfigHome home;
  Settings settings;
  std::vector<gpu::Vertex> drawnNow;
};

TEST_F(Menus, ParagraphsWrapAtBlanksAndKeepLongWordsWhole) {
  auto lines = [&](const std::string& text, float width, float& height) {
    sys::nextFrame();
    gfx::beginFrame();
    height = paragraph(text, 400, 100, width, 20, kBodyText);
    const auto v = screenVertices();
    gfx::endFrame(nullptr);
    return v;
  };
  float h = -1;
  EXPECT_TRUE(lines("", 300, h).empty());
  EXPECT_EQ(h, 0.0f);
  EXPECT_TRUE(lines("   ", 300, h).empty()) << "blanks alone make no words";
  EXPECT_EQ(h, 0.0f);

  const auto one = lines("tol vek  now", 600, h);
  EXPECT_FLOAT_EQ(h, 1.45f * 20) << "three short words fit one line";
  float h2 = 0;
  EXPECT_TRUE(same(lines("tol  vek now", 600, h2), one)) << "a run of blanks is one gap";

  // A word wider than the width stands alone, uncut, between its neighbours.
  const std::string longWord = "abcdefghijklmnopqrstuvwxyz";
  ASSERT_GT(gfx::textWidth(longWord, 20), 100);
  const auto wrapped = lines("ab " + longWord + " cd", 100, h);
  EXPECT_FLOAT_EQ(h, 3 * 1.45f * 20);
  sys::nextFrame();
  gfx::beginFrame();
  gfx::textCentered("ab", 400, 100, 20, kBodyText);
  gfx::textCentered(longWord, 400, 100 + 29, 20, kBodyText);
  gfx::textCentered("cd", 400, 100 + 58, 20, kBodyText);
  const auto expected = screenVertices();
  gfx::endFrame(nullptr);
  EXPECT_TRUE(same(wrapped, expected));
}

// Narrowed to the least width that keeps the line count, a text that left
// one word on its second line comes out in two even lines.
TEST_F(Menus, EvenWidthKeepsTheLineCountAndLeavesNoWordAlone) {
  const std::string text = "one two three four five six seven eight";
  const float full = gfx::textWidth(text, 10);
  const float width = full - 1;  // "eight" alone on the second line
  auto height = [&](float w) {
    gfx::beginFrame();
    return paragraph(text, 400, 100, w, 10, kBodyText);
  };
  ASSERT_FLOAT_EQ(height(width), 2 * 1.45f * 10);
  const float even = evenWidth(text, width, 10);
  EXPECT_LT(even, 0.6f * full);
  EXPECT_FLOAT_EQ(height(even), 2 * 1.45f * 10);
  EXPECT_FLOAT_EQ(height(even - 0.5f), 3 * 1.45f * 10) << "no narrower width keeps two lines";
  EXPECT_EQ(evenWidth(text, full, 10), full) << "one line stays as wide as allowed";
  EXPECT_EQ(evenWidth("", 50, 10), 50.0f);
}

TEST_F(Menus, TheMainMenuIgnoresEscapeAndItsButtonsAskForTheirActions) {
  App app(quietOptions(), settings);
  tap(sys::Key::Escape);
  step(app);
  EXPECT_EQ(app.screen, App::Screen::Menu);
  EXPECT_TRUE(app.back) << "nobody on the main menu takes the back press";

  const App::Action expected[] = {App::Action::SinglePlayer, App::Action::Online, App::Action::Help,
                                  App::Action::Settings, App::Action::Quit};
  for (int k = 0; k < 5; ++k) {
    const Vec2 at = columnButton(k);
    motion(at.x, at.y);
    mouseButton(SDL_BUTTON_LEFT, true, at.x, at.y);
    EXPECT_EQ(draw(app, &App::drawMain), expected[k]) << k;
    mouseButton(SDL_BUTTON_LEFT, false, at.x, at.y);
  }
  EXPECT_EQ(app.ui.lastCount, 5);
}

TEST_F(Menus, SettingsFromPauseResumeOnEscapeAndGoBackToPauseWithTheButton) {
  App app(playOptions(), settings);
  tap(sys::Key::Escape);
  step(app);
  ASSERT_EQ(app.screen, App::Screen::Pause);
  app.perform(App::Action::Settings);
  ASSERT_EQ(app.screen, App::Screen::Settings);
  EXPECT_EQ(app.settingsReturn, App::Screen::Pause);

  // Escape while the name is edited only ends the editing.
  tap(sys::Key::Return);
  step(app);
  ASSERT_EQ(app.ui.textFocus, 0);
  tap(sys::Key::Escape);
  step(app);
  EXPECT_EQ(app.screen, App::Screen::Settings);
  EXPECT_EQ(app.ui.textFocus, -1);

  tap(sys::Key::Escape);
  step(app);
  EXPECT_EQ(app.screen, App::Screen::Game) << "the back key returns straight to the game";
  EXPECT_FALSE(dynamic_cast<LocalSession&>(*app.game).world.players.empty());

  tap(sys::Key::Escape);
  step(app);
  app.perform(App::Action::Settings);
  app.ui.focus = 9;  // BACK
  tap(sys::Key::Return);
  step(app);
  EXPECT_EQ(app.screen, App::Screen::Pause) << "the button returns to the pause menu";

  // From the main menu the back key leads back there.
  App menu(quietOptions(), settings);
  menu.perform(App::Action::Settings);
  tap(sys::Key::Escape);
  step(menu);
  EXPECT_EQ(menu.screen, App::Screen::Menu);
}

// At 12 frames per second a whole rename fits in one frame.
TEST_F(Menus, ARenameTypedWithinOneFrameEndsAsTyped) {
  App app(quietOptions(), settings);
  app.perform(App::Action::Settings);
  app.name = "Player";
  tap(sys::Key::Return);
  step(app);
  ASSERT_EQ(app.ui.textFocus, 0);
  for (int i = 0; i < 6; ++i) tap(sys::Key::Backspace);
  SDL_Event e{};
  e.type = SDL_EVENT_TEXT_INPUT;
  e.text.text = "Zed";
  push(e);
  tap(sys::Key::Return);
  step(app);
  EXPECT_EQ(app.name, "Zed");
  EXPECT_EQ(app.ui.textFocus, -1) << "Return ended the editing";
  EXPECT_EQ(app.screen, App::Screen::Settings);
}

TEST_F(Menus, SettingsReachTheMixerOnlyInFramesWhereAValueChanged) {
  App app(quietOptions(), settings);
  app.perform(App::Action::Settings);
  constexpr float kUntouched = 0.123f;
  auto touched = [&] { return app.audio.masterVolume != kUntouched; };

  const gfx::RectF master = settingsRow(58, 42);
  const float x0 = master.x + 0.45f * master.w, w = 0.5f * master.w - 16 * uiScale();
  const float y = master.y + master.h / 2;
  const float stops[] = {0.25f, 0.25f, 0.6f, 0.6f, 0.9f};
  const bool changes[] = {true, false, true, false, true};
  mouseButton(SDL_BUTTON_LEFT, true, x0 + stops[0] * w, y);
  for (int k = 0; k < 5; ++k) {
    app.audio.masterVolume = kUntouched;
    motion(x0 + stops[k] * w, y);
    step(app);
    EXPECT_NEAR(settings.master, stops[k], 1e-3f) << k;
    EXPECT_EQ(touched(), changes[k]) << k;
    if (changes[k]) {
      EXPECT_FLOAT_EQ(app.audio.masterVolume, settings.master);
    }
  }
  mouseButton(SDL_BUTTON_LEFT, false, x0 + 0.9f * w, y);

  // MOVE TOWARD CURSOR changes the hint and the help's Move row, and applies nothing.
  auto settingsFrame = [&] { return (draw(app, &App::drawSettings), drawnNow); };
  auto helpFrame = [&] { return (draw(app, &App::drawHelp), drawnNow); };
  const auto hintOff = settingsFrame();
  const auto helpOff = helpFrame();
  app.ui.focus = 4;
  app.audio.masterVolume = kUntouched;
  tap(sys::Key::Space);
  step(app);
  EXPECT_TRUE(settings.cursor_move);
  EXPECT_FALSE(touched());
  app.ui.focus = 0;
  const auto hintOn = settingsFrame();
  EXPECT_FALSE(same(hintOff, hintOn));
  EXPECT_NE(helpOff.size(), helpFrame().size());

  // A toggle of the display reaches the effects and the HUD at once.
  app.ui.focus = 7;
  tap(sys::Key::Space);
  step(app);
  EXPECT_FALSE(settings.shake);
  EXPECT_FALSE(app.fx.shake);
  EXPECT_TRUE(touched());
}

TEST_F(Menus, HelpGoesBackWithTheButtonOrTheBackPress) {
  App app(quietOptions(), settings);
  app.perform(App::Action::Help);
  EXPECT_EQ(draw(app, &App::drawHelp), App::Action::None);
  EXPECT_EQ(app.ui.lastCount, 1);
  app.back = true;
  EXPECT_EQ(draw(app, &App::drawHelp), App::Action::Back);
  EXPECT_FALSE(app.back) << "taken";
  tap(sys::Key::Return);
  EXPECT_EQ(draw(app, &App::drawHelp), App::Action::Back);
}

TEST_F(Menus, ThePauseMenuLeavesAnOnlineGameAsQuitToMenuAndOffersSignOutOnlyForAWebsiteGame) {
  struct Row {
    const char* name;
    bool local, website;
    const char* token;
    int buttons;
  };
  const Row rows[] = {
      {"single player", true, false, "tok", 3},
      {"direct join", false, false, "tok", 3},
      {"website join without a token", false, true, "", 3},
      {"website join signed in", false, true, "tok", 4},
  };
  for (const Row& r : rows) {
    App app(playOptions(), settings);
    fakeGame(app, r.local);
    app.screen = App::Screen::Pause;
    app.onlineGame = r.website;
    app.account.token = r.token;
    app.account.name = "kim";
    EXPECT_EQ(draw(app, &App::drawPause), App::Action::None) << r.name;
    EXPECT_EQ(app.ui.lastCount, r.buttons) << r.name;

    const App::Action byButton[] = {App::Action::Resume, App::Action::Settings, App::Action::QuitToMenu,
                                    App::Action::SignOut};
    for (int k = 0; k < r.buttons; ++k) {
      app.ui.focus = k;
      tap(sys::Key::Return);
      EXPECT_EQ(draw(app, &App::drawPause), byButton[k]) << r.name << " " << k;
    }
    app.ui.focus = 2;
    tap(sys::Key::Return);
    app.back = true;
    EXPECT_EQ(draw(app, &App::drawPause), App::Action::Resume) << r.name << ": the back press wins";
  }
}

TEST_F(Menus, TheErrorScreenOffersTryAgainOnlyForAnOnlineErrorWithATokenAndEscapeActsAsOk) {
  struct Row {
    bool online;
    const char* token;
    int buttons;
  };
  for (const Row& r : {Row{false, "tok", 1}, Row{true, "", 1}, Row{true, "tok", 2}}) {
    App app(quietOptions(), settings);
    app.account.token = r.token;
    app.showError("COULD NOT CONNECT", "Could not reach the game server.", r.online);
    EXPECT_EQ(draw(app, &App::drawError), App::Action::None);
    EXPECT_EQ(app.ui.lastCount, r.buttons) << r.online << r.token;
    tap(sys::Key::Return);
    EXPECT_EQ(draw(app, &App::drawError), r.buttons == 2 ? App::Action::TryAgain : App::Action::Back);
    app.back = true;
    EXPECT_EQ(draw(app, &App::drawError), App::Action::Back);
    tap(sys::Key::Escape);
    step(app);
    EXPECT_EQ(app.screen, r.online ? App::Screen::Online : App::Screen::Menu);
  }
}

TEST_F(Menus, TheBackdropShowsTheRunningGameBehindSettingsAndAPlainClearWithoutOne) {
  App app(playOptions(), settings);
  app.perform(App::Action::Settings);
  ASSERT_FALSE(app.attract);
  sys::nextFrame();
  gfx::beginFrame();
  app.renderer.prepare(*app.game, app.fx);
  app.drawBackdrop();
  const std::size_t withGame = gpu::screenPass().count;
  gfx::endFrame(nullptr);

  app.game.reset();
  sys::nextFrame();
  gfx::beginFrame();
  app.drawBackdrop();
  const gpu::Pass& p = gpu::screenPass();
  EXPECT_EQ(p.count, 6u) << "the veil alone over the clear";
  EXPECT_NEAR(p.clear[0], 0x07 / 255.0f, 1e-3f);
  EXPECT_NEAR(p.clear[2], 0x0e / 255.0f, 1e-3f);
  gfx::endFrame(nullptr);
  EXPECT_GT(withGame, 100u);
}

}  // namespace
}  // namespace zor::test

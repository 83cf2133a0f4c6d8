// The online and update screens drawn into the recording back end: texts
// found among the frame's glyphs exactly as the font draws them, the buttons'
// states by their labels' colours, and the keyboard on the online screen,
// up to a whole join typed and pressed through the screens.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "hud/hud_state.h"
#include "online/secrets.h"
#include "platform/gfx.h"
#include "platform/gpu.h"
#include "platform/sys.h"
#include "tests/config_home.h"
#include "tests/fake_site.h"
#include "tests/real_server.h"
#include "tests/scripted_input.h"

namespace zor::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr gfx::Color kWhite = 0xfffff8f4;
constexpr gfx::Color kDimmed = 0xffad978a;
constexpr gfx::Color kBody = 0xfff7ede6;
constexpr gfx::Color kGold = 0xff6ad7ff;
constexpr gfx::Color kRed = 0xff6b6bff;
constexpr gfx::Color kAlarm = 0xff8a8aff;

// The glyph quads drawn so far this frame, in order.
std::vector<gpu::Vertex> glyphs() {
  const gpu::Pass& p = gpu::screenPass();
  std::vector<gpu::Vertex> out;
  for (const gpu::Draw& d : p.draws)
    if (d.texture == gpu::kAtlas) out.insert(out.end(), p.vertices + d.first, p.vertices + d.first + d.count);
  return out;
}

bool same(const gpu::Vertex& a, const gpu::Vertex& b) {
  return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g && a.b == b.b &&
         a.a == b.a;
}

// A frame's glyphs, and whether a text drawn centred at a place is among them.
struct Drawn {
  std::vector<gpu::Vertex> frame;

  bool shows(const std::string& text, float cx, float y, float size, gfx::Color c) const {
    return showsLeft(text, cx - gfx::textWidth(text, size) / 2, y, size, c);
  }
  bool showsLeft(const std::string& text, float x, float y, float size, gfx::Color c) const {
    gfx::beginFrame();
    gfx::text(text, x, y, size, c);
    const std::vector<gpu::Vertex> want = glyphs();
    if (want.empty()) return false;
    return std::search(frame.begin(), frame.end(), want.begin(), want.end(), same) != frame.end();
  }
  // Exactly that text: the same text with one more character after it is not there.
  bool showsExactly(const std::string& text, float cx, float y, float size, gfx::Color c) const {
    const float left = cx - gfx::textWidth(text, size) / 2;
    const std::string longer = text + "W";
    return shows(text, cx, y, size, c) && !shows(longer, left + gfx::textWidth(longer, size) / 2, y, size, c);
  }
};

// Accent-coloured vertices in a band of rows: the width they span.
float accentWidth(float top, float bottom) {
  const gpu::Pass& p = gpu::screenPass();
  float lo = 1e9f, hi = -1e9f;
  for (std::uint32_t i = 0; i < p.count; ++i) {
    const gpu::Vertex& v = p.vertices[i];
    if (v.y < top || v.y > bottom || v.r != 0xff || v.g != 0xd7 || v.b != 0x6a || v.a != 0xff) continue;
    lo = std::min(lo, v.x);
    hi = std::max(hi, v.x);
  }
  return hi >= lo ? hi - lo : 0;
}

void frame(App& app) {
  sys::nextFrame();
  app.frame();
}

bool framesUntil(App& app, const std::function<bool()>& done, double seconds = 15) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    frame(app);
  }
  return true;
}

// Typed text, as the platform's text input delivers it.
void type(const char* text) {
  SDL_Event e{};
  e.type = SDL_EVENT_TEXT_INPUT;
  e.text.text = text;
  push(e);
}

class OnlineScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    gpu::record(1280, 720, 1.0f);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    secrets::useMemoryStoreForTests(true);
    settings.persist = false;
    sys::nextFrame();
    s = uiScale();
  }
  void TearDown() override {
    releaseAll();
    secrets::useMemoryStoreForTests(false);
    gpu::shutdown();
  }

  static Options quiet(const std::string& api = "https://tol-vek.example") {
    Options o;
    o.api = api;
    o.frames = 1 << 30;
    return o;
  }

  // One drawing of a screen on its own, as the frame brackets it; the input
  // is what the platform read last.
  App::Action draw(App& app, App::Action (App::*drawer)(), Drawn* drawn = nullptr) {
    gfx::beginFrame();
    app.ui.scale = uiScale();
    app.ui.begin();
    const App::Action action = (app.*drawer)();
    app.ui.end();
    if (drawn) drawn->frame = glyphs();
    return action;
  }

  // The input of the next drawing: the events pushed so far.
  static void read() { sys::nextFrame(); }

  ConfigHome home;
  Settings settings;
  float s = 1;
  const float W = 1280, H = 720;
};

TEST_F(OnlineScreens, TheConnectingTitleGainsADotEveryThirdOfASecond) {
  App app(quiet(), settings);
  app.screen = App::Screen::Connecting;
  app.connectTitle = "SIGNING IN";
  app.address = "10.1.2.3:4000";
  struct Row {
    float clock;
    const char* dots;
  };
  for (const Row& r : {Row{0, ""}, Row{0.3f, ""}, Row{1.0f / 3, "."}, Row{0.7f, ".."}, Row{1.2f, "..."},
                       Row{4.0f / 3, ""}, Row{1.7f, "."}}) {
    app.clock = r.clock;
    Drawn d;
    draw(app, &App::drawConnecting, &d);
    EXPECT_TRUE(d.showsExactly(std::string("SIGNING IN") + r.dots, W / 2, 0.36f * H, 40 * s, kWhite)) << r.clock;
    EXPECT_TRUE(d.showsExactly("tol-vek.example", W / 2, 0.36f * H + 54 * s, 16 * s, kDimmed)) << "the site's host";
  }
  app.connectTitle = "CONNECTING";
  app.clock = 0;
  Drawn d;
  draw(app, &App::drawConnecting, &d);
  EXPECT_TRUE(d.showsExactly("10.1.2.3:4000", W / 2, 0.36f * H + 54 * s, 16 * s, kDimmed)) << "a direct join's server";
  app.back = true;
  EXPECT_EQ(draw(app, &App::drawConnecting), App::Action::Disconnect);
  EXPECT_FALSE(app.back);
}

TEST_F(OnlineScreens, TheServerDownCountdownShowsWholeSecondsRoundedUpAndAtLeastOne) {
  App app(quiet(), settings);
  app.downTitle = "DOWN FOR MAINTENANCE";
  struct Row {
    float timer;
    const char* shown;
  };
  for (const Row& r : {Row{0.2f, "1"}, Row{0, "1"}, Row{-3, "1"}, Row{59.01f, "60"}, Row{60, "60"}, Row{42, "42"}}) {
    app.downTimer = r.timer;
    Drawn d;
    draw(app, &App::drawServerDown, &d);
    EXPECT_TRUE(d.showsExactly(std::string("Trying again in ") + r.shown + " s", W / 2, 0.28f * H + 68 * s, 13 * s,
                               kDimmed))
        << r.timer;
    EXPECT_TRUE(d.shows("DOWN FOR MAINTENANCE", W / 2, 0.28f * H, 40 * s, kGold));
  }
  // Below a message, the line moves down by the message's height.
  app.downText = "Back soon.";
  Drawn d;
  draw(app, &App::drawServerDown, &d);
  EXPECT_TRUE(d.shows("Back soon.", W / 2, 0.28f * H + 64 * s, 16 * s, kBody));
  EXPECT_TRUE(d.shows("Trying again in 42 s", W / 2, 0.28f * H + 64 * s + 1.45f * 16 * s + 6 * s + 4 * s, 13 * s,
                      kDimmed));
}

TEST_F(OnlineScreens, TheDownloadBarStaysWithinItsTrackAndTheInstallCannotBeLeft) {
  App app(quiet(), settings);
  app.release.version = "0.9.0";
  const float y = 0.27f * H + 96 * s;
  struct Row {
    int view;
    std::int64_t done, total;
    float fraction;
    const char* label;
  };
  const Row rows[] = {
      {1, 5000000, 0, 0, "DOWNLOADING   5.0 OF 0.0 MB"},
      {1, 7300000, 18400000, 7.3f / 18.4f, "DOWNLOADING   7.3 OF 18.4 MB"},
      {1, 30000000, 18400000, 1, "DOWNLOADING   30.0 OF 18.4 MB"},
      {2, 0, 0, 1, "INSTALLING"},
  };
  for (const Row& r : rows) {
    app.updateView = r.view;
    app.updateDone = r.done;
    app.updateTotal = r.total;
    Drawn d;
    draw(app, &App::drawUpdate, &d);
    EXPECT_NEAR(accentWidth(y, y + 14 * s), 520 * s * r.fraction, 0.5f) << r.label;
    EXPECT_TRUE(d.showsExactly(r.label, W / 2, y + 28 * s, 13 * s, kBody)) << r.label;
    EXPECT_TRUE(d.showsExactly("UPDATING TO 0.9.0", W / 2, 0.27f * H, 40 * s, kGold));
    const bool installing = r.view == 2;
    // The focused button's label is white; a disabled one's is dim.
    EXPECT_TRUE(
        d.shows("CANCEL", W / 2, 0.58f * H + (54 * s - 18 * s) / 2, 18 * s, installing ? kDimmed : 0xffffffff))
        << r.label;
    app.back = true;
    EXPECT_EQ(draw(app, &App::drawUpdate), installing ? App::Action::None : App::Action::Back) << r.label;
    EXPECT_FALSE(app.back) << "the back press is taken, and swallowed while installing";
  }
}

TEST_F(OnlineScreens, TheUpdateOfferAndFailureExplainAndOfferTheirButtons) {
  App app(quiet(), settings);
  app.release.version = "0.9.0";
  app.updateText = "It isn't out for Linux yet.";
  struct Row {
    int view;
    const char* title;
    gfx::Color colour;
    const char* hint;
    App::Action first;  // Return on the first button
  };
  for (const Row& r : {Row{0, "VERSION 0.9.0 IS OUT", kGold, "Get it from the download page.", App::Action::DownloadPage},
                       Row{3, "THE UPDATE FAILED", kRed, "Try again, or get it from the download page.",
                           App::Action::Update}}) {
    app.updateView = r.view;
    app.resetFocus();
    Drawn d;
    draw(app, &App::drawUpdate, &d);
    EXPECT_TRUE(d.showsExactly(r.title, W / 2, 0.27f * H, 40 * s, r.colour));
    EXPECT_TRUE(d.shows("You have version 0.4.0. Online play needs the server's version; single player doesn't.",
                        W / 2, 0.27f * H + 62 * s, 13 * s, kDimmed));
    EXPECT_TRUE(d.shows("It isn't out for Linux yet.", W / 2, 0.27f * H + 96 * s, 16 * s, kBody));
    EXPECT_TRUE(d.showsExactly(r.hint, W / 2, 0.27f * H + 96 * s + 1.45f * 16 * s + 4 * s, 13 * s, kDimmed));
    tap(sys::Key::Return);
    read();
    EXPECT_EQ(draw(app, &App::drawUpdate), r.first) << r.view;
    read();
  }
}

TEST_F(OnlineScreens, TheOnlineScreenShowsOnlyTheSitesHost) {
  Options o = quiet("https://ann:secret@tol-vek.example/base");
  App app(o, settings);
  app.perform(App::Action::Online);
  Drawn d;
  draw(app, &App::drawOnline, &d);
  EXPECT_TRUE(d.showsExactly("Sign in with your tol-vek.example account.", W / 2, 0.09f * H + 58 * s, 13 * s, kDimmed));
  const float yb = 0.26f * H + 154 * s;
  EXPECT_TRUE(d.showsExactly("No account yet? Make one at tol-vek.example/register", W / 2, yb + 136 * s, 12 * s,
                             0xff80665a));
  EXPECT_TRUE(d.shows("SIGN IN", W / 2, yb + 18 * s, 18 * s, kDimmed)) << "disabled while the fields are empty";
}

TEST_F(OnlineScreens, EnterMovesFromNameToPasswordAndSignsInEvenWhileTheButtonIsDisabled) {
  App app(quiet(), settings);
  app.perform(App::Action::Online);
  EXPECT_TRUE(app.ui.editFocused);
  type("ann@example.com");
  read();
  draw(app, &App::drawOnline);
  EXPECT_EQ(app.ui.textFocus, 0) << "the name field took the typing at once";
  EXPECT_EQ(app.login, "ann@example.com");
  tap(sys::Key::Return);
  read();
  EXPECT_EQ(draw(app, &App::drawOnline), App::Action::None);
  EXPECT_EQ(app.ui.textFocus, 1) << "the password field is being edited from the same frame";
  EXPECT_EQ(app.ui.focus, 1);
  tap(sys::Key::Return);
  read();
  EXPECT_EQ(draw(app, &App::drawOnline), App::Action::SignIn) << "the empty password's field still says SignIn";
  app.perform(App::Action::SignIn);
  EXPECT_EQ(app.call, App::Call::None) << "and signing in does nothing without a password";

  // Escape while a field is edited only ends the editing.
  app.ui.focus = 1;
  app.ui.textFocus = 1;
  tap(sys::Key::Escape);
  read();
  app.back = true;
  EXPECT_EQ(draw(app, &App::drawOnline), App::Action::None);
  EXPECT_EQ(app.ui.textFocus, -1);
  EXPECT_FALSE(app.back);
  app.back = true;
  read();
  EXPECT_EQ(draw(app, &App::drawOnline), App::Action::Back) << "the next Escape leaves";
}

TEST_F(OnlineScreens, ASignInTypedWithinOneFrameFillsBothFieldsInOrder) {
  App app(quiet(), settings);
  app.perform(App::Action::Online);
  type("ann");
  tap(sys::Key::Return);
  type("pw");
  tap(sys::Key::Return);
  read();
  EXPECT_EQ(draw(app, &App::drawOnline), App::Action::SignIn);
  EXPECT_EQ(app.login, "ann");
  EXPECT_EQ(app.password, "pw");
  EXPECT_EQ(app.ui.textFocus, -1);
}

TEST_F(OnlineScreens, WhileACallRunsTheSignInAndCodeButtonsSayWhatIsGoingOn) {
  App app(quiet(), settings);
  app.perform(App::Action::Online);
  app.login = "a";
  app.password = "b";
  app.call = App::Call::SignIn;
  Drawn d;
  draw(app, &App::drawOnline, &d);
  float yb = std::max(0.26f * H + 134 * s + 1.45f * 12 * s + 6 * s, 0.26f * H + 154 * s);
  EXPECT_TRUE(d.shows("Signing in...", W / 2, 0.26f * H + 134 * s, 12 * s, kDimmed));
  EXPECT_TRUE(d.showsExactly("SIGNING IN...", W / 2, yb + 18 * s, 18 * s, kDimmed));

  app.pending = "p1";
  app.code = "123";
  app.call = App::Call::SecondFactor;
  draw(app, &App::drawOnline, &d);
  yb = std::max(0.26f * H + 70 * s + 1.45f * 12 * s + 6 * s, 0.26f * H + 90 * s);
  EXPECT_TRUE(d.shows("Checking the code...", W / 2, 0.26f * H + 70 * s, 12 * s, kDimmed));
  EXPECT_TRUE(d.showsExactly("CHECKING...", W / 2, yb + 18 * s, 18 * s, kDimmed));
  EXPECT_TRUE(d.shows("START AGAIN", W / 2, yb + 64 * s + 18 * s, 18 * s, kDimmed));
  app.call = App::Call::None;
  app.onlineMessage = "That code isn't right.";
  draw(app, &App::drawOnline, &d);
  EXPECT_TRUE(d.shows("That code isn't right.", W / 2, 0.26f * H + 70 * s, 12 * s, kAlarm));
}

TEST_F(OnlineScreens, TheSignedInViewPicksTheRoleAndOffersPlaySignOutAndBack) {
  App app(quiet(), settings);
  app.account = {"Ann", "tok"};
  app.perform(App::Action::Online);
  app.onlineMessage = "Signed out.";
  Drawn d;
  draw(app, &App::drawOnline, &d);
  const float yr = 0.24f * H + 74 * s;
  const float x0 = (W - 480 * s) / 2;
  EXPECT_TRUE(d.showsLeft("Ann", x0, 0.24f * H + 16 * s, 24 * s, kWhite));
  EXPECT_TRUE(d.showsLeft("Hits the hardest. Cannot heal or shield itself:", x0, yr + 58 * s, 12 * s, kBody));
  EXPECT_TRUE(d.shows("Signed out.", W / 2, yr + 128 * s, 11 * s, kDimmed));

  // Focus steps: DPS, TANK, HEALER, PLAY, SIGN OUT, BACK.
  struct Row {
    int downs;
    App::Action action;
    int role;
  };
  for (const Row& r : {Row{1, App::Action::None, 1}, Row{2, App::Action::None, 2}, Row{3, App::Action::Play, 2},
                       Row{4, App::Action::SignOut, 2}, Row{5, App::Action::Back, 2}}) {
    app.resetFocus();
    draw(app, &App::drawOnline);
    for (int i = 0; i < r.downs; ++i) {
      tap(sys::Key::Down);
      read();
      draw(app, &App::drawOnline);
    }
    tap(sys::Key::Return);
    read();
    EXPECT_EQ(draw(app, &App::drawOnline), r.action) << r.downs;
    EXPECT_EQ(app.role, r.role) << r.downs;
    read();
  }
  app.onlineMessage = "You were signed out. Sign in again.";
  draw(app, &App::drawOnline, &d);
  EXPECT_TRUE(d.showsLeft("At most one healer for every 4 players in the party.", x0, yr + 98 * s, 11 * s,
                          gfx::roleColor(2)));
  EXPECT_TRUE(d.shows(app.onlineMessage, W / 2, yr + 128 * s, 11 * s, kAlarm)) << "any other message is an alert";
}


// The loopback join as a player makes it: keys and typed text only.
TEST_F(OnlineScreens, TheWholeJoinIsTypedAndPressedThroughTheScreens) {
  SiteScenario scenario;
  namedScenario("same", scenario);
  FakeSite site(scenario);
  RealServer server(site.ticketKeyPem());
  ASSERT_TRUE(server.start()) << server.process.out << server.process.err;
  site.change([&](SiteScenario& s) { s.server = server.address(); });
  settings.persist = true;
  App app(quiet(site.url()), settings);
  auto press = [&](sys::Key k) {
    tap(k);
    frame(app);
  };
  auto enter = [&](const char* text) {
    type(text);
    frame(app);
    press(sys::Key::Return);
  };

  frame(app);
  press(sys::Key::Down);
  press(sys::Key::Return);  // ONLINE
  ASSERT_EQ(app.screen, App::Screen::Online);
  frame(app);
  enter("bo@example.com");
  enter("battery staple");
  ASSERT_EQ(app.call, App::Call::SignIn);
  ASSERT_TRUE(framesUntil(app, [&] { return !app.pending.empty(); }));
  frame(app);
  enter("000000");
  ASSERT_TRUE(framesUntil(app, [&] { return app.call == App::Call::None; }));
  EXPECT_EQ(app.onlineMessage, "That code isn't right.");
  EXPECT_EQ(app.code, "");
  press(sys::Key::Return);  // starts editing the code again
  enter("123456");
  ASSERT_TRUE(framesUntil(app, [&] { return !app.account.token.empty(); })) << app.onlineMessage;
  EXPECT_EQ(app.account.name, "Bo");
  EXPECT_EQ(secrets::memoryItemsForTests().size(), 1u);
  frame(app);
  for (int i = 0; i < 3; ++i) press(sys::Key::Down);
  press(sys::Key::Return);  // PLAY
  EXPECT_EQ(app.screen, App::Screen::Connecting);
  ASSERT_TRUE(framesUntil(app, [&] { return app.screen == App::Screen::Game; })) << app.errorText;
  EXPECT_TRUE(server.process.waitForOutput("Bo joined as DPS")) << server.process.out;
  EXPECT_EQ(site.requests("/api/game/ticket").size(), 1u);
  EXPECT_TRUE(server.stop());
}

}  // namespace
}  // namespace zor::test

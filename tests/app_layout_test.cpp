// The longest texts of the menu screens laid out at the three window sizes
// players use, drawn into the recording back end: no text runs behind a
// widget (only its own label lies within it), out of the screen, or wider
// than the column of widgets it belongs to.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "hud/hud_state.h"
#include "online/secrets.h"
#include "platform/gpu.h"
#include "platform/sys.h"
#include "tests/config_home.h"
#include "tests/layout_boxes.h"

namespace zor::test {
namespace {

// The widgets' boxes: normal, focused and edited fills.
constexpr gfx::Color kWidgetFills[] = {0xe6281b14, 0xf54d3424, 0xfa170f0b};

struct Size {
  int w, h;
};
// The three window sizes every layout test runs through.
constexpr Size kSizes[] = {{1280, 720}, {800, 480}, {1920, 1080}};

class Layout : public ::testing::Test {
 protected:
  // Only SDL's event subsystem is started; drawing goes to the recording back end that resize()
  // selects, and secrets stay in memory.
  void SetUp() override {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    secrets::useMemoryStoreForTests(true);
    settings.persist = false;
  }
  void TearDown() override {
    secrets::useMemoryStoreForTests(false);
    gpu::shutdown();
  }

  // Each size switches to recording at that size with scale 1 and logs every text run. A platform
  // frame is then taken before the App is built.
  static void resize(Size size) {
    gpu::record(size.w, size.h, 1.0f);
    gpu::logTexts(true);
    sys::nextFrame();
  }

  static Options quiet() {
    Options o;
    o.api = "https://tol-vek.example";
    o.frames = 1 << 30;
    return o;
  }

  // One UI frame with the scale for the current size. The member drawer's texts and fills land in
  // the logs that check() reads.
  static void draw(App& app, App::Action (App::*drawer)()) {
    gfx::beginFrame();
    app.ui.scale = uiScale();
    app.ui.begin();
    (app.*drawer)();
    app.ui.end();
  }

  // The frame's texts against its widgets and the column [left, left + width]
  // that every text but the first `free` ones (title, information line) keeps to.
  static void check(const std::string& where, float left, float width, std::size_t free) {
    const float W = static_cast<float>(sys::screenWidth()), H = static_cast<float>(sys::screenHeight());
    std::vector<gfx::RectF> widgets;
    // Widgets are found by their three fill colours, so any rectangle filled in one of them counts
    // as a widget.
    for (gfx::Color c : kWidgetFills) {
      for (const gfx::RectF& r : filledRects(c)) widgets.push_back(r);
    }
    ASSERT_FALSE(widgets.empty()) << where;
    const std::vector<gpu::TextRun>& texts = gpu::textLog();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].text.empty()) continue;
      const gfx::RectF box = textBox(texts[i]);
      const std::string what = where + ": \"" + texts[i].text + "\" at " + describe(box);
      EXPECT_TRUE(inside(box, {0, 0, W, H})) << what << " leaves the screen";
      // The first `free` texts are the title and information line, which may lie outside the
      // column.
      if (i >= free) {
        EXPECT_GE(box.x, left - 0.01f) << what << " starts left of its column";
        EXPECT_LE(box.x + box.w, left + width + 0.01f) << what << " runs past its column";
      }
      // A text touching a widget must lie wholly within it, as only its own label does.
      for (const gfx::RectF& w : widgets) {
        if (overlaps(box, w)) {
          EXPECT_TRUE(inside(box, w)) << what << " runs behind the widget " << describe(w);
        }
      }
    }
  }

  ConfigHome home;
  Settings settings;
};

TEST_F(Layout, TheOnlineScreensWrapTheirMessagesAboveTheirButtons) {
  const std::string keyring =
      "This computer has no keyring to keep your sign-in in, so you will sign in again next time.";
  for (Size size : kSizes) {
    resize(size);
    const float s = uiScale();
    // The online screens centre a 480·s column, so its left edge is (w - 480·s) / 2.
    const float x0 = (size.w - 480 * s) / 2;
    const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h);
    App app(quiet(), settings);
    app.perform(App::Action::Online);
    app.onlineMessage = keyring;
    draw(app, &App::drawOnline);
    check(at + " sign-in form", x0, 480 * s, 2);
    app.pending = "pending";
    draw(app, &App::drawOnline);
    check(at + " second factor", x0, 480 * s, 2);

    app.pending.clear();
    app.account = {"Ann", "tok"};
    for (int role = 0; role < 3; ++role) {
      app.role = role;
      draw(app, &App::drawOnline);
      check(at + " signed in, role " + std::to_string(role), x0, 480 * s, 2);
      std::string shown;
      int lines = 0;
      for (const gpu::TextRun& t : gpu::textLog()) {
        // The keyring lines are the 11·s texts that occur within the message. Joined with spaces
        // they must give the whole message, on exactly two lines.
        if (t.size != 11 * s || keyring.find(t.text) == std::string::npos) continue;
        shown += (shown.empty() ? "" : " ") + t.text;
        ++lines;
      }
      EXPECT_EQ(shown, keyring) << at << ": every word is shown";
      EXPECT_EQ(lines, 2) << at;
    }
  }
}

TEST_F(Layout, TheSettingsHintWrapsWithinTheColumnAndBackMovesBelowIt) {
  for (Size size : kSizes) {
    resize(size);
    const float s = uiScale();
    const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h);
    App app(quiet(), settings);
    app.perform(App::Action::Settings);
    app.name = "Player";
    for (bool cursorMove : {false, true}) {
      app.settings.cursor_move = cursorMove;
      draw(app, &App::drawSettings);
      // Settings uses a centred 460·s column with only the title exempt.
      check(at + (cursorMove ? " cursor move on" : " cursor move off"), (size.w - 460 * s) / 2, 460 * s, 1);
      std::string hint;
      for (const gpu::TextRun& t : gpu::textLog()) {
        if (t.size == 11 * s) hint += (hint.empty() ? "" : " ") + t.text;
      }
      EXPECT_EQ(hint, cursorMove
                          ? "W walks to the cursor, S backs away, A / D circle it. Off: W A S D follow the screen."
                          : "W A S D move up, left, down and right on the screen. On: W walks to the cursor.")
          << at << ": the whole hint is shown";
    }
  }
}

}  // namespace
}  // namespace zor::test

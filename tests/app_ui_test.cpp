// The widgets in a real window under Xvfb: scripted frames of keys, mouse,
// typed text and the clipboard, with the sounds read off the mixer's slots
// and what a field shows read off the frame's vertex batch.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/ui.h"
#include "audio/audio.h"
#include "platform/gpu.h"
#include "tests/display_fixture.h"
#include "tests/scripted_input.h"

namespace zor::test {
namespace {

// The text must outlive the frame that reads it.
void typeText(const char* s) {
  // Only the pointer to s goes into the event, so its bytes are read when a later frame drains the
  // queue; string literals and the strings of a row table live long enough for that.
  SDL_Event e{};
  e.type = SDL_EVENT_TEXT_INPUT;
  e.text.text = s;
  push(e);
}

// Rows are 400 by 50 at x 100 and 60 apart, leaving a 10-unit gap: kRow(0) spans y 40 to 90,
// kRow(1) 100 to 150 and kRow(2) 160 to 210, so points such as (5, 5) or (700, 400) lie in no row.
constexpr gfx::RectF kRow(int k) { return {100, 40 + 60.0f * k, 400, 50}; }

// One mixer serves the whole suite, while each test gets a fresh Ui member whose audio pointer
// SetUp aims at that mixer.
class Widgets : public GpuTest {
 protected:
  static void SetUpTestSuite() {
    GpuTest::SetUpTestSuite();
    audio() = std::make_unique<Audio>();
    audio()->init();
  }
  // The mixer closes before SDL quits.
  static void TearDownTestSuite() {
    audio().reset();
    GpuTest::TearDownTestSuite();
  }
  // A function-local static gives the static fixture methods one shared owner; it is empty before
  // SetUpTestSuite and after TearDownTestSuite.
  static std::unique_ptr<Audio>& audio() {
    static std::unique_ptr<Audio> mixer;
    return mixer;
  }
  static Audio& mixer() { return *audio(); }

  // The order matters: keys held by an earlier test are released and the mouse is parked, one
  // platform frame takes those events in before any widget exists, and only then are the sounds
  // forgotten, so the parking move cannot count as a hover.
  void SetUp() override {
    GpuTest::SetUp();
    if (IsSkipped()) return;
    releaseAll();
    ui.audio = &mixer();
    ASSERT_TRUE(mixer().open) << "the dummy audio driver opens";
    motion(5, 5);  // park the mouse outside every widget
    sys::nextFrame();
    quiet();
  }

  // Forget earlier sounds so the next one shows.
  static void quiet() {
    // Every slot's lastStart goes to -1 and the clock to 100; played() below compares a slot's
    // lastStart with 100, so a start recorded before this call never counts.
    for (Audio::Slot& slot : mixer().sfx) slot.lastStart = -1;
    mixer().clock = 100;
  }
  static bool played(Sfx s) { return mixer().sfx[static_cast<int>(s)].lastStart == 100; }

  // One platform frame with the widgets the declare function calls.
  void frame(const std::function<void()>& declare) {
    // Events pushed since the last frame are taken in by sys::nextFrame, so whatever a test pushes
    // before calling frame acts in this frame; widgets must be declared between ui.begin and
    // ui.end.
    sys::nextFrame();
    gfx::beginFrame();
    ui.begin();
    declare();
    ui.end();
    gfx::endFrame(nullptr);
  }

  // The vertices one frame of declare draws, read before the frame ends.
  std::vector<gpu::Vertex> drawn(const std::function<void()>& declare) {
    sys::nextFrame();
    gfx::beginFrame();
    ui.begin();
    declare();
    ui.end();
    // The screen pass holds this frame's vertices only until gfx::endFrame, so they are copied out
    // first; comparing two such copies with sameVertices tells whether two declarations drew
    // alike.
    const gpu::Pass& p = gpu::screenPass();
    std::vector<gpu::Vertex> out(p.vertices, p.vertices + p.count);
    gfx::endFrame(nullptr);
    return out;
  }

  Ui ui;
};

// A byte comparison, so every float of every vertex must match exactly; lists of different length
// never match.
bool sameVertices(const std::vector<gpu::Vertex>& a, const std::vector<gpu::Vertex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(gpu::Vertex)) == 0;
}

// The text field sits at index 1 between two buttons, so it is the only place a step may leave
// editing on.
TEST_F(Widgets, FocusWrapsAtBothEndsEachStepSoundsAndEndsEditingAndUpWins) {
  std::string text;
  auto three = [&] {
    ui.button(kRow(0), "A");
    ui.textField(kRow(1), "NAME", text, 16, false);
    ui.button(kRow(2), "C");
  };
  frame(three);
  // lastCount records how many widgets the frame declared; the next test shows that stepping wraps
  // by this count from the previous frame.
  ASSERT_EQ(ui.lastCount, 3);

  struct Row {
    const char* name;
    std::vector<sys::Key> keys;
    bool shift;
    int from, to;
  };
  const Row rows[] = {
      {"Down on the last goes to the first", {sys::Key::Down}, false, 2, 0},
      {"Up on the first goes to the last", {sys::Key::Up}, false, 0, 2},
      {"Tab steps forward", {sys::Key::Tab}, false, 1, 2},
      {"Shift+Tab steps back", {sys::Key::Tab}, true, 1, 0},
      {"Up wins over Down", {sys::Key::Down, sys::Key::Up}, false, 1, 0},
  };
  // Each row starts from its own focus, with the field in editing and the sounds forgotten, so
  // only this row's step can produce the hover sound and end editing.
  for (const Row& r : rows) {
    ui.focus = r.from;
    ui.textFocus = 1;
    quiet();
    if (r.shift) key(sys::Key::LeftShift, true);
    for (sys::Key k : r.keys) tap(k);
    frame(three);
    EXPECT_EQ(ui.focus, r.to) << r.name;
    // When the step lands on the field itself, its editing state is left unchecked.
    if (r.to != 1) {
      EXPECT_EQ(ui.textFocus, -1) << r.name << ": the step ends editing";
    }
    EXPECT_TRUE(played(Sfx::UiHover)) << r.name;
    releaseAll();
  }
}

TEST_F(Widgets, AScreenWithFewerWidgetsMovesTheFocusToItsLast) {
  // buttons(n) returns a declare function drawing n buttons in rows 0 to n-1.
  auto buttons = [&](int n) {
    return [this, n] {
      for (int k = 0; k < n; ++k) ui.button(kRow(k), "B");
    };
  };
  frame(buttons(5));
  ui.focus = 4;
  // With focus 4 and only two buttons declared, the focus falls back to index 1, the last one.
  frame(buttons(2));
  EXPECT_EQ(ui.focus, 1);
  tap(sys::Key::Down);
  frame(buttons(2));
  EXPECT_EQ(ui.focus, 0) << "the step wraps by the previous frame's count";
}

TEST_F(Widgets, SpaceConfirmsAButtonButNeverStartsEditingWhileEnterStartsAndEnds) {
  std::string text = "ab";
  bool pressed = false, ended = false;
  auto screen = [&] {
    pressed = ui.button(kRow(0), "GO");
    ended = ui.textField(kRow(1), "NAME", text, 16, false);
  };
  frame(screen);
  // With the focus left where it starts, Space confirms the button at index 0.
  tap(sys::Key::Space);
  frame(screen);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(played(Sfx::UiClick));

  ui.focus = 1;
  tap(sys::Key::Space);
  frame(screen);
  EXPECT_EQ(ui.textFocus, -1) << "Space does not start editing";

  tap(sys::Key::Return);
  typeText("c");  // typing counts in the frame editing starts
  frame(screen);
  EXPECT_EQ(ui.textFocus, 1);
  EXPECT_FALSE(ended);
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(SDL_TextInputActive(sys::window())) << "text input follows the text focus";

  // While a field is edited, the Space key comes with its text event, and the space is typed into
  // the field instead of reaching the button.
  tap(sys::Key::Space);
  typeText(" ");
  frame(screen);
  EXPECT_FALSE(pressed) << "Space types while a field is edited";
  EXPECT_EQ(text, "abc ");

  // Return ends editing; the x pushed after it in the same frame is dropped, as the check below
  // shows.
  tap(sys::Key::Return);
  typeText("x");
  frame(screen);
  EXPECT_TRUE(ended);
  EXPECT_EQ(ui.textFocus, -1);
  EXPECT_EQ(text, "abc ") << "nothing is typed in the frame editing ends";
  EXPECT_FALSE(SDL_TextInputActive(sys::window()));
}

TEST_F(Widgets, EscapeEndsEditingWithoutResultAndKeepsTheText) {
  std::string text;
  bool ended = true;
  auto screen = [&] { ended = ui.textField(kRow(0), "NAME", text, 16, false); };
  tap(sys::Key::Return);
  frame(screen);
  typeText("Kim");
  frame(screen);
  tap(sys::Key::Escape);
  frame(screen);
  EXPECT_FALSE(ended);
  EXPECT_EQ(ui.textFocus, -1);
  EXPECT_EQ(text, "Kim");
}

TEST_F(Widgets, TabWhileEditingMovesOnAndANextTextFieldIsAtOnceInEditing) {
  std::string login, password;
  auto screen = [&] {
    ui.textField(kRow(0), "LOGIN", login, 64, false);
    ui.textField(kRow(1), "PASSWORD", password, 64, true);
    ui.button(kRow(2), "SIGN IN");
  };
  frame(screen);
  tap(sys::Key::Return);
  frame(screen);
  ASSERT_EQ(ui.textFocus, 0);
  tap(sys::Key::Tab);
  frame(screen);
  EXPECT_EQ(ui.focus, 1);
  EXPECT_EQ(ui.textFocus, 1);
  EXPECT_FALSE(ui.editFocused) << "cleared at the frame's end";
  tap(sys::Key::Tab);
  frame(screen);
  EXPECT_EQ(ui.focus, 2);
  EXPECT_EQ(ui.textFocus, -1) << "a button takes no editing";
}

TEST_F(Widgets, TypedTextKeepsToItsLimitAndItsAlphabetAndBackspaceTakesOneCharacter) {
  struct Row {
    const char* name;
    std::string start;
    const char* typed;
    bool secret;
    bool backspace;
    std::string result;
  };
  // Every row uses a 16-byte limit. In the first row, 15 bytes plus p fill it and q is dropped; in
  // the fourth, 14 bytes plus a three-byte letter would make 17, so the letter is skipped while z,
  // making 15, fits. In these rows the fifth argument, the secret flag, also decides whether
  // multi-byte letters are accepted.
  const Row rows[] = {
      {"a 17th byte is ignored", "abcdefghijklmno", "pq", false, false, "abcdefghijklmnop"},
      {"an accented letter is ignored without unicode", "Jo", "\xc3\xa9la", false, false, "Jola"},
      {"a secret field takes multi-byte letters", "", "p\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true, false,
       "p\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"a letter that does not fit is skipped, a later one may fit", "abcdefghijklmn", "\xe2\x82\xac" "z", true,
       false, "abcdefghijklmnz"},
      {"control bytes are skipped", "", "a\tb\x7f" "c", false, false, "abc"},
      {"backspace takes a whole code point", "a\xe2\x82\xac", "", true, true, "a"},
      {"backspace after typing in the same frame", "ab", "c", false, true, "ab"},
  };
  for (const Row& r : rows) {
    std::string text = r.start;
    auto screen = [&] { ui.textField(kRow(0), "FIELD", text, 16, r.secret); };
    // Focus and editing are set directly, so the text and the Backspace pushed next act in the
    // single frame that follows; editing is cleared again after each row.
    ui.focus = 0;
    ui.textFocus = 0;
    typeText(r.typed);
    if (r.backspace) tap(sys::Key::Backspace);
    frame(screen);
    EXPECT_EQ(text, r.result) << r.name;
    ui.textFocus = -1;
  }
}

// At a low frame rate a whole edit arrives within one frame; it must end as
// typed. The steps of each row are pushed as events in order, then one frame.
TEST_F(Widgets, AFramesTypingAppliesInTheOrderItCame) {
  // A step is either one of these keys or a string typed as one text event; each row lists its
  // steps in the order they are pushed.
  enum Step { Back, BackRepeat, Enter, Esc, Paste };
  struct Row {
    const char* name;
    std::string start;
    std::vector<std::variant<Step, const char*>> steps;
    std::string result;
    bool editing;  // still being edited after the frame
    bool ended;    // ended with Enter
  };
  // Tracing the first row: six Backspaces empty the six letters of Player, Zed is typed, and
  // Return ends editing with a result, so the field is left unedited and ended is true.
  const Row rows[] = {
      {"six Backspaces, a name and Return", "Player", {Back, Back, Back, Back, Back, Back, "Zed", Enter}, "Zed",
       false, true},
      {"text typed after a Backspace stays", "ab", {Back, "cd"}, "acd", true, false},
      {"two presses in one frame take two letters", "abcd", {Back, Back}, "ab", true, false},
      {"auto-repeats take one letter each", "abcd", {Back, BackRepeat, BackRepeat}, "a", true, false},
      {"what follows Return is not typed", "ab", {"c", Enter, "x", Back}, "abc", false, true},
      {"Escape keeps what came before it", "", {"Kim", Esc, "x"}, "Kim", false, false},
      {"a paste lands where it came", "a", {Paste, "b"}, "a10.0.0.7b", true, false},
  };
  ASSERT_TRUE(SDL_SetClipboardText("10.0.0.7"));
  for (const Row& r : rows) {
    std::string text = r.start;
    bool ended = false;
    auto screen = [&] { ended = ui.textField(kRow(0), "NAME", text, 16, false); };
    ui.focus = 0;
    ui.textFocus = 0;
    for (const auto& step : r.steps) {
      if (const auto* typed = std::get_if<const char*>(&step)) {
        typeText(*typed);
        continue;
      }
      switch (std::get<Step>(step)) {
        case Back: tap(sys::Key::Backspace); break;
        // The third argument marks the press as an auto-repeat, which is expected to take a letter
        // just as a fresh press does.
        case BackRepeat: key(sys::Key::Backspace, true, true); break;
        case Enter: tap(sys::Key::Return); break;
        case Esc: tap(sys::Key::Escape); break;
        case Paste:
          // Ctrl is held only around the V tap, so it cannot act on the row's later steps.
          key(sys::Key::LeftCtrl, true);
          tap(sys::Key::V);
          key(sys::Key::LeftCtrl, false);
          break;
      }
    }
    frame(screen);
    EXPECT_EQ(text, r.result) << r.name;
    EXPECT_EQ(ui.textFocus == 0, r.editing) << r.name;
    EXPECT_EQ(ended, r.ended) << r.name;
    releaseAll();
  }
}

// Tab within a frame: what came before it stays in the field left, what
// came after goes to the next one, in either direction.
TEST_F(Widgets, TypingAroundATabIsSharedBetweenTheFieldsInOrder) {
  std::string first, second;
  auto screen = [&] {
    ui.textField(kRow(0), "LOGIN", first, 64, false);
    ui.textField(kRow(1), "PASSWORD", second, 64, true);
  };
  frame(screen);
  ui.focus = 0;
  ui.textFocus = 0;
  typeText("ann");
  tap(sys::Key::Tab);
  typeText("pw");
  frame(screen);
  EXPECT_EQ(first, "ann");
  EXPECT_EQ(second, "pw");
  EXPECT_EQ(ui.textFocus, 1);

  // Shift stays held until releaseAll, so the Tab below steps back; the 1 typed before it still
  // goes to the second field, which is the one being edited.
  key(sys::Key::LeftShift, true);
  typeText("1");
  tap(sys::Key::Tab);
  typeText("e");
  tap(sys::Key::Return);
  frame(screen);
  EXPECT_EQ(second, "pw1") << "the field declared after the one stepped to";
  EXPECT_EQ(first, "anne");
  EXPECT_EQ(ui.textFocus, -1) << "Return ended the editing it stepped into";
  releaseAll();
}

TEST_F(Widgets, AppendTypedSkipsBrokenSequencesByteByByte) {
  struct Row {
    const char* name;
    std::string typed;
    std::string result;
  };
  const Row rows[] = {
      {"a lead byte without continuation", "\xc3" "a", "a"},
      {"a lone continuation byte", "\x80" "b", "b"},
      {"a truncated sequence at the end", "c\xe2\x82", "c"},
      {"an overlong lead byte", "\xc0\xaf" "d", "d"},
      {"a lead byte above F4", "\xf5\x80\x80\x80" "e", "e"},
      {"a four-byte letter", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  for (const Row& r : rows) {
    std::string text;
    // Called directly on an empty string with a 64-byte limit and multi-byte letters allowed; in
    // each broken row the bad bytes are dropped and reading goes on at the next byte, so the
    // trailing letter survives.
    Ui::appendTyped(text, r.typed, 64, true);
    EXPECT_EQ(text, r.result) << r.name;
  }
}

TEST_F(Widgets, CtrlVPastesTheClipboardIntoTheEditedField) {
  // The clipboard text ends in a line feed, which the paste has to strip as a control byte.
  ASSERT_TRUE(SDL_SetClipboardText("10.0.0.7:27000\n"));
  std::string text = "join ";
  auto screen = [&] { ui.textField(kRow(0), "ADDRESS", text, 64, false); };
  ui.textFocus = 0;
  key(sys::Key::LeftCtrl, true);
  tap(sys::Key::V);
  frame(screen);
  EXPECT_EQ(text, "join 10.0.0.7:27000") << "the line feed is a control byte";
  releaseAll();
  // With Ctrl released, V taps as a plain key and no text event is pushed, so the field keeps its
  // text.
  tap(sys::Key::V);
  frame(screen);
  EXPECT_EQ(text, "join 10.0.0.7:27000") << "V alone pastes nothing";
}

TEST_F(Widgets, ASecretFieldShowsOneStarPerCharacterAndALongTextItsEnd) {
  // The secret holds three characters, so it should draw exactly like a plain field showing three
  // stars.
  std::string secret = "p\xc3\xa9\xe2\x82\xac";
  std::string stars = "***";
  const auto hidden = drawn([&] { ui.textField(kRow(0), "PASSWORD", secret, 64, true); });
  const auto plain = drawn([&] { ui.textField(kRow(0), "PASSWORD", stars, 64, false); });
  EXPECT_TRUE(sameVertices(hidden, plain));

  const gfx::RectF narrow{100, 40, 150, 50};
  std::string longText = "abcdefghijklmnopqrstuvwxyz";
  // The expected tail drops bytes from the front until its width at size 18 fits the field's 150
  // units less 32, the inner width this test takes the widget to use.
  std::string tail = longText;
  while (gfx::textWidth(tail, 18) > narrow.w - 32) tail.erase(0, 1);
  // This makes sure the long text really overflows the narrow field, or the comparison below would
  // prove nothing.
  ASSERT_LT(tail.size(), longText.size());
  const auto cut = drawn([&] { ui.textField(narrow, "NOTE", longText, 64, false); });
  const auto expected = drawn([&] { ui.textField(narrow, "NOTE", tail, 64, false); });
  EXPECT_TRUE(sameVertices(cut, expected)) << "the front is dropped, the end stays in view";
}

TEST_F(Widgets, SlidersClampTogglesFlipAndTheMouseDragsTheKnob) {
  // The slider is at index 0, where the focus starts, so Left moves 0.02 down by 0.05, and the
  // result is clamped to 0.
  float volume = 0.02f;
  bool on = false;
  auto screen = [&] {
    volume = ui.slider(kRow(0), "VOLUME", volume);
    on = ui.toggle(kRow(1), "SHAKE", on);
  };
  frame(screen);
  tap(sys::Key::Left);
  frame(screen);
  EXPECT_EQ(volume, 0.0f) << "clamped, not -0.03";
  tap(sys::Key::Right);
  // A tap and an auto-repeat in one frame still make one step, so the value goes from 0 to 0.05.
  key(sys::Key::Right, true, true);  // an auto-repeat counts too
  frame(screen);
  EXPECT_NEAR(volume, 0.05f, 1e-6f) << "one step per frame";

  ui.focus = 1;
  quiet();
  tap(sys::Key::Right);
  frame(screen);
  EXPECT_TRUE(on);
  EXPECT_TRUE(played(Sfx::UiClick));
  EXPECT_EQ(volume, 0.05f) << "the arrows act on the focused widget only";

  // The knob follows the held mouse: x0 = 100 + 180, width 200 - 16.
  const gfx::RectF r = kRow(0);
  // The track starts at 280 and is 184 wide, so a press at 280 + 138 = 418 sets 0.75; y 50 lies
  // inside kRow(0).
  mouseButton(SDL_BUTTON_LEFT, true, 280 + 0.75f * 184, r.y + 10);
  frame(screen);
  EXPECT_NEAR(volume, 0.75f, 1e-4f);
  EXPECT_EQ(ui.focus, 0) << "the move onto the slider took the focus";
  // x 700 is right of every row, which ends at 500, while the button is still held.
  motion(700, r.y + 10);
  frame(screen);
  EXPECT_EQ(volume, 0.75f) << "off the slider the knob stays";
}

TEST_F(Widgets, ADisabledButtonNeverFocusesSoundsOrActivates) {
  bool first = false, off = false;
  auto screen = [&] {
    first = ui.button(kRow(0), "ON");
    off = ui.button(kRow(1), "-", false);
  };
  frame(screen);
  // The mouse moves onto the disabled second button; the focus stays on the first and no sound
  // plays.
  const gfx::RectF r = kRow(1);
  quiet();
  motion(r.x + 20, r.y + 20);
  frame(screen);
  EXPECT_EQ(ui.focus, 0);
  EXPECT_FALSE(played(Sfx::UiHover));
  mouseButton(SDL_BUTTON_LEFT, true, r.x + 20, r.y + 20);
  mouseButton(SDL_BUTTON_LEFT, false, r.x + 20, r.y + 20);
  frame(screen);
  EXPECT_FALSE(off);
  EXPECT_FALSE(played(Sfx::UiClick));

  // Stepped onto by the keyboard it ignores confirm and draws as unfocused.
  ui.focus = 1;
  tap(sys::Key::Return);
  quiet();
  frame(screen);
  EXPECT_FALSE(off);
  EXPECT_FALSE(first);
  EXPECT_FALSE(played(Sfx::UiClick));
  // With only the disabled button declared, focus 0 points at it and focus 5 at nothing; identical
  // vertices show that it draws as unfocused either way.
  auto alone = [&] { ui.button(kRow(1), "-", false); };
  ui.focus = 0;
  const auto focusedOn = drawn(alone);
  ui.focus = 5;
  const auto focusedElsewhere = drawn(alone);
  EXPECT_TRUE(sameVertices(focusedOn, focusedElsewhere));
}

TEST_F(Widgets, TheMouseFocusesWithASoundOnlyWhenTheFocusMovesAndAClickActivates) {
  bool second = false;
  auto screen = [&] {
    ui.button(kRow(0), "A");
    second = ui.button(kRow(1), "B");
  };
  frame(screen);
  const gfx::RectF r = kRow(1);
  // The first move onto B takes the focus from A and sounds; a later move inside B leaves the
  // focus where it is.
  motion(r.x + 10, r.y + 10);
  frame(screen);
  EXPECT_EQ(ui.focus, 1);
  EXPECT_TRUE(played(Sfx::UiHover));
  quiet();
  motion(r.x + 30, r.y + 10);
  frame(screen);
  EXPECT_FALSE(played(Sfx::UiHover)) << "moving within the focused button is silent";
  mouseButton(SDL_BUTTON_LEFT, true, r.x + 30, r.y + 10);
  frame(screen);
  EXPECT_TRUE(second);
  mouseButton(SDL_BUTTON_LEFT, false, r.x + 30, r.y + 10);
}

TEST_F(Widgets, ClickingAFieldStartsEditingAndClickingElsewhereEndsIt) {
  std::string text;
  bool ended = true;
  auto screen = [&] { ended = ui.textField(kRow(0), "NAME", text, 16, false); };
  const gfx::RectF r = kRow(0);
  // A single press inside the field both focuses it and starts editing in the same frame.
  mouseButton(SDL_BUTTON_LEFT, true, r.x + 5, r.y + 5);
  frame(screen);
  EXPECT_EQ(ui.textFocus, 0);
  mouseButton(SDL_BUTTON_LEFT, false, r.x + 5, r.y + 5);
  // The release and a new press far outside every row arrive in one frame, which ends editing
  // without a result.
  mouseButton(SDL_BUTTON_LEFT, true, 700, 400);
  frame(screen);
  EXPECT_EQ(ui.textFocus, -1);
  EXPECT_FALSE(ended);
}

}  // namespace
}  // namespace zor::test

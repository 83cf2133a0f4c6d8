// Input through SDL's own event queue and virtual gamepads.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display_fixture.h"
#include "virtual_pad.h"

namespace zor::test {
namespace {

// Each helper below builds one SDL event and queues it through here. The event is taken by value,
// so the stamp with SDL's nanosecond tick clock goes only on the copy that is queued, and a failed
// push reports SDL's error text.
void push(SDL_Event e) {
  e.common.timestamp = SDL_GetTicksNS();
  ASSERT_TRUE(SDL_PushEvent(&e)) << SDL_GetError();
}

// Takes a raw int so a test can send a scancode that no sys::Key names, such as 600. `repeat`
// marks the event as an auto-repeat of a key that is already down.
void key(int scancode, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
  e.key.scancode = static_cast<SDL_Scancode>(scancode);
  e.key.down = down;
  e.key.repeat = repeat;
  push(e);
}

// Sends the key's integer value as the scancode.
void key(sys::Key k, bool down, bool repeat = false) { key(static_cast<int>(k), down, repeat); }

// The event holds the pointer `s` itself; every caller in this file passes a string literal.
void text(const char* s) {
  SDL_Event e{};
  e.type = SDL_EVENT_TEXT_INPUT;
  e.text.text = s;
  push(e);
}

// Sends an absolute window position, not a movement. Per FreshWindow's test, sys works out
// mouseDelta from successive positions.
void motion(float x, float y) {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_MOTION;
  e.motion.x = x;
  e.motion.y = y;
  push(e);
}

// Button events carry a position as well, and sys follows it. The default (10, 10) therefore also
// moves the cursor.
void button(Uint8 b, bool down, float x = 10, float y = 10) {
  SDL_Event e{};
  e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
  e.button.button = b;
  e.button.down = down;
  e.button.x = x;
  e.button.y = y;
  push(e);
}

void windowEvent(SDL_EventType type) {
  SDL_Event e{};
  e.type = type;
  // The window id ties the event to the window that sys owns.
  e.window.windowID = SDL_GetWindowID(sys::window());
  push(e);
}

// The frame's typed bytes, in order.
std::string typedBytes() {
  // Keystrokes with byte 0 stand for keys such as Backspace or the paste chord, so they are
  // skipped and only the typed bytes are joined, in order.
  std::string got;
  for (int i = 0; i < sys::keystrokeCount(); ++i)
    if (const int b = sys::keystroke(i).byte) got += static_cast<char>(b);
  return got;
}

// A paste is a keystroke with no byte whose key is V. Plain V typing arrives as a text byte
// instead.
bool pasted() {
  for (int i = 0; i < sys::keystrokeCount(); ++i)
    if (sys::keystroke(i).byte == 0 && sys::keystroke(i).key == sys::Key::V) return true;
  return false;
}

// Each test starts with no key or mouse button held, whatever earlier tests or the window system
// left behind.
class Input : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    // Let the window settle and drop whatever the X server sent.
    for (int i = 0; i < 3; ++i) sys::nextFrame();
    // Walks the key range 0 to 511 that keyDown accepts (ScancodesPast511AreDropped shows 600
    // throws) and queues a release for each key still down.
    for (int k = 0; k < 512; ++k) {
      if (sys::keyDown(sys::Key(k))) key(k, false);
    }
    for (Uint8 b : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) button(b, false);
    // One more frame processes the queued releases, so no key or button reads as down or pressed
    // when the test body starts.
    sys::nextFrame();
  }
};

TEST_F(Input, KeyHeldAcrossFramesIsPressedOnceAndRepeatedOnRepeats) {
  key(sys::Key::W, true);
  ASSERT_TRUE(sys::nextFrame());
  EXPECT_TRUE(sys::keyPressed(sys::Key::W));
  EXPECT_TRUE(sys::keyDown(sys::Key::W));
  EXPECT_FALSE(sys::keyRepeated(sys::Key::W));

  // With no new event, pressed lasts only the frame in which the down arrived, while down stays
  // true.
  sys::nextFrame();
  EXPECT_FALSE(sys::keyPressed(sys::Key::W));
  EXPECT_TRUE(sys::keyDown(sys::Key::W));
  EXPECT_FALSE(sys::keyRepeated(sys::Key::W));

  // A repeat event sets repeated but not pressed.
  key(sys::Key::W, true, true);
  sys::nextFrame();
  EXPECT_FALSE(sys::keyPressed(sys::Key::W));
  EXPECT_TRUE(sys::keyRepeated(sys::Key::W));

  key(sys::Key::W, false);
  sys::nextFrame();
  EXPECT_FALSE(sys::keyDown(sys::Key::W));
  EXPECT_FALSE(sys::keyRepeated(sys::Key::W));
}

// Pressed latches even though the key is already up by the end of the frame, so a quick tap is not
// lost.
TEST_F(Input, PressAndReleaseInOneFrameCountsAsPressed) {
  key(sys::Key::Space, true);
  key(sys::Key::Space, false);
  sys::nextFrame();
  EXPECT_TRUE(sys::keyPressed(sys::Key::Space));
  EXPECT_FALSE(sys::keyDown(sys::Key::Space));
}

TEST_F(Input, LosingFocusReleasesHeldKeysAndButtons) {
  key(sys::Key::A, true);
  button(SDL_BUTTON_LEFT, true);
  sys::nextFrame();
  ASSERT_TRUE(sys::keyDown(sys::Key::A));
  ASSERT_TRUE(sys::mouseDown(sys::Mouse::Left));

  // Without this, a key released while another window has focus would never deliver its up event
  // and would stay down.
  windowEvent(SDL_EVENT_WINDOW_FOCUS_LOST);
  sys::nextFrame();
  EXPECT_FALSE(sys::keyDown(sys::Key::A));
  EXPECT_FALSE(sys::mouseDown(sys::Mouse::Left));
}

TEST_F(Input, TypedTextKeepsTheFirst16BytesOfAFrame) {
  text("abcdefghij");
  // The first call gives 10 bytes and the second 6 more ("klmnop") before the limit of 16, so
  // "qrst" is dropped.
  text("klmnopqrst");  // 20 bytes in all
  sys::nextFrame();
  EXPECT_EQ(typedBytes(), "abcdefghijklmnop");

  // Multi-byte text arrives as its UTF-8 bytes, each as a positive value.
  text("\xc3\xa9");
  // Two bytes become two keystrokes, each holding one byte.
  sys::nextFrame();
  ASSERT_EQ(sys::keystrokeCount(), 2);
  EXPECT_EQ(sys::keystroke(0).byte, 0xc3);
  EXPECT_EQ(sys::keystroke(1).byte, 0xa9);

  // A frame with no input clears the previous frame's keystrokes.
  sys::nextFrame();
  EXPECT_EQ(sys::keystrokeCount(), 0);
}

TEST_F(Input, ScancodesPast511AreDropped) {
  // Scancode 600 lies past the 512-entry range and must be ignored without disturbing E, which
  // arrives in the same frame.
  key(600, true);
  key(sys::Key::E, true);
  sys::nextFrame();
  EXPECT_TRUE(sys::keyPressed(sys::Key::E));
  EXPECT_THROW(sys::keyDown(sys::Key(600)), std::out_of_range);
  // No frame follows this release; the next test's SetUp processes it.
  key(sys::Key::E, false);
}

TEST_F(Input, MouseButtonsMapLeftRightMiddleAndIgnoreOthers) {
  struct Case {
    Uint8 sdl;
    int mouse;  // -1: ignored
  };
  // SDL's right button is 1 and middle is 2 on the sys side, the reverse of the order in which SDL
  // lists them.
  const Case cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, -1}};
  for (const Case& c : cases) {
    button(c.sdl, true);
    sys::nextFrame();
    for (int m = 0; m < 3; ++m) {
      // All three sys buttons are checked each time, so a wrong mapping shows as one button too
      // many, not just one missing.
      EXPECT_EQ(sys::mousePressed(sys::Mouse(m)), m == c.mouse) << int(c.sdl) << " " << m;
      EXPECT_EQ(sys::mouseDown(sys::Mouse(m)), m == c.mouse) << int(c.sdl) << " " << m;
    }
    button(c.sdl, false);
    sys::nextFrame();
    for (int m = 0; m < 3; ++m) EXPECT_FALSE(sys::mouseDown(sys::Mouse(m)));
  }
}

// Its own suite, so the window is fresh and no position has been seen yet.
class FreshWindow : public WindowTest {};

TEST_F(FreshWindow, MouseDeltaIsZeroUntilAPositionWasSeen) {
  // Whatever the X server reports on mapping the window arrives in this same
  // first frame, so the delta is zero either way.
  motion(100, 200);
  sys::nextFrame();
  EXPECT_EQ(sys::mouseDelta(), (Vec2{0, 0}));
  // A second frame at the same point fixes a known previous position of (100, 200).
  motion(100, 200);
  sys::nextFrame();

  motion(110, 190);
  // Two motions in one frame: the delta is the last position minus the previous frame's, (130 -
  // 100, 195 - 200) = (30, -5). It is not the sum of the two steps.
  motion(130, 195);
  sys::nextFrame();
  EXPECT_EQ(sys::mouseDelta(), (Vec2{30, -5}));
  EXPECT_EQ(sys::mousePosition(), (Vec2{130, 195}));
  // A frame without motion resets the delta to zero.
  sys::nextFrame();
  EXPECT_EQ(sys::mouseDelta(), (Vec2{0, 0}));

  // Button events move the position too.
  button(SDL_BUTTON_LEFT, true, 140, 195);
  button(SDL_BUTTON_LEFT, false, 140, 195);
  sys::nextFrame();
  // (140, 195) minus the last position (130, 195) gives (10, 0).
  EXPECT_EQ(sys::mouseDelta(), (Vec2{10, 0}));

  // The pin fixes the reported position at (400, 240), while the delta is measured from SDL's own
  // positions: (10 - 140, 10 - 195) = (-130, -185).
  sys::pinMouse({400, 240});
  motion(10, 10);
  sys::nextFrame();
  EXPECT_EQ(sys::mousePosition(), (Vec2{400, 240}));
  EXPECT_EQ(sys::mouseDelta(), (Vec2{-130, -185}));  // the delta still follows SDL
}

TEST_F(Input, WheelSumsOverOneFrame) {
  for (float y : {1.0f, 2.5f, -0.5f}) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_WHEEL;
    e.wheel.y = y;
    push(e);
  }
  sys::nextFrame();
  // 1 + 2.5 - 0.5 = 3; the next frame starts again at 0.
  EXPECT_FLOAT_EQ(sys::mouseWheel(), 3.0f);
  sys::nextFrame();
  EXPECT_FLOAT_EQ(sys::mouseWheel(), 0.0f);
}

// A frame's typing in the order it came: bytes, every Backspace (auto-repeats
// too), the keys that end or leave a field, and V only as the paste chord.
TEST_F(Input, KeystrokesKeepTheFramesTypingInOrder) {
  using sys::Key;
  // Backspace counts once per down event, whether first press, auto-repeat or second press. Its up
  // events add nothing.
  key(Key::Backspace, true);
  key(Key::Backspace, true, true);
  key(Key::Backspace, false);
  key(Key::Backspace, true);  // a second press in the same frame
  key(Key::Backspace, false);
  text("Z\xc3\xa9");
  key(Key::A, true);  // not an editing key
  key(Key::V, true);  // V alone types through the text event, not as a chord
  key(Key::LeftCtrl, true);
  key(Key::V, false);
  key(Key::V, true);
  key(Key::Tab, true);
  key(Key::Tab, true, true);  // a held Tab steps once
  key(Key::Return, true);
  key(Key::Escape, true);
  key(Key::KeypadEnter, true);
  sys::nextFrame();
  // Trace: three Backspaces, then 'Z' and the two bytes of the text. A, and V without a modifier,
  // add nothing. The V that goes down after Ctrl gives the paste chord, then Tab once, Return,
  // Escape and KeypadEnter.
  const std::vector<std::pair<int, Key>> want = {
      {0, Key::Backspace}, {0, Key::Backspace}, {0, Key::Backspace}, {'Z', Key{}}, {0xc3, Key{}}, {0xa9, Key{}},
      {0, Key::V},         {0, Key::Tab},       {0, Key::Return},    {0, Key::Escape}, {0, Key::KeypadEnter}};
  // The count is checked fatally first, so indexing `want` below stays in range.
  ASSERT_EQ(sys::keystrokeCount(), static_cast<int>(want.size()));
  for (int i = 0; i < sys::keystrokeCount(); ++i) {
    EXPECT_EQ(sys::keystroke(i).byte, want[i].first) << i;
    // Only byte-0 entries carry a meaningful key. For text bytes the expected key is the default
    // Key{} and is not compared.
    if (want[i].first == 0) {
      EXPECT_EQ(sys::keystroke(i).key, want[i].second) << i;
    }
  }
  // Indexes outside 0..count-1 return an empty keystroke (byte 0) instead of failing.
  EXPECT_EQ(sys::keystroke(-1).byte, 0);
  EXPECT_EQ(sys::keystroke(sys::keystrokeCount()).byte, 0);
  // Releases what is still held so later frames do not read these keys as down.
  for (Key k : {Key::A, Key::V, Key::LeftCtrl, Key::Tab, Key::Return, Key::Escape, Key::KeypadEnter}) key(k, false);
  sys::nextFrame();
  EXPECT_EQ(sys::keystrokeCount(), 0) << "a new frame starts empty";

  // Bytes past the frame's 16 are dropped here too; keys still come.
  text("abcdefghijklmnopqrst");
  key(Key::Backspace, true);
  sys::nextFrame();
  // 16 of the 20 bytes, plus the Backspace, gives 17; index 15 is the 16th byte, 'p'.
  EXPECT_EQ(sys::keystrokeCount(), 17);
  EXPECT_EQ(sys::keystroke(15).byte, 'p');
  EXPECT_EQ(sys::keystroke(16).key, Key::Backspace);
  key(Key::Backspace, false);
  sys::nextFrame();
}

TEST_F(Input, PasteIsVWithGuiOrCtrlHeld) {
  struct Case {
    sys::Key modifier;
    bool paste;
  };
  // The chord takes GUI or Ctrl on either side; Shift does not make V a paste.
  const Case cases[] = {{sys::Key::LeftGui, true},
                        {sys::Key::RightGui, true},
                        {sys::Key::LeftCtrl, true},
                        {sys::Key::RightCtrl, true},
                        {sys::Key::LeftShift, false}};
  for (const Case& c : cases) {
    key(c.modifier, true);
    key(sys::Key::V, true);
    sys::nextFrame();
    EXPECT_EQ(pasted(), c.paste) << static_cast<int>(c.modifier);
    sys::nextFrame();  // only in the frame V went down
    EXPECT_FALSE(pasted());
    key(sys::Key::V, false);
    key(c.modifier, false);
    sys::nextFrame();
  }
  // With no modifier held, V alone never pastes.
  key(sys::Key::V, true);
  sys::nextFrame();
  EXPECT_FALSE(pasted());
  key(sys::Key::V, false);
}

TEST_F(Input, ClipboardAndTextInput) {
  // clipboardText reads back what SDL's clipboard holds.
  ASSERT_TRUE(SDL_SetClipboardText("join 10.0.0.7"));
  EXPECT_EQ(sys::clipboardText(), "join 10.0.0.7");

  // setTextInput turns SDL text input on and off for the window that sys owns.
  sys::setTextInput(true);
  EXPECT_TRUE(SDL_TextInputActive(sys::window()));
  sys::setTextInput(false);
  EXPECT_FALSE(SDL_TextInputActive(sys::window()));
}

TEST_F(Input, WindowQueriesAndFrameTimes) {
  EXPECT_EQ(sys::screenWidth(), 800);
  EXPECT_EQ(sys::screenHeight(), 480);
  EXPECT_FALSE(sys::fullscreen());
  EXPECT_GE(sys::refreshRate(), 0);

  // 100 fps gives a 10 ms period. Two frames are needed because frame pacing does not sleep while
  // there is no previous frame start (see frameDelay in the pacing test).
  sys::setTargetFps(100);
  sys::nextFrame();
  sys::nextFrame();
  EXPECT_GE(sys::frameTime(), 0.009f);  // paced to at least 90% of 10 ms
  // A target of 0 turns pacing off, since framePeriod(0) is 0.
  sys::setTargetFps(0);
  EXPECT_GT(sys::fps(), 0);
}

// Quit is sticky; it ends this suite's use of the window, so it runs last.
TEST_F(Input, ZQuitIsSticky) {
  // A close request makes nextFrame return false, and it keeps returning false on later frames.
  windowEvent(SDL_EVENT_WINDOW_CLOSE_REQUESTED);
  EXPECT_FALSE(sys::nextFrame());
  EXPECT_FALSE(sys::nextFrame());
}

// Gamepad tests inherit Input's setup with keys and buttons cleared.
class Gamepad : public Input {};

TEST_F(Gamepad, ButtonsComeInTheClientsOrder) {
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  // One frame lets sys notice the new virtual pad before the test asks whether a pad is available.
  sys::nextFrame();
  ASSERT_TRUE(sys::padAvailable());

  struct Case {
    SDL_GamepadButton sdl;
    sys::Pad pad;
  };
  const Case cases[] = {
      {SDL_GAMEPAD_BUTTON_SOUTH, sys::Pad::South},
      {SDL_GAMEPAD_BUTTON_EAST, sys::Pad::East},
      {SDL_GAMEPAD_BUTTON_WEST, sys::Pad::West},
      {SDL_GAMEPAD_BUTTON_NORTH, sys::Pad::North},
      {SDL_GAMEPAD_BUTTON_DPAD_UP, sys::Pad::DpadUp},
      {SDL_GAMEPAD_BUTTON_DPAD_DOWN, sys::Pad::DpadDown},
      {SDL_GAMEPAD_BUTTON_DPAD_LEFT, sys::Pad::DpadLeft},
      {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, sys::Pad::DpadRight},
      {SDL_GAMEPAD_BUTTON_BACK, sys::Pad::Back},
      {SDL_GAMEPAD_BUTTON_START, sys::Pad::Start},
      {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, sys::Pad::LeftShoulder},
      {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, sys::Pad::RightShoulder},
      {SDL_GAMEPAD_BUTTON_LEFT_STICK, sys::Pad::LeftStick},
      {SDL_GAMEPAD_BUTTON_RIGHT_STICK, sys::Pad::RightStick},
  };
  for (const Case& c : cases) {
    pad.button(c.sdl, true);
    sys::nextFrame();
    // All 16 sys pad slots are checked, so a button mapped to the wrong slot fails even if the
    // right slot is also set.
    for (int b = 0; b < 16; ++b) {
      bool want = b == static_cast<int>(c.pad);
      EXPECT_EQ(sys::padDown(sys::Pad(b)), want) << c.sdl << " -> " << b;
      EXPECT_EQ(sys::padPressed(sys::Pad(b)), want) << c.sdl << " -> " << b;
    }
    // On the following frame the button stays down but is no longer pressed.
    sys::nextFrame();
    EXPECT_TRUE(sys::padDown(c.pad));
    EXPECT_FALSE(sys::padPressed(c.pad));
    pad.button(c.sdl, false);
    sys::nextFrame();
    EXPECT_FALSE(sys::padDown(c.pad));
  }
}

// A trigger counts as held when value / 32767 is strictly above 0.55, and as pressed only on the
// frame it crosses upward. Trace: 18350 goes held and pressed, stays held at 18350 and 18022,
// releases at 0, and presses again at 32767.
TEST_F(Gamepad, TriggersAreHeldStrictlyAbove055) {
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  sys::nextFrame();
  // 18021 / 32767 is just under 0.55, 18022 / 32767 just over it.
  struct Case {
    Sint16 value;
    bool held;
    bool pressed;
  };
  const Case cases[] = {
      {0, false, false}, {18021, false, false}, {18350, true, true},  // 0.56
      {18350, true, false}, {18022, true, false}, {0, false, false}, {32767, true, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(pad.trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, c.value)) << c.value;
    sys::nextFrame();
    EXPECT_EQ(sys::padDown(sys::Pad::RightTrigger), c.held) << c.value;
    EXPECT_EQ(sys::padPressed(sys::Pad::RightTrigger), c.pressed) << c.value;
    EXPECT_FALSE(sys::padDown(sys::Pad::LeftTrigger));
  }
  // 32767 / 32767 reads exactly 1.
  EXPECT_FLOAT_EQ(sys::padAxis(sys::PadAxis::RightTrigger), 1.0f);
}

TEST_F(Gamepad, AxesAreScaledAndClamped) {
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  pad.axis(SDL_GAMEPAD_AXIS_LEFTX, -32768);
  pad.axis(SDL_GAMEPAD_AXIS_RIGHTY, 16384);
  sys::nextFrame();
  // -32768 / 32767 is just below -1 and is clamped to -1.
  EXPECT_FLOAT_EQ(sys::padAxis(sys::PadAxis::LeftX), -1.0f);  // -32768 / 32767, clamped
  EXPECT_FLOAT_EQ(sys::padAxis(sys::PadAxis::RightY), 16384 / 32767.0f);
  // Axis indexes outside the valid range, here 6 and -1, read 0 rather than failing.
  EXPECT_FLOAT_EQ(sys::padAxis(sys::PadAxis(6)), 0.0f);
  EXPECT_FLOAT_EQ(sys::padAxis(sys::PadAxis(-1)), 0.0f);
}

TEST_F(Gamepad, UnpluggingTheOpenPadSwitchesToAnother) {
  auto first = std::make_unique<VirtualPad>();
  ASSERT_TRUE(first->ok()) << SDL_GetError();
  sys::nextFrame();
  ASSERT_TRUE(sys::padAvailable());
  VirtualPad second;
  ASSERT_TRUE(second.ok()) << SDL_GetError();
  sys::nextFrame();

  // Which one sys opened first is SDL's list order; unplug that one.
  first->button(SDL_GAMEPAD_BUTTON_SOUTH, true);
  sys::nextFrame();
  // A button on `first` shows up only if sys has that pad open, which tells which pad SDL listed
  // first.
  bool firstIsOpen = sys::padDown(sys::Pad::South);
  first->button(SDL_GAMEPAD_BUTTON_SOUTH, false);
  ASSERT_TRUE(firstIsOpen);

  // Unplugging the open pad must leave sys with the remaining pad still available.
  first->unplug();
  sys::nextFrame();
  EXPECT_TRUE(sys::padAvailable());
  second.button(SDL_GAMEPAD_BUTTON_NORTH, true);
  sys::nextFrame();
  EXPECT_TRUE(sys::padDown(sys::Pad::North));
  EXPECT_TRUE(sys::padPressed(sys::Pad::North));

  // Once no pad is left, buttons read as up and axes as 0.
  second.unplug();
  sys::nextFrame();
  EXPECT_FALSE(sys::padAvailable());
  EXPECT_FALSE(sys::padDown(sys::Pad::North));
  EXPECT_FLOAT_EQ(sys::padAxis(sys::PadAxis::LeftX), 0.0f);
}

}  // namespace
}  // namespace zor::test

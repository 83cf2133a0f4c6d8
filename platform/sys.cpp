// The window and the input of one frame over SDL3. Everything lives in one
// static record; SDL's event queue is drained once per frame.
#include "platform/sys.h"

#include <SDL3/SDL.h>
// The client owns main(); only SDL_SetMainReady is wanted from here.
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include <bitset>
#include <cstdio>

#include "net/messages.h"
#include "platform/gpu.h"

namespace sys {
namespace {

constexpr int kKeys = 512;
// Frame times are averaged over the last 30 frames for fps().
constexpr int kRing = 30;
// A frame keeps the first 16 bytes typed in it.
constexpr int kTyped = 16;
// Keystrokes past 64 in one frame are dropped by addKeystroke.
constexpr int kKeystrokes = 64;
constexpr int kPadButtons = 16;
// A trigger counts as held above 55% of its travel.
constexpr float kTriggerHeld = 0.55f;

// Where each of the client's gamepad buttons comes from; the triggers are
// axes read against a threshold.
struct PadSource {
  bool axis;
  int id;
};
// Indexed by sys::Pad, so the order here must follow that enum's; entries 12 and 13 are trigger
// axes, all others SDL buttons.
constexpr PadSource kPadSources[kPadButtons] = {
    {false, SDL_GAMEPAD_BUTTON_SOUTH},
    {false, SDL_GAMEPAD_BUTTON_EAST},
    {false, SDL_GAMEPAD_BUTTON_WEST},
    {false, SDL_GAMEPAD_BUTTON_NORTH},
    {false, SDL_GAMEPAD_BUTTON_DPAD_UP},
    {false, SDL_GAMEPAD_BUTTON_DPAD_DOWN},
    {false, SDL_GAMEPAD_BUTTON_DPAD_LEFT},
    {false, SDL_GAMEPAD_BUTTON_DPAD_RIGHT},
    {false, SDL_GAMEPAD_BUTTON_BACK},
    {false, SDL_GAMEPAD_BUTTON_START},
    {false, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER},
    {false, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER},
    {true, SDL_GAMEPAD_AXIS_LEFT_TRIGGER},
    {true, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER},
    {false, SDL_GAMEPAD_BUTTON_LEFT_STICK},
    {false, SDL_GAMEPAD_BUTTON_RIGHT_STICK},
};

// pressed, repeated, the keystrokes, mousePressed, wheel and padPressed hold one frame's events
// and are cleared by nextFrame; held, mouseHeld and padHeld persist across frames.
struct State {
  SDL_Window* window = nullptr;
  bool quit = false;

  Uint64 last = 0;
  Uint64 period = 0;
  float frameTime = 0;
  float ring[kRing] = {};
  int ringNext = 0;
  float ringSum = 0;

  // One bit per scancode; handle ignores scancodes of 512 and above, so every set bit is in range.
  std::bitset<kKeys> held;
  std::bitset<kKeys> pressed;
  std::bitset<kKeys> repeated;

  // Counts typed bytes only, separately from keystrokeCount, so the 16-byte cap leaves room for
  // editing keys.
  int typedCount = 0;
  Keystroke keystrokes[kKeystrokes] = {};
  int keystrokeCount = 0;

  zor::Vec2 mouse;
  zor::Vec2 delta;
  bool pinned = false;
  zor::Vec2 pinnedAt;
  // False until the first mouse event, so the first motion does not count as a jump from the
  // initial position.
  bool seen = false;
  float wheel = 0;
  bool mouseHeld[3] = {};
  bool mousePressed[3] = {};

  SDL_Gamepad* pad = nullptr;
  bool padHeld[kPadButtons] = {};
  bool padPressed[kPadButtons] = {};
};

State st;

// Opens the first gamepad in SDL's list that opens, skipping `gone`.
void openFirstPad(SDL_JoystickID gone) {
  int count = 0;
  SDL_JoystickID* ids = SDL_GetGamepads(&count);
  if (!ids) return;
  for (int i = 0; i < count && !st.pad; ++i) {
    if (ids[i] != gone) st.pad = SDL_OpenGamepad(ids[i]);
  }
  SDL_free(ids);
}

// Bytes and keys share one array, so their relative order is the order the events arrived.
void addKeystroke(int byte, Key key) {
  if (st.keystrokeCount < kKeystrokes) st.keystrokes[st.keystrokeCount++] = {byte, key};
}

bool pasteModifierHeld() {
  bool held = st.held.test(static_cast<size_t>(Key::LeftGui)) || st.held.test(static_cast<size_t>(Key::RightGui));
#ifndef __APPLE__
  // Elsewhere the paste chord is Ctrl+V.
  held = held || st.held.test(static_cast<size_t>(Key::LeftCtrl)) || st.held.test(static_cast<size_t>(Key::RightCtrl));
#endif
  return held;
}

// The keys a text field acts on, kept in order with the typed bytes.
void noteEditingKey(Key k, bool repeat) {
  // Backspace is recorded with its auto-repeats, the other keys only on their first press; V
  // counts only while a paste modifier is held.
  const bool edits = k == Key::Backspace ||
                     (!repeat && (k == Key::Return || k == Key::KeypadEnter || k == Key::Escape || k == Key::Tab)) ||
                     (!repeat && k == Key::V && pasteModifierHeld());
  if (edits) addKeystroke(0, k);
}

// SDL buttons 1, 2, 3 are left, middle, right; -1 for any other.
int mouseIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return static_cast<int>(Mouse::Left);
    case SDL_BUTTON_MIDDLE: return static_cast<int>(Mouse::Middle);
    case SDL_BUTTON_RIGHT: return static_cast<int>(Mouse::Right);
    default: return -1;
  }
}

// Called for each queued event by nextFrame after the per-frame fields are cleared.
void handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_EVENT_QUIT:
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
      st.quit = true;
      break;
    // Clearing held state here keeps keys and buttons from staying down after focus returns.
    case SDL_EVENT_WINDOW_FOCUS_LOST:
      // The key-up events go to whoever has focus now.
      st.held.reset();
      for (bool& b : st.mouseHeld) b = false;
      break;
    case SDL_EVENT_KEY_DOWN:
      if (e.key.scancode < kKeys) {
        st.held.set(e.key.scancode);
        (e.key.repeat ? st.repeated : st.pressed).set(e.key.scancode);
        noteEditingKey(static_cast<Key>(e.key.scancode), e.key.repeat);
      }
      break;
    case SDL_EVENT_KEY_UP:
      if (e.key.scancode < kKeys) st.held.reset(e.key.scancode);
      break;
    case SDL_EVENT_TEXT_INPUT:
      // Each UTF-8 byte becomes its own keystroke; bytes past the frame's 16th are dropped, which
      // can split a multi-byte character.
      for (const char* p = e.text.text; p && *p && st.typedCount < kTyped; ++p) {
        ++st.typedCount;
        addKeystroke(static_cast<unsigned char>(*p), Key{});
      }
      break;
    case SDL_EVENT_MOUSE_MOTION:
      st.mouse = {e.motion.x, e.motion.y};
      st.seen = true;
      break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP: {
      st.mouse = {e.button.x, e.button.y};
      st.seen = true;
      int b = mouseIndex(e.button.button);
      if (b < 0) break;
      st.mouseHeld[b] = e.button.down;
      if (e.button.down) st.mousePressed[b] = true;
      break;
    }
    case SDL_EVENT_MOUSE_WHEEL:
      st.wheel += e.wheel.y;
      break;
    case SDL_EVENT_GAMEPAD_ADDED:
      // Only one pad is used; further pads are ignored while one is open.
      if (!st.pad) st.pad = SDL_OpenGamepad(e.gdevice.which);
      break;
    case SDL_EVENT_GAMEPAD_REMOVED:
      // Only removal of the pad in use matters; another connected pad then takes its place, if any
      // opens.
      if (st.pad && SDL_GetGamepadID(st.pad) == e.gdevice.which) {
        SDL_CloseGamepad(st.pad);
        st.pad = nullptr;
        openFirstPad(e.gdevice.which);
      }
      break;
    default:
      break;
  }
}

// Runs once per frame after events, so padPressed is true for exactly the frame in which a button
// goes from up to down; with no pad every button reads up, and buttons held at removal release.
void samplePad() {
  for (int i = 0; i < kPadButtons; ++i) {
    bool held = false;
    if (st.pad) {
      const PadSource& s = kPadSources[i];
      if (s.axis) {
        // Trigger axes run 0 to 32767, so v is 0 to 1; SDL_min caps it at 1.
        float v = SDL_GetGamepadAxis(st.pad, static_cast<SDL_GamepadAxis>(s.id)) / 32767.0f;
        held = SDL_min(v, 1.0f) > kTriggerHeld;
      } else {
        held = SDL_GetGamepadButton(st.pad, static_cast<SDL_GamepadButton>(s.id));
      }
    }
    st.padPressed[i] = held && !st.padHeld[i];
    st.padHeld[i] = held;
  }
}

// Sleeps to hold the target rate, then measures the whole frame interval, sleep included.
void pace() {
  Uint64 now = SDL_GetTicksNS();
  Uint64 wait = frameDelay(now, st.last, st.period);
  if (wait > 0) {
    SDL_DelayPrecise(wait);
    now = SDL_GetTicksNS();
  }
  // The first frame has no previous start, so its dt is 0.
  float dt = st.last ? static_cast<float>((now - st.last) * 1e-9) : 0.0f;
  st.frameTime = dt;
  // Keeps ringSum equal to the sum of the ring by swapping out the value being overwritten.
  st.ringSum += dt - st.ring[st.ringNext];
  st.ring[st.ringNext] = dt;
  st.ringNext = (st.ringNext + 1) % kRing;
  st.last = now;
}

}  // namespace

unsigned long long framePeriod(int fps) {
  // For example, 60 fps gives 16,666,666 ns; 0 or less turns pacing off.
  return fps < 1 ? 0 : 1000000000ull / static_cast<unsigned long long>(fps);
}

unsigned long long frameDelay(unsigned long long now, unsigned long long last,
                              unsigned long long period) {
  if (last == 0 || period == 0) return 0;
  // With less than a tenth of the period left, sleeping would overshoot.
  if (now - last >= period - period / 10) return 0;
  return last + period - now;
}

bool init(int w, int h, const char* title) {
  SDL_SetMainReady();
  SDL_SetAppMetadata(title, zor::kGameVersion, nullptr);
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return false;
  }
  st.window = SDL_CreateWindow(title, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY);
  if (!st.window) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(st.window, 800, 480);
  // Seeds the mouse position so mousePosition is meaningful before the first motion event.
  SDL_GetMouseState(&st.mouse.x, &st.mouse.y);
  // Text input starts off; setTextInput turns it on only while a text field wants it.
  SDL_StopTextInput(st.window);
  openFirstPad(0);
  return true;
}

void shutdown() {
  if (st.pad) SDL_CloseGamepad(st.pad);
  if (st.window) SDL_DestroyWindow(st.window);
  // Resets every field, including the pin and the frame-time ring, so init can be called again.
  st = State{};
  SDL_Quit();
}

SDL_Window* window() { return st.window; }

// Pacing comes first so frameTime covers the whole previous frame; the per-frame fields must be
// cleared before the queue is drained, and the pad is sampled after it so that pad added or
// removed events have taken effect.
bool nextFrame() {
  pace();

  st.pressed.reset();
  st.repeated.reset();
  st.typedCount = 0;
  st.keystrokeCount = 0;
  for (bool& b : st.mousePressed) b = false;
  st.wheel = 0;

  zor::Vec2 before = st.mouse;
  bool seenBefore = st.seen;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  // Delta is zero until the mouse has been seen, and it sums every motion event of this frame.
  st.delta = seenBefore ? st.mouse - before : zor::Vec2{};

  samplePad();
  return !st.quit;
}

void setTargetFps(int fps) { st.period = framePeriod(fps); }

int refreshRate() {
  if (!st.window) return 0;
  const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(st.window));
  // Rounds the display's refresh rate to the nearest whole number, e.g. 59.94 to 60; 0 when
  // unknown.
  return mode ? static_cast<int>(mode->refresh_rate + 0.5f) : 0;
}

float frameTime() { return st.frameTime; }

int fps() {
  // For a mean of 0.016 s this gives int(62.5 + 0.5) = 63. During the first 30 frames the unfilled
  // zeros lower the mean, so the figure runs high.
  float mean = st.ringSum / kRing;
  return mean > 0 ? static_cast<int>(1.0f / mean + 0.5f) : 0;
}

// Without a window, a recording back end stands in for one (tests).
int screenWidth() {
  int w = 0, h = 0;
  if (st.window) SDL_GetWindowSize(st.window, &w, nullptr);
  else gpu::recordedSize(w, h);
  return w;
}

int screenHeight() {
  int w = 0, h = 0;
  if (st.window) SDL_GetWindowSize(st.window, nullptr, &h);
  else gpu::recordedSize(w, h);
  return h;
}

bool fullscreen() {
  return st.window && (SDL_GetWindowFlags(st.window) & SDL_WINDOW_FULLSCREEN);
}

void setFullscreen(bool on) {
  if (!st.window || fullscreen() == on) return;
  SDL_SetWindowFullscreen(st.window, on);
  SDL_SyncWindow(st.window);
}

void showCursor(bool on) {
  if (on) {
    SDL_ShowCursor();
  } else {
    SDL_HideCursor();
  }
}

// std::bitset::test raises std::out_of_range for a key outside 0-511: only
// the client's own constants are ever passed.
bool keyDown(Key k) { return st.held.test(static_cast<size_t>(k)); }
bool keyPressed(Key k) { return st.pressed.test(static_cast<size_t>(k)); }
bool keyRepeated(Key k) { return st.repeated.test(static_cast<size_t>(k)); }

void setTextInput(bool on) {
  if (!st.window || SDL_TextInputActive(st.window) == on) return;
  if (on) {
    SDL_StartTextInput(st.window);
  } else {
    SDL_StopTextInput(st.window);
  }
}

int keystrokeCount() { return st.keystrokeCount; }

// An index out of range yields byte 0 with a zero key rather than failing.
Keystroke keystroke(int i) { return i >= 0 && i < st.keystrokeCount ? st.keystrokes[i] : Keystroke{0, Key{}}; }

std::string clipboardText() {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

// After pinMouse, and until shutdown resets the record, this returns the pinned point instead of
// the cursor.
zor::Vec2 mousePosition() { return st.pinned ? st.pinnedAt : st.mouse; }

void pinMouse(zor::Vec2 p) {
  st.pinned = true;
  st.pinnedAt = p;
}

zor::Vec2 mouseDelta() { return st.delta; }
float mouseWheel() { return st.wheel; }

bool mouseDown(Mouse b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < 3 && st.mouseHeld[i];
}

bool mousePressed(Mouse b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < 3 && st.mousePressed[i];
}

bool padAvailable() { return st.pad != nullptr; }

bool padDown(Pad b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < kPadButtons && st.padHeld[i];
}

bool padPressed(Pad b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < kPadButtons && st.padPressed[i];
}

float padAxis(PadAxis a) {
  int i = static_cast<int>(a);
  // PadAxis follows SDL's axis order from LeftX to RightTrigger, so the index is cast straight to
  // SDL_GamepadAxis; stick axes can reach -32768, so the clamp keeps the result within -1 to 1.
  if (!st.pad || i < 0 || i > 5) return 0;
  float v = SDL_GetGamepadAxis(st.pad, static_cast<SDL_GamepadAxis>(i)) / 32767.0f;
  return SDL_clamp(v, -1.0f, 1.0f);
}

void openUrl(const std::string& url) { SDL_OpenURL(url.c_str()); }

}  // namespace sys

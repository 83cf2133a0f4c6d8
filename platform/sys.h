// The client's window, frame pacing and per-frame input state. Main thread
// only: call init once, nextFrame at the top of every frame, then query.
#pragma once

#include <string>

#include "core/vec2.h"

struct SDL_Window;  // opaque here; only the platform layer looks inside

namespace sys {

// A key as its scancode (USB HID usage id), 0-511.
enum class Key : int {
  A = 4,
  C = 6,
  D = 7,
  E = 8,
  F = 9,
  I = 12,
  M = 16,
  P = 19,
  Q = 20,
  R = 21,
  S = 22,
  V = 25,
  W = 26,
  X = 27,
  Digit1 = 30,
  Digit2 = 31,
  Digit3 = 32,
  Digit4 = 33,
  Digit5 = 34,
  Return = 40,
  Escape = 41,
  Backspace = 42,
  Tab = 43,
  Space = 44,
  Grave = 53,
  F1 = 58,
  F11 = 68,
  Right = 79,
  Left = 80,
  Down = 81,
  Up = 82,
  KeypadEnter = 88,
  LeftCtrl = 224,
  LeftShift = 225,
  LeftAlt = 226,
  LeftGui = 227,
  RightCtrl = 228,
  RightAlt = 230,
  RightGui = 231,
};

enum class Mouse : int { Left = 0, Right = 1, Middle = 2 };

// The 16 gamepad buttons in the client's own order (not SDL's).
enum class Pad : int {
  South,
  East,
  West,
  North,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  LeftTrigger,
  RightTrigger,
  LeftStick,
  RightStick,
};

enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

bool init(int w, int h, const char* title);
void shutdown();
SDL_Window* window();

// Paces, measures, pumps the events and samples the gamepad; false once a
// quit has been asked for.
bool nextFrame();
void setTargetFps(int fps);
int refreshRate();
float frameTime();
int fps();

// The window size in points; without a window, the size a recording back end
// was given (gpu::record), else 0.
int screenWidth();
int screenHeight();
bool fullscreen();
void setFullscreen(bool on);
void showCursor(bool on);

bool keyDown(Key k);
bool keyPressed(Key k);
bool keyRepeated(Key k);
void setTextInput(bool on);
std::string clipboardText();

// This frame's typing in the order it came, for text fields: each typed byte,
// and each press of a key that edits text (Backspace with its auto-repeats;
// Return, keypad Enter, Escape and Tab; V as the paste chord).
struct Keystroke {
  int byte;  // a typed UTF-8 byte, or 0 for a key
  Key key;   // the key when byte is 0
};
int keystrokeCount();
Keystroke keystroke(int i);  // 0 <= i < keystrokeCount()

zor::Vec2 mousePosition();
void pinMouse(zor::Vec2 p);
zor::Vec2 mouseDelta();
float mouseWheel();
bool mouseDown(Mouse b);
bool mousePressed(Mouse b);

bool padAvailable();
bool padDown(Pad b);
bool padPressed(Pad b);
float padAxis(PadAxis a);

void openUrl(const std::string& url);

// The pacing arithmetic on its own, in nanoseconds: the frame period of a
// target rate (0: no pacing), and how long to sleep before a frame starting
// at `now` when the previous one started at `last` (0: no previous frame).
unsigned long long framePeriod(int fps);
unsigned long long frameDelay(unsigned long long now, unsigned long long last,
                              unsigned long long period);

}  // namespace sys

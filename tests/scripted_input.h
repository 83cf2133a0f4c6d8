// Scripted input for tests with a window: real SDL events pushed into the
// platform layer's queue, read by the next sys::nextFrame as a player's
// devices would be.
#pragma once

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "platform/sys.h"

namespace zor::test {

inline void push(SDL_Event e) {
  e.common.timestamp = SDL_GetTicksNS();
  ASSERT_TRUE(SDL_PushEvent(&e)) << SDL_GetError();
}

inline void key(sys::Key k, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
  e.key.scancode = static_cast<SDL_Scancode>(k);
  e.key.down = down;
  e.key.repeat = repeat;
  push(e);
}

// Pressed in the next frame, and no longer held.
inline void tap(sys::Key k) {
  key(k, true);
  key(k, false);
}

inline void motion(float x, float y) {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_MOTION;
  e.motion.x = x;
  e.motion.y = y;
  push(e);
}

inline void mouseButton(Uint8 b, bool down, float x, float y) {
  SDL_Event e{};
  e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
  e.button.button = b;
  e.button.down = down;
  e.button.x = x;
  e.button.y = y;
  push(e);
}

inline void wheel(float y) {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_WHEEL;
  e.wheel.y = y;
  push(e);
}

// Every key and button up, and a frame to read it, so one test's input does
// not leak into the next.
inline void releaseAll() {
  for (int k = 0; k < 512; ++k)
    if (sys::keyDown(sys::Key(k))) key(sys::Key(k), false);
  for (Uint8 b : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) mouseButton(b, false, 10, 10);
  sys::nextFrame();
}

}  // namespace zor::test

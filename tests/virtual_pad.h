// A virtual gamepad for tests with a window: SDL's own virtual joystick of
// the gamepad type, so the platform layer opens and samples it as a real one.
#pragma once

#include <SDL3/SDL.h>

namespace zor::test {

// A virtual gamepad with the standard buttons and axes; destroyed with it.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc d;
    SDL_INIT_INTERFACE(&d);
    d.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    d.naxes = SDL_GAMEPAD_AXIS_COUNT;
    d.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    d.name = "test pad";
    id_ = SDL_AttachVirtualJoystick(&d);
    joystick_ = SDL_OpenJoystick(id_);
    gamepad_ = SDL_OpenGamepad(id_);
  }
  ~VirtualPad() { unplug(); }
  bool ok() const { return joystick_ && gamepad_; }
  SDL_JoystickID id() const { return id_; }

  void button(SDL_GamepadButton b, bool down) {
    SDL_SetJoystickVirtualButton(joystick_, b, down);
  }
  // Sets a trigger so that SDL's gamepad reports exactly `value`.
  bool trigger(SDL_GamepadAxis axis, Sint16 value) {
    for (int raw = 2 * value - 32768 - 4; raw <= 2 * value - 32768 + 4; ++raw) {
      if (raw < -32768 || raw > 32767) continue;
      SDL_SetJoystickVirtualAxis(joystick_, axis, static_cast<Sint16>(raw));
      SDL_UpdateJoysticks();
      if (SDL_GetGamepadAxis(gamepad_, axis) == value) return true;
    }
    return false;
  }
  void axis(SDL_GamepadAxis a, Sint16 raw) { SDL_SetJoystickVirtualAxis(joystick_, a, raw); }
  void unplug() {
    if (gamepad_) SDL_CloseGamepad(gamepad_);
    if (joystick_) SDL_CloseJoystick(joystick_);
    if (id_) SDL_DetachVirtualJoystick(id_);
    gamepad_ = nullptr;
    joystick_ = nullptr;
    id_ = 0;
  }

 private:
  SDL_JoystickID id_ = 0;
  SDL_Joystick* joystick_ = nullptr;
  SDL_Gamepad* gamepad_ = nullptr;
};

}  // namespace zor::test

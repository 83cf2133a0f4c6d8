// The input of a frame: a player's keyboard and mouse on the game screen, or
// a bot's decision for the attract game and the demo.
#include <cmath>
#include <numbers>

#include "app/app.h"
#include "platform/sys.h"

namespace {

constexpr int kWeaponSlots = 8;

// The next carried weapon from the current one, stepping +1 or -1; the
// current one when no other is carried.
int cycledWeapon(int current, int step, unsigned owned) {
  for (int k = 1; k < kWeaponSlots; ++k) {
    const int slot = ((current + k * step) % kWeaponSlots + kWeaponSlots) % kWeaponSlots;
    if (owned & (1u << slot)) return slot;
  }
  return current;
}

}  // namespace

zor::InputSample App::gatherInput(const zor::Session& session) {
  using sys::Key;
  const zor::Snapshot& view = session.view();
  const zor::Vec2 own = view.self.move.pos;
  zor::InputSample in;

  in.moveY = (sys::keyDown(Key::W) || sys::keyDown(Key::Up) ? -1.0f : 0.0f) +
             (sys::keyDown(Key::S) || sys::keyDown(Key::Down) ? 1.0f : 0.0f);
  in.moveX = (sys::keyDown(Key::A) || sys::keyDown(Key::Left) ? -1.0f : 0.0f) +
             (sys::keyDown(Key::D) || sys::keyDown(Key::Right) ? 1.0f : 0.0f);

  in.fire = sys::mouseDown(sys::Mouse::Left);
  in.dash = sys::keyDown(Key::Space) || sys::keyDown(Key::LeftShift) || sys::mouseDown(sys::Mouse::Right);
  in.ability = sys::keyDown(Key::F) || sys::mouseDown(sys::Mouse::Middle);

  const zor::Vec2 moved = sys::mouseDelta();
  if (std::fabs(moved.x) + std::fabs(moved.y) > 1 || sys::mouseDown(sys::Mouse::Left)) padAiming = false;

  const gfx::Camera& cam = renderer.camera;
  const zor::Vec2 mouse = (sys::mousePosition() - cam.anchor) / cam.zoom + cam.focus;
  const zor::Vec2 d = mouse - own;
  in.aim = std::atan2(d.y, d.x);
  in.aimDistance = padAiming ? 300.0f : std::sqrt(d.x * d.x + d.y * d.y);

  int step = 0;
  if (sys::mouseWheel() < -0.1f || sys::keyPressed(Key::R)) step = 1;
  if (sys::mouseWheel() > 0.1f || sys::keyPressed(Key::Q)) step = -1;
  if (step != 0) {
    const int current = view.self.weapon;
    const int next = cycledWeapon(current, step, view.self.weaponMask);
    if (next != current) in.weaponSlot = next;
  }
  return in;
}

void App::quickBar(zor::Session&) {}

zor::InputSample App::botInput(zor::Bot& bot, const zor::Session& session) {
  const zor::PlayerInput decided = bot.think(session.map(), session.view());
  zor::InputSample in;
  in.moveX = decided.moveX / 127.0f;
  in.moveY = decided.moveY / 127.0f;
  const float length = std::sqrt(in.moveX * in.moveX + in.moveY * in.moveY);
  if (length > 1) {
    in.moveX /= length;
    in.moveY /= length;
  }
  in.aim = decided.aim * (2 * std::numbers::pi_v<float>) / 65536.0f;
  in.fire = decided.buttons & 1u;
  in.dash = (decided.buttons >> 1) & 1u;
  in.ability = (decided.buttons >> 2) & 1u;
  in.weaponSlot = decided.weaponSlot == 0xff ? -1 : decided.weaponSlot;
  in.aimDistance = 0;
  in.target = 0;
  return in;
}

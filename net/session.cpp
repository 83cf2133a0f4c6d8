// The per-tick packing rule that both sessions share.
#include <algorithm>
#include <cmath>

#include "net/session.h"

namespace zor {
namespace {

// A broken device may send NaN, infinities or absurd values; none of them
// may reach a float-to-integer conversion.
f32 sane(f32 v, f32 bound) { return std::isfinite(v) ? std::clamp(v, -bound, bound) : 0.0f; }

i8 packAxis(f32 v) {
  if (v < -1) return -127;
  return static_cast<i8>(std::round(std::min(v, 1.0f) * 127.0f));
}

}  // namespace

PlayerInput packInput(const InputSample& sample, bool fireLatch, bool dashLatch, bool abilityLatch, i32 slot) {
  PlayerInput in;
  f32 x = sane(sample.moveX, 1e6f), y = sane(sample.moveY, 1e6f);
  const f32 len = std::sqrt(x * x + y * y);
  if (len > 1) {
    x /= len;
    y /= len;
  }
  in.moveX = packAxis(x);
  in.moveY = packAxis(y);
  in.aim = quantiseAngle(sample.aim);
  in.buttons = static_cast<u8>(((sample.fire || fireLatch) ? button::kFire : 0) | (dashLatch ? button::kDash : 0) |
                               (abilityLatch ? button::kAbility : 0));
  in.weaponSlot = slot >= 0 && slot <= 7 ? static_cast<u8>(slot) : kNoWeaponSlot;
  in.aimDistance = static_cast<u8>(std::clamp(sane(sample.aimDistance, 1e6f) * 0.25f, 0.0f, 255.0f));
  in.target = sample.target;
  return in;
}

}  // namespace zor

// The soft target lock of the aim: enemies the aim may bend toward, and the
// one it locked onto at the previous frame, which keeps a wider cone.
#pragma once

#include <vector>

#include "core/vec2.h"

namespace zor {

struct AimTarget {
  u16 id = 0;
  Vec2 pos;
  f32 radius = 0;
};

struct AimAssist {
  u16 lock = 0xffff;  // none

  // The aim bent toward the best target in its cone (at most 90 % of the
  // way, none at the cone's edge); locks onto it, or unlocks when none
  // qualifies.
  f32 apply(Vec2 from, f32 aim, const std::vector<AimTarget>& targets, f32 strength);
};

}  // namespace zor

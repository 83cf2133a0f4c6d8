// The gamepad's soft target lock: enemies the aim may bend toward, and the
// one it locked onto at the previous frame.
#pragma once

#include "core/vec2.h"

namespace zor {

struct AimTarget {
  u16 id = 0;
  Vec2 pos;
  f32 radius = 0;
};

struct AimAssist {
  u16 lock = 0xffff;  // none
};

}  // namespace zor

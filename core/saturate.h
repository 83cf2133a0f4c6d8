// Floats that come from outside (a server's events and snapshots) may hold
// any finite value, and converting one beyond the int range is undefined.
// Every such conversion goes through here.
#pragma once

#include <limits>

#include "core/vec2.h"

namespace zor {

// Truncates toward zero, clamped to the i32 range; NaN gives 0. Round or
// ceil first for those.
constexpr i32 saturateInt(f64 v) {
  if (!(v == v)) return 0;
  if (v <= static_cast<f64>(std::numeric_limits<i32>::min())) return std::numeric_limits<i32>::min();
  if (v >= static_cast<f64>(std::numeric_limits<i32>::max())) return std::numeric_limits<i32>::max();
  return static_cast<i32>(v);
}

}  // namespace zor

/*
 * Picks, among targets 16 to 720 units away whose bearing falls inside their cone, the one with
 * the lowest score, bends the aim toward it and keeps its id in lock for the next call. On that
 * next call the locked target gets a cone 1.3 times wider and 0.18 off its score.
 */
#include "app/aim_assist.h"

#include <algorithm>
#include <cmath>

namespace zor {
namespace {

constexpr f32 kPiF = 3.1415927f;
constexpr f32 kNear = 16;
constexpr f32 kFar = 720;
constexpr f32 kLockedCone = 1.3f;
constexpr f32 kLockBonus = 0.18f;

// Into [-pi, pi).
f32 wrap(f32 x) {
  f32 r = std::fmod(x + kPiF, 2 * kPiF);
  if (r < 0) r += 2 * kPiF;
  return r - kPiF;
}

}  // namespace

f32 AimAssist::apply(Vec2 from, f32 aim, const std::vector<AimTarget>& targets, f32 strength) {
  int best = -1;
  f32 bestScore = 0, bestOff = 0, bestCone = 1, bestTurn = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const AimTarget& t = targets[i];
    const Vec2 d = t.pos - from;
    const f32 dist = length(d);
    if (dist < kNear || dist > kFar) continue;
    const f32 turn = wrap(std::atan2(d.y, d.x) - aim);
    const f32 off = std::fabs(turn);
    const f32 cone = std::clamp(std::atan2(t.radius + 34, dist), 0.05f, 0.42f);
    const bool locked = t.id == lock;
    if (off > cone * (locked ? kLockedCone : 1.0f)) continue;
    const f32 score = off / cone + 0.0004f * dist - (locked ? kLockBonus : 0.0f);
    if (best >= 0 && score >= bestScore) continue;
    best = static_cast<int>(i);
    bestScore = score;
    bestOff = off;
    bestCone = cone;
    bestTurn = turn;
  }
  if (best < 0) {
    lock = 0xffff;
    return aim;
  }
  lock = targets[best].id;
  const f32 k = std::min(bestOff / bestCone, 1.0f);
  // E.g. turn 0.1, cone 0.2, strength 0.5: k = 0.5, so the aim moves 0.1 * 0.5 * 0.75 = 0.0375
  // radians.
  return aim + bestTurn * std::clamp(strength, 0.0f, 0.9f) * (1 - k * k);
}

}  // namespace zor

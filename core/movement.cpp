/*
 * Advances one player's body by one tick from its MoveState, the input and the map. stepMove
 * decays the dash cooldown, reads the stick, may start a dash, then picks a velocity from one of
 * three modes: dash, slippery slide or plain walking. The body moves against walls through
 * map.moveCircle. Outside a dash, it then drops ice slide blocked by a wall and pushes the body
 * out of character obstacles. All carried state lives in MoveState.
 */
#include "core/movement.h"

#include <algorithm>
#include <cmath>

namespace zor {
namespace {

constexpr f32 kWalkSpeed = 255.0f;
constexpr f32 kDashSpeed = 830.0f;
constexpr f32 kDashTime = 0.17f;
constexpr f32 kWaterFactor = 0.62f;
constexpr f32 kIceTargetFactor = 0.92f;
constexpr f32 kIceSteerRate = 1.0f / 12.0f;
constexpr f32 kIceCoastRate = 0.03666667f;
// Squared stick length below which the stick counts as centred.
constexpr f32 kSteerThreshold = 0.01f;

// Scales each axis by 1/127 and clamps the length to 1, so a diagonal (127,127), about 1.414 long,
// becomes about (0.707,0.707).
Vec2 stickOf(const PlayerInput& input) {
  Vec2 m{static_cast<f32>(input.moveX) / 127.0f, static_cast<f32>(input.moveY) / 127.0f};
  const f32 len = length(m);
  if (len > 1.0f) m = m / len;
  return m;
}

bool onWater(const Map& map, Vec2 p) { return map.tileAt(tileOf(p.x), tileOf(p.y)) == Tile::Water; }

bool tryStartDash(MoveState& s, const PlayerInput& input, Vec2 m, const DashTune& tune) {
  // A dash needs the button newly pressed this tick, no cooldown left and no dash running; a
  // centred stick dashes along the aim angle.
  const bool pressed = (input.buttons & button::kDash) && !(s.lastButtons & button::kDash);
  if (!pressed || s.dashCooldown > 0 || s.dashTime > 0) return false;
  if (lengthSq(m) > kSteerThreshold) {
    s.dashDir = m / length(m);
  } else {
    const f32 a = static_cast<f32>(input.aim) * kAimToRad;
    s.dashDir = {std::cos(a), std::sin(a)};
  }
  s.dashTime = kDashTime;
  s.dashCooldown = tune.cooldown;
  return true;
}

// A wall that stopped the body also stops its slide along that axis.
void stopSlideAgainstWalls(MoveState& s, Vec2 before, Vec2 d) {
  const Vec2 moved = s.pos - before;
  // Compares speeds per axis: falling more than 0.5 per second short of the intended speed counts
  // as blocked.
  if (std::fabs(moved.x / kDt) + 0.5f < std::fabs(d.x / kDt)) s.slide.x = 0;
  if (std::fabs(moved.y / kDt) + 0.5f < std::fabs(d.y / kDt)) s.slide.y = 0;
}

void pushOutOfCharacters(const Map& map, MoveState& s, const std::vector<Obstacle>& obstacles, Vec2 d) {
  // Each overlap is corrected by at most the step length plus 1.5.
  const f32 cap = length(d) + 1.5f;
  bool pushed = false;
  for (const Obstacle& o : obstacles) {
    const Vec2 delta = s.pos - Vec2{o.x, o.y};
    const f32 minDist = o.radius + kBodyRadius;
    if (lengthSq(delta) >= minDist * minDist) continue;
    const f32 dist = length(delta);
    // Coincident centres have no direction, so the push goes along +x.
    const Vec2 n = dist > 0.01f ? delta / dist : Vec2{1, 0};
    s.pos += n * std::min(cap, minDist - dist);
    pushed = true;
  }
  // Walls win over characters.
  if (pushed) s.pos = map.moveCircle(s.pos, {0, 0}, kBodyRadius);
}

}  // namespace

DashTune dashTuneFor(const Skill& longDash) {
  const f32 p = skillPower(longDash);
  return {longDashReach(p), longDashCooldown(p)};
}

bool stepMove(const Map& map, MoveState& state, const PlayerInput& input, float speed,
              const std::vector<Obstacle>* obstacles, const MoveEnv& env, const DashTune& tune) {
  state.dashCooldown = std::max(state.dashCooldown - kDt, 0.0f);
  const Vec2 m = stickOf(input);
  const bool started = tryStartDash(state, input, m, tune);

  const f32 w = onWater(map, state.pos) ? kWaterFactor : 1.0f;
  const f32 s = speed * kWalkSpeed;
  const bool dashing = state.dashTime > 0;
  Vec2 v;
  if (dashing) {
    state.dashTime = std::max(state.dashTime - kDt, 0.0f);
    v = state.dashDir * tune.reach * kDashSpeed;
    // Once the dash ends the body keeps walking speed on ice.
    if (env.slippery) state.slide = state.dashDir * s;
  } else if (env.slippery) {
    const Vec2 target = m * s * kIceTargetFactor * w;
    // The slide closes a fixed fraction of the gap each tick: from 0 toward 200 it reaches about
    // 16.7 after one tick while steering.
    const f32 rate = lengthSq(m) > kSteerThreshold ? kIceSteerRate : kIceCoastRate;
    state.slide = state.slide + (target - state.slide) * rate;
    v = state.slide;
  } else {
    state.slide = {0, 0};
    v = m * s * w;
  }

  const Vec2 d = (v + env.push) * kDt;
  const Vec2 before = state.pos;
  state.pos = map.moveCircle(state.pos, d, kBodyRadius);
  // Both corrections are skipped while dashing, so a dash is not pushed back by characters.
  if (env.slippery && !dashing) stopSlideAgainstWalls(state, before, d);
  if (obstacles && !dashing) pushOutOfCharacters(map, state, *obstacles, d);
  state.lastButtons = input.buttons;
  return started;
}

}  // namespace zor

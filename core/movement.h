// One player's body and its one-tick movement step. The world steps every
// player with it and the client's prediction replays unacknowledged inputs
// with it, so it depends on nothing but its arguments and the map.
#pragma once

#include <vector>

#include "core/environment.h"
#include "core/records.h"
#include "core/skills.h"

namespace zor {

inline constexpr f32 kBodyRadius = 13.0f;

struct MoveState {
  Vec2 pos;
  Vec2 dashDir;
  f32 dashTime = 0;
  f32 dashCooldown = 0;
  u8 lastButtons = 0;  // a dash starts on the rising edge of the dash button
  Vec2 slide;          // velocity kept between ticks on slippery floors
};

struct DashTune {
  f32 reach = 1.0f;      // dash speed factor
  f32 cooldown = 0.85f;  // seconds from one dash start to the next
};

// A character circle the body may not overlap.
struct Obstacle {
  f32 x = 0;
  f32 y = 0;
  f32 radius = 0;
};

DashTune dashTuneFor(const Skill& longDash);

// Advances the body by one tick; true when a dash started. speed multiplies
// the walking speed; obstacles may be null.
bool stepMove(const Map& map, MoveState& state, const PlayerInput& input, float speed,
              const std::vector<Obstacle>* obstacles, const MoveEnv& env, const DashTune& tune);

}  // namespace zor

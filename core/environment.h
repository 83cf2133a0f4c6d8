// Level-wide environment events as plain records, and what they do to a body
// moving through the level. The movement queries only read their arguments so
// the client's prediction can run them on its own map and snapshot events.
#pragma once

#include <vector>

#include "core/map.h"

namespace zor {

enum class EnvKind : u8 { Raid = 0, Meteor, Portal, Flare, Breach, Wheel, None };
enum class WheelPrize : u8 { Jackpot = 0, Frenzy, ClownGang, BalloonBombs, SweetTreats, MysteryPrize };
inline constexpr int kWheelPrizes = 6;

struct EnvEvent {
  u16 id = 0;
  EnvKind kind = EnvKind::None;
  u8 stage = 0;  // 0 warning, opening or spinning; 1 the event itself
  u8 prize = 0;  // WheelPrize of a wheel, 0 otherwise
  i16 room = -1;
  Vec2 pos;
  f32 angle = 0;
  f32 timer = 0;
  f32 duration = 0;
  bool done = false;
};

struct MoveEnv {
  bool slippery = false;
  Vec2 push;  // units per second
};

// Whether a solar flare's sun reaches a room: a Path room at an odd place on
// the main path, or one off it when the map seed's coin for it says so. The
// world hurts by it and the client lights by it. False for a bad index.
bool openToSky(const Map& map, int room);

// Pull of every open hull breach on a point, units per second.
Vec2 breachPull(const Map& map, const std::vector<EnvEvent>& events, Vec2 p);
MoveEnv moveEnvAt(const Map& map, const std::vector<EnvEvent>& events, Vec2 p);

const char* wheelPrizeName(WheelPrize prize);

}  // namespace zor

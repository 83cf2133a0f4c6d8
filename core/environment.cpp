#include "core/environment.h"

#include "core/rng.h"

namespace zor {
namespace {

constexpr f32 kPullRange = 640.0f;
// Outside the breach's room only the draught right at the hole is felt.
constexpr f32 kOpenPullRange = 280.0f;

// Row of a level in the ten-level cycle, 0-9 for any level number.
int levelRow(i32 level) {
  const int r = (level - 1) % 10;
  return r < 0 ? r + 10 : r;
}

}  // namespace

bool openToSky(const Map& map, int room) {
  if (room < 0 || room >= static_cast<int>(map.rooms.size())) return false;
  const Room& r = map.rooms[room];
  if (r.type != RoomType::Path) return false;
  if (r.pathIndex >= 0) return (r.pathIndex & 1) != 0;
  return (mixSeed(map.seed, static_cast<u32>(room)) & 1u) != 0;
}

Vec2 breachPull(const Map& map, const std::vector<EnvEvent>& events, Vec2 p) {
  const int room = map.roomAt(p);
  Vec2 sum;
  for (const EnvEvent& e : events) {
    if (e.kind != EnvKind::Breach || e.stage != 1 || e.done) continue;
    const Vec2 toHole = e.pos - p;
    const f32 d = length(toHole);
    if (d > kPullRange || d < 1.0f) continue;
    if (room >= 0 ? e.room != room : d > kOpenPullRange) continue;
    sum += toHole / d * (205.0f - 145.0f * d / 640.0f);
  }
  return sum;
}

MoveEnv moveEnvAt(const Map& map, const std::vector<EnvEvent>& events, Vec2 p) {
  const int row = levelRow(map.level);
  MoveEnv env;
  // The icy floors belong to the level itself, not to the event switch.
  env.slippery = row == 7;
  if (row == 9 && !events.empty()) env.push = breachPull(map, events, p);
  return env;
}

const char* wheelPrizeName(WheelPrize prize) {
  static constexpr const char* kNames[kWheelPrizes] = {
      "JACKPOT", "FRENZY", "CLOWN GANG", "BALLOON BOMBS", "SWEET TREATS", "MYSTERY PRIZE",
  };
  return kNames[static_cast<u8>(prize) % kWheelPrizes];
}

}  // namespace zor

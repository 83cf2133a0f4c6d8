// Companion bots: their personalities, the roles they take, the leader each
// follows, where in the group it stands and how it walks there. The per-tick
// decision is in companion_decision.cpp.
#include "server/companion.h"

#include <algorithm>
#include <cmath>

namespace zor {
namespace {

constexpr const char* kBotNames[kMaxBots] = {"Ada", "Kai", "Zoe", "Rex", "Mia", "Leo", "Ivy", "Uma",
                                             "Sam", "Noa", "Eli", "Fay", "Gus", "Hal", "Jo"};
constexpr u32 kBotSeedBase = 0xB07;
constexpr u64 kRngSequence = 7919;
constexpr f32 kSlotArc = 52.0f;  // arc length each member of a ring takes
constexpr f32 kRingGap = 46.0f;
constexpr int kRings = 5;
// The route follows a moved goal at most this often, and refreshes anyway
// after kRouteStale thinks.
constexpr i32 kRouteMinAge = 11;
constexpr i32 kRouteStale = 40;
// A dead human is followed only when no human lives.
constexpr f64 kDeadLeaderPenalty = 1e12;

struct RoleShape {
  f32 spread;  // radians of arc a ring may fill
  f32 base;    // angle from the group's facing
  f32 radius;  // of the innermost ring
};

Vec2 rotate(Vec2 v, f32 a) {
  const f32 c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Companion::Companion(unsigned seed) {
  rng.seed(seed, kRngSequence);
  reaction = 0.17f + 0.17f * rng.unit();
  turnRate = 5.5f + 3.5f * rng.unit();
  aimJitter = 0.018f + 0.022f * rng.unit();
  const f32 lean = 0.4f + 0.6f * rng.unit();
  sideBias = rng.below(100) < 50 ? lean : -lean;
  strafeSign = rng.below(100) < 50 ? 1.0f : -1.0f;
  slack = 16.0f + 18.0f * rng.unit();
  leadFactor = 0.55f + 0.45f * rng.unit();
}

Vec2 Companion::formationSlot(const Map& map, PlayerClass role, Vec2 anchor, int index, int count, int order) const {
  int f = std::max(count, 1);
  int h = std::clamp(index, 0, f - 1);
  RoleShape shape;
  switch (role) {
    case PlayerClass::Tank: shape = {1.4f, 0.0f, 115.0f}; break;
    case PlayerClass::Healer: shape = {1.6f, kPi, 125.0f}; break;
    default: {
      // DPS split over both flanks, alternating, so neighbours in id order
      // stand on opposite sides.
      const bool first = count > 1 ? h % 2 == 0 : sideBias > 0;
      const int firstSize = (f + 1) / 2;
      shape = {1.3f, first ? 1.9f : -1.9f, 90.0f};
      h /= 2;
      f = std::max(first ? firstSize : f - firstSize, 1);
      break;
    }
  }

  int start = 0;  // first index on the chosen ring
  f32 ringRadius = shape.radius;
  int room = 1;
  for (int ring = 0; ring < kRings; ++ring) {
    ringRadius = shape.radius + kRingGap * static_cast<f32>(ring);
    room = static_cast<int>(std::floor(shape.spread * ringRadius / kSlotArc)) + 1;
    if (ring == kRings - 1 || h < start + room) break;
    start += room;
  }
  const int k = std::min(f - start, room);
  const f32 step = k >= 2 ? std::min(shape.spread / static_cast<f32>(k - 1), 1.15f * kSlotArc / ringRadius) : 0.0f;
  const f32 place = static_cast<f32>(h - start) - static_cast<f32>(k - 1) / 2.0f;  // from the ring's middle
  const f32 angle = shape.base + place * step + 0.12f * sideBias;
  const Vec2 slot = anchor + ringRadius * rotate(facing, angle);

  auto usable = [&](Vec2 p) { return !map.circleBlocked(p, kBodyRadius) && !map.raycast(anchor, p, nullptr, true); };
  if (usable(slot)) return slot;
  const Vec2 reach = slot - anchor;
  // Pulled in, then a column in front of (TANK) or behind the leader.
  const Vec2 column = role == PlayerClass::Tank ? anchor + (70.0f + 34.0f * static_cast<f32>(h)) * facing
                                                : anchor - (55.0f + 34.0f * static_cast<f32>(order)) * facing;
  for (const Vec2 p : {anchor + 0.75f * reach, column, anchor + 0.5f * reach, anchor + 0.3f * reach})
    if (usable(p)) return p;
  return anchor;
}

Vec2 Companion::routeTo(const Map& map, Vec2 from, Vec2 to) {
  if (map.raycast(from, to, nullptr, true)) {
    const int col = tileOf(to.x), row = tileOf(to.y);
    const int goal = map.inside(col, row) ? map.index(col, row) : -1;
    const bool foreign = route.dist.size() != map.tiles.size();
    if (foreign || (routeAge > kRouteMinAge && (goal != route.goal || routeAge > kRouteStale))) {
      route.build(map, goal);
      routeAge = 0;
    }
    const Vec2 d = route.dir(map, from);
    if (lengthSq(d) > 0) return d;
  }
  const Vec2 d = to - from;
  const f32 len = length(d);
  return len <= 1e-6f ? Vec2{} : d / len;
}

std::string botName(int k) { return std::string("Bot ") + kBotNames[((k % kMaxBots) + kMaxBots) % kMaxBots]; }

u32 botSeed(u32 worldSeed, int k) { return mixSeed(worldSeed, kBotSeedBase + static_cast<u32>(k)); }

void addBots(World& world, std::vector<BotSlot>& bots, int count) {
  for (int k = 0; k < count; ++k) {
    const u16 id = world.addPlayer(botName(k), PlayerClass::Dps);
    world.player(id)->automatic = 1;
    bots.push_back({id, Companion(botSeed(world.config.seed, k)), 0});
  }
}

bool isBot(const std::vector<BotSlot>& bots, u16 playerId) {
  return std::any_of(bots.begin(), bots.end(), [playerId](const BotSlot& b) { return b.playerId == playerId; });
}

void assignBotRoles(World& world, std::vector<BotSlot>& bots, int reservedClass) {
  bool tankTaken = reservedClass == idx(PlayerClass::Tank);
  bool healerTaken = reservedClass == idx(PlayerClass::Healer);
  for (const Player& p : world.players) {
    if (isBot(bots, p.id)) continue;
    tankTaken = tankTaken || p.wantedClass == PlayerClass::Tank;
    healerTaken = healerTaken || p.wantedClass == PlayerClass::Healer;
  }
  for (const BotSlot& slot : bots) {
    Player* p = world.player(slot.playerId);
    if (!p) continue;
    const PlayerClass role = !tankTaken ? PlayerClass::Tank : !healerTaken ? PlayerClass::Healer : PlayerClass::Dps;
    p->wantedClass = role;
    // A bot in the wrong support role steps down; rebalancing lifts it into
    // its new one where that is open.
    if (p->playerClass != PlayerClass::Dps && p->playerClass != role) world.setClass(*p, PlayerClass::Dps);
    tankTaken = true;
    healerTaken = healerTaken || role != PlayerClass::Tank;
  }
  world.rebalanceClasses();
}

void driveBots(World& world, std::vector<BotSlot>& bots, Snapshot& snap) {
  for (BotSlot& slot : bots) {
    const Player* self = world.player(slot.playerId);
    if (!self) continue;
    const Player* leader = nullptr;
    f64 best = 0;
    for (const Player& p : world.players) {
      if (isBot(bots, p.id)) continue;
      const f64 d = static_cast<f64>(distSq(p.move.pos, self->move.pos)) + (p.alive ? 0.0 : kDeadLeaderPenalty);
      if (!leader || d < best) {
        leader = &p;
        best = d;
      }
    }
    Companion& brain = slot.brain;
    brain.leaderId = leader ? leader->id : 0;
    brain.leaderPos = leader ? leader->move.pos : Vec2{};
    brain.leaderAim = leader ? leader->aim : 0.0f;

    buildSnapshot(world, slot.playerId, snap, kViewRadius);
    PlayerInput input = brain.think(world.map, snap);
    input.seq = ++slot.inputSeq;
    world.pushInput(slot.playerId, input);
  }
}

}  // namespace zor

// Companion bots: players of the server's world whose input comes from a
// seeded personality that reads only its own snapshot, follows the nearest
// human in formation and takes the roles the humans leave open.
#pragma once

#include <string>
#include <vector>

#include "core/world.h"
#include "net/path_field.h"
#include "net/snapshot.h"

namespace zor {

inline constexpr int kMaxBots = 15;

struct Companion {
  // Draws the traits; every later random decision comes from rng too.
  explicit Companion(unsigned seed);

  Rng rng;
  // Written by driveBots before each think; leaderId 0 for none.
  u16 leaderId = 0;
  Vec2 leaderPos;
  f32 leaderAim = 0;

  // Traits, fixed at construction.
  f32 reaction = 0;  // base of every delay, seconds
  f32 turnRate = 0;
  f32 aimJitter = 0;
  f32 sideBias = 0;  // sign: preferred side; size: how far it leans

  // Enemy ids, -1 for none (wide enough for every u16 id).
  i32 candidateId = -1;
  i32 targetId = -1;
  f32 candidateTime = 0;
  f32 switchDelay = 0;
  i32 trackedId = -1;
  Vec2 trackedPos;
  Vec2 trackedVel;
  f32 leadFactor = 0;  // trait

  f32 aim = 0;
  f32 aimOffset = 0;
  f32 jitterGoal = 0;
  f32 jitterTimer = 0;
  bool started = false;

  Vec2 plannedMove;
  Vec2 steer;
  Vec2 slotPos;
  Vec2 facing{1, 0};
  Vec2 prevLeaderPos;
  Vec2 leaderHeading;
  Vec2 leaderVel;
  f32 speedScale = 1;
  f32 strafeSign = 1;  // its first value is a trait
  f32 strafeTimer = 0;
  f32 pauseTimer = 0;
  f32 slack = 0;  // trait: formation point counts as reached within this

  i32 replanTicks = 0;
  i32 roleIndex = 0;
  i32 roleCount = 1;

  f32 burstTimer = 0.8f;
  f32 burstPause = 0;
  f32 dashDelay = -1;  // negative: no dash planned
  f32 dashGap = 0;
  f32 abilityTimer = -1;  // negative: not armed
  Vec2 dashDir;

  PathField route;
  u32 levelSerial = 0;
  i32 routeAge = 0;
  Vec2 stuckAnchor;
  i32 stuckTicks = 0;
  i32 unstickTicks = 0;
  Vec2 unstickDir;

  // The bot's place around anchor: index among count bots of its role,
  // order among every bot and human near the leader.
  Vec2 formationSlot(const Map& map, PlayerClass role, Vec2 anchor, int index, int count, int order) const;
  // A unit direction from from towards to, routed round walls; zero when
  // they coincide.
  Vec2 routeTo(const Map& map, Vec2 from, Vec2 to);
  // The input of one tick, from the bot's own snapshot; seq and target are 0.
  PlayerInput think(const Map& map, const Snapshot& snap);
};

// One bot of the server.
struct BotSlot {
  u16 playerId = 0;
  Companion brain;
  u32 inputSeq = 0;  // of the last input pushed
};

// "Bot Ada" .. "Bot Jo", repeating after 15.
std::string botName(int k);
// The seed of bot k of a world.
u32 botSeed(u32 worldSeed, int k);
// Adds count bots to the world, marked automatic, as DPS; roles come from
// assignBotRoles afterwards.
void addBots(World& world, std::vector<BotSlot>& bots, int count);

bool isBot(const std::vector<BotSlot>& bots, u16 playerId);

// Gives the bots the TANK and HEALER roles that no human wants;
// reservedClass (a PlayerClass, or -1) counts as wanted by a human about to
// join.
void assignBotRoles(World& world, std::vector<BotSlot>& bots, int reservedClass);

// One input per bot into the world: picks each bot's leader, rebuilds snap
// as that bot's view and lets it think. Call right before World::step.
void driveBots(World& world, std::vector<BotSlot>& bots, Snapshot& snap);

}  // namespace zor

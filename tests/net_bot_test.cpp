/*
 * Drives Bot::think directly. Each test builds a world through test::Arena, takes the snapshot a
 * client would get within kViewRadius, and checks the PlayerInput and the bot's own fields that
 * come back. The last test runs the bot in a headless LocalSession for five minutes, twice with
 * one seed. It then compares digests of events and end state, so any nondeterminism in the bot or
 * the simulation shows as a mismatch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "net/bot.h"
#include "net/local_session.h"
#include "tests/digest.h"
#include "tests/world_arena.h"

namespace zor {
namespace {

using test::Arena;
using test::Digest;

// The arena's one room is also the boss room, so the bot has a goal.
Arena bossArena() {
  // Without a boss room the bot has no goal and stands still, as the first test shows by setting
  // it to -1.
  Arena a = test::room();
  a.w.map.bossRoom = 0;
  return a;
}

// The view a remote client would receive for player `id`, limited to kViewRadius.
Snapshot viewOf(const World& w, u16 id) { return buildSnapshot(w, id, kViewRadius); }

// Turns the wire-encoded aim back into a unit vector, so aim can be checked by direction with a
// tolerance.
Vec2 aimOf(const PlayerInput& in) {
  const f32 a = angleFromWire(in.aim);
  return {std::cos(a), std::sin(a)};
}

TEST(Bot, DeadOrGoallessBotStandsStill) {
  Arena a = bossArena();
  const u16 id = a.add(PlayerClass::Dps, {200, 200});
  a.enemy({300, 200}, 10);
  // A dead bot returns an all-zero input. The strafe timer preset to 7 and the empty distance
  // field show that it also changed no state and built no path field, leaving only the tick count
  // to move.
  a.player(id).alive = 0;
  Bot bot;
  bot.strafeTimer = 7;
  const PlayerInput in = bot.think(a.w.map, viewOf(a.w, id));
  EXPECT_EQ(in.moveX, 0);
  EXPECT_EQ(in.aim, 0);
  EXPECT_EQ(in.buttons, 0);
  EXPECT_EQ(in.weaponSlot, kNoWeaponSlot);
  EXPECT_EQ(bot.ticks, 1u);
  EXPECT_EQ(bot.strafeTimer, 7) << "nothing but the tick counter moves";
  EXPECT_TRUE(bot.field.dist.empty());

  a.player(id).alive = 1;
  // Alive again but with no boss room: still no buttons, and the tick counter keeps counting.
  a.w.map.bossRoom = -1;
  EXPECT_EQ(bot.think(a.w.map, viewOf(a.w, id)).buttons, 0);
  EXPECT_EQ(bot.ticks, 2u);
}

TEST(Bot, PrefersAHealerUpToAboutThreeTimesFarther) {
  struct Case {
    f32 healerAt;
    bool healerChosen;
  };
  // A Scout sits 100 below. A healer at 300 (three times as far) still wins the aim, and one at
  // 330 does not.
  for (const Case c : {Case{300, true}, Case{330, false}}) {
    Arena a = bossArena();
    const u16 id = a.add(PlayerClass::Dps, {100, 100});
    a.enemy({100, 200}, 10);  // a Scout 100 below
    a.enemy({100 + c.healerAt, 100}, 10, 12, EnemyKind::Healer);
    Bot bot;
    const PlayerInput in = bot.think(a.w.map, viewOf(a.w, id));
    EXPECT_TRUE(in.buttons & button::kFire);
    const Vec2 aim = aimOf(in);
    EXPECT_NEAR(aim.x, c.healerChosen ? 1 : 0, 1e-3f) << c.healerAt;
    EXPECT_NEAR(aim.y, c.healerChosen ? 0 : 1, 1e-3f) << c.healerAt;
  }
}

TEST(Bot, HeavyWeaponsForToughTargets) {
  Arena a = bossArena();
  const u16 id = a.add(PlayerClass::Dps, {100, 100});
  Player& p = a.player(id);
  // The player owns every weapon and has railgun ammo. A Tank draws a switch to the railgun slot,
  // holding it already gives kNoWeaponSlot, and a Gunner draws the rifle.
  p.weaponMask = 0xff;
  p.ammo[idx(WeaponId::Railgun)] = 3;
  const u16 tank = a.enemy({400, 100}, 10, 20, EnemyKind::Tank);
  Bot bot;
  EXPECT_EQ(bot.think(a.w.map, viewOf(a.w, id)).weaponSlot, idx(WeaponId::Railgun));
  p.weapon = WeaponId::Railgun;
  EXPECT_EQ(bot.think(a.w.map, viewOf(a.w, id)).weaponSlot, kNoWeaponSlot) << "already in hand";
  a.w.enemy(tank)->kind = EnemyKind::Gunner;
  EXPECT_EQ(bot.think(a.w.map, viewOf(a.w, id)).weaponSlot, idx(WeaponId::Rifle));
}

TEST(Bot, DodgesAndEscapesOnlyWhileTheDashIsReady) {
  Arena a = bossArena();
  const u16 id = a.add(PlayerClass::Dps, {300, 200});
  // An enemy shot 100 units left of the player, flying straight at it at 300 per second, is a
  // third of a second from hitting: the bot dashes. With a 0.3 cooldown it does not.
  a.w.bullets.push_back({});
  Bullet& b = a.w.bullets.back();
  b.kind = BulletKind::EnemyShot;
  b.pos = {200, 200};
  b.vel = {300, 0};
  Bot bot;
  EXPECT_TRUE(bot.think(a.w.map, viewOf(a.w, id)).buttons & button::kDash);
  a.player(id).move.dashCooldown = 0.3f;
  EXPECT_FALSE(bot.think(a.w.map, viewOf(a.w, id)).buttons & button::kDash);

  a.w.bullets.clear();
  // Two enemies within about ten units of the body, while the 0.3 cooldown is still set, bring no
  // dash. Clearing the cooldown makes it escape.
  a.enemy({310, 200}, 10);
  a.enemy({290, 205}, 10);
  EXPECT_FALSE(bot.think(a.w.map, viewOf(a.w, id)).buttons & button::kDash);
  a.player(id).move.dashCooldown = 0;
  EXPECT_TRUE(bot.think(a.w.map, viewOf(a.w, id)).buttons & button::kDash) << "two enemies at its body";
}

// The two bots play different classes at different places, yet share the same strafe side every
// tick, so the side depends only on the tick count. The first flip comes on tick 1, and later
// flips are 40 to 71 ticks apart.
TEST(Bot, StrafeSideFlipsByTheTickCounterAlone) {
  Arena a = bossArena();
  Arena b = bossArena();
  const u16 ida = a.add(PlayerClass::Dps, {100, 100});
  const u16 idb = b.add(PlayerClass::Tank, {600, 250});
  Bot one, two;
  std::vector<u32> flips;
  f32 side = one.strafe;
  for (int i = 0; i < 600; ++i) {
    one.think(a.w.map, viewOf(a.w, ida));
    two.think(b.w.map, viewOf(b.w, idb));
    EXPECT_EQ(one.strafe, two.strafe);
    if (one.strafe != side) flips.push_back(one.ticks);
    side = one.strafe;
  }
  ASSERT_GT(flips.size(), 8u);
  EXPECT_EQ(flips[0], 1u);
  for (std::size_t i = 1; i < flips.size(); ++i) {
    EXPECT_GE(flips[i] - flips[i - 1], 40u);
    EXPECT_LE(flips[i] - flips[i - 1], 71u);
  }
}

TEST(Bot, GivesUpAPickupItCannotReachUntilTheNextLevel) {
  Arena a(
      {
      "##########",
      "#........#",
      "#....###.#",
      "#....#.#.#",
      "#....###.#",
      "##########",
      });
  a.w.map.rooms[0].type = RoomType::Boss;
  a.w.map.bossRoom = 0;
  const u16 id = a.add(PlayerClass::Dps, {60, 100});
  // A buff sealed in the wall ring: wanted, near, and out of reach.
  const u16 buff = a.w.spawnPickup(PickupKind::Buff, 0, tileCentre(6, 3), false).id;
  Bot bot;
  Snapshot view = viewOf(a.w, id);
  // Calls 1 and 2 set the chase. Calls 3 to 902 keep it, and on call 903 the buff moves to
  // `ignored` and the chase turns elsewhere.
  bot.think(a.w.map, view);  // notices the level: a fresh start
  bot.think(a.w.map, view);
  ASSERT_EQ(bot.chase, buff);
  for (int i = 0; i < 900; ++i) bot.think(a.w.map, view);
  EXPECT_EQ(bot.chase, buff);
  EXPECT_EQ(bot.ignored, 0);
  bot.think(a.w.map, view);
  EXPECT_EQ(bot.ignored, buff);
  EXPECT_NE(bot.chase, buff);
  // Bumping the level serial looks like a new level to the bot, which clears the ignored pickup.
  view.levelSerial += 1;
  bot.think(a.w.map, view);
  EXPECT_EQ(bot.ignored, 0) << "a new level forgets";
}

TEST(Bot, SupportsUseTheirAbility) {
  Arena a = bossArena();
  const u16 healer = a.add(PlayerClass::Healer, {100, 100});
  const u16 hurt = a.add(PlayerClass::Dps, {100, 300});
  a.add(PlayerClass::Dps, {400, 100});
  // The hurt ally at 30% health is straight below the healer, so aiming at it gives aim.y = 1. The
  // ally to the right has full health.
  a.player(hurt).hp = a.player(hurt).maxHp() * 0.3f;
  Bot bot;
  PlayerInput in = bot.think(a.w.map, viewOf(a.w, healer));
  EXPECT_TRUE(in.buttons & button::kAbility);
  EXPECT_NEAR(aimOf(in).y, 1, 1e-3f) << "aims at the weakest ally";

  a.player(hurt).hp = a.player(hurt).maxHp();
  EXPECT_FALSE(bot.think(a.w.map, viewOf(a.w, healer)).buttons & button::kAbility);
  // With 20 energy the ability stays off, even with the ally down to 1 health.
  a.player(healer).energy = 20;
  a.player(hurt).hp = 1;
  EXPECT_FALSE(bot.think(a.w.map, viewOf(a.w, healer)).buttons & button::kAbility) << "too little energy";
}

// What the client does with the bot's input each frame.
InputSample sampleFrom(const PlayerInput& in) {
  // The wire's stick values are divided by 127. A diagonal such as (127, 127) has length √2 and is
  // scaled back to about 0.707 per axis, so it is no faster than straight movement.
  InputSample s;
  s.moveX = in.moveX / 127.0f;
  s.moveY = in.moveY / 127.0f;
  const f32 len = std::sqrt(s.moveX * s.moveX + s.moveY * s.moveY);
  if (len > 1) {
    s.moveX /= len;
    s.moveY /= len;
  }
  s.aim = angleFromWire(in.aim);
  s.fire = in.buttons & button::kFire;
  s.dash = (in.buttons & button::kDash) != 0;
  s.ability = (in.buttons & button::kAbility) != 0;
  // kNoWeaponSlot becomes -1, meaning no switch requested.
  s.weaponSlot = in.weaponSlot == kNoWeaponSlot ? -1 : in.weaponSlot;
  return s;
}

// furthestOnPath starts at -1 for "no room entered yet"; events and state hold the final digest
// values.
struct DemoResult {
  u64 events = 0;
  u64 state = 0;
  int roomsVisited = 0;
  int furthestOnPath = -1;
  int kills = 0;
  int level = 1;
};

// A headless demo game: the bot plays a local session one frame per tick.
DemoResult playDemo(u32 seed, int frames) {
  WorldConfig cfg;
  cfg.seed = seed;
  LocalSession s(cfg, "Demo");
  Bot bot;
  Digest events;
  DemoResult r;
  std::vector<bool> visited;
  for (int f = 0; f < frames; ++f) {
    // Each frame the bot thinks on the current view, its input goes through sampleFrom, and the
    // session steps one kDt.
    s.update(kDt, sampleFrom(bot.think(s.map(), s.view())));
    for (const Event& e : s.takeEvents()) events.event(e);
    const Snapshot& v = s.view();
    // The room count is read each frame, so the visited flags follow the size of the current map.
    visited.resize(s.map().rooms.size());
    // A negative room means the player stands outside any room, which counts toward nothing.
    const int room = s.map().roomAt(v.self.move.pos);
    if (room >= 0 && !visited[room]) {
      visited[room] = true;
      r.roomsVisited += 1;
      r.furthestOnPath = std::max(r.furthestOnPath, s.map().rooms[room].pathIndex);
    }
  }
  // The state digest covers the tick, the RNG state, the player's position, health and score, and
  // every enemy position. Any drift in the simulation changes it.
  const Player& p = *s.world.player(s.ownId);
  Digest state;
  state.value(s.world.tick);
  state.value(s.world.rng.state);
  state.value(p.move.pos);
  state.value(p.hp);
  state.value(p.score);
  for (const Enemy& e : s.world.enemies) state.value(e.pos);
  r.events = events.h;
  r.state = state.h;
  r.kills = p.kills;
  r.level = s.world.level;
  return r;
}

TEST(Bot, PlaysFiveMinutesOfADemoAndReplaysIt) {
  // 5 × 60 × 60 = 18000 frames, the five minutes in the name at 60 frames each second.
  constexpr int kFrames = 5 * 60 * 60;
  const DemoResult a = playDemo(2024, kFrames);
  EXPECT_GE(a.roomsVisited, 3) << "leaves the start room";
  EXPECT_GE(a.furthestOnPath, 2);
  EXPECT_GE(a.kills, 10);
  EXPECT_GE(a.level, 2) << "clears the first level";
  // The same seed must replay to identical event and state digests.
  const DemoResult b = playDemo(2024, kFrames);
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.state, b.state);
}

}  // namespace
}  // namespace zor

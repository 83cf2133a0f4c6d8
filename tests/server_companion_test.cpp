/*
 * Checks the bot brain: seeded traits, how bots are named and seeded from the world, which roles
 * they take beside humans, whom `driveBots` picks as leader, where `formationSlot` puts each role,
 * and when `routeTo` walks straight or builds a distance field. Each test builds its own `Arena`
 * from `test::room()` or its own `Map` from the test helpers, so no state passes between tests.
 * The two `Formation` tests share the `Placement` anchor and open hall. Only public fields and
 * free functions are checked, so the expected numbers here pin down the behaviour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "server/companion.h"
#include "tests/companion_fixture.h"
#include "tests/world_arena.h"

namespace zor {
namespace {

using test::Arena;

// Two brains from one seed must match in every trait. The loop then draws 2000 brains from
// `botSeed(7, k)` and checks that each trait stays in its range, that the start values are set,
// and that the signs come out roughly even.
TEST(Companion, SameSeedSameTraitsAndEveryTraitInItsRange) {
  const Companion a(12345), b(12345);
  EXPECT_EQ(a.reaction, b.reaction);
  EXPECT_EQ(a.turnRate, b.turnRate);
  EXPECT_EQ(a.aimJitter, b.aimJitter);
  EXPECT_EQ(a.sideBias, b.sideBias);
  EXPECT_EQ(a.strafeSign, b.strafeSign);
  EXPECT_EQ(a.slack, b.slack);
  EXPECT_EQ(a.leadFactor, b.leadFactor);
  // Equal generator state means every later draw of the two brains also matches, not just the
  // traits drawn so far.
  EXPECT_EQ(a.rng.state, b.rng.state) << "and the same draws afterwards";

  int leftLeaning = 0, leftStrafing = 0;
  bool anyDiffers = false;
  for (u32 k = 0; k < 2000; ++k) {
    const Companion c(botSeed(7, static_cast<int>(k)));
    EXPECT_GE(c.reaction, 0.17f);
    EXPECT_LE(c.reaction, 0.34f);
    EXPECT_GE(c.turnRate, 5.5f);
    EXPECT_LE(c.turnRate, 9.0f);
    EXPECT_GE(c.aimJitter, 0.018f);
    EXPECT_LE(c.aimJitter, 0.04f);
    // `sideBias` is checked by its size, so it may be negative but never lies between -0.4 and
    // 0.4.
    EXPECT_GE(std::fabs(c.sideBias), 0.4f);
    EXPECT_LE(std::fabs(c.sideBias), 1.0f);
    EXPECT_GE(c.slack, 16.0f);
    EXPECT_LE(c.slack, 34.0f);
    EXPECT_GE(c.leadFactor, 0.55f);
    EXPECT_LE(c.leadFactor, 1.0f);
    // `strafeSign` is exactly +1 or -1, never a scaled value.
    EXPECT_EQ(std::fabs(c.strafeSign), 1.0f);
    leftLeaning += c.sideBias < 0;
    leftStrafing += c.strafeSign < 0;
    // At least one of the 2000 reactions must differ from seed 12345's, so the traits really
    // depend on the seed.
    anyDiffers = anyDiffers || c.reaction != a.reaction;
    // Start values of the rest.
    EXPECT_EQ(c.targetId, -1);
    EXPECT_EQ(c.dashDelay, -1);
    EXPECT_EQ(c.abilityTimer, -1);
    EXPECT_EQ(c.burstTimer, 0.8f);
    EXPECT_EQ(c.facing, (Vec2{1, 0}));
    EXPECT_EQ(c.route.goal, -1);
  }
  EXPECT_TRUE(anyDiffers);
  // 900 to 1100 negatives out of 2000 allows about five percent either side of an even split, for
  // both `sideBias` and `strafeSign`.
  EXPECT_GT(leftLeaning, 900);
  EXPECT_LT(leftLeaning, 1100);
  EXPECT_GT(leftStrafing, 900);
  EXPECT_LT(leftStrafing, 1100);
}

// Names come from a table that wraps: index 15 gives the same name as index 0. `addBots` with
// `kMaxBots` must give 15 bots, each named and seeded by its index.
TEST(Companion, BotsAreNamedFromTheTableAndSeededFromTheWorld) {
  EXPECT_EQ(botName(0), "Bot Ada");
  EXPECT_EQ(botName(1), "Bot Kai");
  EXPECT_EQ(botName(14), "Bot Jo");
  EXPECT_EQ(botName(15), "Bot Ada");
  EXPECT_EQ(botSeed(0x01020304, 2), fold32(splitmix64(0x0102030400000B09ULL)));
  EXPECT_NE(botSeed(1, 0), botSeed(2, 0));

  Arena a = test::room();
  a.w.config.seed = 77;
  std::vector<BotSlot> bots;
  addBots(a.w, bots, kMaxBots);
  ASSERT_EQ(bots.size(), 15u);
  for (int k = 0; k < kMaxBots; ++k) {
    const Player* p = a.w.player(bots[k].playerId);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, botName(k));
    EXPECT_TRUE(p->automatic);
    EXPECT_EQ(p->wantedClass, PlayerClass::Dps);
    EXPECT_EQ(bots[k].inputSeq, 0u);
    // Each bot's brain is seeded with `botSeed` of the world's seed (77) and its index, so a world
    // seed replays the same bots.
    EXPECT_EQ(bots[k].brain.reaction, Companion(botSeed(77, k)).reaction);
    EXPECT_TRUE(isBot(bots, p->id));
  }
  // A player added straight to the arena is not in the bot list, so `isBot` is false for it.
  EXPECT_FALSE(isBot(bots, a.add(PlayerClass::Dps, {100, 100})));
}

// `humanWants` is a class index, or -1 for no human. `roles` lists the class each bot should end
// with, in bot order. With no human, bots fill Tank, then Healer, then DPS. A human's class is
// skipped, so a human Tank leaves the two bots Healer and DPS.
TEST(Companion, BotsTakeTheSupportRolesNoHumanWants) {
  constexpr PlayerClass D = PlayerClass::Dps, T = PlayerClass::Tank, H = PlayerClass::Healer;
  struct Case {
    int humanWants;  // -1: no human
    int bots;
    std::vector<PlayerClass> roles;
  };
  const Case cases[] = {
      {idx(T), 2, {H, D}},
      {idx(D), 3, {T, H, D}},
      {idx(H), 3, {T, D, D}},
      {-1, 2, {T, H}},
      {-1, 1, {T}},
  };
  for (const Case& c : cases) {
    Arena a = test::room();
    std::vector<BotSlot> bots;
    addBots(a.w, bots, c.bots);
    // The first call takes no reservation, so the bots start with the roles they would take alone.
    assignBotRoles(a.w, bots, -1);
    if (c.humanWants >= 0) {
      // A joining human: its class is reserved before it is added.
      const PlayerClass wants = static_cast<PlayerClass>(c.humanWants);
      // Passing the human's class makes the bot holding it give it up before `addPlayer`, so the
      // human gets the class it asked for.
      assignBotRoles(a.w, bots, c.humanWants);
      const u16 human = a.w.addPlayer("human", wants);
      EXPECT_EQ(a.w.player(human)->playerClass, wants) << c.humanWants;
      assignBotRoles(a.w, bots, -1);
    }
    for (int k = 0; k < c.bots; ++k) {
      const Player& p = *a.w.player(bots[k].playerId);
      // Both the current class and the wanted class must follow the role, so a later call does not
      // undo it.
      EXPECT_EQ(p.playerClass, c.roles[k]) << c.humanWants << " bot " << k;
      EXPECT_EQ(p.wantedClass, c.roles[k]) << c.humanWants << " bot " << k;
    }
  }
}

// Once the human Tank leaves, a second `assignBotRoles` moves bot 0 from Healer back to Tank and
// bot 1 from DPS up to Healer.
TEST(Companion, BotsTakeBackTheTankWhenItsHumanLeaves) {
  Arena a = test::room();
  std::vector<BotSlot> bots;
  addBots(a.w, bots, 2);
  assignBotRoles(a.w, bots, idx(PlayerClass::Tank));
  const u16 human = a.w.addPlayer("human", PlayerClass::Tank);
  ASSERT_EQ(a.w.player(bots[0].playerId)->playerClass, PlayerClass::Healer);
  // This clears the events from setup, so the count below sees only the changes after the human
  // leaves.
  a.w.takeEvents();

  a.w.removePlayer(human);
  assignBotRoles(a.w, bots, -1);
  EXPECT_EQ(a.w.player(bots[0].playerId)->playerClass, PlayerClass::Tank);
  EXPECT_EQ(a.w.player(bots[1].playerId)->playerClass, PlayerClass::Healer);
  int changes = 0;
  for (const Event& e : a.w.takeEvents()) changes += e.kind == EventKind::ClassChanged;
  EXPECT_EQ(changes, 3) << "the HEALER steps down to DPS, then both rise into their new roles";
}

// With no human, the leader id stays 0 at the zero position. The dead human at (120,100) is
// nearest bot 0 but is skipped. `near` at (500,120) is about 400 from bot 0 and 102 from bot 1,
// while `far` is about 632 and 224 away, so both bots follow `near`.
TEST(Companion, FollowsTheNearestLivingHuman) {
  Arena a = test::room();
  std::vector<BotSlot> bots;
  addBots(a.w, bots, 2);
  a.w.player(bots[0].playerId)->move.pos = {100, 100};
  a.w.player(bots[1].playerId)->move.pos = {600, 100};
  Snapshot snap;

  driveBots(a.w, bots, snap);
  EXPECT_EQ(bots[0].brain.leaderId, 0) << "no human";
  EXPECT_EQ(bots[0].brain.leaderPos, (Vec2{}));

  const u16 dead = a.add(PlayerClass::Dps, {120, 100});
  const u16 far = a.add(PlayerClass::Dps, {700, 300});
  const u16 near = a.add(PlayerClass::Dps, {500, 120});
  a.player(far).aim = 1.25f;
  a.player(dead).alive = 0;
  driveBots(a.w, bots, snap);
  EXPECT_EQ(bots[0].brain.leaderId, near) << "the dead one is nearer";
  EXPECT_EQ(bots[0].brain.leaderPos, (Vec2{500, 120}));
  EXPECT_EQ(bots[1].brain.leaderId, near);

  // `near` now stands on `far`'s spot, so both are the same distance away. `far` was added first
  // and wins the tie, and its aim of 1.25 is copied into `leaderAim`.
  a.player(near).move.pos = {700, 300};
  driveBots(a.w, bots, snap);
  EXPECT_EQ(bots[1].brain.leaderId, far) << "ties keep the earlier player";
  EXPECT_EQ(bots[1].brain.leaderAim, 1.25f);

  // With every human dead, bot 0 falls back to a dead one. Here that is `dead`, the nearest of the
  // three.
  a.player(near).alive = a.player(far).alive = 0;
  driveBots(a.w, bots, snap);
  EXPECT_EQ(bots[0].brain.leaderId, dead) << "a dead human when no human lives";

  // Four drives, four inputs numbered from 1; the buffer was last built for
  // the last bot.
  const Player& p = *a.w.player(bots[1].playerId);
  // Each `driveBots` call pushes one input per bot and raises `inputSeq` by one, so four calls
  // give four inputs and sequence 4. The shared `snap` is left holding the last bot's view.
  EXPECT_EQ(p.inputs.size(), 4);
  EXPECT_EQ(bots[1].inputSeq, 4u);
  EXPECT_EQ(snap.selfId, bots[1].playerId);
}

// Shared setup for the `Formation` tests: an anchor inside a 30 by 30 open hall. The tests expect
// exact ring radii and sides here, so none of these slots may fall back.
struct Placement {
  Vec2 anchor{600, 600};
  Map map = test::openHall(30, 30);
};

// With the default facing along +x, the two sides are split by y. Each of the 10 DPS slots must
// lie on the inner ring (90) or the outer ring (136), with 3 inner and 2 outer on each side.
TEST(Formation, TenDpsFillTwoRingsOnEachSide) {
  Placement f;
  Companion c(3);
  c.sideBias = 0.5f;
  int side[2][2] = {};  // [left/right][ring]
  for (int i = 0; i < 10; ++i) {
    const Vec2 slot = c.formationSlot(f.map, PlayerClass::Dps, f.anchor, i, 10, i);
    const f32 r = length(slot - f.anchor);
    // Any other distance gives ring -1, and the `ASSERT` below stops the test, naming the slot and
    // its radius.
    const int ring = std::fabs(r - 90) < 0.01f ? 0 : std::fabs(r - 136) < 0.01f ? 1 : -1;
    ASSERT_GE(ring, 0) << i << " at " << r;
    ++side[slot.y > f.anchor.y ? 0 : 1][ring];
  }
  EXPECT_EQ(side[0][0], 3);
  EXPECT_EQ(side[0][1], 2);
  EXPECT_EQ(side[1][0], 3);
  EXPECT_EQ(side[1][1], 2);
}

// With facing set to +y, the Tank stands 115 away at the facing angle plus 0.06 rad, and the
// Healer stands 125 away behind. A lone DPS takes the side `sideBias` picks, and a negative bias
// flips it. With two DPS, index 0 is still on the left and index 1 on the right under this bias.
TEST(Formation, RolesHaveTheirPlaces) {
  Placement f;
  Companion c(3);
  c.sideBias = 0.5f;
  c.facing = {0, 1};
  const Vec2 tank = c.formationSlot(f.map, PlayerClass::Tank, f.anchor, 0, 1, 0);
  EXPECT_NEAR(length(tank - f.anchor), 115, 0.01f);
  EXPECT_NEAR(std::atan2(tank.y - f.anchor.y, tank.x - f.anchor.x), kPi / 2 + 0.06f, 1e-4f) << "ahead";
  const Vec2 healer = c.formationSlot(f.map, PlayerClass::Healer, f.anchor, 0, 1, 0);
  EXPECT_NEAR(length(healer - f.anchor), 125, 0.01f);
  EXPECT_LT(healer.y, f.anchor.y - 120) << "behind";
  // A lone DPS stands on the side it leans to; a second one on the other.
  const Vec2 lone = c.formationSlot(f.map, PlayerClass::Dps, f.anchor, 0, 1, 0);
  EXPECT_LT(lone.x, f.anchor.x);
  c.sideBias = -0.5f;
  EXPECT_GT(c.formationSlot(f.map, PlayerClass::Dps, f.anchor, 0, 1, 0).x, f.anchor.x);
  const Vec2 first = c.formationSlot(f.map, PlayerClass::Dps, f.anchor, 0, 2, 0);
  const Vec2 second = c.formationSlot(f.map, PlayerClass::Dps, f.anchor, 1, 2, 1);
  EXPECT_LT(first.x, f.anchor.x);
  EXPECT_GT(second.x, f.anchor.x);
  // Two tanks side by side on the ring, at most 60 units of arc apart.
  const Vec2 t0 = c.formationSlot(f.map, PlayerClass::Tank, f.anchor, 0, 2, 0);
  const Vec2 t1 = c.formationSlot(f.map, PlayerClass::Tank, f.anchor, 1, 2, 1);
  // Two Tanks sit 1.15 × 52 = 59.8 units of arc apart on the 115 ring, which is about 0.52 rad.
  // The straight distance between them is then 2 × 115 × sin(0.26), about 59.1.
  EXPECT_NEAR(length(t0 - t1), 2 * 115 * std::sin(1.15f * 52 / 115 / 2), 0.01f);
  // An index past the count is clamped.
  EXPECT_EQ(c.formationSlot(f.map, PlayerClass::Tank, f.anchor, 5, 2, 0), t1);
}

// Every role and index must give a slot where a body fits and that the anchor can see in a
// straight line. Where no ring slot fits, the slot falls back toward the leader.
TEST(Formation, BlockedSlotsFallBackTowardsTheLeader) {
  // A corridor one tile high: every ring slot is in the wall.
  Map m = test::openHall(20, 3);
  const Vec2 anchor{400, 60};
  Companion c(9);
  for (const PlayerClass role : {PlayerClass::Dps, PlayerClass::Tank, PlayerClass::Healer})
    for (int i = 0; i < 4; ++i) {
      const Vec2 slot = c.formationSlot(m, role, anchor, i, 4, i);
      EXPECT_FALSE(m.circleBlocked(slot, kBodyRadius)) << idx(role) << " " << i;
      EXPECT_FALSE(m.raycast(anchor, slot, nullptr, true)) << idx(role) << " " << i;
    }
  // Facing along the corridor: the tank's column ahead of the leader.
  const Vec2 column = c.formationSlot(m, PlayerClass::Tank, anchor, 1, 2, 0);
  EXPECT_NEAR(column.y, 60, 1e-3f);
  EXPECT_NEAR(column.x, 400 + 70 + 34, 1e-3f);
  // Boxed in on every side: the anchor itself.
  Map box = test::openHall(3, 3);
  // In a 3 by 3 box no slot fits, so the anchor itself is returned unchanged.
  EXPECT_EQ(c.formationSlot(box, PlayerClass::Healer, {60, 60}, 0, 1, 0), (Vec2{60, 60}));
}

// A clear line gives the unit direction and builds no field, and a zero-length move gives the zero
// vector. Across the wall, the goal becomes tile (10,1), the age resets to 0, and the step is a
// unit vector pointing mostly down (y above 0.5).
TEST(Routing, StraightWhenClearElseAroundTheWall) {
  const Map m = test::twoRooms();
  Companion c(1);
  const Vec2 d = c.routeTo(m, {60, 60}, {180, 60});
  EXPECT_EQ(d, (Vec2{1, 0}));
  EXPECT_TRUE(c.route.dist.empty()) << "no field for a clear line";
  EXPECT_EQ(c.routeTo(m, {60, 60}, {60, 60}), (Vec2{}));

  // From room 0 to room 1 past the wall: down towards the corridor row.
  const Vec2 from{100, 60}, to{420, 60};
  const Vec2 r = c.routeTo(m, from, to);
  EXPECT_EQ(c.route.goal, m.index(10, 1));
  EXPECT_EQ(c.routeAge, 0);
  EXPECT_NEAR(length(r), 1, 1e-5f);
  EXPECT_GT(r.y, 0.5f);

  // A moved goal is followed only after 12 thinks.
  c.routeAge = 11;
  c.routeTo(m, from, {500, 60});
  EXPECT_EQ(c.route.goal, m.index(10, 1));
  c.routeAge = 12;
  c.routeTo(m, from, {500, 60});
  EXPECT_EQ(c.route.goal, m.index(12, 1));
  // The same goal is refreshed after 40.
  c.routeAge = 40;
  c.routeTo(m, from, {500, 60});
  EXPECT_EQ(c.routeAge, 40);
  c.routeAge = 41;
  c.routeTo(m, from, {500, 60});
  EXPECT_EQ(c.routeAge, 0);
  // Another map: rebuilt at once.
  const Map other = test::openHall(8, 8);
  // Clear lines on the new map leave the old field alone, so its size still matches `m`. A wall
  // between the points forces a field sized to `walled`, rebuilt at age 1 because the map changed.
  c.routeAge = 1;
  c.routeTo(other, {60, 60}, {60, 60});
  c.routeTo(other, {60, 60}, {60, 61});
  EXPECT_EQ(c.route.dist.size(), m.tiles.size()) << "clear lines never touch the field";
  Map walled = other;
  walled.tiles[walled.index(3, 1)] = Tile::Wall;
  walled.tiles[walled.index(3, 2)] = Tile::Wall;
  c.routeTo(walled, {60, 60}, {200, 60});
  EXPECT_EQ(c.route.dist.size(), walled.tiles.size());
  EXPECT_EQ(c.routeAge, 0);
}

}  // namespace
}  // namespace zor

/*
 * Checks interpolateSnapshot, which fills out with a blend of an older and a newer snapshot at
 * fraction t. Rows are matched by id, and the output keeps the newer snapshot's rows in the newer
 * snapshot's order. Positions, angles, fuses and timers blend. A level change, a stage change, a
 * body move past a per-kind limit or a dead own player instead makes the newer value win outright.
 */
#include <gtest/gtest.h>

#include "net/snapshot.h"

namespace zor {
namespace {

SnapPlayer player(u16 id, Vec2 pos, f32 aim = 0) {
  SnapPlayer p;
  p.id = id;
  p.pos = pos;
  p.aim = aim;
  return p;
}

SnapEnemy enemy(u16 id, Vec2 pos, f32 facing = 0) {
  SnapEnemy e;
  e.id = id;
  e.pos = pos;
  e.facing = facing;
  return e;
}

EnvEvent env(u16 id, u8 stage, f32 timer) {
  EnvEvent e;
  e.id = id;
  e.kind = EnvKind::Meteor;
  e.stage = stage;
  e.timer = timer;
  return e;
}

Snapshot blend(const Snapshot& prev, const Snapshot& cur, f32 t) {
  Snapshot out;
  interpolateSnapshot(prev, cur, t, out);
  return out;
}

TEST(InterpolateSnapshot, GlideOrJumpByDistance) {
  struct Case {
    const char* name;
    f32 dx;
    bool player;
    f32 expectX;
  };
  // At t = 0.5 a glide lands halfway, so 249 gives 124.5, and a jump lands on the newer value. The
  // player limit therefore lies between 249 and 251 units, and the enemy limit between 199 and
  // 201.
  const Case cases[] = {
      {"player 249 glides", 249, true, 124.5f},
      {"player 251 jumps", 251, true, 251},
      {"enemy 199 glides", 199, false, 99.5f},
      {"enemy 201 jumps", 201, false, 201},
  };
  for (const Case& c : cases) {
    Snapshot prev, cur;
    if (c.player) {
      prev.players = {player(1, {0, 0})};
      cur.players = {player(1, {c.dx, 0})};
    } else {
      prev.enemies = {enemy(1, {0, 0})};
      cur.enemies = {enemy(1, {c.dx, 0})};
    }
    const Snapshot out = blend(prev, cur, 0.5f);
    const f32 x = c.player ? out.players[0].pos.x : out.enemies[0].pos.x;
    EXPECT_FLOAT_EQ(x, c.expectX) << c.name;
  }
}

TEST(InterpolateSnapshot, TimeIsClampedToTheTwoSnapshots) {
  Snapshot prev, cur;
  prev.players = {player(1, {0, 0})};
  cur.players = {player(1, {100, 40})};
  prev.bullets = {{5, 0, {10, 10}, {1, 1}}};
  cur.bullets = {{5, 0, {410, 10}, {2, 2}}};
  // t is held to 0..1, so -3 and 7 give exactly the older and the newer positions.
  EXPECT_EQ(blend(prev, cur, -3).players[0].pos, (Vec2{0, 0}));
  EXPECT_EQ(blend(prev, cur, 7).players[0].pos, (Vec2{100, 40}));
  // The bullet moves 400 units, past both body limits, yet still glides: 10 + 0.25 * 400 = 110.
  // Its velocity is the newer (2, 2), not a blend.
  const Snapshot mid = blend(prev, cur, 0.25f);
  EXPECT_EQ(mid.bullets[0].pos, (Vec2{110, 10})) << "bullets glide however far they went";
  EXPECT_EQ(mid.bullets[0].vel, (Vec2{2, 2}));
}

TEST(InterpolateSnapshot, ALevelChangeGivesTheNewerSnapshot) {
  Snapshot prev, cur;
  prev.levelSerial = 1;
  cur.levelSerial = 2;
  prev.players = {player(1, {0, 0})};
  cur.players = {player(1, {100, 0})};
  prev.self.alive = cur.self.alive = true;
  cur.self.move.pos = {50, 0};
  // Even at t = 0.001 the new level serial makes the rows and the own block come whole from the
  // newer snapshot.
  const Snapshot out = blend(prev, cur, 0.001f);
  EXPECT_EQ(out.players[0].pos, (Vec2{100, 0}));
  EXPECT_EQ(out.self.move.pos, (Vec2{50, 0}));
}

TEST(InterpolateSnapshot, AnglesTakeTheShorterArc) {
  Snapshot prev, cur;
  prev.players = {player(1, {}, 6.2f)};
  cur.players = {player(1, {}, 0.1f)};
  prev.enemies = {enemy(2, {}, 0.1f)};
  cur.enemies = {enemy(2, {500, 0}, 6.2f)};
  // Aim 6.2 to 0.1 is 0.1832 apart the short way round, and half of that on 6.2 gives 6.2916,
  // which stays above 2 pi. Facing 0.1 to 6.2 goes back 0.0916 to 0.0084, even though the 500-unit
  // body move jumps.
  const Snapshot out = blend(prev, cur, 0.5f);
  EXPECT_NEAR(out.players[0].aim, 6.2916f, 1e-4f) << "through 2 pi, not wrapped back";
  EXPECT_NEAR(out.enemies[0].facing, 0.1f - 0.0916f, 1e-4f) << "facing blends even when the body jumps";
  EXPECT_EQ(out.enemies[0].pos, (Vec2{500, 0}));
}

TEST(InterpolateSnapshot, RowsOnlyInOneSnapshot) {
  Snapshot prev, cur;
  prev.bullets = {{1, 0, {0, 0}, {}}, {2, 0, {100, 0}, {}}};
  cur.bullets = {{2, 0, {200, 0}, {}}, {3, 0, {300, 0}, {}}};
  // Bullet 1 is only in the older snapshot and is left out. Bullet 2 blends from 100 to 200 and
  // lands at 150. Bullet 3 is only in the newer snapshot and keeps its position.
  const Snapshot out = blend(prev, cur, 0.5f);
  ASSERT_EQ(out.bullets.size(), 2u) << "a bullet only in the older is not drawn";
  EXPECT_EQ(out.bullets[0].pos, (Vec2{150, 0}));
  EXPECT_EQ(out.bullets[1].pos, (Vec2{300, 0})) << "a new bullet is drawn where it is";
}

TEST(InterpolateSnapshot, MatchesRowsThatChangedOrder) {
  Snapshot prev, cur;
  prev.enemies = {enemy(1, {0, 0}), enemy(2, {0, 100}), enemy(3, {0, 200})};
  cur.enemies = {enemy(3, {10, 200}), enemy(1, {10, 0}), enemy(4, {0, 0}), enemy(2, {10, 100})};
  // The output follows the newer list's order, and each row is blended with the older row of the
  // same id; new enemy 4 stays at (0, 0).
  const Snapshot out = blend(prev, cur, 0.5f);
  EXPECT_EQ(out.enemies[0].pos, (Vec2{5, 200}));
  EXPECT_EQ(out.enemies[1].pos, (Vec2{5, 0}));
  EXPECT_EQ(out.enemies[2].pos, (Vec2{0, 0}));
  EXPECT_EQ(out.enemies[3].pos, (Vec2{5, 100}));
}

TEST(InterpolateSnapshot, HazardFusesAndEnvironmentStages) {
  Snapshot prev, cur;
  prev.hazards = {{1, 0, {}, 50, 2.0f, 3}};
  cur.hazards = {{1, 0, {}, 50, 1.0f, 3}};
  prev.envEvents = {env(1, 0, 1.0f), env(2, 0, 0.1f)};
  cur.envEvents = {env(1, 0, 0.5f), env(2, 1, 4.0f)};
  // Event 2 changed stage, so its timer is the newer 4.0 rather than the blend 2.05.
  const Snapshot out = blend(prev, cur, 0.5f);
  EXPECT_EQ(out.hazards[0].fuse, 1.5f);
  EXPECT_EQ(out.envEvents[0].timer, 0.75f);
  EXPECT_EQ(out.envEvents[1].timer, 4.0f) << "a changed stage is not blended";
}

TEST(InterpolateSnapshot, OwnBlockGlidesOnlyWhileAliveInBoth) {
  Snapshot prev, cur;
  prev.self.alive = cur.self.alive = true;
  prev.self.move.pos = {0, 0};
  cur.self.move.pos = {100, 0};
  prev.self.aim = 6.2f;
  cur.self.aim = 0.1f;
  prev.self.hp = 10;
  cur.self.hp = 50;
  // Only position and aim blend, with aim taking the short arc; hp is the newer 50, not the blend
  // 30.
  Snapshot out = blend(prev, cur, 0.5f);
  EXPECT_EQ(out.self.move.pos, (Vec2{50, 0}));
  EXPECT_NEAR(out.self.aim, 6.2916f, 1e-4f);
  EXPECT_EQ(out.self.hp, 50) << "nothing else of the own block blends";

  prev.self.alive = false;
  out = blend(prev, cur, 0.5f);
  EXPECT_EQ(out.self.move.pos, (Vec2{100, 0}));
  prev.self.alive = true;
  cur.self.alive = false;
  EXPECT_EQ(blend(prev, cur, 0.5f).self.move.pos, (Vec2{100, 0}));
  cur.self.alive = true;
  // A 260-unit own move snaps although the player is alive in both, so the own glide limit lies
  // between 100 and 260.
  cur.self.move.pos = {260, 0};
  EXPECT_EQ(blend(prev, cur, 0.5f).self.move.pos, (Vec2{260, 0}));
}

}  // namespace
}  // namespace zor

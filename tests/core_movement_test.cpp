/*
 * Checks the per-tick movement step stepMove against a walled test hall. It covers dashes that
 * start on a button edge, dash cooldown and length, water that slows only walking, ice sliding and
 * its decay, environment push, stick normalisation and pushes from nearby obstacles. The MoveTest
 * fixture keeps one Map and one MoveState, and its step helper passes speed 1.0 and a default
 * DashTune, so each test runs ticks in sequence on the same state. Expected moves divide
 * per-second speeds by 60, so one step stands for 1/60 s. The last test replays 10000 seeded ticks
 * twice and compares hashes of the results.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "core/movement.h"
#include "core/rng.h"
#include "tests/map_fixture.h"

namespace zor {
namespace {

using test::mapFromArt;

// A walled 10 x 8 hall; column 6 of rows 1-6 is water.
Map hall() {
  return mapFromArt({
      "##########",
      "#.....~..#",
      "#.....~..#",
      "#.....~..#",
      "#.....~..#",
      "#.....~..#",
      "#.....~..#",
      "##########",
  });
}

// Builds one tick of input. moveX and moveY are signed stick axes where 127 is full deflection,
// and aim is a u16 angle: in the dash test below, 16384 yields direction (0, 1).
PlayerInput stick(int x, int y, u8 buttons = 0, u16 aim = 0) {
  PlayerInput in;
  in.moveX = static_cast<i8>(x);
  in.moveY = static_cast<i8>(y);
  in.buttons = buttons;
  in.aim = aim;
  return in;
}

MoveState bodyAt(Vec2 p) {
  MoveState s;
  s.pos = p;
  return s;
}

MoveEnv iceFloor() {
  MoveEnv env;
  env.slippery = true;
  return env;
}

MoveEnv draughtOf(Vec2 push) {
  MoveEnv env;
  env.push = push;
  return env;
}

class MoveTest : public ::testing::Test {
 protected:
  // Runs one tick on the fixture's map and state and returns stepMove's result, which the dash
  // tests read as "a dash started this tick".
  bool step(const PlayerInput& in, const MoveEnv& env = {}, const std::vector<Obstacle>* obstacles = nullptr) {
    return stepMove(map, state, in, 1.0f, obstacles, env, DashTune{});
  }

  Map map = hall();
  MoveState state = bodyAt({100, 100});
};

TEST_F(MoveTest, HeldDashButtonDashesOnlyOnce) {
  int dashes = 0;
  // Holding the button for 120 ticks (two seconds) counts as one press, because a dash starts only
  // on a press and not while the button is held.
  for (int t = 0; t < 120; ++t) dashes += step(stick(127, 0, button::kDash));
  EXPECT_EQ(dashes, 1);
  // Releasing the button gives no dash. The fresh press right after it does start one, because the
  // first dash's cooldown ran out during the 120 held ticks.
  EXPECT_TRUE(step(stick(0, 0)) == false);
  EXPECT_TRUE(step(stick(0, 0, button::kDash)));
}

TEST_F(MoveTest, DashWithCentredStickFollowsAim) {
  // A stick of (1, 1)/127 is well inside the dead zone.
  ASSERT_TRUE(step(stick(1, 1, button::kDash, 16384)));
  // A stick inside the dead zone makes the dash take its direction from aim: 16384, a quarter of
  // the u16 range, gives (0, 1).
  EXPECT_NEAR(state.dashDir.x, 0.0f, 1e-3f);
  EXPECT_NEAR(state.dashDir.y, 1.0f, 1e-6f);
  // The first dash tick already moves at full dash speed: 830 / 60 ≈ 13.83 units.
  EXPECT_NEAR(state.pos.y - 100.0f, 830.0f / 60.0f, 1e-3f);
  EXPECT_NEAR(state.pos.x, 100.0f, 0.01f);
}

// Presses dash on every other tick for a while and lists the ticks a dash started.
std::vector<int> dashStarts(const Map& map, MoveState& state, const DashTune& tune) {
  std::vector<int> starts;
  for (int t = 0; t < 200; ++t)
    if (stepMove(map, state, stick(0, 0, (t % 2) ? 0 : button::kDash), 1.0f, nullptr, {}, tune)) starts.push_back(t);
  return starts;
}

TEST_F(MoveTest, DashStartsAtMostEveryCooldown) {
  const std::vector<int> starts = dashStarts(map, state, DashTune{});
  ASSERT_GE(starts.size(), 3u);
  for (size_t i = 1; i < starts.size(); ++i) {
    // Starts must be 51 to 53 ticks apart, and 51 ticks is 0.85 s at 60 ticks per second. The two
    // extra ticks leave room for presses that fall only on even ticks.
    EXPECT_GE(starts[i] - starts[i - 1], 51) << i;
    EXPECT_LE(starts[i] - starts[i - 1], 53) << i;
  }
}

TEST_F(MoveTest, RunningDashIsNotRestarted) {
  // Without a cooldown only the running dash itself stands in the way.
  const std::vector<int> starts = dashStarts(map, state, DashTune{1.0f, 0.0f});
  ASSERT_GE(starts.size(), 3u);
  // With cooldown 0, a start every 12 ticks shows that the running dash refuses the presses in
  // between, so any change in dash length changes this spacing.
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 12) << i;
}

TEST_F(MoveTest, WaterSlowsWalkingButNotDashing) {
  const Vec2 dry{100, 100}, wet{260, 100};
  const struct {
    Vec2 from;
    u8 buttons;
    f32 dx;
  } cases[] = {
      {dry, 0, 255.0f / 60.0f},
      {wet, 0, 255.0f * 0.62f / 60.0f},
      {dry, button::kDash, 830.0f / 60.0f},
      {wet, button::kDash, 830.0f / 60.0f},
  };
  // Each case starts a fresh body and pushes the stick fully along +y. Walking moves 255/60 ≈ 4.25
  // units, and on the water column only 0.62 of that, about 2.64. A dash moves 830/60 ≈ 13.83 on
  // either floor.
  for (const auto& c : cases) {
    state = bodyAt(c.from);
    step(stick(0, 127, c.buttons));
    EXPECT_NEAR(state.pos.y - c.from.y, c.dx, 1e-3f) << c.from.x << " " << int(c.buttons);
    // Exact equality: a pure y stick must leave x untouched to the last bit.
    EXPECT_EQ(state.pos.x, c.from.x);
  }
}

TEST_F(MoveTest, DashTuneSetsSpeedAndCooldown) {
  const DashTune tune{1.5f, 0.6f};
  // Calls stepMove directly to pass a custom tune. Reach 1.5 scales the first dash tick to 830 ×
  // 1.5 / 60 = 20.75 units.
  ASSERT_TRUE(stepMove(map, state, stick(127, 0, button::kDash), 1.0f, nullptr, {}, tune));
  EXPECT_NEAR(state.pos.x - 100.0f, 830.0f * 1.5f / 60.0f, 1e-3f);
  // The cooldown equals the tune's value exactly, so it is not counted down on the tick the dash
  // starts.
  EXPECT_EQ(state.dashCooldown, 0.6f);
}

TEST_F(MoveTest, IceKeepsSlidingAfterStickIsReleased) {
  const MoveEnv ice = iceFloor();
  state.slide = {120, 0};
  step(stick(0, 0), ice);
  // With the stick released, ice keeps the slide and takes 0.03666667 of it away per tick, so 120
  // becomes about 115.6. The position moves by the new slide, not the old one.
  EXPECT_FLOAT_EQ(state.slide.x, 120.0f - 120.0f * 0.03666667f);
  EXPECT_NEAR(state.pos.x - 100.0f, state.slide.x / 60.0f, 1e-3f);
  for (int t = 0; t < 20; ++t) step(stick(0, 0), ice);
  // After twenty more ticks of that decay, about 120 × 0.9633^21 ≈ 54.8 is left, still above 50.
  EXPECT_GT(state.slide.x, 50.0f);
}

TEST_F(MoveTest, IceSteeringBlendsTowardsTarget) {
  const MoveEnv ice = iceFloor();
  step(stick(127, 0), ice);
  // From rest, one tick of full stick on ice brings the slide to 255 × 0.92 / 12 ≈ 19.55, a
  // twelfth of 0.92 times walking speed.
  EXPECT_FLOAT_EQ(state.slide.x, 255.0f * 0.92f / 12.0f);
  EXPECT_EQ(state.slide.y, 0.0f);
}

TEST_F(MoveTest, WallStopsSlideOnlyAlongBlockedAxis) {
  const MoveEnv ice = iceFloor();
  state.pos = {54, 150};  // one unit from the left wall
  state.slide = {-200, 100};
  step(stick(0, 0), ice);
  // The wall zeroes only the blocked x component. The y slide survives, minus one tick of decay
  // from 100.
  EXPECT_EQ(state.slide.x, 0.0f);
  EXPECT_GT(state.slide.y, 90.0f);
}

TEST_F(MoveTest, DashOnIceLeavesWalkingSpeedSlide) {
  const MoveEnv ice = iceFloor();
  step(stick(0, 127, button::kDash), ice);
  EXPECT_EQ(state.slide.x, 0.0f);
  // A dash on ice leaves the slide at walking speed in the dash direction, 255 along y, not at
  // dash speed.
  EXPECT_FLOAT_EQ(state.slide.y, 255.0f);
}

TEST_F(MoveTest, EnvironmentPushAddsToWalking) {
  const MoveEnv draught = draughtOf({60, 0});
  step(stick(0, 127), draught);
  // A push of 60 units per second adds 60/60 = 1 unit per tick along x, on top of the walk along
  // y.
  EXPECT_NEAR(state.pos.x - 100.0f, 1.0f, 1e-4f);
  EXPECT_NEAR(state.pos.y - 100.0f, 255.0f / 60.0f, 1e-3f);
}

TEST_F(MoveTest, StickBeyondUnitCircleIsNormalised) {
  step(stick(127, 127));
  const Vec2 d = state.pos - Vec2{100, 100};
  // A stick of (127, 127) is about 1.41 times full deflection. It is scaled back to length 1, so
  // the step is still 255/60 ≈ 4.25.
  EXPECT_NEAR(length(d), 255.0f / 60.0f, 1e-3f);
}

TEST_F(MoveTest, BodyOnObstacleCentreIsPushedAlongX) {
  const std::vector<Obstacle> others{{100, 100, 14}};
  step(stick(0, 0), {}, &others);
  // Standing still the push is capped at 1.5 units per tick.
  EXPECT_FLOAT_EQ(state.pos.x, 101.5f);
  // A body exactly on an obstacle's centre has no direction away from it, so it is pushed along
  // +x.
  EXPECT_EQ(state.pos.y, 100.0f);
}

TEST_F(MoveTest, ObstaclePushIsCappedAndWallsWin) {
  const std::vector<Obstacle> others{{108, 100, 14}};
  step(stick(0, 0), {}, &others);
  // An obstacle 8 units to the right pushes the body left, again by no more than 1.5 units.
  EXPECT_FLOAT_EQ(state.pos.x, 98.5f);

  state.pos = {54, 100};
  const std::vector<Obstacle> pressing{{62, 100, 14}};
  step(stick(0, 0), {}, &pressing);
  EXPECT_GE(state.pos.x, 53.0f) << "the wall keeps the body out";
}

TEST_F(MoveTest, DashingBodyIsNotPushedByCharacters) {
  const std::vector<Obstacle> others{{100, 100, 14}};
  ASSERT_TRUE(step(stick(0, 127, button::kDash), {}, &others));
  // While the body is dashing, the obstacle's push is skipped, so x stays exactly 100 despite the
  // overlap.
  EXPECT_EQ(state.pos.x, 100.0f);
}

TEST_F(MoveTest, NullObstaclesMeansNoPush) {
  step(stick(0, 0));
  EXPECT_EQ(state.pos.x, 100.0f);
  EXPECT_EQ(state.pos.y, 100.0f);
}

TEST(DashTune, FollowsLongDashSkill) {
  const struct {
    Skill skill;
    f32 reach, cooldown;
  } cases[] = {
      {{0, 0}, 1.0f, 0.85f},
      {{2, 0}, 1.0f, 0.85f},
      {{0, 1}, 1.12f, 0.79f},
      {{2, 10}, 1.6f, 0.5398f},
      {{1, 10}, 1.423f, 0.6385f},
  };
  for (const auto& c : cases) {
    const DashTune t = dashTuneFor(c.skill);
    // The rows fit reach = 1 + 0.12 × skillPower, capped at 1.6, and cooldown = 0.85 − 0.06 ×
    // skillPower. Rarity 2 level 10 has power 5.17, which gives 1.62 capped to 1.6 and a cooldown
    // of 0.5398. Rarity 1 level 10 has power 3.525, which gives 1.423 and 0.6385.
    EXPECT_NEAR(t.reach, c.reach, 1e-5f) << int(c.skill.rarity) << " " << int(c.skill.level);
    EXPECT_NEAR(t.cooldown, c.cooldown, 1e-4f) << int(c.skill.rarity) << " " << int(c.skill.level);
  }
}

// A cramped room with water, a pit and crates, stepped with seeded inputs.
u64 replayHash(const MoveState& start, bool& stayedClear) {
  const Map m = mapFromArt({
      "############",
      "#....~~....#",
      "#.c..~~..p.#",
      "#....~~....#",
      "#..........#",
      "#.b....c...#",
      "#..........#",
      "############",
  });
  // Obstacles of several radii are passed on two ticks out of every three, so both the pushed and
  // the unpushed paths are run.
  const std::vector<Obstacle> others{{150, 170, 14}, {330, 230, 25}, {200, 260, 11}};
  Rng r;
  r.seed(2024, 7);
  MoveState s = start;
  u64 h = 0xcbf29ce484222325ULL;
  // Folds each float's raw bit pattern into the 64-bit hash, so a difference in the last bit of
  // any position or slide changes the result.
  auto mix = [&h](f32 v) { h = (h ^ std::bit_cast<u32>(v)) * 0x100000001b3ULL; };
  stayedClear = true;
  for (int t = 0; t < 10000; ++t) {
    PlayerInput in;
    // below(255) yields 0 to 254, so each axis covers −127 to 127.
    in.moveX = static_cast<i8>(static_cast<int>(r.below(255)) - 127);
    in.moveY = static_cast<i8>(static_cast<int>(r.below(255)) - 127);
    in.aim = static_cast<u16>(r.next());
    // Any combination of the low three button bits, including dash.
    in.buttons = static_cast<u8>(r.below(8));
    MoveEnv env;
    // Ice is on for ticks 1000 to 1999, 3000 to 3999 and so on. A random push within ±50 per axis
    // is on for ticks 2500 to 4999 and 7500 to 9999.
    env.slippery = (t / 1000) % 2 == 1;
    if ((t / 2500) % 2 == 1) env.push = {r.unit() * 100 - 50, r.unit() * 100 - 50};
    // Each tick draws a new speed between 0.6 and 1.6, a reach between 1 and 1.6 and a cooldown
    // between 0.5 and 0.85.
    const f32 speed = 0.6f + r.unit();
    const DashTune tune{1.0f + 0.6f * r.unit(), 0.5f + 0.35f * r.unit()};
    stepMove(m, s, in, speed, (t % 3) ? &others : nullptr, env, tune);
    mix(s.pos.x);
    mix(s.pos.y);
    mix(s.slide.x);
    mix(s.slide.y);
    // The check uses a circle half a unit smaller than the body, so touching a wall passes but
    // sinking further into one fails.
    if (m.circleBlocked(s.pos, kBodyRadius - 0.5f)) stayedClear = false;
  }
  return h;
}

TEST(MoveReplay, SeededInputsReplayBitIdentically) {
  const MoveState start = bodyAt({100, 180});
  bool clearA = false, clearB = false;
  const u64 a = replayHash(start, clearA);
  const u64 b = replayHash(start, clearB);
  // Equal seeds and an equal start must give equal hashes. That holds only if stepMove's result
  // depends on nothing but its arguments and the seeded stream.
  EXPECT_EQ(a, b);
  EXPECT_TRUE(clearA) << "the body never ends a step inside a wall";
}

}  // namespace
}  // namespace zor

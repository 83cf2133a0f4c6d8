/*
 * Tests breach pull, the per-level movement environment and the wheel prize names on an all-floor
 * map where only the room layer tells places apart. Each breachPull case checks either whether the
 * vector is nonzero or its exact size. moveEnvAt is checked against a level table and against
 * breachPull itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/environment.h"
#include "tests/map_fixture.h"

namespace zor {
namespace {

// Room 0 spans columns 0-19 and room 1 columns 27-36 of rows 0-7; the
// columns between them and rows 8-15 are open ground in no room. All floor:
// only the room layer tells the places apart.
Map twoRooms(int level) {
  Map m;
  m.resize(40, 16);
  m.tiles.assign(m.tiles.size(), Tile::Floor);
  m.level = level;
  // Room 0 ends at column 19 and room 1 starts at 27, so columns 20 to 26 are open ground. With
  // kHole's x of 800 on room 0's right edge, each tile is 40 units wide.
  const int xs[2] = {0, 27}, ws[2] = {20, 10};
  for (int r = 0; r < 2; ++r) {
    Room room;
    room.x = xs[r];
    room.w = ws[r];
    room.h = 8;
    room.type = RoomType::Path;
    m.rooms.push_back(room);
    for (int row = 0; row < room.h; ++row)
      for (int col = room.x; col < room.x + room.w; ++col) m.roomIndex[m.index(col, row)] = static_cast<i8>(r);
  }
  return m;
}

EnvEvent openBreach(Vec2 pos, i16 room) {
  EnvEvent e;
  e.kind = EnvKind::Breach;
  e.stage = 1;
  e.room = room;
  e.pos = pos;
  return e;
}

// The hole sits on the right edge of room 0.
const Vec2 kHole{800, 160};

// Read together, the cases give two reaches. Inside its own room a breach pulls out to about 640
// units: 639 pulls, 650 does not. Ground in no room, including points off the map, is pulled only
// out to 280. A point in the other room 300 away is not pulled, and within half a unit of the hole
// there is no pull.
TEST(BreachPull, PullsOnlyItsRoomOrNearbyOpenGround) {
  const Map m = twoRooms(10);
  const std::vector<EnvEvent> events{openBreach(kHole, 0)};
  const struct {
    const char* where;
    Vec2 p;
    bool pulls;
  } cases[] = {
      {"own room, 639 away", {161, 160}, true},
      {"own room, 650 away", {150, 160}, false},
      {"own room, near the hole", {795, 160}, true},
      {"on the hole", kHole, false},
      {"half a unit from the hole", {800.5f, 160}, false},
      {"other room, 300 away", {1100, 160}, false},
      {"corridor, 250 away", {1050, 160}, true},
      {"open ground, 280 away", {800, 440}, true},
      {"open ground, 281 away", {800, 441}, false},
      {"outside the map, 200 away", {800, -40}, true},
      {"outside the map, 300 away", {800, -140}, false},
  };
  for (const auto& c : cases) {
    const Vec2 pull = breachPull(m, events, c.p);
    EXPECT_EQ(pull.x != 0 || pull.y != 0, c.pulls) << c.where;
  }
}

TEST(BreachPull, StrengthFallsWithDistanceTowardsTheHole) {
  const Map m = twoRooms(10);
  const std::vector<EnvEvent> events{openBreach(kHole, 0)};
  // The size is 205 minus 145 for every 640 units of distance, pointing at the hole. At distance 1
  // that is 205 - 145/640; at 320 it is 205 - 72.5 = 132.5. A point right of the hole, as at 250
  // in the corridor, gets a negative x.
  const Vec2 near = breachPull(m, events, {kHole.x - 1, 160});
  EXPECT_NEAR(near.x, 205.0f - 145.0f / 640.0f, 1e-3f);
  EXPECT_EQ(near.y, 0.0f);
  const Vec2 mid = breachPull(m, events, {kHole.x - 320, 160});
  EXPECT_NEAR(mid.x, 132.5f, 1e-3f);
  const Vec2 corridor = breachPull(m, events, {kHole.x + 250, 160});
  EXPECT_NEAR(corridor.x, -(205.0f - 145.0f * 250.0f / 640.0f), 1e-3f);
}

TEST(BreachPull, OnlyOpenBreachesPullAndPullsAdd) {
  const Map m = twoRooms(10);
  const Vec2 p{400, 160};
  EnvEvent opening = openBreach(kHole, 0);
  opening.stage = 0;
  EnvEvent closed = openBreach(kHole, 0);
  closed.done = true;
  EnvEvent raid = openBreach(kHole, 0);
  raid.kind = EnvKind::Raid;
  // A breach still at stage 0, one marked done, and an event of another kind each give no pull.
  const Vec2 none = breachPull(m, {opening, closed, raid}, p);
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);

  const Vec2 one = breachPull(m, {openBreach(kHole, 0)}, p);
  // The second hole at x 0 is, like kHole, 400 units from p, so the two equal pulls point opposite
  // ways and sum to zero.
  const Vec2 two = breachPull(m, {openBreach(kHole, 0), openBreach({0, 160}, 0)}, p);
  EXPECT_GT(one.x, 0.0f);
  EXPECT_NEAR(two.x, 0.0f, 1e-4f) << "two holes at equal distance on either side cancel";
}

TEST(MoveEnv, SlipperyFloorsAndBreachPushFollowTheLevel) {
  const std::vector<EnvEvent> events{openBreach(kHole, 0)};
  const std::vector<EnvEvent> none;
  const Vec2 p{200, 160};
  const struct {
    int level;
    bool withEvents;
    bool slippery;
    bool pushed;
  } cases[] = {
      {8, false, true, false},  {18, false, true, false}, {7, true, false, false},
      {9, false, false, false}, {10, true, false, true},  {20, true, false, true},
      {10, false, false, false}, {6, true, false, false},  {0, true, false, true},
  };
  // In this table levels 8 and 18 are slippery. Only levels 0, 10 and 20 with an open breach are
  // pushed; without events nothing is pushed at any level.
  for (const auto& c : cases) {
    const MoveEnv env = moveEnvAt(twoRooms(c.level), c.withEvents ? events : none, p);
    EXPECT_EQ(env.slippery, c.slippery) << c.level;
    EXPECT_EQ(env.push.x != 0 || env.push.y != 0, c.pushed) << c.level;
  }
}

TEST(MoveEnv, PushEqualsBreachPull) {
  const Map m = twoRooms(10);
  const std::vector<EnvEvent> events{openBreach(kHole, 0)};
  const Vec2 p{120, 90};
  const MoveEnv env = moveEnvAt(m, events, p);
  const Vec2 pull = breachPull(m, events, p);
  EXPECT_EQ(env.push.x, pull.x);
  EXPECT_EQ(env.push.y, pull.y);
}

TEST(WheelPrize, NamesWrapAround) {
  const char* names[] = {"JACKPOT", "FRENZY", "CLOWN GANG", "BALLOON BOMBS", "SWEET TREATS", "MYSTERY PRIZE"};
  for (int i = 0; i < 12; ++i) EXPECT_STREQ(wheelPrizeName(static_cast<WheelPrize>(i)), names[i % 6]) << i;
  // Out-of-range values wrap modulo the six names as well: 255 % 6 = 3 gives BALLOON BOMBS.
  EXPECT_STREQ(wheelPrizeName(static_cast<WheelPrize>(255)), names[255 % 6]);
}

}  // namespace
}  // namespace zor

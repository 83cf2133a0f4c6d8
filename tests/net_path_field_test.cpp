/*
 * Checks PathField. build fills dist with each tile's step count from a goal tile, and
 * kPathUnreached where no path leads. dir returns a unit vector from a position toward the
 * cheapest of the eight tiles around it. dir reads only dist and the map's size, so the third test
 * sets dist by hand without a build.
 */
#include <gtest/gtest.h>

#include "net/path_field.h"
#include "tests/map_fixture.h"

namespace zor {
namespace {

using test::mapFromArt;

Vec2 centre(int col, int row) { return tileCentre(col, row); }

TEST(PathField, CountsStepsAroundWalls) {
  const Map m = mapFromArt({
      "#######",
      "#.....#",
      "#.###.#",
      "#.#...#",
      "#######",
  });
  PathField f;
  f.build(m, m.index(1, 1));
  EXPECT_EQ(f.goal, m.index(1, 1));
  ASSERT_EQ(f.dist.size(), m.tiles.size());
  // The goal has distance 0. Tile (3, 3) takes 8 steps, going along the top row, down the right
  // column and back along the bottom row, because walls block the direct way.
  EXPECT_EQ(f.dist[m.index(1, 1)], 0);
  EXPECT_EQ(f.dist[m.index(1, 3)], 2);
  EXPECT_EQ(f.dist[m.index(3, 3)], 8) << "round the walls, not through them";
  EXPECT_EQ(f.dist[m.index(2, 2)], kPathUnreached);
  EXPECT_EQ(f.dir(m, centre(1, 1)), (Vec2{0, 0})) << "at the goal";
  // Two tiles below the goal the step is up, (0, -1), because row numbers grow downward.
  EXPECT_EQ(f.dir(m, centre(1, 3)), (Vec2{0, -1}));

  // A goal index outside the tiles, below 0 or at the tile count, leaves every tile unreached, so
  // dir gives no direction.
  f.build(m, -1);
  EXPECT_EQ(f.dist[m.index(1, 1)], kPathUnreached);
  f.build(m, static_cast<int>(m.tiles.size()));
  EXPECT_EQ(f.dist[m.index(1, 1)], kPathUnreached);
  EXPECT_EQ(f.dir(m, centre(1, 3)), (Vec2{0, 0}));

  f.build(m, m.index(2, 2));
  EXPECT_EQ(f.dist[m.index(2, 1)], 1) << "a wall may be the goal";
}

TEST(PathField, NeverCutsAWallCorner) {
  const Map m = mapFromArt({
      "...",
      ".#.",
      "...",
  });
  PathField f;
  f.build(m, m.index(1, 0));
  // From the left middle the goal is one diagonal away, past the wall.
  EXPECT_EQ(f.dir(m, centre(0, 1)), (Vec2{0, -1}));
  f.build(m, m.index(2, 0));
  EXPECT_EQ(f.dir(m, centre(1, 0)), (Vec2{1, 0}));
}

// Direction queries on hand-set distances of an open 3 x 3 floor, standing
// at its centre.
TEST(PathField, PicksTheCheapestNeighbourEarliestFirst) {
  const Map m = mapFromArt({"...", "...", "..."});
  struct Case {
    const char* name;
    u16 d[9];  // rows top to bottom
    Vec2 want;
  };
  // Any value other than kPathUnreached counts as a distance, even 50000.
  const u16 X = kPathUnreached;
  // dir moves only to a neighbour strictly cheaper than the centre, and ties go up, then left,
  // then right, then down. A diagonal counts its distance plus 0.4, so a diagonal 3 loses to a
  // straight 3 but beats a straight 4, and comes out as the unit diagonal.
  const Case cases[] = {
      {"up before left, right and down", {9, 4, 9, 4, 5, 4, 9, 4, 9}, {0, -1}},
      {"left before right and down", {9, 5, 9, 4, 5, 4, 9, 4, 9}, {-1, 0}},
      {"right before down", {9, 5, 9, 5, 5, 4, 9, 4, 9}, {1, 0}},
      {"a diagonal one step nearer wins", {9, 4, 9, 9, 5, 9, 9, 9, 3}, {0.70710677f, 0.70710677f}},
      {"a diagonal costs 0.4 more than a straight step", {3, 9, 9, 9, 5, 9, 9, 3, 9}, {0, 1}},
      {"nothing cheaper stays put", {9, 9, 9, 9, 5, 9, 9, 9, 9}, {0, 0}},
      {"unreached here takes any reached neighbour", {X, X, X, X, X, 50000, X, X, X}, {1, 0}},
      {"unreached neighbours never count", {X, X, X, X, 5, X, X, X, X}, {0, 0}},
  };
  for (const Case& c : cases) {
    PathField f;
    // The index is row * 3 + col, so the centre tile is index 4.
    f.dist.assign(c.d, c.d + 9);
    const Vec2 got = f.dir(m, centre(1, 1));
    EXPECT_NEAR(got.x, c.want.x, 1e-6f) << c.name;
    EXPECT_NEAR(got.y, c.want.y, 1e-6f) << c.name;
  }
}

TEST(PathField, AFieldOfAnotherMapGivesNoDirection) {
  const Map small = mapFromArt({"...", "...", "..."});
  const Map large = mapFromArt({"....", "....", "....", "...."});
  PathField f;
  f.build(small, small.index(0, 0));
  // A field built for the 3 x 3 map has the wrong size for the 4 x 4 map, so it gives no direction
  // there until it is rebuilt.
  EXPECT_EQ(f.dir(large, centre(2, 2)), (Vec2{0, 0}));
  EXPECT_EQ(f.dir(small, {-5, 60}), (Vec2{0, 0})) << "off the map";
  EXPECT_NE(f.dir(small, centre(2, 2)), (Vec2{0, 0}));
  f.build(large, large.index(0, 0));
  EXPECT_NE(f.dir(large, centre(2, 2)), (Vec2{0, 0}));
}

}  // namespace
}  // namespace zor

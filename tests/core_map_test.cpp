/*
 * Tests Map geometry. The division-free cell lookups are checked against slow references over
 * border and random floats. Further tests cover per-tile blocking, circle push-out and sliding,
 * raycasts, prop destruction and truncation, room lookup, and the map hash against a byte log
 * built by hand. mapFromArt turns each character into one tile, and the coordinates used here
 * imply tiles 40 units wide.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/world.h"
#include "tests/map_fixture.h"

namespace zor {
namespace {

using test::mapFromArt;

// tileOf and the enemy grid find their cell without dividing; the answer
// must be the floor of the rounded quotient for every float, above all
// those a few ulps either side of a cell border.
TEST(MapCells, CellsAreTheFloorOfTheRoundedQuotient) {
  // Reference floor(v / kTile), clamped to a million either way. NaN fails both comparisons and
  // lands on -1000000.
  auto slowTile = [](f32 v) {
    const f32 c = std::floor(v / kTile);
    if (!(c > -1e6f)) return -1000000;
    if (!(c < 1e6f)) return 1000000;
    return static_cast<int>(c);
  };
  // Reference cell, clamped to 0..cells-1. NaN fails !(c > 0) and lands on cell 0, and with a
  // single cell every value gives 0.
  auto slowCell = [](f32 v, int cells) {
    const f32 c = std::floor(v / World::kCellSize);
    if (!(c > 0)) return 0;
    if (c >= static_cast<f32>(cells - 1)) return cells - 1;
    return static_cast<int>(c);
  };
  std::vector<f32> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.999999f, 1e-40f, -1e-40f, 4e6f, 3.9999998e6f, 1e30f, -1e30f,
                             std::numeric_limits<f32>::infinity(), -std::numeric_limits<f32>::infinity(),
                             std::numeric_limits<f32>::quiet_NaN()};
  // Each border n * kTile and n * kCellSize, for n from -300 to 109999, adds itself and the three
  // floats on each side of it.
  for (int n = -300; n < 110000; ++n) {
    for (const f32 border : {kTile * static_cast<f32>(n), World::kCellSize * static_cast<f32>(n)}) {
      f32 up = border, down = border;
      for (int k = 0; k < 3; ++k) {
        values.push_back(up);
        values.push_back(down);
        up = std::nextafter(up, 1e30f);
        down = std::nextafter(down, -1e30f);
      }
    }
  }
  Rng rng;
  rng.seed(9, 9);
  for (int k = 0; k < 200000; ++k) values.push_back((rng.unit() - 0.25f) * 8000.0f);
  for (const f32 v : values) {
    ASSERT_EQ(tileOf(v), slowTile(v)) << v;
    for (const int cells : {1, 2, 45, 5000}) ASSERT_EQ(gridCellOf(v, cells), slowCell(v, cells)) << v;
  }
}

TEST(MapCollision, BlockingRulesPerTile) {
  Map m = mapFromArt({"#.p~c"});
  const struct {
    int col;
    bool move, shot;
  } cases[] = {{0, true, true}, {1, false, false}, {2, true, false}, {3, false, false}, {4, true, true}, {5, true, true}, {-1, true, true}};
  // In the row #.p~c, wall and crate block both moves and shots, and the pit blocks only moves.
  // Floor and water block neither, and columns 5 and -1, off the map, block both.
  for (const auto& c : cases) {
    EXPECT_EQ(m.blocksMove(c.col, 0), c.move) << c.col;
    EXPECT_EQ(m.blocksShot(c.col, 0), c.shot) << c.col;
  }
  m.tiles[1] = static_cast<Tile>(9);  // unknown values act as floor
  EXPECT_FALSE(m.blocksMove(1, 0));
  EXPECT_FALSE(m.blocksShot(1, 0));
}

TEST(MapCollision, CentreInsideWallTiesGoLeft) {
  Map m = mapFromArt({"###", ".#.", "###"});
  Vec2 p{60, 60};
  // The centre is in the middle wall tile, with open tiles left and right at equal distance. The
  // tie goes left, to 40 - 10 = 30, the left tile's edge minus the radius.
  m.resolveCircle(p, 10);
  EXPECT_EQ(p.x, 30.0f);
  EXPECT_EQ(p.y, 60.0f);
}

TEST(MapCollision, EnclosedCentreStaysPut) {
  Map m = mapFromArt({".#.", "###", ".#."});
  Vec2 p{60, 60};
  // The centre's tile has walls on all four sides, so there is no open neighbour to push into and
  // the position stays as it was.
  m.resolveCircle(p, 10);
  EXPECT_EQ(p.x, 60.0f);
  EXPECT_EQ(p.y, 60.0f);
}

TEST(MapCollision, PushesOutOfNearbyWall) {
  Map m = mapFromArt({"....", "..#.", "...."});
  Vec2 p{75, 60};  // 5 units left of the wall at column 2
  m.resolveCircle(p, 10);
  // The wall starts at x 80, so a radius-10 circle at 75 must end just under 70. That slack keeps
  // circleBlocked false afterwards.
  EXPECT_NEAR(p.x, 69.999f, 1e-3);
  EXPECT_EQ(p.y, 60.0f);
  EXPECT_FALSE(m.circleBlocked(p, 10));
  EXPECT_TRUE(m.circleBlocked({75, 60}, 10));
}

TEST(MapCollision, MoveCircleSlidesAndStops) {
  Map m = mapFromArt({"#####", "#...#", "#...#", "#####"});
  // The interior spans x 40 to 160, so a 200-unit move from 60 stops at 160 - 10 = 150.
  const Vec2 end = m.moveCircle({60, 60}, {200, 0}, 10);
  EXPECT_NEAR(end.x, 150.0f, 0.01f);
  EXPECT_EQ(end.y, 60.0f);
  const Vec2 stay = m.moveCircle({60, 60}, {0, 0}, 10);
  EXPECT_EQ(stay.x, 60.0f);
}

TEST(MapCollision, NonFiniteMoveIsNoMove) {
  Map m = mapFromArt({"...", "...", "..."});
  const f32 bad[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                     -std::numeric_limits<f32>::infinity()};
  for (f32 b : bad) {
    // A non-finite component cancels the whole move, not just its own axis: with x bad, the finite
    // y of 1 is not applied either.
    const Vec2 p = m.moveCircle({60, 60}, {b, 1}, 10);
    EXPECT_EQ(p.x, 60.0f);
    EXPECT_EQ(p.y, 60.0f);
    const Vec2 q = m.moveCircle({60, 60}, {0, b}, 10);
    EXPECT_EQ(q.y, 60.0f);
  }
}

TEST(MapRaycast, FromInsideWallStopsAtOnceFacingBack) {
  Map m = mapFromArt({"#.."});
  RayHit hit;
  // A ray starting inside a wall hits at t 0, with the normal facing against the direction of
  // travel. A zero-length ray gets a zero normal, and a start left of the map reports column -1.
  ASSERT_TRUE(m.raycast({20, 20}, {100, 20}, &hit, false));
  EXPECT_EQ(hit.t, 0.0f);
  EXPECT_EQ(hit.normal, (Vec2{-1, 0}));
  EXPECT_EQ(hit.col, 0);
  EXPECT_EQ(hit.prop, -1);
  ASSERT_TRUE(m.raycast({20, 20}, {20, 20}, &hit, false));
  EXPECT_EQ(hit.normal, (Vec2{0, 0}));
  ASSERT_TRUE(m.raycast({-20, 20}, {20, 20}, &hit, false));
  EXPECT_EQ(hit.col, -1);
}

TEST(MapRaycast, SegmentEndingExactlyOnSideSeesTheWall) {
  Map m = mapFromArt({".#"});
  RayHit hit;
  ASSERT_TRUE(m.raycast({20, 20}, {40, 20}, &hit, false));
  EXPECT_EQ(hit.t, 1.0f);
  EXPECT_EQ(hit.col, 1);
  EXPECT_EQ(hit.normal, (Vec2{-1, 0}));
  // Ending at x 40 touches the wall's face and counts as a hit at t 1; stopping one unit short
  // does not.
  EXPECT_FALSE(m.raycast({20, 20}, {39, 20}, &hit, false));
}

TEST(MapRaycast, VerticalRaysStepRowsAndTiesStepRowsFirst) {
  Map m = mapFromArt({"..", "#.", ".."});
  RayHit hit;
  // Straight down through column 0 meets the wall in row 1.
  ASSERT_TRUE(m.raycast({20, 5}, {20, 115}, &hit, false));
  EXPECT_EQ(hit.row, 1);
  EXPECT_EQ(hit.normal, (Vec2{0, -1}));
  EXPECT_EQ(hit.point.y, 40.0f);
  // Exact diagonal through a corner: row first, so the wall below is hit
  // rather than the open cell to the right.
  ASSERT_TRUE(m.raycast({20, 20}, {60, 60}, &hit, false));
  EXPECT_EQ(hit.col, 0);
  EXPECT_EQ(hit.row, 1);
  Map open = mapFromArt({"..", ".#", ".."});
  EXPECT_FALSE(open.raycast({20, 5}, {20, 115}, nullptr, false));
}

TEST(MapRaycast, PitsStopMovementRaysOnly) {
  Map m = mapFromArt({".p~."});
  // The last argument marks a movement ray. Shots pass over pit and water, and movement rays stop
  // at the pit's face, x 40.
  EXPECT_FALSE(m.raycast({20, 20}, {140, 20}, nullptr, false));
  RayHit hit;
  ASSERT_TRUE(m.raycast({20, 20}, {140, 20}, &hit, true));
  EXPECT_EQ(hit.col, 1);
  EXPECT_EQ(hit.point.x, 40.0f);
}

TEST(MapProps, DestroyFreesTileOnceAndTwiceIsNothing) {
  Map m = mapFromArt({".c."});
  ASSERT_EQ(m.props.size(), 1u);
  RayHit hit;
  ASSERT_TRUE(m.raycast({20, 20}, {100, 20}, &hit, false));
  EXPECT_EQ(hit.prop, 0);
  EXPECT_TRUE(m.blocksMove(1, 0));

  m.destroyProp(0);
  EXPECT_EQ(m.propAlive[0], 0);
  EXPECT_EQ(m.propIndex[1], -1);
  EXPECT_FALSE(m.blocksMove(1, 0));
  EXPECT_FALSE(m.blocksShot(1, 0));
  EXPECT_FALSE(m.raycast({20, 20}, {100, 20}, nullptr, false));

  // Destroying an already destroyed prop, or passing -1 or 5 with one prop, changes nothing.
  const Map before = m;
  m.destroyProp(0);
  m.destroyProp(-1);
  m.destroyProp(5);
  EXPECT_EQ(m.propAlive, before.propAlive);
  EXPECT_EQ(m.propIndex, before.propIndex);
}

TEST(MapProps, TruncateRemovesNewestAndFreesTiles) {
  Map m = mapFromArt({"cbc"});
  m.truncateProps(1);
  EXPECT_EQ(m.props.size(), 1u);
  EXPECT_EQ(m.propAlive.size(), 1u);
  EXPECT_EQ(m.propIndex, (std::vector<i16>{0, -1, -1}));
}

TEST(MapQueries, RoomAtAndResize) {
  Map m = mapFromArt({"..", ".."});
  // Index 3 is column 1, row 1 of this 2x2 map, the tile under (60, 60).
  m.roomIndex[3] = 2;
  EXPECT_EQ(m.roomAt({60, 60}), 2);
  EXPECT_EQ(m.roomAt({20, 20}), -1);
  EXPECT_EQ(m.roomAt({-1, 20}), -1);
  EXPECT_EQ(m.roomAt({20, 80}), -1);
  // After resize, tile 0, which was floor, reads Void.
  m.resize(3, 1);
  EXPECT_EQ(m.tiles.size(), 3u);
  EXPECT_EQ(m.tiles[0], Tile::Void);
  EXPECT_EQ(m.roomIndex[0], -1);
}

// FNV-1a over the documented byte order, written out independently.
struct ByteLog {
  std::vector<u8> bytes;
  // Appends v as eight bytes, low byte first.
  void u64le(u64 v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<u8>((v >> (8 * i)) & 0xff));
  }
  u64 fnv() const {
    u64 h = 0x14650fb0739d0383ULL;
    for (u8 b : bytes) h = (h ^ b) * 0x100000001b3ULL;
    return h;
  }
};

Map hashFixture() {
  Map m = mapFromArt({"#c", "~."});
  m.rooms.push_back({.x = 1, .y = 2, .w = 3, .h = 4, .type = RoomType::Boss, .dark = true});
  m.checkpoints.push_back({{50.7f, -3.2f}, 0});
  m.mines.push_back({10, 20});
  m.closets.push_back({{30, 40}, 0});
  m.terminal = {70, 80};
  m.hasTerminal = true;
  m.outlets.push_back({{90, 100}, 0});
  return m;
}

TEST(MapHash, FollowsDocumentedByteOrder) {
  ByteLog log;
  // Width and height come first, then one byte per tile. After that comes one word each, in this
  // order, for the prop, the room, the checkpoint, the mine, the closet, the terminal and the
  // outlet.
  log.u64le(2);
  log.u64le(2);
  for (u8 t : {2, 1, 4, 1}) log.bytes.push_back(t);
  log.u64le(0 | (0ULL << 8) | (1ULL << 32));                  // crate at col 1, row 0
  // Room word: x at bit 40, y at 24, w at 12, h at 0, type at 56, and dark in the top bit.
  log.u64le((1ULL << 40) ^ (2ULL << 24) ^ (3ULL << 12) ^ 4 ^ (4ULL << 56) ^ (1ULL << 63));
  log.u64le((50ULL << 32) ^ static_cast<u64>(-3LL));           // truncation towards zero
  // Mines, closets and the terminal each XOR their own tag constant into the coordinate word, so
  // equal coordinates in different lists give different words; outlets carry none.
  log.u64le(((10ULL << 32) ^ 20) ^ 0x4d494e45);
  log.u64le(((30ULL << 32) ^ 40) ^ 0x434c4f53);
  log.u64le(((70ULL << 32) ^ 80) ^ 0x5445524d);
  log.u64le((90ULL << 32) ^ 100);
  EXPECT_EQ(hashFixture().hash(), log.fnv());
}

TEST(MapHash, IgnoresDestroyedPropsButSeesTilesDarknessAndMines) {
  const u64 base = hashFixture().hash();
  Map m = hashFixture();
  // Destroying the crate leaves the hash unchanged, so the hash follows the props as placed, not
  // which ones still stand.
  m.destroyProp(0);
  EXPECT_EQ(m.hash(), base);

  Map tile = hashFixture();
  tile.tiles[3] = Tile::Water;
  Map dark = hashFixture();
  dark.rooms[0].dark = false;
  Map mine = hashFixture();
  mine.mines[0].x += 1;
  EXPECT_NE(tile.hash(), base);
  EXPECT_NE(dark.hash(), base);
  EXPECT_NE(mine.hash(), base);
}

}  // namespace
}  // namespace zor

/*
 * Checks the map generator against its layout, tile and content rules and against fixed hashes,
 * and tests the decoration and room-flood helpers directly. Each rule checker returns an empty
 * string for a valid map, or a short description of the first broken rule. violation runs the
 * checkers in order, so later checks can rely on what earlier ones proved, such as valid parent
 * links and corridor indexes. The generator tests sweep seeds, levels and options through
 * generateMap and generateMapAttempts. The decoration tests build a one-room map in DecoRoom and
 * count random draws by stepping a copied Rng until it matches the used one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/mapgen.h"
#include "core/mapgen_detail.h"
#include "tests/map_fixture.h"

namespace zor {
namespace {

using mapgen::generateMapAttempts;

// Main path length by level: levels below 1 give 5 rooms, then level plus 4 up to a cap of 10
// reached at level 6. So level 3 gives 7 and level 40 gives 10.
int mainRooms(int level) { return level < 1 ? 5 : std::min(level, 6) + 4; }

enum class Side { East, North, South, None };

// Tests East first, then North, then South, so a child lying diagonally east still counts as East.
// A child to the west, or overlapping the parent, gives None, which every check treats as a broken
// layout.
Side sideOf(const Room& parent, const Room& child) {
  if (child.x >= parent.x + parent.w) return Side::East;
  if (child.y + child.h <= parent.y) return Side::North;
  if (child.y >= parent.y + parent.h) return Side::South;
  return Side::None;
}

// Half-open bounds: column r.x + r.w and row r.y + r.h lie outside the room.
bool inRoom(const Room& r, int col, int row) {
  return col >= r.x && col < r.x + r.w && row >= r.y && row < r.y + r.h;
}

// Gap in tiles between a room and its parent, i.e. its corridor's length.
int gapOf(const Room& parent, const Room& child) {
  switch (sideOf(parent, child)) {
    case Side::East: return child.x - (parent.x + parent.w);
    case Side::North: return parent.y - (child.y + child.h);
    case Side::South: return child.y - (parent.y + parent.h);
    case Side::None: break;
  }
  // Only reached for Side::None, and every caller rejects that case before relying on the gap.
  return -1;
}

// Every door tile on a room's edge: its own entry door and the doors where
// its children's corridors arrive.
std::vector<std::pair<int, int>> doorsOf(const Map& m, int i) {
  const Room& r = m.rooms[i];
  std::vector<std::pair<int, int>> doors;
  // The start room is entered by no corridor, so only its children add doors to it.
  if (r.type != RoomType::Start) doors.push_back({r.doorX, r.doorY});
  for (const Room& c : m.rooms) {
    if (&c == &r || c.parent != i) continue;
    // The tile on this room's edge shares the child's door row (East) or door column (North,
    // South), because corridors run straight.
    switch (sideOf(r, c)) {
      case Side::East: doors.push_back({r.x + r.w - 1, c.doorY}); break;
      case Side::North: doors.push_back({c.doorX, r.y}); break;
      case Side::South: doors.push_back({c.doorX, r.y + r.h - 1}); break;
      case Side::None: break;
    }
  }
  return doors;
}

// Tiles of the square around (col, row) that lie in a room hold plain floor.
bool clearAround(const Map& m, int col, int row, int radius) {
  for (int r = row - radius; r <= row + radius; ++r)
    for (int c = col - radius; c <= col + radius; ++c) {
      // Tiles off the map or outside every room, such as corridors and the space between rooms,
      // are skipped, so a door's square may reach past the room edge. With radius 2 this scans a 5
      // by 5 square.
      if (!m.inside(c, r) || m.roomIndex[m.index(c, r)] < 0) continue;
      if (m.tiles[m.index(c, r)] != Tile::Floor || m.propIndex[m.index(c, r)] >= 0) return false;
    }
  return true;
}

// Every walkable tile of the room is reachable from its doors.
bool roomConnected(const Map& m, int i) {
  const Room& r = m.rooms[i];
  // Row-major flags over the room only. In a room 14 wide, tile (r.x + 1, r.y + 2) sits at 1 + 2 *
  // 14 = 29.
  std::vector<u8> seen(static_cast<std::size_t>(r.w * r.h), 0);
  std::vector<std::pair<int, int>> todo = doorsOf(m, i);
  // Doors are marked and queued even when they block movement, so each door always acts as a flood
  // source.
  for (const auto& [c, rw] : todo) seen[(c - r.x) + (rw - r.y) * r.w] = 1;
  // Depth-first flood through the four neighbours, staying inside the room and off tiles that
  // block movement.
  while (!todo.empty()) {
    const auto [c, rw] = todo.back();
    todo.pop_back();
    const int next[4][2] = {{c - 1, rw}, {c + 1, rw}, {c, rw - 1}, {c, rw + 1}};
    for (const auto& n : next) {
      if (!inRoom(r, n[0], n[1]) || m.blocksMove(n[0], n[1])) continue;
      u8& s = seen[(n[0] - r.x) + (n[1] - r.y) * r.w];
      if (s) continue;
      s = 1;
      todo.push_back({n[0], n[1]});
    }
  }
  // Any walkable room tile the flood never reached is a pocket that no door leads to.
  for (int row = r.y; row < r.y + r.h; ++row)
    for (int col = r.x; col < r.x + r.w; ++col)
      if (!m.blocksMove(col, row) && !seen[(col - r.x) + (row - r.y) * r.w]) return false;
  return true;
}

// Checkpoint tile of path position p as the generator must place it.
std::pair<int, int> checkpointTile(const Room& r, int p) {
  // Position 0 uses the room centre: a 12 by 10 start room at (3, 3) gives (9, 8). Later rooms use
  // the tile two steps inward from their entry door, judged by which edge the door lies on, with
  // the left and right edges tested first.
  if (p == 0) return {r.x + r.w / 2, r.y + r.h / 2};
  if (r.doorX == r.x) return {r.doorX + 2, r.doorY};
  if (r.doorX == r.x + r.w - 1) return {r.doorX - 2, r.doorY};
  if (r.doorY == r.y) return {r.doorX, r.doorY + 2};
  return {r.doorX, r.doorY - 2};
}

std::vector<int> checkpointPositions(int pathLen) {
  std::vector<int> out;
  // Every third position plus the one before the boss, and never the boss itself. pathLen 6 gives
  // 0, 3, 4, while pathLen 5 gives only 0 and 3, because 3 is both.
  for (int p = 0; p <= pathLen - 2; ++p)
    if (p % 3 == 0 || p == pathLen - 2) out.push_back(p);
  return out;
}

// Converts a world coordinate to a tile column by truncating division. The checks below also apply
// it to y coordinates.
int tileCol(f32 v) { return static_cast<int>(v / kTile); }

// Checks run in a fixed order, so each later check may index rooms through path entries and
// parents that earlier checks have already validated.
std::string layoutViolation(const Map& m, int level) {
  const int n = mainRooms(level);
  if (static_cast<int>(m.path.size()) != n) return "main path length";
  if (m.path[0] != 0 || m.rooms[0].type != RoomType::Start || m.rooms[0].w != 12 || m.rooms[0].h != 10)
    return "start room";
  for (int p = 0; p < n; ++p) {
    const Room& r = m.rooms[m.path[p]];
    // Danger rises by one ninth per path position and is compared exactly as a float, so position
    // 3 must hold 3.0f / 9.0f.
    if (r.pathIndex != p || r.danger != static_cast<f32>(p) / 9.0f) return "path index or danger";
    const bool boss = p == n - 1;
    // Path rooms other than the start and the boss must be 14 to 22 wide and 12 to 18 high.
    if (p > 0 && !boss && (r.type != RoomType::Path || r.w < 14 || r.w > 22 || r.h < 12 || r.h > 18))
      return "path room size";
  }
  const Room& boss = m.rooms[m.path.back()];
  if (m.bossRoom != m.path.back() || boss.type != RoomType::Boss || boss.w != 26 || boss.h != 22)
    return "boss room";

  // Directions along the main path.
  Side last = Side::East;
  // last starts as East, so the first step has no North or South before it. turns counts
  // consecutive non-East steps and resets on each East step: East, North, North passes, but a
  // third North fails.
  int turns = 0;
  for (int p = 1; p < n; ++p) {
    const Room& prev = m.rooms[m.path[p - 1]];
    const Room& r = m.rooms[m.path[p]];
    if (r.parent != m.path[p - 1]) return "path parent";
    const Side s = sideOf(prev, r);
    if (s == Side::None) return "path room beside its parent";
    if ((p == 1 || p == n - 1) && s != Side::East) return "first or boss room not East";
    if ((s == Side::North && last == Side::South) || (s == Side::South && last == Side::North))
      return "North and South back to back";
    turns = s == Side::East ? 0 : turns + 1;
    if (turns > 2) return "three turns in a row";
    last = s;
    const int gap = gapOf(prev, r);
    // The gap between neighbouring path rooms is their corridor's length and must be 3 to 6 tiles.
    if (gap < 3 || gap > 6) return "main corridor length";
  }

  // Side and secret rooms.
  const int sideMost = std::max(n / 4, 1);
  // At most max(n / 4, 1) side rooms are allowed: 1 for 5 to 7 path rooms and 2 for 8 to 10.
  int sides = 0, secrets = 0;
  for (int i = 0; i < static_cast<int>(m.rooms.size()); ++i) {
    const Room& r = m.rooms[i];
    if (r.type != RoomType::Side && r.type != RoomType::Secret) continue;
    // A branch hangs off an earlier room (parent < i) and is never on the path, so its parent has
    // already been checked and its danger is known.
    if (r.pathIndex != -1 || r.parent < 0 || r.parent >= i) return "branch parent";
    const Room& parent = m.rooms[r.parent];
    const Side s = sideOf(parent, r);
    if (s != Side::North && s != Side::South) return "branch side";
    if (r.danger != parent.danger) return "branch danger";
    const int gap = gapOf(parent, r);
    if (r.type == RoomType::Side) {
      ++sides;
      // Side rooms may only attach to path rooms between start and boss, pathIndex 1 to n - 2; a
      // parent with pathIndex -1 fails here.
      if (parent.pathIndex < 1 || parent.pathIndex > n - 2) return "side room anchor";
      if (r.w < 9 || r.w > 11 || r.h < 8 || r.h > 10 || gap < 3 || gap > 4) return "side room size";
    } else {
      ++secrets;
      // Secret room anchors: only pathIndex 2 for a 5-room path, otherwise 2 through n - 3, for
      // example 2 to 7 for 10 rooms.
      const int top = n < 6 ? 2 : n - 3;
      if (i != m.secretRoom) return "secret room index";
      if (parent.pathIndex < 2 || parent.pathIndex > top) return "secret room anchor";
      if (r.w != 22 || r.h != 20 || gap < 6 || gap > 8) return "secret room size";
    }
  }
  if (sides > sideMost) return "too many side rooms";
  // A recorded secretRoom with no Secret room present is also an error. When one is present, the
  // index check above has already matched it.
  if (secrets > 1 || (secrets == 0 && m.secretRoom != -1)) return "secret room count";

  // Corridors: one per attached room, three wide, ending on both doors.
  if (m.corridors.size() + 1 != m.rooms.size()) return "corridor count";
  for (int i = 1; i < static_cast<int>(m.rooms.size()); ++i) {
    const Room& r = m.rooms[i];
    const Room& parent = m.rooms[r.parent];
    const Rect& c = m.corridors[i - 1];
    const int gap = gapOf(parent, r);
    Rect want;
    switch (sideOf(parent, r)) {
      // Each corridor is three tiles across, centred on the child's door row or column, and spans
      // exactly the gap. For example, a parent at x 3 with width 12 and an East child with doorY 8
      // and gap 4 needs {15, 7, 4, 3}.
      case Side::East: want = {parent.x + parent.w, r.doorY - 1, gap, 3}; break;
      case Side::North: want = {r.doorX - 1, r.y + r.h, 3, gap}; break;
      case Side::South: want = {r.doorX - 1, parent.y + parent.h, 3, gap}; break;
      case Side::None: return "room beside its parent";
    }
    if (c.x != want.x || c.y != want.y || c.w != want.w || c.h != want.h) return "corridor shape";
    const bool onEdge = r.doorX == r.x || r.doorX == r.x + r.w - 1 || r.doorY == r.y || r.doorY == r.y + r.h - 1;
    if (!inRoom(r, r.doorX, r.doorY) || !onEdge) return "door off the room edge";
  }

  // Spacing: rooms keep three tiles between them.
  for (std::size_t a = 0; a < m.rooms.size(); ++a)
    for (std::size_t b = a + 1; b < m.rooms.size(); ++b) {
      const Room& p = m.rooms[a];
      const Room& q = m.rooms[b];
      // Grows p by three tiles on every side and tests it for overlap with q. The comparisons are
      // strict, so a gap of exactly three tiles passes.
      if (p.x - 3 < q.x + q.w && p.x + p.w + 3 > q.x && p.y - 3 < q.y + q.h && p.y + p.h + 3 > q.y)
        return "rooms too close";
    }
  return "";
}

std::string tileViolation(const Map& m) {
  // Bounding box of all rooms and corridors, starting from far-out sentinel values.
  int minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
  auto grow = [&](int x, int y, int w, int h) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x + w);
    maxY = std::max(maxY, y + h);
  };
  for (const Room& r : m.rooms) grow(r.x, r.y, r.w, r.h);
  for (const Rect& c : m.corridors) grow(c.x, c.y, c.w, c.h);
  // The box must start at tile 3 on both axes, and the map must end three tiles past it, giving a
  // three-tile margin on every side.
  if (minX != 3 || minY != 3 || m.width != maxX + 3 || m.height != maxY + 3) return "map size";
  for (int row = 0; row < m.height; ++row)
    for (int col = 0; col < m.width; ++col) {
      // The two outermost rings must be Void. The third ring of the margin is not checked here.
      const bool ring = col < 2 || row < 2 || col >= m.width - 2 || row >= m.height - 2;
      if (ring && m.tiles[m.index(col, row)] != Tile::Void) return "outer rings not Void";
    }
  for (int i = 0; i < static_cast<int>(m.rooms.size()); ++i) {
    const Room& r = m.rooms[i];
    for (int row = r.y; row < r.y + r.h; ++row)
      for (int col = r.x; col < r.x + r.w; ++col) {
        if (m.roomIndex[m.index(col, row)] != i) return "room index layer";
        const Tile t = m.tiles[m.index(col, row)];
        if (t != Tile::Pit && t != Tile::Water) continue;
        // Pools stay two tiles off the walls; only path and secret rooms have them.
        const bool nearEdge = col < r.x + 2 || row < r.y + 2 || col >= r.x + r.w - 2 || row >= r.y + r.h - 2;
        // Secret rooms may hold pits anywhere but no water. Other rooms may hold pits or water
        // only if they are path rooms, and only two or more tiles in from their walls.
        if (r.type == RoomType::Secret ? t != Tile::Pit : r.type != RoomType::Path || nearEdge)
          return "misplaced pit or water";
      }
  }
  // Every corridor tile must be floor and belong to no room.
  for (const Rect& c : m.corridors)
    for (int row = c.y; row < c.y + c.h; ++row)
      for (int col = c.x; col < c.x + c.w; ++col)
        if (m.tiles[m.index(col, row)] != Tile::Floor || m.roomIndex[m.index(col, row)] != -1)
          return "corridor tile";
  // Each prop must sit on room floor, be pointed back to by its tile's propIndex, and still be
  // alive.
  for (std::size_t k = 0; k < m.props.size(); ++k) {
    const Prop& p = m.props[k];
    if (m.roomIndex[m.index(p.col, p.row)] < 0 || m.tiles[m.index(p.col, p.row)] != Tile::Floor ||
        m.propIndex[m.index(p.col, p.row)] != static_cast<i16>(k) || !m.propAlive[k])
      return "prop outside a room or off the floor";
  }
  return "";
}

std::string contentViolation(const Map& m) {
  const int n = static_cast<int>(m.path.size());
  for (int i = 0; i < static_cast<int>(m.rooms.size()); ++i) {
    const Room& r = m.rooms[i];
    // The start, secret and boss rooms and the first path room after the start must never be dark.
    const bool neverDark = r.type == RoomType::Start || r.type == RoomType::Secret ||
                           r.type == RoomType::Boss || (r.type == RoomType::Path && r.pathIndex == 1);
    if (neverDark && r.dark) return "room that must stay lit is dark";
    if (r.style > 4) return "style";
    // Every door gets a 5 by 5 square with no prop or non-floor tile on its room side.
    for (const auto& [c, rw] : doorsOf(m, i))
      if (!clearAround(m, c, rw, 2)) return "door area not clear";
    if (!roomConnected(m, i)) return "room tile unreachable from its doors";
  }

  const std::vector<int> cps = checkpointPositions(n);
  // Checkpoints are compared position by position below, so they must be stored in path order.
  if (m.checkpoints.size() != cps.size()) return "checkpoint count";
  for (std::size_t k = 0; k < cps.size(); ++k) {
    const Checkpoint& cp = m.checkpoints[k];
    const auto [col, row] = checkpointTile(m.rooms[m.path[cps[k]]], cps[k]);
    // The position must equal the tile centre exactly, with no tolerance.
    if (cp.room != m.path[cps[k]] || !(cp.pos == tileCentre(col, row))) return "checkpoint place";
    if (!clearAround(m, col, row, 2)) return "checkpoint area not clear";
  }

  // Places a wall fixture inside the given room. Vertically it sits at the room's top edge plus
  // lift; horizontally it sits 20 units into its tile column. The top-row tile under it needs a
  // clear 3 by 3 square.
  auto onTopRow = [&](Vec2 pos, f32 lift, int room) {
    if (room < 0 || m.roomAt(pos) != room) return false;
    const Room& r = m.rooms[room];
    return pos.y == r.y * kTile + lift && std::floor(pos.x / kTile) * kTile + 20 == pos.x &&
           clearAround(m, tileCol(pos.x), r.y, 1);
  };
  for (const Outlet& o : m.outlets) {
    const Room& r = m.rooms[o.room];
    // Outlets belong in the start room, side rooms, even path positions and the room before the
    // boss. With 9 path rooms that means positions 2, 4, 6 and 7.
    const bool wanted = r.type == RoomType::Start || r.type == RoomType::Side ||
                        (r.type == RoomType::Path && ((r.pathIndex % 2 == 0) || r.pathIndex == n - 2));
    if (!wanted || !onTopRow(o.pos, 10, o.room)) return "outlet";
  }
  // The terminal, when present, sits on the start room's top row, 12 units down.
  if (m.hasTerminal && !onTopRow(m.terminal, 12, m.path[0])) return "terminal";
  for (const ClosetSpot& c : m.closets) {
    const Room& r = m.rooms[c.room];
    // Closets belong in side rooms or in path rooms up to the one before the boss.
    const bool wanted = r.type == RoomType::Side || (r.type == RoomType::Path && r.pathIndex <= n - 2);
    if (!wanted || !onTopRow(c.pos, 12, c.room)) return "closet";
  }

  // Shared by mines and pickups, so no pickup may share a tile with a mine or with another pickup.
  std::set<std::pair<int, int>> taken;
  for (const Vec2& mine : m.mines) {
    const int room = m.roomAt(mine);
    if (room < 0) return "mine outside a room";
    const Room& r = m.rooms[room];
    if (r.type != RoomType::Path || r.pathIndex < 2) return "mine room";
    // Mines must keep at least 180 units from the centre of their room's entry door tile; the
    // distance is compared squared.
    if (distSq(mine, tileCentre(r.doorX, r.doorY)) < 180.0f * 180.0f) return "mine near its door";
    if (!taken.insert({tileCol(mine.x), tileCol(mine.y)}).second) return "two things on one tile";
  }
  for (const ItemSpawn& s : m.itemSpawns) {
    const int room = m.roomAt(s.pos);
    if (room < 0 || (m.rooms[room].type != RoomType::Path && m.rooms[room].type != RoomType::Side))
      return "pickup room";
    // Pickups belong in path or side rooms, on a tile that does not block movement.
    if (m.blocksMove(tileCol(s.pos.x), tileCol(s.pos.y))) return "pickup on a blocked tile";
    if (!taken.insert({tileCol(s.pos.x), tileCol(s.pos.y)}).second) return "two things on one tile";
  }
  return "";
}

std::string violation(const Map& m, u32 seed, int level) {
  // Seed and level must be stored on the map first. After that, the message of the first failing
  // checker is returned.
  if (m.seed != seed || m.level != level) return "seed or level not recorded";
  std::string v = layoutViolation(m, level);
  if (v.empty()) v = tileViolation(m);
  if (v.empty()) v = contentViolation(m);
  return v;
}

u32 sweepSeeds() {
  const char* longRun = std::getenv("ZOR_LONG_TESTS");
  // ZOR_LONG_TESTS set to exactly "1" runs 1000 seeds instead of 60.
  return longRun && std::string(longRun) == "1" ? 1000 : 60;
}

TEST(GenerateMap, SweepHoldsLayoutAndContentRules) {
  const u32 seeds = sweepSeeds();
  int failures = 0, forcedWithoutSecret = 0;
  // failures is only checked between seeds, so once the loop has started a seed, all 28 of its
  // maps still run.
  for (u32 seed = 1; seed <= seeds && failures < 10; ++seed)
    for (int level = -1; level <= 12; ++level)
      for (const u8 forced : {0, 1}) {
        // The first option field is what this test counts as forcing a secret room.
        const Map m = generateMap(seed, level, GenOptions{forced, 0});
        const std::string v = violation(m, seed, level);
        if (!v.empty()) {
          ++failures;
          ADD_FAILURE() << v << " (seed " << seed << ", level " << level << ", forced " << int(forced) << ")";
        }
        if (forced && m.secretRoom < 0) ++forcedWithoutSecret;
      }
  // A forced secret room is left out only by a relaxed attempt, which is rare.
  EXPECT_LE(forcedWithoutSecret, static_cast<int>(seeds) / 20);
}

TEST(GenerateMap, MainRoomsAndCheckpointsByLevel) {
  const struct {
    int level;
    std::vector<int> checkpoints;
  } cases[] = {
      {-3, {0, 3}}, {0, {0, 3}}, {1, {0, 3}}, {2, {0, 3, 4}}, {3, {0, 3, 5}},
      {5, {0, 3, 6, 7}}, {6, {0, 3, 6, 8}}, {10, {0, 3, 6, 8}}, {40, {0, 3, 6, 8}},
  };
  // With seed 77, path length follows mainRooms and the checkpoint positions follow
  // checkpointPositions. For example, level 5 gives 9 rooms and positions 0, 3, 6 and 7.
  for (const auto& c : cases) {
    const Map m = generateMap(77, c.level, GenOptions{});
    ASSERT_EQ(static_cast<int>(m.path.size()), mainRooms(c.level)) << c.level;
    std::vector<int> got;
    // Collects the pathIndex of each checkpoint's room, in stored order.
    for (const Checkpoint& cp : m.checkpoints) got.push_back(m.rooms[cp.room].pathIndex);
    EXPECT_EQ(got, c.checkpoints) << c.level;
  }
}

TEST(GenerateMap, SameInputsGiveSameMap) {
  for (const u32 seed : {1u, 0xDEADBEEFu}) {
    const Map a = generateMap(seed, 7, GenOptions{1, 0});
    const Map b = generateMap(seed, 7, GenOptions{1, 0});
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(a.tiles, b.tiles);
    EXPECT_EQ(a.itemSpawns.size(), b.itemSpawns.size());
    EXPECT_EQ(a.path, b.path);
  }
  // Changing only the seed, only the level or only the options must each change the hash.
  const u64 base = generateMap(5, 4, GenOptions{}).hash();
  EXPECT_NE(base, generateMap(6, 4, GenOptions{}).hash());
  EXPECT_NE(base, generateMap(5, 5, GenOptions{}).hash());
  EXPECT_NE(base, generateMap(5, 4, GenOptions{1, 0}).hash());
}

// Guards the order and number of draws: client and server must rebuild the
// same maps. Change only deliberately, together with both programs.
TEST(GenerateMap, GoldenHashesGuardDrawOrder) {
  // The cases cover both option flags, levels below 1 and past the cap, extreme seeds, and maps
  // where a roll or retry takes a rarer branch, as noted beside them.
  const struct {
    u32 seed;
    int level;
    u8 secretBoss, noRandomSecret;
    u64 hash;
  } cases[] = {
      {0x00000000u, 1, 0, 0, 0xC29B7A4D94F9B12Dull},
      {0x00000001u, 1, 0, 0, 0xE31199579365FC2Bull},
      {0x00000001u, 2, 0, 0, 0x75700C29F9038784ull},  // rolled secret room
      {0x00000002u, 3, 1, 0, 0x096560A6851A3436ull},
      {0x00000003u, 4, 0, 1, 0x4D8FF97872500FB4ull},
      {0x00000004u, 5, 1, 1, 0xB5070EE9737A44FDull},
      {0x00000005u, 6, 0, 0, 0x6B9D43C999285FD3ull},
      {0x00000006u, 7, 1, 0, 0x762C50D1457F66C2ull},
      {0x00000007u, 8, 0, 0, 0x2247ABCB8D7D75BAull},
      {0x00000008u, 9, 0, 1, 0x0EE06F562695299Full},
      {0x00000009u, 10, 0, 0, 0x8B1557860F6B1A9Eull},
      {0x0000000Au, 10, 1, 0, 0x3B903C2F472BF268ull},
      {0x0000000Bu, -1, 0, 0, 0x1D25C98F8591DAE9ull},
      {0x0000000Cu, 0, 1, 0, 0xB624F5E0D541B4C4ull},
      {0x0000000Cu, 1, 1, 0, 0x63A992E60D5BA9B9ull},
      {0x0000000Du, 12, 0, 0, 0xF2A2B644873BA05Bull},
      {0xFFFFFFFFu, 10, 1, 0, 0x573370FA0B45CF74ull},
      {0xDEADBEEFu, 3, 0, 0, 0x26CBE9E8D0CC4224ull},
      {0x000000F4u, 4, 0, 0, 0x7BC6BFB559DFF96Cull},  // a decoration retried
      {0x000000F4u, 4, 1, 0, 0xE3DE2BB09FAC3CAEull},
      {0x0000037Au, 11, 0, 0, 0xF60552D891067E72ull},
      {0x0000037Au, 11, 1, 0, 0x3638CECC6715C8F3ull},  // a decoration retried
  };
  for (const auto& c : cases)
    EXPECT_EQ(generateMap(c.seed, c.level, GenOptions{c.secretBoss, c.noRandomSecret}).hash(), c.hash)
        << c.seed << " " << c.level << " " << int(c.secretBoss) << int(c.noRandomSecret);

  // The relaxed attempts and the fallback, seeded from the map seed itself.
  const GenOptions forced{1, 0};
  // As the tests below use them, the last two arguments select which attempts run. 40 to 48 runs
  // only the relaxed ones, and 0 to 0 runs none, going straight to the fallback.
  EXPECT_EQ(generateMapAttempts(5, 9, forced, 40, 48).hash(), 0x0F3DD66E981422D2ull);
  EXPECT_EQ(generateMapAttempts(6, 9, forced, 40, 48).hash(), 0x4625AF66AB8B1075ull);
  EXPECT_EQ(generateMapAttempts(5, 9, forced, 0, 0).hash(), 0xE9F9EFFFAD1F0D18ull);
  EXPECT_EQ(generateMapAttempts(6, 9, forced, 0, 0).hash(), 0x9854AEEF1ED83097ull);
}

// True when every main-path step goes East. A path of one room or none counts as straight.
bool straightEast(const Map& m) {
  for (std::size_t p = 1; p < m.path.size(); ++p)
    if (sideOf(m.rooms[m.path[p - 1]], m.rooms[m.path[p]]) != Side::East) return false;
  return true;
}

TEST(GenerateMap, RelaxedAttemptsLayTheMainPathEastward) {
  int turned = 0;
  // Relaxed attempts with a forced secret room must still lay a straight path that keeps every
  // rule. Meanwhile, more than 10 of the 40 strict maps must turn at least once.
  for (u32 seed = 1; seed <= 40; ++seed) {
    const Map strict = generateMap(seed, 9, GenOptions{});
    turned += straightEast(strict) ? 0 : 1;
    const Map relaxed = generateMapAttempts(seed, 9, GenOptions{1, 0}, 40, 48);
    EXPECT_TRUE(straightEast(relaxed)) << seed;
    EXPECT_EQ(violation(relaxed, seed, 9), "") << seed;
  }
  EXPECT_GT(turned, 10);  // strict attempts do turn
}

TEST(GenerateMap, FallbackBuildsAPlainMapFromTheSeedItself) {
  for (u32 seed = 1; seed <= 20; ++seed) {
    const Map m = generateMapAttempts(seed, 8, GenOptions{1, 0}, 0, 0);
    EXPECT_EQ(m.secretRoom, -1) << seed;  // the fallback ignores a forced secret room
    EXPECT_TRUE(straightEast(m)) << seed;
    EXPECT_EQ(violation(m, seed, 8), "") << seed;
    // The fallback must give the same map with and without forcing.
    EXPECT_EQ(m.hash(), generateMapAttempts(seed, 8, GenOptions{0, 0}, 0, 0).hash()) << seed;
  }
  // Different seeds must still give different fallback maps.
  EXPECT_NE(generateMapAttempts(3, 8, GenOptions{}, 0, 0).hash(), generateMapAttempts(4, 8, GenOptions{}, 0, 0).hash());
}

TEST(GenerateMap, AbandonedAttemptHandsOverToTheNext) {
  // A strict attempt whose forced secret room finds no place is dropped: a
  // lone attempt 0 then ends in the fallback, and the real generator goes on
  // to attempt 1.
  int found = 0;
  for (u32 seed = 1; seed <= 100 && found < 3; ++seed) {
    const GenOptions forced{1, 0};
    // When attempt 0 run alone gives the fallback's hash, that attempt was abandoned for this
    // seed. Up to three such seeds are kept.
    const u64 first = generateMapAttempts(seed, 1, forced, 0, 1).hash();
    if (first != generateMapAttempts(seed, 1, forced, 0, 0).hash()) continue;
    ++found;
    const Map m = generateMap(seed, 1, forced);
    EXPECT_GE(m.secretRoom, 0) << seed;
    // The full generator must then equal running the attempts from 1 to 48, include a secret room,
    // and differ from the fallback.
    EXPECT_EQ(m.hash(), generateMapAttempts(seed, 1, forced, 1, 48).hash()) << seed;
    EXPECT_NE(m.hash(), first) << seed;
  }
  EXPECT_GT(found, 0);
}

TEST(GenerateMap, SecretRoomOnlyWhenForcedOrRolled) {
  int rolled = 0, forced = 0;
  const int maps = 300;
  for (u32 seed = 1; seed <= static_cast<u32>(maps); ++seed) {
    // Setting noRandomSecret without forcing must never give a secret room.
    EXPECT_EQ(generateMap(seed, 4, GenOptions{0, 1}).secretRoom, -1) << seed;
    // Of the 300 maps, rolled secret rooms must number 31 to 89, and forced ones at least 285.
    rolled += generateMap(seed, 4, GenOptions{0, 0}).secretRoom >= 0 ? 1 : 0;
    forced += generateMap(seed, 4, GenOptions{1, 1}).secretRoom >= 0 ? 1 : 0;
  }
  EXPECT_GT(rolled, maps / 10);  // about one in five, less the ones with no room for it
  EXPECT_LT(rolled, maps * 3 / 10);
  EXPECT_GE(forced, maps * 95 / 100);
}

// Draws taken between two states of one generator.
int drawsTaken(Rng before, const Rng& after) {
  // Steps a copy of the earlier generator until its state equals the later one. The count of
  // next() calls is the number of draws, or -1 if 100000 steps never reach the later state.
  for (int n = 0; n < 100000; ++n) {
    if (before.state == after.state) return n;
    before.next();
  }
  return -1;
}

// One plain room of floor inside its walls, with a three-tile margin.
struct DecoRoom {
  Map map;
  std::vector<u8> reserved;
  Room room;
  Rng rng;

  // The map is w + 6 by h + 6 with the room at (3, 3), so three tiles lie on each side. The
  // one-tile ring around the room is wall, and no tile is reserved.
  DecoRoom(int w, int h, u64 seed) {
    map.resize(w + 6, h + 6);
    room.x = 3;
    room.y = 3;
    room.w = w;
    room.h = h;
    for (int row = 2; row < h + 4; ++row)
      for (int col = 2; col < w + 4; ++col)
        map.tiles[map.index(col, row)] = inRoom(room, col, row) ? Tile::Floor : Tile::Wall;
    reserved.assign(map.tiles.size(), mapgen::kOpen);
    rng.seed(seed, 11);
  }
  // Each call builds a new Deco over the same map, generator and reservation layer. Successive
  // calls therefore see earlier decoration and continue one random sequence.
  mapgen::Deco deco() { return mapgen::Deco(map, rng, reserved, room); }
  // Every tile of the given kind lies in the room shrunk by `ring` tiles.
  bool kindInside(Tile t, int ring) const {
    for (int row = 0; row < map.height; ++row)
      for (int col = 0; col < map.width; ++col) {
        if (map.tiles[map.index(col, row)] != t) continue;
        if (col < room.x + ring || col >= room.x + room.w - ring || row < room.y + ring ||
            row >= room.y + room.h - ring)
          return false;
      }
    return true;
  }
};

TEST(MapDecoration, LockerRunsHugTheTopAndBottomRows) {
  for (const int w : {5, 6, 7, 12}) {
    for (u64 seed = 1; seed <= 200; ++seed) {
      DecoRoom r(w, 9, seed);
      const Rng before = r.rng;
      r.deco().lockers();
      // runs counts rows that received lockers. Width 12 with both rows filled expects 2 + 2 * 2 =
      // 6 draws; width 5 with one row filled expects 2 + 1 = 3.
      int runs = 0;
      // Only the room's top and bottom rows are inspected. A run there must be 2 to 5 contiguous
      // lockers inside the room, starting at the left wall when the room is six or fewer tiles
      // wide.
      for (const int row : {r.room.y, r.room.y + r.room.h - 1}) {
        std::vector<int> cols;
        for (const Prop& p : r.map.props)
          if (p.row == row) cols.push_back(p.col);
        if (cols.empty()) continue;
        ++runs;
        std::sort(cols.begin(), cols.end());
        const int len = static_cast<int>(cols.size());
        EXPECT_TRUE(len >= 2 && len <= 5) << w << " " << seed;
        EXPECT_EQ(cols.back() - cols.front() + 1, len) << w << " " << seed;
        EXPECT_LT(cols.back(), r.room.x + r.room.w);
        if (w <= 6) {
          EXPECT_EQ(cols.front(), r.room.x) << w << " " << seed;
        }
      }
      // lockers must add no other kind of prop.
      for (const Prop& p : r.map.props) EXPECT_EQ(p.kind, PropKind::Locker);
      // One chance draw per row; a run adds its length draw and, in a room
      // wider than six, its column draw.
      EXPECT_EQ(drawsTaken(before, r.rng), 2 + runs * (w > 6 ? 2 : 1)) << w << " " << seed;
    }
  }
}

TEST(MapDecoration, PillarsAndPoolsKeepTwoFreeTilesAlongTheWalls) {
  // The sizes span the side-room minimum up to the path-room maximum.
  const int sizes[][2] = {{9, 8}, {14, 12}, {22, 18}};
  for (const auto& sz : sizes)
    for (u64 seed = 1; seed <= 150; ++seed) {
      DecoRoom r(sz[0], sz[1], seed);
      r.deco().pillars();
      // blob takes the tile kind, then the width range, then the height range, as the narrow-pool
      // cases below name them.
      r.deco().blob(Tile::Water, 3, 7, 3, 5);
      r.deco().blob(Tile::Pit, 2, 5, 2, 4);
      for (int row = r.room.y; row < r.room.y + r.room.h; ++row)
        for (int col = r.room.x; col < r.room.x + r.room.w; ++col) {
          const Tile t = r.map.tiles[r.map.index(col, row)];
          // The ring is the two tiles next to each wall, which must stay plain floor.
          const bool ring = col < r.room.x + 2 || row < r.room.y + 2 || col >= r.room.x + r.room.w - 2 ||
                            row >= r.room.y + r.room.h - 2;
          EXPECT_FALSE(ring && t != Tile::Floor) << sz[0] << "x" << sz[1] << " seed " << seed;
        }
    }
}

TEST(MapDecoration, NarrowPoolIsAFullRectangle) {
  // Each case pins one dimension to 2: width exactly 2 with height 3 to 6, or width 3 to 5 with
  // height exactly 2.
  const struct {
    int wMin, wMax, hMin, hMax;
  } cases[] = {{2, 2, 3, 6}, {3, 5, 2, 2}};
  for (const auto& c : cases)
    for (u64 seed = 1; seed <= 50; ++seed) {
      DecoRoom r(16, 14, seed);
      const Rng before = r.rng;
      r.deco().blob(Tile::Water, c.wMin, c.wMax, c.hMin, c.hMax);
      int minC = 1 << 20, maxC = -1, minR = 1 << 20, maxR = -1, count = 0;
      for (int row = 0; row < r.map.height; ++row)
        for (int col = 0; col < r.map.width; ++col)
          if (r.map.tiles[r.map.index(col, row)] == Tile::Water) {
            minC = std::min(minC, col);
            maxC = std::max(maxC, col);
            minR = std::min(minR, row);
            maxR = std::max(maxR, row);
            ++count;
          }
      // A filled rectangle has exactly as many water tiles as its bounding box. One side spanning
      // two tiles matches the pinned dimension.
      EXPECT_EQ(count, (maxC - minC + 1) * (maxR - minR + 1)) << seed;
      EXPECT_TRUE(maxC - minC == 1 || maxR - minR == 1) << seed;
      EXPECT_EQ(drawsTaken(before, r.rng), 4) << seed;  // two sizes and the corner, no rounding
    }
}

TEST(MapDecoration, LeavesReservedAndNonFloorTilesAlone) {
  for (u64 seed = 1; seed <= 150; ++seed) {
    DecoRoom r(16, 14, seed);
    // A scatter of reserved, water, pit and wall tiles and one standing crate.
    for (int row = r.room.y; row < r.room.y + r.room.h; ++row)
      for (int col = r.room.x; col < r.room.x + r.room.w; ++col) {
        // A fixed pattern of 9 classes. Classes 0 and 1 reserve the tile, 2 to 4 change its kind,
        // and walls appear only where col + row is odd. All other tiles stay open floor.
        const int k = (col * 7 + row * 3) % 9;
        const int i = r.map.index(col, row);
        if (k == 0) r.reserved[i] = mapgen::kKeepClear;
        if (k == 1) r.reserved[i] = mapgen::kAnchor;
        if (k == 2) r.map.tiles[i] = Tile::Water;
        if (k == 3) r.map.tiles[i] = Tile::Pit;
        if (k == 4 && (col + row) % 2) r.map.tiles[i] = Tile::Wall;
      }
    // A crate at map tile (8, 8), whose tile is therefore not free.
    r.map.addProp(r.room.x + 5, r.room.y + 5, PropKind::Crate);
    const Map before = r.map;
    mapgen::Deco d = r.deco();
    d.lockers();
    d.plants();
    d.crates(3);
    d.barrels(4);
    d.pillars();
    d.blob(Tile::Water, 3, 7, 3, 5);
    d.blob(Tile::Pit, 2, 5, 2, 4);
    d.wallSegments(3);
    d.put(r.room.x - 1, r.room.y, PropKind::Crate);  // outside the room: ignored
    // Only tiles that were open, unreserved, empty floor inside the room may change. Every other
    // tile, including the whole margin, must keep its kind and its prop.
    for (int i = 0; i < static_cast<int>(r.map.tiles.size()); ++i) {
      const bool wasFree = before.tiles[i] == Tile::Floor && r.reserved[i] == mapgen::kOpen && before.propIndex[i] < 0;
      const int col = i % r.map.width, row = i / r.map.width;
      if (wasFree && inRoom(r.room, col, row)) continue;
      EXPECT_EQ(r.map.tiles[i], before.tiles[i]) << col << "," << row << " seed " << seed;
      EXPECT_EQ(r.map.propIndex[i], before.propIndex[i]) << col << "," << row << " seed " << seed;
    }
  }
}

TEST(RoomFlood, KeepsAnchorsReachableAndWallsUpPockets) {
  const struct {
    const char* middle;  // the column splitting the room in two
    std::vector<std::pair<int, int>> anchors;
    bool passes;
    bool rightWalledUp;
  } cases[] = {
      {"#", {{1, 1}}, true, true},            // unreachable pocket becomes wall
      {"#", {{1, 1}, {7, 2}}, false, false},  // an anchor cut off: nothing changes
      {"#", {}, true, false},                 // no anchor: nothing to check or fill
      {"c", {{1, 1}, {7, 2}}, false, false},  // props block as walls do
      {"~", {{1, 1}, {7, 2}}, true, false},   // water is walkable
  };
  for (const auto& c : cases) {
    // A 9 by 4 map: wall border, room interior in columns 1 to 7 on rows 1 and 2, and column 4 set
    // to the case's middle character. Columns 5 to 7 form the right half.
    const std::string row = std::string("#...") + c.middle + "...#";
    Map m = test::mapFromArt({"#########", row.c_str(), row.c_str(), "#########"});
    if (std::string(c.middle) == "c") m.addProp(4, 2, PropKind::Crate);
    Room room;
    room.x = 1;
    room.y = 1;
    room.w = 7;
    room.h = 2;
    std::vector<u8> reserved(m.tiles.size(), mapgen::kOpen);
    for (const auto& [col, rw] : c.anchors) reserved[m.index(col, rw)] = mapgen::kAnchor;
    const std::vector<Tile> before = m.tiles;
    mapgen::RoomFlood flood;
    // settle reports whether every anchor stays reachable. When it passes with an anchor, as in
    // the first case, unreachable floor in the right half becomes wall.
    EXPECT_EQ(flood.settle(m, room, reserved), c.passes) << c.middle;
    for (int col = 1; col <= 7; ++col)
      for (int rw = 1; rw <= 2; ++rw) {
        const int i = m.index(col, rw);
        // Only the right half may change, and only in the case that says so. Every other tile must
        // match its state before settle.
        const bool walled = col >= 5 && c.rightWalledUp;
        EXPECT_EQ(m.tiles[i], walled ? Tile::Wall : before[i]) << c.middle << " " << col << "," << rw;
      }
  }
}

}  // namespace
}  // namespace zor

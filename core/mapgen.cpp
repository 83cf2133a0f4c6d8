// Level generation: a layout of rooms and corridors placed on an abstract
// plane from one seeded attempt, then turned into tiles and furnished.
// Client and server must agree on every draw, so draws are taken one
// statement at a time, in order, and made even when their result is unused.
#include "core/mapgen.h"

#include <algorithm>
#include <climits>

#include "core/mapgen_detail.h"

namespace zor {
namespace {

using mapgen::isFree;
using mapgen::kAnchor;
using mapgen::kKeepClear;
using mapgen::kOpen;
using mapgen::pick;
using mapgen::roll;

// Attempts 40 to 47 are relaxed: no turns on the main path, and a forced secret room that finds no
// place no longer rejects the attempt.
constexpr int kAttempts = 48;
constexpr int kRelaxedFrom = 40;
constexpr u64 kAttemptInc = 0xa3da4e17ULL;
constexpr int kMainTries = 8;
constexpr int kTurnTries = 4;
constexpr int kAttachTries = 10;
constexpr int kSecretTries = 12;
// The gaps are in tiles. The margin is the border that shiftAndLay leaves on every side of the
// laid-out rectangles.
constexpr int kRoomGap = 3;
constexpr int kCorridorGap = 2;
constexpr int kMargin = 3;
// Attempts 0 to 2 decorate with extras; attempts 3 and 4 leave them out.
constexpr int kDecorateAttempts = 5;
constexpr int kLastOptionalAttempt = 2;
constexpr int kSpotDraws = 30;
constexpr int kFreeTries = 80;
// Keeps mines at least 180 units (4.5 tiles) from the centre of the room's door tile.
constexpr f32 kMineClearSq = 180.0f * 180.0f;

// There is no west, so the main path never runs back toward the start room.
enum class Dir : u8 { East = 0, North = 1, South = 2 };

struct Door {
  i32 room = 0;
  i32 x = 0, y = 0;
};

// Grows only the first rectangle and compares strictly. Example: x = 0, w = 10, qx = 13, grow 3
// gives 13 > 13, false, so a gap of exactly three columns is allowed.
bool grownOverlap(int x, int y, int w, int h, int qx, int qy, int qw, int qh, int grow) {
  return x - grow < qx + qw && x + w + grow > qx && y - grow < qy + qh && y + h + grow > qy;
}

// Overlap that counts rectangles sharing only an edge line as touching.
bool touches(const Rect& c, int qx, int qy, int qw, int qh) {
  return c.x <= qx + qw && c.x + c.w >= qx && c.y <= qy + qh && c.y + c.h >= qy;
}

// Sets the state and increment directly, so the same initial value and increment always give the
// same stream.
Rng attemptRng(u32 initial, u64 inc) {
  Rng r;
  r.inc = inc;
  r.state = (static_cast<u64>(initial) + inc) * Rng::kMul + inc;
  return r;
}

// Holds rooms on an abstract plane where coordinates can be negative until the Finisher shifts
// them. rooms[0] is the start room, path lists room indices in walking order, and doors gains a
// parent door and a new-room door for each corridor.
struct Layout {
  Rng rng;
  i32 level = 0;
  GenOptions opts;
  std::vector<Room> rooms;
  std::vector<Rect> corridors;
  std::vector<Door> doors;
  std::vector<i32> path;
  i32 bossRoom = -1;
  i32 secretRoom = -1;

  // Lets one Layout be reused across attempts; copying r means each attempt starts its own stream.
  void reset(const Rng& r, int lvl, const GenOptions& o) {
    rng = r;
    level = lvl;
    opts = o;
    rooms.clear();
    corridors.clear();
    doors.clear();
    path.clear();
    bossRoom = -1;
    secretRoom = -1;
  }

  bool build(bool relaxed);
  int attach(int from, Dir dir, int w, int h, int corridor, RoomType type);

 private:
  bool roomFits(int x, int y, int w, int h) const;
  bool corridorFits(const Rect& c, int from) const;
  void placeSideRooms(int n);
  bool placeSecretRoom(int n, bool relaxed);
};

bool Layout::roomFits(int x, int y, int w, int h) const {
  for (const Room& q : rooms)
    if (grownOverlap(x, y, w, h, q.x, q.y, q.w, q.h, kRoomGap)) return false;
  for (const Rect& k : corridors)
    if (grownOverlap(x, y, w, h, k.x, k.y, k.w, k.h, kCorridorGap)) return false;
  return true;
}

// The room the corridor leaves from is exempt because the corridor begins on its edge. The new
// room is not yet in rooms, so it is not checked. Touching, even by an edge, any other corridor or
// room rejects the corridor.
bool Layout::corridorFits(const Rect& c, int from) const {
  for (const Rect& k : corridors)
    if (touches(c, k.x, k.y, k.w, k.h)) return false;
  for (int i = 0; i < static_cast<int>(rooms.size()); ++i) {
    const Room& q = rooms[i];
    if (i != from && touches(c, q.x, q.y, q.w, q.h)) return false;
  }
  return true;
}

// Returns the new room's index, or -1 after kAttachTries placements that do not fit. Each try
// draws an offset along the side, then a door line inside the shared span. Example, east: r.x = 0,
// r.w = 14 and corridor 4 give nx = 18, a corridor over columns 14 to 17, the parent door at
// column 13 and the new door at column 18.
int Layout::attach(int from, Dir dir, int w, int h, int corridor, RoomType type) {
  const Room r = rooms[from];
  for (int t = 0; t < kAttachTries; ++t) {
    int nx = 0, ny = 0;
    if (dir == Dir::East) {
      nx = r.x + r.w + corridor;
      // With a zero offset the new room's bottom edge is r.y + 5, so the two rooms share at least
      // five rows.
      ny = r.y - h + 5 + pick(rng, r.h + h - 9);
    } else {
      ny = dir == Dir::North ? r.y - corridor - h : r.y + r.h + corridor;
      nx = r.x - w + 5 + pick(rng, r.w + w - 9);
    }
    if (!roomFits(nx, ny, w, h)) continue;

    // A three-wide corridor straight across the gap, its middle line ending
    // on a door tile at least one tile away from either room's corners.
    Rect c;
    Door parentDoor{from, 0, 0};
    Door newDoor{static_cast<i32>(rooms.size()), 0, 0};
    if (dir == Dir::East) {
      const int lo = std::max(r.y, ny), hi = std::min(ny + h, r.y + r.h);
      // The door line is at least one row inside the shared span, so the three-row corridor stays
      // within it.
      const int cy = lo + 1 + pick(rng, hi - 2 - lo);
      c = {r.x + r.w, cy - 1, corridor, 3};
      parentDoor.x = r.x + r.w - 1;
      parentDoor.y = cy;
      newDoor.x = nx;
      newDoor.y = cy;
    } else {
      const int lo = std::max(r.x, nx), hi = std::min(nx + w, r.x + r.w);
      const int cx = lo + 1 + pick(rng, hi - 2 - lo);
      const bool south = dir == Dir::South;
      // A north corridor runs from the new room's bottom edge down to the parent's top; a south
      // corridor runs from the parent's bottom edge down.
      c = {cx - 1, south ? r.y + r.h : ny + h, 3, corridor};
      parentDoor.x = cx;
      parentDoor.y = south ? r.y + r.h - 1 : r.y;
      newDoor.x = cx;
      newDoor.y = south ? ny : ny + h - 1;
    }
    if (!corridorFits(c, from)) continue;

    Room room;
    room.x = nx;
    room.y = ny;
    room.w = w;
    room.h = h;
    room.type = type;
    room.parent = from;
    room.doorX = newDoor.x;
    room.doorY = newDoor.y;
    rooms.push_back(room);
    corridors.push_back(c);
    doors.push_back(parentDoor);
    doors.push_back(newDoor);
    return newDoor.room;
  }
  return -1;
}

bool Layout::build(bool relaxed) {
  // Level 0 or 1 gives 5 path rooms, level 6 and above gives 10, and the last of them is the boss
  // room.
  const int n = level < 1 ? 5 : std::min(level, 6) + 4;
  Room start;
  start.w = 12;
  start.h = 10;
  start.type = RoomType::Start;
  start.pathIndex = 0;
  // The start room's door is its centre tile. It is reserved as an anchor like every door, so
  // decoration must keep it reachable.
  start.doorX = 6;
  start.doorY = 5;
  rooms.push_back(start);
  path.push_back(0);

  Dir last = Dir::East;
  int turns = 0;  // North or South placements in a row
  for (int i = 1; i < n; ++i) {
    const bool boss = i == n - 1;
    int w = 26, h = 22;
    if (!boss) {
      w = roll(rng, 9) + 14;
      h = roll(rng, 7) + 12;
    }
    int placed = -1;
    for (int t = 0; t < kMainTries && placed < 0; ++t) {
      // Both draws are taken on every try, even when the turn roll is ignored for the boss, a
      // relaxed attempt or a try from the fifth on.
      const u32 turnRoll = rng.next();
      const u32 lengthRoll = rng.next();
      const int corridor = static_cast<int>(lengthRoll & 3) + 3;
      Dir dir = Dir::East;
      // Turns are allowed from the third path room on, at most two in a row, and only in the first
      // four tries. A roll below 20 turns north, and one from 20 to 39 turns south.
      if (!boss && !relaxed && turns < 2 && i >= 2 && t < kTurnTries) {
        const u32 r = turnRoll % 100;
        if (r < 20)
          dir = Dir::North;
        else if (r < 40)
          dir = Dir::South;
      }
      // Never fold straight back onto the previous room's side.
      if ((dir == Dir::North && last == Dir::South) || (dir == Dir::South && last == Dir::North))
        dir = Dir::East;
      // Always grows from the newest path room, so the path is a single chain.
      placed = attach(path.back(), dir, w, h, corridor, boss ? RoomType::Boss : RoomType::Path);
      if (placed >= 0) {
        last = dir;
        turns = dir == Dir::East ? 0 : turns + 1;
      }
    }
    // One main-path room that cannot be placed fails the whole attempt.
    if (placed < 0) return false;
    rooms[placed].pathIndex = i;
    // Runs from 1/9 for the second room to 1.0 at index 9, the boss of a 10-room path.
    rooms[placed].danger = static_cast<f32>(i) / 9.0f;
    path.push_back(placed);
  }
  // Side rooms draw before the secret room, so this order fixes both of their streams.
  bossRoom = path.back();
  placeSideRooms(n);
  return placeSecretRoom(n, relaxed);
}

// Allows at most n / 4 side rooms, but at least one, so n = 10 allows two. Each path room between
// the start and the boss gets one on a draw below 40, tried on a drawn side first and then on the
// other side with the same size. A side room takes its parent's danger.
void Layout::placeSideRooms(int n) {
  const int most = std::max(n / 4, 1);
  int count = 0;
  for (int j = 1; j < n - 1 && count < most; ++j) {
    const u32 chance = rng.next() % 100;
    if (chance > 39) continue;
    const u32 side = rng.next() % 100;
    const int w = roll(rng, 3) + 9;
    const int h = roll(rng, 3) + 8;
    const int corridor = static_cast<int>(rng.next() & 1) + 3;
    const Dir first = side < 50 ? Dir::North : Dir::South;
    const Dir second = side < 50 ? Dir::South : Dir::North;
    int idx = attach(path[j], first, w, h, corridor, RoomType::Side);
    if (idx < 0) idx = attach(path[j], second, w, h, corridor, RoomType::Side);
    if (idx >= 0) {
      rooms[idx].danger = rooms[path[j]].danger;
      ++count;
    }
  }
}

bool Layout::placeSecretRoom(int n, bool relaxed) {
  // Without a forced secret boss, noRandomSecret skips the room with no draw; otherwise a draw
  // below 20 lets one be tried.
  if (!opts.secretBoss) {
    if (opts.noRandomSecret) return true;
    const u32 chance = rng.next() % 100;
    if (chance > 19) return true;
  }
  for (int t = 0; t < kSecretTries && secretRoom < 0; ++t) {
    int k = 2;
    // Paths shorter than six rooms always hang the secret room off path room 2.
    if (n >= 6) k = roll(rng, n - 4) + 2;
    const u32 side = rng.next() % 100;
    const int corridor = roll(rng, 3) + 6;
    const int idx = attach(path[k], side < 50 ? Dir::North : Dir::South, 22, 20, corridor, RoomType::Secret);
    if (idx >= 0) {
      rooms[idx].danger = rooms[path[k]].danger;
      secretRoom = idx;
    }
  }
  // A forced secret room that found no place abandons a strict attempt.
  return secretRoom >= 0 || relaxed || !opts.secretBoss;
}

// Turns an accepted layout into tiles and fills its rooms. Continues drawing
// from the layout's generator where build stopped.
class Finisher {
 public:
  // rng_ is a reference to the layout's generator, so every Finisher draw continues the stream
  // that build left. The layout itself is shifted in place.
  explicit Finisher(Layout& layout) : lay_(layout), rng_(layout.rng) {}
  Map run();

 private:
  void shiftAndLay();
  void reserve(int col, int row, int radius, bool anchorCentre);
  void placeCheckpoints();
  void placeOutlets();
  bool topRowSpot(const Room& room, Vec2& out);
  void placeClosets();
  void styleAndDecorate();
  void decorate(int index);
  void dress(const Room& room, int attempt);
  void dressPath(mapgen::Deco& deco, const Room& room, bool extras);
  void deskRows(mapgen::Deco& deco, const Room& room);
  void canisters(mapgen::Deco& deco, const Room& room);
  PropKind deskKind();
  bool settle(const Room& room);
  void saveTiles(const Room& room);
  void restoreTiles(const Room& room);
  bool findFree(const Room& room, Vec2& out);
  void spawnItem(const Room& room, PickupKind kind, int sub);
  void placeMines();
  void placePickups();

  Layout& lay_;
  Rng& rng_;
  Map map_;
  std::vector<u8> reserved_;
  std::vector<Tile> saved_;
  mapgen::RoomFlood flood_;
};

// The order is fixed. Doors are reserved before checkpoints, outlets, the terminal and closets
// pick spots, and all of them are reserved before decoration, so settle can keep their anchors
// reachable. Mines and pickups come last and avoid the props already laid.
Map Finisher::run() {
  shiftAndLay();
  reserved_.assign(map_.tiles.size(), kOpen);
  for (const Door& d : lay_.doors) reserve(d.x, d.y, 2, true);
  placeCheckpoints();
  placeOutlets();
  map_.hasTerminal = false;
  if (!map_.path.empty()) map_.hasTerminal = topRowSpot(map_.rooms[map_.path[0]], map_.terminal);
  placeClosets();
  styleAndDecorate();
  placeMines();
  placePickups();
  return std::move(map_);
}

// Shifts the bounding box so that its low corner lands at kMargin. Example: minX = -20, maxX = 60
// gives dx = 23 and a width of 86 columns. The shapes then cover columns 3 to 82, and columns 83
// to 85 stay empty. finished() overwrites seed and level afterwards.
void Finisher::shiftAndLay() {
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  auto grow = [&](int x, int y, int w, int h) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x + w);
    maxY = std::max(maxY, y + h);
  };
  for (const Room& r : lay_.rooms) grow(r.x, r.y, r.w, r.h);
  for (const Rect& c : lay_.corridors) grow(c.x, c.y, c.w, c.h);
  const int dx = kMargin - minX, dy = kMargin - minY;
  for (Room& r : lay_.rooms) {
    r.x += dx;
    r.y += dy;
    r.doorX += dx;
    r.doorY += dy;
  }
  for (Rect& c : lay_.corridors) {
    c.x += dx;
    c.y += dy;
  }
  for (Door& d : lay_.doors) {
    d.x += dx;
    d.y += dy;
  }

  map_.seed = 0;
  map_.level = 1;
  map_.resize(maxX - minX + 2 * kMargin, maxY - minY + 2 * kMargin);
  for (int i = 0; i < static_cast<int>(lay_.rooms.size()); ++i) {
    const Room& r = lay_.rooms[i];
    for (int row = r.y; row < r.y + r.h; ++row)
      for (int col = r.x; col < r.x + r.w; ++col) {
        map_.tiles[map_.index(col, row)] = Tile::Floor;
        // Only room tiles get a room index; corridor tiles keep -1, so roomAt reports no room
        // there.
        map_.roomIndex[map_.index(col, row)] = static_cast<i8>(i);
      }
  }
  for (const Rect& c : lay_.corridors)
    for (int row = c.y; row < c.y + c.h; ++row)
      for (int col = c.x; col < c.x + c.w; ++col) map_.tiles[map_.index(col, row)] = Tile::Floor;

  // Walls grow from Floor only; the margin keeps every neighbour inside.
  for (int row = 1; row + 1 < map_.height; ++row)
    for (int col = 1; col + 1 < map_.width; ++col) {
      Tile& t = map_.tiles[map_.index(col, row)];
      if (t != Tile::Void) continue;
      bool nearFloor = false;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          nearFloor = nearFloor || map_.tiles[map_.index(col + dc, row + dr)] == Tile::Floor;
      if (nearFloor) t = Tile::Wall;
    }

  map_.rooms = lay_.rooms;
  map_.corridors = lay_.corridors;
  map_.path = lay_.path;
  map_.bossRoom = lay_.bossRoom;
  map_.secretRoom = lay_.secretRoom;
}

// Keeps the square of the given radius clear; the centre becomes an anchor
// that decoration must leave reachable.
void Finisher::reserve(int col, int row, int radius, bool anchorCentre) {
  // A tile that is already an anchor is never lowered to keep-clear. A radius of 2 covers a 5 x 5
  // square.
  for (int r = row - radius; r <= row + radius; ++r)
    for (int c = col - radius; c <= col + radius; ++c) {
      if (!map_.inside(c, r)) continue;
      u8& b = reserved_[map_.index(c, r)];
      if (b != kAnchor) b = kKeepClear;
    }
  if (anchorCentre && map_.inside(col, row)) reserved_[map_.index(col, row)] = kAnchor;
}

// Uses path positions 0, 3, 6 and so on, plus the room before the boss, and never the boss room
// itself; len = 10 gives 0, 3, 6 and 8. Each checkpoint sits two tiles in from its room's door,
// and the start room uses its centre.
void Finisher::placeCheckpoints() {
  const int len = static_cast<int>(map_.path.size());
  for (int p = 0; p <= len - 2; ++p) {
    if (p % 3 != 0 && p != len - 2) continue;
    const Room& r = map_.rooms[map_.path[p]];
    int col = r.doorX, row = r.doorY;
    if (p == 0) {
      col = r.x + r.w / 2;
      row = r.y + r.h / 2;
    } else if (r.doorX == r.x) {
      col += 2;
    } else if (r.doorX == r.x + r.w - 1) {
      col -= 2;
    } else if (r.doorY == r.y) {
      row += 2;
    } else {
      row -= 2;
    }
    reserve(col, row, 2, true);
    map_.checkpoints.push_back({tileCentre(col, row), map_.path[p]});
  }
}

// Chooses the start room, every side room, path rooms at even indices from 2 on, and the room
// before the boss. Only the reservation grid is checked, because no props exist yet.
void Finisher::placeOutlets() {
  const int beforeBoss = static_cast<int>(map_.path.size()) - 2;
  for (int i = 0; i < static_cast<int>(map_.rooms.size()); ++i) {
    const Room& r = map_.rooms[i];
    const bool evenPath = r.pathIndex % 2 == 0 && r.pathIndex >= 2;
    const bool wanted = r.type == RoomType::Start || r.type == RoomType::Side ||
                        (r.type == RoomType::Path && (evenPath || r.pathIndex == beforeBoss));
    if (!wanted) continue;
    int col = -1;
    if (r.w > 3) {
      for (int k = 0; k < kSpotDraws; ++k) {
        const int c = r.x + 1 + roll(rng_, r.w - 2);
        if (reserved_[map_.index(c, r.y)] == kOpen) {
          col = c;
          break;
        }
      }
    } else if (reserved_[map_.index(r.x + 1, r.y)] == kOpen) {
      col = r.x + 1;
    }
    if (col < 0) continue;
    reserve(col, r.y, 1, true);
    map_.outlets.push_back({{(col + 0.5f) * kTile, r.y * kTile + 10.0f}, i});
  }
}

// Same search as for outlets, but through isFree. It returns false without reserving anything when
// all kSpotDraws tries fail.
bool Finisher::topRowSpot(const Room& room, Vec2& out) {
  const int row = room.y;
  int col = -1;
  if (room.w > 3) {
    for (int k = 0; k < kSpotDraws; ++k) {
      const int c = room.x + 1 + roll(rng_, room.w - 2);
      if (isFree(map_, reserved_, c, row)) {
        col = c;
        break;
      }
    }
  } else if (isFree(map_, reserved_, room.x + 1, row)) {
    col = room.x + 1;
  }
  if (col < 0) return false;
  reserve(col, row, 1, true);
  out = {(col + 0.5f) * kTile, row * kTile + 12.0f};
  return true;
}

// sinceLast starts at 1, so the first path room draws. A placed closet resets it to 0, and each
// miss adds one. Example: p = 1 is placed, p = 2 misses (1), p = 3 misses (2), and p = 4 tries
// without a draw. Each side room then gets a try on a draw below 50.
void Finisher::placeClosets() {
  const int len = static_cast<int>(map_.path.size());
  if (len >= 3) {
    // A try is forced after two path rooms without a closet.
    int sinceLast = 1;
    for (int p = 1; p <= len - 2; ++p) {
      bool attempt = true;
      if (sinceLast <= 1) {
        const u32 chance = rng_.next() % 100;
        attempt = chance <= 34;
      }
      const int index = map_.path[p];
      Vec2 pos;
      bool placed = false;
      if (attempt) placed = topRowSpot(map_.rooms[index], pos);
      if (placed) {
        map_.closets.push_back({pos, index});
        sinceLast = 0;
      } else {
        ++sinceLast;
      }
    }
  }
  for (int i = 0; i < static_cast<int>(map_.rooms.size()); ++i) {
    if (map_.rooms[i].type != RoomType::Side) continue;
    const u32 chance = rng_.next() % 100;
    if (chance > 49) continue;
    Vec2 pos;
    if (topRowSpot(map_.rooms[i], pos)) map_.closets.push_back({pos, i});
  }
}

void Finisher::styleAndDecorate() {
  for (int i = 0; i < static_cast<int>(map_.rooms.size()); ++i) {
    Room& r = map_.rooms[i];
    r.style = static_cast<u8>(roll(rng_, 5));
    u32 darkChance = 0;
    // Start, boss and secret rooms keep darkChance 0 and are never dark, and neither is the first
    // room after the start. The chance draw is still taken for every room.
    if (r.type == RoomType::Path && r.pathIndex != 1) darkChance = 20;
    if (r.type == RoomType::Side) darkChance = 30;
    const u32 chance = rng_.next() % 100;
    r.dark = chance < darkChance;
    decorate(i);
  }
}

// A decoration that would cut an anchor off is undone and tried again with
// fewer extras; after the last failure the room stays plain.
void Finisher::decorate(int index) {
  // The room is copied, and every retry keeps drawing from rng_, so each attempt dresses the room
  // differently. If all five fail, the last restore leaves the room with no props and its tiles as
  // laid.
  const Room room = map_.rooms[index];
  for (int attempt = 0; attempt < kDecorateAttempts; ++attempt) {
    saveTiles(room);
    const std::size_t props = map_.props.size();
    dress(room, attempt);
    if (settle(room)) return;
    map_.truncateProps(props);
    restoreTiles(room);
  }
}

// A secret room gets four wall tiles at the thirds and eight pits near its corners. A boss room
// gets up to four 2 x 2 pillars at the quarter points, each laid only when all four of its tiles
// are usable.
void Finisher::dress(const Room& room, int attempt) {
  mapgen::Deco deco(map_, rng_, reserved_, room);
  // The last two attempts leave the extras out to make a layout that keeps
  // every anchor reachable likelier. Only the steps inside `if (extras)` are
  // extras; the steps that follow one run in every attempt.
  const bool extras = attempt <= kLastOptionalAttempt;
  switch (room.type) {
    case RoomType::Start:
      deco.lockers();
      deco.plants();
      break;
    case RoomType::Side:
      deco.plants();
      deco.crates(1);
      break;
    case RoomType::Secret: {
      const int x = room.x, y = room.y, w = room.w, h = room.h;
      const int tx = w / 3, ty = h / 3;
      deco.set(x + tx, y + ty, Tile::Wall);
      deco.set(x + w - tx - 1, y + ty, Tile::Wall);
      deco.set(x + tx, y + h - ty - 1, Tile::Wall);
      deco.set(x + w - tx - 1, y + h - ty - 1, Tile::Wall);
      const int pits[8][2] = {{x + 1, y + 1}, {x + w - 2, y + 1}, {x + 1, y + h - 2}, {x + w - 2, y + h - 2},
                              {x + 2, y + 1}, {x + w - 3, y + 1}, {x + 2, y + h - 2}, {x + w - 3, y + h - 2}};
      for (const auto& p : pits) deco.set(p[0], p[1], Tile::Pit);
      break;
    }
    case RoomType::Boss: {
      const int cols[2] = {room.x + room.w / 4 - 1, room.x + room.w - room.w / 4 - 1};
      const int rows[2] = {room.y + room.h / 4 - 1, room.y + room.h - room.h / 4 - 1};
      for (const int row : rows)
        for (const int col : cols) {
          const bool clear = deco.usable(col, row) && deco.usable(col + 1, row) &&
                             deco.usable(col, row + 1) && deco.usable(col + 1, row + 1);
          if (!clear) continue;
          for (int r = row; r <= row + 1; ++r)
            for (int c = col; c <= col + 1; ++c) map_.tiles[map_.index(c, r)] = Tile::Wall;
        }
      if (extras) deco.barrels(4);
      break;
    }
    case RoomType::Path:
      dressPath(deco, room, extras);
      break;
  }
}

void Finisher::dressPath(mapgen::Deco& deco, const Room& room, bool extras) {
  switch (room.style) {
    case 0: {
      deco.pillars();
      if (extras) {
        const u32 chance = rng_.next() % 100;
        if (chance <= 49) deco.blob(Tile::Water, 3, 6, 3, 4);
      }
      // Zero or one barrel.
      const int n = static_cast<int>(rng_.next() & 1);
      deco.barrels(n);
      break;
    }
    case 1: {
      const int clusters = roll(rng_, 3) + 2;
      deco.crates(clusters);
      if (extras) {
        const int segments = static_cast<int>(rng_.next() & 1) + 1;
        deco.wallSegments(segments);
      }
      const int n = static_cast<int>(rng_.next() & 1) + 1;
      deco.barrels(n);
      break;
    }
    case 2: {
      deskRows(deco, room);
      if (extras) {
        const u32 chance = rng_.next() % 100;
        if (chance <= 59) deco.blob(Tile::Water, 3, 7, 3, 5);
      }
      deco.plants();
      deco.crates(1);
      break;
    }
    case 3: {
      deco.blob(Tile::Pit, 2, 5, 2, 4);
      if (extras) {
        const u32 poolChance = rng_.next() % 100;
        if (poolChance <= 49) deco.blob(Tile::Pit, 2, 4, 2, 3);
        const u32 pillarChance = rng_.next() % 100;
        if (pillarChance <= 49) deco.pillars();
      }
      const int n = roll(rng_, 3) + 1;
      deco.barrels(n);
      break;
    }
    default: {
      deco.lockers();
      const int segments = roll(rng_, 3) + 1;
      deco.wallSegments(segments);
      if (extras) {
        const int clusters = static_cast<int>(rng_.next() & 1) + 1;
        deco.crates(clusters);
      }
      deco.plants();
      break;
    }
  }
  // Runs after every style, with or without extras.
  canisters(deco, room);
}

PropKind Finisher::deskKind() {
  const u32 chance = rng_.next() % 100;
  return chance < 60 ? PropKind::Console : PropKind::Desk;
}

// One to three rows of desks, each L + 3 tiles long with a drawn kind at
// both ends.
void Finisher::deskRows(mapgen::Deco& deco, const Room& room) {
  // Lays rows + 1 rows. Example: len = 2 gives tiles col to col + 4, where the first and last
  // kinds are drawn and the three between are desks.
  const int rows = roll(rng_, 3);
  for (int k = 0; k <= rows; ++k) {
    const int len = static_cast<int>(rng_.next() & 3);
    const int col = room.x + 2 + pick(rng_, room.w - len - 7);
    const int row = room.y + 2 + pick(rng_, room.h - 4);
    const PropKind first = deskKind();
    deco.put(col, row, first);
    for (int j = 1; j <= len + 2; ++j) {
      PropKind kind = PropKind::Desk;
      if (j == len + 2) kind = deskKind();
      deco.put(col + j, row, kind);
    }
  }
}

// Taken on a draw below 42 and lays one or two canisters. Each canister draws its type even when
// put skips it.
void Finisher::canisters(mapgen::Deco& deco, const Room& room) {
  const u32 chance = rng_.next() % 100;
  if (chance > 41) return;
  const u32 second = rng_.next();
  for (int k = 0; k < 1 + static_cast<int>(second & 1); ++k) {
    const int col = room.x + 1 + pick(rng_, room.w - 2);
    const int row = room.y + 1 + pick(rng_, room.h - 2);
    const u32 gas = rng_.next() % 100;
    deco.put(col, row, gas >= 50 ? PropKind::GasCanister : PropKind::FireCanister);
  }
}

// Saves only the room rectangle in row-major order, which restoreTiles replays. This is enough
// because Deco writes only inside the room.
void Finisher::saveTiles(const Room& room) {
  saved_.clear();
  for (int row = room.y; row < room.y + room.h; ++row)
    for (int col = room.x; col < room.x + room.w; ++col) saved_.push_back(map_.tiles[map_.index(col, row)]);
}

void Finisher::restoreTiles(const Room& room) {
  std::size_t k = 0;
  for (int row = room.y; row < room.y + room.h; ++row)
    for (int col = room.x; col < room.x + room.w; ++col) map_.tiles[map_.index(col, row)] = saved_[k++];
}

bool Finisher::settle(const Room& room) { return flood_.settle(map_, room, reserved_); }

// A room no larger than 3 x 3 gets a single try. A chosen tile becomes keep-clear, so later mines
// and items never share it.
bool Finisher::findFree(const Room& room, Vec2& out) {
  const int tries = room.w > 3 || room.h > 3 ? kFreeTries : 1;
  for (int t = 0; t < tries; ++t) {
    const int col = room.x + 1 + pick(rng_, room.w - 2);
    const int row = room.y + 1 + pick(rng_, room.h - 2);
    if (!isFree(map_, reserved_, col, row)) continue;
    reserved_[map_.index(col, row)] = kKeepClear;
    out = tileCentre(col, row);
    return true;
  }
  return false;
}

void Finisher::spawnItem(const Room& room, PickupKind kind, int sub) {
  Vec2 pos;
  if (findFree(room, pos)) map_.itemSpawns.push_back({pos, kind, static_cast<u8>(sub)});
}

// Path rooms from index 2 on get mines on a draw below 34.
void Finisher::placeMines() {
  for (const Room& r : map_.rooms) {
    if (r.type != RoomType::Path || r.pathIndex < 2) continue;
    const u32 chance = rng_.next() % 100;
    if (chance > 33) continue;
    const int n = roll(rng_, 3) + 2;
    const Vec2 door = tileCentre(r.doorX, r.doorY);
    for (int k = 0; k < n; ++k) {
      Vec2 pos;
      // A tile found too near the door stays reserved but gets no mine.
      const bool found = findFree(r, pos);
      if (found && distSq(pos, door) >= kMineClearSq) map_.mines.push_back(pos);
    }
  }
}

// Path room 1 gets a shotgun or an SMG at even odds. The room before the boss gets a meal and
// ammo, and the middle room (index 5 when len = 10) gets a weapon. Each side room gets a weapon,
// an upgrade, ammo and a meal. An item whose findFree fails is dropped, but its draws are still
// taken.
void Finisher::placePickups() {
  const int len = static_cast<int>(map_.path.size());
  for (const Room& r : map_.rooms) {
    if (r.type == RoomType::Path) {
      if (r.pathIndex == 1) {
        const u32 shotgun = rng_.next() % 100;
        spawnItem(r, PickupKind::Weapon, shotgun < 50 ? idx(WeaponId::Shotgun) : idx(WeaponId::Smg));
      }
      if (r.pathIndex == len - 2) {
        spawnItem(r, PickupKind::Meal, 0);
        spawnItem(r, PickupKind::Ammo, 0);
      }
      const u32 food = rng_.next() % 100;
      if (food <= 44) spawnItem(r, PickupKind::Food, 0);
      const u32 ammo = rng_.next() % 100;
      if (ammo <= 21) spawnItem(r, PickupKind::Ammo, 0);
      if (r.pathIndex == len / 2) {
        const int weapon = roll(rng_, 5) + 1;
        spawnItem(r, PickupKind::Weapon, weapon);
      }
    } else if (r.type == RoomType::Side) {
      const int weapon = roll(rng_, 5) + 1;
      spawnItem(r, PickupKind::Weapon, weapon);
      const int upgrade = roll(rng_, 5);
      spawnItem(r, PickupKind::Upgrade, upgrade);
      spawnItem(r, PickupKind::Ammo, 0);
      spawnItem(r, PickupKind::Meal, 0);
    }
  }
}

Map finished(Layout& layout, u32 seed, int level) {
  Map map = Finisher(layout).run();
  map.seed = seed;
  map.level = level;
  return map;
}

}  // namespace

namespace mapgen {

// Floods four ways from the first anchor in row-major order, staying inside the room rectangle. An
// anchor left unreached returns false so that the caller can undo the decoration. Otherwise every
// open tile the flood did not reach becomes Wall, so no cut-off pocket of floor remains.
bool RoomFlood::settle(Map& map, const Room& room, const std::vector<u8>& reserved) {
  int start = -1;
  for (int row = room.y; row < room.y + room.h && start < 0; ++row)
    for (int col = room.x; col < room.x + room.w; ++col)
      if (reserved[map.index(col, row)] == kAnchor) {
        start = (col - room.x) + (row - room.y) * room.w;
        break;
      }
  // Without an anchor there is nothing to keep reachable; the room stays
  // as decorated rather than being walled up whole.
  if (start < 0) return true;

  // reached and stack are members, so their storage is reused from room to room.
  reached.assign(static_cast<std::size_t>(room.w) * static_cast<std::size_t>(room.h), 0);
  stack.clear();
  reached[start] = 1;
  stack.push_back(start);
  while (!stack.empty()) {
    const int k = stack.back();
    stack.pop_back();
    const int col = room.x + k % room.w, row = room.y + k / room.w;
    const int next[4][2] = {{col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}};
    for (const auto& n : next) {
      const int c = n[0], r = n[1];
      if (c < room.x || c >= room.x + room.w || r < room.y || r >= room.y + room.h) continue;
      const int j = (c - room.x) + (r - room.y) * room.w;
      if (reached[j] || map.blocksMove(c, r)) continue;
      reached[j] = 1;
      stack.push_back(j);
    }
  }

  for (int row = room.y; row < room.y + room.h; ++row)
    for (int col = room.x; col < room.x + room.w; ++col) {
      const int j = (col - room.x) + (row - room.y) * room.w;
      if (!reached[j] && reserved[map.index(col, row)] == kAnchor) return false;
    }
  for (int row = room.y; row < room.y + room.h; ++row)
    for (int col = room.x; col < room.x + room.w; ++col) {
      const int j = (col - room.x) + (row - room.y) * room.w;
      if (!reached[j] && !map.blocksMove(col, row)) map.tiles[map.index(col, row)] = Tile::Wall;
    }
  return true;
}

// Attempt i seeds from the seed and i through splitmix64 and fold32, so each attempt has its own
// start. The first build that succeeds is finished. first and end let a caller run only part of
// the range.
Map generateMapAttempts(u32 seed, int level, const GenOptions& opts, int first, int end) {
  // Odd for every level, so each level gets its own stream.
  const u64 inc = kAttemptInc + 2 * static_cast<u64>(static_cast<i64>(level));
  Layout layout;
  for (int i = first; i < end; ++i) {
    const u32 initial = fold32(splitmix64((static_cast<u64>(seed) << 32) + static_cast<u64>(i)));
    layout.reset(attemptRng(initial, inc), level, opts);
    if (layout.build(i >= kRelaxedFrom)) return finished(layout, seed, level);
  }
  // The fallback keeps whatever it managed to place, so a map always results.
  GenOptions plain;
  plain.secretBoss = 0;
  plain.noRandomSecret = 1;
  // The fallback seeds from the raw seed and ignores build's result. If the path stopped short,
  // bossRoom stays -1, because build sets it only after the path loop ends.
  layout.reset(attemptRng(seed, inc), level, plain);
  layout.build(true);
  return finished(layout, seed, level);
}

}  // namespace mapgen

// Runs all 48 attempts, the relaxed ones included.
Map generateMap(u32 seed, int level, const GenOptions& opts) {
  return mapgen::generateMapAttempts(seed, level, opts, 0, kAttempts);
}

}  // namespace zor

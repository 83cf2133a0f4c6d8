// Pieces of the map generator shared between its files and its tests; not
// part of the core's public face.
#pragma once

#include <vector>

#include "core/map.h"
#include "core/records.h"
#include "core/rng.h"

namespace zor::mapgen {

// Bytes of the per-tile reservation layer used while a map is finished.
inline constexpr u8 kOpen = 0;
inline constexpr u8 kKeepClear = 1;
inline constexpr u8 kAnchor = 2;

// Draw mod n; always one draw.
inline int roll(Rng& rng, int n) { return static_cast<int>(rng.below(static_cast<u32>(n))); }

// Draw mod n when the range holds more than one value; a range of one value
// (or none) is not drawn for and gives 0.
inline int pick(Rng& rng, int n) {
  if (n <= 1) return 0;
  return roll(rng, n);
}

// Inside the map, Floor, no standing prop and not reserved.
bool isFree(const Map& map, const std::vector<u8>& reserved, int col, int row);

// The small furnishing steps applied to one room. Each only changes free
// tiles of its room, so doors and the other reserved places stay clear.
class Deco {
 public:
  Deco(Map& map, Rng& rng, const std::vector<u8>& reserved, const Room& room);

  void lockers();
  void plants();
  void crates(int clusters);
  void barrels(int count);
  void pillars();
  void blob(Tile tile, int wMin, int wMax, int hMin, int hMax);
  void wallSegments(int count);

  bool usable(int col, int row) const;  // in the room and free
  void put(int col, int row, PropKind kind);
  void set(int col, int row, Tile tile);

 private:
  u32 draw() { return rng_.next(); }
  int roll(int n) { return mapgen::roll(rng_, n); }
  int pick(int n) { return mapgen::pick(rng_, n); }
  bool inRoom(int col, int row) const;
  void pillar(int col, int row, int size);

  Map& map_;
  Rng& rng_;
  const std::vector<u8>& reserved_;
  int x_, y_, w_, h_;
};

// The connectivity check of one decorated room, with its scratch storage.
struct RoomFlood {
  std::vector<u8> reached;
  std::vector<int> stack;

  // Floods the room from its first anchor over walkable tiles. False when
  // another anchor was left unreached; otherwise walls up the unreached
  // walkable pockets and returns true. A room without an anchor passes
  // unchanged. The room must lie inside the map.
  bool settle(Map& map, const Room& room, const std::vector<u8>& reserved);
};

// Runs the seeded attempts first .. end-1 and then the fallback; generateMap
// is attempts 0 .. 47. Lets tests reach the relaxed and fallback paths.
Map generateMapAttempts(u32 seed, int level, const GenOptions& opts, int first, int end);

}  // namespace zor::mapgen

// The route finder of the automatic players: breadth-first step distances
// over a map's tiles towards one goal tile, and the direction one tile
// downhill from a position.
#pragma once

#include <vector>

#include "core/map.h"

namespace zor {

inline constexpr u16 kPathUnreached = 0xffff;

struct PathField {
  std::vector<u16> dist;   // per tile, in the map's tile order
  i32 goal = -1;           // tile index, negative for none
  std::vector<i32> queue;  // breadth-first scratch, kept between builds

  // Refills dist for map towards tile index goal.
  void build(const Map& map, int goal);
  // Unit vector towards the centre of the best neighbouring tile, or (0, 0)
  // at the goal, off the map, with no better neighbour, or when the field
  // was built for another map.
  Vec2 dir(const Map& map, Vec2 pos) const;
};

}  // namespace zor

// Maps for the renderer's tests: a floor with a lit room and a dark room.
#pragma once

#include <algorithm>

#include "core/map.h"

namespace zor::test {

// 60 x 20 floor; room 0 lit at columns 2-21, room 1 dark at columns 35-44,
// rows 5-14 (its light rectangle, with the row above, is x 1400-1800,
// y 160-600).
inline Map litAndDarkRooms() {
  Map m;
  m.resize(60, 20);
  m.seed = 5;
  m.level = 1;
  std::fill(m.tiles.begin(), m.tiles.end(), Tile::Floor);
  Room lit;
  lit.x = 2, lit.y = 2, lit.w = 20, lit.h = 14;
  Room dark;
  dark.x = 35, dark.y = 5, dark.w = 10, dark.h = 10;
  dark.dark = true;
  m.rooms = {lit, dark};
  for (int i = 0; i < 2; ++i) {
    const Room& r = m.rooms[i];
    for (int row = r.y; row < r.y + r.h; ++row)
      for (int col = r.x; col < r.x + r.w; ++col) m.roomIndex[m.index(col, row)] = static_cast<i8>(i);
  }
  return m;
}

// An open floor of w x h cells, level 1, all of it room 0 (a lit Start room).
inline Map openFloor(int w, int h) {
  Map m;
  m.resize(w, h);
  m.seed = 9;
  m.level = 1;
  std::fill(m.tiles.begin(), m.tiles.end(), Tile::Floor);
  Room all;
  all.w = w, all.h = h;
  m.rooms = {all};
  std::fill(m.roomIndex.begin(), m.roomIndex.end(), i8{0});
  return m;
}

}  // namespace zor::test

// A hand-built level for the scenery's tests and scenes: two rooms joined by
// a corridor over Void, every prop kind in each room, a destroyed crate, a
// pool and a pit, and a console whose tile makes it faulty.
#pragma once

#include "core/map.h"
#include "platform/gfx.h"

namespace zor::test {

inline constexpr int kShowroomW = 25, kShowroomH = 14;
// Both consoles: the first is faulty (its hash % 3 is 0), the second not.
inline constexpr int kFaultyConsole[2] = {3, 7};
inline constexpr int kSteadyConsole[2] = {15, 7};

inline void fillRoom(Map& m, int index, int x0, int y0, int w, int h) {
  for (int row = y0 - 1; row <= y0 + h; ++row)
    for (int col = x0 - 1; col <= x0 + w; ++col) m.tiles[m.index(col, row)] = Tile::Wall;
  for (int row = y0; row < y0 + h; ++row)
    for (int col = x0; col < x0 + w; ++col) {
      m.tiles[m.index(col, row)] = Tile::Floor;
      m.roomIndex[m.index(col, row)] = static_cast<i8>(index);
    }
}

// Room 0 (Start) at columns 2-10, room 1 (Side) at 14-22, rows 2-11; the
// corridor of room 1 runs across columns 11-13, rows 6-8.
inline Map showroom(int level) {
  Map m;
  m.resize(kShowroomW, kShowroomH);
  m.level = level;
  Room start;
  start.x = 2, start.y = 2, start.w = 9, start.h = 10;
  start.type = RoomType::Start;
  Room side = start;
  side.x = 14;
  side.type = RoomType::Side;
  side.parent = 0;
  side.style = 2;
  m.rooms = {start, side};
  m.corridors = {Rect{11, 6, 3, 3}};
  fillRoom(m, 0, 2, 2, 9, 10);
  fillRoom(m, 1, 14, 2, 9, 10);
  for (int col = 11; col <= 13; ++col) {
    m.tiles[m.index(col, 5)] = Tile::Wall;
    m.tiles[m.index(col, 9)] = Tile::Wall;
    for (int row = 6; row <= 8; ++row) m.tiles[m.index(col, row)] = Tile::Floor;
  }
  for (int col = 8; col <= 9; ++col)
    for (int row = 9; row <= 10; ++row) m.tiles[m.index(col, row)] = Tile::Water;
  m.tiles[m.index(20, 10)] = m.tiles[m.index(21, 10)] = Tile::Pit;

  // The first seed from 1 that makes one console faulty and the other not.
  u32 seed = 1;
  while (gfx::hash2(kFaultyConsole[0], kFaultyConsole[1], seed) % 3 != 0 ||
         gfx::hash2(kSteadyConsole[0], kSteadyConsole[1], seed) % 3 == 0)
    ++seed;
  m.seed = seed;

  const PropKind rows[2][4] = {{PropKind::Crate, PropKind::Barrel, PropKind::Desk, PropKind::Locker},
                               {PropKind::Console, PropKind::Plant, PropKind::FireCanister, PropKind::GasCanister}};
  for (int left : {3, 15})
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < 4; ++k) m.addProp(left + 2 * k, 4 + 3 * r, rows[r][k]);
  m.destroyProp(m.addProp(16, 10, PropKind::Crate));
  return m;
}

}  // namespace zor::test

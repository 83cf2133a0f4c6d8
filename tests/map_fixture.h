// Small hand-drawn maps for tests: '.' floor, '#' wall, 'p' pit, '~' water,
// ' ' void, 'c' a crate on floor, 'b' a barrel on floor.
#pragma once

#include <cstring>
#include <initializer_list>

#include "core/map.h"

namespace zor::test {

inline Map mapFromArt(std::initializer_list<const char*> rows) {
  Map m;
  int w = 0;
  for (const char* r : rows) w = std::max(w, static_cast<int>(std::strlen(r)));
  m.resize(w, static_cast<int>(rows.size()));
  int row = 0;
  for (const char* r : rows) {
    for (int col = 0; r[col]; ++col) {
      Tile t = Tile::Void;
      switch (r[col]) {
        case '.': case 'c': case 'b': t = Tile::Floor; break;
        case '#': t = Tile::Wall; break;
        case 'p': t = Tile::Pit; break;
        case '~': t = Tile::Water; break;
        default: break;
      }
      m.tiles[m.index(col, row)] = t;
      if (r[col] == 'c') m.addProp(col, row, PropKind::Crate);
      if (r[col] == 'b') m.addProp(col, row, PropKind::Barrel);
    }
    ++row;
  }
  return m;
}

}  // namespace zor::test

// Room furnishing: locker runs, corner plants, crate clusters, barrels, wall
// pillars, water or pit pools and short wall segments. Every step draws from
// the generation attempt's generator in a fixed order, including draws whose
// result ends up unused.
#include <algorithm>

#include "core/mapgen_detail.h"

namespace zor::mapgen {

// True only for a Floor tile inside the map with no live prop and a reserved_ value of kOpen.
// Water, Pit and Wall tiles all fail, so decoration never lands on a pool, a pit or a pillar laid
// earlier.
bool isFree(const Map& map, const std::vector<u8>& reserved, int col, int row) {
  if (!map.inside(col, row)) return false;
  const int i = map.index(col, row);
  return map.tiles[i] == Tile::Floor && map.propIndex[i] < 0 && reserved[i] == kOpen;
}

// Copies the room rectangle but keeps references to the map, generator and reservation grid, so
// all three must outlive the Deco.
Deco::Deco(Map& map, Rng& rng, const std::vector<u8>& reserved, const Room& room)
    : map_(map), rng_(rng), reserved_(reserved), x_(room.x), y_(room.y), w_(room.w), h_(room.h) {}

bool Deco::inRoom(int col, int row) const {
  return col >= x_ && col < x_ + w_ && row >= y_ && row < y_ + h_;
}

bool Deco::usable(int col, int row) const { return inRoom(col, row) && isFree(map_, reserved_, col, row); }

// A tile that is not usable is skipped silently; the draws that chose it are already taken, so the
// stream stays in step.
void Deco::put(int col, int row, PropKind kind) {
  if (usable(col, row)) map_.addProp(col, row, kind);
}

void Deco::set(int col, int row, Tile tile) {
  if (usable(col, row)) map_.tiles[map_.index(col, row)] = tile;
}

// The top and bottom rows each get a run with a chance of 75 in 100. The run covers columns col to
// col + n + 1, so it is 2 to 5 lockers long. A skipped row takes only its chance draw.
void Deco::lockers() {
  const int rows[2] = {y_, y_ + h_ - 1};
  for (const int row : rows) {
    const u32 chance = draw() % 100;
    if (chance > 74) continue;
    const int col = x_ + pick(w_ - 5);
    const int n = static_cast<int>(draw() & 3);
    for (int c = col; c <= col + n + 1; ++c) put(c, row, PropKind::Locker);
  }
}

// Four chance draws are always taken, one per corner; each corner gets a plant when its draw is
// below 60.
void Deco::plants() {
  const int corners[4][2] = {
      {x_, y_}, {x_, y_ + h_ - 1}, {x_ + w_ - 1, y_}, {x_ + w_ - 1, y_ + h_ - 1}};
  for (const auto& c : corners) {
    const u32 chance = draw() % 100;
    if (chance < 60) put(c[0], c[1], PropKind::Plant);
  }
}

// Each cluster holds 2 to 5 props around its corner tile. Each prop takes three draws even when
// put skips it, and a roll below 22 makes it a barrel.
void Deco::crates(int clusters) {
  for (int k = 0; k < clusters; ++k) {
    const int col0 = x_ + pick(w_ - 2);
    const int row0 = y_ + pick(h_ - 2);
    const int n = static_cast<int>(draw() & 3) + 2;
    for (int i = 0; i < n; ++i) {
      const int dc = roll(3);
      const int dr = roll(3);
      const int b = roll(100);
      put(col0 + dc, row0 + dr, b < 22 ? PropKind::Barrel : PropKind::Crate);
    }
  }
}

void Deco::barrels(int count) {
  for (int k = 0; k < count; ++k) {
    const int col = x_ + 1 + pick(w_ - 2);
    const int row = y_ + 1 + pick(h_ - 2);
    put(col, row, PropKind::Barrel);
  }
}

// Checks every tile before writing any, so a pillar is laid whole or not at all.
void Deco::pillar(int col, int row, int size) {
  for (int r = row; r < row + size; ++r)
    for (int c = col; c < col + size; ++c)
      if (!usable(c, r)) return;
  for (int r = row; r < row + size; ++r)
    for (int c = col; c < col + size; ++c) map_.tiles[map_.index(c, r)] = Tile::Wall;
}

// Example: y_ = 10, h_ = 14 gives bottom 22. With rowStart 12, size 2 and stepY 4, the rows are
// 12, 16 and 20, and rows 22 and 23 stay open. Every row draws its column start, even a row too
// narrow for a pillar.
void Deco::pillars() {
  const int size = draw() % 100 <= 39 ? 2 : 1;
  const int stepX = roll(3) + 4;
  const int stepY = static_cast<int>(draw() & 1) + 4;
  const int rowStart = y_ + 2 + static_cast<int>(draw() & 1);
  // Pillars keep two free tiles along every wall.
  const int right = x_ + w_ - 2, bottom = y_ + h_ - 2;
  // Returning here takes no column draws at all.
  if (rowStart + size > bottom) return;
  for (int r = rowStart;; r += stepY) {
    const int colStart = x_ + 2 + static_cast<int>(draw() & 1);
    if (colStart + size <= right) {
      for (int c = colStart;; c += stepX) {
        pillar(c, r, size);
        if (c + stepX + size > right) break;
      }
    }
    if (r + stepY + size > bottom) break;
  }
}

// The size draws come first. The position draws are taken before the w_ or h_ below 6 return, so
// the stream advances even when nothing is laid.
void Deco::blob(Tile tile, int wMin, int wMax, int hMin, int hMax) {
  const int bw = std::min(wMin + roll(wMax - wMin + 1), w_ - 5);
  const int bh = std::min(hMin + roll(hMax - hMin + 1), h_ - 5);
  if (bw < 2 || bh < 2) return;
  const int col0 = x_ + 2 + pick(w_ - bw - 3);
  const int row0 = y_ + 2 + pick(h_ - bh - 3);
  if (h_ < 6 || w_ < 6) return;
  for (int i = 0; i < bh; ++i) {
    const int row = row0 + i;
    // The corners of a pool larger than 2 x 2 are rounded off at random.
    const bool rounded = (i == 0 || i == bh - 1) && bw > 2 && bh > 2;
    // A row outside the room still takes both of its corner draws, so every later draw lines up.
    if (row < y_ || row >= y_ + h_) {
      if (rounded) {
        draw();
        draw();
      }
      continue;
    }
    bool keepFirst = true;
    // A corner tile survives only when its draw is 70 or more, so most rounded corners are cut.
    // The first corner is drawn before the last.
    if (rounded) keepFirst = draw() % 100 >= 70;
    if (keepFirst) set(col0, row, tile);
    for (int c = col0 + 1; c < col0 + bw; ++c) {
      bool keep = true;
      if (rounded && c == col0 + bw - 1) keep = draw() % 100 >= 70;
      if (keep) set(c, row, tile);
    }
  }
}

// Each segment is 3 to 6 tiles long and horizontal on a draw below 50. Unlike pillar, each tile is
// set on its own, so a blocked tile leaves a gap rather than cancelling the segment.
void Deco::wallSegments(int count) {
  for (int k = 0; k < count; ++k) {
    const bool horizontal = draw() % 100 < 50;
    const int len = static_cast<int>(draw() & 3) + 3;
    const int sw = horizontal ? len : 1;
    const int sh = horizontal ? 1 : len;
    const int col = x_ + 2 + pick(w_ - sw - 4);
    const int row = y_ + 2 + pick(h_ - sh - 4);
    for (int i = 0; i < len; ++i) {
      if (horizontal)
        set(col + i, row, Tile::Wall);
      else
        set(col, row + i, Tile::Wall);
    }
  }
}

}  // namespace zor::mapgen

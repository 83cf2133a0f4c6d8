#include "core/map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zor {
namespace {

constexpr int kMaxPasses = 6;
constexpr int kMaxRayCells = 4096;
// Far enough outside any map to block, small enough to never overflow.
constexpr f32 kFarCell = 1.0e6f;
constexpr f32 kFastTileLimit = 4.0e6f;  // products of tiles and kTile stay exact below this
// A single move is split into at most this many sub-steps.
constexpr f32 kMaxMoveSteps = 65536.0f;

// Squared distance from p to the square of tile (col, row), and the nearest
// point of that square.
f32 distToTile(Vec2 p, int col, int row, Vec2* nearest) {
  const f32 x0 = col * kTile, y0 = row * kTile;
  const Vec2 c{std::clamp(p.x, x0, x0 + kTile), std::clamp(p.y, y0, y0 + kTile)};
  if (nearest) *nearest = c;
  return distSq(p, c);
}

struct TileRange {
  int col0, col1, row0, row1;
};

TileRange rangeAround(Vec2 p, f32 r) {
  return {tileOf(p.x - r), tileOf(p.x + r), tileOf(p.y - r), tileOf(p.y + r)};
}

class Fnv {
 public:
  void byte(u8 b) { value_ = (value_ ^ b) * 0x100000001b3ULL; }
  void word(u64 v) {
    for (int i = 0; i < 8; ++i) byte(static_cast<u8>(v >> (8 * i)));
  }
  u64 value() const { return value_; }

 private:
  u64 value_ = 0x14650fb0739d0383ULL;
};

u64 posWord(Vec2 p) {
  const u64 x = static_cast<u64>(static_cast<i64>(p.x));
  const u64 y = static_cast<u64>(static_cast<i64>(p.y));
  return (x << 32) ^ y;
}

u64 wide(i32 v) { return static_cast<u64>(static_cast<i64>(v)); }

}  // namespace

int tileOf(f32 v) {
  // Over the map's range, floor(v / kTile) of the rounded quotient without
  // the division: a float below a multiple 40 n lies at least 0.8 ulp(n)
  // below n once divided, so the quotient never rounds up onto an integer
  // and the floor of the exact quotient is the same. 1 / 40 rounds up, so
  // the product estimate is that floor or one above it, which the exact
  // comparison settles (checked over every float).
  if (v >= 1.0f && v < kFastTileLimit) {
    const int c = static_cast<int>(v * (1.0f / kTile));
    return static_cast<f32>(c) * kTile > v ? c - 1 : c;
  }
  const f32 c = std::floor(v / kTile);
  if (!(c > -kFarCell)) return -static_cast<int>(kFarCell);
  if (!(c < kFarCell)) return static_cast<int>(kFarCell);
  return static_cast<int>(c);
}

void Map::resize(int w, int h) {
  width = w;
  height = h;
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  tiles.assign(n, Tile::Void);
  propIndex.assign(n, -1);
  roomIndex.assign(n, -1);
}

int Map::roomAt(Vec2 p) const {
  const int col = tileOf(p.x), row = tileOf(p.y);
  return inside(col, row) ? roomIndex[index(col, row)] : -1;
}

bool Map::blocksMove(int col, int row) const {
  if (!inside(col, row)) return true;
  const int i = index(col, row);
  const Tile t = tiles[i];
  if (t == Tile::Void || t == Tile::Wall || t == Tile::Pit) return true;
  return propIndex[i] >= 0;
}

bool Map::blocksShot(int col, int row) const {
  if (!inside(col, row)) return true;
  const int i = index(col, row);
  const Tile t = tiles[i];
  if (t == Tile::Void || t == Tile::Wall) return true;
  return propIndex[i] >= 0;
}

int Map::addProp(int col, int row, PropKind kind) {
  const int i = static_cast<int>(props.size());
  props.push_back({static_cast<u16>(col), static_cast<u16>(row), kind});
  propAlive.push_back(1);
  propIndex[index(col, row)] = static_cast<i16>(i);
  return i;
}

void Map::truncateProps(std::size_t n) {
  while (props.size() > n) {
    const Prop& p = props.back();
    propIndex[index(p.col, p.row)] = -1;
    props.pop_back();
    propAlive.pop_back();
  }
}

void Map::destroyProp(int i) {
  if (i < 0 || i >= static_cast<int>(props.size()) || !propAlive[i]) return;
  propAlive[i] = 0;
  propIndex[index(props[i].col, props[i].row)] = -1;
}

void Map::resolveCircle(Vec2& p, f32 r) const {
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const TileRange tr = rangeAround(p, r);
    f32 best = r * r;
    int bestCol = 0, bestRow = 0;
    Vec2 bestPoint;
    bool found = false;
    for (int row = tr.row0; row <= tr.row1; ++row) {
      for (int col = tr.col0; col <= tr.col1; ++col) {
        if (!blocksMove(col, row)) continue;
        Vec2 c;
        const f32 d2 = distToTile(p, col, row, &c);
        if (d2 < best) {
          best = d2;
          bestCol = col;
          bestRow = row;
          bestPoint = c;
          found = true;
        }
      }
    }
    if (!found) return;

    if (best > 1e-8f) {
      const f32 d = std::sqrt(best);
      p = p + (p - bestPoint) / d * (r - d + 0.001f);
      continue;
    }

    // The centre is inside the tile: leave through the nearest open side.
    const f32 left = bestCol * kTile, top = bestRow * kTile;
    const f32 right = left + kTile, bottom = top + kTile;
    const struct {
      int dc, dr;
      f32 push;
      bool horizontal;
      f32 to;
    } sides[4] = {
        {-1, 0, p.x - left, true, left - r},
        {1, 0, right - p.x, true, right + r},
        {0, -1, p.y - top, false, top - r},
        {0, 1, bottom - p.y, false, bottom + r},
    };
    int pick = -1;
    for (int s = 0; s < 4; ++s) {
      const int c = bestCol + sides[s].dc, rw = bestRow + sides[s].dr;
      if (!inside(c, rw) || blocksMove(c, rw)) continue;
      if (pick < 0 || sides[s].push < sides[pick].push) pick = s;
    }
    if (pick < 0) return;
    (sides[pick].horizontal ? p.x : p.y) = sides[pick].to;
  }
}

Vec2 Map::moveCircle(Vec2 from, Vec2 delta, f32 r) const {
  // A non-finite delta would make the step count meaningless: no move.
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return from;
  const f32 len = length(delta), stride = std::max(r * 0.5f, 2.0f);
  if (len <= stride) {
    // One step, as below: len / stride is at most 1, so its ceiling is 0 or
    // 1 and the step is delta / 1, delta itself.
    Vec2 p = from + delta;
    resolveCircle(p, r);
    return p;
  }
  const f32 steps = std::ceil(len / stride);
  const int n = std::max(1, static_cast<int>(std::min(steps, kMaxMoveSteps)));
  const Vec2 part = delta / static_cast<f32>(n);
  Vec2 p = from;
  for (int i = 0; i < n; ++i) {
    p += part;
    resolveCircle(p, r);
  }
  return p;
}

bool Map::circleBlocked(Vec2 p, f32 r) const {
  const TileRange tr = rangeAround(p, r);
  const f32 r2 = r * r;
  for (int row = tr.row0; row <= tr.row1; ++row)
    for (int col = tr.col0; col <= tr.col1; ++col)
      if (blocksMove(col, row) && distToTile(p, col, row, nullptr) < r2) return true;
  return false;
}

bool Map::raycast(Vec2 from, Vec2 to, RayHit* hit, bool forMovement) const {
  const Vec2 d = to - from;
  int col = tileOf(from.x), row = tileOf(from.y);
  auto stops = [&](int c, int rw) {
    if (!inside(c, rw)) return true;
    return forMovement ? blocksMove(c, rw) : blocksShot(c, rw);
  };
  auto propAt = [&](int c, int rw) { return inside(c, rw) ? static_cast<i32>(propIndex[index(c, rw)]) : -1; };

  if (stops(col, row)) {
    if (hit) {
      const f32 len = length(d);
      hit->point = from;
      hit->t = 0;
      hit->normal = len <= 1e-6f ? Vec2{} : -d / len;
      hit->col = col;
      hit->row = row;
      hit->prop = propAt(col, row);
    }
    return true;
  }

  constexpr f32 kInf = std::numeric_limits<f32>::infinity();
  const int stepX = d.x > 0 ? 1 : -1;
  const int stepY = d.y > 0 ? 1 : -1;
  const f32 tDeltaX = d.x != 0 ? kTile / std::fabs(d.x) : kInf;
  const f32 tDeltaY = d.y != 0 ? kTile / std::fabs(d.y) : kInf;
  f32 tMaxX = d.x > 0 ? ((col + 1) * kTile - from.x) / d.x
              : d.x < 0 ? (from.x - col * kTile) / -d.x
                        : kInf;
  f32 tMaxY = d.y > 0 ? ((row + 1) * kTile - from.y) / d.y
              : d.y < 0 ? (from.y - row * kTile) / -d.y
                        : kInf;

  for (int i = 0; i < kMaxRayCells; ++i) {
    f32 t;
    Vec2 normal;
    if (tMaxX < tMaxY) {
      col += stepX;
      t = tMaxX;
      tMaxX += tDeltaX;
      normal = {d.x > 0 ? -1.0f : 1.0f, 0};
    } else {
      row += stepY;
      t = tMaxY;
      tMaxY += tDeltaY;
      normal = {0, d.y > 0 ? -1.0f : 1.0f};
    }
    // A NaN t (zero-length or non-finite segment) ends the walk too.
    if (!(t <= 1)) return false;
    if (stops(col, row)) {
      if (hit) {
        hit->point = from + d * t;
        hit->normal = normal;
        hit->t = t;
        hit->col = col;
        hit->row = row;
        hit->prop = propAt(col, row);
      }
      return true;
    }
  }
  return false;
}

u64 Map::hash() const {
  Fnv h;
  h.word(wide(width));
  h.word(wide(height));
  for (Tile t : tiles) h.byte(static_cast<u8>(t));
  for (const Prop& p : props)
    h.word(static_cast<u64>(p.kind) | (static_cast<u64>(p.row) << 8) | (static_cast<u64>(p.col) << 32));
  for (const Room& r : rooms)
    h.word((wide(r.x) << 40) ^ (wide(r.y) << 24) ^ (wide(r.w) << 12) ^ wide(r.h) ^
           (static_cast<u64>(r.type) << 56) ^ (static_cast<u64>(r.dark ? 1 : 0) << 63));
  for (const Checkpoint& c : checkpoints) h.word(posWord(c.pos));
  for (Vec2 m : mines) h.word(posWord(m) ^ 0x4d494e45ULL);
  for (const ClosetSpot& c : closets) h.word(posWord(c.pos) ^ 0x434c4f53ULL);
  if (hasTerminal) h.word(posWord(terminal) ^ 0x5445524dULL);
  for (const Outlet& o : outlets) h.word(posWord(o.pos));
  return h.value();
}

}  // namespace zor

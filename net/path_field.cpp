/*
 * PathField::build floods breadth-first from the goal tile over four-way moves, storing each
 * reachable tile's step count in dist and leaving every other tile kPathUnreached. dir reads dist
 * around a position and returns the unit vector towards the centre of the neighbouring tile with
 * the lowest cost. build must run before dir for the same map, since dir gives (0, 0) when dist's
 * size does not match the map.
 */
#include "net/path_field.h"

#include <cmath>

namespace zor {
namespace {

// Tiles this far from the goal are not expanded further.
constexpr u16 kExpandLimit = 65520;
constexpr f32 kDiagonalCost = 0.4f;

}  // namespace

void PathField::build(const Map& map, int goalTile) {
  const std::size_t tiles = map.tiles.size();
  // With a goal outside the map every tile stays unreached, so dir later finds no neighbour to
  // follow.
  dist.assign(tiles, kPathUnreached);
  goal = goalTile;
  if (goalTile < 0 || static_cast<std::size_t>(goalTile) >= tiles) return;

  queue.clear();
  queue.reserve(tiles);
  dist[goalTile] = 0;
  queue.push_back(goalTile);
  constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int i = queue[head];
    const u16 a = dist[i];
    // Tiles at the limit keep their distance but add no neighbours, so a stored distance never
    // exceeds 65520 and cannot collide with kPathUnreached.
    if (a >= kExpandLimit) continue;
    const int col = i % map.width, row = i / map.width;
    for (const auto& s : kSteps) {
      const int c = col + s[0], r = row + s[1];
      if (map.blocksMove(c, r)) continue;
      const int j = map.index(c, r);
      if (dist[j] != kPathUnreached) continue;
      dist[j] = static_cast<u16>(a + 1);
      queue.push_back(j);
    }
  }
}

Vec2 PathField::dir(const Map& map, Vec2 pos) const {
  const int col = tileOf(pos.x), row = tileOf(pos.y);
  if (!map.inside(col, row) || dist.size() != map.tiles.size()) return {};
  const u16 here = dist[map.index(col, row)];
  if (here == 0) return {};

  // From an unreached tile, any reached neighbour is accepted. Otherwise a neighbour must beat
  // here's distance: a diagonal at 4 costs 4.4 and loses to a straight step at 4, but beats
  // staying on a tile at 5.
  f32 best = here == kPathUnreached ? 1e9f : static_cast<f32>(here);
  Vec2 result;
  // Up row left to right, then left and right, then the down row; the first
  // of equal cost wins.
  constexpr int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (const auto& n : kNeighbours) {
    const int c = col + n[0], r = row + n[1];
    if (!map.inside(c, r)) continue;
    const u16 d = dist[map.index(c, r)];
    if (d == kPathUnreached) continue;
    const bool diagonal = n[0] != 0 && n[1] != 0;
    // A diagonal step never cuts a wall corner.
    if (diagonal && (map.blocksMove(c, row) || map.blocksMove(col, r))) continue;
    const f32 cost = static_cast<f32>(d) + (diagonal ? kDiagonalCost : 0.0f);
    if (!(cost < best)) continue;
    best = cost;
    const Vec2 to = tileCentre(c, r) - pos;
    const f32 len = length(to);
    result = len <= 1e-6f ? Vec2{} : to / len;
  }
  return result;
}

}  // namespace zor

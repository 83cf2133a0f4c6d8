// The snapshot drawn in a frame: the newer of two snapshots with whatever
// moved in both placed between its older and newer state.
#include <cmath>
#include <vector>

#include "net/snapshot.h"

namespace zor {
namespace {

constexpr f32 kPiF = 3.1415927f;
constexpr f32 kTwoPi = 6.2831855f;
// Jumps longer than these (respawns, warps) are shown at once.
constexpr f32 kPlayerGlide2 = 62500.0f;
constexpr f32 kEnemyGlide2 = 40000.0f;

f32 lerp(f32 a, f32 b, f32 t) { return a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, f32 t) { return a + (b - a) * t; }

// From p towards c the short way round; not wrapped back into 0-2pi.
f32 lerpAngle(f32 p, f32 c, f32 t) {
  f32 d = std::fmod(c - p + kPiF, kTwoPi);
  if (d < 0) d += kTwoPi;
  d -= kPiF;
  return p + d * t;
}

// Matches each row of out with the row of prev of the same id, searching
// from just after the last match and wrapping, so lists in the same order
// match at the first row looked at.
template <class Row, class Blend>
void blendRows(const std::vector<Row>& prev, std::vector<Row>& out, Blend&& blend) {
  const std::size_t n = prev.size();
  std::size_t start = 0;
  for (Row& row : out) {
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (start + k) % n;
      if (prev[i].id != row.id) continue;
      blend(prev[i], row);
      start = i + 1 == n ? 0 : i + 1;
      break;
    }
  }
}

void glide(Vec2 from, Vec2& to, f32 limit2, f32 t) {
  if (distSq(from, to) < limit2) to = lerp(from, to, t);
}

}  // namespace

void interpolateSnapshot(const Snapshot& prev, const Snapshot& cur, f32 t, Snapshot& out) {
  out = cur;
  if (prev.levelSerial != cur.levelSerial) return;
  if (!(t > 0)) t = 0;
  if (t > 1) t = 1;

  blendRows(prev.players, out.players, [t](const SnapPlayer& p, SnapPlayer& o) {
    glide(p.pos, o.pos, kPlayerGlide2, t);
    o.aim = lerpAngle(p.aim, o.aim, t);
  });
  blendRows(prev.enemies, out.enemies, [t](const SnapEnemy& p, SnapEnemy& o) {
    glide(p.pos, o.pos, kEnemyGlide2, t);
    o.facing = lerpAngle(p.facing, o.facing, t);
  });
  blendRows(prev.bullets, out.bullets, [t](const SnapBullet& p, SnapBullet& o) { o.pos = lerp(p.pos, o.pos, t); });
  blendRows(prev.hazards, out.hazards, [t](const SnapHazard& p, SnapHazard& o) { o.fuse = lerp(p.fuse, o.fuse, t); });
  blendRows(prev.envEvents, out.envEvents, [t](const EnvEvent& p, EnvEvent& o) {
    if (p.stage == o.stage) o.timer = lerp(p.timer, o.timer, t);
  });

  const SnapSelf& a = prev.self;
  SnapSelf& b = out.self;
  if (a.alive && b.alive && distSq(a.move.pos, b.move.pos) < kPlayerGlide2) {
    b.move.pos = lerp(a.move.pos, b.move.pos, t);
    b.aim = lerpAngle(a.aim, b.aim, t);
  }
}

}  // namespace zor

// How enemies find players and move: the enemy grid rebuilt every tick, the
// breadth-first distance field seeded at the players, target choice, one
// movement step with separation, and the pushes that keep bodies apart.
#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "core/world.h"

namespace zor {
namespace {

constexpr u16 kFlowBound = 70;  // the largest distance the field holds
constexpr f32 kDiagonalCost = 0.4f;
constexpr f32 kSeparationReach = 34.0f;
constexpr f32 kPairReach = 60.0f;
constexpr f32 kMaxSeparation = 160.0f;
constexpr f32 kBossPlayerPush = 3.0f;
constexpr f32 kNoScore = 1e30f;  // target choice starts above every score
// keepOffPlayers asks the player index this far beyond its reach and goes
// back to the whole list once pushes carry the enemy farther than
// kPushDrift from where it started.
constexpr f32 kPushMargin = 48.0f;
constexpr f32 kPushDrift = kPushMargin - 1.0f;

f32 wallRadius(const Enemy& e) {
  return std::min(e.radius, e.kind == EnemyKind::Boss ? 34.0f : 17.0f);
}

// Direction for bodies that sit exactly on each other: twins part along
// different angles because their ids differ.
Vec2 idAngle(u16 id) {
  const f32 a = 2.4f * static_cast<f32>(id);
  return {std::cos(a), std::sin(a)};
}

Vec2 unitOr0(Vec2 v) {
  const f32 len = length(v);
  return len > 1e-6f ? v / len : Vec2{};
}

bool sidelined(const Enemy& e) { return e.dead || e.warpIn > 0; }

// Fills the levels of a run table above its first n entries: entry c of
// level k is the or of entries c .. c + 2^k - 1.
std::size_t runLevels(int n) { return static_cast<std::size_t>(std::bit_width(static_cast<unsigned>(n))); }

void fillRuns(std::vector<u64>& table, int n, int words) {
  for (int k = 1; (1 << k) <= n; ++k) {
    const std::size_t level = static_cast<std::size_t>(k) * n, below = level - n;
    const int half = 1 << (k - 1);
    for (int c = 0; c + (1 << k) <= n; ++c)
      for (int w = 0; w < words; ++w)
        table[(level + c) * words + w] = table[(below + c) * words + w] | table[(below + c + half) * words + w];
  }
}

}  // namespace

void World::rebuildGrid() {
  for (const i32 c : gridUsed) grid[c].clear();
  gridUsed.clear();
  if (gridCols <= 0 || gridRows <= 0) return;
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    const Enemy& e = enemies[i];
    if (e.dead) continue;
    // Truncating and flooring agree once negatives are clamped to cell 0.
    const i32 c = gridCellOf(e.pos.y, gridRows) * gridCols + gridCellOf(e.pos.x, gridCols);
    if (grid[c].empty()) gridUsed.push_back(c);
    grid[c].push_back(static_cast<u32>(i));
  }
}

void World::indexPlayers() {
  playersIndexed = false;
  if (gridCols <= 0 || gridRows <= 0) return;
  playerWords = static_cast<i32>((players.size() + 63) / 64);
  playerColumns.assign(runLevels(gridCols) * gridCols * playerWords, 0);
  playerRows.assign(runLevels(gridRows) * gridRows * playerWords, 0);
  targets.resize(players.size());
  const f32 none = std::numeric_limits<f32>::quiet_NaN();  // equal to nothing
  unpushed.assign(enemies.size(), {{none, none}, none});
  for (std::size_t i = 0; i < players.size(); ++i) {
    const Player& p = players[i];
    if (!p.alive) continue;
    const f32 threat = classInfo(p.playerClass).threat;
    targets[i] = {p.move.pos, threat * threat, p.room};
    const u64 bit = u64{1} << (i % 64);
    playerColumns[static_cast<std::size_t>(gridCellOf(p.move.pos.x, gridCols)) * playerWords + i / 64] |= bit;
    playerRows[static_cast<std::size_t>(gridCellOf(p.move.pos.y, gridRows)) * playerWords + i / 64] |= bit;
  }
  fillRuns(playerColumns, gridCols, playerWords);
  fillRuns(playerRows, gridRows, playerWords);
  playersIndexed = true;
}

void World::rebuildFlow() {
  flow.assign(map.tiles.size(), kFlowUnreached);
  flowWalls.assign(map.tiles.size(), 0);
  flowQueue.clear();
  for (const Player& p : players) {
    if (!p.alive) continue;
    const int col = tileOf(p.move.pos.x), row = tileOf(p.move.pos.y);
    if (!map.inside(col, row)) continue;
    const int t = map.index(col, row);
    if (flow[t] != kFlowUnreached) continue;
    flow[t] = 0;
    flowQueue.push_back(t);
  }

  const int w = map.width;
  for (std::size_t head = 0; head < flowQueue.size(); ++head) {
    const int t = flowQueue[head];
    const u16 d = flow[t];
    if (d >= kFlowBound) continue;
    const int col = t % w, row = t / w;
    const int next[4][2] = {{col + 1, row}, {col - 1, row}, {col, row + 1}, {col, row - 1}};
    for (const auto& n : next) {
      // Most neighbours are reached already or known to block: those tests
      // first, they are cheaper, and a tile's blocking is asked only once.
      if (!map.inside(n[0], n[1])) continue;
      const int nt = map.index(n[0], n[1]);
      if (flow[nt] != kFlowUnreached || flowWalls[nt]) continue;
      if (map.blocksMove(n[0], n[1])) {
        flowWalls[nt] = 1;
        continue;
      }
      flow[nt] = static_cast<u16>(d + 1);
      flowQueue.push_back(nt);
    }
  }
}

Vec2 World::flowDir(Vec2 p) const {
  const int col = tileOf(p.x), row = tileOf(p.y);
  if (!map.inside(col, row) || flow.size() != map.tiles.size()) return {};
  auto value = [&](int c, int r) { return flow[map.index(c, r)]; };
  const u16 here = value(col, row);
  f32 best = here == kFlowUnreached ? 1e9f : static_cast<f32>(here);
  Vec2 result;

  auto consider = [&](int c, int r, f32 extra) {
    if (!map.inside(c, r) || value(c, r) == kFlowUnreached) return;
    const f32 cost = static_cast<f32>(value(c, r)) + extra;
    if (!(cost < best)) return;
    best = cost;
    result = unitOr0(tileCentre(c, r) - p);
  };

  for (int r = row - 1; r <= row + 1; ++r) {
    if (r == row) {
      consider(col - 1, r, 0);
      consider(col + 1, r, 0);
      continue;
    }
    // A diagonal step never cuts past a blocked corner.
    const bool straightOpen = !map.blocksMove(col, r);
    if (straightOpen && !map.blocksMove(col - 1, row)) consider(col - 1, r, kDiagonalCost);
    consider(col, r, 0);
    if (straightOpen && !map.blocksMove(col + 1, row)) consider(col + 1, r, kDiagonalCost);
  }
  return result;
}

Vec2 World::chaseDir(const Enemy& e, const Player& p) const {
  const Vec2 straight = unitOr0(p.move.pos - e.pos);
  if (!map.raycast(e.pos, p.move.pos, nullptr, true)) return straight;
  const Vec2 f = flowDir(e.pos);
  return f == Vec2{} ? straight : f;
}

Player* World::nearestPlayer(Vec2 pos, f32 maxDist, int room) {
  const f32 max2 = maxDist * maxDist;
  if (playersIndexed) {
    f32 bestScore = kNoScore;
    // The same filters, sums and quotients over the same players in the same
    // order. One left out stands more than maxDist + 1 off along an axis (the
    // box edges round by far less than that unit), so its d2 is at least max2
    // and the whole list would skip it too.
    std::size_t pick = players.size();
    const Vec2 reach{maxDist + 1, maxDist + 1};
    forPlayersIn(pos - reach, pos + reach, [&](std::size_t i) {
      const Target& p = targets[i];
      if (room >= 0 && p.room != room) return true;
      const f32 d2 = distSq(p.pos, pos);
      if (d2 >= max2) return true;
      const f32 score = d2 / p.threat2;
      if (score < bestScore) {
        bestScore = score;
        pick = i;
      }
      return true;
    });
    if (pick == players.size()) return nullptr;
    // A winner still alive wins among the living too; one who died since the
    // index leaves the choice to the whole list.
    if (players[pick].alive) return &players[pick];
  }
  Player* best = nullptr;
  f32 bestScore = kNoScore;
  for (Player& p : players) {
    if (!p.alive || (room >= 0 && p.room != room)) continue;
    const f32 d2 = distSq(p.move.pos, pos);
    if (d2 >= max2) continue;
    const f32 threat = classInfo(p.playerClass).threat;
    const f32 score = d2 / (threat * threat);
    if (score < bestScore) {
      bestScore = score;
      best = &p;
    }
  }
  return best;
}

void World::moveEnemy(Enemy& e, Vec2 want, f32 response) {
  if (e.kind != EnemyKind::Boss) {
    Vec2 push;
    forEnemiesNear(e.pos, e.radius + kSeparationReach, [&](u32 j) {
      const Enemy& o = enemies[j];
      if (&o == &e || sidelined(o)) return;
      const Vec2 d = e.pos - o.pos;
      const f32 reach = e.radius + o.radius;
      const f32 d2 = lengthSq(d);
      // Squares a tenth of a percent past reach put the root past it as
      // well, far beyond any rounding: no need to take it.
      if (d2 > reach * reach * 1.001f) return;
      const f32 dist = std::sqrt(d2);
      if (!(dist < reach)) return;
      if (dist > 0.01f)
        push += d / dist * (reach - dist) * 8.0f;
      else
        push += idAngle(e.id) * 20.0f;
    });
    const f32 len = length(push);
    if (len > kMaxSeparation) push = push * (kMaxSeparation / len);
    want += push;
  }
  const f32 k = std::min(response / 60.0f, 1.0f);
  e.vel += (want - e.vel) * k;
  e.pos = map.moveCircle(e.pos, e.vel / 60.0f, wallRadius(e));
  keepOffPlayers(e);
}

bool World::keepOffPlayers(Enemy& e) {
  const f32 need = e.radius + kBodyRadius;
  const Vec2 from = e.pos;
  // Players neither move nor come back while the index holds, so an enemy
  // still where it was last left unpushed, as big, is not pushed now either
  // (a signed zero changes no difference it takes).
  Unpushed* still = nullptr;
  const std::less<const Enemy*> below;
  if (playersIndexed && !below(&e, enemies.data()) && below(&e, enemies.data() + enemies.size())) {
    still = &unpushed[static_cast<std::size_t>(&e - enemies.data())];
    if (still->pos == from && still->need == need) return false;
  }
  bool moved = false;
  auto pushOff = [&](const Player& p) {
    if (!p.alive || p.move.dashTime > 0) return;  // a dash passes through
    const Vec2 d = e.pos - p.move.pos;
    const f32 d2 = lengthSq(d);
    if (!(d2 < need * need)) return;
    const f32 len = std::sqrt(d2);
    const Vec2 n = len > 0.01f ? d / len : idAngle(e.id);
    const f32 overlap = need - len;
    e.pos += n * (e.kind == EnemyKind::Boss ? std::min(overlap, kBossPlayerPush) : overlap);
    moved = true;
  };

  // A player the index leaves out stands more than need + kPushMargin from
  // `from` along an axis (the box edges round by far less than a unit).
  // While pushes keep e within kPushDrift of `from` on both axes, that player
  // stays more than need + 1 away and the whole list would not push e either.
  // Once a push carries e farther, the whole list takes over after that
  // player. Players come in list order either way.
  std::size_t rest = 0;  // players from here on go through the whole list
  if (playersIndexed) {
    rest = players.size();
    const Vec2 reach{need + kPushMargin, need + kPushMargin};
    forPlayersIn(from - reach, from + reach, [&](std::size_t i) {
      // The test pushOff starts with, on the same floats, without reaching
      // into the player's record.
      if (!(distSq(e.pos, targets[i].pos) < need * need)) return true;
      pushOff(players[i]);
      if (std::abs(e.pos.x - from.x) <= kPushDrift && std::abs(e.pos.y - from.y) <= kPushDrift) return true;
      rest = i + 1;
      return false;
    });
  }
  for (std::size_t i = rest; i < players.size(); ++i) pushOff(players[i]);

  if (moved) {
    const f32 r = wallRadius(e);
    const Vec2 pushed = e.pos;
    e.pos = map.moveCircle(pushed, {0, 0}, r);
    // A push deep into a corner can leave the centre in a wall tile with no
    // open side, where resolving cannot get it out: slide there instead.
    if (map.circleBlocked(e.pos, r)) e.pos = map.moveCircle(from, pushed - from, r);
  } else if (still) {
    *still = {from, need};
  }
  return moved;
}

void World::separateCharacters() {
  // The pair tests read a compact copy of the bodies, written back with
  // every push: nothing else moves an enemy here, or sets one aside.
  bodies.resize(enemies.size());
  for (std::size_t i = 0; i < enemies.size(); ++i)
    bodies[i] = {enemies[i].pos, enemies[i].radius, !sidelined(enemies[i])};
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < enemies.size(); ++i) {
      if (!bodies[i].active) continue;
      forLaterEnemiesNear(static_cast<u32>(i), bodies[i].pos, bodies[i].radius + kPairReach, [&](u32 j) {
        Body& a = bodies[i];
        Body& b = bodies[j];
        if (!b.active) return;
        const Vec2 d = a.pos - b.pos;
        const f32 reach = a.radius + b.radius;
        const f32 d2 = lengthSq(d);
        if (!(d2 < reach * reach)) return;
        Enemy& ea = enemies[i];
        Enemy& eb = enemies[j];
        const f32 len = std::sqrt(d2);
        const Vec2 n = len > 0.01f ? d / len : idAngle(ea.id);
        const f32 overlap = reach - len;
        // Bosses hold their ground; everyone else shares the push.
        const f32 share = ea.kind == EnemyKind::Boss ? 0.0f : eb.kind == EnemyKind::Boss ? 1.0f : 0.5f;
        if (share > 0) a.pos = ea.pos = map.moveCircle(ea.pos, n * overlap * share, wallRadius(ea));
        if (share < 1) b.pos = eb.pos = map.moveCircle(eb.pos, -n * overlap * (1 - share), wallRadius(eb));
      });
      keepOffPlayers(enemies[i]);
      bodies[i].pos = enemies[i].pos;
    }
  }
}

}  // namespace zor

// The Warship: the hull of the player's ship as a distance field derived once
// from the map (the level's outline closed and its lagoons filled), the
// frame's tinted sea and the deck guns on screen. The battle around the ship
// goes on in warship_battle.cpp.
#include <algorithm>
#include <cmath>
#include <memory>

#include "art/art.h"
#include "art/warship_internal.h"

namespace art {

using namespace warship;

namespace {

// kFar marks corners with no hull inside the window of computeField, and anything off the grid.
// Real distances stay below about 8.5 tiles.
constexpr float kFar = 99.0f;
constexpr int kPad = WarshipArt::kHullPad;
constexpr int kReach = 4;  // the closing's disc radius, in cells
// Open water: the mean of a cell's corners over 1.85 tiles from the hull.
constexpr float kOpenSum = 7.4f;

// The padded cell grids of one build: x, y from -kPad.
struct Padded {
  // w and h count cells including kPad on every side. at() is row-major, so (-kPad, -kPad) maps to
  // index 0.
  int w, h;
  bool inside(int x, int y) const { return x >= -kPad && y >= -kPad && x < w - kPad && y < h - kPad; }
  int at(int x, int y) const { return (x + kPad) + (y + kPad) * w; }
};

}  // namespace

// The thresholds are cumulative over h % 100: 0-3 gives kind 1, 4-7 gives kind 2, and so on up to
// 24-28 for kind 9. Values of 29 or more give 0. For example, h % 100 = 10 gives kind 3.
int warship::fittingKind(unsigned h) {
  constexpr unsigned kBelow[9] = {4, 8, 11, 14, 17, 19, 22, 24, 29};
  const unsigned v = h % 100;
  for (int k = 0; k < 9; ++k)
    if (v < kBelow[k]) return k + 1;
  return 0;
}

// This uses the same salt as listMounts and the same cut-off of 29 as fittingKind, so a cell
// yields whenever its left or upper neighbour hashes to a nonzero kind. As a result, two mounts
// never sit side by side or stacked.
bool warship::fittingBlocked(int col, int row, unsigned seed) {
  return gfx::hash2(col - 1, row, seed ^ 0xf17) % 100 < 29 || gfx::hash2(col, row - 1, seed ^ 0xf17) % 100 < 29;
}

// puff and listMounts check these caps before push_back.
WarshipArt::WarshipArt() {
  ships.reserve(kShips);
  shells.reserve(kShells);
  splashes.reserve(kSplashes);
  puffs.reserve(kPuffs);
  flashes.reserve(kFlashes);
  tracers.reserve(kTracers);
  planes.reserve(kPlanes);
  gulls.reserve(kGulls);
  deckGuns.reserve(kMounts);
  flakGuns.reserve(kMounts);
  seaTint.reserve(kTint);
}

WarshipArt::~WarshipArt() = default;

// This is an xorshift step with shifts 13, 17 and 5. The low 24 bits divided by 2^24 give a value
// in [0, 1).
float WarshipArt::random() {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng & 0xffffff) / 16777216.0f;
}

// There is one more corner than cells in each direction, stored row-major with fieldW columns.
// Anything off the grid reads as kFar.
float WarshipArt::corner(int col, int row) const {
  const int i = col + kPad, j = row + kPad;
  if (i < 0 || j < 0 || i >= fieldW || j >= fieldH) return kFar;
  return field[static_cast<std::size_t>(j) * static_cast<std::size_t>(fieldW) + static_cast<std::size_t>(i)];
}

// Tiles are 40 units wide, and the result is bilinear across the tile's four corners. For example,
// p = (60, 20) gives the plain mean of corners (1,0), (2,0), (1,1) and (2,1).
float WarshipArt::fieldAt(Vec2 p) const {
  const float x = p.x / 40, y = p.y / 40;
  // Far beyond any map (or not a number): open water.
  if (!(std::fabs(x) < 1e6f && std::fabs(y) < 1e6f)) return kFar;
  const float gx = std::floor(x), gy = std::floor(y);
  const float fx = x - gx, fy = y - gy;
  const int c = static_cast<int>(gx), r = static_cast<int>(gy);
  const float lt = corner(c, r), rt = corner(c + 1, r), lb = corner(c, r + 1), rb = corner(c + 1, r + 1);
  return (lt + (rt - lt) * fx) * (1 - fy) + (lb + (rb - lb) * fx) * fy;
}

// The normalised difference across the cell points toward growing distance, away from the hull. A
// flat cell returns zero.
Vec2 WarshipArt::outward(int col, int row) const {
  const float lt = corner(col, row), rt = corner(col + 1, row), lb = corner(col, row + 1),
              rb = corner(col + 1, row + 1);
  const float gx = (rt + rb) - (lt + lb), gy = (lb + rb) - (lt + rt);
  const float len = std::sqrt(gx * gx + gy * gy);
  return len > 1e-6f ? Vec2{gx / len, gy / len} : Vec2{0, 0};
}

void WarshipArt::puff(Vec2 pos, Vec2 vel, float life, float size, gfx::Color colour, float alpha) {
  if (puffs.size() < kPuffs) puffs.push_back({pos, vel, 0, life, size, alpha, colour});
}

// Euclidean distance in tiles to the nearest solid cell's square, within a
// 14 x 14 window of each cell on the hull's boundary.
void WarshipArt::computeField(const std::vector<std::uint8_t>& solid) {
  const Padded g{mapW + 2 * kPad, mapH + 2 * kPad};
  // Resetting to kFar lets the second call from build recompute everything from scratch.
  std::fill(field.begin(), field.end(), kFar);
  auto solidAt = [&](int x, int y) { return solid[static_cast<std::size_t>(g.at(x, y))] != 0; };
  for (int y = -kPad; y < mapH + kPad; ++y) {
    for (int x = -kPad; x < mapW + kPad; ++x) {
      if (!solidAt(x, y)) continue;
      // A solid cell owns the four corners of its square, which all sit at distance 0.
      for (int k = y; k <= y + 1; ++k)
        for (int h = x; h <= x + 1; ++h)
          field[static_cast<std::size_t>((k + kPad) * fieldW + (h + kPad))] = 0;
      const bool edge = x == -kPad || y == -kPad || x == mapW + kPad - 1 || y == mapH + kPad - 1;
      // Cells ringed by solid neighbours spread nothing. Cells on the grid rim always spread,
      // because their neighbours lie off the grid.
      if (!edge && solidAt(x - 1, y) && solidAt(x + 1, y) && solidAt(x, y - 1) && solidAt(x, y + 1)) continue;
      for (int k = y - 6; k <= y + 7; ++k) {
        if (k + kPad < 0 || k + kPad >= fieldH) continue;
        // dx and dy measure from corner (h, k) to the square [x, x+1] × [y, y+1]. For example,
        // corner (x + 3, y) is 2 away.
        const int dy = std::max({0, y - k, k - (y + 1)});
        for (int h = x - 6; h <= x + 7; ++h) {
          if (h + kPad < 0 || h + kPad >= fieldW) continue;
          const int dx = std::max({0, x - h, h - (x + 1)});
          float& v = field[static_cast<std::size_t>((k + kPad) * fieldW + (h + kPad))];
          v = std::min(v, std::sqrt(static_cast<float>(dx * dx + dy * dy)));
        }
      }
    }
  }
}

void WarshipArt::build(const zor::Map& m) {
  mapW = m.width;
  mapH = m.height;
  mapSeed = m.seed;
  const Padded g{mapW + 2 * kPad, mapH + 2 * kPad};
  const std::size_t cells = static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h);
  std::vector<std::uint8_t> solid(cells, 0), near(cells, 0);
  for (int r = 0; r < mapH; ++r) {
    for (int c = 0; c < mapW; ++c) {
      // Any tile that is not Void becomes hull (value 1), and every cell within kReach = 4 of it
      // is marked near.
      if (m.tileAt(c, r) == zor::Tile::Void) continue;
      solid[static_cast<std::size_t>(g.at(c, r))] = 1;
      for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx)
          if (dx * dx + dy * dy <= kReach * kReach && g.inside(c + dx, r + dy))
            near[static_cast<std::size_t>(g.at(c + dx, r + dy))] = 1;
    }
  }
  // Closing: a cell whose whole disc is near the level becomes hull.
  for (int y = -kPad; y < mapH + kPad; ++y) {
    for (int x = -kPad; x < mapW + kPad; ++x) {
      const std::size_t i = static_cast<std::size_t>(g.at(x, y));
      // Dilating and then eroding fills gaps narrower than the disc. The off-grid test keeps cells
      // on the rim from filling.
      if (!near[i] || solid[i]) continue;
      bool covered = true;
      for (int dy = -kReach; dy <= kReach && covered; ++dy)
        for (int dx = -kReach; dx <= kReach && covered; ++dx)
          if (dx * dx + dy * dy <= kReach * kReach)
            covered = g.inside(x + dx, y + dy) && near[static_cast<std::size_t>(g.at(x + dx, y + dy))] != 0;
      if (covered) solid[i] = 2;
    }
  }
  fieldW = mapW + 2 * kPad + 1;
  fieldH = mapH + 2 * kPad + 1;
  field.assign(static_cast<std::size_t>(fieldW) * static_cast<std::size_t>(fieldH), kFar);
  computeField(solid);

  auto open = [&](int x, int y) { return corner(x, y) + corner(x + 1, y) + corner(x, y + 1) + corner(x + 1, y + 1) > kOpenSum; };
  // The open sea: a flood fill from the padded grid's rim, marked 2 in near.
  std::vector<int> stack;
  stack.reserve(static_cast<std::size_t>(2 * (g.w + g.h)));
  auto visit = [&](int x, int y) {
    if (!g.inside(x, y)) return;
    const int i = g.at(x, y);
    // near is reused here: 2 marks sea already reached, while 0 and 1 both still count as
    // unvisited.
    if (near[static_cast<std::size_t>(i)] == 2 || !open(x, y)) return;
    near[static_cast<std::size_t>(i)] = 2;
    stack.push_back(i);
  };
  for (int x = -kPad; x < mapW + kPad; ++x) {
    visit(x, -kPad);
    visit(x, mapH + kPad - 1);
  }
  for (int y = -kPad; y < mapH + kPad; ++y) {
    visit(-kPad, y);
    visit(mapW + kPad - 1, y);
  }
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const int x = i % g.w - kPad, y = i / g.w - kPad;
    visit(x + 1, y);
    visit(x - 1, y);
    visit(x, y + 1);
    visit(x, y - 1);
  }
  // Lagoons the sea cannot reach become hull.
  bool changed = false;
  for (int y = -kPad; y < mapH + kPad; ++y) {
    for (int x = -kPad; x < mapW + kPad; ++x) {
      const std::size_t i = static_cast<std::size_t>(g.at(x, y));
      // Open cells the sea never reached are enclosed water and become hull. The field is rebuilt
      // only if at least one cell changed.
      if (near[i] == 2 || solid[i] || !open(x, y)) continue;
      solid[i] = 2;
      changed = true;
    }
  }
  if (changed) computeField(solid);

  // Effects tied to the previous map are dropped. The mount lists are refilled every frame by
  // listMounts.
  ships.clear();
  shells.clear();
  splashes.clear();
  puffs.clear();
  flashes.clear();
  tracers.clear();
  planes.clear();
  gulls.clear();
}

void WarshipArt::tintSea(const Ctx& c) {
  const Renderer::Bounds& b = c.bounds;
  const float t = c.time;
  const unsigned seed = c.map->seed;
  tintCol = b.x0;
  tintRow = b.y0;
  // The grid holds corners, so it is one wider than the inclusive tile range x0 to x1. max(0, ...)
  // keeps an inverted range from giving a negative size.
  tintCols = b.x1 - b.x0 + 2;
  tintRows = b.y1 - b.y0 + 2;
  seaTint.resize(static_cast<std::size_t>(std::max(0, tintCols)) * static_cast<std::size_t>(std::max(0, tintRows)));
  for (int j = 0; j < tintRows; ++j) {
    for (int i = 0; i < tintCols; ++i) {
      const float px = fl(tintCol + i) * 40 + 16 * t, py = fl(tintRow + j) * 40 - 3 * t;
      const float a = gfx::patchNoise(px, py, 300, seed ^ 0x5e);
      const float n = gfx::patchNoise(px + 11 * t, py - 4 * t, 110, seed ^ 0x5f);
      // A broad noise layer at scale 300 and a finer, faster-drifting one at 110 combine into v,
      // which is clamped to [0, 1] before the two sea colours are mixed.
      const float v = std::clamp(0.62f * a + 0.12f + 0.4f * (n - 0.5f), 0.0f, 1.0f);
      seaTint[static_cast<std::size_t>(j * tintCols + i)] = gfx::mix(0xff593b14, 0xff936e2d, v);
    }
  }
}

void WarshipArt::listMounts(const Ctx& c) {
  deckGuns.clear();
  flakGuns.clear();
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  for (int r = std::max(b.y0, -kPad); r <= b.y1; ++r) {
    for (int col = std::max(b.x0, -kPad); col <= b.x1; ++col) {
      if (!openCell(m, col, r)) continue;
      if (col + kPad + 1 >= fieldW || r + kPad + 1 >= fieldH) continue;
      // Requiring all four corners within 1.3 tiles of the hull limits mounts to cells that hug
      // it.
      if (corner(col, r) >= 1.3f || corner(col + 1, r) >= 1.3f || corner(col, r + 1) >= 1.3f ||
          corner(col + 1, r + 1) >= 1.3f)
        continue;
      const unsigned h = gfx::hash2(col, r, m.seed ^ 0xf17);
      const int kind = fittingKind(h);
      if ((kind != 1 && kind != 2) || fittingBlocked(col, r, m.seed)) continue;
      std::vector<Mount>& list = kind == 1 ? deckGuns : flakGuns;
      // Mounts sit at tile centres and face outward. Each list stops growing at kMounts.
      if (list.size() < kMounts) list.push_back({{fl(col) * 40 + 20, fl(r) * 40 + 20}, outward(col, r), h});
    }
  }
}

void WarshipArt::update(const Ctx& c) {
  const zor::Map& m = *c.map;
  // The field is rebuilt only for a new map size or seed, so it is derived once per level.
  if (field.empty() || m.width != mapW || m.height != mapH || m.seed != mapSeed) build(m);
  // Clamping dt to 0.1 stops a stalled frame from jumping the simulation, and a negative dt
  // becomes 0.
  const float dt = std::clamp(c.dt, 0.0f, 0.1f);
  // The tint and the mount lists are refreshed from this frame's bounds before any simulation step
  // runs.
  tintSea(c);
  listMounts(c);
  age(dt);
  landShells(dt);
  steamShips(c, dt);
  spawnShip(c, dt);
  straySalvo(c, dt);
  deckGunShot(c, dt);
  flakBurst(c, dt);
  flyPlanes(c, dt);
  flyGulls(c, dt);
}

const WarshipArt::Ship* gunTarget(const std::vector<WarshipArt::Ship>& ships, Vec2 pos, Vec2 normal) {
  const WarshipArt::Ship* best = nullptr;
  // 3240000 is 1800 squared, so only ships within 1800 units count.
  float bestSq = 3240000;
  for (const WarshipArt::Ship& s : ships) {
    if (s.leaving) continue;
    const Vec2 d = s.pos - pos;
    const float sq = zor::lengthSq(d);
    // A ship qualifies only if it lies within about 72.5° of the normal (cos = 0.3). With a zero
    // normal, or a ship exactly on the mount, nothing qualifies and nullptr is returned.
    if (sq >= bestSq || !(0.3f * std::sqrt(sq) < zor::dot(normal, d))) continue;
    best = &s;
    bestSq = sq;
  }
  return best;
}

std::unique_ptr<ThemeArt> makeWarship() { return std::make_unique<WarshipArt>(); }

}  // namespace art

// The Asteroid Colony: the one-time preparation from the map (the cell grid
// of zones, corridors and wall kinds, the padded distance grids, the sites
// on the surface, the sky's anchor) that every drawing operation reads.
#include <algorithm>
#include <cmath>
#include <memory>

#include "art/art.h"
#include "art/asteroid_internal.h"

namespace art {

using namespace asteroid;
using Zone = AsteroidArt::Zone;
using WallKind = AsteroidArt::WallKind;
using SiteKind = AsteroidArt::SiteKind;

namespace {

// kSites is the starting reserve for sites; kMovers the reserve for rovers and for walkers.
constexpr std::size_t kSites = 256;
constexpr std::size_t kMovers = 8;

// A structure kind's footprint in cells, its placement limit and the value it writes into claims.
struct Structure {
  SiteKind kind;
  int w, h;
  int limit;  // greatest baseDist of the test cell
  // Written over the footprint; only claim 1 seeds rockDist at 5 in prepare, so Rocks (3) and
  // craters (2) add no rock of their own.
  std::uint8_t claim;
};

// By (v >> 8) % 100: 0-25, 26-35, 36-45, 46-55, 56-79; 80-99 nothing.
Structure structureOf(unsigned p) {
  // p is 0..79 here, as the caller skips 80 and above. Example: p 30 gives a 3×3 Dish, p 60 a 2×2
  // Rocks with the looser limit 18.
  if (p <= 25) return {SiteKind::Solar, 4, 3, 14, 1};
  if (p <= 35) return {SiteKind::Dish, 3, 3, 14, 1};
  if (p <= 45) return {SiteKind::Mast, 2, 3, 14, 1};
  if (p <= 55) return {SiteKind::Tanks, 3, 2, 14, 1};
  return {SiteKind::Rocks, 2, 2, 18, 3};
}

// Mixes all 64 bits by xor-shifts and multiplications; zoneOf reads one bit of the result.
std::uint64_t splitmix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

bool isWall(const zor::Map& m, int col, int row) { return m.tileAt(col, row) == zor::Tile::Wall; }

}  // namespace

// The blank cell handed out for positions off the map, so callers need no bounds checks.
const AsteroidArt::Cell AsteroidArt::none{};

AsteroidArt::AsteroidArt() {
  rovers.reserve(kMovers);
  walkers.reserve(kMovers);
}

AsteroidArt::~AsteroidArt() = default;

// An xorshift step on rng; the low 24 bits over 2^24 give a value in [0, 1), e.g. 0x800000 gives
// 0.5.
float AsteroidArt::random() {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng & 0xffffff) / 16777216.0f;
}

AsteroidArt::Zone AsteroidArt::zoneOf(const zor::Room& room, int index, std::uint32_t seed) {
  if (room.type != zor::RoomType::Path) return Zone::Dome;
  // Rooms on the main path alternate by path position, 0 Dome, 1 Rock, 2 Dome; other Path rooms
  // take a hashed bit of seed and index.
  if (room.pathIndex >= 0) return room.pathIndex % 2 == 0 ? Zone::Dome : Zone::Rock;
  // Widened before the shift: a 32-bit value shifted by 32 is undefined.
  const std::uint64_t z = splitmix((static_cast<std::uint64_t>(seed) << 32) + static_cast<std::uint64_t>(index) +
                                   0x9e3779b97f4a7c15ull);
  // Folding the halves together lets bits from both seed and index decide the low bit.
  return ((z ^ (z >> 32)) & 1) ? Zone::Rock : Zone::Dome;
}

const AsteroidArt::Cell& AsteroidArt::cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= width || row >= height) return none;
  return cells[static_cast<std::size_t>(col + row * width)];
}

int AsteroidArt::padded(int col, int row) const {
  // The padded grids add kMargin cells on every side; the result is a flat index into them, or -1
  // beyond.
  const int pc = col + kMargin, pr = row + kMargin;
  if (pc < 0 || pr < 0 || pc >= padWidth || pr >= padHeight) return -1;
  return pc + pr * padWidth;
}

float AsteroidArt::rockAt(int col, int row) const {
  const int i = padded(col, row);
  if (i < 0) return 0;
  const float d = rockDist[static_cast<std::size_t>(i)];
  const float n = gfx::patchNoise(fl(col) * 40, fl(row) * 40, 260, map->seed ^ 0x5a1u);
  // With noise at 0.5, d 12 gives (8 - 6) × 0.5 = 1, full rock, and d 16 gives 0; the noise term
  // (n - 0.5) × 5 moves that edge.
  return std::clamp((8 - (d * 0.5f + (n - 0.5f) * 5)) * 0.5f, 0.0f, 1.0f);
}

float AsteroidArt::near(int col, int row) const {
  const int i = padded(col, row);
  // The distance to the nearest map tile in cells, since baseDist counts 2 per straight step; 99
  // off the padded grid.
  return i < 0 ? 99.0f : baseDist[static_cast<std::size_t>(i)] * 0.5f;
}

// A two-pass chamfer distance: the forward pass pulls from left, up and the two upper diagonals,
// the backward pass from the mirrored neighbours. Straight steps cost 2 and diagonals 3, so a cell
// two to the right of a 0 ends at 4 and one diagonal away at 3.
void AsteroidArt::chamfer(std::vector<std::uint8_t>& g) const {
  const int w = padWidth, h = padHeight;
  // Sums above 255 never replace anything.
  auto relax = [&](int i, int col, int row, int step) {
    if (col < 0 || row < 0 || col >= w || row >= h) return;
    const int v = g[static_cast<std::size_t>(col + row * w)] + step;
    if (v < g[static_cast<std::size_t>(i)]) g[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
  };
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const int i = col + row * w;
      relax(i, col - 1, row, 2);
      relax(i, col, row - 1, 2);
      relax(i, col - 1, row - 1, 3);
      relax(i, col + 1, row - 1, 3);
    }
  for (int row = h - 1; row >= 0; --row)
    for (int col = w - 1; col >= 0; --col) {
      const int i = col + row * w;
      relax(i, col + 1, row, 2);
      relax(i, col, row + 1, 2);
      relax(i, col + 1, row + 1, 3);
      relax(i, col - 1, row + 1, 3);
    }
}

// Resets every cell, then gives walkable cells a zone: Corridor outside rooms, the room's zone
// inside. The corridor and wall passes that follow overwrite what they need.
void AsteroidArt::markCells(const zor::Map& m) {
  cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Cell{});
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      if (!walkable(m.tiles[m.index(col, row)])) continue;
      const int r = roomOf(m, col, row);
      cells[m.index(col, row)].zone = r < 0 ? Zone::Corridor : zoneOf(m.rooms[r], r, m.seed);
    }
}

void AsteroidArt::markCorridors(const zor::Map& m) {
  auto zoneAt = [&](int r) { return r < 0 ? Zone::None : zoneOf(m.rooms[r], r, m.seed); };
  for (const zor::Rect& k : m.corridors) {
    const int mid = k.y + k.h / 2;
    // A corridor is horizontal when a room touches its left or right end at the middle row; b is
    // the room before it (left or above) and a the room after.
    const bool hor = roomOf(m, k.x - 1, mid) >= 0 || roomOf(m, k.x + k.w, mid) >= 0;
    const int n = k.x + k.w / 2;
    const int b = hor ? roomOf(m, k.x - 1, mid) : roomOf(m, n, k.y - 1);
    const int a = hor ? roomOf(m, k.x + k.w, mid) : roomOf(m, n, k.y + k.h);
    const bool secret = (b >= 0 && m.rooms[b].type == zor::RoomType::Secret) ||
                        (a >= 0 && m.rooms[a].type == zor::RoomType::Secret);
    const Zone zb = zoneAt(b), za = zoneAt(a);
    for (int row = k.y; row < k.y + k.h; ++row)
      for (int col = k.x; col < k.x + k.w; ++col) {
        if (!m.inside(col, row) || m.roomIndex[m.index(col, row)] >= 0) continue;
        Cell& c = cells[m.index(col, row)];
        c.zone = Zone::Corridor;
        c.horizontal = hor;
        // Signed offset from the centre line: a 3-wide horizontal corridor at y 10 gives rows 10,
        // 11, 12 the lanes -1, 0, 1.
        c.lane = static_cast<std::int8_t>(hor ? row - (k.y + k.h / 2) : col - (k.x + k.w / 2));
        c.toSecret = secret;
        const int along = hor ? col - k.x : row - k.y, last = (hor ? k.w : k.h) - 1;
        // The end cells take the zone of the room they open into, which corridorFloor uses for the
        // airlocks.
        if (along == 0) c.mouth = zb;
        if (along == last) c.mouth = za;
      }
    // The four wall cells flanking the corridor's two ends, beside its first and last cell; the
    // first two belong to the before end, the last two to the after end.
    const int fx[4][2] = {{k.x, k.y - 1}, {k.x, k.y + k.h}, {k.x + k.w - 1, k.y - 1}, {k.x + k.w - 1, k.y + k.h}};
    const int fy[4][2] = {{k.x - 1, k.y}, {k.x + k.w, k.y}, {k.x - 1, k.y + k.h - 1}, {k.x + k.w, k.y + k.h - 1}};
    for (int i = 0; i < 4; ++i) {
      const int col = hor ? fx[i][0] : fy[i][0], row = hor ? fx[i][1] : fy[i][1];
      const Zone z = i < 2 ? zb : za;
      // Only wall tiles get a frame, and only at an end that meets a room.
      if (!isWall(m, col, row) || z == Zone::None) continue;
      Cell& c = cells[m.index(col, row)];
      c.wall = WallKind::Frame;
      c.zone = c.mouth = z;
      c.horizontal = hor;
    }
  }
}

// Gives each remaining wall a zone and kind from its 3×3 neighbourhood; Frame walls from
// markCorridors keep theirs.
void AsteroidArt::markWalls(const zor::Map& m) {
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      Cell& c = cells[m.index(col, row)];
      if (m.tiles[m.index(col, row)] != zor::Tile::Wall || c.wall == WallKind::Frame) continue;
      bool touchesVoid = false, corridorWall = false;
      Zone style = Zone::None;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nc = col + dx, nr = row + dy;
          const zor::Tile t = m.tileAt(nc, nr);
          // Off-map neighbours count as void.
          if (!m.inside(nc, nr) || t == zor::Tile::Void) touchesVoid = true;
          if (!walkable(t)) continue;
          const int r = roomOf(m, nc, nr);
          if (r < 0) corridorWall = true;
          else if (style == Zone::None) style = zoneOf(m.rooms[r], r, m.seed);
        }
      // The first room neighbour met in row-major order sets the style; Corridor applies only when
      // no room floor is adjacent.
      c.zone = style != Zone::None ? style : corridorWall ? Zone::Corridor : Zone::None;
      // Dome walls facing void become Hull, other dome walls Inner; Corridor and None both fall to
      // Tube.
      switch (c.zone) {
        case Zone::Dome: c.wall = touchesVoid ? WallKind::Hull : WallKind::Inner; break;
        case Zone::Rock: c.wall = WallKind::Rock; break;
        default: c.wall = WallKind::Tube; break;
      }
      if (c.zone == Zone::Corridor) {
        auto corridorFloor = [&](int r) { return m.tileAt(col, r) == zor::Tile::Floor && roomOf(m, col, r) < 0; };
        c.horizontal = corridorFloor(row - 1) || corridorFloor(row + 1);
      }
    }
}

void AsteroidArt::placePad(const zor::Map& m) {
  // The pad goes by the first room of the path, or room 0 when the path is empty.
  const int start = m.path.empty() ? 0 : m.path[0];
  if (start < 0 || start >= static_cast<int>(m.rooms.size())) return;  // no room to land by
  const zor::Room& s = m.rooms[static_cast<std::size_t>(start)];
  const Vec2 C{(fl(s.x) + fl(s.w) * 0.5f) * 40, (fl(s.y) + fl(s.h) * 0.5f) * 40};
  float best = 1e30f;
  int bj = 0, bi = 0;
  // The surroundings, rows i-5..i+5 and columns j-1..j+5, must be unclaimed and at least 3 from
  // the base, never straight beside a map tile.
  auto clear = [&](int j, int i) {
    for (int row = i - 5; row <= i + 5; ++row)
      for (int col = j - 1; col <= j + 5; ++col) {
        const std::size_t p = static_cast<std::size_t>(padded(col, row));
        if (claims[p] != 0 || baseDist[p] < 3) return false;
      }
    return true;
  };
  for (int i = -13; i <= height + 11; ++i)
    for (int j = -17; j <= width + 11; ++j) {
      // Candidates whose middle cell is over 14 from the base, about seven cells, are skipped
      // before the clearance test.
      if (baseDist[static_cast<std::size_t>(padded(j + 2, i + 2))] > 14) continue;
      const float dx = (fl(j) + 2.5f) * 40 - C.x, dy = (fl(i) + 2.5f) * 40 - C.y;
      const float d = dx * dx + dy * dy;
      // Keeps the candidate whose centre is nearest, by squared distance, to the start room's
      // centre, both at 40 world units per cell.
      if (!(d < best) || !clear(j, i)) continue;
      best = d, bj = j, bi = i;
    }
  // best stays 1e30 when no candidate fit, and then no pad is placed.
  if (!(best < 1e29f)) return;
  // The claim covers rows bi-3..bi+4, taller than the 5×5 site, so later structures keep their
  // distance.
  for (int row = bi - 3; row <= bi + 4; ++row)
    for (int col = bj; col <= bj + 4; ++col) claims[static_cast<std::size_t>(padded(col, row))] = 1;
  padSite = static_cast<int>(sites.size());
  sites.push_back({SiteKind::Pad, bj, bi, 5, 5, gfx::hash2(bj, bi, m.seed), 1, 0, {}});
}

// Anchors sit every 5 padded cells; each anchor's hash decides whether a structure goes there and
// of which kind.
void AsteroidArt::placeStructures(const zor::Map& m) {
  for (int R = 0; R < padHeight; R += 5)
    for (int Q = 0; Q < padWidth; Q += 5) {
      const unsigned v = gfx::hash2(Q, R, m.seed ^ 0x517eu);
      const unsigned p = (v >> 8) % 100;
      // p 80..99, a fifth of the range, leaves the anchor empty.
      if (p >= 80) continue;
      const Structure s = structureOf(p);
      const int x = Q + static_cast<int>(v % 3) - 19, y = R + static_cast<int>((v >> 2) % 3) - 19;
      // The test cell is the middle of the footprint's second row; it must lie within the kind's
      // limit of the base.
      const int test = padded(x + s.w / 2, y + 1);
      if (test < 0 || baseDist[static_cast<std::size_t>(test)] > s.limit) continue;
      bool fits = true;
      // The footprint plus a one-cell border must lie in the padded grid, be unclaimed and be at
      // least 3 from the base; only the footprint itself is claimed.
      for (int row = y - 1; row <= y + s.h && fits; ++row)
        for (int col = x - 1; col <= x + s.w && fits; ++col) {
          const int i = padded(col, row);
          fits = i >= 0 && claims[static_cast<std::size_t>(i)] == 0 && baseDist[static_cast<std::size_t>(i)] >= 3;
        }
      if (!fits) continue;
      for (int row = y; row < y + s.h; ++row)
        for (int col = x; col < x + s.w; ++col) claims[static_cast<std::size_t>(padded(col, row))] = s.claim;
      sites.push_back({s.kind, x, y, s.w, s.h, v, 1, 0, {}});
    }
}

void AsteroidArt::placeCraters(const zor::Map& m) {
  if (padWidth < 3 || padHeight < 3) return;
  for (int R = 2; R < padHeight; R += 4)
    for (int Q = 2; Q < padWidth; Q += 4) {
      const unsigned v = gfx::hash2(Q, R, m.seed ^ 0xc7a7u);
      // 55 of 100 hash values place a crater.
      if (v % 100 > 54) continue;
      const unsigned q = (v >> 7) % 100;
      const float f = fu((v >> 10) & 1023) / 1023;
      // q picks the size class: 0..64 small, 65..93 medium, 94..99 large.
      const float radius = q <= 64 ? 0.5f + 0.5f * f : q <= 93 ? 1 + 0.9f * f : 2 + 1.4f * f;
      const float cx = fl(Q - kMargin) + 0.5f + (fu((v >> 20) & 1023) / 1023 - 0.5f) * 2;
      const float cy = fl(R - kMargin) + 0.5f + (fu(v >> 22) / 1023 - 0.5f) * 2;
      // The claimed square reaches 1.3 radii from the centre cell: radius 1.5 gives n 2 and a 5×5
      // square.
      const int n = static_cast<int>(std::ceil(radius * 1.3f));
      const int x = static_cast<int>(std::floor(cx)) - n, y = static_cast<int>(std::floor(cy)) - n, side = 2 * n + 1;
      bool fits = true;
      for (int row = y - 1; row <= y + side && fits; ++row)
        for (int col = x - 1; col <= x + side && fits; ++col) {
          const int i = padded(col, row);
          fits = i >= 0 && claims[static_cast<std::size_t>(i)] == 0 && baseDist[static_cast<std::size_t>(i)] >= 2;
        }
      if (!fits) continue;
      for (int row = y; row < y + side; ++row)
        for (int col = x; col < x + side; ++col) claims[static_cast<std::size_t>(padded(col, row))] = 2;
      // Radius and centre are stored in world units, 40 per cell.
      sites.push_back({SiteKind::Crater, x, y, side, side, v, 1, radius * 40, {cx * 40, cy * 40}});
    }
}

// Where open space shows beyond the rim, high in the first view.
void AsteroidArt::placeSky(const Ctx& c) {
  const gfx::Camera& cam = c.camera;
  skyFocus = cam.focus;
  // The default spot, kept when the zoom is unusable or no sampled spot scores above 0.01.
  skyAnchor = {0.76f, 0.26f};
  const float z = cam.zoom;
  if (!(z > 0) || !std::isfinite(z)) return;
  const Vec2 A = cam.anchor, F = cam.focus;
  // s, the spacing of the 3×3 test pattern in world units, grows with the view height and shrinks
  // with zoom.
  const float s = 2 * A.y * 0.075f / z + 20;
  float best = 0;
  for (float v = 0.08f; v < 0.75f; v += 0.03f)
    for (float u = 0.05f; u < 0.95f; u += 0.03f) {
      // The screen's top-left and top-right corners are never chosen.
      if ((u < 0.3f && v < 0.24f) || (u > 0.74f && v < 0.3f)) continue;
      // u and v are screen fractions: u 0.5 maps to the focus, u 0 to the focus minus anchor.x
      // over the zoom.
      const Vec2 P{F.x + (2 * u * A.x - A.x) / z, F.y + (2 * v * A.y - A.y) / z};
      float open = 1;
      for (int i = 0; i < 9; ++i) {
        const Vec2 q = P + Vec2{fl(i % 3 - 1), fl(i / 3 - 1)} * s;
        open = std::min(open, 1 - rockAt(cellOf(q.x), cellOf(q.y)));
      }
      // The most rock-free spot wins, with a small cost for lying lower or off centre; a later
      // spot replaces it only by beating it by over 0.01.
      const float score = open - (0.1f * v + 0.05f * std::fabs(u - 0.5f));
      if (score > best + 0.01f) skyAnchor = {u, v}, best = score;
    }
}

// update calls this only while built is false; the order matters: cells, base distances,
// placement, rock distances, sorting, sky, movers.
void AsteroidArt::prepare(const Ctx& c) {
  const zor::Map& m = *c.map;
  built = true;
  map = &m;
  width = m.width;
  height = m.height;
  // Folds the map seed into rng, which random() steps.
  rng ^= 1 + m.seed * 0x9e3779b1u;
  markCells(m);
  markCorridors(m);
  markWalls(m);

  padWidth = width + 2 * kMargin;
  padHeight = height + 2 * kMargin;
  const std::size_t area = static_cast<std::size_t>(padWidth) * static_cast<std::size_t>(padHeight);
  // Every non-void map tile is a source at 0; everything else, the margin included, starts at 255
  // until chamfer fills it.
  baseDist.assign(area, 255);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col)
      if (m.tiles[m.index(col, row)] != zor::Tile::Void) baseDist[static_cast<std::size_t>(padded(col, row))] = 0;
  chamfer(baseDist);

  claims.assign(area, 0);
  sites.clear();
  if (sites.capacity() < kSites) sites.reserve(kSites);
  padSite = -1;
  // The pad is placed first so it claims its ground before structures and craters.
  placePad(m);
  placeStructures(m);
  placeCraters(m);

  rockDist.assign(area, 255);
  // Map tiles seed rock distance 0 and ground claimed with 1 (pad and structures) seeds 5, so rock
  // also gathers around them.
  for (std::size_t i = 0; i < area; ++i) {
    if (baseDist[i] == 0) rockDist[i] = 0;
    else if (claims[i] == 1) rockDist[i] = 5;
  }
  chamfer(rockDist);
  // A crater's centre cell is its square's middle, as for the others.
  for (Site& s : sites) s.rock = rockAt(s.x + s.w / 2, s.y + s.h / 2);
  // Craters go first, then the rest by bottom edge, so lower sites come later; the stable sort
  // keeps placement order among equals. padSite is found again because the sort moves the pad.
  std::stable_sort(sites.begin(), sites.end(), [](const Site& a, const Site& b) {
    const bool ca = a.kind == SiteKind::Crater, cb = b.kind == SiteKind::Crater;
    if (ca != cb) return ca;
    return a.y + a.h < b.y + b.h;
  });
  padSite = -1;
  for (std::size_t i = 0; i < sites.size(); ++i)
    if (sites[i].kind == SiteKind::Pad) padSite = static_cast<int>(i);

  // placeSky reads rockDist through rockAt, so it comes after the rock pass.
  placeSky(c);
  spawnRover(c, true);
  spawnRover(c, true);
  for (int i = 0; i < 3; ++i) spawnWalkers(c, true);
}

void AsteroidArt::update(const Ctx& c) {
  // The map is read on the first update only; live runs every time.
  if (!built) prepare(c);
  live(c);
}

std::unique_ptr<ThemeArt> makeAsteroid() { return std::make_unique<AsteroidArt>(); }

}  // namespace art

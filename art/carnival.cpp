// The Midnight Carnival: its animated state (fireworks, balloons, the big
// drifting balloon), the lamp queues, the tent shadow, and the backdrop that
// lays the night fair around the level: grass, paths, glows, a ride or small
// attractions in every 600-unit block, lamp posts and garlands, a night veil
// and the sky above it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "art/art.h"
#include "art/carnival_internal.h"

namespace art {

using namespace carnival;

namespace carnival {

// Clamps the rectangle to the map, then returns true only if every tile in the inclusive range is
// Void. A range lying wholly off the map clamps to an empty loop (for example c0 above c1) and
// also returns true.
bool freeRange(const zor::Map& m, int c0, int c1, int r0, int r1) {
  c0 = std::max(c0, 0);
  r0 = std::max(r0, 0);
  c1 = std::min(c1, m.width - 1);
  r1 = std::min(r1, m.height - 1);
  for (int row = r0; row <= r1; ++row)
    for (int col = c0; col <= c1; ++col)
      if (m.tiles[m.index(col, row)] != zor::Tile::Void) return false;
  return true;
}

void curve(Vec2 a, Vec2 m, Vec2 b, int pieces, float width, gfx::Color c) {
  Vec2 from = a;
  for (int k = 1; k <= pieces; ++k) {
    const Vec2 to = curvePoint(a, m, b, static_cast<float>(k) / static_cast<float>(pieces));
    gfx::line(from, to, width, c);
    from = to;
  }
}

}  // namespace carnival

namespace {

constexpr gfx::Color kNight = 0xff14060b;

// Grass colour of one vertex of the ground grid.
gfx::Color groundColour(int i, int j, unsigned s) {
  // Grid vertices are 40 units apart. The coarse noise a picks between the two grass colours:
  // values up to 0.35 give the first colour outright and the mix saturates near 0.80. The finer
  // noise b scales the brightness by 0.85 + 0.3b.
  const float x = 40.0f * static_cast<float>(i), y = 40.0f * static_cast<float>(j);
  const float a = gfx::patchNoise(x, y, 320, s ^ 0x61), b = gfx::patchNoise(x, y, 130, s ^ 0x62);
  return gfx::scale(gfx::mix(0xff12150e, 0xff1c1218, std::clamp((a - 0.35f) * 2.2f, 0.0f, 1.0f)), 0.85f + 0.3f * b);
}

void tufts(float x, float y, unsigned g) {
  constexpr gfx::Color kTuft = 0xff1e2a1c;
  // Three blades are placed inside the cell 8 to 31 across and 14 to 33 down. Each takes its
  // offsets from different bit fields of the same hash, so one hash lays out the whole clump.
  const Vec2 a{x + 8 + fu(g % 24), y + 14 + fu((g >> 2) % 20)};
  const Vec2 b{x + 8 + fu((g >> 4) % 24), y + 14 + fu((g >> 5) % 20)};
  const Vec2 c{x + 8 + fu((g >> 8) % 24), y + 14 + fu((g >> 8) % 20)};
  gfx::line(a, a + Vec2{-1, -5}, 1.4f, kTuft);
  gfx::line(b, b + Vec2{0, -5}, 1.4f, kTuft);
  gfx::line(c, c + Vec2{1, -5}, 1.4f, kTuft);
}

// Dark grass under every free cell of the view, with tufts and confetti.
void grass(const Ctx& c) {
  // The row buffers hold columns + 1 vertex colours for columns cells. For example n = 10 gives 12
  // vertices for the 11 cells x0..x1. Views wider than 191 cells stop drawing at x0 + 190, and n =
  // -1 leaves no cells to draw.
  constexpr int kMaxColumns = 192;
  const Renderer::Bounds& b = c.bounds;
  const zor::Map& m = *c.map;
  const unsigned s = m.seed;
  const int n = b.x1 - b.x0;
  if (n < -1) return;
  const int columns = std::min(n, 190) + 2;
  gfx::Color upper[kMaxColumns], lower[kMaxColumns];
  for (int i = 0; i < columns; ++i) upper[i] = groundColour(b.x0 + i, b.y0, s);
  const int last = std::min(b.x1, b.x0 + columns - 2);
  for (int row = b.y0; row <= b.y1; ++row) {
    for (int i = 0; i < columns; ++i) lower[i] = groundColour(b.x0 + i, row + 1, s);
    for (int col = b.x0; col <= last; ++col) {
      if (!freeCell(m, col, row)) continue;
      const int i = col - b.x0;
      const float x = 40.0f * static_cast<float>(col), y = 40.0f * static_cast<float>(row);
      // The two triangles share the cell's diagonal and each corner takes its own vertex colour,
      // so neighbouring cells get the same colours along their shared edges.
      gfx::tri({x, y}, upper[i], {x + 40, y}, upper[i + 1], {x + 40, y + 40}, lower[i + 1]);
      gfx::tri({x, y}, upper[i], {x + 40, y + 40}, lower[i + 1], {x, y + 40}, lower[i]);
      const unsigned g = h(col, row, s ^ 0x6a55);
      // g % 100 from 0 to 6 gives tufts (7 in 100 cells), 7 or 8 gives a faint confetti box (2 in
      // 100), and anything else leaves the grass bare.
      if (g % 100 <= 6) {
        tufts(x, y, g);
      } else if (g % 100 <= 8) {
        gfx::box({x + 20, y + 20}, 8, 6, 0.4f * fu(g % 9), gfx::alpha(kConfetti[(g >> 8) % 5], 0.25f));
      }
    }
    std::copy(lower, lower + columns, upper);
  }
}

// Lit paths on the 600-unit grid, the horizontal ones over the vertical.
void paths(const Ctx& c) {
  // Each path is three stacked bands, 76, 72 and 28 wide, centred on a multiple of 600. The loops
  // run one line past the last visible cell. The horizontal loop comes second, so its bands cover
  // the vertical ones where paths cross.
  const Renderer::Bounds& b = c.bounds;
  const float height = b.maxY - b.minY, width = b.maxX - b.minX;
  for (int k = cellOf(b.minX, 600); k <= cellOf(b.maxX, 600) + 1; ++k) {
    const float x = 600.0f * static_cast<float>(k);
    gfx::rect(x - 38, b.minY, 76, height, 0xff140e12);
    gfx::rect(x - 36, b.minY, 72, height, 0xff20161c);
    gfx::rect(x - 14, b.minY, 28, height, 0xff241b22);
  }
  for (int k = cellOf(b.minY, 600); k <= cellOf(b.maxY, 600) + 1; ++k) {
    const float y = 600.0f * static_cast<float>(k);
    gfx::rect(b.minX, y - 38, width, 76, 0xff140e12);
    gfx::rect(b.minX, y - 36, width, 72, 0xff20161c);
    gfx::rect(b.minX, y - 14, width, 28, 0xff241b22);
  }
}

// Soft plum glows on a grid that slides right at 9 units a second.
void driftingGlows(const Ctx& c) {
  const Renderer::Bounds& b = c.bounds;
  // The grid itself is offset by d = 9t. The index ranges subtract d so they list the cells that
  // have slid into view, and the 300 margin keeps glows whose centres lie off screen but whose
  // halos reach in.
  const float t = c.time, d = 9 * t;
  const unsigned s = c.map->seed ^ 0xf06;
  for (int l = cellOf(b.minY - 300, 420); l <= cellOf(b.maxY + 300, 420); ++l) {
    for (int m = cellOf(b.minX - d - 300, 420); m <= cellOf(b.maxX - d + 300, 420); ++m) {
      const unsigned g = h(m, l, s);
      // Each glow's offset comes from the hash of its grid cell, so it keeps its place in the grid
      // as the grid slides. The sine term bobs it by up to 20 units, and that phase differs from
      // column to column.
      const Vec2 at{420.0f * static_cast<float>(m) + d + fu(g % 200),
                    420.0f * static_cast<float>(l) + fu((g >> 8) % 200) + 20 * std::sin(0.2f * t + static_cast<float>(m))};
      gfx::glow(at, fu((g >> 16) % 90) + 200, gfx::alpha(0xff502e3a, 0.16f));
    }
  }
}

// This is a strict test against the bounds widened by margin on all four sides, so a point exactly
// on the widened edge counts as out.
bool inView(const Renderer::Bounds& b, Vec2 p, float margin) {
  return p.x > b.minX - margin && p.x < b.maxX + margin && p.y > b.minY - margin && p.y < b.maxY + margin;
}

}  // namespace

std::unique_ptr<ThemeArt> makeCarnival() { return std::make_unique<CarnivalArt>(); }

CarnivalArt::CarnivalArt() {
  // Reserving each vector to its cap means push_back calls within the caps never reallocate.
  // light() and bulb() refuse to grow past those caps.
  fireworks.reserve(kMaxFireworks);
  balloons.reserve(kMaxBalloons);
  lights.reserve(kMaxLights);
  bulbs.reserve(kMaxBulbs);
}

CarnivalArt::~CarnivalArt() = default;

// Runs xorshift steps of 13, 17 and 5 on rng, then divides the low 24 bits by 2^24, which gives a
// value in [0, 1). An rng of zero would stay zero forever, so update seeds it with the low bit
// set.
float CarnivalArt::random() {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng & 0xffffffu) / 16777216.0f;
}

// lights is modified from a const method and is refilled on each backdrop pass. Entries beyond
// kMaxLights are silently dropped.
void CarnivalArt::light(zor::Vec2 pos, float radius, gfx::Color colour) const {
  if (lights.size() < kMaxLights) lights.push_back({pos, radius, colour});
}

// Like light(), this queues at most kMaxBulbs entries, and sky draws them after the night veil.
void CarnivalArt::bulb(zor::Vec2 pos, float radius, gfx::Color colour) const {
  if (bulbs.size() < kMaxBulbs) bulbs.push_back({pos, radius, colour});
}

// Builds the convex hull of the added points with a monotone chain, then fills it as a fan of
// triangles. With fewer than three points nothing is drawn.
void Shade::draw(gfx::Color c) const {
  if (count < 3) return;
  zor::Vec2 p[kMax];
  std::copy(points, points + count, p);
  // Sorting by x, then by y, gives the chains a fixed start and end point.
  std::sort(p, p + count, [](zor::Vec2 a, zor::Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](zor::Vec2 a, zor::Vec2 b, zor::Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
  zor::Vec2 hull[2 * kMax];
  int k = 0;
  for (int i = 0; i < count; ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  // Setting lower to k + 1 stops the upper chain from popping points that belong to the finished
  // lower chain. For the square (0,0), (0,1), (1,0), (1,1) the hull ends as (0,0), (1,0), (1,1),
  // (0,1), (0,0).
  for (int i = count - 2, lower = k + 1; i >= 0; --i) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  const int m = k - 1;  // the last entry repeats the first
  // In the square example m is 4, so the fan draws triangles 0-1-2 and 0-2-3. Collinear input
  // leaves m at 2 or less and draws nothing.
  for (int i = 1; i + 1 < m; ++i) gfx::tri(hull[0], hull[i], hull[i + 1], c);
}

void CarnivalArt::update(const Ctx& c) {
  const zor::Map& m = *c.map;
  if (!seeded) {
    // The generator is seeded once from the map seed, and OR-ing in 1 keeps the state nonzero for
    // the xorshift.
    rng = (m.seed * 0x9e3779b1u) | 1u;
    seeded = true;
  }
  // Clamping the frame step to at most 0.1 s means a long stall moves the animations no further
  // than 0.1 s in one frame.
  const float dt = std::clamp(c.dt, 0.0f, 0.1f);

  for (Firework& fw : fireworks) fw.age += dt;
  // A firework is kept for 2.6 s after its fuse runs out, which covers the burst's 2.4 s fade.
  std::erase_if(fireworks, [](const Firework& fw) { return fw.age > fw.fuse + 2.6f; });
  fireworkTimer -= dt;
  if (fireworkTimer <= 0) launchFirework(c);

  for (Balloon& b : balloons) {
    b.age += dt;
    // The horizontal speed is 9 ± 6, so balloons always drift right at 3 to 15 units a second
    // while bobbing vertically.
    b.pos.x += dt * (6 * std::sin(0.8f * b.age + b.phase) + 9);
    b.pos.y += dt * 6 * std::cos(0.6f * b.age + b.phase);
    // Over a cell that is not free a balloon loses 2.5 fade per second, so one starting at full
    // fade is removed within 0.4 s.
    if (!freeCell(m, cellOf(b.pos.x, 40), cellOf(b.pos.y, 40))) b.fade -= 2.5f * dt;
  }
  std::erase_if(balloons, [](const Balloon& b) { return b.age > b.lifetime || b.fade <= 0; });
  balloonTimer -= dt;
  if (balloonTimer <= 0) tryBalloon(c);

  steerDrifter(c, dt);
}

// Timer first, then up to eight tries for empty ground in the view inset by
// 100, so rockets only ever burst over the void around the level.
void CarnivalArt::launchFirework(const Ctx& c) {
  const Renderer::Bounds& b = c.bounds;
  const float a = random(), bb = random();
  // 30% of launches wait 0.25 to 0.7 s and the rest wait 2.5 to 6 s. The timer is reset even when
  // the cap or every attempt fails, so launches stay paced.
  fireworkTimer = a < 0.3f ? 0.25f + 0.45f * bb : 2.5f + 3.5f * bb;
  if (fireworks.size() >= kMaxFireworks) return;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const float u = random(), v = random();
    // p is uniform in the view inset by 100 on each side. Each rejected attempt still uses up two
    // draws.
    const Vec2 p{b.minX + 100 + u * (b.maxX - 100 - (b.minX + 100)), b.minY + 100 + v * (b.maxY - 100 - (b.minY + 100))};
    if (!freeAround(*c.map, p, 110)) continue;
    const float r1 = random(), r2 = random(), r3 = random(), r4 = random(), r5 = random(), r6 = random();
    Firework fw;
    fw.burst = p;
    // The rocket starts -40 to +10 across and -30 to +30 down from its burst point, and the fuse
    // lasts 0.8 to 1.2 s.
    fw.start = p + Vec2{50 * r1 - 40, 60 * r2 - 30};
    fw.age = 0;
    fw.fuse = 0.8f + 0.40000004f * r3;
    // 5 * r lies below 5, and min caps the index at 4 for kBulbs' five entries. The style becomes
    // 0, 1 or 2 in the same way.
    fw.colour = kBulbs[std::min(static_cast<int>(5 * r4), 4)];
    fw.seed = static_cast<std::uint32_t>(r5 * 1000000.0f);
    fw.style = std::min(static_cast<int>(3 * r6), 2);
    fireworks.push_back(fw);
    return;
  }
}

// u and v are drawn even with the list full, so the sequence runs on alike.
void CarnivalArt::tryBalloon(const Ctx& c) {
  const Renderer::Bounds& b = c.bounds;
  // The next try comes 1 to 2.6 s later.
  balloonTimer = 1 + 1.5999999f * random();
  const float u = random(), v = random();
  if (balloons.size() >= kMaxBalloons) return;
  // x spans the full view width, while y runs from 100 below the top edge to 60 past the bottom
  // edge.
  const Vec2 p{b.minX + u * (b.maxX - b.minX), b.minY + 100 + v * (b.maxY + 60 - (b.minY + 100))};
  if (!freeAround(*c.map, p, 40)) return;
  const float r1 = random(), r2 = random(), r3 = random();
  // The values are taken in this order: 0 for age, 9 + 6r, 6.28r, a confetti colour and a starting
  // fade of 1.
  balloons.push_back({p, 0, 9 + 6 * r1, 6.28f * r2, kConfetti[std::min(static_cast<int>(5 * r3), 4)], 1});
}

// The timer only runs while no drifter is in flight.
void CarnivalArt::steerDrifter(const Ctx& c, float dt) {
  const Renderer::Bounds& b = c.bounds;
  if (drifter.active) {
    drifter.age += dt;
    drifter.pos += drifter.vel * dt;
    const Vec2 p = drifter.pos;
    // A drifter in flight is retired once it is more than 200 units past any edge of the current
    // view.
    if (p.x < b.minX - 200 || p.x > b.maxX + 200 || p.y < b.minY - 200 || p.y > b.maxY + 200) drifter.active = false;
    return;
  }
  drifterTimer -= dt;
  if (drifterTimer > 0) return;
  // The next drifter is due 18 to 34 s later.
  drifterTimer = 18 + 16 * random();
  const bool fromLeft = random() < 0.5f;
  // The drifter enters 40 units outside the left or right edge, moving inward at 55 units a
  // second. Its height lies inside the view inset by 100, and its vertical speed is between -14
  // and 14.
  drifter.pos.x = fromLeft ? b.minX - 40 : b.maxX + 40;
  drifter.vel.x = fromLeft ? 55.0f : -55.0f;
  drifter.pos.y = b.minY + 100 + random() * (b.maxY - 100 - (b.minY + 100));
  drifter.vel.y = 28 * random() - 14;
  drifter.colour = kConfetti[std::min(static_cast<int>(5 * random()), 4)];
  drifter.age = 0;
  drifter.active = true;
}

void CarnivalArt::backdrop(const Ctx& c) const {
  // Both queues have to be emptied before fairBlock and posts refill them, or lamps from earlier
  // frames would pile up until the caps.
  lights.clear();
  bulbs.clear();
  const Renderer::Bounds& b = c.bounds;
  grass(c);
  paths(c);
  driftingGlows(c);
  for (int row = cellOf(b.minY, 600); row <= cellOf(b.maxY, 600); ++row)
    for (int col = cellOf(b.minX, 600); col <= cellOf(b.maxX, 600); ++col) fairBlock(c, col, row);
  // The range reaches one extra block to the left and right and one extra row below, so posts and
  // garlands from neighbouring blocks whose reach crosses the view edge are still drawn.
  posts(c, cellOf(b.minX, 600) - 1, cellOf(b.maxX, 600) + 1, cellOf(b.minY, 600), cellOf(b.maxY, 600) + 1);
  // The translucent veil darkens everything drawn so far. sky() comes after it, so bulbs, lights
  // and fireworks are not dimmed.
  gfx::rect(b.minX - 10, b.minY - 10, b.maxX - b.minX + 20, b.maxY - b.minY + 20, gfx::alpha(kNight, 0.28f));
  sky(c);
}

// A block touching the level gets small attractions in its free
// sub-squares; one lying wholly in the void gets a big ride.
void CarnivalArt::fairBlock(const Ctx& c, int col, int row) const {
  const Renderer::Bounds& b = c.bounds;
  // The usable square runs from 60 to 580 inside each 600 block, which leaves a margin along the
  // paths. Blocks more than 120 units outside the view are skipped.
  const Vec2 corner{600.0f * static_cast<float>(col) + 60, 600.0f * static_cast<float>(row) + 60};
  if (corner.x > b.maxX + 120 || corner.y > b.maxY + 120 || corner.x + 520 < b.minX - 120 ||
      corner.y + 520 < b.minY - 120)
    return;
  const std::uint32_t f = h(col, row, c.map->seed ^ 0xfa1b);
  // The whole 520 square plus a one-tile border must be void before a ride is placed. Otherwise
  // each of the nine sub-squares is tested on its own.
  if (freeRange(*c.map, cellOf(corner.x, 40) - 1, cellOf(corner.x + 520, 40) + 1, cellOf(corner.y, 40) - 1,
                cellOf(corner.y + 520, 40) + 1)) {
    ride(c, corner, f);
    return;
  }
  for (int q = 0; q < 9; ++q) subSquare(c, corner, q, f);
}

bool CarnivalArt::subSquare(const Ctx& c, zor::Vec2 corner, int q, std::uint32_t f) const {
  // The side is 520 / 3. q % 3 picks the column and q / 3 picks the row, so q = 5 is the third
  // square of the middle row.
  constexpr float kSide = 173.33333f;
  const float sx = corner.x + kSide * static_cast<float>(q % 3), sy = corner.y + kSide * static_cast<float>(q / 3);
  // A sub-square that touches the level, including its one-tile border, gets nothing and returns
  // false.
  if (!freeRange(*c.map, cellOf(sx, 40) - 1, cellOf(sx + kSide, 40) + 1, cellOf(sy, 40) - 1, cellOf(sy + kSide, 40) + 1))
    return false;
  const std::uint32_t g = h(q, static_cast<int>(f & 0xfff), c.map->seed ^ 0x5b5);
  const Vec2 centre{sx + 71.666664f + fu(g % 30), sy + 77.99999f};
  // Of the 20 outcomes: 0 to 5, 18 and 19 leave the square empty (8 in 20). Wagons, stalls and
  // tents get 3 each, hay gets 2 and the lamp post gets 1. An empty square still returns true.
  switch ((g >> 6) % 20) {
    case 6: case 7: case 8: wagon(c, centre, g); break;
    case 9: case 10: case 11: stall(c, centre, g); break;
    case 12: case 13: case 14: bellTent(c, centre, g); break;
    case 15: case 16: hay(centre, g); break;
    case 17: lampPost(c, centre, g); break;
    default: break;
  }
  return true;
}

void CarnivalArt::ride(const Ctx& c, zor::Vec2 corner, std::uint32_t f) const {
  // v from 0 to 23 gives a Ferris wheel (24%), then big top 22%, carousel 20%, coaster 18% and
  // booth row 16%.
  const std::uint32_t v = (f >> 4) % 100;
  if (v <= 23) ferrisWheel(c, corner, f);
  else if (v <= 45) bigTop(c, corner, f);
  else if (v <= 65) carousel(c, corner, f);
  else if (v <= 83) coaster(c, corner, f);
  else boothRow(c, corner, f);
}

// Posts every 300 units beside the paths and bulb garlands between them,
// wherever the ground is free.
void CarnivalArt::posts(const Ctx& c, int col0, int col1, int row0, int row1) const {
  const Renderer::Bounds& b = c.bounds;
  const zor::Map& m = *c.map;
  const float t = c.time;
  auto post = [&](Vec2 p) {
    // The shadow uses the same offset of (26.88, 33.28) as the other lamp shadows.
    gfx::line(p, p + Vec2{26.88f, 33.28f}, 3, kShadow);
    gfx::circle(p, 5, 0xff32222a);
    gfx::circle(p, 3.6f, 0xff46303a);
    bulb(p, 2.6f, kWarm);
    light(p, 36, gfx::alpha(kWarm, 0.3f));
    light(p, 90, gfx::alpha(kWarm, 0.08f));
  };
  auto garland = [&](Vec2 a, Vec2 e, int s) {
    const Vec2 mid = (a + e) * 0.5f;
    // A garland is skipped when the ground at its midpoint is not free, even if both of its posts
    // stand.
    if (!freeAround(m, mid, 10)) return;
    const Vec2 u = unit(e - a);
    const float w = std::sin(0.5f * t + 1.7f * static_cast<float>(s));
    // The control point sits 6 * w off the midpoint, perpendicular to the span. Its sag therefore
    // sways from side to side, and the 1.7 * s term gives each garland its own phase.
    const Vec2 ctl = mid + Vec2{-u.y, u.x} * (6 * w);
    curve(a, ctl, e, 10, 1.2f, 0xff24181e);
    for (int i = 0; i < 9; ++i) {
      // Nine bulbs sit at parameters 1/18, 3/18 up to 17/18, so no bulb lands on a post.
      const Vec2 p = curvePoint(a, ctl, e, (static_cast<float>(i) + 0.5f) / 9);
      const unsigned g = h(s, i, m.seed ^ 0xb1b);
      // About one bulb in eleven is dead. It is drawn dark and queues no light.
      if (g % 11 == 0) {
        bulb(p, 2.2f, 0xff36323a);
        continue;
      }
      const gfx::Color col = kBulbs[static_cast<unsigned>(s + i) % 5];
      // z swings between 0.4 and 1.0, and it sets both the bulb's brightness and its halo.
      const float z = 0.7f + 0.3f * std::sin(2 * t + fu(g & 0x3f));
      bulb(p, 2.4f, gfx::scale(col, z));
      light(p, 14, gfx::alpha(col, 0.3f * z));
    }
  };
  for (int row = row0; row <= row1; ++row) {
    for (int col = col0; col <= col1; ++col) {
      for (int k = 0; k < 2; ++k) {
        const float x = 600.0f * static_cast<float>(col), y = 600.0f * static_cast<float>(row);
        // Each block has two post spots along its horizontal path (at x + 0 and x + 300, 40 below
        // y) and two along its vertical one. hq and vq are the far ends, 300 further along.
        const Vec2 hp{x + 300.0f * static_cast<float>(k), y + 40}, hq = hp + Vec2{300, 0};
        const Vec2 vp{x + 40, y + 300.0f * static_cast<float>(k)}, vq = vp + Vec2{0, 300};
        const bool hFree = freeAround(m, hp, 10), vFree = freeAround(m, vp, 10);
        if (hFree && inView(b, hp, 120)) post(hp);
        if (vFree && inView(b, vp, 120)) post(vp);
        // The different coefficients give horizontal and vertical garlands different seeds, which
        // vary their colours, dead bulbs and sway phase.
        if (hFree && freeAround(m, hq, 10) && inView(b, (hp + hq) * 0.5f, 300)) garland(hp, hq, 13 * row + 7 * col + k);
        if (vFree && freeAround(m, vq, 10) && inView(b, (vp + vq) * 0.5f, 300))
          garland(vp, vq, 5 * col + 11 * row + 3 + k);
      }
    }
  }
}

// Above the veil: balloons, the queued bulbs, then additive lights and fireworks.
void CarnivalArt::sky(const Ctx&) const {
  for (const Balloon& b : balloons) {
    // A balloon fades in over its first 2/3 s and out over its final 2 s. Both factors multiply by
    // the clamped fade.
    const float in = std::clamp(1.5f * b.age, 0.0f, 1.0f), out = std::clamp(0.5f * (b.lifetime - b.age), 0.0f, 1.0f);
    const float f = std::clamp(b.fade, 0.0f, 1.0f);
    const Vec2 v{6 * std::sin(0.8f * b.age + b.phase) + 9, 6 * std::cos(0.6f * b.age + b.phase)};
    // The size grows from 5.5 to 9.9 by the end of the lifetime. The direction passed in is the
    // opposite of the balloon's current drift, recomputed with update's formula.
    balloonFromAbove(b.pos, 5.5f * (1 + 0.8f * b.age / b.lifetime), gfx::scale(b.colour, 0.85f), f * in * out, -unit(v));
  }
  for (const Light& l : bulbs) gfx::circle(l.pos, l.radius, l.colour);
  // Lights and fireworks are drawn additively, so overlapping glows brighten each other. endBlend
  // must follow before anything else is drawn.
  gfx::beginBlend(gfx::Blend::Additive);
  for (const Light& l : lights) gfx::glow(l.pos, l.radius, l.colour);
  for (const Firework& fw : fireworks) firework(fw);
  gfx::endBlend();
}

void CarnivalArt::firework(const Firework& fw) const {
  if (fw.age < fw.fuse) {
    // The rise eases out with e = 1 - (1 - k)^2. At k = 0.5, e = 0.75, so the rocket is three
    // quarters of the way to its burst point.
    const float k = std::clamp(fw.age / fw.fuse, 0.0f, 1.0f), e = 1 - (1 - k) * (1 - k);
    const Vec2 p = fw.start + (fw.burst - fw.start) * e;
    gfx::line(fw.start, p, 2, gfx::alpha(0xff90a0b0, 0.3f * (1 - 0.5f * e)));
    gfx::glow(p, 10 + 10 * e, gfx::alpha(0xff90d8ff, 0.6f));
    gfx::circle(p, 1.6f + 1.4f * e, 0xffc8f0ff);
    return;
  }
  // T counts time since the burst. F = (1 - R)^2 fades the burst over 2.4 s, and E eases the
  // spread to full size over the first second.
  const float T = fw.age - fw.fuse, R = std::clamp(T / 2.4f, 0.0f, 1.0f), F = (1 - R) * (1 - R);
  const float E = 1 - (1 - std::min(T, 1.0f)) * (1 - std::min(T, 1.0f));
  if (T < 0.3f) gfx::glow(fw.burst, 170, gfx::alpha(fw.colour, 0.75f * (1 - T / 0.3f)));
  gfx::glow(fw.burst, 320, gfx::alpha(fw.colour, 0.12f * F));
  const int n = fw.style == 1 ? 28 : 36;
  const gfx::Color second = kBulbs[(fw.seed >> 3) % 5];
  // u(j) is a 0 to 1 value hashed from the firework's seed, so each spark's reach, tilt and angle
  // stay the same from frame to frame.
  auto u = [&](int j) { return fu(h(j, static_cast<int>(fw.seed & 0x7fff), fw.seed) & 0xffff) / 65535.0f; };
  for (int i = 0; i < n; ++i) {
    float reach = 150, tilt = 0;
    if (fw.style == 2) {
      reach = 95 + 50 * u(i + 40);
      tilt = 2 * u(i + 80) - 1;
    } else if (fw.style != 1) {
      reach = 100 + 70 * u(i + 40);
      tilt = 2 * u(i + 80) - 1;
    }
    const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(n) + 0.15f * u(i);
    float q = 1;
    // Style 0 starts twinkling after 1.1 s. The hash changes 14 times a second, and a spark whose
    // value scales to 0.4 or less drops to 0.15 strength.
    if (fw.style == 0 && T > 1.1f)
      q = fu(h(i, static_cast<int>(14 * T), fw.seed) & 0xffff) / 65535.0f > 0.4f ? 1.0f : 0.15f;
    gfx::Color col = fw.colour;
    if (fw.style == 2) col = 0xff70c8ff;
    else if (fw.style == 0 && i % 2 == 1) col = second;
    // Tilt treats a spark as leaning out of the screen plane. A tilt of 0.6 shortens the reach by
    // sqrt(1 - 0.36) = 0.8.
    const float r = reach * std::sqrt(1 - tilt * tilt) * E;
    const Vec2 d = dir(a);
    const Vec2 outer = fw.burst + d * r, inner = fw.burst + d * (r * (fw.style == 2 ? 0.55f : 0.72f));
    // Sparks thin by up to 40% as the burst fades, and tilt widens or narrows them by up to 30%.
    const float w = (1 - 0.4f * R) * (1 + 0.3f * tilt);
    gfx::line(inner, outer, 2 * w, gfx::alpha(col, 0.8f * F * q));
    gfx::circle(outer, 2.2f * w, gfx::alpha(gfx::mix(col, kWhite, 0.55f), F * q));
  }
}

}  // namespace art

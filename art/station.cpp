// The Orbital Station: its animated state (the traffic of craft beyond the
// hull and the shots of a distant skirmish) and the equipment placed once on
// the outer walls. Everything starts afresh with each level's object.
#include <algorithm>
#include <cmath>
#include <memory>

#include "art/art.h"
#include "art/station_internal.h"

namespace art {

using namespace station;

namespace {

// Offsets as (col, row): row −1, col +1, row +1, col −1. In setUp, the index k also salts the
// feature hash.
constexpr int kDirs[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
// setUp lowers a kind until its need fits the clear run. Kind 0 needs 2, which every accepted run
// meets.
constexpr int kNeeds[5] = {2, 2, 3, 5, 7};  // clear rows each equipment kind needs

// Refill times of the four craft kinds: base and span in seconds.
constexpr float kSpawnBase[4] = {14, 6, 15, 4};
// update casts index k to Craft, so entry k belongs to the Craft with value k. For example, kind 0
// waits 14 s plus up to 12 s.
constexpr float kSpawnSpan[4] = {12, 7, 15, 5};

// Equipment needs open space: off the map never blocks.
bool blocks(const zor::Map& m, int col, int row) { return m.inside(col, row) && m.tileAt(col, row) != zor::Tile::Void; }

// The view of a parallax plane of depth d: left, top, width, height.
struct View {
  // A plane's bounds in its own coordinates. craft() adds focus*(1−depth) back to map them to the
  // screen.
  float l, t, w, h;
};
View parallaxView(const Ctx& c, float depth) {
  const Renderer::Bounds& b = c.bounds;
  const Vec2 f = c.camera.focus;
  // At depth 1 this is the screen bounds unchanged. At depth 0 the view is shifted back by the
  // whole camera focus.
  return {b.minX - f.x * (1 - depth), b.minY - f.y * (1 - depth), b.maxX - b.minX, b.maxY - b.minY};
}

// Rows 1 and 2 beyond the wall must be clear; the run is 2 to 7 clear rows.
int clearRun(const zor::Map& m, int col, int row, int dx, int dy) {
  // Each step n outward checks a five-cell strip across the direction (k from −2 to 2). The first
  // blocked step returns n−1. For example, a block at n = 4 returns 3, which allows kinds 0–2.
  for (int n = 1; n <= 7; ++n) {
    for (int k = -2; k <= 2; ++k) {
      if (!blocks(m, col + n * dx + k * dy, row + n * dy - k * dx)) continue;
      return n - 1;
    }
  }
  return 7;
}

}  // namespace

StationArt::~StationArt() = default;

// Xorshift on rng with shifts 13, 17 and 5. The low 24 bits divided by 2^24 give a value in [0,
// 1).
float StationArt::random() {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng & 0xffffff) / 16777216.0f;
}

void StationArt::setUp(const Ctx& c) {
  const zor::Map& m = *c.map;
  for (int r = 0; r < m.height; ++r) {
    for (int col = 0; col < m.width; ++col) {
      // Equipment grows from a wall cell whose neighbour in the chosen direction is open and whose
      // two neighbours across that direction are walls.
      if (m.tileAt(col, r) != zor::Tile::Wall) continue;
      for (int k = 0; k < 4; ++k) {
        const int dx = kDirs[k][0], dy = kDirs[k][1];
        if (blocks(m, col + dx, r + dy)) continue;
        // The wall runs straight across the direction.
        if (m.tileAt(col - dy, r + dx) != zor::Tile::Wall || m.tileAt(col + dy, r - dx) != zor::Tile::Wall) continue;
        const unsigned h = gfx::hash2(col, r, m.seed ^ (65191u + static_cast<unsigned>(k)));
        // Only hashes with h % 100 < 12 get equipment, about 12% of candidates.
        if (h % 100 >= 12) continue;
        const int run = clearRun(m, col, r, dx, dy);
        if (run < 2) continue;
        int kind = static_cast<int>((h >> 8) % 5);
        while (kind > 0 && kNeeds[kind] > run) --kind;
        // The cell's centre moved 20 units to the open edge.
        const Vec2 pos{(fl(col) + 0.5f) * 40 + 20 * fl(dx), (fl(r) + 0.5f) * 40 + 20 * fl(dy)};
        // 102400 is 320 squared, so a candidate within 320 units of an earlier feature is dropped.
        // The row-major scan means the first one found wins.
        const bool crowded = std::any_of(features.begin(), features.end(),
                                         [&](const Feature& f) { return zor::distSq(f.pos, pos) < 102400; });
        if (crowded) continue;
        features.push_back({pos, {fl(dx), fl(dy)}, static_cast<std::uint8_t>(kind), h});
      }
    }
  }
}

void StationArt::spawn(const Ctx& c, Craft kind, bool initial) {
  // Every random() call advances rng. The order and number of draws below fix every later value
  // for a given map seed.
  if (ships.size() >= kMaxShips) return;
  const float r1 = random();
  float depth = 0, scale = 0, speed = 0;
  switch (kind) {
    case Craft::Freighter: depth = 0.45f, scale = 0.5f, speed = 22 + 12 * r1; break;
    case Craft::Shuttle: depth = 0.62f, scale = 0.62f, speed = 70 + 40 * r1; break;
    case Craft::Patrol: depth = 0.8f, scale = 0.8f, speed = 190 + 50 * r1; break;
    case Craft::Debris: depth = 0.3f + 0.4f * r1, scale = depth, speed = 6 + 10 * random(); break;
  }
  const View v = parallaxView(c, depth);
  // One draw is discarded so the seed comes from a freshly advanced rng.
  random();
  const std::uint32_t seed = rng & 0xffffff;
  Vec2 pos;
  float heading = 0;
  if (initial) {
    pos.x = v.l + v.w * random();
    pos.y = v.t + v.h * random();
    heading = random() < 0.5f ? 0 : zor::kPi;
    heading += random() - 0.5f;
  } else {
    // The margin s grows with scale, so large craft start fully out of view.
    const float s = 60 + 140 * scale;
    const float entry = random(), side = random();
    // 70% of entries come from the left or right, heading 0 or π within ±0.35 rad. The rest come
    // from the top or bottom, inset 60 units, within ±0.4 rad.
    if (entry < 0.7f) {
      pos.y = v.t + 40 + (v.h - 80) * random();
      pos.x = side < 0.5f ? v.l - s : v.l + v.w + s;
      heading = side < 0.5f ? 0 : zor::kPi;
      heading += -0.35f + 0.7f * random();
    } else {
      pos.x = v.l + 60 + (v.w - 120) * random();
      pos.y = side < 0.5f ? v.t - s : v.t + v.h + s;
      heading = side < 0.5f ? zor::kPi / 2 : -zor::kPi / 2;
      heading += -0.4f + 0.8f * random();
    }
  }
  ships.push_back({kind, pos, Vec2{std::cos(heading), std::sin(heading)} * speed, depth, scale, seed});
}

// One shot into the oldest slot, and the wait for the next.
void StationArt::fire() {
  // shotCount % kShots cycles through the slots, so each new shot overwrites the oldest.
  Shot& s = shots[shotCount % kShots];
  const float r1 = random(), r2 = random();
  // 40% of gaps are short (0.04–0.14 s), which gives bursts. The rest are 0.15–0.6 s.
  shotTimer = r1 < 0.4f ? 0.04f + 0.1f * r2 : 0.15f + 0.45f * r2;
  ++shotCount;
  s.bolt = random() < 0.55f;
  const float side = random() < 0.5f ? -1.0f : 1.0f;
  // The start and end lie on opposite sides of x = 0 (side and −side), so every shot crosses the
  // middle.
  s.from.x = side * (30 + 40 * random());
  s.age = 0;
  s.from.y = -14 + 28 * random();
  s.to.x = -side * (30 + 50 * random());
  s.to.y = -30 + 60 * random();
  const float r9 = random(), r10 = random(), r11 = random();
  s.life = s.bolt ? 0.3f + 0.3f * r9 : 0.3f + 0.6f * r9;
  // 12% of shots are large (14–22). The rest are 3–8.
  s.size = r10 < 0.12f ? 14 + 8 * r11 : 3 + 5 * r11;
  // Non-bolt shots share one colour. Bolts are coloured by the side they fire from.
  s.colour = !s.bolt ? 0xffa0d9ffu : side > 0 ? 0xff4d5affu : 0xffb0ff6bu;
}

void StationArt::update(const Ctx& c) {
  // built is only ever set here, so this setup runs on the first update and never again for this
  // object.
  if (!built) {
    built = true;
    rng ^= 1 + c.map->seed * 0x9e3779b1u;
    centre = {fl(c.map->width) * 40 * 0.5f, fl(c.map->height) * 40 * 0.5f};
    if (ships.capacity() < kShips) ships.reserve(kShips);
    if (features.capacity() < kFeatures) features.reserve(kFeatures);
    setUp(c);
    spawn(c, Craft::Freighter, true);
    spawn(c, Craft::Shuttle, true);
    for (int i = 0; i < 3; ++i) spawn(c, Craft::Debris, true);
  }
  // Clamping dt to [0, 0.1] keeps a long stall from jumping craft and timers forward, and a
  // negative step from running them backward.
  const float dt = std::clamp(c.dt, 0.0f, 0.1f);
  for (Ship& s : ships) s.pos += s.vel * dt;
  // A ship is dropped once it is more than 1500 units outside its own plane's view.
  ships.erase(std::remove_if(ships.begin(), ships.end(),
                             [&](const Ship& s) {
                               const View v = parallaxView(c, s.depth);
                               return s.pos.x < v.l - 1500 || s.pos.x > v.l + v.w + 1500 || s.pos.y < v.t - 1500 ||
                                      s.pos.y > v.t + v.h + 1500;
                             }),
              ships.end());
  // When a kind's timer runs out it is refilled and one craft of that kind enters from the edge.
  for (int k = 0; k < 4; ++k) {
    spawnTimer[k] -= dt;
    if (spawnTimer[k] > 0) continue;
    spawnTimer[k] = kSpawnBase[k] + kSpawnSpan[k] * random();
    spawn(c, static_cast<Craft>(k), false);
  }
  for (Shot& s : shots) s.age += dt;
  shotTimer -= dt;
  // At most one shot fires per update, however far the timer has fallen below zero.
  if (shotTimer <= 0) fire();
}

std::unique_ptr<ThemeArt> makeStation() { return std::make_unique<StationArt>(); }

}  // namespace art

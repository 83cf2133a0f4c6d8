// The Asteroid Colony's life: rovers that drive over the rock around the
// colony and lay tracks, groups of astronauts that walk and stop, and the
// lander's cycle on its pad. Every choice is a draw from the theme's rng.
#include <algorithm>
#include <cmath>

#include "art/asteroid_internal.h"

namespace art {

using namespace asteroid;

namespace {

// Capacity of each rover's trail ring buffer. Once it holds this many points, the oldest point is
// overwritten.
constexpr int kTrail = 40;
constexpr std::size_t kMaxRovers = 3;
constexpr std::size_t kMaxGroups = 4;
// Each entry is multiplied by the caller's turn. With a turn of 0.5 rad, steer tries +0.5, -0.5,
// +1, -1, +1.7 and -1.7 rad from the current heading.
constexpr float kTries[6] = {1, -1, 2, -2, 3.4f, -3.4f};  // steering turns tried, in order

Vec2 viewCentre(const Renderer::Bounds& b) { return {(b.minX + b.maxX) * 0.5f, (b.minY + b.maxY) * 0.5f}; }

}  // namespace

// A point is open ground only when its cell is in the padded grid, its baseDist is above 3, its
// claim is neither 1 nor 3, and its rock value reaches need. A negative index from padded() means
// the cell is off the grid.
bool AsteroidArt::openGround(Vec2 p, float need) const {
  const int col = cellOf(p.x), row = cellOf(p.y);
  const int i = padded(col, row);
  if (i < 0) return false;
  const std::size_t k = static_cast<std::size_t>(i);
  if (baseDist[k] <= 3 || claims[k] == 1 || claims[k] == 3) return false;
  return rockAt(col, row) >= need;
}

// Probes the point look units ahead. If the current heading is blocked, it keeps the first open
// turn from kTries. On false, dir is left unchanged and the caller starts the fade.
bool AsteroidArt::steer(Vec2 pos, Vec2& dir, float look, float turn) const {
  if (openGround(pos + dir * look, 0.9f)) return true;
  const float t = std::atan2(dir.y, dir.x);
  for (float k : kTries) {
    const Vec2 d = unit(t + k * turn);
    if (!openGround(pos + d * look, 0.9f)) continue;
    dir = d;
    return true;
  }
  return false;
}

// Makes up to 24 random tries. The initial pass scatters points over the whole view, while later
// passes put them 60 units past one edge. The 0.95 threshold is stricter than the 0.9 that steer
// uses.
bool AsteroidArt::pickGround(const Ctx& c, Vec2& out, bool initial) {
  const Renderer::Bounds& b = c.bounds;
  for (int i = 0; i < 24; ++i) {
    const float r1 = random(), r2 = random();
    Vec2 p;
    if (initial) {
      p = {b.minX + r1 * (b.maxX - b.minX), b.minY + r2 * (b.maxY - b.minY)};
    } else {
      const float across = b.minX + r2 * (b.maxX - b.minX), down = b.minY + r2 * (b.maxY - b.minY);
      // floor(4 * r1) picks the edge: r1 = 0.6 gives 2, a point 60 units past minY.
      switch (static_cast<int>(std::floor(4 * r1))) {
        case 0: p = {b.minX - 60, down}; break;
        case 1: p = {b.maxX + 60, down}; break;
        case 2: p = {across, b.minY - 60}; break;
        default: p = {across, b.maxY + 60}; break;
      }
    }
    if (!openGround(p, 0.95f)) continue;
    out = p;
    return true;
  }
  return false;
}

void AsteroidArt::spawnRover(const Ctx& c, bool initial) {
  Vec2 p;
  if (!pickGround(c, p, initial)) return;
  const Vec2 toCentre = viewCentre(c.bounds) - p;
  // Later arrivals aim at the view centre within ±0.6 rad, while initial ones may face any
  // direction.
  const float angle = initial ? kTwoPi * random() : std::atan2(toCentre.y, toCentre.x) + 1.2f * random() - 0.6f;
  Rover r;
  r.pos = p;
  r.dir = unit(angle);
  r.speed = 34 + 18 * random();
  r.seed = static_cast<std::uint32_t>(random() * 1000000);
  r.trail[0] = p;
  r.head = 1;
  r.count = 1;
  rovers.push_back(r);
}

void AsteroidArt::spawnWalkers(const Ctx& c, bool initial) {
  Vec2 p;
  if (!pickGround(c, p, initial)) return;
  const Vec2 toCentre = viewCentre(c.bounds) - p;
  const float angle = initial ? kTwoPi * random() : std::atan2(toCentre.y, toCentre.x) + 1.2f * random() - 0.6f;
  Walkers g;
  g.pos = p;
  g.dir = unit(angle);
  g.speed = 20 + 10 * random();
  // A draw of 0.5 gives int(1.3) + 1, which is 2 walkers.
  g.count = static_cast<int>(2.6f * random()) + 1;
  g.stride = 4 * random();
  g.nextPause = 3 + 7 * random();
  g.seed = static_cast<std::uint32_t>(random() * 1000000);
  walkers.push_back(g);
}

void AsteroidArt::live(const Ctx& c) {
  const float dt = std::clamp(c.dt, 0.0f, 0.1f);
  const Renderer::Bounds& b = c.bounds;

  for (Rover& r : rovers) {
    // A fade below 1 marks a rover that could not steer. It no longer moves and loses 0.8 per
    // second, so from 0.99 it is removed after about 1.24 s.
    if (r.fade < 1) {
      r.fade -= 0.8f * dt;
      continue;
    }
    if (!steer(r.pos, r.dir, 70, 0.5f)) r.fade = 0.99f;
    r.pos += r.dir * r.speed * dt;
    r.age += dt;
    // A trail point is stored only once the rover is more than 14 units (196 is 14 squared) from
    // the newest stored point. head is the next free slot, so head + kTrail - 1 wraps to the
    // newest.
    if (r.count == 0 || zor::distSq(r.pos, r.trail[(r.head + kTrail - 1) % kTrail]) > 196) {
      r.trail[r.head] = r.pos;
      r.head = (r.head + 1) % kTrail;
      r.count = std::min(r.count + 1, kTrail);
    }
  }
  std::erase_if(rovers, [&](const Rover& r) { return r.fade <= 0 || !inView(b, r.pos, 900); });

  for (Walkers& g : walkers) {
    if (g.fade < 1) {
      g.fade -= dt;
      continue;
    }
    // While paused, a group neither moves nor counts down to its next pause.
    if (g.pause > 0) {
      g.pause -= dt;
      continue;
    }
    if (!steer(g.pos, g.dir, 40, 0.7f)) g.fade = 0.99f;
    g.pos += g.dir * g.speed * dt;
    g.stride += 1.7f * dt;
    g.nextPause -= dt;
    // With both draws at 0.5, the group stops for 2.75 s and then walks 10 s before its next stop.
    if (g.nextPause <= 0) {
      const float r1 = random(), r2 = random();
      g.nextPause = 6 + 8 * r1;
      g.pause = 1.5f + 2.5f * r2;
    }
  }
  std::erase_if(walkers, [&](const Walkers& g) { return g.fade <= 0 || !inView(b, g.pos, 700); });

  // The timer restarts even when the cap is reached, so a full set simply waits for the next
  // firing.
  roverTimer -= dt;
  if (roverTimer <= 0) {
    roverTimer = 7 + 8 * random();
    if (rovers.size() < kMaxRovers) spawnRover(c, false);
  }
  walkerTimer -= dt;
  if (walkerTimer <= 0) {
    walkerTimer = 5 + 6 * random();
    if (walkers.size() < kMaxGroups) spawnWalkers(c, false);
  }

  landerClock += dt;
  // Phases 0 and 2 last landerHold seconds, and phases 1 and 3 last 7 and 8 s. overhead() draws
  // the craft in flight only during phases 1 and 3. The & 3 keeps the index inside the array.
  const float lengths[4] = {landerHold, 7, landerHold, 8};
  if (landerClock > lengths[landerPhase & 3]) {
    landerPhase = (landerPhase + 1) % 4;
    landerClock = 0;
    // A fresh hold of 18 + 22·r seconds is drawn on entering each holding phase.
    if (landerPhase == 0 || landerPhase == 2) landerHold = 18 + 22 * random();
  }
}

}  // namespace art

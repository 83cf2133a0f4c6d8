// The Reef: the depth grid that tells open water from the reef, and the life
// in that water: sharks, a manta and a turtle circling through deep water,
// two shoals in formation, drifting jellies and darting schools. Everything
// starts afresh with each level's object, the same way for every player.
#include <algorithm>
#include <cmath>
#include <memory>

#include "art/art.h"
#include "art/reef_internal.h"

namespace art {

using namespace reef;

namespace {

constexpr float kDiagonal = 1.41421f;
constexpr float kFar = 10000;  // the depth of a grid with no level cell
// This is enough for a 256 by 256 grid before buildDepth's assign has to reallocate.
constexpr std::size_t kReservedCells = 65536;

constexpr gfx::Color kJellyColours[4] = {0xffe8a6f2, 0xffffd8a6, 0xffa0c8ff, 0xffffa6c8};
constexpr gfx::Color kDarterColours[4] = {0xff4ad2f2, 0xfff2a84a, 0xff4a88f2, 0xfff0e89a};

Vec2 rotate(Vec2 v, float h) {
  const float c = std::cos(h), s = std::sin(h);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The turn from one heading towards another, in -pi..pi.
float turnTo(float from, float to) {
  // Example: turning from 3 to -3 gives -6 + pi = -2.858, which fmod keeps. Adding 2 pi gives
  // 3.425, and subtracting pi gives 0.283, the short way across the wrap.
  float diff = std::fmod(to - from + zor::kPi, kTwoPi);
  if (diff < 0) diff += kTwoPi;
  return diff - zor::kPi;
}

int pick4(float r) { return static_cast<int>(4 * r) % 4; }

}  // namespace

ReefArt::ReefArt() {
  depth.reserve(kReservedCells);
  // Room for the tile range of any screen at the game's zoom.
  for (auto& row : net.nodes) row.reserve(256);
  for (auto& row : net.down) row.reserve(256);
  net.right.reserve(256);
}
ReefArt::~ReefArt() = default;

float ReefArt::random() {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  // This is xorshift32, for which zero is a fixed point, so setUp never seeds it with 0. The low
  // 24 bits divided by 2^24 give a value in [0, 1).
  return static_cast<float>(rng & 0xffffff) / 16777216.0f;
}

// Two chamfer passes: 1 to a side neighbour, 1.41421 to a diagonal one.
void ReefArt::buildDepth(const zor::Map& m) {
  cols = m.width;
  rows = m.height;
  // Non-Void cells are 0. Each Void cell ends with its chamfer distance in tiles to the nearest
  // non-Void cell, for example 1.41421 one diagonal step out. With no non-Void cell, every value
  // stays kFar.
  depth.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), kFar);
  const auto at = [&](int x, int y) -> float& { return depth[static_cast<std::size_t>(x + y * cols)]; };
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x)
      if (m.tiles[static_cast<std::size_t>(m.index(x, y))] != zor::Tile::Void) at(x, y) = 0;
  // The forward pass takes from the left and the row above, and the backward pass from the right
  // and the row below; together they cover all eight directions.
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      float v = at(x, y);
      if (x > 0) v = std::min(v, at(x - 1, y) + 1);
      if (y > 0) {
        v = std::min(v, at(x, y - 1) + 1);
        if (x > 0) v = std::min(v, at(x - 1, y - 1) + kDiagonal);
        if (x + 1 < cols) v = std::min(v, at(x + 1, y - 1) + kDiagonal);
      }
      at(x, y) = v;
    }
  }
  for (int y = rows - 1; y >= 0; --y) {
    for (int x = cols - 1; x >= 0; --x) {
      float v = at(x, y);
      if (x + 1 < cols) v = std::min(v, at(x + 1, y) + 1);
      if (y + 1 < rows) {
        v = std::min(v, at(x, y + 1) + 1);
        if (x + 1 < cols) v = std::min(v, at(x + 1, y + 1) + kDiagonal);
        if (x > 0) v = std::min(v, at(x - 1, y + 1) + kDiagonal);
      }
      at(x, y) = v;
    }
  }
}

float ReefArt::cellDepth(int col, int row) const {
  const int ca = std::clamp(col, 0, cols - 1), cb = std::clamp(row, 0, rows - 1);
  // Outside the grid, the edge value grows by the Chebyshev distance beyond it; for example, col
  // -3 adds 3 to column 0's depth.
  return depth[static_cast<std::size_t>(ca + cb * cols)] + fl(std::max(std::abs(col - ca), std::abs(row - cb)));
}

float ReefArt::depthAt(Vec2 p) const {
  if (depth.empty()) return 8;
  // Depths sit at tile centres, hence the -0.5 on 40-unit tiles. For example, p = (60, 20) gives
  // gx 1 and gy 0, so exactly cellDepth(1, 0), with bilinear blending in between.
  const float gx = p.x / 40 - 0.5f, gy = p.y / 40 - 0.5f;
  const float fi = std::floor(gx), fj = std::floor(gy);
  const int i = static_cast<int>(fi), j = static_cast<int>(fj);
  const float fx = gx - fi, fy = gy - fj;
  const float v00 = cellDepth(i, j), v10 = cellDepth(i + 1, j), v01 = cellDepth(i, j + 1),
              v11 = cellDepth(i + 1, j + 1);
  const float top = v00 + (v10 - v00) * fx, bottom = v01 + (v11 - v01) * fx;
  return top * (1 - fy) + bottom * fy;
}

bool ReefArt::findOpen(const Ctx& c, Vec2& out, float minDepth, bool outside) {
  const Renderer::Bounds& b = c.bounds;
  // When outside is set, the box widens by 460 and points within 80 of the view are rejected, so
  // spawns land just off screen. Otherwise the box shrinks by 60 and stays on screen. After 24
  // failed tries, out is left untouched.
  const float margin = outside ? 460.0f : -60.0f;
  const float x0 = b.minX - margin, x1 = b.maxX + margin, y0 = b.minY - margin, y1 = b.maxY + margin;
  const float threshold = minDepth + 0.6f;
  for (int n = 0; n < 24; ++n) {
    const float rx = random(), ry = random();
    const Vec2 p{x0 + rx * (x1 - x0), y0 + ry * (y1 - y0)};
    if (outside && inView(c, p, 80)) continue;
    if (depthAt(p) < threshold) continue;
    out = p;
    return true;
  }
  return false;
}

void ReefArt::place(const Ctx& c, Swimmer& s, bool respawn) {
  Vec2 p{0, 0};
  // When no spot is found, the swimmer is left as it was, its active flag included.
  if (!findOpen(c, p, s.minDepth, respawn)) return;
  const Renderer::Bounds& b = c.bounds;
  Vec2 g;
  bool found = false;
  // The goal, the centre the swimmer circles, is sought on screen inset by 60. Failing that, it
  // lies 300 away in a random direction.
  for (int n = 0; n < 24 && !found; ++n) {
    const float rx = random(), ry = random();
    g = {b.minX + 60 + rx * ((b.maxX - 60) - (b.minX + 60)), b.minY + 60 + ry * ((b.maxY - 60) - (b.minY + 60))};
    found = depthAt(g) >= s.minDepth + 0.6f;
  }
  if (!found) g = p + dir(kTwoPi * random()) * 300;
  s.pos = p;
  s.goal = g;
  s.orbit = std::clamp(zor::length(p - g), 180.0f, 520.0f);
  s.sense = random() < 0.5f ? 1.0f : -1.0f;
  const Vec2 u = unit(g - p);
  // This heading is the tangent (-u.y, u.x) times sense that keepUp steers along, so the swimmer
  // starts out already circling. Off-screen respawns start visible, while first placements fade
  // in.
  s.heading = std::atan2(s.sense * u.x, -s.sense * u.y);
  s.fade = respawn ? 1.0f : 0.0f;
  s.active = true;
}

void ReefArt::keepUp(const Ctx& c, Swimmer& s, float dt) {
  if (!s.active || !inView(c, s.pos, 900)) {
    // A swimmer 900 past the view respawns off screen; an inactive one uses built to choose where
    // to go.
    place(c, s, s.active ? true : built);
    if (!s.active) return;
  }
  const Vec2 d = s.goal - s.pos;
  const float dist = zor::length(d);
  const Vec2 u = dist > 1 ? d / dist : Vec2{1, 0};
  // k pulls toward the orbit radius. A distance twice the orbit clamps to 0.8 inward, and a
  // distance equal to it gives 0, a pure tangent.
  const float k = std::clamp((dist - s.orbit) / s.orbit, -0.8f, 0.8f);
  Vec2 w = u * k + Vec2{-u.y, u.x} * s.sense;

  const Vec2 probe = s.pos + dir(s.heading) * s.lookAhead;
  const float dHere = depthAt(s.pos), dAhead = depthAt(probe);
  // When the water is shallow here or lookAhead ahead, g is the depth gradient from central
  // differences 26 apart. The swimmer turns toward deeper water, and its goal drifts that way at
  // 90 units per second.
  if (dAhead < s.minDepth || dHere < s.minDepth) {
    const Vec2 g = unit({depthAt(probe + Vec2{26, 0}) - depthAt(probe - Vec2{26, 0}),
                         depthAt(probe + Vec2{0, 26}) - depthAt(probe - Vec2{0, 26})});
    s.goal += g * (90 * dt);
    w = w * 0.3f + g * 1.6f;
  }
  if (zor::lengthSq(w) > 1e-6f) {
    const float turn = turnTo(s.heading, std::atan2(w.y, w.x));
    s.heading += std::clamp(turn, -s.turnRate * dt, s.turnRate * dt);
  }
  s.pos += dir(s.heading) * (s.speed * dt);
  s.age += dt;
  // The swimmer fades out in water shallower than minDepth - 1, easing at 1.2 per second.
  const float target = dHere >= s.minDepth - 1 ? 1.0f : 0.0f;
  s.fade += (target - s.fade) * std::min(1.2f * dt, 1.0f);
}

void ReefArt::placeJelly(const Ctx& c, Jelly& j, bool respawn) {
  Vec2 p{0, 0};
  if (!findOpen(c, p, 1.8f, respawn)) return;
  j.pos = p;
  const float angle = kTwoPi * random();
  const float drift = 8 + 10 * random();
  j.vel = dir(angle) * drift;
  j.phase = kTwoPi * random();
  j.rate = 1.6f + 0.9999999f * random();
  j.size = 7 + 6 * random();
  j.colour = kJellyColours[pick4(random())];
  // Off-screen respawns start invisible. First placements start at the depth fade, whose input is
  // at least 0.73, because findOpen gives a depth of 2.4 or more.
  j.fade = respawn ? 0.0f : smooth(clamp01((depthAt(p) - 1.3f) / 1.5f));
  j.active = true;
}

void ReefArt::launchDarters(const Ctx& c, Darters& d) {
  const Renderer::Bounds& b = c.bounds;
  Vec2 start;
  switch (pick4(random())) {
    case 0: start = {b.minX - 40, b.minY + random() * (b.maxY - b.minY)}; break;
    case 1: start = {b.maxX + 40, b.minY + random() * (b.maxY - b.minY)}; break;
    case 2: start = {b.minX + random() * (b.maxX - b.minX), b.minY - 40}; break;
    default: start = {b.minX + random() * (b.maxX - b.minX), b.maxY + 40}; break;
  }
  // A school starts 40 beyond a random edge and heads for a point inset 200 at the sides and 150
  // at top and bottom.
  const float ax = random(), ay = random();
  const Vec2 aim{b.minX + 200 + ax * ((b.maxX - 200) - (b.minX + 200)),
                 b.minY + 150 + ay * ((b.maxY - 150) - (b.minY + 150))};
  d.pos = start;
  d.dir = unit(aim - start);
  d.speed = 130 + 70 * random();
  d.age = 0;
  d.turnTimer = 0.5f + 0.7f * random();
  d.count = 3 + static_cast<int>(4 * random());
  d.seed = 1 + static_cast<u32>(1000000 * random());
  d.colour = kDarterColours[pick4(random())];
  d.active = true;
}

void ReefArt::setUp(const Ctx& c) {
  buildDepth(*c.map);
  // The seed times one constant, xored with another, is zero only when the product equals that
  // constant, and then 1 is used, so xorshift never sticks. The same map seed gives the same
  // draws, and the order of the random calls below fixes the layout.
  const u32 x = c.map->seed * 0x9e3779b1u;
  rng = x == 0x9e3779b9u ? 1u : x ^ 0x9e3779b9u;
  for (int i = 0; i < 3; ++i) {
    Swimmer& s = swimmers[i];
    s.speed = 70 + 25 * random();
    s.turnRate = 0.9f;
    s.size = 100 + 28 * random();
    s.lookAhead = 150;
    s.minDepth = 2.6f;
    place(c, s, i == 2);
  }
  Swimmer& manta = swimmers[3];
  manta.speed = 42, manta.turnRate = 0.45f, manta.size = 140, manta.lookAhead = 200, manta.minDepth = 3.4f;
  place(c, manta, false);
  Swimmer& turtle = swimmers[4];
  turtle.speed = 30, turtle.turnRate = 0.6f, turtle.size = 56, turtle.lookAhead = 110, turtle.minDepth = 2.6f;
  place(c, turtle, false);
  const gfx::Color colours[2] = {0xffc8b89f, 0xff70b4c8};
  for (int n = 0; n < 2; ++n) {
    Shoal& sh = shoals[n];
    Swimmer& lead = sh.lead;
    lead.speed = 58, lead.turnRate = 1.3f, lead.lookAhead = 150, lead.minDepth = 3.2f;
    sh.colour = colours[n];
    sh.flipTimer = 4 + 5 * random();
    place(c, lead, false);
    for (ShoalFish& f : sh.followers) {
      f.slot.x = -60 + 120 * random();
      // Slots fill a lens shape: up to 28 either side at x = 0, and up to 17.9 at |x| = 60.
      f.slot.y = (1 - 0.006f * std::fabs(f.slot.x)) * (-28 + 56 * random());
      f.size = 8 + 3 * random();
      f.follow = 1.8f + 1.8f * random();
      f.pos = lead.pos + rotate(f.slot, lead.heading);
      f.heading = lead.heading;
    }
  }
  for (Jelly& j : jellies) placeJelly(c, j, false);
  built = true;
}

void ReefArt::moveShoal(const Ctx& c, Shoal& sh, float dt) {
  Swimmer& lead = sh.lead;
  // This is checked before keepUp can re-place the lead, so after a re-placement the followers
  // snap to their slots rather than streaming across the map.
  const bool far = !(lead.active && inView(c, lead.pos, 900));
  keepUp(c, lead, dt);
  sh.flipTimer -= dt;
  if (sh.flipTimer <= 0) {
    sh.flipTimer = 5 + 6 * random();
    lead.sense = -lead.sense;
  }
  const Vec2 ahead = dir(lead.heading) * 24;
  for (ShoalFish& f : sh.followers) {
    const Vec2 spot = lead.pos + rotate(f.slot, lead.heading);
    if (far) f.pos = spot;
    const Vec2 d = spot - f.pos;
    f.pos += d * std::min(dt * f.follow, 1.0f);
    // Aiming at d plus 24 along the lead's heading means a fish sitting in its slot faces the
    // lead's way. Turns are capped at 5 rad/s.
    const float desired = std::atan2(d.y + ahead.y, d.x + ahead.x);
    f.heading += std::clamp(turnTo(f.heading, desired), -5 * dt, 5 * dt);
  }
}

void ReefArt::moveJelly(const Ctx& c, Jelly& j, float dt) {
  if (!j.active || !inView(c, j.pos, 700)) placeJelly(c, j, true);
  j.phase += j.rate * dt;
  // Speed pulses between 0.4 and 1.3 times vel, following the positive half of the phase's sine.
  j.pos += j.vel * (dt * (0.4f + 0.9f * std::max(std::sin(j.phase), 0.0f)));
  const float target = smooth(clamp01((depthAt(j.pos) - 1.3f) / 1.5f));
  j.fade += (target - j.fade) * std::min(0.8f * dt, 1.0f);
}

void ReefArt::moveDarters(Darters& d, float dt) {
  d.age += dt;
  d.turnTimer -= dt;
  if (d.turnTimer <= 0) {
    d.turnTimer = 0.4f + 1.1f * random();
    d.dir = rotate(d.dir, -0.8f + 1.6f * random());
    d.speed = 100 + 140 * random();
  }
  d.pos += d.dir * (d.speed * dt);
}

void ReefArt::update(const Ctx& c) {
  if (!built) setUp(c);
  const float dt = std::clamp(c.dt, 0.0f, 0.1f);
  for (Swimmer& s : swimmers) keepUp(c, s, dt);
  for (Shoal& s : shoals) moveShoal(c, s, dt);
  for (Jelly& j : jellies) moveJelly(c, j, dt);
  for (Darters& d : darters) {
    if (!d.active) continue;
    moveDarters(d, dt);
    // Requiring an age over 1 s gives a school launched off screen time to come into view before
    // it can be retired.
    if (d.age > 1 && !inView(c, d.pos, 120)) d.active = false;
  }
  darterTimer -= dt;
  // When the timer runs out, it is reset even if every school is active; otherwise one inactive
  // school is launched.
  if (darterTimer > 0) return;
  darterTimer = 2.5f + 4.5f * random();
  for (Darters& d : darters) {
    if (d.active) continue;
    launchDarters(c, d);
    break;
  }
}

std::unique_ptr<ThemeArt> makeReef() { return std::make_unique<ReefArt>(); }

}  // namespace art

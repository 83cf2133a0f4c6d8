// The Old Lab: the fixtures placed once against the rooms' top walls, and the
// life that goes on near the view, six rats scurrying along the walls away
// from people and a sweeper robot roaming the rooms.
#include <algorithm>
#include <cmath>
#include <memory>

#include "art/art.h"
#include "art/lab_internal.h"

namespace art {

using namespace lab;

namespace {

using zor::RoomType;

// The first fixture of a Path room by its style, three choices a style.
constexpr FixtureKind kByTheme[15] = {
    FixtureKind::Accelerator,    FixtureKind::Chalkboard,     FixtureKind::TeslaPair,
    FixtureKind::RobotArm,       FixtureKind::InstrumentBank, FixtureKind::RobotArm,
    FixtureKind::Centrifuge,     FixtureKind::Chalkboard,     FixtureKind::InstrumentBank,
    FixtureKind::TeslaPair,      FixtureKind::Accelerator,    FixtureKind::TeslaPair,
    FixtureKind::InstrumentBank, FixtureKind::RobotArm,       FixtureKind::Centrifuge,
};
constexpr FixtureKind kAny[6] = {FixtureKind::TeslaPair,   FixtureKind::RobotArm,       FixtureKind::Centrifuge,
                                 FixtureKind::Accelerator, FixtureKind::InstrumentBank, FixtureKind::Chalkboard};

// std::floor makes negative coordinates round down: −5 gives cell −1 and 79 gives cell 1.
int cellOf(float v) { return static_cast<int>(std::floor(v / 40)); }

// A map entry's cell lies in the block of columns c0..c1 and rows r0..r1.
bool within(zor::Vec2 p, int c0, int c1, int r0, int r1) {
  const int col = cellOf(p.x), row = cellOf(p.y);
  return col >= c0 && col <= c1 && row >= r0 && row <= r1;
}

// Closets, outlets, checkpoints and the terminal keep the block around a
// fixture free.
bool blocked(const zor::Map& m, int c0, int c1, int r0, int r1) {
  for (const zor::ClosetSpot& e : m.closets)
    if (within(e.pos, c0, c1, r0, r1)) return true;
  for (const zor::Outlet& e : m.outlets)
    if (within(e.pos, c0, c1, r0, r1)) return true;
  for (const zor::Checkpoint& e : m.checkpoints)
    if (within(e.pos, c0, c1, r0, r1)) return true;
  return m.hasTerminal && within(m.terminal, c0, c1, r0, r1);
}

// Zero counts as negative and gives −1.
float sign(float v) { return v > 0 ? 1.0f : -1.0f; }

}  // namespace

int fixtureWidth(FixtureKind k) {
  constexpr int kWidths[6] = {2, 2, 4, 3, 3, 3};
  const int i = static_cast<int>(k);
  // Enum values 1 to 6 index the width table, and any other value gets width 4.
  return i >= 1 && i <= 6 ? kWidths[i - 1] : 4;
}

std::unique_ptr<ThemeArt> makeLab() { return std::make_unique<LabArt>(); }

// Reserving up front lets layout push back up to kMaxFixtures without regrowing.
LabArt::LabArt() { fixtures.reserve(kMaxFixtures); }

LabArt::~LabArt() = default;

// Xorshift with shifts 13, 17 and 5 on rng. The low 24 bits over 2^24 give a value in [0, 1).
float LabArt::random() {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng & 0xffffffu) / 16777216.0f;
}

// Rebuilds every fixture from the map. Special room types get one fixed kind. Other rooms skip
// when h % 10 < 2, else take a style-based first kind and a different second kind from kAny, the
// second only when wider than 12.
void LabArt::layout(const zor::Map& m) {
  fixtures.clear();
  for (int j = 0; j < static_cast<int>(m.rooms.size()); ++j) {
    const zor::Room& r = m.rooms[j];
    const u32 h = lowbias32(gfx::hash2(j, 17, m.seed ^ 0x61au));
    FixtureKind kinds[2];
    int count = 1;
    switch (r.type) {
      case RoomType::Start: kinds[0] = FixtureKind::Chalkboard; break;
      case RoomType::Side: kinds[0] = FixtureKind::InstrumentBank; break;
      case RoomType::Secret: kinds[0] = FixtureKind::BrainVat; break;
      case RoomType::Boss: kinds[0] = FixtureKind::TeslaPair; break;
      default: {
        if (h % 10 < 2) continue;
        kinds[0] = kByTheme[(r.style % 5) * 3 + (h >> 4) % 3];
        kinds[1] = kAny[(h >> 8) % 6];
        // On a clash with the first kind, the second steps to the next kAny entry; the six entries
        // are all distinct, so that entry never clashes.
        if (kinds[1] == kinds[0]) kinds[1] = kAny[((h >> 8) + 1) % 6];
        count = r.w > 12 ? 2 : 1;
      }
    }
    for (int i = 0; i < count; ++i) {
      const FixtureKind k = kinds[i];
      const int W = fixtureWidth(k);
      const u32 e = lowbias32(gfx::hash2(i, j, h));
      // right is the last allowed start column, so the fixture ends at least one column before the
      // room's last. With r.x = 10, w = 8 and W = 3, span is 4 and starts run 11 to 14.
      const int span = r.w - W - 1, right = r.x + span;
      if (span <= 0 || r.y >= m.height) continue;
      const bool centred = k == FixtureKind::BrainVat || r.type == RoomType::Boss;
      // Brain vats and boss rooms centre the fixture. Others start at a seeded column in r.x + 1
      // to r.x + span.
      const int start = centred ? r.x + (r.w - W) / 2 : r.x + 1 + static_cast<int>(e % static_cast<u32>(span));
      for (int n = 0; n < 2 * span; ++n) {
        // The search alternates outward: start, start − 1, start + 1, start − 2 and so on,
        // skipping columns out of range.
        const int c = start + (n % 2 == 0 ? n / 2 : -(n / 2) - 1);
        if (c <= r.x || c > right) continue;
        bool fits = true;
        for (int col = c; col < c + W && fits; ++col)
          fits = m.tileAt(col, r.y - 1) == zor::Tile::Wall && walkable(m, col, r.y);
        // The blocked check widens by one column each side and covers rows r.y − 1 to r.y + 1.
        if (!fits || blocked(m, c - 1, c + W, r.y - 1, r.y + 1)) continue;
        const float x0 = c * 40.0f, x1 = (c + W) * 40.0f;
        bool apart = true;
        // Fixtures in the same room must keep at least one cell (40 units) apart.
        for (const Fixture& f : fixtures)
          if (f.room == j && x0 < f.x1 + 40 && x1 > f.x0 - 40) apart = false;
        if (!apart) continue;
        // Only the first fitting column is kept, and e is stored as the fixture's variation seed.
        fixtures.push_back({k, j, x0, x1, r.y * 40.0f, e});
        break;
      }
    }
  }
}

void LabArt::update(const Ctx& c) {
  // Clamping dt to 0.1 s caps how far a rat or the sweeper moves after a long frame.
  const float dt = std::clamp(c.dt, 0.0f, 0.1f);
  // The layout is built on the first update, from the map passed in then.
  if (!built) {
    layout(*c.map);
    built = true;
  }
  for (Rat& r : rats)
    if (r.active) stepRat(c, r, dt);
  ratTimer -= dt;
  if (ratTimer <= 0) {
    // A new rat is tried every 1.5 to 4.5 seconds; spawnRat adds nothing when all slots are busy.
    ratTimer = 1.5f + 3 * random();
    spawnRat(c);
  }
  stepSweeper(c, dt);
}

void LabArt::stepRat(const Ctx& c, Rat& r, float dt) {
  r.life -= dt;
  // Rats end when their life runs out or they stray more than 240 units outside the view.
  if (r.life <= 0 || !inView(c.bounds, r.pos, 240)) {
    r.active = false;
    return;
  }
  // The nearest person within 120 units; players first, ties keep the earlier.
  const zor::Snapshot& s = *c.snap;
  float best = 120 * 120;
  bool threat = false;
  Vec2 from;
  auto consider = [&](Vec2 p) {
    const float d = zor::distSq(r.pos, p);
    if (d < best) best = d, from = p, threat = true;
  };
  for (const zor::SnapPlayer& p : s.players) consider(p.pos);
  for (const zor::SnapEnemy& e : s.enemies) consider(e.pos);

  const zor::Map& m = *c.map;
  if (threat) {
    const Vec2 d = r.pos - from;
    // The rat flees along the axis with the larger gap from the threat, away from it.
    const Vec2 flee = std::fabs(d.x) > std::fabs(d.y) ? Vec2{sign(d.x), 0} : Vec2{0, sign(d.y)};
    // It turns only when not already heading roughly that way and 12 units ahead is walkable.
    // Speed goes to 250 and any pause is cancelled.
    if (zor::dot(flee, r.dir) < 0.5f && walkable(m, r.pos + flee * 12)) r.dir = flee;
    r.speed = 250;
    r.pause = 0;
  } else if (r.pause > 0) {
    r.pause -= dt;
    return;
  }
  moveRat(m, r, dt);
}

void LabArt::moveRat(const zor::Map& m, Rat& r, float dt) {
  // The probe 9 units ahead must be walkable. A moving rat stops for 0.2 to 1 s with about 0.9 ×
  // dt chance per frame and then takes a speed of 110 to 170.
  if (walkable(m, r.pos + r.dir * 9)) {
    r.pos += r.dir * (r.speed * dt);
    if (random() < dt * 0.9f) {
      r.pause = 0.2f + 0.8f * random();
      r.speed = 110 + 60 * random();
    }
    return;
  }
  // When blocked it tries left or right at random first, each needing 12 clear units, and
  // otherwise reverses. It then pauses 0.05 to 0.3 s without moving this frame.
  const Vec2 left{r.dir.y, -r.dir.x}, right{-r.dir.y, r.dir.x};
  const bool leftFirst = random() < 0.5f;
  const Vec2 first = leftFirst ? left : right, second = leftFirst ? right : left;
  if (walkable(m, r.pos + first * 12))
    r.dir = first;
  else if (walkable(m, r.pos + second * 12))
    r.dir = second;
  else
    r.dir = -r.dir;
  r.pause = 0.05f + 0.25f * random();
}

void LabArt::spawnRat(const Ctx& c) {
  // The first inactive slot is reused.
  Rat* free = nullptr;
  for (Rat& r : rats)
    if (!r.active) {
      free = &r;
      break;
    }
  if (!free) return;
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  struct Hug {
    int dc, dr;
    Vec2 offset, heading;
  };
  constexpr Hug kHugs[4] = {
      {0, -1, {0, -13}, {1, 0}}, {0, 1, {0, 13}, {-1, 0}}, {-1, 0, {-13, 0}, {0, -1}}, {1, 0, {13, 0}, {0, 1}}};
  // Up to 16 random cells inside the view are tried, and the spawn quietly gives up after that.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int col = b.x0 + whole(random() * static_cast<float>(b.x1 - b.x0 + 1));
    const int row = b.y0 + whole(random() * static_cast<float>(b.y1 - b.y0 + 1));
    if (!walkable(m, col, row)) continue;
    const Hug* hug = nullptr;
    for (const Hug& k : kHugs)
      if (closed(m, col + k.dc, row + k.dr)) {
        hug = &k;
        break;
      }
    if (!hug) continue;
    const Vec2 centre = zor::tileCentre(col, row);
    bool seen = false;
    // Cells within 160 units of any player are skipped.
    for (const zor::SnapPlayer& p : c.snap->players) seen = seen || zor::distSq(p.pos, centre) < 160 * 160;
    if (seen) continue;
    Rat& r = *free;
    r.pos = centre + hug->offset;
    r.dir = hug->heading * (random() < 0.5f ? 1.0f : -1.0f);
    r.speed = 120 + 50 * random();
    r.pause = 0;
    r.life = 6 + 6 * random();
    r.phase = 6 * random();
    r.active = true;
    return;
  }
}

void LabArt::placeSweeper(const Ctx& c) {
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  for (int attempt = 0; attempt < 12; ++attempt) {
    // Candidates come from the view bounds widened by four cells on each side.
    const int col = b.x0 - 4 + whole(random() * static_cast<float>(b.x1 - b.x0 + 9));
    const int row = b.y0 - 4 + whole(random() * static_cast<float>(b.y1 - b.y0 + 9));
    const Vec2 centre = zor::tileCentre(col, row);
    // After the first 1.5 s the robot must appear more than 20 units outside the view, so it never
    // pops into sight.
    if (c.time > 1.5f && inView(b, centre, 20)) continue;
    if (c.roomAt(col, row) < 0) continue;
    // The cell must be in a room, and it and its four neighbours must be walkable.
    if (!walkable(m, col, row) || !walkable(m, col - 1, row) || !walkable(m, col + 1, row) ||
        !walkable(m, col, row - 1) || !walkable(m, col, row + 1))
      continue;
    // Starts at the cell centre with a random heading and no pending turn.
    sweeper = {centre, kTwoPi * random(), 0, 0, false, true};
    return;
  }
}

void LabArt::stepSweeper(const Ctx& c, float dt) {
  const Renderer::Bounds& b = c.bounds;
  Sweeper& s = sweeper;
  const Vec2 middle{(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2};
  // A sweeper more than 1800 units from the view centre is dropped and re-placed, and does not
  // move that frame.
  if (s.active && zor::distSq(s.pos, middle) > 1800.0f * 1800.0f) s.active = false;
  if (!s.active) {
    placeSweeper(c);
    return;
  }
  // While the timer runs the robot spins in place at turnRate.
  if (s.timer > 0) {
    s.timer -= dt;
    s.heading += s.turnRate * dt;
    return;
  }
  const zor::Map& m = *c.map;
  const Vec2 d = dir(s.heading), n{-d.y, d.x};
  // It is stuck when any probe is blocked: 15 straight ahead, or 11 ahead and 9 to either side.
  bool stuck = !walkable(m, s.pos + d * 15) || !walkable(m, s.pos + d * 11 + n * 9) || !walkable(m, s.pos + d * 11 - n * 9);
  const Vec2 ahead = s.pos + d * 12;
  // Anyone within 28 units of the point 12 ahead also counts as blocking.
  for (const zor::SnapPlayer& p : c.snap->players) stuck = stuck || zor::distSq(p.pos, ahead) < 28 * 28;
  for (const zor::SnapEnemy& e : c.snap->enemies) stuck = stuck || zor::distSq(e.pos, ahead) < 28 * 28;
  if (stuck) {
    // When stuck it spins 0.3 to 0.9 s at 2.5 to 4 rad/s in a random direction.
    s.timer = 0.3f + 0.6f * random();
    const float turn = random() < 0.5f ? -1.0f : 1.0f;
    s.turnRate = turn * (2.5f + 1.5f * random());
    s.glitch = false;
    return;
  }
  s.pos += d * (30 * dt);
  // While moving at 30 units/s, there is about a 0.07 × dt chance per frame of a glitch spin of up
  // to 9 rad/s. Otherwise about 0.25 × dt gives a nudge of up to 0.6 rad.
  if (random() < dt * 0.07f) {
    s.timer = 1.2f + 1.2f * random();
    s.turnRate = -9 + 18 * random();
    s.glitch = true;
  } else if (random() < dt * 0.25f) {
    s.heading += -0.6f + 1.2f * random();
  }
}

}  // namespace art

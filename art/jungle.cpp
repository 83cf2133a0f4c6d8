// The Jungle: its animated state (apes on the lianas, birds, butterflies and
// falling leaves) stepped once a frame from one random generator, the worn
// trails and the campfire found once per level, and the liana grid beyond the
// level's edge that the layers draw on.
#include <algorithm>
#include <cmath>
#include <memory>

#include "art/art.h"
#include "art/jungle_internal.h"

namespace art {

using namespace jungle;

// The caller owns the returned art through the unique_ptr.
std::unique_ptr<ThemeArt> makeJungle() { return std::make_unique<JungleArt>(); }

// Value-initialising the four arrays leaves every slot inactive with zeroed fields; only the apes
// then get dir 1.
JungleArt::JungleArt() : apes{}, birds{}, butterflies{}, leaves{} {
  for (Ape& a : apes) a.dir = 1;
}

JungleArt::~JungleArt() = default;

// One xorshift32 step (shifts 13, 17, 5) on rng, then the low 24 bits over 2^24, so the result
// lies in [0, 1) and never reaches 1. Every random choice in this file draws from this one
// sequence, so the order of the draws decides what happens.
float JungleArt::random() {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng & 0xffffffu) / 16777216.0f;
}

// Each grid point gets a tree jittered by up to 35 units in x and 20 in y around (col·190, row·200
// + 100), fixed by the map's seed. For example, col 2, row 1 lands in x 345..415 and y 280..320.
// Because the x jitter is at most 35 on a 190 spacing, neighbouring trees always stay at least 120
// apart.
zor::Vec2 JungleArt::tree(const zor::Map& m, int col, int row) {
  const unsigned h = gfx::hash2(col, row, m.seed ^ 0x11a7);
  return {fl(col) * 190 + (frac(gfx::hash2(0, h & 0x7fff, h)) - 0.5f) * 70,
          fl(row) * 200 + 100 + (frac(gfx::hash2(1, h & 0x7fff, h)) - 0.5f) * 40};
}

// A liana only hangs where the ground under it and its two trees is void.
bool JungleArt::strung(const zor::Map& m, int col, int row) {
  // Keeps hash values 0..69 of each 100, so about seven tree pairs in ten can carry a liana.
  if (gfx::hash2(col, row, m.seed ^ 0x5a9) % 100 > 69) return false;
  const Vec2 a = tree(m, col, row), b = tree(m, col + 1, row);
  // The box runs from 45 units above the higher tree to 80 below the lower one, and from 30 left
  // of the left tree to 60 right of the right one. It is counted in 40-unit tiles and clamped to
  // the map, so a box wholly outside the map checks nothing and only the hash decides there.
  const int r0 = std::max(cellOf(std::min(a.y, b.y) - 45, 40), 0);
  const int r1 = std::min(cellOf(std::max(a.y, b.y) + 80, 40), m.height - 1);
  const int c0 = std::max(cellOf(a.x - 30, 40), 0);
  const int c1 = std::min(cellOf(b.x + 60, 40), m.width - 1);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (m.tiles[m.index(c, r)] != zor::Tile::Void) return false;
  return true;
}

zor::Vec2 JungleArt::onLiana(const zor::Map& m, int row, float x, float* hang) {
  // The guess from the 190 grid moves one column when jitter has put a tree on the other side of
  // x. Division by b.x − a.x is safe because trees are at least 120 apart.
  int c = cellOf(x, 190);
  if (x < tree(m, c, row).x) --c;
  else if (x >= tree(m, c + 1, row).x) ++c;
  const Vec2 a = tree(m, c, row), b = tree(m, c + 1, row);
  const float t = std::clamp((x - a.x) / (b.x - a.x), 0.0f, 1.0f);
  // t is x's fraction between the two trees; s = 4t(1−t) is 0 at each tree and 1 midway.
  const float s = 4 * t * (1 - t);
  const unsigned g = gfx::hash2(c, row, m.seed ^ 0x5a6);
  // The hash and seed match drawLiana, so this follows the drawn rope. hang is 80 at the trees and
  // 46..62 midway, and y bends by up to 12 either way; hang may be null when the height is not
  // wanted.
  if (hang) *hang = 80 - (18 + 16 * draw(g, 2)) * s;
  return {x, a.y + (b.y - a.y) * t + (draw(g, 3) - 0.5f) * 24 * s};
}

std::vector<JungleArt::Seg> JungleArt::segments(const zor::Map& m) {
  std::vector<Seg> out;
  const int rooms = static_cast<int>(m.rooms.size());
  const auto centre = [](const zor::Room& r) { return Vec2{(fl(r.x) + fl(r.w) / 2) * 40, (fl(r.y) + fl(r.h) / 2) * 40}; };
  // Corridor k pairs with room k+1 and that room's parent. The loop stops at the first room whose
  // parent is out of range, so no later corridor gets bands.
  for (int k = 0; k < static_cast<int>(m.corridors.size()) && k + 1 < rooms; ++k) {
    const int parent = m.rooms[k + 1].parent;
    if (parent < 0 || parent >= rooms) break;
    const zor::Rect& r = m.corridors[k];
    Seg s{};
    // A corridor wider than tall runs horizontally; square ones take the vertical branch. The band
    // overhangs each end by 60, and width is a half-width: half the corridor's thickness less 6,
    // so a 3-tile corridor gives 3·20 − 6 = 54.
    if (r.w > r.h) {
      const float y = (fl(r.y) + fl(r.h) / 2) * 40;
      s.a = {fl(r.x) * 40 - 60, y};
      s.b = {fl(r.x + r.w) * 40 + 60, y};
      s.width = fl(r.h) * 20 - 6;
    } else {
      const float x = (fl(r.x) + fl(r.w) / 2) * 40;
      s.a = {x, fl(r.y) * 40 - 60};
      s.b = {x, fl(r.y + r.h) * 40 + 60};
      s.width = fl(r.w) * 20 - 6;
    }
    out.push_back(s);
    const Vec2 p = centre(m.rooms[parent]), q = centre(m.rooms[k + 1]);
    // Two thin meandering bands (half-width 15, wobble 9) follow. One leads from the corridor end
    // nearer the parent's centre to that centre, the other from the far end to room k+1's centre.
    // Their phases come from k, so neighbouring corridors meander differently.
    const bool aNearer = zor::distSq(s.a, p) < zor::distSq(s.b, p);
    const float fk = fl(k);
    out.push_back({aNearer ? s.a : s.b, p, 15, 9, 1.7f * fk});
    out.push_back({aNearer ? s.b : s.a, q, 15, 9, 2.3f * fk + 1});
  }
  return out;
}

namespace {

// How worn a point is by one band: 1 well inside, fading over its last 16 units.
float wear(const JungleArt::Seg& s, Vec2 p) {
  const float len = zor::length(s.b - s.a);
  // A band shorter than 1 unit adds no wear. Beyond either end the distance is taken to that
  // endpoint, which gives the band round caps.
  if (len < 1) return 0;
  const Vec2 u = (s.b - s.a) / len;
  const float t = zor::dot(p - s.a, u);
  float d;
  if (t <= 0) {
    d = zor::length(p - s.a);
  } else if (t >= len) {
    d = zor::length(p - s.b);
  } else {
    // side is p's signed distance across the band's line. The sine wobble is subtracted from it,
    // with an amplitude growing from 0 at each end to full 50 units in, so bands join corridors
    // and room centres without a jump.
    const float side = (p.y - s.a.y) * u.x - (p.x - s.a.x) * u.y;
    d = std::fabs(side - s.wobble * std::min(std::min(t, len - t) / 50, 1.0f) * std::sin(0.02f * t + s.phase));
  }
  // Wear is full out to width − 16 from the centre line and fades to 0 at width. A corridor band
  // of 54 is 1 out to 38; a room band of 15 peaks at 15/16 ≈ 0.94 even on its centre line.
  return std::clamp((s.width - d) / 16, 0.0f, 1.0f);
}

bool floorAt(const zor::Map& m, int col, int row) { return m.tileAt(col, row) == zor::Tile::Floor; }

}  // namespace

void JungleArt::build(const zor::Map& m) {
  // built is set before the work, and update calls build only while it is clear.
  built = true;
  const std::vector<Seg> segs = segments(m);
  // The grid holds tile corners, one more than the tiles each way. Corner (cx, cy) sits at (cx·40,
  // cy·40) and touches tiles cx−1..cx and cy−1..cy.
  trailW = m.width + 1;
  trailH = m.height + 1;
  trail.assign(static_cast<std::size_t>(trailW) * static_cast<std::size_t>(trailH), 0);
  for (int cy = 0; cy < trailH; ++cy) {
    for (int cx = 0; cx < trailW; ++cx) {
      // Only corners touching at least one floor tile are worked out; the rest stay 0. Each worked
      // corner keeps its highest wear over all bands, scaled to a byte.
      if (!floorAt(m, cx - 1, cy - 1) && !floorAt(m, cx, cy - 1) && !floorAt(m, cx - 1, cy) && !floorAt(m, cx, cy))
        continue;
      const Vec2 p{fl(cx) * 40, fl(cy) * 40};
      float v = 0;
      for (const Seg& s : segs) v = std::max(v, wear(s, p));
      trail[static_cast<std::size_t>(cy) * static_cast<std::size_t>(trailW) + static_cast<std::size_t>(cx)] =
          static_cast<std::uint8_t>(v * 255);
    }
  }
  findCampfire(m);
}

float JungleArt::trailAt(int cx, int cy) const {
  // Corners outside the grid read as 0, so callers may ask past its edges.
  if (cx < 0 || cy < 0 || cx >= trailW || cy >= trailH) return 0;
  return static_cast<float>(trail[static_cast<std::size_t>(cy) * static_cast<std::size_t>(trailW) +
                                  static_cast<std::size_t>(cx)]) /
         255.0f;
}

// A clear 3 x 3 of floor in a corner of each start room, away from the terminal.
void JungleArt::findCampfire(const zor::Map& m) {
  // A spot is clear only when all nine tiles of the 3×3 around (tx, ty) are floor and none holds a
  // prop; a propIndex entry of 0 or more counts as a prop.
  const auto clear = [&m](int tx, int ty) {
    for (int r = ty - 1; r <= ty + 1; ++r)
      for (int c = tx - 1; c <= tx + 1; ++c) {
        if (!floorAt(m, c, r)) return false;
        const int i = m.index(c, r);
        if (i < static_cast<int>(m.propIndex.size()) && m.propIndex[i] >= 0) return false;
      }
    return true;
  };
  for (const zor::Room& room : m.rooms) {
    if (room.type != zor::RoomType::Start) continue;
    // The spots are centres two tiles in from each corner, tried bottom-left, bottom-right,
    // top-left, top-right. A room at x 10, y 5, 8 by 7 tries (12, 9) first: its 3×3 spans tiles
    // 11..13 by 8..10, centred at (500, 380).
    const int spots[4][2] = {{room.x + 2, room.y + room.h - 3},
                             {room.x + room.w - 3, room.y + room.h - 3},
                             {room.x + 2, room.y + 2},
                             {room.x + room.w - 3, room.y + 2}};
    for (const auto& s : spots) {
      if (!clear(s[0], s[1])) continue;
      const Vec2 centre{(fl(s[0]) + 0.5f) * 40, (fl(s[1]) + 0.5f) * 40};
      // A spot within 140 units of the terminal is passed over. The first good spot ends that
      // room's search, but a later start room with a good spot overwrites campfire.
      if (m.hasTerminal && zor::distSq(centre, m.terminal) < 140.0f * 140.0f) continue;
      hasCampfire = true;
      campfire = centre;
      break;
    }
  }
}

void JungleArt::update(const Ctx& c) {
  // The map is only reached through the context, so the trail grid waits for the first update.
  if (!built) build(*c.map);
  // A long stall advances everything by at most a tenth of a second, and a negative dt freezes it.
  const float dt = std::clamp(c.dt, 0.0f, 0.1f);
  moveApes(dt);
  apeTimer -= dt;
  // A new ape group is tried every 3 to 8 s, but only while at most two apes are active.
  if (apeTimer <= 0) {
    apeTimer = 3 + 5 * random();
    int active = 0;
    for (const Ape& a : apes) active += a.active != 0;
    if (active <= 2) startApes(c);
  }
  moveBirds(c, dt);
  birdTimer -= dt;
  // startBirds sets its own next timer.
  if (birdTimer <= 0) startBirds(c);
  flutter(c, dt);
  dropLeaves(c, dt);
}

void JungleArt::moveApes(float dt) {
  for (Ape& a : apes) {
    if (!a.active) continue;
    // A group's later members wait out their delay before moving. An ape travels until travelled
    // passes length, then frees its slot.
    if (a.delay > 0) {
      a.delay -= dt;
    } else {
      a.travelled += a.speed * dt;
      if (a.travelled > a.length) a.active = 0;
    }
  }
}

namespace {

// A run of at least two strung lianas in view, from its first tree to its last.
struct Span {
  int row;
  float startX, endX;
  // Set by wallNear for spans that have a wall near them in view.
  bool wall;
};

bool wallNear(const zor::Map& m, int row, float startX, float endX, const Renderer::Bounds& b) {
  // Checks the tile row at the liana row's nominal tree height (row·200 + 100), from five above to
  // six below, over every second column of the span clipped to the view. For example, row 2 gives
  // y 500, tile 12, and rows 7..18.
  const int r = cellOf(fl(row) * 200 + 100, 40);
  const int c1 = cellOf(std::min(endX, b.maxX), 40);
  for (int col = cellOf(std::max(startX, b.minX), 40); col <= c1; col += 2)
    for (int tr = r - 5; tr <= r + 6; ++tr)
      if (m.inside(col, tr) && m.tiles[m.index(col, tr)] == zor::Tile::Wall) return true;
  return false;
}

}  // namespace

void JungleArt::startApes(const Ctx& c) {
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  constexpr int kMaxSpans = 24;
  Span spans[kMaxSpans];
  int found = 0;
  // Scans the liana rows of the view shifted 60 up, and columns from three before the view to
  // three past it. j = lastStrung + 1 is never treated as strung, so a run reaching the end still
  // closes.
  const int lastStrung = cellOf(b.maxX, 190) + 3;
  for (int i = cellOf(b.minY - 60, 200); i <= cellOf(b.maxY - 60, 200); ++i) {
    int runStart = 0;
    bool inRun = false;
    for (int j = cellOf(b.minX, 190) - 3; j <= lastStrung + 1; ++j) {
      if (j <= lastStrung && strung(m, j, i)) {
        if (!inRun) runStart = j;
        inRun = true;
        continue;
      }
      // A run closed at j holds lianas runStart..j−1, so j − runStart ≥ 2 means two or more,
      // ending at tree j. A span must reach more than 150 units into the view on both sides, and
      // at most 24 spans are kept.
      if (inRun && j - runStart >= 2) {
        const float startX = tree(m, runStart, i).x, endX = tree(m, j, i).x;
        if (endX > b.minX + 150 && startX < b.maxX - 150 && found < kMaxSpans)
          spans[found++] = {i, startX, endX, wallNear(m, i, startX, endX, b)};
      }
      inRun = false;
    }
  }
  if (found == 0) return;

  // Uniform among the flagged spans, else (six times in ten: not at all)
  // among all, one draw per span looked at.
  const Span* chosen = nullptr;
  int seen = 0;
  for (int k = 0; k < found; ++k) {
    if (!spans[k].wall) continue;
    ++seen;
    // The kth flagged span replaces the pick with chance 1/k, so each flagged span is equally
    // likely after one pass.
    if (random() * fl(seen) < 1) chosen = &spans[k];
  }
  if (!chosen) {
    if (random() < 0.6f) return;
    // The same 1/(k+1) rule, now over every span found.
    for (int k = 0; k < found; ++k)
      if (random() * fl(k + 1) < 1) chosen = &spans[k];
  }

  Ape a{};
  a.row = chosen->row;
  // Half the time the ape swings right, otherwise left. It starts 6 in from its end tree but no
  // more than 160 beyond the view's edge, so a long span does not spend its run off screen.
  if (random() < 0.5f) {
    a.dir = 1;
    a.x0 = std::max(chosen->startX + 6, b.minX - 160);
    a.length = chosen->endX - 6 - a.x0;
  } else {
    a.dir = -1;
    a.x0 = std::min(chosen->endX - 6, b.maxX + 160);
    a.length = a.x0 - (chosen->startX + 6);
  }
  // A run shorter than 220 units is dropped.
  if (a.length < 220) return;

  int count = 1, kind = 2;
  // 28% of groups are one kind-2 ape. The rest hold 1 + (half the time 1) + (a quarter of the time
  // 1) apes, so 1 to 3, of kind 0 with chance 0.45, otherwise kind 1.
  if (random() >= 0.28f) {
    const float r2 = random(), r3 = random();
    count = 1 + (r2 < 0.5f) + (r3 < 0.25f);
    kind = random() < 0.45f ? 0 : 1;
  }
  float delay = 0;
  for (int k = 0; k < count; ++k) {
    Ape* slot = nullptr;
    for (Ape& s : apes)
      if (!s.active) {
        slot = &s;
        break;
      }
    // With no free slot the member is skipped, and the stagger does not grow.
    if (!slot) continue;
    // Speed follows the group's kind even when this member switches: kind 2 moves at 46, the
    // others at 80..100.
    a.speed = kind == 2 ? 46 : 80 + 20 * random();
    a.kind = kind;
    // From the second member on, three in ten switch between kinds 0 and 1.
    if (k >= 1 && random() < 0.3f) a.kind = 1 - kind;
    a.active = 1;
    a.travelled = 0;
    a.delay = delay;
    *slot = a;
    // Each next member starts 0.8 to 1.6 s after the one before.
    delay += 0.8f + 0.8f * random();
  }
}

void JungleArt::moveBirds(const Ctx& c, float dt) {
  const Renderer::Bounds& b = c.bounds;
  for (Bird& bird : birds) {
    if (!bird.active) continue;
    bird.phase += dt;
    bird.pos += bird.vel * dt;
    const Vec2 p = bird.pos;
    // A bird is dropped once it is 500 units beyond any side of the view.
    if (p.x < b.minX - 500 || p.x > b.maxX + 500 || p.y < b.minY - 500 || p.y > b.maxY + 500) bird.active = 0;
  }
}

void JungleArt::startBirds(const Ctx& c) {
  const Renderer::Bounds& b = c.bounds;
  birdTimer = 6 + 7 * random();
  int kind = 2, count = 1;
  float speed = 165;
  // 65% of flights are a flock of kind 1 (chance 0.45) or kind 0 at speed 240, with 1 to 3 birds
  // because 2.6·r truncates to 0, 1 or 2. Otherwise one kind-2 bird flies at 165.
  if (random() < 0.65f) {
    kind = random() >= 0.55f ? 1 : 0;
    count = static_cast<int>(2.6f * random()) + 1;
    speed = 240;
  }
  const float rDir = random(), rY = random(), rSlope = random();
  const bool right = rDir < 0.5f;
  // The heading is left or right with a vertical slope of −0.3..0.3 before normalising, and it is
  // shared, so a flock flies in parallel.
  const Vec2 heading = unit({right ? 1.0f : -1.0f, -0.3f + 0.6f * rSlope});
  const Vec2 vel = heading * speed;
  // The entry height lies within the view, inset 60 from top and bottom.
  const float y0 = (b.minY + 60) + ((b.maxY - 60) - (b.minY + 60)) * rY;
  for (int i = 0; i < count; ++i) {
    Bird* slot = nullptr;
    for (Bird& s : birds)
      if (!s.active) {
        slot = &s;
        break;
      }
    if (!slot) continue;
    const float off = (30 + 20 * random()) * fl(i);
    // Each bird starts 80 beyond the entry edge, and each later bird a further 30..50 per index
    // back. Heights alternate: bird 1 at y0 − 16, bird 2 at y0 + 32.
    slot->pos = {right ? b.minX - 80 - off : b.maxX + 80 + off, i % 2 == 0 ? y0 + 16 * fl(i) : y0 - 16 * fl(i)};
    slot->phase = 3 * random();
    slot->seed = static_cast<u32>(random() * 1e6f);
    slot->kind = kind;
    slot->vel = vel;
    slot->active = 1;
  }
}

// Butterflies keep near the foliage: a wall, or floor right beside one.
void JungleArt::flutter(const Ctx& c, float dt) {
  for (Butterfly& f : butterflies) {
    if (!f.active) continue;
    f.age += dt;
    // Butterflies live 7 to 14 s, set when they spawn.
    if (f.age > f.life) f.active = 0;
  }
  butterflyTimer -= dt;
  if (butterflyTimer > 0) return;
  // Spawns are tried every 1.2 to 3.5 s.
  butterflyTimer = 1.2f + 2.3f * random();
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  // Up to eight random points in the view, inset 40, are tried. The first point on a wall, or on
  // floor with a wall above, left or right, takes the first free slot, and the search ends there
  // even when every slot is full. If all eight miss, nothing spawns until the timer runs out
  // again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const float rx = random(), ry = random();
    const Vec2 p{b.minX + 40 + (b.maxX - b.minX - 80) * rx, b.minY + 40 + (b.maxY - b.minY - 80) * ry};
    const int col = zor::tileOf(p.x), row = zor::tileOf(p.y);
    if (!m.inside(col, row)) continue;
    const zor::Tile t = m.tiles[m.index(col, row)];
    const bool nearWall = m.tileAt(col, row - 1) == zor::Tile::Wall || m.tileAt(col - 1, row) == zor::Tile::Wall ||
                          m.tileAt(col + 1, row) == zor::Tile::Wall;
    if (!(t == zor::Tile::Wall || (t == zor::Tile::Floor && nearWall))) continue;
    for (Butterfly& f : butterflies) {
      if (f.active) continue;
      f.life = 7 + 7 * random();
      f.age = 0;
      f.pos = p;
      const float ra = random(), rb = random();
      f.variant = static_cast<std::int32_t>(4 * ra);
      f.seed = static_cast<u32>(1e6f * rb);
      f.active = 1;
      break;
    }
    return;
  }
}

void JungleArt::dropLeaves(const Ctx& c, float dt) {
  for (FallingLeaf& l : leaves) {
    if (!l.active) continue;
    l.age += dt;
    // A leaf falls at 22..34 units a second from 110..170, so one at 140 falling at 28 lands after
    // 5 s. It then lies for 2.5 s before its slot frees.
    if (l.height > 0) {
      l.height -= l.fallSpeed * dt;
    } else {
      l.landed += dt;
      if (l.landed > 2.5f) l.active = 0;
    }
  }
  leafTimer -= dt;
  if (leafTimer > 0) return;
  // One new leaf every 0.4 to 1.0 s goes into the first free slot; none is added while all slots
  // are active.
  leafTimer = 0.4f + 0.6f * random();
  for (FallingLeaf& l : leaves) {
    if (l.active) continue;
    const Renderer::Bounds& b = c.bounds;
    const float rx = random(), ry = random(), rh = random(), rs = random();
    l.pos = {b.minX + (b.maxX - b.minX) * rx, b.minY + (b.maxY - b.minY) * ry};
    l.height = 110 + 60 * rh;
    l.fallSpeed = 22 + 12 * rs;
    l.age = 0;
    l.landed = 0;
    l.seed = static_cast<u32>(1e6f * random());
    l.active = 1;
    return;
  }
}

}  // namespace art

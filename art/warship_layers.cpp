// The Warship's layers over the tiles: on the ground the railing along the
// hull's outline, the ship's side with its portholes and the deck fittings
// (turrets tracking the enemy, flak guns tracking aircraft); overhead the
// water columns of splashes, smoke, aircraft, gulls, tracers and flashes.
#include <algorithm>
#include <cmath>

#include "art/warship_internal.h"

namespace art {

using namespace warship;

namespace {

// Screen up: posts and rails stand this way from the deck edge.
constexpr Vec2 kUp{0, -1};
constexpr gfx::Color kRail = 0xffdddad5;
constexpr gfx::Color kSeaShadow = 0xff33210a;
// The light falls towards (0.6, 0.8): a shadow moves this far per unit of height.
constexpr Vec2 kShadowStep{0.45f, 0.6f};

// Black at alpha a, the colour of the drop shadows here.
gfx::Color shade(float a) { return gfx::alpha(kBlack, a); }

// One deck-edge segment from a to b: a shadow line, a mid rail 3.5 units up, posts at both ends
// and the middle, and a top rail 7 up.
void railing(Vec2 a, Vec2 b) {
  const Vec2 m = (a + b) * 0.5f;
  gfx::line(a, b, 2, shade(0.3f));
  gfx::line(a + kUp * 3.5f, b + kUp * 3.5f, 1, gfx::alpha(kRail, 0.7f));
  for (const Vec2 p : {a, m, b}) gfx::line(p, p + kUp * 7, 1.6f, kRail);
  gfx::line(a + kUp * 7, b + kUp * 7, 1.8f, kRail);
}

// Where the deck edge runs roughly level above the sea: portholes and rust.
void shipSide(int col, int row, float top, float bottom, unsigned seed) {
  // Interpolates linearly between the averaged top and bottom corner values. With top 1.2 and
  // bottom 2.0, the edge lies (1.6 - 1.2) × 40 / 0.8 = 20 units down the cell. ground calls this
  // only with top < kDeckEdge <= bottom, so the divisor is positive.
  const float edge = fl(row) * 40 + (kDeckEdge - top) * 40 / (bottom - top);
  const unsigned h = gfx::hash2(col, row, seed ^ 0x5cb);
  // One cell in three gets a rust streak, 6 to 29 units across by hash bits.
  if (h % 3 == 0)
    gfx::gradientV(fl(col) * 40 + 6 + fu((h >> 4) % 24), edge + 2, 2.5f, 20, gfx::alpha(0xff2c4a7a, 0.55f),
                   gfx::alpha(0xff2c4a7a, 0));
  const Vec2 p{fl(col) * 40 + 20, edge + 12};
  gfx::circle(p, 3.6f, 0xff48413a);
  gfx::circle(p, 2.5f, 0xff2c2215);
  gfx::circle(p - Vec2{0.8f, 0.8f}, 0.8f, gfx::alpha(kWhite, 0.6f));
}

// u points along the barrels, which reach 31 units out, and p is the sideways axis.
void gunTurret(Vec2 c, float a) {
  const Vec2 u = dirOf(a), p{-u.y, u.x};
  gfx::circle(c + Vec2{2, 3}, 16, shade(0.25f));
  gfx::circle(c, 15, 0xff37322c);
  for (const float s : {-4.5f, 4.5f}) {
    gfx::line(c + u * 10 + p * s, c + u * 31 + p * s, 3.2f, 0xff423c35);
    gfx::circle(c + u * 12 + p * s, 2.6f, 0xff332f2a);
  }
  gfx::circle(c - u * 7, 11, 0xff7e746a);
  gfx::box(c, 18, 22, a, 0xff7e746a);
  gfx::box(c + u * 7, 5, 21, a, 0xff9f958b);
  gfx::box(c - u * 3 - p * 3, 14, 4, a, 0xff91877d);
  gfx::box(c - u * 5 + p * 6, 8, 5, a, 0xff62584e);
  gfx::box(c - u * 5 - p * 8.5f, 6, 4, a, 0xff62584e);
}

void flakGun(Vec2 c, float a) {
  const Vec2 u = dirOf(a), p{-u.y, u.x};
  gfx::circle(c + Vec2{2, 3}, 15, shade(0.28f));
  gfx::circle(c, 14.5f, 0xff7e756c);
  gfx::circle(c, 11.5f, 0xff37322c);
  for (int k = 0; k < 5; ++k) {
    // Five ammo marks about 2π/5 apart around the ring.
    const float th = 0.4f + 1.256f * fl(k);
    gfx::box(c + dirOf(th) * 9, 4, 2.2f, th + zor::kPi / 2, 0xff48a5c9);
  }
  gfx::box(c, 9, 10, a, 0xff6e655c);
  for (const float s : {-2.6f, 2.6f}) {
    gfx::line(c + p * s, c + u * 20 + p * s, 2, 0xff3d3730);
    gfx::circle(c + u * 20 + p * s, 1.5f, 0xff3d3730);
  }
}

void ventilator(Vec2 c) {
  gfx::circle(c + Vec2{2, 3}, 11, shade(0.25f));
  gfx::circle(c, 10, 0xff7d746b);
  gfx::circle({c.x + 2.5f, c.y}, 7, 0xff25211c);
  gfx::ringArc(c, 8, 10, 180, 300, 0xff9e958c);
}

void liferafts(Vec2 c, Vec2 n) {
  // A tie between the normal's components counts as horizontal, so the rafts stand upright.
  if (std::fabs(n.y) <= std::fabs(n.x)) {  // upright, side by side
    for (const float x : {c.x - 11.5f, c.x + 1.5f}) {
      gfx::rect(x + 2, c.y - 10, 10, 26, shade(0.25f));
      gfx::gradientH(x, c.y - 11, 10, 22, 0xffe1e7e6, 0xff8a918e);
      gfx::circle({x + 5, c.y - 11}, 5, 0xffcbd2d0);
      gfx::circle({x + 5, c.y + 11}, 5, 0xffa4aca9);
      gfx::rect(x, c.y - 6, 10, 2, 0xff3e3933);
      gfx::rect(x, c.y + 4, 10, 2, 0xff3e3933);
    }
    return;
  }
  for (const float y : {c.y - 11.5f, c.y + 1.5f}) {  // level, one above the other
    gfx::rect(c.x - 12, y + 3, 26, 10, shade(0.25f));
    gfx::gradientV(c.x - 11, y, 22, 10, 0xffe1e7e6, 0xff8a918e);
    gfx::circle({c.x - 11, y + 5}, 5, 0xffafb7b4);
    gfx::circle({c.x + 11, y + 5}, 5, 0xffc3cac8);
    gfx::rect(c.x - 6, y, 2, 10, 0xff3e3933);
    gfx::rect(c.x + 4, y, 2, 10, 0xff3e3933);
  }
}

void ammoBox(Vec2 c) {
  gfx::rect(c.x - 11, c.y - 8, 24, 18, shade(0.25f));
  gfx::rect(c.x - 12, c.y - 9, 24, 17, 0xff3c6056);
  gfx::rect(c.x - 12, c.y - 9, 24, 2, 0xff4e7b70);
  gfx::rect(c.x - 12, c.y - 1, 24, 3, 0xff3cb8e0);
}

void lifeboat(Vec2 c, Vec2 n) {
  // v runs along the boat: horizontal when the normal is mostly vertical, straight up otherwise,
  // so the boat lies along the deck edge. q crosses it for the two davits.
  const Vec2 v = std::fabs(n.y) > std::fabs(n.x) ? Vec2{1, 0} : Vec2{0, -1};
  const float b = std::atan2(v.y, v.x);
  const Vec2 q{-v.y, v.x};
  gfx::box(c + Vec2{2, 3}, 30, 15, b, shade(0.3f));
  gfx::box(c - v * 2, 26, 14, b, 0xffd0cdc9);
  gfx::tri(c + v * 11 + q * 7, c + v * 19, c + v * 11 - q * 7, 0xffd0cdc9);
  gfx::circle(c - v * 15, 7, 0xffd0cdc9);
  gfx::box(c - v * 2, 24, 9, b, 0xff66786e);
  gfx::tri(c + v * 10 + q * 4.5f, c + v * 15, c + v * 10 - q * 4.5f, 0xff66786e);
  gfx::box(c - v * 2, 24, 1.2f, b, 0xff54635a);
  for (const Vec2 d : {c - v * 12, c + v * 10}) {
    gfx::line(d - q * 11, d + q * 11, 2.2f, 0xff39342e);
    gfx::circle(d - q * 11, 2.2f, 0xff39342e);
  }
}

void grille(Vec2 c) {
  gfx::rect(c.x - 13, c.y - 9, 26, 20, shade(0.25f));
  gfx::rect(c.x - 14, c.y - 10, 4, 20, 0xff6b635a);
  gfx::rect(c.x + 10, c.y - 10, 4, 20, 0xff6b635a);
  gfx::gradientV(c.x - 10, c.y - 8, 20, 16, 0xff9a948c, 0xff46413a);
  for (int k = 0; k < 6; ++k) gfx::rect(c.x - 9 + 3.4f * fl(k), c.y - 8, 1, 16, gfx::alpha(0xff2c2823, 0.6f));
}

void casings(Vec2 c, unsigned h) {
  // For casing k, hash bits from kShift[k][0] give dx in [-11, 10] and bits from kShift[k][1] give
  // dy in [-9, 8], so the pile is the same every frame.
  constexpr unsigned kShift[6][2] = {{0, 1}, {3, 5}, {6, 9}, {9, 13}, {12, 17}, {15, 21}};
  gfx::circle(c, 11, shade(0.2f));
  for (int k = 0; k < 6; ++k) {
    const float dx = fu((h >> kShift[k][0]) % 22) - 11, dy = fu((h >> kShift[k][1]) % 18) - 9;
    gfx::box(c + Vec2{dx, dy}, 6, 2.2f, 1.1f * fl(k), 0xff48a5c9);
  }
}

}  // namespace

// Kinds outside 1–9 draw nothing. n is the outward normal that orients the turrets, rafts and
// boat.
void WarshipArt::fitting(const Ctx& c, int col, int row, int kind, unsigned h) const {
  const Vec2 centre{fl(col) * 40 + 20, fl(row) * 40 + 20};
  const Vec2 n = outward(col, row);
  const float t = c.time;
  switch (kind) {
    case 1: {
      // Uses the same target choice and idle sweep as deckGunShot, with h in place of the mount's
      // hash.
      const Ship* target = gunTarget(ships, centre, n);
      const float a = target ? std::atan2(target->pos.y - centre.y, target->pos.x - centre.x)
                             : std::atan2(n.y, n.x) + 0.4f * std::sin(fu(h % 13) + 0.21f * t);
      gunTurret(centre, a);
      break;
    }
    case 2: {
      // Tracks the first plane within 1100 units, as flakBurst does.
      float a = std::atan2(n.y, n.x) + 0.7f * std::sin(fu(h % 17) + 0.5f * t);
      for (const Plane& p : planes) {
        if (zor::distSq(p.pos, centre) >= 1210000) continue;
        a = std::atan2(p.pos.y - centre.y, p.pos.x - centre.x);
        break;
      }
      flakGun(centre, a);
      break;
    }
    case 3: ventilator(centre); break;
    case 4: bollards(centre, h, false); break;
    case 5: liferafts(centre, n); break;
    case 6: ammoBox(centre); break;
    case 7: lifeboat(centre, n); break;
    case 8: grille(centre); break;
    case 9: casings(centre, h); break;
    default: break;
  }
}

// For each visible Void cell, reads the field at its four corners. Cells wholly on the sea side
// are skipped, cells wholly on deck may take a fitting, and cells the deck edge crosses get the
// ship's side and the railing.
void WarshipArt::ground(const Ctx& c) const {
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  for (int row = b.y0; row <= b.y1; ++row) {
    for (int col = b.x0; col <= b.x1; ++col) {
      if (!openCell(m, col, row)) continue;
      const float lt = corner(col, row), rt = corner(col + 1, row), rb = corner(col + 1, row + 1),
                  lb = corner(col, row + 1);
      const float lo = std::min({lt, rt, rb, lb, 99.0f}), hi = std::max({lt, rt, rb, lb, 0.0f});
      if (lo >= kDeckEdge) continue;
      if (hi < kDeckEdge) {
        // Fittings sit only where every corner is below 1.3, clear of the 1.6 edge.
        if (hi >= 1.3f) continue;
        const unsigned h = gfx::hash2(col, row, m.seed ^ 0xf17);
        const int kind = fittingKind(h);
        if (kind != 0 && !fittingBlocked(col, row, m.seed)) fitting(c, col, row, kind, h);
        continue;
      }
      const float top = (lt + rt) / 2, bottom = (lb + rb) / 2;
      // The side shows only where the deck is above and the sea below, and the edge runs roughly
      // level, with each horizontal corner pair within 0.4.
      if (top < kDeckEdge && bottom >= kDeckEdge && std::fabs(rt - lt) <= 0.4f && std::fabs(rb - lb) <= 0.4f)
        shipSide(col, row, top, bottom, m.seed);
      // Marching squares on the deck edge: top, right, bottom, left.
      const float x = fl(col) * 40, y = fl(row) * 40;
      Vec2 p[4];
      int n = 0;
      // at is the fraction from the first corner, e.g. 1.2 and 2.0 give 0.5. The corners are
      // walked clockwise, so the bottom and left edges measure back from their far ends.
      auto cross = [&](float a, float z) { return (a < kDeckEdge) != (z < kDeckEdge); };
      auto at = [&](float a, float z) { return (kDeckEdge - a) / (z - a); };
      if (cross(lt, rt)) p[n++] = {x + 40 * at(lt, rt), y};
      if (cross(rt, rb)) p[n++] = {x + 40, y + 40 * at(rt, rb)};
      if (cross(rb, lb)) p[n++] = {x + 40 - 40 * at(rb, lb), y + 40};
      if (cross(lb, lt)) p[n++] = {x, y + 40 - 40 * at(lb, lt)};
      // Two crossings make one rail. Four, a saddle, make two, paired in walk order.
      if (n >= 2) railing(p[0], p[1]);
      if (n == 4) railing(p[2], p[3]);
    }
  }
}

void WarshipArt::overhead(const Ctx& c) const {
  const zor::Map& m = *c.map;
  const Renderer::Bounds& b = c.bounds;
  const float t = c.time;

  for (const Splash& s : splashes) {
    if (!inView(b, s.pos, 160)) continue;
    const float a = s.age, sz = s.size;
    // A splash rises over its first 0.4 s and fades from 0.7 to 2.3 s, so it is not drawn after
    // 2.3 s. Hashing its rounded position keeps its look fixed from frame to frame.
    const float fade = std::clamp((a - 0.7f) / 1.6f, 0.0f, 1.0f);
    if (fade >= 1) continue;
    const float up = 1 - std::clamp(a / 0.4f, 0.0f, 1.0f);
    const float rise = 1 - up * up, vis = 1 - fade * fade;
    const unsigned h = gfx::hash2(static_cast<int>(s.pos.x), static_cast<int>(s.pos.y), 0x5a1);
    // rise eases out as 1 - up²: at age 0.2, up is 0.5 and rise 0.75. With size 1 and h % 30 = 10,
    // the column is 0.75 × 82 = 61.5 high.
    const float height = (1 - 0.6f * fade) * rise * sz * fu(h % 30 + 72);
    const float w = (0.5f * rise + 0.5f) * (10 * fade + 6) * sz * (height / 240 + 1);
    // The column's shadow on the water.
    const gfx::Color c1 = gfx::alpha(kSeaShadow, 0.26f * vis), c2 = gfx::alpha(kSeaShadow, 0.08f * vis);
    // The shadow quad runs from the foot to height × kShadowStep away. q is perpendicular to the
    // light. The quad widens from w to 2.2 w, darkest at its far end.
    const Vec2 top = s.pos + kShadowStep * height, q{-0.8f, 0.6f};
    const Vec2 b1 = s.pos + q * (0.5f * w), b2 = s.pos - q * (0.5f * w);
    const Vec2 t1 = top + q * (1.1f * w), t2 = top - q * (1.1f * w);
    gfx::tri(b1, c2, t1, c1, t2, c1);
    gfx::tri(b1, c2, t2, c1, b2, c2);
    gfx::circle(top, 1.1f * w, c1);
    // spread eases from 0 to 1 over 1.2 s, pushing a ring of 16 foam blobs outwards as they shrink
    // and fade.
    const float spread = 1 - (1 - std::clamp(a / 1.2f, 0.0f, 1.0f)) * (1 - std::clamp(a / 1.2f, 0.0f, 1.0f));
    for (unsigned i = 0; i < 16; ++i) {
      // A 3-bit jitter, 0 to 0.2625.
      const float j = fu((h >> (3 * (i % 8) + 2)) & 7) * 0.0375f;
      const float angle = kTwoPi * fu(i) / 16 + fu((h >> 3) & 15) * 0.1f;
      gfx::circle(s.pos + dirOf(angle) * ((32 * spread + 9) * sz * (j + 0.85f)), (3 * (1 - spread) + 2.5f) * sz,
                  gfx::alpha(kFoam, 0.6f * (1 - spread)));
    }
    gfx::glow(s.pos, 12 * sz + 2.6f * w, gfx::alpha(kFoam, 0.3f * vis));
    gfx::circle(s.pos, 1.25f * w, gfx::alpha(0xffd8c6a9, 0.75f * vis));
    const float m0 = fu((h >> 5) % 9);
    for (int k = 0; k < 9; ++k) {
      const float phi = 0.3f * m0 + fl(k) * kTwoPi / 9;
      gfx::circle(s.pos + dirOf(phi) * ((0.55f * fade + 0.6f) * w), (0.5f - 0.18f * fade) * w,
                  gfx::alpha(kFoam, 0.85f * vis));
    }
    gfx::circle(s.pos, 0.8f * (1 - fade) * w, gfx::alpha(kFoam, 0.9f * vis));
    gfx::circle(s.pos - Vec2{1, 1} * (0.3f * w), 0.4f * (1 - 0.6f * fade) * w, gfx::alpha(kWhite, 0.6f * vis));
    const float g = std::clamp(a - 0.15f, 0.0f, 3.0f);
    for (unsigned i = 0; i < 14; ++i) {
      // Each drop follows a ballistic height from 0.15 s on and is skipped once z reaches zero.
      // Its shadow sits z × kShadowStep away.
      const float z = g * fu((h >> (i + 3)) % 40 + 15) + 60 * sz - 50 * g * g;
      if (z <= 0) continue;
      const float angle = fu((h >> (2 * i)) & 63) * kTwoPi / 64;
      const float dist = g * sz * fu((h >> (2 * i + 1)) % 30 + 14) + 0.6f * w;
      const Vec2 p = s.pos + dirOf(angle) * dist;
      const float rd = sz * (fu((h >> i) % 3) * 0.5f + 1.4f) * (z / 240 + 1);
      gfx::circle(p + kShadowStep * z, rd, gfx::alpha(kSeaShadow, 0.2f * vis));
      gfx::circle(p, rd, gfx::alpha(kFoam, 0.8f * vis));
    }
  }

  for (const Puff& p : puffs) {
    if (!inView(b, p.pos, 90)) continue;
    // Alpha ramps up over the first 1/6 s, then falls linearly with age. The radius grows from 0.6
    // to 2.3 times size along 1 - u².
    const float k = p.age / p.life, u = 1 - std::clamp(k, 0.0f, 1.0f);
    float a = std::min(6 * p.age, 1.0f) * p.alpha * (1 - k);
    // Uses the same Void-cell test as the rest of the file.
    if (!onOpenWater(m, p.pos)) a *= 0.3f;  // smoke over the rooms is faint
    const float r = p.size * ((1 - u * u) * 1.7f + 0.6f);
    for (int i = 0; i < 3; ++i) {
      // Three lobes 2.1 rad apart turn with age; 7 × life gives each puff its own start angle.
      const float psi = 1.5f * k + 7 * p.life + 2.1f * fl(i);
      gfx::circle(p.pos + dirOf(psi) * (0.45f * r), 0.72f * r, gfx::alpha(p.colour, 0.55f * a));
    }
    gfx::circle(p.pos + Vec2{-0.2f * r, -0.25f * r}, 0.45f * r, gfx::alpha(gfx::scale(p.colour, 1.15f), 0.35f * a));
  }

  for (const Plane& p : planes) {
    if (!inView(b, p.pos, 120)) continue;
    // Aircraft fade in from field 1.2 to 2.4 and are skipped at 1.2 or less.
    const float v = std::clamp((fieldAt(p.pos) - 1.2f) / 1.2f, 0.0f, 1.0f);
    if (v <= 0) continue;
    const Vec2 d = unit(p.vel), e{-d.y, d.x};
    const float angle = std::atan2(d.y, d.x);
    const gfx::Color col = gfx::alpha(0xff3a3530, v);
    auto aircraft = [&](Vec2 at) {
      gfx::box(at, 17, 3.2f, angle, col);
      gfx::box(at + d * 2, 4.5f, 26, angle, col);
      gfx::box(at - d * 7.5f, 2.5f, 9, angle, col);
      gfx::circle(at + d * 3.5f - e * 6, 1.8f, col);
      gfx::circle(at + d * 3.5f + e * 6, 1.8f, col);
    };
    aircraft(p.pos);
    // A vee: the second aircraft flies 30 back and 32 to one side, the third mirrors it. Spawned
    // counts stop at 3.
    if (p.count >= 2) aircraft(p.pos - d * 30 + e * 32);
    for (int k = 3; k <= p.count; ++k) aircraft(p.pos - d * 30 - e * 32);
  }

  for (const Gull& g : gulls) {
    if (!inView(b, g.pos, 40)) continue;
    const Vec2 hd = dirOf(g.heading), sd{std::sin(g.heading), -std::cos(g.heading)};
    const float sz = g.size;
    const float beat = g.phase + 0.35f * t;
    float span = 10 * sz, bend = 0;
    // beat gains 0.35 a second, so wings flap for 40% of a 2.86 s cycle, about 1.14 s, and hold a
    // glide span of 10 × size otherwise.
    if (beat - std::floor(beat) < 0.4f) {
      const float flap = 20 * g.phase + 12 * t;
      span = 10 * sz * (0.74f + 0.26f * std::cos(flap));
      bend = 1.6f * sz * std::sin(flap);
    }
    // The shadow sits 60 × kShadowStep away and shows only over open water.
    const Vec2 q = g.pos + Vec2{27, 36};
    if (onOpenWater(m, q)) {
      gfx::line(q + sd * span, q, 2, shade(0.14f));
      gfx::line(q, q - sd * span, 2, shade(0.14f));
    }
    for (const float side : {1.0f, -1.0f}) {
      const Vec2 elbow = g.pos + sd * (0.5f * span * side) + hd * (1.5f + 0.5f * bend);
      const Vec2 tip = g.pos + sd * (span * side) - hd * (2.5f - bend);
      gfx::line(g.pos, elbow, 2.2f, 0xfff5f4f2);
      gfx::line(elbow, tip, 1.8f, 0xffe8e6e2);
      // Darkens the last 40% of each wing as the tip.
      gfx::line(elbow + (tip - elbow) * 0.6f, tip, 1.8f, 0xff423e3a);
    }
    gfx::box(g.pos, 7 * sz, 2.6f * sz, g.heading, 0xfff7f6f4);
    gfx::circle(g.pos + hd * (4 * sz), 1.5f * sz, 0xfff7f6f4);
    gfx::circle(g.pos + hd * (5.6f * sz), 0.7f, 0xff3cb8e0);
  }

  gfx::beginBlend(gfx::Blend::Additive);
  for (const Tracer& tr : tracers) {
    // 400 is 20 squared: a tracer stays hidden until it clears the barrel, then draws an 18-unit
    // streak fading as 1 - k².
    if (zor::distSq(tr.pos, tr.origin) < 400) continue;  // hidden by the muzzle
    const Vec2 d = unit(tr.vel) * 18;
    const float k = tr.age / tr.life;
    gfx::line(tr.pos - d, tr.pos, 1.8f, gfx::alpha(0xff4a8aff, 0.9f * (1 - k * k)));
  }
  for (const Flash& f : flashes) {
    const float k = f.age / f.life;
    // The glow spans 44 × size; the core shrinks to half its radius over the flash's life.
    gfx::glow(f.pos, 44 * f.size, gfx::alpha(0xff9ad9ff, 0.85f * (1 - k)));
    gfx::circle(f.pos, 8 * f.size * (1 - 0.5f * k), gfx::alpha(0xffd6f3ff, 1 - k));
  }
  gfx::endBlend();
}

}  // namespace art

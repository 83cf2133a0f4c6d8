// The dangers of a level: timed hazard zones (blast markers, energy drains,
// thrown grenades), mines, fire and gas filling a room, and bullets in
// flight. Every look is a function of the snapshot record and the clock.
#include <algorithm>
#include <cmath>
#include <string>

#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

constexpr gfx::Color kBlack = 0xff000000;
constexpr gfx::Color kWhite = 0xffffffff;
constexpr gfx::Color kDrain = 0xffff6cb5;
constexpr gfx::Color kBlast = 0xff4040ff;
constexpr gfx::Color kGrenade = 0xff3d9aff;
constexpr gfx::Color kMineLamp = 0xff303bff;
constexpr float kPi = 3.14159265358979f;

float frac(float v) { return v - std::trunc(v); }

// 0 when the fuse is lit, 1 when it goes off; a timer at or below 0 is done.
float progress(float timer, float duration) {
  if (timer < 0) return 1;
  // A timer of 3 in a 4-second fuse gives 0.25; a duration of 0 counts as 0.01 s.
  return 1 - std::min(timer / std::max(duration, 0.01f), 1.0f);
}

void energyDrain(const zor::SnapHazard& h, float p, float t) {
  static const std::string kLabel = "ENERGY DRAIN";
  const zor::Vec2 c = h.pos;
  const float r = h.radius;
  gfx::circle(c, r, gfx::alpha(kDrain, 0.05f + 0.06f * p));
  gfx::ring(c, r, 4, gfx::alpha(kDrain, 0.55f + 0.35f * std::sin(14 * t)));
  // The white ring closes from the rim to the centre as the fuse burns.
  gfx::ring(c, (1 - p) * r, 3, gfx::alpha(kWhite, 0.25f + 0.5f * p));
  // Streaks drawn inward; the whole fan turns slowly.
  for (int i = 0; i < 24; ++i) {
    // Twenty-four streaks 15 degrees apart; the fan turns 0.6 rad a second.
    const float a = 2 * kPi * i / 24 + 0.6f * t;
    // Each streak slides from the rim to 0.75 r, then jumps back; 0.37 × i staggers them.
    const float d = r * (1 - 0.25f * frac(1.5f * t + 0.37f * i));
    const zor::Vec2 dir{std::cos(a), std::sin(a)};
    gfx::line(c + dir * d, c + dir * (d - 26), 2, gfx::alpha(kDrain, 0.5f));
  }
  // The label sits inside the circle, 30 units above its bottom edge.
  gfx::textCenteredShadow(kLabel, c.x, c.y + r - 30, 12, gfx::alpha(kDrain, 0.9f));
}

// The grenade lands in the first quarter of its fuse; its lamp blinks
// faster as the fuse burns.
void grenade(const Renderer& renderer, const zor::SnapHazard& h, float p, float t) {
  const zor::Vec2 c = h.pos;
  const float r = h.radius, x = c.x, y = c.y;
  // q reaches 1 at p = 0.25, when the grenade has landed.
  const float q = p < 0 ? 0.0f : std::min(4 * p, 1.0f);
  // The lamp is on half of the time, blinking at an angular rate that rises from 12 to 42.
  const float blink = std::sin((12 + 30 * p) * t) > 0 ? 1.0f : 0.4f;
  gfx::circle(c, r, gfx::alpha(kGrenade, 0.05f + 0.07f * p));
  gfx::ring(c, r, 2, gfx::alpha(kGrenade, (0.25f + 0.35f * p) * blink));
  gfx::ring(c, (1 - p) * r + 8, 1.5f, gfx::alpha(kWhite, 0.3f * p));
  // An arc that is 0 at q = 0 and q = 1; at q = 0.5 it lifts the body 13 units toward -y, while
  // the shadow stays at +6.
  const float hop = -26 * (1 - q) * std::sin(kPi * q);
  gfx::circle({x, y + 6}, 7, gfx::alpha(kBlack, 0.35f));
  const zor::Vec2 g{x, y + hop};
  gfx::circle(g, 7, 0xff223a2b);
  gfx::circle(g, 5.5f, 0xff3a7055);
  gfx::rect(x - 2, y + hop - 9.5f, 4, 4, 0xffb0a39a);
  gfx::circle({x, y + hop - 1}, 1.8f, gfx::alpha(0xff3d4aff, blink));
  renderer.glowLater(g, 22, gfx::alpha(0xff3d4aff, 0.4f * blink));
}

void blastMarker(const zor::SnapHazard& h, float p, float t) {
  const zor::Vec2 c = h.pos;
  const float r = h.radius;
  gfx::circle(c, r, gfx::alpha(kBlast, 0.1f));
  // The inner disc fills out to the full radius as p reaches 1.
  gfx::circle(c, p * r, gfx::alpha(kBlast, 0.22f + 0.2f * p));
  // Pulse rate is 30 × p, so at p = 0 the ring holds steady at 0.6.
  gfx::ring(c, r, 3, gfx::alpha(kBlast, 0.6f + 0.4f * std::sin(30 * t * p)));
  gfx::line({c.x - 10, c.y}, {c.x + 10, c.y}, 2, gfx::alpha(kBlast, 0.8f));
  gfx::line({c.x, c.y - 10}, {c.x, c.y + 10}, 2, gfx::alpha(kBlast, 0.8f));
}

// An idle mine winks briefly every 1.33 s, a triggered one ten times a second.
bool mineLit(const zor::SnapMine& m, float t) {
  // An idle mine has a 1.33 s period and is lit for 16 % of it; a triggered one has a 0.1 s period
  // and is lit for half. 0.37 × number keeps mines out of step.
  const float f = frac(t * (m.triggered ? 10.0f : 0.75f) + 0.37f * m.number);
  return f < (m.triggered ? 0.5f : 0.16f);
}

// One fire or gas over the visible cells of its room that it has reached.
void roomHazard(const zor::Map& map, const zor::SnapRoomHazard& h, const Renderer::Bounds& view, float t, bool above) {
  // The caller has already checked h.room against the room count.
  const zor::Room& room = map.rooms[h.room];
  // Clips the room's inclusive tile span to the visible tile range.
  const int c0 = std::max(view.x0, room.x), c1 = std::min(view.x1, room.x + room.w - 1);
  const int r0 = std::max(view.y0, room.y), r1 = std::min(view.y1, room.y + room.h - 1);
  if (c0 > c1 || r0 > r1) return;
  // Fades in over the first quarter second and out over the last 1.3.
  const float in = std::clamp(4 * h.elapsed, 0.0f, 1.0f), out = std::clamp((h.duration - h.elapsed) / 1.3f, 0.0f, 1.0f);
  const float i = in * out;
  // Radius reached: 70 at the start plus 380 a second, so 830 after 2 s.
  const float spread = 70 + 380 * h.elapsed;
  const bool fire = h.kind == 1;
  for (int row = r0; row <= r1; ++row)
    for (int col = c0; col <= c1; ++col) {
      const zor::Tile tile = map.tileAt(col, row);
      if (tile != zor::Tile::Floor && tile != zor::Tile::Water) continue;
      const float cx = 40.0f * col + 20, cy = 40.0f * row + 20;
      // Written as a negated <= so that a NaN distance also skips the cell.
      if (!(zor::length(zor::Vec2{cx, cy} - h.pos) <= spread)) continue;
      // A fixed per-cell hash keeps each cell's look steady and gives it a phase offset from 0 to
      // 6.27.
      const unsigned hash = gfx::hash2(col, row, 99);
      const float phi = (fire ? 9.0f : 1.6f) * t + static_cast<float>(hash % 628) * 0.01f;
      // Fire below the figures: floor tint and scorch; gas below: plain tint; fire above: flames
      // and glow; gas above: drifting clouds.
      if (!above && fire) {
        gfx::rect(40.0f * col, 40.0f * row, 40, 40, gfx::alpha(0xff1f5aff, i * (0.2f + 0.08f * std::sin(phi))));
        gfx::circle({cx + static_cast<float>(hash % 13) - 6, cy + static_cast<float>((hash >> 4) % 13) - 6}, 9,
                    gfx::alpha(0xff050a1a, 0.35f * i));
      } else if (!above) {
        gfx::rect(40.0f * col, 40.0f * row, 40, 40, gfx::alpha(0xff2a9a4e, 0.13f * i));
      } else if (fire) {
        // Bit 5 of the hash picks one or two flames.
        const int flames = (hash >> 5) & 1 ? 2 : 1;
        for (int k = 0; k < flames; ++k) {
          // Bits 8 and up, or 13 and up, give l from 0 to 0.99; a larger l puts the flame higher
          // in the cell and makes it wider and taller.
          const float l = static_cast<float>((hash >> (k ? 13 : 8)) % 100) * 0.01f;
          const float o1 = k ? 2.0f : 0.0f, o2 = k ? 1.9f : 0.0f;
          const float x = cx + 26 * (l - 0.5f) + 2.5f * std::sin(0.6f * phi + o1), y = cy + 14 - 20 * l;
          const float n = 4 + 5 * l, m = (2 + 4 * l) * std::sin(1.3f * phi + 6 * l);
          // ht is negative, so flames point toward -y; their height scales from 0.4 to 1 with
          // intensity.
          const float ht = (11 + 24 * l) * (0.65f + 0.35f * std::sin((l + 1) * phi + o2)) * (-0.4f - 0.6f * i);
          gfx::circle({x, y}, 1.05f * n, gfx::alpha(0xff1f5aff, 0.7f * i));
          gfx::tri({x - n, y}, {x + n, y}, {x + m, y + ht}, gfx::alpha(0xff1f6aff, 0.75f * i));
          gfx::circle({x, y - 1}, 0.55f * n, gfx::alpha(0xff8ae3ff, 0.9f * i));
          gfx::tri({x - n / 2, y}, {x + n / 2, y}, {x + 0.6f * m, y + 0.6f * ht}, gfx::alpha(0xff8ae3ff, 0.9f * i));
        }
        gfx::glow({cx, cy}, 34, gfx::alpha(0xff2a7aff, 0.22f * i));
      } else {
        gfx::circle({cx + 11 * std::sin(phi), cy - 8 + 9 * std::cos(0.8f * phi)}, 24 + 6 * std::sin(1.3f * phi),
                    gfx::alpha(0xff4ae07b, 0.11f * i));
        gfx::circle({cx + 11 * std::sin(phi + 2.6f), cy - 8 + 9 * std::cos(0.8f * phi + 1.7f)},
                    24 + 6 * std::sin(1.3f * phi + 1), gfx::alpha(0xff5cf2b6, 0.11f * i));
      }
    }
}

}  // namespace

void Renderer::drawHazard(const zor::SnapHazard& h) {
  const float p = progress(h.fuse, h.fuseTotal);
  // Kind 1 is the drain and kind 2 the grenade; any other kind draws as a blast marker.
  if (h.kind == 1) energyDrain(h, p, time);
  else if (h.kind == 2) grenade(*this, h, p, time);
  else blastMarker(h, p, time);
}

void Renderer::drawMine(const zor::SnapMine& m, bool rings) {
  const bool lit = mineLit(m, time);
  const float x = m.pos.x, y = m.pos.y;
  // The rings pass draws only the blast circle of a triggered mine; the other pass draws the body.
  if (rings) {
    // 100 units: the mine's blast in the world.
    if (!m.triggered) return;
    gfx::circle(m.pos, 100, 0x26303bff);
    gfx::ring(m.pos, 100, 3, lit ? kMineLamp : 0x96303bff);
    if (lit) gfx::glow(m.pos, 34, 0xc8303bff);
    return;
  }
  gfx::circle({x, y + 2.5f}, 11.5f, gfx::alpha(kBlack, 0.4f));
  gfx::circle(m.pos, 10, 0xff312823);
  gfx::circle(m.pos, 8, 0xff50423a);
  // On the diagonals, these factors put each spoke from about 6 to 11.5 units from the centre.
  for (zor::Vec2 d : {zor::Vec2{1, 1}, zor::Vec2{-1, 1}, zor::Vec2{-1, -1}, zor::Vec2{1, -1}})
    gfx::line(m.pos + d * 4.2426f, m.pos + d * 8.1317f, 2.5f, 0xff736259);
  gfx::circle(m.pos, 4.6f, 0xff1d1714);
  if (lit) {
    gfx::circle(m.pos, 3.2f, 0xff3d4aff);
    gfx::glow(m.pos, 15, 0x96303bff);
  } else {
    gfx::circle(m.pos, 3.2f, 0xff14175c);
  }
}

// Only within the hazard's room, only on Floor and Water, only as far as
// it has crept (380 units a second from its point).
void Renderer::drawRoomHazards(const zor::Map& map, const zor::Snapshot& snap, bool above) {
  // Skips the visible() call when there is nothing to draw.
  if (snap.roomHazards.empty()) return;
  const Bounds view = visible();
  // A hazard whose room index is out of range is skipped.
  for (const zor::SnapRoomHazard& h : snap.roomHazards)
    if (h.room < map.rooms.size()) roomHazard(map, h, view, time, above);
}

void Renderer::drawBullet(const zor::SnapBullet& b) {
  const float speed = zor::length(b.vel);
  // A bullet at rest gets a zero direction, so its streaks collapse to a point.
  const zor::Vec2 d = speed > 0.000001f ? b.vel / speed : zor::Vec2{0, 0};
  const zor::Vec2 n{-d.y, d.x}, p = b.pos;
  // Draws a line from back units behind the bullet, along its travel, up to the bullet.
  auto streak = [&](float back, float width, gfx::Color c) { gfx::line(p - d * back, p, width, c); };
  // The modulo maps any kind to one of 11 looks; remainder 10 falls to the default.
  switch (b.kind % 11) {
    case 0:  // RifleRound
      streak(16, 4, 0xa04dc9ff);
      streak(9, 2.5f, kWhite);
      break;
    case 1:  // Pellet
      streak(10, 3, 0xc83d9aff);
      gfx::circle(p, 1.8f, kWhite);
      break;
    case 2:  // SmgRound
      streak(13, 2.5f, 0xc8a8f2ff);
      break;
    case 3:  // Slug
      // Three layered streaks, longest and widest first.
      streak(90, 9, 0x5affa82f);
      streak(70, 5, 0xc8ffe066);
      streak(50, 2, kWhite);
      break;
    case 4:  // Rocket
      gfx::glow(p - d * 10, 22, 0xc83d8aff);
      gfx::line(p - d * 9, p + d * 6, 7, 0xffded3c9);
      gfx::line(p + d * 2, p + d * 7, 7, 0xff4d5aff);
      break;
    case 5:  // PlasmaCell
      gfx::glow(p, 24, 0xaa8aff57);
      gfx::circle(p, 7, 0xff7aff3d);
      gfx::circle(p, 3.5f, kWhite);
      break;
    case 6:  // EnemyShot
      gfx::glow(p, 17, 0xbe365aff);
      gfx::circle(p, 5, 0xff4d7aff);
      gfx::circle(p, 2.5f, 0xffd9f2ff);
      break;
    case 7:  // EnemyBolt
      streak(44, 7, 0x78d24dff);
      streak(30, 3.5f, 0xfff0b8ff);
      break;
    case 8:  // BossOrb
      gfx::glow(p, 26, 0xbe9a3dff);
      gfx::circle(p, 8, 0xffb05cff);
      gfx::circle(p, 4, kWhite);
      break;
    case 9:  // BossShot
      gfx::glow(p, 15, 0xaa4040ff);
      // A diamond 18 units long along the travel and 8 units wide.
      gfx::quad(p + d * 9, p + n * 4, p - d * 9, p - n * 4, 0xff5c6aff);
      gfx::line(p - d * 5, p + d * 5, 2, kWhite);
      break;
    default:  // HealDose
      gfx::glow(p, 16, 0x9684dc3d);
      streak(14, 4, 0x8cb4ff7d);
      gfx::line(p - d * 3, p + d * 3, 2.2f, kWhite);
      gfx::line(p - n * 3, p + n * 3, 2.2f, kWhite);
      break;
  }
}

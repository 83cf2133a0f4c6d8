// Environment events in the world: the air raid, the meteor, the unstable
// portal, the solar flare and the hull breach, below and above the figures,
// and the bubbles of the Reef. Every random layout comes from envRand of the
// event's id, so it stays put from frame to frame and agrees between clients.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/environment.h"
#include "core/rng.h"
#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

constexpr gfx::Color kBlack = 0xff000000;
constexpr gfx::Color kWhite = 0xffffffff;
constexpr gfx::Color kPortal = 0xffcfff6b;
constexpr gfx::Color kBubble = 0xfffff4cf;
// Scales turning rates given in radians per second into the degree angles that gfx::ringArc takes
// in portal.
constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = 180 / kPi;

// Truncates toward zero, so a negative input gives a negative result: frac(-0.3) is -0.3, not 0.7.
float frac(float v) { return v - std::trunc(v); }

// 0 to 1 over the current stage; a duration of 0 counts as 0.01 s.
float progress(const zor::EnvEvent& e) {
  // A negative timer means the stage is over, so it is drawn at full progress.
  if (e.timer < 0) return 1;
  // The stage counts down: a timer of 1.5 s in a 2 s stage gives 1 - 0.75 = 0.25, and a timer
  // above the duration clamps to 0.
  return 1 - std::min(e.timer / std::max(e.duration, 0.01f), 1.0f);
}

zor::Vec2 dirOf(float a) { return {std::cos(a), std::sin(a)}; }

// Room fields are in tiles; multiplying by kTile gives world units.
gfx::RectF roomRect(const zor::Room& r) {
  return {r.x * zor::kTile, r.y * zor::kTile, r.w * zor::kTile, r.h * zor::kTile};
}

// Strict overlap, so a room that only touches the edge of the view does not count.
bool meets(const gfx::RectF& r, const Renderer::Bounds& b) {
  return r.x < b.maxX && r.x + r.w > b.minX && r.y < b.maxY && r.y + r.h > b.minY;
}

// A plus sign centred on c whose arms reach half units each way.
void crossHairs(zor::Vec2 c, float half, float width, gfx::Color col) {
  gfx::line({c.x - half, c.y}, {c.x + half, c.y}, width, col);
  gfx::line({c.x, c.y - half}, {c.x, c.y + half}, width, col);
}

// An alarm over the target room, pulsing faster as the strike nears.
void raidAlarm(const zor::EnvEvent& e, const gfx::RectF& r, float p, float t) {
  // q swings between 0 and 1, and its angular rate rises from 6 at p = 0 to 20 at p = 1.
  const float q = 0.5f + 0.5f * std::sin((6 + 14 * p) * t);
  gfx::rect(r, gfx::alpha(0xff1a2aff, (0.08f + 0.14f * p) * q));
  gfx::rectLines(r, 6, gfx::alpha(0xff2a4aff, 0.4f + 0.5f * q));
  const gfx::Color stripe = gfx::alpha(0xff3dd2ff, 0.35f * q);
  // Warning stripes every 48 units along the top and bottom edges; only each stripe's start is
  // tested, so the last one can reach up to 36 units past the right edge.
  for (float x = r.x; x < r.x + r.w; x += 48) {
    gfx::quad({x, r.y}, {x + 24, r.y}, {x + 36, r.y + 12}, {x + 12, r.y + 12}, stripe);
    const float b = r.y + r.h;
    gfx::quad({x, b - 12}, {x + 24, b - 12}, {x + 36, b}, {x + 12, b}, stripe);
  }
  // Target markers appear only in the second half of the countdown.
  if (p <= 0.5f) return;
  for (std::uint32_t j = 0; j < 7; ++j) {
    // Points lie in the middle 70 % of the room, with keys j and j + 50, so each marker holds
    // still from frame to frame.
    const zor::Vec2 c{r.x + r.w * (0.15f + 0.7f * envRand(e.id, j)), r.y + r.h * (0.15f + 0.7f * envRand(e.id, j + 50))};
    // The ring radius grows from 30 at p = 0.5 to 90 at p = 1.
    gfx::ring(c, 30 + 120 * (p - 0.5f), 3, gfx::alpha(0xff303bff, 0.6f));
    crossHairs(c, 10, 2, gfx::alpha(0xff303bff, 0.8f));
  }
}

// One aircraft at j; u is its unit heading and n the perpendicular, and at(a, b) maps a shape
// point a units along u and b along n.
void jet(zor::Vec2 j, zor::Vec2 u, zor::Vec2 n, float angle, float t) {
  const auto at = [&](float a, float b) { return j + u * a + n * b; };
  // The shadow offset is in world axes and does not turn with the heading.
  gfx::ellipse(j.x + 60, j.y + 90, 70, 40, gfx::alpha(kBlack, 0.22f));
  const zor::Vec2 tail = at(-73.6f, 0);
  // Flame radius flickers between 25.6 and 32.
  const float flame = 32 * (0.8f + 0.2f * std::sin(60 * t));
  gfx::glow(tail + n * 10.24f, flame, 0xc83d9aff);
  gfx::glow(tail - n * 10.24f, flame, 0xc83d9aff);
  const gfx::Color wing = 0xff63554a;
  gfx::tri(at(16, 0), at(-35.2f, 60.8f), at(-48, 0), wing);
  gfx::tri(at(16, 0), at(-35.2f, -60.8f), at(-48, 0), wing);
  gfx::tri(at(-44.8f, 0), at(-67.2f, 28.8f), at(-67.2f, 0), wing);
  gfx::tri(at(-44.8f, 0), at(-67.2f, -28.8f), at(-67.2f, 0), wing);
  gfx::quad(at(76.8f, 0), at(38.4f, 8.96f), at(-70.4f, 12.8f), at(-70.4f, -12.8f), 0xffa6968a);
  gfx::tri(at(76.8f, 0), at(38.4f, -8.96f), at(-70.4f, -12.8f), 0xffa6968a);
  gfx::line(at(70.4f, 0), at(-64, 0), 3.84f, 0xffded3c9);
  gfx::quad(at(48, 0), at(28.8f, 5.12f), at(12.8f, 0), at(28.8f, -5.12f), 0xffa86f2b);
  // The wing lamps are lit for the first 20 % of every half second.
  const bool lit = frac(2 * t) < 0.2f;
  gfx::circle(at(-35.2f, 60.8f), 3.2f, lit ? 0xff8aff57 : 0xff305a1e);
  gfx::circle(at(-35.2f, -60.8f), 3.2f, lit ? 0xff4040ff : 0xff1e1e5a);
  // Three bombs trail behind at 50-unit steps, each shifted 20 more units along world y.
  for (zor::Vec2 bomb : {at(-60, 0), at(-110, 0) + zor::Vec2{0, 20}, at(-160, 0) + zor::Vec2{0, 40}})
    gfx::box(bomb, 14, 6, angle, 0xff3b332e);
}

void raid(const zor::Map& map, const zor::EnvEvent& e, bool above, float p, float t) {
  // An event whose room index is outside the map draws nothing.
  if (e.room < 0 || e.room >= static_cast<int>(map.rooms.size())) return;
  const gfx::RectF r = roomRect(map.rooms[e.room]);
  const zor::Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
  // Stage 0 draws the alarm below the figures and the jets above; stage 1 draws only smoke above.
  if (e.stage == 0 && !above) {
    raidAlarm(e, r, p, t);
  } else if (e.stage == 0 && p > 0.45f) {
    // Two jets cross the room during the last 55 % of the countdown.
    const zor::Vec2 u = dirOf(e.angle), n{-u.y, u.x};
    // As p runs from 0.45 to 1, d sweeps from minus to plus half of (larger side + 1400): for an
    // 800-unit room, from -1100 to 1100, so the jets cross the centre at p = 0.725.
    const float d = ((p - 0.45f) / 0.55f - 0.5f) * (std::max(r.w, r.h) + 1400);
    // Lead jet 110 units to one side; the wingman flies 140 units behind it on the other side.
    jet(c + u * d + n * -110, u, n, e.angle, t);
    jet(c + u * (d - 140) + n * 110, u, n, e.angle, t);
  } else if (e.stage == 1 && above) {
    // The smoke grows, rises and thins out.
    for (std::uint32_t j = 0; j < 10; ++j)
      gfx::circle({r.x + r.w * envRand(e.id, 100 + j), r.y + r.h * envRand(e.id, 200 + j) - 40 * p}, 50 + 50 * p,
                  gfx::alpha(0xff302a2a, 0.45f * (1 - p)));
  }
}

void meteor(const zor::EnvEvent& e, bool above, float p, float t) {
  const zor::Vec2 at = e.pos;
  // Stage 0 draws the target warning below and the falling rock above; stage 1 draws the cooling
  // crater below.
  if (e.stage == 0 && !above) {
    const float q = 0.5f + 0.5f * std::sin((8 + 20 * p) * t);
    gfx::circle(at, 240, gfx::alpha(0xff1a5aff, 0.06f + 0.12f * p));
    // The inner disc fills out to the 240-unit ring as impact nears.
    gfx::circle(at, 240 * p, gfx::alpha(0xff3d8aff, 0.12f + 0.12f * p));
    gfx::ring(at, 240, 4, gfx::alpha(0xff2a6aff, 0.5f + 0.4f * q));
    gfx::ring(at, 120, 2, gfx::alpha(0xff2a6aff, 0.4f));
    crossHairs(at, 24, 3, gfx::alpha(0xff47b3ff, 0.9f));
    // The shadow grows as the rock comes closer.
    gfx::ellipse(at.x, at.y, 6 + 30 * p, 3 + 16 * p, gfx::alpha(kBlack, 0.35f * p));
  } else if (e.stage == 0) {
    // Mostly from the top of the screen, up to 0.8 rad to either side.
    const float th = (envRand(e.id, 7) - 0.5f) * 1.6f - kPi / 2;
    // dirOf already gives a unit vector, so dir is the same direction as off.
    const zor::Vec2 off = dirOf(th) * 1700;
    const zor::Vec2 dir = off / zor::length(off);
    // 1 - p² makes the fall speed up: at p = 0.5 the head is still 1275 units away, and it reaches
    // the target at p = 1.
    const zor::Vec2 head = at + off * (1 - p * p);
    gfx::beginBlend(gfx::Blend::Additive);
    // Ten glows step 26 units back along dir toward where the rock came from, shrinking and fading
    // into a tail.
    for (int k = 0; k < 10; ++k)
      gfx::glow(head + dir * (26.0f * k), (0.6f + 0.6f * p) * (40 - 3.0f * k), gfx::alpha(0xff2a7aff, 0.55f * (1 - k / 10.0f)));
    gfx::glow(head, 90, 0xa047b3ff);
    gfx::endBlend();
    // The rock body is drawn after endBlend so it stays solid over the additive trail.
    gfx::circle(head, 26, 0xff303a4a);
    gfx::circle(head + zor::Vec2{-6, -5}, 18, 0xff44546a);
    gfx::circle(head - dir * 8, 14, 0xff8ad0ff);
  } else if (e.stage == 1 && !above) {
    // The crater cools down.
    const float f = 1 - p;
    gfx::circle(at, 108, gfx::alpha(0xff10121a, 0.55f * f));
    gfx::circle(at, 72, gfx::alpha(0xff06080c, 0.6f * f));
    for (std::uint32_t k = 0; k < 12; ++k) {
      // Twelve embers spaced 30 degrees apart, each turned by up to 1 rad more, at distances from
      // 72 to 132 units.
      const float a = 2 * kPi * k / 12 + envRand(e.id, k);
      const float d = 240 * (0.3f + 0.25f * envRand(e.id, k + 9));
      // Phase k keeps the embers from pulsing in step.
      gfx::circle(at + dirOf(a) * d, 5, gfx::alpha(0xff2a6aff, f * (0.5f + 0.5f * std::sin(6 * t + k))));
    }
  }
}

// Opens over its first stage, shrinks away in the last 0.6 s of the second.
void portal(const zor::EnvEvent& e, float p, float t) {
  // Static, so the string is built once and not on every frame.
  static const std::string kLabel = "UNSTABLE PORTAL";
  const zor::Vec2 at = e.pos;
  // Size grows to 42 over stage 0; in stage 1 it stays 42 until the timer falls under 0.6 s, then
  // shrinks, for example 21 at 0.3 s.
  const float s = 42 * (e.stage == 0 ? p : std::clamp(e.timer / 0.6f, 0.0f, 1.0f));
  gfx::beginBlend(gfx::Blend::Additive);
  gfx::glow(at, 2.6f * s, gfx::alpha(kPortal, 0.35f));
  gfx::endBlend();
  gfx::ellipse(at.x, at.y, s, 0.9f * s, 0xff18060a);
  // Inner arcs turn faster and shift from green to pink.
  for (int i = 0; i < 4; ++i) {
    const float r = s * (1 - 0.2f * i);
    // Arc i turns at 3 + i rad/s, starts 90 degrees past the one before it and spans 220 degrees.
    const float start = (3 + i) * t * kDegrees + 90.0f * i;
    // Mix fractions 0, 1/3, 2/3 and 1 across the four arcs.
    gfx::ringArc(at, r - 3, r, start, start + 220, gfx::mix(kPortal, 0xffff6cb5, i / 3.0f));
  }
  gfx::circle(at, 0.22f * s, gfx::alpha(kWhite, 0.8f));
  for (int k = 0; k < 10; ++k) {
    // Each mote has its own phase; f climbs 0.9 a second, so a mote falls from 2.2 × size to the
    // centre in about 1.1 s, growing and brightening.
    const float f = frac(0.1f * k + 0.9f * t);
    gfx::circle(at + dirOf(0.5f * t + 2.3f * k) * (2.2f * s * (1 - f)), 0.5f + 2.5f * f, gfx::alpha(kPortal, f));
  }
  // The label appears only in the second stage, 26 units above the ellipse.
  if (e.stage == 1) gfx::textCenteredShadow(kLabel, at.x, at.y - s - 26, 10, gfx::alpha(kPortal, 0.8f));
}

// Sunlight on the rooms the flare strikes, by the world's own rule.
void flare(const zor::Map& map, const zor::EnvEvent& e, const Renderer::Bounds& v, float p, float t) {
  // Stage 0 brightens up to 0.08 with a flicker; stage 1 holds around 0.16 and wavers by 0.05.
  const float l = e.stage == 0 ? 0.08f * p * (0.6f + 0.4f * std::sin(5 * t)) : 0.16f + 0.05f * std::sin(9 * t);
  gfx::beginBlend(gfx::Blend::Additive);
  for (int i = 0; i < static_cast<int>(map.rooms.size()); ++i) {
    const gfx::RectF r = roomRect(map.rooms[i]);
    // The cheap view test runs first, so zor::openToSky is called only for visible rooms.
    if (meets(r, v) && zor::openToSky(map, i)) gfx::rect(r, gfx::alpha(0xff47b3ff, l));
  }
  // A faint wash over the whole view at 30 % of the room light.
  gfx::rect(v.minX, v.minY, v.maxX - v.minX, v.maxY - v.minY, gfx::alpha(0xff3d9aff, 0.3f * l));
  if (e.stage == 1)
    for (std::uint32_t k = 0; k < 6; ++k) {
      // Six shafts drift at 0.03 view-widths a second and wrap via frac, so each takes about 33 s
      // to cross.
      const float x = v.minX + (v.maxX - v.minX) * frac(envRand(e.id, k) + 0.03f * t);
      gfx::quad({x, v.minY}, {x + 120, v.minY}, {x - 200, v.maxY}, {x - 320, v.maxY}, gfx::alpha(0xffa8e9ff, 0.035f));
    }
  gfx::endBlend();
}

void breach(const zor::Map& map, const zor::EnvEvent& e, bool above, float p, float t) {
  const zor::Vec2 at = e.pos, u = dirOf(e.angle), n{-u.y, u.x};
  if (e.stage == 0 && !above) {
    // Crack length grows from 12 to 52 as the breach nears.
    const float l = 12 + 40 * p;
    for (std::uint32_t k = 0; k < 6; ++k) {
      // psi lies within ±1.2 rad, so the cracks fan out mostly along n.
      const float psi = (envRand(e.id, k) - 0.5f) * 2.4f;
      gfx::line(at, at + (n * std::cos(psi) + u * (0.3f * std::sin(psi))) * l, 2, 0xff100c0a);
    }
    // A spark that jumps to a new point seven times a second.
    if (frac(7 * t) < 0.3f) {
      // step changes seven times a second, so envRand(e.id, step) holds one spark offset for each
      // step; the spark shows for 30 % of it.
      const auto step = static_cast<std::uint32_t>(std::floor(7 * t));
      gfx::circle(at + n * (40 * (envRand(e.id, step) - 0.5f)), 3, 0xffa8f2ff);
    }
  } else if (e.stage == 1 && !above) {
    // The hole's radius breathes between 18 and 30.
    const float r = 24 + 6 * std::sin(3 * t);
    gfx::ellipse(at.x, at.y, r + 8, r + 8, 0xff483f3a);
    gfx::ellipse(at.x, at.y, r, r, 0xff050000);
    for (std::uint32_t k = 0; k < 5; ++k)
      gfx::circle(at + dirOf(1.7f * k) * (0.6f * r * envRand(e.id, 30 + k)), 1.2f, kWhite);
    // Eight teeth every 45 degrees from 0.3 rad, each tip pointing outward past the rim.
    for (int k = 0; k < 8; ++k) {
      const zor::Vec2 d = dirOf(0.3f + k * kPi / 4), m{-d.y, d.x};
      gfx::tri(at + d * (r + 8), at + d * (r - 6) + m * 5, at + d * (r - 6) - m * 5, 0xff6b605a);
    }
  } else if (e.stage == 1) {
    // Air rushing in toward the hole, seen only inside the breached room.
    const float fade = std::min(e.timer / 0.6f, 1.0f);
    // Forty streaks, each on its own phase: f rises 1.6 a second, so d shrinks from 532 to 20 and
    // the streak moves toward the hole within a cone on the u side.
    for (std::uint32_t j = 0; j < 40; ++j) {
      const float f = frac(envRand(e.id, j) + 1.6f * t);
      const float v = 2 * (envRand(e.id, j + 77) - 0.5f);
      const float d = 20 + 512 * (1 - f);
      const zor::Vec2 q = at + u * d + n * (0.7f * v * d);
      // Streaks whose point falls outside the breached room are dropped.
      if (map.roomAt(q) != e.room) continue;
      const zor::Vec2 in = at - q;
      const float len = zor::length(in);
      // Guards the division when a streak sits exactly on the hole.
      const zor::Vec2 toward = len > 0 ? in / len : zor::Vec2{0, 0};
      gfx::line(q, q + toward * (20 + 30 * f), 2, gfx::alpha(0xffffeedd, 0.35f * f * fade));
    }
  }
}

void bubble(zor::Vec2 c, float r, float a) { gfx::ring(c, r, 1, gfx::alpha(kBubble, a)); }

}  // namespace

// A value from 0 to 1 that depends only on id and k, so layouts repeat on every frame and client.
float envRand(std::uint32_t id, std::uint32_t k) {
  // The multiplier's low 32 bits are zero and its high part is odd, so id fills the upper word
  // one-to-one and k the lower: distinct (id, k) pairs hash distinct inputs.
  const std::uint64_t z = zor::splitmix64(k + id * 0x9e3779b100000000ull);
  // The low 16 bits divided by 65535, so both 0 and 1 can come out.
  return static_cast<float>(zor::fold32(z) & 0xffff) / 65535.0f;
}

void Renderer::drawEnvironment(const zor::Map& map, const zor::Snapshot& snap, bool above) {
  // One clock value for the whole pass keeps all events in step.
  const float t = time;
  for (const zor::EnvEvent& e : snap.envEvents) {
    const float p = progress(e);
    switch (e.kind) {
      // Raids get no onScreen test; raid checks only that its room exists.
      case zor::EnvKind::Raid: raid(map, e, above, p, t); break;
      case zor::EnvKind::Meteor:
        if (onScreen(e.pos, 1140)) meteor(e, above, p, t);
        break;
      case zor::EnvKind::Portal:
        if (!above && onScreen(e.pos, 120)) portal(e, p, t);
        break;
      case zor::EnvKind::Flare:
        // The flare covers the whole view, so it is drawn with no position test, and only above
        // the figures.
        if (above) flare(map, e, visible(), p, t);
        break;
      case zor::EnvKind::Breach:
        if (onScreen(e.pos, 740)) breach(map, e, above, p, t);
        break;
      default: break;  // the wheel of fortune shows nothing in the world
    }
  }
  // Bubbles are drawn only in the pass above the figures, and only when a theme is set and it is
  // the Reef.
  if (!above || !theme || theme->id != ThemeId::Reef) return;
  for (const zor::SnapPlayer& pl : snap.players) {
    if (!(pl.flags & zor::PlayerFlag::Alive) || !onScreen(pl.pos, 200)) continue;
    for (std::uint32_t k = 0; k < 7; ++k) {
      // Seven bubbles per player, staggered by 1/7 of a cycle, each rising at 0.45 to 0.70 cycles
      // a second and wrapping via frac.
      const float f = frac(k / 7.0f + t * (0.45f + 0.25f * envRand(pl.id, k)));
      // Sideways wobble up to 6 units grows with height, plus a fixed offset within ±8; the bubble
      // rises from 36 to 156 units above the player.
      const zor::Vec2 c{pl.pos.x + 6 * f * std::sin(3 * t + 1.9f * k) + 16 * (envRand(pl.id, k + 20) - 0.5f),
                        pl.pos.y - 36 - 120 * f};
      // The radius grows as the bubble rises, from 1.5 up to 6.75 at most.
      const float r = 1.5f + 3.5f * envRand(pl.id, k + 40) * (f + 0.5f);
      bubble(c, r, 0.75f * (1 - f));
      gfx::circle({c.x - 0.35f * r, c.y - 0.35f * r}, 0.3f * r, gfx::alpha(kWhite, 0.6f * (1 - f)));
    }
  }
  for (const zor::SnapEnemy& en : snap.enemies) {
    if (!onScreen(en.pos, 160)) continue;
    // An id-based phase keeps enemies' bubbles out of step with each other.
    const float f = frac(0.37f * en.id + 0.5f * t);
    bubble({en.pos.x + 4 * std::sin(2 * t + en.id), en.pos.y - 30 - 90 * f}, 2.5f + 2 * f, 0.55f * (1 - f));
  }
}

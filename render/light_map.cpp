// The light map of dark rooms: a screen-sized picture painted before the
// world pass and multiplied over the finished world. White keeps the
// world's colours, the dark-room colour darkens them, and light added on
// top brings them back.
#include <algorithm>
#include <cmath>

#include "platform/sys.h"
#include "render/fx.h"
#include "render/renderer.h"

namespace {

// A dark room with the row above it, its top wall.
gfx::RectF darkRect(const zor::Room& r) {
  return {r.x * zor::kTile, (r.y - 1) * zor::kTile, r.w * zor::kTile, (r.h + 1) * zor::kTile};
}

bool overlaps(const gfx::RectF& r, const Renderer::Bounds& b) {
  return r.x < b.maxX && r.x + r.w > b.minX && r.y < b.maxY && r.y + r.h > b.minY;
}

bool strictlyInside(zor::Vec2 p, const gfx::RectF& r, float margin) {
  return p.x > r.x - margin && p.x < r.x + r.w + margin && p.y > r.y - margin && p.y < r.y + r.h + margin;
}

float fraction(float v) { return v - std::floor(v); }

constexpr gfx::Color kDarkRoom = 0xff0a0605;
constexpr float kReach = 520;  // players this near a dark room light it

}  // namespace

void Renderer::prepare(const zor::Session& session, const Fx& fx) {
  hasDark = false;
  if (session.state() != zor::SessionState::Playing) return;
  if (!(camera.zoom > 0) || !std::isfinite(camera.zoom) || sys::screenHeight() < 1) return;
  // The shaken camera, held until the light is painted.
  const gfx::Camera steady = camera;
  camera.focus += fx.shakeOffset;
  paintLight(session, fx);
  camera = steady;
}

void Renderer::paintLight(const zor::Session& session, const Fx& fx) {
  const zor::Map& map = session.map();
  const zor::Snapshot& snap = session.view();
  const Bounds b = visible();
  for (const zor::Room& r : map.rooms) {
    if (r.dark && overlaps(darkRect(r), b)) {
      hasDark = true;
      break;
    }
  }
  if (!hasDark) return;

  const int w = sys::screenWidth(), h = sys::screenHeight();
  if (light.id < 0 || light.w != w || light.h != h) {
    gfx::destroyTarget(light);
    light = gfx::createTarget(w, h);
  }
  if (light.id < 0) {
    hasDark = false;  // drawn without darkness; tried again next frame
    return;
  }
  gfx::beginTarget(light);
  gfx::clear(0xffffffff);
  gfx::beginCamera(camera);
  for (const zor::Room& r : map.rooms) {
    if (!r.dark) continue;
    const gfx::RectF d = darkRect(r);
    gfx::rect(d, kDarkRoom);
  }
  gfx::beginBlend(gfx::Blend::Additive);
  lightSources(map, snap, fx);
  gfx::endBlend();
  gfx::endCamera();
  gfx::endTarget();
}

void Renderer::lightSources(const zor::Map& map, const zor::Snapshot& snap, const Fx& fx) {
  // Players light dark rooms they are near, on screen or not.
  for (const zor::SnapPlayer& p : snap.players) {
    if (!(p.flags & zor::PlayerFlag::Alive)) continue;
    for (const zor::Room& r : map.rooms) {
      if (!r.dark || !strictlyInside(p.pos, darkRect(r), kReach)) continue;
      gfx::glow({p.pos.x, p.pos.y - 6}, 78, 0x96d6f3ff);
      lightCone(map, p.pos, p.aim, 0.62f, 470, 0xffd6f3ff);
      lightCone(map, p.pos, p.aim, 0.26f, 560, 0x96ffffff);
      break;
    }
  }
  for (const zor::SnapBullet& bl : snap.bullets) {
    if (!onScreen(bl.pos, 80)) continue;
    if (bl.kind >= 6) gfx::glow(bl.pos, 44, 0xaa5c6aff);
    else gfx::glow(bl.pos, 52, 0x96a8e9ff);
  }
  for (const zor::SnapPickup& p : snap.pickups)
    if (onScreen(p.pos, 60)) gfx::glow(p.pos, 38, 0x46ffffff);
  for (const zor::SnapMine& m : snap.mines) {
    if (!onScreen(m.pos, 60)) continue;
    const float phase = fraction(time * (m.triggered ? 10.0f : 0.75f) + m.number * 0.37f);
    if (phase < (m.triggered ? 0.5f : 0.16f)) gfx::glow(m.pos, m.triggered ? 60.0f : 20.0f, 0xe64d5aff);
  }
  // Fires light up as they grow and fade over their last 1.3 seconds.
  for (const zor::SnapRoomHazard& f : snap.roomHazards) {
    if (f.kind != 1) continue;
    const float radius = std::min(70 + 380 * f.elapsed, 900.0f) * 1.15f;
    const float a = std::clamp((f.duration - f.elapsed) / 1.3f, 0.0f, 1.0f);
    const gfx::Color c = 0x0066b0ffu | static_cast<gfx::Color>(static_cast<int>(a * 200)) << 24;
    gfx::glow(f.pos, radius, c);
  }
  for (std::size_t i = 0; i < map.checkpoints.size(); ++i) {
    const zor::Vec2 p = map.checkpoints[i].pos;
    if (onScreen(p, 100)) gfx::glow(p, 85, i > snap.checkpoint ? 0x32d2ff4d : 0x82d2ff4d);
  }
  for (const zor::Outlet& o : map.outlets)
    if (onScreen(o.pos, 100)) gfx::glow({o.pos.x, o.pos.y - 14}, 70, 0x6effe15c);
  for (std::size_t i = 0; i < map.closets.size(); ++i) {
    const zor::Vec2 p = map.closets[i].pos;
    const bool opened = i < 32 && (snap.closetsSpent >> i & 1u);
    if (!opened && onScreen(p, 100)) gfx::glow({p.x, p.y - 40}, 46, 0x78a6ff8c);
  }
  for (const zor::SnapHazard& hz : snap.hazards)
    if (onScreen(hz.pos, hz.radius)) gfx::glow(hz.pos, 1.1f * hz.radius, hz.kind == 1 ? 0x3cff6cb5 : 0x5a4040ff);
  fx.drawAbove();
}

// 27 rays fanned across the cone, stopped 14 units into what blocks shots;
// brightest along the middle, fading towards the far end and the edges.
void Renderer::lightCone(const zor::Map& map, zor::Vec2 origin, float angle, float halfWidth, float range,
                         gfx::Color c) {
  constexpr int kRays = 27;
  zor::Vec2 ends[kRays];
  float rim[kRays];
  for (int i = 0; i < kRays; ++i) {
    const float e = static_cast<float>(i) / (kRays - 1) * 2 - 1;
    const float a = angle + e * halfWidth;
    const zor::Vec2 d{std::cos(a), std::sin(a)};
    zor::RayHit hit;
    hit.t = 1;
    float length = range;
    if (map.raycast(origin, origin + d * range, &hit, false)) {
      const float reach = hit.t * range + 14;
      if (reach < range) length = reach;
    }
    ends[i] = origin + d * length;
    rim[i] = (1 - e * e) * (1 - length / range);
  }
  for (int j = 0; j < kRays - 1; ++j) {
    const float middle = 0.35f + 0.65f * (1 - std::fabs((j + 0.5f) / (kRays - 1) * 2 - 1));
    gfx::tri(origin, gfx::alpha(c, middle), ends[j], gfx::alpha(c, rim[j]), ends[j + 1], gfx::alpha(c, rim[j + 1]));
  }
}

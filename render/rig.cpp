// The walk animation every two-legged figure shares (players, enemies and
// bosses), and the legs and helmet they are drawn with.
#include <algorithm>
#include <cmath>

#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

bool shown(gfx::Color c) { return (c >> 24) != 0; }

}  // namespace

// Updated at most once per clock value, so a figure drawn twice in a frame
// does not walk twice. The first sighting only records where it stands.
Renderer::Anim& Renderer::animate(std::uint32_t key, zor::Vec2 pos, float size) {
  Anim& a = anims[key];
  if (!a.seen) {
    a.seen = true;
    a.pos = pos;
    a.stamp = time;
    return a;
  }
  if (a.stamp == time) return a;
  const zor::Vec2 d = pos - a.pos;
  const float dist = zor::length(d);
  // A jump of 120 units or more is a respawn or a teleport, not a walk.
  if (dist < 120) {
    a.phase += dist * 2.6f / std::max(size, 8.0f);
    if (dist > 0.2f) {
      const zor::Vec2 h = d / dist * 0.25f + a.heading * 0.75f;
      const float len = zor::length(h);
      a.heading = len > 1e-6f ? h / len : zor::Vec2{0, 0};
    }
  }
  const float target = dt > 0 ? std::clamp(dist / dt / 90.0f, 0.0f, 1.0f) : 0.0f;
  a.speed += (target - a.speed) * std::min(dt * 12.0f, 1.0f);
  a.pos = pos;
  a.stamp = time;
  return a;
}

// The two legs swing in opposite phase; the feet carry no bob and lift
// during the forward half of each stride.
void legs(const Rig& rig, gfx::Color leg, gfx::Color boot, float thick, float spread, gfx::Color cuff, gfx::Color knee,
          gfx::Color stripe, gfx::Color patch) {
  const float u = rig.unit, t = thick * u;
  for (int i = -1; i <= 1; i += 2) {
    const float angle = rig.phase + (i == 1 ? 3.14159265358979f : 0.0f);
    const float s = std::sin(angle), c = std::cos(angle);
    const float stride = rig.speed * u * 0.36f * s;
    const float lift = rig.speed * u * -0.16f * std::max(c, 0.0f);
    const zor::Vec2 hip{rig.pos.x + spread * i * u * rig.width, rig.pos.y + 0.32f * u + rig.bob};
    const zor::Vec2 foot{hip.x + rig.heading.x * stride,
                         rig.pos.y + 0.95f * u - t + 0.45f * stride * rig.heading.y + lift};
    gfx::line(hip, foot, 2 * t, leg);
    gfx::circle(hip, t, leg);
    gfx::circle(foot, t, leg);
    if (shown(stripe)) {
      const zor::Vec2 off{0.55f * t * i, 0};
      gfx::line(hip + off, foot + off, 0.35f * t, stripe);
    }
    if (shown(knee)) gfx::circle(hip + (foot - hip) * 0.52f, 1.15f * t, knee);
    if (shown(patch))
      gfx::roundRect({hip.x + 0.35f * t * i - 0.5f * t, hip.y + (foot.y - hip.y) * 0.18f, t, 1.25f * t}, 0.3f, 4,
                     patch);
    const zor::Vec2 toe{foot.x + rig.side * 0.17f * u, foot.y};
    const float r = 1.05f * t;
    gfx::line(foot, toe, 2 * r, boot);
    gfx::circle(foot, r, boot);
    gfx::circle(toe, r, boot);
    if (shown(cuff)) {
      const zor::Vec2 p = foot + (hip - foot) * 0.3f;
      gfx::line({p.x - 1.15f * t, p.y}, {p.x + 1.15f * t, p.y}, 0.7f * t, cuff);
    }
  }
}

void helmet(const Rig& rig, zor::Vec2 head, gfx::Color shell, gfx::Color visor) {
  const float u = rig.unit, r = 0.57f * u;
  if (rig.back) {
    gfx::circle(head, r, shell);
    return;
  }
  gfx::sector(head, r, 180, 360, 16, shell);
  // The neck guard hangs on the side away from the face.
  gfx::rect(rig.side > 0 ? head.x - r : head.x + 0.06f * u, head.y - 1, r - 0.06f * u, 0.66f * r, shell);
  gfx::line({head.x + rig.side * 0.02f * u, head.y + 0.09f * u}, {head.x + rig.side * 0.5f * u, head.y + 0.09f * u},
            0.2f * u, visor);
}

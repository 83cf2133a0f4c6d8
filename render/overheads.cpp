// The stack over every living player (health bar with its shield strip,
// name, role badge with its status marks, rising crosses while it eats, the
// own player's arrow), how other players' tags fade where they cover the own
// stack, and the corner brackets on aimed-at targets.
#include <algorithm>
#include <cmath>
#include <string>

#include "render/render_internal.h"
#include "render/renderer.h"

namespace {

constexpr gfx::Color kBlack = 0xff000000;
constexpr gfx::Color kWhite = 0xffffffff;

// Class numbers go through % 3, the same index lookOf in players.cpp uses, where 1 selects the
// tank.
bool isTank(const zor::SnapPlayer& p) { return p.playerClass % 3 == 1; }

// The name a roster gives an id, "?" when it has none.
const std::string& nameOf(const zor::Session& session, std::uint16_t id) {
  // Static, so the returned reference stays valid after the call; with duplicate ids the first
  // roster entry wins.
  static const std::string unknown = "?";
  for (const zor::RosterEntry& e : session.roster().entries)
    if (e.id == id) return e.name;
  return unknown;
}

// The result lies in [0, 1) for negative input too: -0.25 gives 0.75.
float fraction(float v) { return v - std::floor(v); }

// Crosses rising a third of a cycle apart, fading as they rise.
void risingCrosses(zor::Vec2 p, float time, float o) {
  for (int k = 0; k < 3; ++k) {
    // Each cross runs t from 0 to 1 once per 1/1.4 of a time unit, offset a third from the next,
    // so at any moment one cross is in the first third of its rise.
    const float t = fraction(time * 1.4f + k / 3.0f);
    // Crosses sit 12 apart around x and climb from 20 to 50 above the position; with time 1 and k
    // 0, t is 0.4, cy is y - 32 and the alpha is 0.6 times o.
    const float cx = p.x - 12 + 12 * k, cy = p.y - 20 - 30 * t;
    const gfx::Color c = gfx::alpha(0xff8aff6b, o * (1 - t));
    gfx::rect(cx - 1.5f, cy - 5, 3, 10, c);
    gfx::rect(cx - 5, cy - 1.5f, 10, 3, c);
  }
}

// Three stacked downward triangles tipped near a: a dark outline reaching 3 below the tip, the
// coloured body, then a white core; the top edge is 18 above a, the height characterRect reserves.
void ownArrow(float x, float a) {
  gfx::tri({x, a + 3}, {x - 14, a - 18}, {x + 14, a - 18}, 0xff170f0b);
  gfx::tri({x, a}, {x - 11, a - 15.5f}, {x + 11, a - 15.5f}, 0xff4de1ff);
  gfx::tri({x, a - 5}, {x - 5.5f, a - 13.5f}, {x + 5.5f, a - 13.5f}, kWhite);
}

}  // namespace

// Box around the figure and its whole overhead stack, using the offsets drawOverheads draws with:
// k is m + 9 for the lifted badge, n is m + 23 for the bar above the badge.
gfx::RectF Renderer::characterRect(const zor::SnapPlayer& p, bool own, bool names, float textWidth) const {
  const gfx::RectF f = figureBounds(p, own);
  const float y0 = p.pos.y;
  const bool tank = isTank(p);
  const float k = tank ? 65.0f : 61.0f, m = tank ? 56.0f : 52.0f, n = tank ? 79.0f : 75.0f;
  float top;
  // Lifted own stack: arrow offset above the badge, 5 of bob, the arrow's 18 and 1 spare.
  // Otherwise the bar's backing, which reaches 4.5 above the bar with a shield strip, or 17 more
  // for the name; a non-tank other with names at y 100 gets top 7.
  if (own && severalPlayers) top = y0 - (names ? 30 : 12) - k - 5 - 18 - 1;
  else if (own) top = names ? y0 - m - 23 - 4.5f : y0 - 64 - 4.5f;
  else top = names ? y0 - n - 17 - 1 : y0 - 64 - 17 - 1;
  // Wide enough for the figure, that size of vitals bar and the name, plus 2 each side; the bottom
  // is the figure's bottom.
  const float width = std::max({f.w, own ? 46.0f : 40.0f, textWidth}) + 4;
  return {p.pos.x - width / 2, top, width, f.y + f.h - top};
}

// Players without an entry, the own one included, stay fully opaque.
float Renderer::overlapOpacity(const zor::SnapPlayer& p) const {
  for (const auto& [id, opacity] : tagOverlaps)
    if (id == p.id) return opacity;
  return 1;
}

void Renderer::rebuildTagOverlaps(const zor::Session& session, const zor::Snapshot& snap, bool names) {
  // Emptied first so a player no longer overlapping returns to opacity 1; with a single player
  // nothing is faded.
  tagOverlaps.clear();
  if (!severalPlayers) return;
  const zor::SnapPlayer* own = nullptr;
  for (const zor::SnapPlayer& p : snap.players)
    if (p.id == session.selfId() && (p.flags & zor::PlayerFlag::Alive)) {
      own = &p;
      break;
    }
  if (!own) return;
  // The own stack has no name line, hence text width 0; the others use their name's width at the
  // size drawOverheads draws it.
  const gfx::RectF a = characterRect(*own, true, names, 0);
  for (const zor::SnapPlayer& q : snap.players) {
    // A wider margin than drawOverheads, so tags coming onto the screen already carry their fade.
    if (q.id == session.selfId() || !(q.flags & zor::PlayerFlag::Alive) || !onScreen(q.pos, 160)) continue;
    const gfx::RectF b = characterRect(q, false, names, gfx::textWidth(nameOf(session, q.id), 10));
    const float ix = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float iy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    if (ix <= 0 || iy <= 0) continue;
    // Overlap as a share of the smaller box, capped at 1, becomes opacity 1 - 0.6 times its square
    // root: a quarter overlap gives 0.7, full cover 0.4.
    const float ratio = ix * iy / std::min(a.w * a.h, b.w * b.h);
    tagOverlaps.emplace_back(q.id, 1 - 0.6f * std::sqrt(std::min(ratio, 1.0f)));
  }
}

// Called once for the other players and once with own set; each alive, on-screen player on the
// chosen side gets a stack.
void Renderer::drawOverheads(const zor::Session& session, const zor::Snapshot& snap, bool names, bool own) {
  for (const zor::SnapPlayer& q : snap.players) {
    if ((q.id == session.selfId()) != own || !(q.flags & zor::PlayerFlag::Alive) || !onScreen(q.pos, 90)) continue;
    const float x = q.pos.x, y = q.pos.y;
    const float m = isTank(q) ? 56.0f : 52.0f;
    const bool lifted = own && severalPlayers;  // room for the arrow above
    const float o = own ? 1.0f : overlapOpacity(q);
    // Layout from the badge up: bar 23 above it with names, else a fixed 64 above the position;
    // name 17 above the bar; arrow 30 or 12 above the badge.
    const float badgeY = y - m - (lifted ? 9 : 0);
    const float barTop = names ? badgeY - 23 : y - 64;
    drawVitalsBar({x, barTop}, q.hp / 255.0f, q.shield / 255.0f, own, o);
    if (!own && names)
      gfx::textCenteredShadow(nameOf(session, q.id), x, barTop - 17, 10, gfx::alpha(gfx::playerColor(q.colour), o));
    if (q.flags & zor::PlayerFlag::Eating) risingCrosses(q.pos, time, o);
    const zor::Vec2 badge{x, badgeY};
    if (names) {
      drawRoleBadge(badge, q.playerClass, o);
      if (q.flags & zor::PlayerFlag::DrainLocked) {
        const gfx::Color c = gfx::alpha(0xffff6cb5, o);
        // DrainLocked wins over Exhausted; its ring radius pulses between 10.5 and 12.5.
        gfx::ring(badge, 11.5f + std::sin(12 * time), 2.2f, c);
        gfx::line(badge + zor::Vec2{-8, 8}, badge + zor::Vec2{8, -8}, 3, c);
      } else if (q.flags & zor::PlayerFlag::Exhausted) {
        gfx::circle(badge, 9.5f, gfx::alpha(kBlack, 0.55f * o));
      }
    }
    if (lifted) ownArrow(x, badge.y + (names ? -30 : -12) - 5 * std::fabs(std::sin(4 * time)));
  }
}

// pos is the bar's top centre; the shield strip sits 3 above it and the dark backing grows upward
// by g to cover the strip.
void Renderer::drawVitalsBar(zor::Vec2 pos, float health, float shield, bool own, float a) const {
  const float w = own ? 46.0f : 40.0f, h = own ? 5.0f : 4.0f;
  const float x0 = pos.x - w / 2, y = pos.y;
  health = std::clamp(health, 0.0f, 1.0f);
  shield = std::clamp(shield, 0.0f, 1.0f);
  const bool shielded = shield > 0.001f;
  const float g = shielded ? 3.0f : 0.0f;
  // Three colours by health: above half, above a quarter, and the rest; 0.3 takes the middle one.
  const gfx::Color c = health > 0.5f ? 0xff7ae057 : health > 0.25f ? 0xff4cc9f2 : 0xff4c55f2;
  gfx::rect(x0 - 1.5f, y - g - 1.5f, w + 3, h + g + 3, gfx::alpha(0xff0c0705, 0.75f * a));
  gfx::rect(x0, y, w, h, gfx::alpha(gfx::scale(c, 0.25f), a));
  gfx::rect(x0, y, w * health, h, gfx::alpha(c, a));
  gfx::rect(x0, y, w * health, 1, gfx::alpha(kWhite, 0.3f * a));
  if (shielded) gfx::rect(x0, y - 3, w * shield, 2.5f, gfx::alpha(0xffffe15c, a));
  for (int k = 1; k <= 3; ++k) gfx::rect(x0 + k * w / 4, y, 1, h, gfx::alpha(0xff0c0705, 0.5f * a));
}

// Each corner: a dark horizontal and vertical stroke, then the coloured pair.
void targetBrackets(zor::Vec2 centre, float r, gfx::Color c) {
  const float len = std::max(0.38f * r, 6.0f);
  const gfx::Color dark = gfx::alpha(kBlack, 0.7f);
  static constexpr float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (const auto& k : corners) {
    const zor::Vec2 p{centre.x + k[0] * r, centre.y + k[1] * r};
    const zor::Vec2 h{p.x - k[0] * len, p.y}, v{p.x, p.y - k[1] * len};
    gfx::line(p, h, 5, dark);
    gfx::line(p, v, 5, dark);
    gfx::line(p, h, 2.5f, c);
    gfx::line(p, v, 2.5f, c);
  }
}

// The party frames at the left edge: one per other player in view, support
// classes first, shared by the drawing and the application's ally hover.
#include <algorithm>
#include <cmath>

#include "hud/hud.h"
#include "hud/hud_internal.h"

namespace {

constexpr std::size_t kMostFrames = 9;

// TANK, then HEALER, then DPS.
int roleOrder(zor::u8 cls) {
  // Class 1 sorts first, class 2 second, and any other class last.
  switch (cls % 3) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
  }
}

}  // namespace

namespace {

// The frames into out, TANKs first, then HEALERs, then DPS, each in view
// order; out keeps its storage, so the frame's drawing and the input's hover
// allocate nothing once steady.
void fillFrames(const zor::Session& session, float s, std::vector<PartyFrame>& out) {
  out.clear();
  const zor::Snapshot& view = session.view();
  // With one player in view or none, no frames are made, even when that one player is someone
  // else.
  if (view.players.size() <= 1) return;
  // One pass over the view per order keeps view order inside each group; the cap of nine ends
  // every pass early.
  for (int order = 0; order < 3; ++order) {
    for (const zor::SnapPlayer& p : view.players) {
      if (out.size() >= kMostFrames) return;
      if (p.id == session.selfId() || roleOrder(p.playerClass) != order) continue;
      const float k = static_cast<float>(out.size());
      // Frame k sits at y = 124s + 46s·k and is 40s high, leaving 6s gaps. At s 1 the third frame,
      // k 2, starts at y 216.
      out.push_back({p.id, {22 * s, 124 * s + 46 * s * k, 214 * s, 40 * s}});
    }
  }
}

}  // namespace

std::vector<PartyFrame> partyFrames(const zor::Session& session, float s) {
  std::vector<PartyFrame> frames;
  fillFrames(session, s, frames);
  return frames;
}

zor::u16 partyFrameAt(const zor::Session& session, zor::Vec2 p) {
  // A static buffer is reused from call to call. It is laid out with uiScale(), so hits agree with
  // the drawing only when drawPartyFrames was given that same scale.
  static std::vector<PartyFrame> frames;
  fillFrames(session, uiScale(), frames);
  for (const PartyFrame& f : frames) {
    const gfx::RectF& r = f.rect;
    // Half-open bounds: a point on the right or bottom edge belongs to no frame.
    if (p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h) return f.id;
  }
  return 0;
}

namespace {

using namespace hud;

constexpr gfx::Color kDrained = 0xffff6cb5;
constexpr gfx::Color kShieldBar = 0xffffe15c;

void roleIcon(int cls, zor::Vec2 c, float s, gfx::Color col) {
  switch (cls) {
    case 2:
      gfx::box(c, 14 * s, 4.6f * s, 0, col);
      gfx::box(c, 4.6f * s, 14 * s, 0, col);
      break;
    case 1:
      gfx::quad({c.x - 6 * s, c.y - 7 * s}, {c.x + 6 * s, c.y - 7 * s}, {c.x + 6 * s, c.y}, {c.x - 6 * s, c.y}, col);
      gfx::tri({c.x - 6 * s, c.y}, {c.x + 6 * s, c.y}, {c.x, c.y + 8 * s}, col);
      break;
    default:
      gfx::ring(c, 5 * s, 2 * s, col);
      gfx::circle(c, 1.6f * s, col);
      break;
  }
}

// A bar of the frame: its track, then the filled part.
void meter(float x, float y, float w, float h, float f, gfx::Color track, gfx::Color fill) {
  // The fill is w × f wide, so f 0.5 fills half the track.
  gfx::rect(x, y, w, h, track);
  gfx::rect(x, y, w * f, h, fill);
}

void cornerMarks(const gfx::RectF& r, float s, gfx::Color c) {
  const float x = r.x, y = r.y, w = r.w, h = r.h;
  gfx::rect(x - 2 * s, y - 2 * s, 9 * s, 2 * s, c);
  gfx::rect(x - 2 * s, y - 2 * s, 2 * s, 9 * s, c);
  gfx::rect(x - 2 * s, y + h, 9 * s, 2 * s, c);
  gfx::rect(x - 2 * s, y + h - 7 * s, 2 * s, 9 * s, c);
  gfx::rect(x + w - 7 * s, y - 2 * s, 9 * s, 2 * s, c);
  gfx::rect(x + w, y - 2 * s, 2 * s, 9 * s, c);
  gfx::rect(x + w - 7 * s, y + h, 9 * s, 2 * s, c);
  gfx::rect(x + w, y + h - 7 * s, 2 * s, 9 * s, c);
}

void drawFrame(const zor::Session& session, const HudState& hud, const zor::SnapPlayer& p, const gfx::RectF& r,
               float s, float t) {
  // A player missing from the roster is shown as "?" with score 0.
  const zor::RosterEntry* entry = nullptr;
  for (const zor::RosterEntry& e : session.roster().entries) {
    if (e.id == p.id) {
      entry = &e;
      break;
    }
  }
  const std::string name = entry ? entry->name : "?";
  const std::uint32_t score = entry ? entry->score : 0;
  const bool alive = p.flags & zor::PlayerFlag::Alive;
  const bool drained = p.flags & zor::PlayerFlag::DrainLocked;
  const int cls = p.playerClass;
  const gfx::Color role = gfx::roleColor(cls);
  const float x = r.x, y = r.y, w = r.w, h = r.h;

  gfx::rect(r, alive ? 0xcd170f0b : 0x8c170f0b);
  gfx::rect(x, y, 5 * s, h, alive ? role : gfx::scale(role, 0.4f));
  roleIcon(cls, {x + 19 * s, y + h / 2}, s, alive ? role : gfx::scale(role, 0.45f));
  gfx::text(name, x + 36 * s, y + 4 * s, 11 * s, alive ? gfx::playerColor(p.colour) : kDim);

  const float rx = x + w - 8 * s;
  // Moves left past each item drawn at the top right, so the crown and the ability star stay clear
  // of the text.
  float left = rx;  // the left edge of what stands at the top right
  const bool hovered = hud.hoverAlly == p.id;
  // The hover note replaces the score only while the ally is hovered but is not the current
  // target.
  const bool noted = hovered && hud.targetAlly != p.id && hud.hoverNote;
  if (noted) {
    left = rx - gfx::textWidth(hud.hoverNote, 9 * s);
    gfx::text(hud.hoverNote, left, y + 5 * s, 9 * s, kAmber);
  } else if (!(alive && drained)) {
    const bool leader = session.view().leadId == p.id;
    const std::string text = grouped(score);
    left = rx - gfx::textWidth(text, 9 * s);
    gfx::text(text, left, y + 5 * s, 9 * s, leader ? kGold : kDim);
    if (leader) {
      left -= 14 * s;
      leaderCrown(left, y + 4 * s, s);
    }
  }

  if (alive) {
    const float bx = x + 36 * s, bw = w - 44 * s;
    meter(bx, y + 18 * s, bw, 3 * s, p.shield / 255.0f, gfx::scale(kShieldBar, 0.22f), kShieldBar);
    const float f = p.hp / 255.0f;
    // Health above half is green, above a quarter amber, and red below that. Under 0.3 the bar
    // also flashes toward white; hp 70 gives 0.275, amber and flashing.
    const gfx::Color health = f > 0.5f ? 0xff6edb4d : f > 0.25f ? kAmber : kRed;
    const gfx::Color fill = f < 0.3f ? gfx::mix(health, gfx::kWhite, 0.35f + 0.35f * std::sin(10 * t)) : health;
    meter(bx, y + 22 * s, bw, 8 * s, f, gfx::scale(health, 0.22f), fill);
    // Class 0 gets no energy bar; a drain lock colours it pink, and exhaustion colours it red.
    if (cls != 0) {
      const bool exhausted = p.flags & zor::PlayerFlag::Exhausted;
      const gfx::Color energy = drained ? kDrained : exhausted ? kRed : 0xff4dc9ff;
      meter(bx, y + 32 * s, bw, 3 * s, p.energy / 255.0f, gfx::scale(energy, 0.22f), energy);
    }
    if (drained && !noted) gfx::text("DRAINED", rx - gfx::textWidth("DRAINED", 9 * s), y + 5 * s, 9 * s, kDrained);
    if ((p.flags & zor::PlayerFlag::Ability) && !drained) gfx::text("*", left - 12 * s, y + 3 * s, 14 * s, gfx::kWhite);
  } else {
    gfx::text("DOWN", x + 36 * s, y + 20 * s, 11 * s, kRed);
  }
  // The target ally gets the hover colour on its corners; any other hovered ally gets grey.
  if (hovered) cornerMarks(r, s, hud.targetAlly == p.id ? hud.hoverColor : 0xffa6938a);
}

}  // namespace

namespace hud {

void drawPartyFrames(const zor::Session& session, const HudState& hud, float s, float t) {
  const zor::Snapshot& view = session.view();
  // The static buffer keeps its storage from frame to frame. Each frame is matched to its player
  // by id, so a frame is drawn once for each view entry with that id.
  static std::vector<PartyFrame> frames;
  fillFrames(session, s, frames);
  for (const PartyFrame& frame : frames) {
    for (const zor::SnapPlayer& p : view.players) {
      if (p.id == frame.id) drawFrame(session, hud, p, frame.rect, s, t);
    }
  }
}

}  // namespace hud

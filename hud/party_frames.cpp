// The party frames at the left edge: one per other player in view, support
// classes first, shared by the drawing and the application's ally hover.
#include <algorithm>

#include "hud/hud.h"

namespace {

constexpr std::size_t kMostFrames = 9;

// TANK, then HEALER, then DPS.
int roleOrder(zor::u8 cls) {
  switch (cls % 3) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
  }
}

}  // namespace

std::vector<PartyFrame> partyFrames(const zor::Session& session, float s) {
  std::vector<PartyFrame> frames;
  const zor::Snapshot& view = session.view();
  if (view.players.size() <= 1) return frames;
  std::vector<const zor::SnapPlayer*> others;
  others.reserve(view.players.size());
  for (const zor::SnapPlayer& p : view.players)
    if (p.id != session.selfId()) others.push_back(&p);
  std::stable_sort(others.begin(), others.end(), [](const zor::SnapPlayer* a, const zor::SnapPlayer* b) {
    return roleOrder(a->playerClass) < roleOrder(b->playerClass);
  });
  const std::size_t n = std::min(others.size(), kMostFrames);
  frames.reserve(n);
  for (std::size_t k = 0; k < n; ++k)
    frames.push_back({others[k]->id, {22 * s, 124 * s + 46 * s * k, 214 * s, 40 * s}});
  return frames;
}

zor::u16 partyFrameAt(const zor::Session& session, zor::Vec2 p) {
  for (const PartyFrame& f : partyFrames(session, uiScale())) {
    const gfx::RectF& r = f.rect;
    if (p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h) return f.id;
  }
  return 0;
}

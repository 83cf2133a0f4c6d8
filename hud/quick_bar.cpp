// The quick bar at the bottom centre and the powerup choice: their shared
// geometry and hit tests.
#include <algorithm>

#include "hud/hud.h"
#include "hud/hud_internal.h"
#include "platform/sys.h"

namespace hud {

constexpr float kTile = 52;
constexpr float kPitch = 64;  // tile and gap
constexpr float kBarWidth = 6 * kTile + 5 * 12;
constexpr float kCardW = 250;
constexpr float kCardH = 190;
constexpr float kCardPitch = kCardW + 22;

Bar barLayout(bool energyBar) {
  const float s = uiScale();
  const float w = static_cast<float>(sys::screenWidth()), h = static_cast<float>(sys::screenHeight());
  const float width = kBarWidth * s;
  return {s, std::max((w - width) / 2, 24 * s), h - (energyBar ? 80 : 64) * s, width};
}

bool offerPending(const zor::SnapSelf& self) { return self.offer[0].skill < zor::kSkills; }

int offerCount(const zor::SnapSelf& self) {
  int n = 0;
  for (const zor::SkillOption& o : self.offer) n += o.skill < zor::kSkills ? 1 : 0;
  return n;
}

Cards cardsLayout(const zor::SnapSelf& self) {
  const float s = uiScale();
  const int n = offerCount(self);
  const float w = static_cast<float>(sys::screenWidth()), h = static_cast<float>(sys::screenHeight());
  return {s, n, (w - (n * kCardW * s + (n - 1) * 22 * s)) / 2, 0.3f * h};
}

}  // namespace hud

bool showsEnergyBar(const zor::Session& session) {
  return !session.isLocal() && session.view().self.playerClass != 0;
}

zor::Vec2 quickBarTile(int i, bool energyBar) {
  const hud::Bar bar = hud::barLayout(energyBar);
  const float s = bar.s;
  if (i >= 6) return {bar.left + bar.width + 52 * s, bar.top + 26 * s};
  return {bar.left + hud::kPitch * s * std::max(i, 0) + 26 * s, bar.top + 26 * s};
}

bool HudState::pendingOrbAt(zor::Vec2 p, const zor::SnapSelf& self, bool energyBar) const {
  if (!hud::offerPending(self) || !offerDeferred) return false;
  const hud::Bar bar = hud::barLayout(energyBar);
  const float x = bar.left + bar.width + 26 * bar.s;
  return p.x >= x && p.x < x + hud::kTile * bar.s && p.y >= bar.top && p.y < bar.top + hud::kTile * bar.s;
}

int HudState::offerCardAt(zor::Vec2 p, const zor::SnapSelf& self) const {
  if (!hud::offerPending(self) || offerDeferred) return -1;
  const hud::Cards cards = hud::cardsLayout(self);
  const float s = cards.s;
  if (cards.n == 0 || p.y < cards.top || p.y >= cards.top + hud::kCardH * s) return -1;
  for (int k = 0; k < cards.n; ++k) {
    const float x = cards.left + hud::kCardPitch * s * k;
    if (p.x >= x && p.x < x + hud::kCardW * s) return k;
  }
  return -1;
}

/*
 * Keeps the HUD state from frame to frame: a capped queue of toasts, one timed announcement, and
 * flashes that update lowers to zero at their own rates. It also turns the window height into the
 * layout scale.
 */
#include "hud/hud_state.h"

#include <algorithm>

#include "platform/sys.h"

void HudState::toast(std::string text, gfx::Color c, zor::f32 seconds) {
  // At six toasts, all but the newest five are erased, so the push leaves six again.
  if (toasts.size() >= kMaxToasts) toasts.erase(toasts.begin(), toasts.end() - (kMaxToasts - 1));
  toasts.push_back({std::move(text), c, seconds, seconds});
}

void HudState::announce(std::string t, std::string sub, gfx::Color c, zor::f32 seconds) {
  title = std::move(t);
  subtitle = std::move(sub);
  color = c;
  age = 0;
  duration = seconds;
}

void HudState::update(zor::f32 dt) {
  for (Toast& t : toasts) t.life -= dt;
  std::erase_if(toasts, [](const Toast& t) { return t.life <= 0; });
  if (duration > 0) {
    age += dt;
    if (age >= duration) duration = 0;
  }
  hurtFlash = std::max(hurtFlash - 2.2f * dt, 0.0f);
  shieldFlash = std::max(shieldFlash - 3.0f * dt, 0.0f);
  for (zor::f32& flash : tileFlash) flash = std::max(flash - 4.0f * dt, 0.0f);
  levelTime += dt;
  shotFlash = std::max(shotFlash - 9.0f * dt, 0.0f);
}

// A window 1080 high gives 1.5; one 480 high gives 0.67, which is raised to 0.7.
zor::f32 uiScale(int screenHeight) { return std::max(static_cast<zor::f32>(screenHeight) / 720.0f, 0.7f); }

zor::f32 uiScale() { return uiScale(sys::screenHeight()); }

// What the in-game HUD keeps from frame to frame. The application owns one
// HudState and is its only writer; the HUD drawing only reads it.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/vec2.h"
#include "net/snapshot.h"
#include "platform/gfx.h"

struct Toast {
  std::string text;
  gfx::Color color = gfx::kWhite;
  zor::f32 life = 0;   // seconds left
  zor::f32 total = 0;  // seconds it was given; the fades compare the two
};

struct HudState {
  static constexpr std::size_t kMaxToasts = 6;

  std::vector<Toast> toasts;  // oldest first
  std::string title;          // the announcement
  std::string subtitle;
  gfx::Color color = gfx::kWhite;
  zor::f32 age = 0;
  zor::f32 duration = 0;      // 0: no announcement on show
  zor::f32 hurtFlash = 0;     // 0..1
  zor::f32 shieldFlash = 0;   // 0..1
  zor::f32 levelTime = 0;     // seconds since the level started
  zor::f32 shotFlash = 0;     // 0..1, widens the crosshair
  bool scoreboard = false;
  bool standings = false;
  std::vector<std::pair<zor::u16, zor::u32>> levelStartScores;  // player id, score
  bool showFps = false;
  bool padMode = false;
  bool panelOpen = false;
  std::string prompt;
  std::array<zor::f32, 6> tileFlash{};  // per quick-bar tile, 0..1
  bool offerDeferred = false;
  zor::u16 hoverAlly = 0;
  zor::u16 targetAlly = 0;
  gfx::Color hoverColor = gfx::kWhite;
  const char* hoverNote = nullptr;  // why the hovered ally cannot be targeted
  std::string warning;
  gfx::Color warningColor = gfx::kWhite;
  bool showNotice = false;

  // A seventh toast pushes out the oldest.
  void toast(std::string text, gfx::Color color, zor::f32 seconds);
  // Replaces any running announcement, starting again from age 0.
  void announce(std::string title, std::string subtitle, gfx::Color color, zor::f32 seconds);
  // Ages the toasts, the announcement and the flashes by one stepped frame.
  void update(zor::f32 dt);

  // Hit tests of the waiting-powerup button (only while the choice is put
  // off) and of the powerup cards (only while they are up; -1 for none).
  bool pendingOrbAt(zor::Vec2 point, const zor::SnapSelf& self, bool energyBar) const;
  int offerCardAt(zor::Vec2 point, const zor::SnapSelf& self) const;
};

// The layout scale of the HUD and the menus: the window height over 720
// points, never below 0.7.
zor::f32 uiScale();
zor::f32 uiScale(int screenHeight);

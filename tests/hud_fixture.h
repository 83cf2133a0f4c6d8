// The HUD under test: a view to draw (a fresh one, or a busy online game: a
// HEALER with buffs, debuffs, upgrades and several weapons, five others in
// view, one down and one drained, a boss, the server's shutdown notice, the
// wheel of fortune, six toasts, an announcement, a warning, three powerup
// cards and the scoreboard), and for the tests a recording back end with its
// text log and the colours of what was drawn. The busy view also serves the
// HUD's scene and its benchmark.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/environment.h"
#include "hud/hud.h"
#include "hud/hud_state.h"
#include "platform/gpu.h"
#include "tests/fake_session.h"

namespace zor::test {

struct HudView {
  FakeSession session{FakeSession(7, 4)};
  HudState hud;
  std::vector<std::uint8_t> visited;
  gfx::Camera camera{{640, 360}, {}, 1};
};

inline void fillBusyHud(HudView& v) {
  FakeSession& s = v.session;
  s.local = false;
  s.ping = 38;
  s.wanted = PlayerClass::Healer;
  s.noticeText = "Maintenance tonight - save your loot";
  s.shutdownSeconds = 61;
  const Vec2 own = s.roomCentre(0);
  s.addPlayer(own, 0.4f, PlayerClass::Healer);
  SnapSelf& self = s.snap.self;
  self.hp = 70;
  self.maxHp = 100;
  self.shield = 30;
  self.maxShield = 60;
  self.energy = 64;
  self.score = 1234567;
  self.kills = 87;
  self.coins = 4321;
  self.weapon = 6;
  self.weaponMask = 0b11000111;
  self.ammo[1] = 5;
  self.ammo[2] = 180;
  self.buffs[0] = 12.2f;
  self.buffs[1] = 2e6f;
  self.debuffs[1] = 3.5f;
  self.upgrades[0] = 2;
  self.upgrades[4] = 1;
  self.abilityCooldown = 6.3f;
  self.classSkillCooldown = 2.1f;
  self.activeSkills[0] = 7;
  self.activeCooldowns[0] = 4.2f;
  self.skills[7] = {1, 2};
  self.skills[0] = {0, 3};
  self.skills[4] = {2, 1};
  self.rations = 0;
  self.shieldCells = 2;
  self.offer[0] = {1, 0, 1};
  self.offer[1] = {7, 1, 3};
  self.offer[2] = {4, 2, 2};
  self.pendingOffers = 2;

  SnapPlayer& tank = s.addPlayer(own + Vec2{120, 40}, 0, PlayerClass::Tank);
  tank.hp = 100;
  tank.shield = 200;
  tank.energy = 180;
  tank.flags |= PlayerFlag::Ability;
  SnapPlayer& dps = s.addPlayer(own + Vec2{-90, 60});
  dps.hp = 40;
  SnapPlayer& down = s.addPlayer(own + Vec2{60, -100});
  down.flags = 0;
  SnapPlayer& drained = s.addPlayer(own + Vec2{200, 0}, 0, PlayerClass::Healer);
  drained.flags |= PlayerFlag::DrainLocked;
  drained.energy = 20;
  s.addPlayer(own + Vec2{-220, -30}, 0, PlayerClass::Tank).hp = 230;
  const u32 scores[] = {1234567, 2500000, 999, 1000, 0, 3105220};
  for (std::size_t i = 0; i < s.rosterMsg.entries.size(); ++i) {
    RosterEntry& r = s.rosterMsg.entries[i];
    r.score = scores[i];
    r.kills = static_cast<u16>(10 * i + 3);
    r.deaths = static_cast<u16>(i);
    r.ping = static_cast<u16>(20 + 7 * i);
    r.playerClass = s.snap.players[i].playerClass;
    r.colour = s.snap.players[i].colour;
  }
  s.snap.leadId = 6;

  s.snap.hasBoss = true;
  s.snap.bossIndex = 1;
  s.snap.bossHp = 0.62f;
  s.snap.bossShield = 0.3f;
  s.snap.bossEnraged = true;
  EnvEvent wheel;
  wheel.kind = EnvKind::Wheel;
  wheel.prize = 3;
  wheel.timer = 1.5f;
  wheel.duration = 6;
  s.snap.envEvents.push_back(wheel);

  HudState& hud = v.hud;
  const char* texts[6] = {"Loot: Vest  L4", "p3 went down", "WARPED!", "SAVE POINT REACHED",
                          "p2 takes the lead", "Bags full: sell, drop or use something to make room"};
  for (int i = 0; i < 6; ++i) hud.toast(texts[i], 0xff6ad7ff - 0x00101000u * i, 2.0f + i * 0.3f);
  for (Toast& t : hud.toasts) t.life -= 0.4f;
  hud.announce("THE WARDEN", "Defeat it to clear the level", 0xff5a5aff, 3.6f);
  hud.age = 1.0f;
  hud.warning = "METEOR STRIKE IN 3  -  MOVE!";
  hud.warningColor = 0xff3d8aff;
  hud.scoreboard = true;
  hud.hurtFlash = 0.5f;
  hud.levelStartScores = {{1, 1000000}, {2, 2600000}, {3, 0}};

  v.visited.assign(s.mapData.rooms.size(), 0);
  v.visited[0] = 1;
  if (v.visited.size() > 2) v.visited[2] = 1;
  v.camera.focus = own;
}

inline void drawView(const HudView& v, float clock = 1) {
  drawHud(v.session, v.hud, v.visited, v.camera, clock);
}

// The box covered by this frame's screen vertices of one colour, and how
// many there are; a region limits the search.
struct Bounds {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  int vertices = 0;
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
};

inline gfx::Color colourOf(const gpu::Vertex& v) {
  return v.r | v.g << 8 | v.b << 16 | static_cast<gfx::Color>(v.a) << 24;
}

inline Bounds boundsOf(gfx::Color c, gfx::RectF in = {-1e9f, -1e9f, 2e9f, 2e9f}) {
  Bounds b;
  const gpu::Pass& p = gpu::screenPass();
  for (std::uint32_t i = 0; i < p.count; ++i) {
    const gpu::Vertex& v = p.vertices[i];
    if (colourOf(v) != c || v.x < in.x || v.y < in.y || v.x > in.x + in.w || v.y > in.y + in.h) continue;
    b.x0 = std::min(b.x0, v.x);
    b.y0 = std::min(b.y0, v.y);
    b.x1 = std::max(b.x1, v.x);
    b.y1 = std::max(b.y1, v.y);
    ++b.vertices;
  }
  return b;
}

// The frame's texts drawn in their own colour (a shadow comes first, in
// black).
inline const gpu::TextRun* textOf(std::string_view s) {
  const std::vector<gpu::TextRun>& log = gpu::textLog();
  for (std::size_t i = log.size(); i-- > 0;)
    if (log[i].text == s) return &log[i];
  return nullptr;
}

// The last text of the frame that starts with a prefix.
inline const gpu::TextRun* textStarting(std::string_view prefix) {
  const std::vector<gpu::TextRun>& log = gpu::textLog();
  for (std::size_t i = log.size(); i-- > 0;)
    if (std::string_view(log[i].text).substr(0, prefix.size()) == prefix) return &log[i];
  return nullptr;
}

// The last text equal to s on the line y.
inline const gpu::TextRun* textOnLine(std::string_view s, float y) {
  const std::vector<gpu::TextRun>& log = gpu::textLog();
  for (std::size_t i = log.size(); i-- > 0;)
    if (log[i].text == s && log[i].y == y) return &log[i];
  return nullptr;
}

inline float alphaOf(gfx::Color c) { return static_cast<float>(c >> 24) / 255.0f; }

}  // namespace zor::test

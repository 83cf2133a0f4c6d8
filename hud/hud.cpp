// The in-game HUD over the world, drawn from scratch each frame in a fixed
// order (later steps lie over earlier ones): flashes, the path pointer, the
// quick bar and status row, weapons, the score column, minimap, party
// frames, banners, messages, the death screen, the powerup choice, the
// scoreboard and the crosshair. It changes nothing.
#include "hud/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/saturate.h"
#include "hud/hud_internal.h"
#include "platform/sys.h"

namespace hud {

// vsnprintf cuts the output at 159 bytes and always ends it with a terminator, so a long message
// is cut short rather than overflowing.
std::string fmt(const char* format, ...) {
  char buffer[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// A comma goes before each digit, except the first, that has a multiple of three digits left.
// 1234567 becomes "1,234,567", and 100 stays "100".
std::string grouped(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Rounds up, so 0.2 seconds left shows 1, and 0 shows only once the timer has run out.
int ceilSeconds(float seconds) { return zor::saturateInt(std::ceil(static_cast<double>(seconds))); }

// Draws a band 10s wide from top+4s to top+8s, with three points above it. The outer points reach
// top, and the middle one rises to s above it.
void leaderCrown(float x, float top, float s) {
  const float T = top;
  gfx::quad({x, T + 4 * s}, {x + 10 * s, T + 4 * s}, {x + 10 * s, T + 8 * s}, {x, T + 8 * s}, kGold);
  gfx::tri({x, T + 4 * s}, {x + 3.3f * s, T + 4 * s}, {x, T}, kGold);
  gfx::tri({x + 3.3f * s, T + 4 * s}, {x + 6.7f * s, T + 4 * s}, {x + 5 * s, T - s}, kGold);
  gfx::tri({x + 6.7f * s, T + 4 * s}, {x + 10 * s, T + 4 * s}, {x + 10 * s, T}, kGold);
}

}  // namespace hud

namespace {

using namespace hud;

// The labels are in upgrade index order and are read by index in statusRow.
constexpr const char* kUpgradeLabels[zor::kUpgrades] = {"DMG", "ROF", "SPD", "HP", "SHD"};
// Squared, so it can be compared with distSq without a square root. The reach is 62 world units.
constexpr float kOutletReach2 = 62.0f * 62.0f;

// The frame's fixed facts, worked out once.
struct Frame {
  // References into the session and HUD state. They are valid only for the drawHud call that
  // builds the frame.
  const zor::Session& session;
  const HudState& hud;
  const zor::Snapshot& view;
  const zor::SnapSelf& self;
  float s;
  float t;
  int W;
  int H;
};

void edgeFlashes(const Frame& f) {
  const zor::SnapSelf& self = f.self;
  // Below 30% of max health, the pulse swings between 0.05 and 0.45 with sin(6t). The stronger of
  // the pulse and 0.6 times hurtFlash sets the edge strength.
  const float low = self.alive && self.hp < 0.3f * self.maxHp ? 0.25f + 0.2f * std::sin(6 * f.t) : 0.0f;
  const float v = std::max(0.6f * f.hud.hurtFlash, low);
  const float W = static_cast<float>(f.W), H = static_cast<float>(f.H);
  if (v > 0.01f) {
    const gfx::Color c = gfx::alpha(0xff1a1aff, v), c0 = gfx::alpha(0xff1a1aff, 0);
    // Integer division: the top and bottom bands are a fifth of the height deep, and the side
    // bands a seventh of the width.
    const float h5 = static_cast<float>(f.H / 5), w7 = static_cast<float>(f.W / 7);
    gfx::gradientV(0, 0, W, h5, c, c0);
    gfx::gradientV(0, H - h5, W, h5, c0, c);
    gfx::gradientH(0, 0, w7, H, c, c0);
    gfx::gradientH(W - w7, 0, w7, H, c0, c);
  }
  if (f.hud.shieldFlash > 0.01f) {
    const gfx::Color c = gfx::alpha(0xffffe15c, 0.35f * f.hud.shieldFlash), c0 = gfx::alpha(0xffffe15c, 0);
    const float w9 = static_cast<float>(f.W / 9);
    gfx::gradientH(0, 0, w9, H, c, c0);
    gfx::gradientH(W - w9, 0, w9, H, c0, c);
  }
}

// The online player waiting for the role they asked for; returns the
// status row's baseline, lifted when the notice takes its place.
float roleNotice(const Frame& f) {
  const float s = f.s;
  float y0 = f.H - 44 * s;
  // Classes are compared mod 3. A local session, or a player already in the wanted class, sees no
  // notice and keeps the usual baseline.
  const int wanted = static_cast<int>(f.session.wantedClass()) % 3;
  if (f.session.isLocal() || wanted == f.self.playerClass % 3) return y0;
  const char* role = zor::classInfo(static_cast<zor::PlayerClass>(wanted)).name;
  gfx::textShadow(fmt("Waiting for a %s slot: one per %d players. Playing DPS until then.", role, 4), 24 * s,
                  y0 + 4 * s, 11 * s, gfx::roleColor(wanted));
  // The status row moves up 26s so it sits above the notice.
  return y0 - 26 * s;
}

// One status chip; returns the x of the next one.
float chip(const std::string& text, float x, float y0, float s, gfx::Color c, float fill) {
  // The fill bar runs along the chip's bottom edge, 2s thick, with its width proportional to fill,
  // so 0.5 covers half the chip.
  const float w = gfx::textWidth(text, 11 * s) + 16 * s;
  gfx::rect(x, y0, w, 20 * s, gfx::alpha(gfx::scale(c, 0.3f), 0.9f));
  gfx::rect(x, y0 + 18 * s, w * fill, 2 * s, c);
  gfx::text(text, x + 8 * s, y0 + 4 * s, 11 * s, c);
  return x + w + 6 * s;
}

void statusRow(const Frame& f, float y0) {
  const float s = f.s;
  float x = 24 * s;
  for (int i = 0; i < zor::kBuffs; ++i) {
    const float timer = f.self.buffs[i];
    // Written as !(timer > 0) so a NaN timer is skipped as well as zero and negative ones.
    if (!(timer > 0)) continue;
    const char* name = zor::buffName(static_cast<zor::BuffId>(i));
    // A buff without end shows no countdown.
    const std::string text = timer > 1e6f ? std::string(name) : fmt("%s %d", name, ceilSeconds(timer));
    // The buff bar is full at 16 seconds or more. The debuff bar below is full at 14.
    x = chip(text, x, y0, s, gfx::buffColor(i), std::clamp(timer / 16, 0.0f, 1.0f));
  }
  for (int i = 0; i < zor::kDebuffs; ++i) {
    const float timer = f.self.debuffs[i];
    if (!(timer > 0)) continue;
    const std::string text = fmt("%s %d", zor::debuffName(static_cast<zor::Debuff>(i)), ceilSeconds(timer));
    x = chip(text, x, y0, s, 0xff4d5aff, std::min(timer / 14, 1.0f));
  }
  std::string upgrades;
  for (int i = 0; i < zor::kUpgrades; ++i) {
    // Only upgrades that are not zero are listed, giving for example "DMG+2  HP+1  ", 18s above
    // the chips.
    if (f.self.upgrades[i] != 0) upgrades += fmt("%s+%d  ", kUpgradeLabels[i], f.self.upgrades[i]);
  }
  if (!upgrades.empty()) gfx::textShadow(upgrades, 24 * s, y0 - 18 * s, 10 * s, kGold);
}

void weaponList(const Frame& f) {
  const float s = f.s;
  const float x = f.W - 210 * s;
  float y = f.H - 40 * s;
  // Walks from the highest weapon index down and stacks each row 29s above the last. The lowest
  // owned index therefore ends up on top. Weapons missing from weaponMask take no row.
  for (int w = zor::kWeapons - 1; w >= 0; --w) {
    if (!(f.self.weaponMask & (1u << w))) continue;
    const zor::WeaponInfo& info = zor::weaponInfo(static_cast<zor::WeaponId>(w));
    const bool current = f.self.weapon == w;
    gfx::rect(x, y, 190 * s, 26 * s, current ? 0xeb3d2a1e : 0xaa170f0b);
    if (current) gfx::rect(x, y, 4 * s, 26 * s, kGold);
    const gfx::Color textColour = current ? gfx::kWhite : kDim;
    gfx::text(info.name, x + 14 * s, y + 6 * s, 14 * s, textColour);
    const int perPickup = info.ammoPerPickup;
    const int count = f.self.ammo[w];
    const std::string ammo = perPickup == 0 ? "--" : std::to_string(count);
    gfx::Color ammoColour = textColour;
    // A weapon whose ammoPerPickup is zero shows "--" and is never coloured. Otherwise the count
    // is red at 0 and amber at a quarter of a pickup or less: with 40 per pickup, amber starts at
    // 10.
    if (perPickup != 0 && count == 0) {
      ammoColour = kRed;
    } else if (perPickup != 0 && count <= perPickup / 4) {
      ammoColour = kAmber;
    }
    // The count is right-aligned 12s inside the row, and the ammo noun ends 5s left of it.
    const float ammoX = x + 190 * s - gfx::textWidth(ammo, 14 * s) - 12 * s;
    gfx::text(ammo, ammoX, y + 6 * s, 14 * s, ammoColour);
    if (perPickup != 0) {
      const float nounX = ammoX - 5 * s - gfx::textWidth(info.ammoName, 9 * s);
      gfx::text(info.ammoName, nounX, y + 10 * s, 9 * s, gfx::alpha(kDim, current ? 1.0f : 0.7f));
    }
    y -= 29 * s;
  }
}

void scoreColumn(const Frame& f) {
  const float s = f.s;
  const zor::RosterMsg& roster = f.session.roster();
  gfx::textShadow(fmt("LEVEL %d", f.session.level()), 22 * s, 16 * s, 26 * s, kLight);
  const std::string score = "SCORE  " + grouped(f.self.score);
  gfx::textShadow(score, 24 * s, 46 * s, 13 * s, kGold);
  // Shown only when the view holds two or more players.
  if (f.view.players.size() >= 2) {
    const float x = 24 * s + gfx::textWidth(score, 13 * s) + 12 * s;
    if (f.view.leadId == f.session.selfId()) {
      leaderCrown(x, 47 * s, s);
      gfx::textShadow("IN THE LEAD", x + 15 * s, 48 * s, 10 * s, kGold);
    } else {
      // The place is 1 plus the number of other roster players with a strictly higher score, so
      // tied players share a place.
      int place = 1;
      for (const zor::RosterEntry& r : roster.entries)
        if (r.id != f.session.selfId() && r.score > f.self.score) ++place;
      gfx::textShadow(fmt("#%d of %d", place, static_cast<int>(roster.entries.size())), x, 48 * s, 10 * s, kDim);
    }
  }
  const std::string kills = fmt("KILLS  %d", f.self.kills);
  gfx::textShadow(kills, 24 * s, 62 * s, 11 * s, kDim);
  const float cx = 24 * s + gfx::textWidth(kills, 11 * s) + 22 * s;
  gfx::circle({cx, 68 * s}, 5 * s, 0xff146a8a);
  gfx::circle({cx, 68 * s}, 4 * s, kGold);
  gfx::textShadow(grouped(f.self.coins), cx + 9 * s, 62 * s, 11 * s, kGold);

  if (!f.session.isLocal()) {
    gfx::textShadow(fmt("ONLINE  %d    PING  %d ms", static_cast<int>(roster.entries.size()),
                        zor::saturateInt(f.session.pingMs())),
                    24 * s, 78 * s, 11 * s, kDim);
  }
  if (f.hud.showFps) gfx::textShadow(fmt("%d FPS", sys::fps()), 24 * s, 96 * s, 11 * s, kDim);
}

void toasts(const Frame& f) {
  float y = 0.62f * f.H;
  const std::vector<Toast>& list = f.hud.toasts;
  // Walks the list from the back, stacking upward from 62% of the height, so the last toast sits
  // lowest. The alpha fades in over 0.15s of age and out over the last 0.5s of life: with 0.25s of
  // life left, the fade-out factor is 0.5.
  for (std::size_t i = list.size(); i-- > 0;) {
    const Toast& toast = list[i];
    const float a = std::min(2 * toast.life, 1.0f) * std::min((toast.total - toast.life) / 0.15f, 1.0f);
    gfx::textCenteredShadow(toast.text, f.W / 2.0f, y, 15 * f.s, gfx::alpha(toast.color, std::max(a, 0.0f)));
    y -= 22 * f.s;
  }
}

void announcement(const Frame& f) {
  const HudState& hud = f.hud;
  if (!(hud.duration > 0)) return;
  const float s = f.s;
  // Fades in over the first 0.25s (4 times age) and out over the last 0.6s, clamped to the range 0
  // to 1.
  const float a = std::clamp(std::min((hud.duration - hud.age) / 0.6f, std::min(4 * hud.age, 1.0f)), 0.0f, 1.0f);
  const float yc = 0.24f * f.H;
  // Truncated to whole points so the band's edges land on whole points.
  const float top = std::trunc(yc - 14 * s), height = std::trunc(86 * s);
  const float half = static_cast<float>(f.W / 2);
  // The two halves meet at the centre, so the band is darkest in the middle and clear at both
  // window edges.
  gfx::gradientH(0, top, half, height, gfx::alpha(kBlack, 0), gfx::alpha(kBlack, 0.55f * a));
  gfx::gradientH(half, top, half, height, gfx::alpha(kBlack, 0.55f * a), gfx::alpha(kBlack, 0));
  gfx::textCenteredShadow(hud.title, half, yc, 40 * s, gfx::alpha(hud.color, a));
  if (!hud.subtitle.empty()) gfx::textCenteredShadow(hud.subtitle, half, yc + 46 * s, 15 * s, gfx::alpha(kLight, a));
}

void prompt(const Frame& f) {
  if (f.hud.prompt.empty() || !f.self.alive || f.view.levelDone) return;
  const float s = f.s;
  const float w = gfx::textWidth(f.hud.prompt, 13 * s) + 28 * s;
  const gfx::RectF r{(f.W - w) / 2, 0.66f * f.H, w, 28 * s};
  gfx::rect(r, 0xd7170f0b);
  gfx::rectLines(r.x, r.y, r.w, r.h, 0xc84de1ff);
  gfx::textCentered(f.hud.prompt, f.W / 2.0f, 0.66f * f.H + 7 * s, 13 * s, 0xff4de1ff);
}

void rechargeLabel(const Frame& f, const gfx::Camera& camera) {
  const zor::SnapSelf& self = f.self;
  // Shown only while alive, with the level running, no panel open and a shield to fill.
  if (!self.alive || f.view.levelDone || f.hud.panelOpen || !(self.maxShield > 0)) return;
  const zor::Vec2 own = self.move.pos;
  bool near = false;
  // Near means within 62 units of any outlet on the map.
  for (const zor::Outlet& o : f.session.map().outlets) near = near || zor::distSq(o.pos, own) < kOutletReach2;
  const float fill = std::clamp(self.shield / self.maxShield, 0.0f, 1.0f);
  // Hidden once the shield is at least 99.9% full, so a nearly full shield does not keep the label
  // up.
  if (!near || !(fill < 0.999f)) return;
  const float s = f.s;
  const std::string text = fmt("RECHARGING SHIELDS %d%%", static_cast<int>(fill * 100));
  // Maps a world point to the screen as anchor plus (point minus focus) times zoom. The point is
  // 27 world units below the player.
  const zor::Vec2 a = camera.anchor + (own + zor::Vec2{0, 27} - camera.focus) * camera.zoom;
  const float bw = std::max(150 * s, gfx::textWidth(text, 12 * s) + 16 * s);
  gfx::roundRect({a.x - bw / 2, a.y, bw, 30 * s}, 0.25f, 4, 0xcd181006);
  gfx::textCentered(text, a.x, a.y + 5 * s, 12 * s, gfx::alpha(0xffffe15c, 0.75f + 0.25f * std::sin(6 * f.t)));
  gfx::rect(a.x - bw / 2 + 8 * s, a.y + 22 * s, bw - 16 * s, 3 * s, gfx::scale(0xffffe15c, 0.25f));
  gfx::rect(a.x - bw / 2 + 8 * s, a.y + 22 * s, (bw - 16 * s) * fill, 3 * s, 0xffffe15c);
}

void deathScreen(const Frame& f) {
  if (f.self.alive) return;
  const float s = f.s;
  gfx::rect(0, 0, static_cast<float>(f.W), static_cast<float>(f.H), gfx::alpha(0xff08051a, 0.55f));
  gfx::textCenteredShadow("YOU DIED", f.W / 2.0f, 0.36f * f.H, 54 * s, kRed);
  gfx::textCenteredShadow(fmt("Returning to the last save point in %.1f", std::max(f.self.respawnTimer, 0.0f)),
                          f.W / 2.0f, 0.36f * f.H + 64 * s, 16 * s, kLight);
}

void warningLine(const Frame& f, float noticeBottom) {
  const HudState& hud = f.hud;
  if (hud.warning.empty() || !f.self.alive || f.view.levelDone) return;
  const float s = f.s;
  const float a = 0.65f + 0.35f * std::sin(9 * f.t);
  const gfx::Color c = hud.warningColor;
  const float bw = gfx::textWidth(hud.warning, 17 * s) + 40 * s;
  // Sits at least 13% of the height down and at least 8s below the bottom of the server notice,
  // whichever is lower.
  const float y = std::max(0.13f * f.H, noticeBottom + 8 * s);
  const gfx::RectF r{(f.W - bw) / 2, y, bw, 34 * s};
  gfx::rect(r, gfx::alpha(gfx::scale(c, 0.18f), 0.88f));
  gfx::rectLines(r, 2 * s, gfx::alpha(c, a));
  gfx::textCenteredShadow(hud.warning, f.W / 2.0f, y + 8 * s, 17 * s, gfx::mix(c, gfx::kWhite, 0.35f * a));
}

void crosshair(const Frame& f, const gfx::Camera& camera) {
  const HudState& hud = f.hud;
  // No crosshair while the offer cards are up and not deferred, while hovering an ally, or while
  // dead.
  const bool cardsUp = offerPending(f.self) && !hud.offerDeferred;
  if (cardsUp || hud.hoverAlly != 0 || !f.self.alive) return;
  const float s = f.s;
  if (!hud.padMode && !hud.panelOpen) {
    const zor::Vec2 m = sys::mousePosition();
    // The gap from the centre grows with shotFlash, from 6s up to 12s at a flash of 1. Each arm is
    // 7s long, with a shadow one point down and right.
    const float g = s * (6 + 6 * hud.shotFlash);
    const zor::Vec2 arms[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const zor::Vec2 d : arms) {
      const zor::Vec2 a = m + d * g, b = m + d * (g + 7 * s);
      gfx::line(a + zor::Vec2{1, 1}, b + zor::Vec2{1, 1}, 2 * s, gfx::alpha(kBlack, 0.6f));
      gfx::line(a, b, 2 * s, 0xe6ffffff);
    }
    gfx::circle(m, 1.6f * s, 0xe6ffffff);
    return;
  }
  // With a pad or an open panel, a ring marks the point 150 world units along the aim, mapped to
  // the screen like the recharge label.
  const zor::Vec2 p = f.self.move.pos + zor::Vec2{std::cos(f.self.aim), std::sin(f.self.aim)} * 150.0f;
  const zor::Vec2 at = camera.anchor + (p - camera.focus) * camera.zoom;
  gfx::circleLines(at, 7 * s, 0xc8ffffff);
  gfx::circle(at, 1.6f * s, gfx::kWhite);
}

}  // namespace

void drawHud(const zor::Session& session, const HudState& hud, const std::vector<std::uint8_t>& visited,
             const gfx::Camera& camera, float clock) {
  const zor::Snapshot& view = session.view();
  // The clock becomes t, which every pulse in this file uses for its sine.
  const Frame f{session, hud, view, view.self, uiScale(), clock, sys::screenWidth(), sys::screenHeight()};
  const float s = f.s;
  const bool levelDone = view.levelDone;

  edgeFlashes(f);
  if (f.self.alive && !levelDone) drawPathPointer(session, visited, s, f.t);
  // Runs before statusRow because it decides the baseline the status row uses.
  const float y0 = roleNotice(f);
  drawQuickBar(session, hud, s, f.t);
  statusRow(f, y0);
  weaponList(f);
  scoreColumn(f);
  drawMinimap(session, visited, s, f.t);
  drawPartyFrames(session, hud, s, f.t);
  if (view.hasBoss) drawBossBar(view, s, f.t);
  // Notices start lower when a boss bar is showing. The bottom that drawServerNotice returns feeds
  // warningLine further down.
  const float noticeTop = s * (view.hasBoss ? 82.0f : 10.0f);
  // showNotice replaces the session's own notice with a fixed text.
  const float noticeBottom =
      hud.showNotice ? drawServerNotice("Restarting for an update. Back in a few minutes.", 42, noticeTop, s, f.t)
                     : drawServerNotice(session.notice(), session.shutdownIn(), noticeTop, s, f.t);
  toasts(f);
  announcement(f);
  prompt(f);
  rechargeLabel(f, camera);

  // Standings appear in the last 6 seconds of the level's countdown, or whenever the player asks.
  // Before that, only the next-level countdown text shows.
  const bool standings = hud.standings || (levelDone && view.levelCountdown <= 6);
  if (!hud.standings && levelDone && view.levelCountdown > 6) {
    gfx::textCenteredShadow(fmt("NEXT LEVEL IN %d", ceilSeconds(view.levelCountdown)), f.W / 2.0f,
                            0.24f * f.H + 74 * s, 16 * s, kGold);
  }
  // Drawn after the toasts, prompts and bars, so the dark overlay dims them. The warning line,
  // offer cards, scores and crosshair that follow are drawn over it.
  deathScreen(f);
  warningLine(f, noticeBottom);
  drawEnvHud(session, s, f.t);
  drawSkillOffer(session, hud, s, f.t);
  if (hud.scoreboard || standings) drawScores(session, hud, s, standings);
  crosshair(f, camera);
}

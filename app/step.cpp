// Session stepping: each session the screen needs advances once a frame, a
// new level is set up, the step's events are seen and heard, and the
// presentation (drain and dark-room notices, visited rooms, ambient effects,
// HUD ageing, music, camera and its look-ahead) keeps in step with it.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "platform/sys.h"
#include "render/theme.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr gfx::Color kDrain = 0xffff6cb5;
constexpr float kLookAhead = 500;
// Outlets charge a shield within 62 units, as in the world.
constexpr float kOutletReach2 = 62.0f * 62.0f;
// A bot answers an offer, and again only while it stays open this long: the
// answer is reliable, and one a frame would pile up behind a lost one on a
// slow link.
constexpr float kOfferAnswerEvery = 0.5f;

bool offerPending(const zor::Snapshot& view) { return view.self.offer[0].skill < zor::kSkills; }

const zor::Room* roomAt(const zor::Map& map, zor::Vec2 p) {
  const int r = map.roomAt(p);
  return r >= 0 && r < static_cast<int>(map.rooms.size()) ? &map.rooms[r] : nullptr;
}

void answerOffer(zor::Session& session, float dt, float& wait) {
  if (!offerPending(session.view())) {
    wait = 0;
    return;
  }
  wait -= dt;
  if (wait > 0) return;
  session.action(zor::ActionKind::LearnSkill, 0, 0);
  wait = kOfferAnswerEvery;
}

zor::Vec2 capped(zor::Vec2 v, float most) {
  const float l = zor::length(v);
  return l > most ? v * (most / l) : v;
}

}  // namespace

void App::stepSession(zor::Session& session, float dt, const zor::InputSample& input, bool live) {
  session.update(dt, input);
  if (session.state() != zor::SessionState::Playing) return;
  const bool botPlays = options.demo || &session != game.get();
  if (botPlays) answerOffer(session, dt, offerAnswerWait[live ? 0 : 1]);
  if (session.levelSerial() != levelSerial) onLevel(session, live);
  if (live && hud.levelStartScores.empty()) {
    for (const zor::RosterEntry& r : session.roster().entries) hud.levelStartScores.emplace_back(r.id, r.score);
  }
  for (const zor::Event& e : session.takeEvents()) handleEvent(e, session, live);

  const zor::Snapshot& view = session.view();
  const zor::Vec2 own = view.self.move.pos;
  const bool drained = view.self.drainLock > 0;
  if (live && drained && !wasDrained) {
    hud.announce("ENERGY DRAINED", "You cannot heal or shield until it wears off", kDrain, 2.6f);
    fx.sparks(own, kDrain, 26, 320, 0.6f, 2.5f, 0, kPi);
  }
  wasDrained = drained;

  const zor::Room* room = roomAt(session.map(), own);
  if (live && room && room->dark && !darkToastShown) {
    hud.toast("LIGHTS OUT - your headlamp only shows where you are facing", 0xffa8e9ff, 4.5f);
    darkToastShown = true;
  }
  if (room) {
    const auto index = static_cast<std::size_t>(room - session.map().rooms.data());
    if (index < visited.size()) visited[index] = 1;
  }

  ambient(session, dt, live);
  fx.update(dt);
  hud.update(dt);
  hud.padMode = padAiming;
  if (botPlays) renderer.aimedEnemy = 0xffff;

  if (live) {
    audio.setMusic(view.hasBoss ? MusicTrack::Boss : MusicTrack::Level);
    audio.setLevelMusic(static_cast<int>(themeForLevel(session.level())->id));
  }

  // The look-ahead holds still while a panel or the powerup cards are up.
  const bool cardsUp = offerPending(view) && !hud.offerDeferred;
  if (!live || options.demo || (screen == Screen::Game && !panelOpen() && !cardsUp)) {
    zor::Vec2 lead;
    if (!live || padAiming) {
      lead = zor::Vec2{std::cos(view.self.aim), std::sin(view.self.aim)} * 200.0f;
    } else {
      const gfx::Camera& cam = renderer.camera;
      lead = (sys::mousePosition() - cam.anchor) / cam.zoom + cam.focus - own;
    }
    lookAhead = capped(lead, kLookAhead);
  }
  renderer.updateCamera(dt, own, lookAhead, snapCamera);
  snapCamera = false;
}

void App::onLevel(const zor::Session& session, bool live) {
  levelSerial = session.levelSerial();
  darkToastShown = false;
  visited.assign(session.map().rooms.size(), 0);
  fx.clear();
  snapCamera = true;
  hud.levelTime = 0;
  if (!live) return;

  hud.levelStartScores.clear();
  gear.tradeOpen = false;
  hud.toasts.clear();
  const int level = session.level();
  hud.announce("LEVEL " + std::to_string(level),
               std::string(themeForLevel(level)->title) + " - fight your way to the boss", 0xfff7ede6, 3.0f);
  audio.play(Sfx::LevelStart, 0.8f, 0, 1);
}

void App::ambient(const zor::Session& session, float dt, bool live) {
  const zor::Snapshot& view = session.view();
  ambientTimer -= dt;
  if (ambientTimer <= 0) {
    ambientTimer = 0.025f;
    for (const zor::SnapBullet& b : view.bullets) {
      if (b.kind == zor::idx(zor::BulletKind::PlasmaCell)) fx.sparks(b.pos, 0xff8aff57, 1, 40, 0.25f, 2, 0, kPi);
      if (b.kind == zor::idx(zor::BulletKind::Rocket)) {
        const float speed = zor::length(b.vel);
        const zor::Vec2 behind = speed > 1e-6f ? b.pos - b.vel * (12.0f / speed) : b.pos;
        fx.smoke(behind, 1, 9, 0x82908a8a);
      }
    }
    for (const zor::SnapPlayer& p : view.players) {
      if (p.flags & zor::PlayerFlag::Dashing) fx.glow(p.pos, 22, gfx::playerColor(p.colour), 0.2f);
    }
  }

  chargeTimer -= dt;
  const zor::SnapSelf& self = view.self;
  if (!self.alive || self.shield >= self.maxShield - 0.01f || chargeTimer > 0) return;
  for (const zor::Outlet& o : session.map().outlets) {
    if (zor::distSq(o.pos, self.move.pos) >= kOutletReach2) continue;
    chargeTimer = 0.14f;
    fx.sparks(self.move.pos, 0xffffe15c, 3, 150, 0.3f, 2, 0, kPi);
    if (live) audio.play(Sfx::Charge, 0.6f, 0, 0.8f + 0.6f * self.shield / std::max(self.maxShield, 1.0f));
    return;
  }
}

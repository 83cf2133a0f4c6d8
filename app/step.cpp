// Session stepping: each session the screen needs advances once a frame,
// and the presentation (visited rooms, effects, HUD ageing, camera) keeps
// in step with it. For now the game's own events pass unseen, every skill
// offer takes its first option and the camera sits on the own player.
#include "app/app.h"

void App::stepSession(zor::Session& session, float dt, const zor::InputSample& input, bool live) {
  session.update(dt, input);
  if (session.state() != zor::SessionState::Playing) return;
  const zor::Snapshot& firstView = session.view();
  if (firstView.self.offer[0].skill < zor::kSkills) session.action(zor::ActionKind::LearnSkill, 0, 0);
  if (session.levelSerial() != levelSerial) onLevel(session, live);
  session.takeEvents();

  const zor::Snapshot& view = session.view();
  const zor::Vec2 own = view.self.move.pos;
  const int room = session.map().roomAt(own);
  if (room >= 0 && room < static_cast<int>(visited.size())) visited[room] = 1;

  ambient(session, dt, live);
  fx.update(dt);
  hud.update(dt);
  renderer.updateCamera(dt, own, {0, 0}, snapCamera);
  snapCamera = false;
}

void App::onLevel(const zor::Session& session, bool) {
  levelSerial = session.levelSerial();
  darkToastShown = false;
  visited.assign(session.map().rooms.size(), 0);
  fx.clear();
  snapCamera = true;
  hud.levelTime = 0;
}

void App::ambient(const zor::Session&, float, bool) {}

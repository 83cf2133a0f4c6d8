// A Warship level (theme 3) drawn by its theme art: the start room with
// players and a few enemies around it.
#include "tests/render_scenes.h"

ZOR_SCENE(warship, 0x63420fd24306afd5ull) {
  using namespace zor;
  frame.session = test::FakeSession(7, 4);
  test::FakeSession& s = frame.session;
  const Vec2 c = s.roomCentre(0);
  s.addPlayer(c, 0.4f);
  s.addPlayer({c.x - 90, c.y + 40}, 2.0f, PlayerClass::Tank);
  s.addPlayer({c.x + 60, c.y - 70}, -0.8f, PlayerClass::Healer);
  s.addEnemy(EnemyKind::Scout, {c.x + 260, c.y + 30}, kPi);
  s.addEnemy(EnemyKind::Tank, {c.x + 320, c.y - 90}, kPi);
  frame.focus = c;
  frame.time = 4;
}

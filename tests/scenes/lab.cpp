// The Old Lab (level 7, theme 6) drawn by its theme art: the start room with
// players and enemies, and the map's top-left corner of overgrown ground.
#include "tests/render_scenes.h"

ZOR_SCENE(lab, 0x563079ba2def1a1dull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 7);
  test::FakeSession& s = frame.session;
  const Vec2 c = s.roomCentre(0);
  s.addPlayer(c, 0.4f);
  s.addPlayer({c.x - 90, c.y + 40}, 2.0f, PlayerClass::Healer);
  s.addEnemy(EnemyKind::Scout, {c.x + 240, c.y - 60}, kPi);
  frame.focus = c;
  frame.time = 5;
}

ZOR_SCENE(lab_corner, 0x2a5fdd4fe06857e8ull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 7);
  frame.focus = {0, 0};
  frame.time = 9.5f;
}

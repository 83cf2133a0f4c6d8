// The Reef (level 8, theme 7) drawn by its theme art: the start room with
// players and an enemy, and the map's top-left corner, open water where the
// sharks, the manta, the turtle, the shoals and the jellies swim.
#include "tests/render_scenes.h"

ZOR_SCENE(reef, 0x0a6915434d11562dull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 8);
  test::FakeSession& s = frame.session;
  const Vec2 c = s.roomCentre(0);
  s.addPlayer(c, 0.4f);
  s.addPlayer({c.x - 90, c.y + 40}, 2.0f, PlayerClass::Healer);
  s.addEnemy(EnemyKind::Lancer, {c.x + 240, c.y - 60}, kPi);
  frame.focus = c;
  frame.time = 6;
}

ZOR_SCENE(reef_corner, 0x38a69a544e5abc69ull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 8);
  frame.focus = {0, 0};
  frame.time = 12.5f;
}

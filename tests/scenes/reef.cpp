// The Reef (level 8, theme 7) drawn by its theme art: the start room with
// players and an enemy, and the map's top-left corner, open water where the
// sharks, the manta, the turtle, the shoals and the jellies swim.
#include "tests/render_scenes.h"

ZOR_SCENE(reef, 0x24e4182508b0e470ull) {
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

ZOR_SCENE(reef_corner, 0x3e9b2ac8269b417bull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 8);
  frame.focus = {0, 0};
  frame.time = 12.5f;
}

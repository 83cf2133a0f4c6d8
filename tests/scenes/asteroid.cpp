// The Asteroid Colony (level 10, theme 9) drawn by its theme art: the start
// dome with players and an enemy, and the rock's rim beside it with the
// landing pad, its craft standing, rovers and astronauts, and open space.
#include "tests/render_scenes.h"

ZOR_SCENE(asteroid, 0xdebd9ac6d0d7e05dull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 10);
  test::FakeSession& s = frame.session;
  const Vec2 c = s.roomCentre(0);
  s.addPlayer(c, 0.4f);
  s.addPlayer({c.x - 90, c.y + 40}, 2.0f, PlayerClass::Healer);
  s.addEnemy(EnemyKind::Scout, {c.x + 220, c.y - 70}, kPi);
  frame.focus = c;
  frame.time = 6;
}

ZOR_SCENE(asteroid_rim, 0xf69159076b99309full) {
  using namespace zor;
  frame.session = test::FakeSession(1, 10);
  test::FakeSession& s = frame.session;
  const Vec2 c = s.roomCentre(0);
  s.addPlayer(c, 0.4f);
  frame.focus = {c.x - 460, c.y - 420};
  frame.time = 12.5f;
}

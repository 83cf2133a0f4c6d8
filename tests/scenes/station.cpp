// The Orbital Station (level 6, theme 5) drawn by its theme art: the start
// room with players and an enemy, and the map's top-left corner where the
// sky, the planet, the traffic and the hull equipment show.
#include "tests/render_scenes.h"

ZOR_SCENE(station, 0x65086db8becf36c3ull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 6);
  test::FakeSession& s = frame.session;
  const Vec2 c = s.roomCentre(0);
  s.addPlayer(c, 0.4f);
  s.addPlayer({c.x - 90, c.y + 40}, 2.0f, PlayerClass::Healer);
  s.addEnemy(EnemyKind::Scout, {c.x + 240, c.y - 60}, kPi);
  frame.focus = c;
  frame.time = 6;
}

ZOR_SCENE(station_corner, 0x1b004d4ce7450c5cull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 6);
  frame.focus = {0, 0};
  frame.time = 12.5f;
}

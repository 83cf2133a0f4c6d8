// The Midnight Carnival (level 9, theme 8) drawn by its theme art: the start
// room with players and enemies, and the map's top-left corner where the
// fairground's rides stand in the void.
#include "tests/render_scenes.h"

ZOR_SCENE(carnival, 0x8478af7c5fe48a9aull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 9);
  test::FakeSession& s = frame.session;
  const Vec2 c = s.roomCentre(0);
  s.addPlayer(c, 0.4f);
  s.addPlayer({c.x - 90, c.y + 40}, 2.0f, PlayerClass::Tank);
  s.addEnemy(EnemyKind::Gunner, {c.x + 240, c.y - 60}, kPi);
  frame.focus = c;
  frame.time = 6;
}

ZOR_SCENE(carnival_corner, 0x26f7c070fc509ed0ull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 9);
  frame.focus = {0, 0};
  frame.time = 12.5f;
}

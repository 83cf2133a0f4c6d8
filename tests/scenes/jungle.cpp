// The Jungle (level 5, theme 4) drawn by its theme art: the start room with
// its campfire, players and an enemy, and the map's top-left corner where the
// lianas hang between the crowns beyond the level.
#include "tests/render_scenes.h"

ZOR_SCENE(jungle, 0x3e73a44489c8833eull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 5);
  test::FakeSession& s = frame.session;
  const Vec2 c = s.roomCentre(0);
  s.addPlayer(c, 0.4f);
  s.addPlayer({c.x - 90, c.y + 40}, 2.0f, PlayerClass::Healer);
  s.addEnemy(EnemyKind::Scout, {c.x + 220, c.y - 70}, kPi);
  frame.focus = c;
  frame.time = 6;
}

ZOR_SCENE(jungle_corner, 0x0c5db30cf0f5cf27ull) {
  using namespace zor;
  frame.session = test::FakeSession(1, 5);
  test::FakeSession& s = frame.session;
  s.addPlayer({120, 120}, 0.8f);
  frame.focus = {0, 0};
  frame.time = 12.5f;
}

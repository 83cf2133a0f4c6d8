// A dark room of the Complex lit by three players: one inside aiming across
// it, one in its doorway and one outside within reach; enemies' eyes shine
// in the dark, one of them stunned.
#include "tests/render_scenes.h"

namespace zor::test {
namespace {

// The first dark room of the level, else its largest room made dark.
int darkRoom(Map& map) {
  int largest = 0;
  for (int i = 0; i < static_cast<int>(map.rooms.size()); ++i) {
    if (map.rooms[i].dark) return i;
    if (map.rooms[i].w * map.rooms[i].h > map.rooms[largest].w * map.rooms[largest].h) largest = i;
  }
  map.rooms[largest].dark = true;
  return largest;
}

}  // namespace
}  // namespace zor::test

ZOR_SCENE(dark, 0x44afbf9b314f7c9eull) {
  using namespace zor;
  frame.session = test::FakeSession(20240611, 1);
  test::FakeSession& s = frame.session;
  const int room = test::darkRoom(s.mapData);
  const Room& r = s.mapData.rooms[room];
  const Vec2 c = s.roomCentre(room);
  const f32 halfW = r.w * kTile * 0.5f;
  s.addPlayer({c.x - halfW * 0.6f, c.y + 20}, 0.15f);
  s.addPlayer({c.x + 30, c.y + r.h * kTile * 0.35f}, -1.9f, PlayerClass::Tank);
  s.addPlayer({c.x + halfW + 300, c.y - 40}, kPi, PlayerClass::Healer);
  s.addEnemy(EnemyKind::Scout, {c.x + halfW * 0.5f, c.y - 30}, kPi);
  s.addEnemy(EnemyKind::Healer, {c.x + halfW * 0.3f, c.y + 60}, 2.5f);
  s.addEnemy(EnemyKind::Gunner, {c.x - 40, c.y - r.h * kTile * 0.3f}, 1.2f).flags |= EnemyFlag::Stunned;
  frame.focus = c;
  frame.time = 2.5f;
}

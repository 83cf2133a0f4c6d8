// Every environment event in both stages, over eight walled rooms of the
// main path (a solar flare, announced and striking, lights four of them):
// - top row: an air raid's alarm with the jets crossing, an air raid's
//   smoke, a portal opening beside an open one, a hull's crack;
// - bottom row: a meteor falling on its warning, a cooling crater, an open
//   hull breach with air rushing in, and a wheel of fortune (nothing shows).
#include "tests/render_scenes.h"
#include "tests/render_test_maps.h"
#include "tests/scenery_maps.h"

namespace zor::test {
namespace {

constexpr int kCols = 4;

Map pathRooms() {
  Map m = openFloor(66, 38);
  std::fill(m.tiles.begin(), m.tiles.end(), Tile::Void);
  std::fill(m.roomIndex.begin(), m.roomIndex.end(), i8{-1});
  m.rooms.clear();
  // Odd places on the path face the sun: the portals, the crack, the crater
  // and the wheel's room.
  const int place[2 * kCols] = {0, 2, 3, 5, 4, 7, 6, 1};
  for (int i = 0; i < 2 * kCols; ++i) {
    Room r;
    r.x = 1 + 16 * (i % kCols), r.y = 1 + 18 * (i / kCols), r.w = 14, r.h = 16;
    r.type = RoomType::Path;
    r.pathIndex = place[i];
    fillRoom(m, i, r.x, r.y, r.w, r.h);
    m.rooms.push_back(r);
  }
  return m;
}

EnvEvent event(u16 id, EnvKind kind, u8 stage, int room, Vec2 pos, f32 timer, f32 duration, f32 angle = 0) {
  EnvEvent e;
  e.id = id;
  e.kind = kind;
  e.stage = stage;
  e.room = static_cast<i16>(room);
  e.pos = pos;
  e.angle = angle;
  e.timer = timer;
  e.duration = duration;
  return e;
}

}  // namespace
}  // namespace zor::test

ZOR_SCENE(events, 0x5f6d541587b81a34ull) {
  using namespace zor;
  frame.session = test::FakeSession(test::pathRooms());
  test::FakeSession& s = frame.session;
  s.addPlayer(s.roomCentre(7), 2.5f);
  SnapPlayer& other = s.addPlayer(s.roomCentre(6) + Vec2{-120, 90}, -0.4f, PlayerClass::Healer);
  other.colour = 3;
  std::vector<EnvEvent>& ev = s.snap.envEvents;
  ev.push_back(test::event(11, EnvKind::Raid, 0, 0, s.roomCentre(0), 0.9f, 4, 0.5f));
  ev.push_back(test::event(12, EnvKind::Raid, 1, 1, s.roomCentre(1), 1.4f, 1.6f));
  ev.push_back(test::event(13, EnvKind::Portal, 0, 2, s.roomCentre(2) + Vec2{-140, -120}, 0.35f, 0.9f));
  ev.push_back(test::event(14, EnvKind::Portal, 1, 2, s.roomCentre(2) + Vec2{120, 80}, 5, 9));
  ev.push_back(test::event(15, EnvKind::Breach, 0, 3, s.roomCentre(3), 0.5f, 1.2f, 0.8f));
  ev.push_back(test::event(16, EnvKind::Meteor, 0, 4, s.roomCentre(4), 0.7f, 2.6f));
  ev.push_back(test::event(17, EnvKind::Meteor, 1, 5, s.roomCentre(5), 0.5f, 1.4f));
  ev.push_back(test::event(18, EnvKind::Breach, 1, 6, s.roomCentre(6) + Vec2{160, -150}, 2.5f, 4, 2.4f));
  ev.push_back(test::event(19, EnvKind::Wheel, 1, 7, s.roomCentre(7), 1, 2.6f));
  ev.push_back(test::event(20, EnvKind::Flare, 0, -1, {}, 2, 6));
  ev.push_back(test::event(21, EnvKind::Flare, 1, -1, {}, 5, 8));
  frame.focus = {1320, 760};
  frame.zoom = 0.5f;
  frame.time = 3.4f;
}

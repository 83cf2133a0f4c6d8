// Dangers of a level on open floor.
// - top: an energy drain with its label, a grenade in its hop, a blast
//   marker filling up, two idle mines and a triggered one with its ring;
// - middle: every bullet kind in flight, left to right by kind, then a few
//   turned;
// - bottom: a walled room on fire (with a pool, a pit and a wall block
//   inside) and a walled room filling with gas.
#include "tests/render_scenes.h"
#include "tests/render_test_maps.h"
#include "tests/scenery_maps.h"

namespace zor::test {
namespace {

void hazard(FakeSession& s, u8 kind, Vec2 pos, f32 radius, f32 fuse, f32 total) {
  SnapHazard h;
  h.id = static_cast<u16>(s.snap.hazards.size() + 1);
  h.kind = kind;
  h.pos = pos;
  h.radius = radius;
  h.fuse = fuse;
  h.fuseTotal = total;
  s.snap.hazards.push_back(h);
}

void mine(FakeSession& s, Vec2 pos, bool triggered) {
  SnapMine m;
  m.number = static_cast<u16>(s.snap.mines.size() + 3);
  m.pos = pos;
  m.triggered = triggered;
  s.snap.mines.push_back(m);
}

void bullets(FakeSession& s) {
  for (u8 k = 0; k < 11; ++k) {
    SnapBullet b;
    b.id = static_cast<u16>(k + 1);
    b.kind = k;
    b.pos = {110 + 110.0f * k, 330};
    b.vel = {520, 0};
    s.snap.bullets.push_back(b);
  }
  for (u8 k : {3, 7, 9, 10}) {
    SnapBullet b;
    b.id = static_cast<u16>(20 + k);
    b.kind = k;
    b.pos = {260 + 95.0f * k, 270};
    b.vel = {300, -260};
    s.snap.bullets.push_back(b);
  }
}

Room walled(Map& m, int index, int x, int y, int w, int h) {
  fillRoom(m, index, x, y, w, h);
  Room r;
  r.x = x, r.y = y, r.w = w, r.h = h;
  r.type = RoomType::Side;
  return r;
}

}  // namespace
}  // namespace zor::test

ZOR_SCENE(hazards, 0x58fea3a767764136ull) {
  using namespace zor;
  frame.session = test::FakeSession(test::openFloor(40, 24));
  test::FakeSession& s = frame.session;
  Map& m = s.mapData;
  m.rooms.push_back(test::walled(m, 1, 2, 11, 13, 8));
  m.rooms.push_back(test::walled(m, 2, 19, 11, 13, 8));
  m.tiles[m.index(6, 13)] = m.tiles[m.index(7, 13)] = Tile::Water;
  m.tiles[m.index(10, 15)] = Tile::Pit;
  m.tiles[m.index(12, 13)] = Tile::Wall;
  s.addPlayer({1330, 300}, kPi);

  test::hazard(s, 1, {200, 165}, 120, 1.4f, 3);
  test::hazard(s, 2, {470, 150}, 95, 2.75f, 3.2f);
  test::hazard(s, 0, {720, 160}, 105, 1.1f, 2.5f);
  test::mine(s, {900, 110}, false);
  test::mine(s, {970, 140}, false);
  test::mine(s, {1140, 150}, true);
  test::bullets(s);
  s.snap.roomHazards.push_back({1, 1, {330, 600}, 0.85f, 20});
  s.snap.roomHazards.push_back({2, 2, {1000, 620}, 1.6f, 20});
  frame.focus = {712, 400};
  frame.zoom = 0.9f;
  frame.time = 2.05f;
}

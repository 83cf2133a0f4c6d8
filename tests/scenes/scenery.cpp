// The scenery of themes 0-2: every prop kind in each theme (a destroyed
// crate among them, one console faulty), the City with a chase and a fire in
// the city below, and levels 1-3 of two seeds each at a fixed clock, the
// Trenches with a war already going on.
#include <cmath>

#include "tests/render_scenes.h"
#include "tests/scenery_maps.h"

namespace zor::test {
namespace {

// The ambience counts as already made for the scene's level, so the state a
// scene sets survives the first update.
void adopt(Ambience& a, const Map& m) {
  a.theme = themeForLevel(m.level);
  a.map = &m;
  a.seed = m.seed;
  a.level = m.level;
}

void showroomScene(SceneFrame& frame, int level) {
  frame.session = FakeSession(showroom(level));
  frame.focus = {kShowroomW * kTile / 2, kShowroomH * kTile / 2};
  frame.zoom = 1.25f;
  frame.time = 3;
}

void levelScene(SceneFrame& frame, u32 seed, int level) {
  frame.session = FakeSession(seed, level);
  const Vec2 c = frame.session.roomCentre(0);
  frame.session.addPlayer(c, 0.3f);
  frame.focus = c;
  frame.time = 3;
}

// A war around the start room: an old crater, a fresh blast with thrown
// bodies, a shell in flight and a squad walking.
void war(SceneFrame& frame, Renderer& renderer) {
  const Map& m = frame.session.mapData;
  Ambience& a = renderer.ambience;
  adopt(a, m);
  const Room& r = m.rooms[0];
  const Vec2 below{(r.x + r.w * 0.5f) * kTile, (r.y + r.h + 3.5f) * kTile};
  const Vec2 above{(r.x + r.w * 0.5f) * kTile, (r.y - 3.5f) * kTile};
  a.blasts.push_back({below + Vec2{-220, 0}, 12, 1.2f, 0x1234567u, 0});
  a.blasts.push_back({below + Vec2{160, 10}, 0.3f, 1.35f, 0x7654321u, 4});
  a.missiles.push_back({above + Vec2{-900, 150}, above + Vec2{300, 0}, 0.55f, 1.6f});
  a.squads.push_back({above + Vec2{-300, 0}, {1, 0}, 1, 30, 1, 4, 0xabcdefu});
  a.blastTimer = a.missileTimer = a.squadTimer = 30;
}

}  // namespace
}  // namespace zor::test

ZOR_SCENE(props, 0xcb9939b9de634c4full) { zor::test::showroomScene(frame, 1); }
ZOR_SCENE(props_trenches, 0xf3c9d578d892aff0ull) { zor::test::showroomScene(frame, 2); }
ZOR_SCENE(props_city, 0xc9bec1941b84913dull) { zor::test::showroomScene(frame, 3); }

// A City view from the start room: a chase of three on the first street
// below its centre, left of the room, and the closest block in view that
// the level does not hide on fire, its engines spraying.
ZOR_SCENE(city, 0x0202464b168afb8cull) {
  using namespace zor;
  frame.session = test::FakeSession(20240611, 3);
  test::FakeSession& s = frame.session;
  const Vec2 c = s.roomCentre(0);
  s.addPlayer(c, 0.3f);
  frame.focus = c;
  frame.time = 6;
  Ambience& a = renderer.ambience;
  test::adopt(a, s.mapData);
  a.chaseOn = true;
  a.chaseAcross = true;
  a.chaseDir = 1;
  a.chasers = 3;
  a.chaseSeed = 0x5eed;
  a.chaseLane = static_cast<int>(std::ceil((c.y / 0.62f - 50) / 360));  // the first street below the centre
  a.chasePos = (s.mapData.rooms[0].x * kTile - 120) / 0.62f;             // left of the room
  a.chaseEnd = a.chasePos + 5000;
  float best = 1e9f;
  for (int j = -3; j <= 3; ++j)
    for (int i = -4; i <= 4; ++i) {
      const int bx = static_cast<int>(std::floor(c.x / 0.62f / 360)) + i;
      const int by = static_cast<int>(std::floor(c.y / 0.62f / 360)) + j;
      const gfx::RectF square{(360.0f * bx + 100) * 0.62f, (360.0f * by + 100) * 0.62f, 260 * 0.62f, 260 * 0.62f};
      const float dx = std::fabs(square.x + square.w / 2 - c.x), dy = std::fabs(square.y + square.h / 2 - c.y);
      if (a.underLevel(square) || dx > 560 || dy > 260 || dx + dy >= best) continue;
      const float d = dx + dy;
      best = d;
      a.fireBlock[0] = bx;
      a.fireBlock[1] = by;
    }
  a.fireOn = true;
  a.fireAge = 12;
  a.fireSpan = 30;
  a.chaseTimer = a.fireTimer = 60;
}

ZOR_SCENE(level1_seed7, 0x5e89303b440bb3dfull) { zor::test::levelScene(frame, 7, 1); }
ZOR_SCENE(level1_seed2024, 0x726022f039cfd91bull) { zor::test::levelScene(frame, 2024, 1); }
ZOR_SCENE(level2_seed7, 0x49a7cac427aabe1full) {
  zor::test::levelScene(frame, 7, 2);
  zor::test::war(frame, renderer);
}
ZOR_SCENE(level2_seed2024, 0x17da5272670b44aaull) {
  zor::test::levelScene(frame, 2024, 2);
  zor::test::war(frame, renderer);
}
ZOR_SCENE(level3_seed7, 0x677322a25b6bfb63ull) { zor::test::levelScene(frame, 7, 3); }
ZOR_SCENE(level3_seed2024, 0x67b5be9481e44ca7ull) { zor::test::levelScene(frame, 2024, 3); }

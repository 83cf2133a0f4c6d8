// The renderer's frame through the recording back end: camera, clock,
// culling, the glow queue, the light map of dark rooms and the eyes in it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/fx.h"
#include "render/renderer.h"
#include "tests/alloc_counter.h"
#include "tests/fake_session.h"
#include "tests/recording_gfx.h"
#include "tests/render_test_maps.h"

namespace zor {
namespace {

using test::FakeSession;
using test::RecordingGfx;

// Non-finite values fed to the camera as targets, leads and focus, to check that it skips or
// replaces them rather than carrying NaN into the view.
constexpr f32 kNan = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

// Each test gets a 1280 x 720 recording back end, a fresh renderer and effects. frame() runs a
// whole frame in the order it needs: beginFrame, then prepare, then draw, always with an empty
// visited list.
class RenderFrame : public ::testing::Test {
 protected:
  RecordingGfx gfx{1280, 720};
  Renderer renderer;
  Fx fx;
  const std::vector<u8> visited{};

  void frame(const FakeSession& s) {
    gfx.beginFrame();
    renderer.prepare(s, fx);
    renderer.draw(s, fx, visited);
  }
  // Maps a world point through the renderer's current camera to the screen point the recording
  // back end stores, so a test can look for draws at a world position.
  Vec2 screenOf(Vec2 world) const { return RecordingGfx::toScreen(renderer.camera, world); }
};

TEST_F(RenderFrame, CameraFollowsItsTarget) {
  struct Case {
    const char* what;
    bool placed;
    Vec2 follow;
    f32 dt;
    Vec2 target;
    Vec2 lead;
    bool jump;
    Vec2 want;
  };
  // Worked numbers: the lead {50, -100} scaled by 0.16 is {8, -16}, so the target {100, 0} becomes
  // {108, -16}, reached in one step of dt 1. With dt 0.05 the ease covers 11 x 0.05 = 0.55 of the
  // 100-unit gap, giving 55. With dt 0.01 it covers 0.11 of 900, giving 99, while 900.5 is past
  // the limit and is placed outright.
  const Case cases[] = {
      {"the first call places it", false, {0, 0}, 0.016f, {500, 300}, {0, 0}, false, {500, 300}},
      {"a jump places it", true, {0, 0}, 0.01f, {100, 0}, {0, 0}, true, {100, 0}},
      {"a lead moves the target by 0.16 of it", true, {0, 0}, 1, {100, 0}, {50, -100}, false, {108, -16}},
      {"a non-finite lead is ignored", true, {0, 0}, 1, {100, 0}, {kNan, 1}, false, {100, 0}},
      {"it eases by 11 dt", true, {0, 0}, 0.05f, {100, 0}, {0, 0}, false, {55, 0}},
      {"at 900 units it still eases", true, {0, 0}, 0.01f, {900, 0}, {0, 0}, false, {99, 0}},
      {"beyond 900 units it is placed", true, {0, 0}, 0.01f, {900.5f, 0}, {0, 0}, false, {900.5f, 0}},
      {"a non-finite focus is placed anew", true, {kNan, 0}, 0.01f, {3, 4}, {0, 0}, false, {3, 4}},
  };
  for (const Case& c : cases) {
    Renderer r;
    r.placed = c.placed;
    r.follow = c.follow;
    r.updateCamera(c.dt, c.target, c.lead, c.jump);
    EXPECT_NEAR(r.follow.x, c.want.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.follow.y, c.want.y, 1e-3f) << c.what;
    EXPECT_TRUE(r.placed) << c.what;
    EXPECT_EQ(r.camera.focus, r.follow) << c.what;
    // The zoom fits 780 world units into the 720-pixel height, about 0.923, and the anchor is the
    // screen's centre.
    EXPECT_FLOAT_EQ(r.camera.zoom, 720 / 780.0f) << c.what;
    EXPECT_EQ(r.camera.anchor, (Vec2{640, 360})) << c.what;
  }

  // A non-finite target returns before anything changes: placed stays false and even the preset
  // zoom of 2 is kept, despite the jump flag.
  for (Vec2 bad : {Vec2{kNan, 5}, Vec2{5, kInf}, Vec2{-kInf, kNan}}) {
    Renderer r;
    r.camera.zoom = 2;
    r.updateCamera(0.1f, bad, {0, 0}, true);
    EXPECT_FALSE(r.placed) << "a non-finite target changes nothing";
    EXPECT_EQ(r.camera.zoom, 2);
  }
}

TEST_F(RenderFrame, ClockStepIsClampedToZeroAndATenth) {
  struct Case {
    f32 last, now, dt;
  };
  // dt is now minus lastTime, clamped to 0..0.1. So 0.05 passes, a 3-second gap gives 0.1, and a
  // clock that ran back from 5 to 4 gives 0; lastTime always takes the new time.
  for (const Case c : {Case{0, 0.05f, 0.05f}, Case{0, 3, 0.1f}, Case{5, 4, 0}, Case{1, 1.016f, 0.016f}}) {
    FakeSession s(test::litAndDarkRooms());
    renderer.lastTime = c.last;
    renderer.time = c.now;
    frame(s);
    EXPECT_NEAR(renderer.dt, c.dt, 1e-6f) << c.last << " to " << c.now;
    EXPECT_EQ(renderer.lastTime, c.now);
  }
}

TEST_F(RenderFrame, AnimationsAreDroppedAbove2500AndSeveralPlayersCounted) {
  FakeSession s(test::litAndDarkRooms());
  s.addPlayer({100, 100});
  for (u32 k = 0; k < 2500; ++k) renderer.anims[k];
  frame(s);
  EXPECT_EQ(renderer.anims.size(), 2501u) << "2500 are kept, the player's walk added";
  EXPECT_EQ(renderer.anims.count(0x10001), 1u);
  EXPECT_FALSE(renderer.severalPlayers);

  // This entry makes 2502 with the first player's walk, which is over the limit, so the next frame
  // empties the map before the two walks are made again.
  renderer.anims[9999];
  s.addPlayer({200, 100});
  frame(s);
  EXPECT_EQ(renderer.anims.size(), 2u) << "emptied, then the two players' walks made again";
  EXPECT_EQ(renderer.anims.count(9999), 0u);
  EXPECT_TRUE(renderer.severalPlayers);
}

TEST_F(RenderFrame, CullingIsStrictAtTheWidenedEdges) {
  // Anchor {640, 360}, focus at the origin and zoom 1 span ±640 by ±360 world units. The cases
  // show this widened by 20 to ±660 by ±380, with the edge itself outside. A radius of 40 widens
  // it again, so x -700 is out and -699 is in.
  renderer.camera = {{640, 360}, {0, 0}, 1};
  struct Case {
    Vec2 p;
    f32 r;
    bool in;
  };
  const Case cases[] = {
      {{-660, 0}, 0, false}, {{-659.99f, 0}, 0, true}, {{660, 0}, 0, false},  {{659.99f, 0}, 0, true},
      {{0, -380}, 0, false}, {{0, 379.99f}, 0, true},  {{-700, 0}, 40, false}, {{-699, 0}, 40, true},
  };
  for (const Case& c : cases) EXPECT_EQ(renderer.onScreen(c.p, c.r), c.in) << c.p.x << "," << c.p.y << " r " << c.r;

  const Renderer::Bounds b = renderer.visible();
  EXPECT_EQ(b.x0, -17);
  EXPECT_EQ(b.y0, -10);
  EXPECT_EQ(b.x1, 17);
  EXPECT_EQ(b.y1, 10);
  EXPECT_EQ(b.minX, -660);
  EXPECT_EQ(b.minY, -380);
  EXPECT_EQ(b.maxX, 660);
  EXPECT_EQ(b.maxY, 380);
}

TEST_F(RenderFrame, GlowsWaitForTheFlushUnlessDrawnAtOnce) {
  gfx.beginFrame();
  // Without glowNow a glow is only queued, so the screen has no draw yet.
  renderer.glowLater({10, 10}, 30, 0xff00ffff);
  EXPECT_EQ(renderer.glows.size(), 1u);
  EXPECT_EQ(RecordingGfx::screen().count, 0u);

  // The flush emits the queue as one additive draw and empties it, so a second flush adds nothing.
  renderer.flushGlows();
  EXPECT_TRUE(renderer.glows.empty());
  ASSERT_EQ(RecordingGfx::screen().draws.size(), 1u);
  EXPECT_EQ(RecordingGfx::screen().draws[0].blend, static_cast<u8>(gpu::Blend::Additive));
  renderer.flushGlows();
  EXPECT_EQ(RecordingGfx::screen().draws.size(), 1u) << "an empty queue changes nothing";

  // With glowNow the glow bypasses the queue and lands as its own additive draw after the rect's
  // draw, the third in all.
  renderer.glowNow = true;
  gfx::rect(0, 0, 1, 1, 0xffffffff);
  renderer.glowLater({10, 10}, 30, 0xff00ffff);
  EXPECT_TRUE(renderer.glows.empty());
  ASSERT_EQ(RecordingGfx::screen().draws.size(), 3u);
  EXPECT_EQ(RecordingGfx::screen().draws[2].blend, static_cast<u8>(gpu::Blend::Additive));
}

// With no screen height there is no view: the frame is its clear colour.
TEST_F(RenderFrame, ZeroHeightDrawsTheClearColourOnly) {
  FakeSession s(test::litAndDarkRooms());
  s.addPlayer({1000, 300});
  gfx.resize(1280, 0);
  // Zoom is the height over 780, so a height of 0 makes it 0. The frame then records no vertices
  // and makes no light target, even with the player only 400 units from the dark room.
  renderer.updateCamera(0, {1500, 300}, {0, 0}, true);
  EXPECT_EQ(renderer.camera.zoom, 0);
  frame(s);
  EXPECT_FALSE(renderer.hasDark);
  EXPECT_LT(renderer.light.id, 0);
  EXPECT_EQ(RecordingGfx::screen().count, 0u);
  EXPECT_NEAR(RecordingGfx::screen().clear[0], 0x07 / 255.0f, 1e-6f);
  EXPECT_NEAR(RecordingGfx::screen().clear[2], 0x0e / 255.0f, 1e-6f);
}

// Frames over the fixture's lit and dark rooms. look() jumps the camera to a focus at once,
// light() fetches the pass recorded into the light target, and multiplied() tells whether the
// screen has a multiply draw that samples that target.
class LightMap : public RenderFrame {
 protected:
  FakeSession session{test::litAndDarkRooms()};

  void look(Vec2 focus) { renderer.updateCamera(0, focus, {0, 0}, true); }
  const gpu::Pass& light() const {
    const gpu::Pass* p = RecordingGfx::target(renderer.light.id);
    EXPECT_NE(p, nullptr);
    static const gpu::Pass none;
    return p ? *p : none;
  }
  bool multiplied() const {
    for (const gpu::Draw& d : RecordingGfx::screen().draws)
      if (d.blend == static_cast<u8>(gpu::Blend::Multiply) && d.texture == renderer.light.id) return true;
    return false;
  }
};

// The dark room's light rectangle starts at x 1400; a living player lights
// it from strictly less than 520 units away, on screen or not.
TEST_F(LightMap, PlayersNearADarkRoomCastBothCones) {
  struct Case {
    const char* what;
    Vec2 pos;
    bool alive;
    int cones;
  };
  const Case cases[] = {
      {"500 units away", {900, 300}, true, 52},
      {"520 units away", {880, 300}, true, 0},
      {"off screen, 500 units past the far side", {2300, 300}, true, 52},
      {"dead", {900, 300}, false, 0},
  };
  for (const Case& c : cases) {
    session.snap.players.clear();
    SnapPlayer& p = session.addPlayer(c.pos, 0);
    if (!c.alive) p.flags = 0;
    look({1100, 300});
    frame(session);
    ASSERT_TRUE(renderer.hasDark) << c.what;
    const gpu::Pass& l = light();
    // Per the cases, a player who lights the room adds 52 additive triangles fanned from its own
    // screen point and 36 more from 6 units above it. At exactly 520 units, or when dead, it adds
    // neither, yet the light map is still multiplied over the screen.
    EXPECT_EQ(RecordingGfx::trianglesFrom(l, screenOf(c.pos), gpu::Blend::Additive), c.cones) << c.what;
    EXPECT_EQ(RecordingGfx::trianglesFrom(l, screenOf({c.pos.x, c.pos.y - 6}), gpu::Blend::Additive),
              c.cones ? 36 : 0)
        << c.what << ": the glow at the player";
    EXPECT_TRUE(multiplied()) << c.what;
  }
}

TEST_F(LightMap, IsPaintedWhiteWithTheDarkRoomOverIt) {
  look({1100, 300});
  frame(session);
  ASSERT_TRUE(renderer.hasDark);
  EXPECT_EQ(renderer.light.w, 1280);
  EXPECT_EQ(renderer.light.h, 720);
  const gpu::Pass& l = light();
  // The map is cleared to white, so its unlit parts leave the screen unchanged under the multiply.
  // Its first draw is the dark room as one quad of six vertices, starting at world corner {1400,
  // 160}.
  for (float c : l.clear) EXPECT_EQ(c, 1.0f);
  ASSERT_FALSE(l.draws.empty());
  EXPECT_EQ(l.draws[0].blend, static_cast<u8>(gpu::Blend::Alpha));
  EXPECT_EQ(l.draws[0].count, 6u) << "one dark room";
  EXPECT_EQ(l.vertices[0].r, 0x05);
  const Vec2 corner = screenOf({1400, 160});
  EXPECT_NEAR(l.vertices[0].x, corner.x, 1e-3f);
  EXPECT_NEAR(l.vertices[0].y, corner.y, 1e-3f);
}

TEST_F(LightMap, NothingWhenNoDarkRoomIsOnScreenOrTheSessionIsNotPlaying) {
  look({300, 300});  // the dark room is far to the right
  frame(session);
  EXPECT_FALSE(renderer.hasDark);
  EXPECT_LT(renderer.light.id, 0);

  // A session that is not playing gets no light map even with the camera on the dark room, and
  // nothing is multiplied.
  session.sessionState = SessionState::Connecting;
  look({1500, 300});
  frame(session);
  EXPECT_FALSE(renderer.hasDark);
  EXPECT_LT(renderer.light.id, 0);
  EXPECT_FALSE(multiplied());
}

TEST_F(LightMap, ClosetsFrom32OnAlwaysGlow) {
  // Forty closets, ten to a row 45 units apart, with rows 100 units apart.
  for (int i = 0; i < 40; ++i) {
    ClosetSpot spot;
    spot.pos = {450.0f + (i % 10) * 45.0f, 150.0f + (i / 10) * 100.0f};
    session.mapData.closets.push_back(spot);
  }
  for (u32 spent : {0u, 0xffffffffu}) {
    session.snap.closetsSpent = spent;
    look({1100, 300});
    frame(session);
    ASSERT_TRUE(renderer.hasDark);
    for (int i = 0; i < 40; ++i) {
      const Vec2 at = session.mapData.closets[i].pos;
      // closetsSpent acts as one bit per closet for the first 32. With every bit set, closets 0 to
      // 31 go dark, while 32 to 39 have no bit and still glow, each as 36 triangles 40 units above
      // the closet.
      const bool glows = spent == 0 || i >= 32;
      EXPECT_EQ(RecordingGfx::trianglesFrom(light(), screenOf({at.x, at.y - 40}), gpu::Blend::Additive),
                glows ? 36 : 0)
          << "closet " << i << " spent " << std::hex << spent;
    }
  }
}

TEST_F(LightMap, AFailedTargetMeansNoDarknessAndIsTriedAgain) {
  look({1100, 300});
  // A refused target leaves the frame without darkness. The next frame with targets allowed
  // creates it again, so the failure is not remembered.
  gfx.refuseTargets(true);
  frame(session);
  EXPECT_FALSE(renderer.hasDark);
  EXPECT_FALSE(multiplied());

  gfx.refuseTargets(false);
  frame(session);
  EXPECT_TRUE(renderer.hasDark);
  EXPECT_TRUE(multiplied());
}

// Enemies in a dark room show eyes over the darkness unless they look away
// or are still warping in.
TEST_F(LightMap, EyesShineInDarkRooms) {
  struct Case {
    const char* what;
    Vec2 pos;
    f32 facing;
    u8 flags;
    bool eyes;
  };
  const Case cases[] = {
      {"facing right in the dark", {1600, 400}, 0, EnemyFlag::Awake, true},
      {"facing left in the dark", {1600, 400}, kPi, EnemyFlag::Awake, true},
      {"looking up, away", {1600, 400}, -kPi / 2, EnemyFlag::Awake, false},
      {"warping in", {1600, 400}, 0, EnemyFlag::WarpingIn, false},
      {"in the lit room", {700, 300}, 0, EnemyFlag::Awake, false},
  };
  for (const Case& c : cases) {
    session.snap.enemies.clear();
    SnapEnemy& e = session.addEnemy(EnemyKind::Scout, c.pos, c.facing);
    e.id = 3;
    e.flags = c.flags;
    renderer.time = 1;  // eyes of id 3 open at this clock
    look({1100, 300});
    frame(session);
    const f32 s = enemyInfo(EnemyKind::Scout).radius;
    // The eyes' middle sits a quarter of the radius toward the side the enemy faces, chosen by the
    // sign of its cosine, and 1.45 radii up. Each eye is 0.14 radii from that middle, and both are
    // sought among the screen's alpha draws.
    const Vec2 mid{c.pos.x + 0.25f * (std::cos(c.facing) >= 0 ? s : -s), c.pos.y - 1.45f * s};
    int n = 0;
    for (Vec2 eye : {Vec2{mid.x - 0.14f * s, mid.y}, Vec2{mid.x + 0.14f * s, mid.y}})
      n += RecordingGfx::trianglesFrom(RecordingGfx::screen(), screenOf(eye), gpu::Blend::Alpha);
    EXPECT_EQ(n > 0, c.eyes) << c.what;
  }
}

// Once the lists have grown, a frame with a light map allocates nothing.
TEST_F(LightMap, SteadyFramesAllocateNothing) {
  // Six players and six stunned gunners near the dark room. Three warm-up frames let every list
  // reach its size before the counted frame.
  for (int i = 0; i < 6; ++i) session.addPlayer({1300.0f + 80 * i, 200.0f + 50 * i}, 0.3f * i);
  for (int i = 0; i < 6; ++i) session.addEnemy(EnemyKind::Gunner, {1450.0f + 50 * i, 300}, 1).flags |= EnemyFlag::Stunned;
  look({1500, 300});
  for (int i = 0; i < 3; ++i) frame(session);
  renderer.time = 1;
  test::countAllocations(true);
  frame(session);
  test::countAllocations(false);
  EXPECT_TRUE(renderer.hasDark);
  EXPECT_EQ(test::allocationsCounted(), 0);
}

}  // namespace
}  // namespace zor

// The minimap and the path pointer over a small hand-made level: which rooms
// are known, what is filled, outlined, crossed and lit, how a wide and a
// tall map are centred, and when the pointer shows. At 1280 x 720 (s = 1)
// the map area is 250 x 136 from (1012, 18).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hud/hud_internal.h"
#include "platform/sys.h"
#include "tests/hud_fixture.h"
#include "tests/recording_gfx.h"

namespace zor::test {
namespace {

// The door sits on the room's left column, at the middle row: the start room's door is tile (2,
// 5).
Room room(RoomType type, int x, int y, int w, int h, int parent) {
  Room r;
  r.type = type;
  r.x = x;
  r.y = y;
  r.w = w;
  r.h = h;
  r.parent = parent;
  r.doorX = x;
  r.doorY = y + h / 2;
  return r;
}

// Start 0, path 1, boss 2 along the top; a dark side room 3 under the
// start and a secret room 4 off it. Corridor k joins room k + 1.
Map smallLevel(int width = 60, int height = 30) {
  Map m;
  m.resize(width, height);
  m.level = 3;
  m.rooms = {room(RoomType::Start, 2, 2, 8, 6, -1), room(RoomType::Path, 14, 2, 8, 6, 0),
             room(RoomType::Boss, 26, 2, 8, 6, 1), room(RoomType::Side, 2, 12, 8, 6, 0),
             room(RoomType::Secret, 14, 12, 6, 6, 3)};
  m.rooms[3].dark = true;
  m.corridors = {{10, 4, 4, 2}, {22, 4, 4, 2}, {4, 8, 2, 4}, {10, 14, 4, 2}};
  m.path = {0, 1, 2};
  // Save points are at path rooms' centres in pixels at 40 a tile: the start room's centre tile
  // (6, 5) gives (240, 200).
  m.checkpoints = {{{240, 200}, 0}, {{720, 200}, 1}, {{1200, 200}, 2}};
  return m;
}

class Minimap : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx_.logTexts(true);
    // Parks the mouse off the screen so no pointer position lands inside the drawn HUD.
    sys::pinMouse({-50, -50});
    v_.session = FakeSession(smallLevel());
    // The own player stands at the start room's centre, the first save point.
    v_.session.addPlayer({240, 200});
    visit({0});
  }
  void visit(std::vector<int> rooms) {
    v_.visited.assign(v_.session.mapData.rooms.size(), 0);
    for (int r : rooms) v_.visited[r] = 1;
  }
  void draw(float t = 1) {
    // Starts a fresh recorded frame so boundsOf sees only this draw.
    gfx_.beginFrame();
    drawView(v_, t);
  }

  RecordingGfx gfx_{1280, 720};
  HudView v_;
};

constexpr gfx::Color kStart = 0xffa8bf4d, kPath = 0xff8c6b5a, kSide = 0xff4db2d9, kSecret = 0xffff6cb5,
                     kBoss = 0xff4b43e0, kPassage = 0xff5c463a;

TEST(MinimapRooms, AreKnownWhenVisitedOrNextToAVisitedOne) {
  const Map m = smallLevel();
  struct Row {
    std::vector<u8> visited;
    std::vector<bool> known;
  };
  // A room is known if it or its parent or child is visited: visiting 0 reveals its children 1 and
  // 3 but not grandchild 2; visiting 4 reveals its parent 3 only. Flags past the end count as
  // unvisited, and indices outside the rooms are never known.
  const Row rows[] = {
      {{1, 0, 0, 0, 0}, {true, true, false, true, false}},
      {{0, 0, 0, 1, 0}, {true, false, false, true, true}},
      {{0, 0, 0, 0, 1}, {false, false, false, true, true}},  // the side room through its child
      {{0, 0, 1}, {false, true, true, false, false}},        // fewer flags than rooms
      {{}, {false, false, false, false, false}},
  };
  for (const Row& r : rows) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(hud::roomKnown(m, r.visited, i), r.known[i]) << "room " << i;
    EXPECT_FALSE(hud::roomKnown(m, r.visited, -1));
    EXPECT_FALSE(hud::roomKnown(m, r.visited, 5));
  }
}

TEST_F(Minimap, AtTheStartShowsTheStartRoomAndItsNeighboursOnly) {
  draw();
  // 60 x 30 tiles: 250 / 60 points a tile, centred in the 136 high area.
  const float k = 250.0f / 60, ox = 1012, oy = 18 + (136 - 30 * k) / 2;
  const Bounds start = boundsOf(gfx::alpha(kStart, 0.75f));
  // Six vertices are one filled quad as two triangles.
  EXPECT_EQ(start.vertices, 6) << "filled";
  EXPECT_NEAR(start.x0, ox + 2 * k, 1e-3f);
  EXPECT_NEAR(start.y0, oy + 2 * k, 1e-3f);
  EXPECT_NEAR(start.w(), 8 * k, 1e-3f);
  EXPECT_GT(boundsOf(gfx::alpha(kPath, 0.8f)).vertices, 0) << "outlined";
  EXPECT_GT(boundsOf(gfx::alpha(kSide, 0.8f)).vertices, 0);
  EXPECT_EQ(boundsOf(gfx::alpha(hud::kBlack, 0.35f)).vertices, 6) << "the dark side room, not visited";
  // Corridors 0 and 2 join the start room to rooms 1 and 3, one quad each.
  EXPECT_EQ(boundsOf(kPassage).vertices, 12) << "two passages";
  EXPECT_EQ(boundsOf(gfx::alpha(kBoss, 0.8f)).vertices, 0) << "the boss room is not known yet";
  EXPECT_EQ(boundsOf(kBoss).vertices, 0) << "and has no cross";
  EXPECT_EQ(boundsOf(gfx::alpha(kSecret, 0.8f)).vertices, 0);
}

TEST_F(Minimap, TheBossRoomIsCrossedUntilVisitedAndSavePointsLightUpToTheReachedOne) {
  visit({0, 1});
  v_.session.snap.checkpoint = 0;
  draw();
  const float k = 250.0f / 60, oy = 18 + (136 - 30 * k) / 2;
  const Bounds cross = boundsOf(kBoss);
  EXPECT_GT(cross.vertices, 0);
  // Room 2 spans tiles 26-34 across and 2-8 down, so its centre is tile (30, 5).
  EXPECT_NEAR((cross.x0 + cross.x1) / 2, 1012 + 30 * k, 0.01f) << "at the room's centre";
  EXPECT_NEAR((cross.y0 + cross.y1) / 2, oy + 5 * k, 0.01f);
  EXPECT_GT(boundsOf(0xffd2ff4d).vertices, 0) << "the first save point";
  EXPECT_GT(boundsOf(0xff2e221b).vertices, 0) << "the second, not reached yet";

  visit({0, 1, 2});
  v_.session.snap.checkpoint = 2;
  draw();
  EXPECT_EQ(boundsOf(kBoss).vertices, 0) << "visited: filled, no cross";
  EXPECT_EQ(boundsOf(gfx::alpha(kBoss, 0.75f)).vertices, 6);
  EXPECT_EQ(boundsOf(0xff2e221b).vertices, 0) << "every save point up to the reached one is lit";
}

TEST_F(Minimap, HazardsPlayersAndTheOwnDotAreMarked) {
  v_.session.local = false;
  v_.session.addPlayer({700, 200}, 0, PlayerClass::Tank);
  SnapRoomHazard fire;
  fire.kind = 1;
  fire.room = 1;
  v_.session.snap.roomHazards.push_back(fire);
  fire.room = 9;  // no such room
  v_.session.snap.roomHazards.push_back(fire);
  const float t = 1.2f;
  draw(t);
  // The pulse at t = 1.2: sin(10.8) is about -0.98, so the alpha is about 0.156; exactly one quad
  // means the hazard in room 9 draws nothing.
  EXPECT_EQ(boundsOf(gfx::alpha(0xff3d7aff, 0.45f + 0.3f * std::sin(9 * t))).vertices, 6);
  EXPECT_GT(boundsOf(gfx::roleColor(1), {1012, 18, 250, 136}).vertices, 0) << "the TANK's box";
  const float k = 250.0f / 60, oy = 18 + (136 - 30 * k) / 2;
  const Bounds dot = boundsOf(gfx::kWhite, {1012, 18, 250, 136});
  // The dot is the player's pixel position over 40: (240, 200) is tile (6, 5).
  EXPECT_NEAR((dot.x0 + dot.x1) / 2, 1012 + 6 * k, 0.01f) << "the own dot";
  EXPECT_NEAR((dot.y0 + dot.y1) / 2, oy + 5 * k, 0.01f);
}

TEST_F(Minimap, ATallMapIsScaledToTheHeightAndCentredAcross) {
  v_.session = FakeSession(smallLevel(40, 68));
  v_.session.addPlayer({240, 200});
  draw();
  // 68 rows at 2 a tile fill the 136 height; the 80 wide map is centred at 1012 + 85 = 1097.
  const float k = 136.0f / 68, ox = 1012 + (250 - 40 * k) / 2;
  const Bounds start = boundsOf(gfx::alpha(kStart, 0.75f));
  EXPECT_NEAR(start.x0, ox + 2 * k, 1e-3f);
  EXPECT_NEAR(start.y0, 18 + 2 * k, 1e-3f);
}

TEST_F(Minimap, ThePointerLeadsToTheNextPathDoorUntilItIsNear) {
  const float t = 0.7f;
  const gfx::Color light = gfx::alpha(hud::kLight, 0.35f + 0.2f * std::sin(4 * t));
  const gfx::Color red = gfx::alpha(0xff5a5aff, 0.35f + 0.2f * std::sin(4 * t));
  struct Row {
    const char* name;
    std::vector<int> visited;
    float away;
    bool alive, done;
    gfx::Color colour;  // 0: none
  };
  // The pointer shows farther than about 330 from the door, in red when the next room is the boss
  // room, and not when dead, cleared or with every path room entered.
  const Row rows[] = {
      {"far", {0}, 331, true, false, light},       {"near", {0}, 329, true, false, 0},
      {"dead", {0}, 500, false, false, 0},         {"level cleared", {0}, 500, true, true, 0},
      {"to the boss", {0, 1}, 500, true, false, red}, {"every path room entered", {0, 1, 2}, 900, true, false, 0},
  };
  for (const Row& r : rows) {
    visit(r.visited);
    // Visits here are prefixes of path 0, 1, 2, so the next path room is rooms[count of visits],
    // held at room 2 once all three are entered.
    const Room& next = v_.session.mapData.rooms[r.visited.size() < 3 ? r.visited.size() : 2];
    // The door tile's centre in pixels: room 1's door (14, 5) gives (580, 220).
    const Vec2 target{(next.doorX + 0.5f) * 40, (next.doorY + 0.5f) * 40};
    const Vec2 own = target - Vec2{r.away, 0};
    v_.session.snap.self.move.pos = own;
    v_.session.snap.self.alive = r.alive;
    v_.session.snap.levelDone = r.done;
    draw(t);
    SCOPED_TRACE(r.name);
    // Pointing right: the tip at the screen centre + 0.36 x 720 + 11.
    const Vec2 tip{640 + 0.36f * 720 + 11, 360};
    const int drawn = RecordingGfx::trianglesFrom(RecordingGfx::screen(), tip, gpu::Blend::Alpha);
    EXPECT_EQ(drawn, r.colour ? 1 : 0);
    if (r.colour) {
      EXPECT_EQ(boundsOf(r.colour).vertices, 3);
    }
  }
}

}  // namespace
}  // namespace zor::test

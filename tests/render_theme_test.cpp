// Level themes and the theme-art seam: the theme table, wall shadows, the
// order a frame calls a theme art in, when the art is made anew, the
// context's services, and the maker of art/.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "art/art.h"
#include "render/fx.h"
#include "render/renderer.h"
#include "render/theme_art.h"
#include "tests/fake_session.h"
#include "tests/map_fixture.h"
#include "tests/recording_gfx.h"

namespace zor {
namespace {

using test::FakeSession;
using test::RecordingGfx;

TEST(Themes, RowOfALevelWrapsEveryTenLevels) {
  const Theme* first = themeForLevel(1);
  struct Case {
    int level, row;
  };
  for (const Case c : {Case{1, 0}, Case{10, 9}, Case{11, 0}, Case{0, 9}, Case{-1, 8}, Case{25, 4},
                       Case{std::numeric_limits<int>::min(), 1}, Case{std::numeric_limits<int>::max(), 6}}) {
    EXPECT_EQ(themeForLevel(c.level), first + c.row) << c.level;
  }
  for (int row = 0; row < kThemes; ++row) EXPECT_EQ(static_cast<int>(first[row].id), row);
  EXPECT_STREQ(themeForLevel(9)->title, "MIDNIGHT CARNIVAL");
  EXPECT_EQ(themeForLevel(2)->clearColor, 0xff456a6eu);
  EXPECT_FLOAT_EQ(themeForLevel(10)->shadow, 0.55f);
  EXPECT_FLOAT_EQ(themeForLevel(8)->vignette, 0.55f);
}

TEST(Themes, MakeArtGivesArtForThemesThreeToNineOnly) {
  for (int id : {0, 1, 2, 10, 255}) EXPECT_EQ(art::makeArt(static_cast<ThemeId>(id)), nullptr) << id;
  for (int id = 3; id <= 9; ++id) EXPECT_NE(art::makeArt(static_cast<ThemeId>(id)), nullptr) << id;
}

// Walls, Void and the outside of the map cast a shadow down (16 units) and
// to the right (10 units) onto a cell.
TEST(Themes, WallShadowsFallFromAboveAndFromTheLeft) {
  RecordingGfx gfx;
  const Map m = test::mapFromArt({
      "..~.",
      "#...",
      "#. .",
  });
  Renderer r;
  r.theme = themeForLevel(1);
  const Renderer::Scenery scenery{&r, &m, 0};
  struct Case {
    int col, row;
    bool top, left;
  };
  const Case cases[] = {
      {0, 0, true, true},    // the map's top-left corner
      {2, 1, false, false},  // below water, right of floor
      {1, 1, false, true},   // right of a wall
      {1, 2, false, true},
      {3, 2, false, true},   // right of Void
      {3, 1, false, false},
      {2, 0, true, false},   // the top edge
  };
  const gfx::Color top = gfx::alpha(0xff000000, 0.42f), left = gfx::alpha(0xff000000, 0.62f * 0.42f);
  for (const Case& c : cases) {
    gfx.beginFrame();
    scenery.wallShadow(c.col, c.row);
    const gpu::Pass& p = RecordingGfx::screen();
    ASSERT_EQ(p.count, 6u * (c.top + c.left)) << c.col << "," << c.row;
    if (c.top) {
      EXPECT_EQ(p.vertices[0].x, c.col * 40.0f);
      EXPECT_EQ(p.vertices[5].y, c.row * 40.0f + 16);
      EXPECT_EQ(p.vertices[0].a, top >> 24);
      EXPECT_EQ(p.vertices[5].a, 0);
    }
    if (c.left) {
      const gpu::Vertex* v = p.vertices + (c.top ? 6 : 0);
      EXPECT_EQ(v[1].x, c.col * 40.0f + 10);
      EXPECT_EQ(v[5].y, c.row * 40.0f + 40);
      EXPECT_EQ(v[0].a, left >> 24);
      EXPECT_EQ(v[1].a, 0);
    }
  }
}

// A theme art that writes down every call a frame makes of it.
std::vector<std::string> calls;
int made = 0;

std::string cell(const char* op, int col, int row) {
  return std::string(op) + " " + std::to_string(col) + "," + std::to_string(row);
}

class RecordingArt final : public art::ThemeArt {
 public:
  void floor(const art::Ctx&, int col, int row) const override { calls.push_back(cell("floor", col, row)); }
  void water(const art::Ctx&, int col, int row) const override { calls.push_back(cell("water", col, row)); }
  void pit(const art::Ctx&, int col, int row) const override { calls.push_back(cell("pit", col, row)); }
  void wall(const art::Ctx&, int col, int row) const override { calls.push_back(cell("wall", col, row)); }
  void outside(const art::Ctx&, int col, int row) const override { calls.push_back(cell("outside", col, row)); }
  void room(const art::Ctx&, const Room&, int index) const override {
    calls.push_back("room " + std::to_string(index));
  }
  void prop(const art::Ctx&, const Prop& p, unsigned) const override { calls.push_back(cell("prop", p.col, p.row)); }
  void update(const art::Ctx&) override { calls.push_back("update"); }
  void backdrop(const art::Ctx&) const override { calls.push_back("backdrop"); }
  void ground(const art::Ctx&) const override { calls.push_back("ground"); }
  void overhead(const art::Ctx&) const override { calls.push_back("overhead"); }
};

std::unique_ptr<art::ThemeArt> recordingArt(ThemeId id) {
  ++made;
  if (static_cast<int>(id) < 3) return nullptr;
  return std::make_unique<RecordingArt>();
}

class ThemeArtCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    made = 0;
  }
  void frame(const FakeSession& s) {
    gfx.beginFrame();
    renderer.prepare(s, fx);
    renderer.draw(s, fx, visited);
  }
  // Index of the first call starting with a word, calls.size() for none.
  static std::size_t first(const std::string& word) {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].rfind(word, 0) == 0) return i;
    return calls.size();
  }
  static std::size_t last(const std::string& word) {
    for (std::size_t i = calls.size(); i-- > 0;)
      if (calls[i].rfind(word, 0) == 0) return i;
    return calls.size();
  }
  static std::size_t count(const std::string& call) { return std::count(calls.begin(), calls.end(), call); }

  RecordingGfx gfx{1280, 720};
  Renderer renderer{recordingArt};
  Fx fx;
  const std::vector<u8> visited{};
};

// A 6 x 4 map in the middle of a view 36 cells wide: every cell of the view
// is drawn once, the ring beyond the map by outside, then the rooms, then
// the walls (only on the map), each layer in its place in the frame.
TEST_F(ThemeArtCalls, AFrameCallsTheArtInItsOrder) {
  Map m = test::mapFromArt({
      "#c#b##",
      "#.p~.#",
      "#.. .#",
      "######",
  });
  m.level = 4;
  Room r;
  r.x = 1, r.y = 1, r.w = 4, r.h = 2;
  m.rooms = {r};
  FakeSession s(m);
  renderer.updateCamera(0, {120, 80}, {0, 0}, true);
  frame(s);

  const Renderer::Bounds b = renderer.visible();
  std::vector<std::string> ground;
  for (int row = b.y0; row <= b.y1; ++row) {
    for (int col = b.x0; col <= b.x1; ++col) {
      if (!m.inside(col, row)) ground.push_back(cell("outside", col, row));
      else if (m.tileAt(col, row) == Tile::Void) ground.push_back(cell("outside", col, row));
      else if (m.tileAt(col, row) == Tile::Floor) ground.push_back(cell("floor", col, row));
      else if (m.tileAt(col, row) == Tile::Pit) ground.push_back(cell("pit", col, row));
      else if (m.tileAt(col, row) == Tile::Water) ground.push_back(cell("water", col, row));
    }
  }
  std::vector<std::string> walls;
  for (int row = 0; row < m.height; ++row)
    for (int col = 0; col < m.width; ++col)
      if (m.tileAt(col, row) == Tile::Wall) walls.push_back(cell("wall", col, row));
  ASSERT_GT(ground.size(), 500u);

  std::vector<std::string> want = {"update", "backdrop"};
  want.insert(want.end(), ground.begin(), ground.end());
  want.push_back("room 0");
  want.insert(want.end(), walls.begin(), walls.end());
  want.push_back("ground");
  want.push_back("prop 1,0");  // the crate; barrels are the renderer's own
  want.push_back("overhead");
  EXPECT_EQ(calls, want);
}

// A room is decorated while its centre is within its larger side of the
// widened screen.
TEST_F(ThemeArtCalls, RoomsAreCulledByTheirLargerSide) {
  Map m;
  m.resize(200, 20);
  m.level = 4;
  std::fill(m.tiles.begin(), m.tiles.end(), Tile::Floor);
  Room wide, far;
  wide.x = 40, wide.y = 2, wide.w = 30, wide.h = 4;  // centre x 2200, larger side 1200
  far.x = 150, far.y = 2, far.w = 4, far.h = 4;      // centre x 6080
  m.rooms = {wide, far};
  FakeSession s(m);
  renderer.updateCamera(0, {600, 300}, {0, 0}, true);
  ASSERT_FALSE(renderer.onScreen({2200, 160}, 0)) << "the wide room's centre is off screen";
  frame(s);
  EXPECT_EQ(count("room 0"), 1u);
  EXPECT_EQ(count("room 1"), 0u);
}

TEST_F(ThemeArtCalls, ArtIsMadeAnewOnlyForANewThemeRowSeedOrLevel) {
  FakeSession s(test::mapFromArt({"...", "..."}));
  struct Step {
    const char* what;
    int level;
    u32 seed;
    int made;
    bool art;
  };
  const Step steps[] = {
      {"first frame", 4, 1, 1, true},
      {"same level", 4, 1, 1, true},
      {"new seed", 4, 2, 2, true},
      {"same row, next run", 14, 2, 3, true},
      {"new theme", 5, 2, 4, true},
      {"a theme without art", 1, 2, 5, false},
      {"an empty art counts as made", 1, 2, 5, false},
      {"back to the art", 5, 2, 6, true},
  };
  for (const Step& st : steps) {
    s.mapData.level = st.level;
    s.mapData.seed = st.seed;
    frame(s);
    EXPECT_EQ(made, st.made) << st.what;
    EXPECT_EQ(renderer.art != nullptr, st.art) << st.what;
    EXPECT_EQ(renderer.artTheme, themeForLevel(st.level)) << st.what;
  }
  EXPECT_EQ(count("update"), 6u) << "one update per frame with art";
}

TEST_F(ThemeArtCalls, ContextServicesReachTheRenderer) {
  FakeSession s(test::mapFromArt({"..", ".."}));
  const Renderer::Bounds b = renderer.visible();
  const art::Ctx ctx = renderer.artCtx(s.mapData, s.snap, b);
  EXPECT_EQ(ctx.renderer, &renderer);
  EXPECT_EQ(ctx.map, &s.mapData);
  ctx.spark({1, 2});
  ctx.steam({3, 4});
  ctx.glow({5, 6}, 7, 0xff00ff00);
  EXPECT_EQ(renderer.sparks.size(), 1u);
  EXPECT_EQ(renderer.steam.size(), 1u);
  ASSERT_EQ(renderer.glows.size(), 1u);
  EXPECT_EQ(renderer.glows[0].radius, 7);

  s.mapData.roomIndex[s.mapData.index(1, 1)] = -3;
  s.mapData.roomIndex[s.mapData.index(0, 1)] = 2;
  struct Case {
    int col, row, room;
  };
  for (const Case c : {Case{0, 0, -1}, Case{0, 1, 2}, Case{1, 1, -3}, Case{-1, 0, -1}, Case{2, 0, -1},
                       Case{0, -1, -1}, Case{0, 2, -1}})
    EXPECT_EQ(ctx.roomAt(c.col, c.row), c.room) << c.col << "," << c.row;
}

}  // namespace
}  // namespace zor

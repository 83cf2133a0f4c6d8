// The scenery of themes 0-2 through the recording back end: faulty lights,
// steam, City rooms and wall kinds, Trenches ground seams, the Complex edge,
// room markers and the props pass; then Ambience stepped from fixed states
// and the city below with its fire engines and chase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "render/render_internal.h"
#include "render/renderer.h"
#include "render/theme_art.h"
#include "tests/map_fixture.h"
#include "tests/recording_gfx.h"
#include "tests/scenery_maps.h"

namespace zor {
namespace {

using test::RecordingGfx;

// A gfx::Color holds red in its low byte, then green and blue, with alpha in the top byte; the
// vertex must match all four.
bool sameColour(const gpu::Vertex& v, gfx::Color c) {
  return v.r == (c & 0xff) && v.g == ((c >> 8) & 0xff) && v.b == ((c >> 16) & 0xff) && v.a == (c >> 24);
}

int verticesOf(const gpu::Pass& p, gfx::Color c) {
  int n = 0;
  for (std::uint32_t i = 0; i < p.count; ++i) n += sameColour(p.vertices[i], c);
  return n;
}

// Vertices of a colour at any alpha.
int verticesOfRgb(const gpu::Pass& p, gfx::Color c) {
  return static_cast<int>(std::count_if(p.vertices, p.vertices + p.count, [c](const gpu::Vertex& v) {
    return v.r == (c & 0xff) && v.g == ((c >> 8) & 0xff) && v.b == ((c >> 16) & 0xff);
  }));
}

// The recorded vertices as raw bytes, so two draws compare equal only when every position and
// colour matches.
std::vector<std::uint8_t> bytesOf(const gpu::Pass& p) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(p.vertices);
  return {b, b + sizeof(gpu::Vertex) * p.count};
}

// A renderer of a theme with the scenery of one map.
struct Painter {
  RecordingGfx gfx{1280, 720};
  Renderer renderer;
  explicit Painter(int level) { renderer.theme = themeForLevel(level); }
  // Binds this renderer, a map and a clock time into the Scenery view whose draw calls the tests
  // make.
  Renderer::Scenery on(const Map& m, float t = 0) const { return {&renderer, &m, t}; }
  // Starts a fresh frame and returns the screen pass; the tests keep this reference and read it
  // again after later begin() calls.
  const gpu::Pass& begin() {
    gfx.beginFrame();
    return RecordingGfx::screen();
  }
};

TEST(SceneryLights, FaultyIsFullOrDimAndFlickersThreeAndAHalfSecondsInThirteenAndAHalf) {
  for (unsigned seed : {0u, 17u, 96u, 12345u, 0xdeadbeefu}) {
    std::vector<float> dim;  // times the light is dimmed
    for (int k = 0; k < 135 * 240; ++k) {
      const float t = k / 240.0f;
      const float b = faulty(t, seed);
      ASSERT_TRUE(b == 1.0f || b == 0.08f) << seed << " at " << t << " gives " << b;
      if (b < 1) dim.push_back(t);
    }
    ASSERT_FALSE(dim.empty()) << seed;
    // Bursts of flicker: dimmed moments less than a second apart.
    std::vector<std::pair<float, float>> bursts{{dim[0], dim[0]}};
    for (float t : dim) {
      if (t - bursts.back().second > 1) bursts.push_back({t, t});
      bursts.back().second = t;
    }
    ASSERT_GE(bursts.size(), 9u) << seed;
    // The first and the last burst may be cut short by the sampled span.
    for (std::size_t i = 2; i + 1 < bursts.size(); ++i) {
      // Burst starts repeat every 13.51 seconds within 0.3, and each burst lasts from 2.5 to 3.52
      // seconds.
      EXPECT_NEAR(bursts[i].first - bursts[i - 1].first, 13.51f, 0.3f) << seed;
      EXPECT_LE(bursts[i].second - bursts[i].first, 3.52f) << seed;
      EXPECT_GE(bursts[i].second - bursts[i].first, 2.5f) << seed;
    }
  }
}

TEST(SceneryLights, SteamShowsForOnePointNineSecondsOfItsPeriodInOneAlpha) {
  Painter paint(1);
  Map m = test::mapFromArt({"."});
  Vec2 p{0, 0};
  while (gfx::hash2(static_cast<int>(p.x), 0, 0x57) % 6 != 0) p.x += 1;  // a period of 6 s
  paint.renderer.steam = {p};
  int shown = 0;
  // 6000 one-millisecond frames cover one 6-second period. About 1900 of them show the puff, and
  // within a frame every vertex carries the alpha of the first.
  for (int k = 0; k < 6000; ++k) {
    const gpu::Pass& pass = paint.begin();
    paint.on(m, k / 1000.0f).steamPuffs();
    if (pass.count == 0) continue;
    ++shown;
    for (std::uint32_t i = 1; i < pass.count; ++i) ASSERT_EQ(pass.vertices[i].a, pass.vertices[0].a);
  }
  EXPECT_NEAR(shown, 1900, 2);
}

TEST(SceneryCity, IndoorsByRoomType) {
  Map m = test::mapFromArt({"."});
  m.seed = 77;
  const RoomType types[] = {RoomType::Start, RoomType::Boss, RoomType::Side, RoomType::Secret, RoomType::Path};
  for (RoomType t : types) m.rooms.push_back(Room{.type = t});
  for (int i = 0; i < 40; ++i) m.rooms.push_back(Room{.type = RoomType::Path});
  // Start and Boss rooms are never indoors, and Side and Secret rooms always are. From index 4
  // each Path room's answer is hash2(i, 3, seed ^ 0x1d00) % 100 < 45, so about 45 percent of the
  // 41, bounded here to 6..35. Indices outside the list count as outdoors.
  EXPECT_FALSE(scenery::cityIndoors(m, 0));
  EXPECT_FALSE(scenery::cityIndoors(m, 1));
  EXPECT_TRUE(scenery::cityIndoors(m, 2));
  EXPECT_TRUE(scenery::cityIndoors(m, 3));
  int inside = 0;
  for (int i = 4; i < static_cast<int>(m.rooms.size()); ++i) {
    const bool want = gfx::hash2(i, 3, m.seed ^ 0x1d00) % 100 < 45;
    EXPECT_EQ(scenery::cityIndoors(m, i), want) << i;
    inside += want;
  }
  EXPECT_GT(inside, 5);
  EXPECT_LT(inside, 36);
  EXPECT_FALSE(scenery::cityIndoors(m, -1));
  EXPECT_FALSE(scenery::cityIndoors(m, static_cast<int>(m.rooms.size())));
}

// Room 0 is a Side room (an interior), room 1 a Start room (a rooftop);
// floors outside both are streets.
Map cityWalls() {
  // Wall (1, 1) meets room 0's cell only diagonally, wall (5, 1) has only room-less floor beside
  // it, and wall (3, 4) sits between floor (2, 4) and room 1's cell (4, 4).
  Map m = test::mapFromArt({
      "     ..  ",
      " #   #.  ",
      "  .      ",
      "         ",
      "  .#.    ",
  });
  m.seed = 3;
  m.level = 3;
  m.rooms = {Room{.type = RoomType::Side}, Room{.type = RoomType::Start}};
  m.roomIndex[m.index(2, 2)] = 0;
  m.roomIndex[m.index(4, 4)] = 1;
  return m;
}

gfx::Color wallBody(const Map& m, int col, int row, gfx::Color base) {
  return gfx::scale(base, 0.93f + 0.12f * scenery::frac16(gfx::hash2(col, row, m.seed ^ 0x77)));
}

TEST(SceneryCity, WallKindsFollowTheirNeighbours) {
  Painter paint(3);
  const Map m = cityWalls();
  const Renderer::Scenery s = paint.on(m, 1);

  // Touching the interior only at a corner: a partition.
  const gpu::Pass& pass = paint.begin();
  s.cityWall(1, 1);
  ASSERT_GT(pass.count, 0u);
  EXPECT_TRUE(sameColour(pass.vertices[0], wallBody(m, 1, 1, 0xff57403a)));

  // Streets only: a rail, which is all it draws.
  paint.begin();
  s.cityWall(5, 1);
  const std::vector<std::uint8_t> wall = bytesOf(pass);
  paint.begin();
  s.cityRail(5, 1);
  // For a wall between streets only, cityWall draws byte for byte what cityRail draws for the same
  // cell.
  EXPECT_EQ(wall, bytesOf(pass));
  EXPECT_FALSE(wall.empty());

  // A street on one side and a rooftop on the other: a building front.
  paint.begin();
  s.cityWall(3, 4);
  EXPECT_TRUE(sameColour(pass.vertices[0], wallBody(m, 3, 4, 0xff372622)));

  // Void all round: a building with four edges and nothing more.
  Map alone = test::mapFromArt({"   ", " # ", "   "});
  alone.seed = m.seed;
  paint.begin();
  paint.on(alone, 1).cityWall(1, 1);
  // 30 vertices: the body's six, then 24 for the four edges, each at 1.55 times the body's
  // brightness.
  ASSERT_EQ(pass.count, 30u);
  const gfx::Color body = wallBody(alone, 1, 1, 0xff372622);
  EXPECT_TRUE(sameColour(pass.vertices[0], body));
  for (std::uint32_t i = 6; i < 30; ++i) EXPECT_TRUE(sameColour(pass.vertices[i], gfx::scale(body, 1.55f))) << i;
}

TEST(SceneryTrenches, NeighbouringCellsShareTheirCornerColours) {
  Painter paint(2);
  Map m = test::mapFromArt({"  ", "  "});
  m.seed = 0xa5a5;
  auto corners = [&](int col, int row) {
    const gpu::Pass& pass = paint.begin();
    scenery::trenchSurface(m, col, row, true);
    // Top-left, top-right, bottom-right, bottom-left of the two triangles.
    return std::vector<gpu::Vertex>{pass.vertices[0], pass.vertices[1], pass.vertices[2], pass.vertices[5]};
  };
  auto same = [](const gpu::Vertex& a, const gpu::Vertex& b) {
    return a.x == b.x && a.y == b.y && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  // Corner colours depend on the grid point, not the cell. A cell's right edge therefore matches
  // its right neighbour's left edge, and its bottom edge matches the top of the cell below,
  // negative cells included.
  for (const auto& [col, row] : {std::pair{0, 0}, std::pair{-7, 3}, std::pair{41, -12}, std::pair{5, 5}}) {
    const auto here = corners(col, row), right = corners(col + 1, row), below = corners(col, row + 1);
    EXPECT_TRUE(same(here[1], right[0]) && same(here[2], right[3])) << col << "," << row;
    EXPECT_TRUE(same(here[3], below[0]) && same(here[2], below[1])) << col << "," << row;
  }
}

TEST(SceneryComplex, VoidTouchingWallsOnlyAtCornersGetsBracketsOnly) {
  Painter paint(1);
  struct Case {
    std::initializer_list<const char*> art;
    int brackets;
  };
  const Case cases[] = {{{"# #", "   ", "# #"}, 4}, {{"   ", "   ", "  #"}, 1}, {{"#  ", "   ", "   "}, 1},
                        {{"   ", "   ", "   "}, 0}};
  for (const Case& c : cases) {
    const Map m = test::mapFromArt(c.art);
    const gpu::Pass& pass = paint.begin();
    paint.on(m).complexEdge(1, 1);
    // Each bracket takes 12 vertices of one colour, so four diagonal walls give 48 and none give
    // nothing.
    EXPECT_EQ(pass.count, 12u * c.brackets);
    EXPECT_EQ(verticesOf(pass, 0xff49352b), 12 * c.brackets);
  }
}

TEST(SceneryComplex, TheFixtureSitsOnTheFirstOfDownUpRightLeft) {
  Painter paint(1);
  struct Case {
    std::initializer_list<const char*> art;
    Vec2 at;  // from the cell's corner
  };
  // Cells are 40 units, so a spot is the cell's corner {40, 40} plus these offsets. All four sides
  // walled puts the fixture down, no wall below puts it up, only the sides puts it right, and only
  // the left puts it left.
  const Case cases[] = {
      {{" # ", "# #", " # "}, {24, 29.5f}},
      {{" # ", "# #", "   "}, {24, 7}},
      {{"   ", "# #", "   "}, {29.5f, 22}},
      {{"   ", "#  ", "   "}, {10.5f, 22}},
  };
  const Vec2 all[] = {{24, 29.5f}, {24, 7}, {29.5f, 22}, {10.5f, 22}};
  for (const Case& c : cases) {
    Map m = test::mapFromArt(c.art);
    while (gfx::hash2(1, 1, m.seed ^ 0x9e) % 9 != 0) ++m.seed;  // a valve
    const gpu::Pass& pass = paint.begin();
    paint.on(m).complexEdge(1, 1);
    for (Vec2 p : all) {
      const int fan = RecordingGfx::trianglesFrom(pass, Vec2{40, 40} + p, gpu::Blend::Alpha);
      if (p == c.at) EXPECT_GT(fan, 0) << p.x << "," << p.y;
      else EXPECT_EQ(fan, 0) << p.x << "," << p.y;
    }
  }
}

// Two Secret rooms; only the one past index 0 marks its corridor.
TEST(SceneryRooms, OnlySecretRoomsPastTheFirstStripeTheirCorridor) {
  Painter paint(1);
  Map m = test::mapFromArt({"..........", "..........", "..........", ".........."});
  m.rooms = {Room{.x = 0, .y = 0, .w = 3, .h = 3, .type = RoomType::Secret},
             Room{.x = 6, .y = 0, .w = 3, .h = 3, .type = RoomType::Path}};
  m.corridors = {Rect{3, 1, 3, 1}};
  paint.renderer.camera = {{0, 0}, {0, 0}, 1};
  const Renderer::Bounds b = paint.renderer.visible();
  // With the camera at the origin and zoom 1 giving the bounds, this counts the stripe colour at
  // any alpha among the tiles drawn at time 0.5.
  auto stripes = [&]() {
    const gpu::Pass& pass = paint.begin();
    paint.on(m, 0.5f).tiles(b);
    return verticesOfRgb(pass, 0xff3dd2ff);
  };
  EXPECT_EQ(stripes(), 0);
  m.rooms[1].type = RoomType::Secret;
  EXPECT_EQ(stripes(), 12) << "a corridor 3 wide gets bands at 0 and 2";
  m.corridors.clear();
  EXPECT_EQ(stripes(), 0) << "a corridor past the list";
}

// A renderer's props pass over a map, with or without a theme art.
class RecordingPropArt final : public art::ThemeArt {
 public:
  // Kind, cell and seed of every prop handed to the art; mutable because prop() is const. The
  // other hooks draw nothing.
  mutable std::vector<std::tuple<PropKind, int, int, unsigned>> props;
  void floor(const art::Ctx&, int, int) const override {}
  void water(const art::Ctx&, int, int) const override {}
  void pit(const art::Ctx&, int, int) const override {}
  void wall(const art::Ctx&, int, int) const override {}
  void room(const art::Ctx&, const Room&, int) const override {}
  void prop(const art::Ctx&, const Prop& p, unsigned seed) const override {
    props.emplace_back(p.kind, p.col, p.row, seed);
  }
  void update(const art::Ctx&) override {}
};

TEST(SceneryProps, DestroyedPropsDrawNothingAndTheRangeEdgesAreIncluded) {
  Painter paint(1);
  Map m = test::mapFromArt({"c.c", "..."});
  // The first four values are the cell range, columns 2 to 5 and rows 0 to 5, which puts the prop
  // in column 2 on its edge.
  const Renderer::Bounds inside{2, 0, 5, 5, 0, 0, 0, 0};
  const gpu::Pass& pass = paint.begin();
  paint.on(m).props(inside, nullptr);
  EXPECT_GT(pass.count, 0u) << "a prop on the edge column";
  const std::uint32_t one = pass.count;
  paint.begin();
  paint.on(m).props({0, 0, 2, 0, 0, 0, 0, 0}, nullptr);
  EXPECT_EQ(pass.count, 2 * one);
  // Destroying prop 1, the one in the range, leaves nothing to draw; columns 0 to 2 had drawn
  // twice as much, one prop each side.
  m.destroyProp(1);
  paint.begin();
  paint.on(m).props(inside, nullptr);
  EXPECT_EQ(pass.count, 0u) << "not even its shadow";
}

TEST(SceneryProps, ThemeArtGetsTheOtherPropsWhileBarrelsAndCanistersStayTheSame) {
  Painter paint(4);
  const Map m = test::showroom(4);
  const Renderer::Bounds all{0, 0, m.width - 1, m.height - 1, 0, 0, 0, 0};

  // Without art barrels and canisters as in the Complex...
  Map own = m;
  // Only barrels and the two canister kinds are left standing, by clearing propAlive for every
  // other prop.
  for (std::size_t i = 0; i < own.props.size(); ++i) {
    const PropKind k = own.props[i].kind;
    if (k != PropKind::Barrel && k != PropKind::FireCanister && k != PropKind::GasCanister) own.propAlive[i] = 0;
  }
  paint.renderer.theme = themeForLevel(1);
  const gpu::Pass& pass = paint.begin();
  paint.on(own, 2).props(all, nullptr);
  const std::vector<std::uint8_t> plain = bytesOf(pass);
  ASSERT_FALSE(plain.empty());

  // ...and the same under a theme art, which gets everything else.
  paint.renderer.theme = themeForLevel(4);
  auto recorder = std::make_unique<RecordingPropArt>();
  const RecordingPropArt& art = *recorder;
  paint.renderer.art = std::move(recorder);
  const Snapshot snap;
  const art::Ctx ctx = paint.renderer.artCtx(own, snap, all);
  paint.begin();
  paint.on(own, 2).props(all, &ctx);
  // Under a theme art these three kinds still draw themselves exactly as in the Complex, and the
  // art receives none of them.
  EXPECT_EQ(bytesOf(pass), plain);
  EXPECT_TRUE(art.props.empty());

  paint.begin();
  paint.on(m, 2).props(all, &ctx);
  std::vector<std::tuple<PropKind, int, int, unsigned>> want;
  for (std::size_t i = 0; i < m.props.size(); ++i) {
    const Prop& p = m.props[i];
    if (!m.propAlive[i] || p.kind == PropKind::Barrel || p.kind == PropKind::FireCanister ||
        p.kind == PropKind::GasCanister)
      continue;
    // The art is expected to get every other standing prop in map order, with the seed hash2(col,
    // row, map seed). The showroom has ten such props, and each of its 16 standing props still
    // casts a shadow of six vertices.
    want.emplace_back(p.kind, p.col, p.row, gfx::hash2(p.col, p.row, m.seed));
  }
  EXPECT_EQ(art.props, want);
  EXPECT_EQ(want.size(), 10u);
  EXPECT_EQ(verticesOf(pass, gfx::alpha(0xff000000, 0.3f)), 16 * 6) << "every standing prop's shadow";
}

TEST(SceneryProps, ACityLockerIsAVendingMachineOnlyInInteriors) {
  Painter paint(3);
  Map m = test::mapFromArt({"......", "......"});
  m.rooms = {Room{.type = RoomType::Start}, Room{.type = RoomType::Boss}, Room{.type = RoomType::Side},
             Room{.type = RoomType::Secret}, Room{.type = RoomType::Path}, Room{.type = RoomType::Path}};
  while (gfx::hash2(4, 3, m.seed ^ 0x1d00) % 100 < 45 || gfx::hash2(5, 3, m.seed ^ 0x1d00) % 100 >= 45) ++m.seed;
  struct Case {
    int room;  // -1: a bridge
    bool vending;
  };
  // The seed is advanced until Path room 4 is outdoors and Path room 5 is indoors by the
  // cityIndoors rule, so both Path outcomes are covered; room -1 stands for a bridge.
  const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {5, true}, {-1, false}};
  for (const Case& c : cases) {
    m.roomIndex[m.index(1, 1)] = static_cast<i8>(c.room);
    const gpu::Pass& pass = paint.begin();
    paint.on(m).cityProp(Prop{1, 1, PropKind::Locker}, 99);
    // The two colours tell the vending machine from the plain locker, and exactly one of them
    // shows in each case.
    EXPECT_EQ(verticesOf(pass, 0xff332a0b) > 0, c.vending) << "room " << c.room;
    EXPECT_EQ(verticesOf(pass, 0xff17100e) > 0, !c.vending) << "room " << c.room;
  }
}

// Ambience stepped from fixed states.
class AmbienceStep : public ::testing::Test {
 protected:
  Ambience a;
  std::vector<Vec2> none;

  // A map of one tile kind, the view over its middle.
  static Map field(Tile t, int n = 60) {
    Map m;
    m.resize(n, n);
    m.level = 2;
    m.seed = 9;
    std::fill(m.tiles.begin(), m.tiles.end(), t);
    return m;
  }
  static Ambience::View middle() { return {800, 800, 1600, 1400}; }
  void step(const Map& m, float dt, const std::vector<Vec2>& points = {}) {
    a.update(dt, *themeForLevel(m.level), m, middle(), points);
  }
  // Quiet: no timer runs out.
  void hush() {
    a.blastTimer = a.missileTimer = a.squadTimer = a.sparkTimer = a.darkTimer = 1000;
    a.chaseTimer = a.fireTimer = 1000;
  }
};

TEST_F(AmbienceStep, ResetsOnANewThemeSeedOrLevelWhileTheGeneratorCarriesOn) {
  const Map base = field(Tile::Void);
  for (int change = 0; change < 3; ++change) {
    Ambience fresh;
    // Each change starts from a default Ambience, and this first step records the base map's level
    // and seed.
    a = fresh;
    step(base, 0.05f);
    a.blasts.push_back({{1, 1}, 0, 1, 1, 0});
    a.sparks.push_back({{1, 1}, {0, 0}, 1, 1, 0});
    a.chaseOn = a.fireOn = true;
    a.chasers = 3;
    a.darkRoom = 4;
    a.blastTimer = 50;
    a.rng = 12345;
    Map next = base;
    if (change == 0) next.level = 12;  // the same theme, another level
    if (change == 1) next.seed = 10;
    if (change == 2) next.level = 3;
    // A step of zero still notices the change. Level 12 keeps the theme, the seed case keeps the
    // level, and level 3 switches theme, yet each clears the effects, stops the chase and fire,
    // and sets chasers to 2, darkRoom to -1 and the spark timer to 1.
    step(next, 0);
    EXPECT_TRUE(a.blasts.empty() && a.sparks.empty()) << change;
    EXPECT_FALSE(a.chaseOn || a.fireOn) << change;
    EXPECT_EQ(a.chasers, 2);
    EXPECT_EQ(a.darkRoom, -1);
    EXPECT_EQ(a.sparkTimer, 1.0f);
    EXPECT_EQ(a.rng, 12345u) << "the generator is never reset";
    EXPECT_EQ(a.level, next.level);
    EXPECT_EQ(a.seed, next.seed);
  }
  step(base, 0);
  a.blastTimer = 50;
  step(base, 0);
  EXPECT_EQ(a.blastTimer, 50) << "the same level keeps its state";
}

TEST_F(AmbienceStep, TheStepIsCappedAtATenth) {
  const Map m = field(Tile::Void);
  step(m, 0);
  hush();
  a.blasts.push_back({{1000, 1000}, 0, 1, 1, 0});
  // A step of 5 ages the blast by only 0.1 and a step of -1 ages it by nothing, so dt is held to
  // 0..0.1.
  step(m, 5);
  EXPECT_FLOAT_EQ(a.blasts[0].age, 0.1f);
  step(m, -1);
  EXPECT_FLOAT_EQ(a.blasts[0].age, 0.1f);
}

TEST_F(AmbienceStep, TheFortyFirstBlastDropsTheOldest) {
  const Map m = field(Tile::Void);
  step(m, 0);
  hush();
  // Forty blasts seeded 1 to 40 fill the list. The missile, 0.99 along, strikes in this step and
  // adds a forty-first blast at its target with size 1.7, so the oldest, seed 1, is dropped.
  for (u32 k = 1; k <= 40; ++k) a.blasts.push_back({{1000, 1000}, 0.01f, 1, k, 0});
  a.missiles.push_back({{0, 0}, {1200, 1100}, 0.99f, 1});
  step(m, 0.05f);
  ASSERT_EQ(a.blasts.size(), 40u);
  EXPECT_EQ(a.blasts.front().seed, 2u);
  EXPECT_EQ(a.blasts.back().pos, (Vec2{1200, 1100}));
  EXPECT_FLOAT_EQ(a.blasts.back().size, 1.7f);
  EXPECT_EQ(a.blasts.back().age, 0);
  ASSERT_EQ(a.missiles.size(), 1u) << "its trail lingers after the impact";
  // Thirty steps of 0.05 give the trail 1.5 seconds to end.
  for (int k = 0; k < 30; ++k) step(m, 0.05f);
  EXPECT_TRUE(a.missiles.empty());
}

TEST_F(AmbienceStep, ABlockedSquadFadesAndAnOldOneEndsInABlastWithItsBodies) {
  const Map walls = field(Tile::Wall);
  step(walls, 0);
  hush();
  // On all-wall ground the squad, moving 62 units a second along x, makes one more move of 3.1.
  // After that it only fades, 0.99 and then 0.89, until it is removed without a blast.
  a.squads.push_back({{1200, 1100}, {1, 0}, 0, 100, 1, 4, 7});
  step(walls, 0.05f);
  ASSERT_EQ(a.squads.size(), 1u);
  EXPECT_FLOAT_EQ(a.squads[0].fade, 0.99f);
  EXPECT_FLOAT_EQ(a.squads[0].pos.x, 1200 + 62 * 0.05f) << "it moves once more";
  step(walls, 0.05f);
  EXPECT_FLOAT_EQ(a.squads[0].fade, 0.89f);
  EXPECT_FLOAT_EQ(a.squads[0].pos.x, 1200 + 62 * 0.05f);
  for (int k = 0; k < 10; ++k) step(walls, 0.05f);
  EXPECT_TRUE(a.squads.empty());
  EXPECT_TRUE(a.blasts.empty());

  const Map open = field(Tile::Void);
  step(open, 0);
  hush();
  // On open ground a squad at 4.99 of 5 runs out in this step. It becomes a blast of size 1.35
  // carrying its 5 bodies, at its moved position of 1203.1.
  a.squads.push_back({{1200, 1100}, {1, 0}, 4.99f, 5, 1, 5, 7});
  step(open, 0.05f);
  EXPECT_TRUE(a.squads.empty());
  ASSERT_EQ(a.blasts.size(), 1u);
  EXPECT_EQ(a.blasts[0].bodies, 5);
  EXPECT_FLOAT_EQ(a.blasts[0].size, 1.35f);
  EXPECT_FLOAT_EQ(a.blasts[0].pos.x, 1200 + 62 * 0.05f);
}

TEST_F(AmbienceStep, SparksBurstFromThePointsOnlyAndStopAtTwoHundred) {
  Map m = field(Tile::Floor);
  m.level = 1;
  step(m, 0);
  hush();
  // With no points to burst from, five steps past the timer's end make neither sparks nor flashes.
  a.sparkTimer = 0.05f;
  for (int k = 0; k < 5; ++k) step(m, 0.1f);
  EXPECT_TRUE(a.sparks.empty() && a.flashes.empty());
  EXPECT_LE(a.sparkTimer, 0) << "it waits, run out, for a point";

  const std::vector<Vec2> point{{1000, 900}};
  // A single point then gets one flash and 7 to 13 sparks at full life around x 1000, and the
  // timer is redrawn between 0.5 and 2.4.
  step(m, 0.001f, point);
  EXPECT_GE(a.sparks.size(), 7u);
  EXPECT_LE(a.sparks.size(), 13u);
  ASSERT_EQ(a.flashes.size(), 1u);
  EXPECT_EQ(a.flashes[0].pos, point[0]);
  EXPECT_GE(a.sparkTimer, 0.5f);
  EXPECT_LE(a.sparkTimer, 2.4f);
  for (const Ambience::Spark& s : a.sparks) {
    EXPECT_NEAR(s.pos.x, 1000, 1);
    EXPECT_EQ(s.life, s.maxLife);
  }

  // With 199 sparks already alive the burst adds just one, reaching the 200 cap.
  a.sparks.assign(199, Ambience::Spark{{0, 0}, {0, 0}, 50, 50, 0});
  a.sparkTimer = 0;
  step(m, 0.001f, point);
  EXPECT_EQ(a.sparks.size(), 200u);
}

// Rooms: 0 lit and in view, 1 dark and in view, 2 lit far away.
TEST_F(AmbienceStep, TheFailingLightPicksOnlyLitRoomsInView) {
  Map m = field(Tile::Floor);
  m.level = 1;
  m.rooms = {Room{.x = 25, .y = 25, .w = 6, .h = 6}, Room{.x = 33, .y = 22, .w = 5, .h = 5, .dark = true},
             Room{.x = 2, .y = 2, .w = 5, .h = 5}};
  step(m, 0);
  hush();
  // Room 0 is the only lit room in view, so each of the 50 picks chooses it and sets the timer
  // between 16 and 34 seconds.
  for (int k = 0; k < 50; ++k) {
    a.darkRoom = -1;
    a.darkTimer = 0.01f;
    step(m, 0.02f);
    ASSERT_EQ(a.darkRoom, 0);
    EXPECT_GE(a.darkTimer, 16);
    EXPECT_LE(a.darkTimer, 34);
  }
  // Room 0 stays dark through a further 1-second step.
  step(m, 1.0f);
  EXPECT_EQ(a.darkRoom, 0);
  for (int k = 0; k < 13; ++k) step(m, 0.1f);
  EXPECT_EQ(a.darkRoom, -1) << "after 1.3 s";

  // Erasing room 0 leaves only a dark room in view and a lit one far away. No room is picked, but
  // the timer is still rearmed to at least 16.
  m.rooms.erase(m.rooms.begin());
  a.darkTimer = 0.01f;
  step(m, 0.02f);
  EXPECT_EQ(a.darkRoom, -1) << "no lit room in view";
  EXPECT_GE(a.darkTimer, 16);
}

TEST_F(AmbienceStep, NoFireStartsUnderTheLevel) {
  Map m = field(Tile::Floor);
  m.level = 3;
  // A room over the whole 60 x 60 map leaves no place for a fire that is not under the level, so
  // the timer stays run out and every step retries.
  m.rooms = {Room{.x = 0, .y = 0, .w = 60, .h = 60}};
  step(m, 0);
  hush();
  a.fireTimer = 0;
  for (int k = 0; k < 100; ++k) step(m, 0.05f);
  EXPECT_FALSE(a.fireOn);
  EXPECT_LE(a.fireTimer, 0) << "it tries again every frame";

  // Shrinking the room to one cell frees space, and the fire starts with a span of 26 to 38.
  m.rooms[0].w = m.rooms[0].h = 1;
  step(m, 0.05f);
  EXPECT_TRUE(a.fireOn);
  EXPECT_GE(a.fireSpan, 26);
  EXPECT_LE(a.fireSpan, 38);
}

// The city below through the recording back end under a camera that maps
// world units to screen points one to one.
class CityBelow : public ::testing::Test {
 protected:
  RecordingGfx gfx{1280, 720};
  Map m;
  Ambience a;

  // The Ambience's theme, map, seed, level and view are set by hand, so drawCity runs over fixed
  // state without an update.
  void SetUp() override {
    m.resize(4, 4);
    m.seed = 21;
    m.level = 3;
    a.theme = themeForLevel(3);
    a.map = &m;
    a.seed = m.seed;
    a.level = m.level;
    a.view = {0, 0, 1400, 1000};
  }
  const gpu::Pass& draw(float time) {
    gfx.beginFrame();
    a.drawCity({{0, 0}, {0, 0}, 1}, time);
    return RecordingGfx::screen();
  }
};

// A room at cells 5-6 hides the world from 134 to 346 in x and y.
TEST_F(CityBelow, OnlyAStrictOverlapLiesUnderTheLevel) {
  m.rooms = {Room{.x = 5, .y = 5, .w = 2, .h = 2}};
  // Rectangles are x, y, width and height. x 100 with width 34 ends at 134 and only touches the
  // hidden span, while width 34.5 overlaps it by half a unit.
  EXPECT_FALSE(a.underLevel({100, 200, 34, 10})) << "touching the left edge";
  EXPECT_TRUE(a.underLevel({100, 200, 34.5f, 10}));
  EXPECT_FALSE(a.underLevel({346, 200, 10, 10})) << "touching the right edge";
  EXPECT_TRUE(a.underLevel({345.5f, 200, 10, 10}));
  EXPECT_FALSE(a.underLevel({200, 346, 10, 10}));
  m.rooms.clear();
  EXPECT_FALSE(a.underLevel({0, 0, 1000, 1000}));
}

TEST_F(CityBelow, FireEnginesDriveInThenSprayWhileTheFireIsStrong) {
  a.fireOn = true;
  a.fireBlock[0] = 2;
  a.fireBlock[1] = 1;
  a.fireSpan = 30;
  struct Case {
    float age;
    int engines, sprays;
  };
  // Per the cases, the first engine arrives between 1.9 and 2.1 seconds of fire age and the second
  // between 3.5 and 3.7. Sprays begin between 6.9 and 7.1 and between 7.1 and 8.7. With a span of
  // 30 they stop between 31.9 and 33.1, while the engines stay to 38.9.
  const Case cases[] = {{1.9f, 0, 0},  {2.1f, 1, 0},  {3.5f, 1, 0},  {3.7f, 2, 0},  {6.9f, 2, 0},
                        {7.1f, 2, 1},  {8.7f, 2, 2},  {20, 2, 2},    {31.9f, 2, 2}, {32.1f, 2, 1},
                        {33.1f, 2, 0}, {38.9f, 2, 0}};
  for (const Case& c : cases) {
    a.fireAge = c.age;
    const gpu::Pass& pass = draw(5);
    // Each engine shows 6 vertices of its body colour, and each spray shows 48 of its colour at
    // 0.65 alpha.
    EXPECT_EQ(verticesOf(pass, 0xff1b23b3), 6 * c.engines) << "at " << c.age;
    EXPECT_EQ(verticesOf(pass, gfx::alpha(0xffffe79b, 0.65f)), 48 * c.sprays) << "at " << c.age;
  }
}

TEST_F(CityBelow, WithThreeChasersTheLastRunsThreeHundredTwentyToThreeHundredFortyBehind) {
  a.chaseOn = true;
  a.chaseAcross = true;
  a.chaseDir = 1;
  a.chaseLane = 1;
  a.chasePos = 1500;
  a.chasers = 3;
  for (u32 seed : {0u, 1u, 0x5eedu, 0xffffffffu, 123456789u}) {
    a.chaseSeed = seed;
    const gpu::Pass& pass = draw(2);
    std::vector<float> xs;  // the pursuers' body centres, in city units
    // A pursuer's body is a six-vertex quad of this colour. The midpoint of its first two vertices
    // divided by 0.62 gives its centre in city units, and skipping five more vertices moves past
    // the quad.
    for (std::uint32_t i = 0; i < pass.count; ++i)
      if (sameColour(pass.vertices[i], 0xffece2dc) && i + 5 < pass.count) {
        xs.push_back((pass.vertices[i].x + pass.vertices[i + 1].x) / 2 / 0.62f);
        i += 5;
      }
    ASSERT_EQ(xs.size(), 3u);
    // Heading in direction 1, the rearmost pursuer has the smallest x, and it runs 320 to 340
    // units behind chasePos 1500 for every seed tried.
    const float last = *std::min_element(xs.begin(), xs.end());
    EXPECT_GE(1500 - last, 320 - 0.05f) << seed;
    EXPECT_LE(1500 - last, 340 + 0.05f) << seed;
  }
}

}  // namespace
}  // namespace zor

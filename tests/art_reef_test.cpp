// The Reef's art: the depth grid and its reading, the seeding of the reef's
// random draws, the life of sharks, shoals, jellies and darters (respawn
// distances, timers, frame times); the rules of its sand, decor, pits, rock,
// corals, open water, caustics, rooms and props; the creatures' edge cases;
// and whole runs over level 8 (finite, balanced, repeatable, pinned, no
// allocation).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/reef_internal.h"
#include "core/mapgen.h"
#include "tests/map_fixture.h"
#include "tests/recording_gfx.h"
#include "tests/theme_art_harness.h"

namespace zor::test {
namespace {

using art::ReefArt;

// Each call builds a fresh reef art object, so every frame set starts from the constructor's
// values.
std::unique_ptr<art::ThemeArt> reefArt() { return art::makeReef(); }

// Only valid for frames built from reefArt(); the static_cast does not check the type.
ReefArt& reefOf(ArtFrames& f) { return static_cast<ReefArt&>(f.art()); }

// Counts whole vertices in a recorded batch; any trailing partial vertex is dropped by the integer
// division.
std::size_t verticesIn(const std::string& bytes) { return bytes.size() / sizeof(gpu::Vertex); }
// Reads the recorded bytes as a vertex array; the index must be below verticesIn(bytes).
const gpu::Vertex& vertexIn(const std::string& bytes, std::size_t i) {
  return reinterpret_cast<const gpu::Vertex*>(bytes.data())[i];
}

// Counts vertices whose colour equals c exactly, so tests can pick out one painted part by its
// colour.
int verticesOf(const std::string& bytes, gfx::Color c) {
  int n = 0;
  for (std::size_t i = 0; i < verticesIn(bytes); ++i) n += colourOf(vertexIn(bytes, i)) == c;
  return n;
}

// Both map helpers build level-8 maps, the level the whole-run tests also use.
Map voidMap(int w, int h, u32 seed = 1) { return test::voidMap(8, w, h, seed); }
Map floorMap(int w, int h, u32 seed = 1) { return test::floorMap(8, w, h, seed); }

// The shared helper returns the new room, and its style is set afterwards so that sand and other
// style-driven looks can be tested.
void addRoom(Map& m, int x, int y, int w, int h, RoomType type, u8 style = 0) {
  test::addRoom(m, x, y, w, h, type).style = style;
}

// The midpoint of the view bounds, in world pixels.
Vec2 viewCentre(const art::Ctx& c) {
  return {(c.bounds.minX + c.bounds.maxX) / 2, (c.bounds.minY + c.bounds.maxY) / 2};
}

// Runs update once with a given frame time.
void step(ArtFrames& f, float dt) {
  // A copy of the context is changed, so the frame time set here applies to this one update only.
  art::Ctx c = f.ctx();
  c.dt = dt;
  reefOf(f).update(c);
}

// Checks the values a reef object has before its first update: nothing built, an empty depth grid
// and every creature inactive.
TEST(ReefState, MadeForTheReefWithItsStartingValues) {
  const std::unique_ptr<art::ThemeArt> made = art::makeArt(ThemeId::Reef);
  const ReefArt* a = dynamic_cast<const ReefArt*>(made.get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rng, 0x9e3779b9u);
  EXPECT_FALSE(a->built);
  EXPECT_TRUE(a->depth.empty());
  // The grid's storage is reserved up front, even though the grid is still empty.
  EXPECT_GE(a->depth.capacity(), 65536u);
  EXPECT_EQ(a->darterTimer, 1.5f);
  for (const ReefArt::Swimmer& s : a->swimmers) {
    EXPECT_FALSE(s.active);
    EXPECT_EQ(s.speed, 60);
    EXPECT_EQ(s.orbit, 300);
    EXPECT_EQ(s.minDepth, 2.5f);
  }
  EXPECT_EQ(a->shoals[1].flipTimer, 6);
  EXPECT_EQ(a->shoals[1].followers[21].follow, 3);
  EXPECT_EQ(a->jellies[6].rate, 2);
  EXPECT_FALSE(a->darters[2].active);
}

// A grid of two floor cells top-left and one bottom-right.
TEST(ReefState, TheDepthGridCountsCellsToTheLevelAndGrowsBeyondItsEdge) {
  // The expected grid fits the Euclidean distance, in cells, to the nearest floor cell. For
  // example, (2,1) is √2 from (1,0), and (2,2) is 2 from (4,2) but √5 from (1,0), so it holds 2.
  RecordingGfx gfx;
  gfx.beginFrame();
  Map m = mapFromArt({"..   ", "     ", "    ."});
  ArtFrames f(reefArt(), m);
  ReefArt& a = reefOf(f);
  // Before the first update, depthAt reads 8 everywhere, even far outside the map.
  EXPECT_EQ(a.depthAt({20, 20}), 8) << "an empty grid";
  EXPECT_EQ(a.depthAt({-5000, 90000}), 8);
  // A zero-length step still builds the grid, which is the map's size of 5 × 3.
  step(f, 0);
  ASSERT_EQ(a.cols, 5);
  ASSERT_EQ(a.rows, 3);
  const float want[3][5] = {{0, 0, 1, 2, 2}, {1, 1, 1.41421f, 1.41421f, 1}, {2, 2, 2, 1, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c)
      EXPECT_FLOAT_EQ(a.depth[static_cast<std::size_t>(c + 5 * r)], want[r][c]) << c << "," << r;
  // depthAt takes pixels on 40-pixel cells, so (20,20) is the centre of cell (0,0).
  EXPECT_EQ(a.depthAt({20, 20}), 0) << "a floor cell's centre";
  EXPECT_EQ(a.depthAt({-20, 20}), 1) << "one cell left of a floor cell on the edge";
  // Outside the grid the expectations fit the clamped edge cell's depth plus the larger of the two
  // overruns. Cell (5,3) clamps to (4,2), which is 0, and overruns by one on each axis, giving 1.
  // Cell (7,4) overruns by 3 and 2, giving 3.
  EXPECT_EQ(a.depthAt({220, 140}), 1) << "beyond the bottom-right corner";
  EXPECT_EQ(a.depthAt({300, 180}), 3) << "three cells out diagonally";
  // x = 120 lies halfway between the centres of cells 2 (depth 1) and 3 (depth 2), so the reading
  // is interpolated between cell centres.
  EXPECT_FLOAT_EQ(a.depthAt({120, 20}), 1.5f) << "halfway between 1 and 2";
  // Cell (-3,1) clamps to (0,1), which is 1, and adds the 3-cell overrun.
  EXPECT_FLOAT_EQ(a.cellDepth(-3, 1), 4);

  // A void map has no floor cell to measure from, so its grid holds the cap.
  Map none = voidMap(4, 3);
  ArtFrames g(reefArt(), none);
  step(g, 0);
  EXPECT_EQ(reefOf(g).depth[5], 10000) << "no level cell: capped";
}

// On a floor map wider than every searched area no place is deep enough:
// each search takes its 48 draws. The first frame: 3 sharks of 2 + 48,
// manta and turtle 48 each, two shoals of 1 + 48 + 22 x 4, seven jellies of
// 48; then every swimmer, lead and jelly tries again: 14 x 48. 1528 in all.
TEST(ReefState, TheMapSeedSeedsTheDrawsAndFailedSearchesStillTakeThem) {
  RecordingGfx gfx;
  gfx.beginFrame();
  // The seed whose product with 0x9e3779b1 is 0x9e3779b9 seeds with 1.
  u32 inverse = 0x9e3779b1u;
  // Newton's iteration for an inverse modulo 2^32. An odd number is its own inverse to 3 bits, and
  // each round doubles the correct bits, so five rounds cover 32.
  for (int i = 0; i < 5; ++i) inverse *= 2 - 0x9e3779b1u * inverse;
  const u32 toOne = 0x9e3779b9u * inverse;
  ASSERT_EQ(toOne * 0x9e3779b1u, 0x9e3779b9u);
  struct Case {
    u32 seed, start;
  };
  // The expected start is the seed times 0x9e3779b1, XORed with 0x9e3779b9. For seed toOne that
  // XOR is zero, and the case expects a start of 1 instead.
  for (const Case k : {Case{0, 0x9e3779b9u}, Case{toOne, 1}, Case{77, (77u * 0x9e3779b1u) ^ 0x9e3779b9u}}) {
    ArtFrames f(reefArt(), floorMap(80, 60, k.seed));
    ReefArt& a = reefOf(f);
    step(f, 0);
    EXPECT_TRUE(a.built);
    // On an 80 × 60 floor map every search fails, so no creature turns active, yet every draw is
    // still taken.
    EXPECT_EQ(a.rng, advance(k.start, 1528)) << k.seed;
    for (const ReefArt::Swimmer& s : a.swimmers) EXPECT_FALSE(s.active);
    for (const ReefArt::Jelly& j : a.jellies) EXPECT_FALSE(j.active);
    const u32 s1 = advance(k.start, 1);
    // The first shark's speed comes from the first draw and its size from the second.
    EXPECT_FLOAT_EQ(a.swimmers[0].speed, 70 + 25 * fraction(s1));
    EXPECT_FLOAT_EQ(a.swimmers[0].size, 100 + 28 * fraction(xorshift(s1)));
    // The three sharks take 3 × 50 = 150 draws and the next two swimmers 48 each, 246 in all, so
    // draw 247 is the first shoal's first draw: its flip timer.
    EXPECT_FLOAT_EQ(a.shoals[0].flipTimer, 4 + 5 * fraction(advance(k.start, 247)));
  }
}

// Open water everywhere: the first frame places everything in view.
struct OpenSea {
  RecordingGfx gfx;
  ArtFrames f{reefArt(), voidMap(30, 30, 9)};
  ReefArt& a = reefOf(f);
  OpenSea() {
    gfx.beginFrame();
    f.look({600, 600});
    step(f, 0);
  }
};

// After the first frame, every creature has been placed around the view.
TEST(ReefState, TheFirstFramePlacesEveryCreatureItsWay) {
  OpenSea s;
  const art::Ctx c = s.f.ctx();
  for (int i = 0; i < 5; ++i) {
    const ReefArt::Swimmer& w = s.a.swimmers[i];
    EXPECT_TRUE(w.active) << i;
    // Only the third shark starts out of sight; it starts at fade 1 while the others start at 0.
    const bool out = i == 2;
    EXPECT_EQ(art::reef::inView(c, w.pos, 0), !out) << i << ": only the third shark starts out of sight";
    EXPECT_EQ(art::reef::inView(c, w.pos, 460), true) << i;
    EXPECT_EQ(w.fade, out ? 1.0f : 0.0f) << i;
    EXPECT_TRUE(art::reef::inView(c, w.goal, -60)) << i << ": the goal lies in the view shrunk by 60";
    EXPECT_GE(w.orbit, 180) << i;
    EXPECT_LE(w.orbit, 520) << i;
  }
  // The fourth swimmer's size and the fifth's speed keep their preset values; neither takes the
  // sharks' two extra draws.
  EXPECT_FLOAT_EQ(s.a.swimmers[3].size, 140);
  EXPECT_FLOAT_EQ(s.a.swimmers[4].speed, 30);
  EXPECT_FLOAT_EQ(s.a.shoals[0].lead.size, 100) << "a lead keeps its preset size";
  EXPECT_EQ(s.a.shoals[1].colour, 0xff70b4c8u);
  for (const ReefArt::Shoal& sh : s.a.shoals) {
    for (const ReefArt::ShoalFish& f : sh.followers) {
      EXPECT_GE(f.size, 8);
      EXPECT_LE(f.size, 11);
      // A follower's slot may sit further off the shoal's axis near the lead. At x = 0, |y| can
      // reach 28; at |x| = 100 the bound shrinks to 28 × 0.4 = 11.2.
      EXPECT_LE(std::fabs(f.slot.y), 28 * (1 - 0.006f * std::fabs(f.slot.x)) + 1e-4f);
    }
  }
  for (const ReefArt::Jelly& j : s.a.jellies) {
    EXPECT_TRUE(j.active);
    EXPECT_FLOAT_EQ(j.fade, 1) << "deep water: shown at once";
    EXPECT_GE(j.size, 7);
    EXPECT_LT(j.size, 13);
  }
}

// The thresholds are measured past the view's right edge; the rng moving shows that a search for a
// new place ran.
TEST(ReefState, SwimmersRespawnBeyond900AndJelliesBeyond700) {
  struct Case {
    const char* what;
    bool jelly;
    float beyond;
    bool respawned;
  };
  const Case cases[] = {{"a shark 899 beyond stays", false, 899, false},
                        {"a shark 900 beyond is placed anew", false, 900, true},
                        {"a jelly 699 beyond stays", true, 699, false},
                        {"a jelly 700 beyond is placed anew", true, 700, true}};
  for (const Case& k : cases) {
    OpenSea t;
    const art::Ctx c = t.f.ctx();
    const Renderer::Bounds& b = c.bounds;
    // The creature is pushed k.beyond pixels past the right edge, level with the view's middle.
    const Vec2 far{b.maxX + k.beyond, (b.minY + b.maxY) / 2};
    if (k.jelly)
      t.a.jellies[3].pos = far;
    else
      t.a.swimmers[1].pos = far;
    const u32 before = t.a.rng;
    step(t.f, 0);
    const Vec2 now = k.jelly ? t.a.jellies[3].pos : t.a.swimmers[1].pos;
    EXPECT_EQ(t.a.rng != before, k.respawned) << k.what;
    EXPECT_EQ(now == far, !k.respawned) << k.what;
    if (!k.respawned) continue;
    // A creature placed anew lands more than 80 pixels outside the view but within 460 of it.
    EXPECT_FALSE(art::reef::inView(c, now, 80)) << k.what << ": out of sight";
    EXPECT_TRUE(art::reef::inView(c, now, 460)) << k.what;
    EXPECT_EQ(k.jelly ? t.a.jellies[3].fade : t.a.swimmers[1].fade, k.jelly ? 0.0f : 1.0f) << k.what;
  }
}

// free = -1 leaves all three darters out; free = 1 frees the second slot.
TEST(ReefState, WithThreeDartersOutTheTimerRestartsAndNothingLaunches) {
  for (const int free : {-1, 1}) {
    OpenSea s;
    const Vec2 mid = viewCentre(s.f.ctx());
    for (ReefArt::Darters& d : s.a.darters) {
      // Speed 0 and a long turn timer keep the active darters still, so only the launch logic can
      // change them.
      d.active = true, d.pos = mid, d.dir = {1, 0}, d.speed = 0, d.turnTimer = 100, d.age = 0, d.count = 4;
    }
    if (free >= 0) s.a.darters[free].active = false;
    s.a.darterTimer = 0;
    const u32 before = s.a.rng;
    step(s.f, 0);
    // The timer is reset from the first draw after the stored state, so its draw comes before any
    // launch.
    EXPECT_FLOAT_EQ(s.a.darterTimer, 2.5f + 4.5f * fraction(xorshift(before))) << free;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.a.darters[i].active) << free << " " << i;
    EXPECT_EQ(s.a.rng, advance(before, free < 0 ? 1 : 10)) << "the timer's draw, and a launch's nine";
    if (free < 0) continue;
    const ReefArt::Darters& d = s.a.darters[free];
    // inView's margin widens the view, so failing at 39 and passing at 41 puts the launch 40
    // pixels outside an edge.
    EXPECT_FALSE(art::reef::inView(s.f.ctx(), d.pos, 39)) << "40 outside an edge";
    EXPECT_TRUE(art::reef::inView(s.f.ctx(), d.pos, 41));
    EXPECT_GE(d.count, 3);
    EXPECT_LE(d.count, 6);
    EXPECT_GE(d.seed, 1u);
    EXPECT_LE(d.seed, 1000000u);
    EXPECT_NEAR(length(d.dir), 1, 1e-5f);
  }
}

// The zero-length steps leave age and position as set, so each case tests only the leaving rule.
TEST(ReefState, DartersLeaveOnceOlderThanASecondAndOutOfView) {
  OpenSea s;
  const Renderer::Bounds b = s.f.ctx().bounds;
  s.a.darterTimer = 100;
  ReefArt::Darters& d = s.a.darters[0];
  d.active = true, d.dir = {1, 0}, d.speed = 0, d.turnTimer = 100, d.count = 3;
  d.pos = {b.maxX + 200, b.minY};
  d.age = 0.99f;
  step(s.f, 0);
  EXPECT_TRUE(d.active) << "young";
  d.age = 1.01f;
  // 119 pixels past the edge is still inside the 120-pixel band, so the darter stays.
  d.pos = {b.maxX + 119, b.minY};
  step(s.f, 0);
  EXPECT_TRUE(d.active) << "within 120";
  d.pos = {b.maxX + 120, b.minY};
  step(s.f, 0);
  EXPECT_FALSE(d.active);
}

// The lead is pushed 2000 pixels beyond the view's corner, well past the respawn distance.
TEST(ReefState, AFarShoalsFollowersJumpWithItsLead) {
  OpenSea s;
  const Renderer::Bounds b = s.f.ctx().bounds;
  ReefArt::Shoal& far = s.a.shoals[0];
  far.lead.pos = {b.maxX + 2000, b.maxY + 2000};
  // A copy of the near shoal is taken before the step, so its followers' earlier positions can be
  // compared.
  const ReefArt::Shoal near = s.a.shoals[1];
  step(s.f, kDt);
  ASSERT_TRUE(far.lead.active);
  EXPECT_TRUE(art::reef::inView(s.f.ctx(), far.lead.pos, 460));
  const float c = std::cos(far.lead.heading), sn = std::sin(far.lead.heading);
  for (const ReefArt::ShoalFish& f : far.followers) {
    // A far shoal's followers snap to their slots, rotated by the lead's heading and placed at the
    // lead's position.
    EXPECT_NEAR(f.pos.x, far.lead.pos.x + f.slot.x * c - f.slot.y * sn, 1e-3f);
    EXPECT_NEAR(f.pos.y, far.lead.pos.y + f.slot.x * sn + f.slot.y * c, 1e-3f);
  }
  // The other shoal's fish close only part of the way.
  int closing = 0;
  for (int i = 0; i < ReefArt::kFollowers; ++i) closing += !(s.a.shoals[1].followers[i].pos == near.followers[i].pos);
  EXPECT_EQ(closing, ReefArt::kFollowers);
}

// The expected steps fit a frame time clamped to [0, 0.1]: zero and negative frame times give 0,
// and 5 gives 0.1.
TEST(ReefState, FrameTimesAreClampedAndAZeroFrameStillFiresItsTimers) {
  struct Case {
    float dt, step;
  };
  for (const Case k : {Case{0, 0}, Case{-1, 0}, Case{5, 0.1f}, Case{0.05f, 0.05f}}) {
    OpenSea s;
    // Both timers start at zero so that both fire, while the second shoal's timer at 50 stays far
    // from firing.
    s.a.darterTimer = 0;
    s.a.shoals[0].flipTimer = 0;
    s.a.shoals[1].flipTimer = 50;
    // A full copy of the reef state, taken to compare every creature before and after the step.
    const ReefArt before = s.a;
    step(s.f, k.dt);
    for (int i = 0; i < 5; ++i) {
      const ReefArt::Swimmer &was = before.swimmers[i], &now = s.a.swimmers[i];
      // A swimmer moves speed × step along its heading, so a zero step leaves it in place.
      EXPECT_NEAR(length(now.pos - was.pos), now.speed * k.step, 1e-3f) << k.dt << " swimmer " << i;
      EXPECT_FLOAT_EQ(now.age, was.age + k.step) << k.dt;
    }
    for (int i = 0; i < 7; ++i) {
      EXPECT_FLOAT_EQ(s.a.jellies[i].phase, before.jellies[i].phase + before.jellies[i].rate * k.step) << k.dt;
      if (k.step == 0) {
        EXPECT_TRUE(s.a.jellies[i].pos == before.jellies[i].pos) << k.dt;
      }
    }
    for (int i = 0; i < ReefArt::kFollowers && k.step == 0; ++i) {
      EXPECT_TRUE(s.a.shoals[1].followers[i].pos == before.shoals[1].followers[i].pos);
    }
    // A firing timer launches only one darter, into the first free slot.
    EXPECT_TRUE(s.a.darters[0].active) << k.dt << ": the launch timer at 0 fired";
    EXPECT_FALSE(s.a.darters[1].active);
    EXPECT_EQ(s.a.shoals[0].lead.sense, -before.shoals[0].lead.sense) << k.dt << ": the flip timer at 0 fired";
    // The flip timer, once fired, is reset to at least 5.
    EXPECT_GE(s.a.shoals[0].flipTimer, 5) << k.dt;
    EXPECT_FLOAT_EQ(s.a.shoals[1].flipTimer, 50 - k.step) << k.dt;
  }
}

// Exact float comparison of every swimmer field, because two runs fed the same frames must match
// bit for bit.
bool sameSwimmer(const ReefArt::Swimmer& x, const ReefArt::Swimmer& y) {
  return x.pos == y.pos && x.goal == y.goal && x.heading == y.heading && x.speed == y.speed &&
         x.turnRate == y.turnRate && x.orbit == y.orbit && x.sense == y.sense && x.age == y.age && x.size == y.size &&
         x.lookAhead == y.lookAhead && x.minDepth == y.minDepth && x.fade == y.fade && x.active == y.active;
}

TEST(ReefState, TwoObjectsFedTheSameFramesEndEqual) {
  RecordingGfx gfx;
  gfx.beginFrame();
  const Map m = generateMap(4, 8, GenOptions{});
  ArtFrames one(reefArt(), m), two(reefArt(), m);
  for (int i = 0; i < 900; ++i) {
    // Every 97th frame is 0.4 s, above the 0.1 clamp; the moving focus keeps pushing creatures out
    // of range, so respawns run too.
    const float dt = i % 97 == 0 ? 0.4f : kDt;
    const Vec2 focus{-500 + 4.0f * static_cast<float>(i), 300 + 2.0f * static_cast<float>(i)};
    one.look(focus);
    two.look(focus);
    step(one, dt);
    step(two, dt);
  }
  const ReefArt& a = reefOf(one);
  const ReefArt& b = reefOf(two);
  EXPECT_EQ(a.rng, b.rng);
  EXPECT_EQ(a.depth, b.depth);
  EXPECT_EQ(a.darterTimer, b.darterTimer);
  int active = 0;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(sameSwimmer(a.swimmers[i], b.swimmers[i])) << i;
    active += a.swimmers[i].active;
  }
  // After 900 frames on a generated level, all five swimmers have been placed.
  EXPECT_EQ(active, 5);
  for (int n = 0; n < 2; ++n) {
    EXPECT_TRUE(sameSwimmer(a.shoals[n].lead, b.shoals[n].lead)) << n;
    EXPECT_EQ(a.shoals[n].flipTimer, b.shoals[n].flipTimer);
    for (int i = 0; i < ReefArt::kFollowers; ++i) {
      const ReefArt::ShoalFish &x = a.shoals[n].followers[i], &y = b.shoals[n].followers[i];
      EXPECT_TRUE(x.pos == y.pos && x.slot == y.slot && x.heading == y.heading && x.size == y.size &&
                  x.follow == y.follow);
    }
  }
  for (int i = 0; i < 7; ++i) {
    const ReefArt::Jelly &x = a.jellies[i], &y = b.jellies[i];
    EXPECT_TRUE(x.pos == y.pos && x.vel == y.vel && x.phase == y.phase && x.rate == y.rate && x.size == y.size &&
                x.fade == y.fade && x.colour == y.colour && x.active == y.active)
        << i;
  }
  for (int i = 0; i < 3; ++i) {
    const ReefArt::Darters &x = a.darters[i], &y = b.darters[i];
    EXPECT_TRUE(x.pos == y.pos && x.dir == y.dir && x.speed == y.speed && x.age == y.age &&
                x.turnTimer == y.turnTimer && x.count == y.count && x.seed == y.seed && x.colour == y.colour &&
                x.active == y.active)
        << i;
  }
}

// Each one-cell room sits at column i, so room index i matches cases[i]; sandOf takes a room
// index, and -1 stands for no room.
TEST(ReefFloor, SandFollowsTheRoomTypeAndAPathRoomsStyle) {
  RecordingGfx gfx;
  gfx.beginFrame();
  Map m = floorMap(30, 4);
  struct Case {
    RoomType type;
    u8 style;
    gfx::Color sand;
  };
  // Style changes the sand only for Path rooms; the out-of-range type 7 expects the same colour as
  // a Path room of style 3.
  const Case cases[] = {{RoomType::Start, 3, 0xff627270}, {RoomType::Path, 0, 0xff5a7077},
                        {RoomType::Path, 1, 0xff5c6c6e},  {RoomType::Path, 2, 0xff586e7a},
                        {RoomType::Path, 3, 0xff5a6c6a},  {RoomType::Path, 4, 0xff546a73},
                        {RoomType::Side, 2, 0xff4a6c7a},  {RoomType::Secret, 1, 0xff6a545c},
                        {RoomType::Boss, 4, 0xff505662},  {static_cast<RoomType>(7), 3, 0xff5a6c6a}};
  int x = 0;
  for (const Case& k : cases) addRoom(m, x++, 0, 1, 1, k.type, k.style);
  ArtFrames f(reefArt(), m);
  const art::Ctx c = f.ctx();
  EXPECT_EQ(art::reef::sandOf(c, -1), 0xff54666au);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(art::reef::sandOf(c, static_cast<int>(i)), cases[i].sand) << i;
}

// A floor cell with ripples, seagrass and decor all present.
struct RichCell {
  u32 seed;
  int col = 5, row = 5;
};
// Searches seeds until cell (5,5) has ripples (noise ≥ 0.5), seagrass (noise > 0.75) and decor
// from the table's first fifteen entries. The loop ends only when such a seed is found.
RichCell richCell() {
  for (u32 s = 1;; ++s) {
    const float x = 200, y = 200;
    if (gfx::patchNoise(x, y, 260, s ^ 0x21) < 0.5f || gfx::patchNoise(x, y, 190, s ^ 0x6a11) <= 0.75f) continue;
    const u32 hd = gfx::hash2(5, 5, s ^ 0xdec0);
    if (hd % 100 < 12 && ((hd >> 8) & 15) < 15) return {s};
  }
}

TEST(ReefFloor, APropKeepsItsCellsRipplesButNotItsSeagrassOrDecor) {
  RecordingGfx gfx;
  gfx.beginFrame();
  const RichCell k = richCell();
  ArtFrames f(reefArt(), floorMap(12, 12, k.seed));
  // A fixed time fixes any animated parts, so repeated draws can be compared byte for byte.
  f.renderer.time = 3.2f;
  const ReefArt& a = reefOf(f);
  const art::Ctx c = f.ctx();
  const int kind = art::reef::decorOf(c, k.col, k.row);
  ASSERT_GE(kind, 0);
  const std::string bare = drawn([&] { a.floor(c, k.col, k.row); });
  f.map.addProp(k.col, k.row, PropKind::Crate);
  const std::string withProp = drawn([&] { a.floor(c, k.col, k.row); });
  // 6 + 108 = 114 vertices: the cell's quad plus 18 ripple lines of six.
  EXPECT_EQ(verticesIn(withProp), 6u + 3 * 3 * 2 * 6) << "the cell and its ripples; no wall casts a shadow here";
  ASSERT_LT(withProp.size(), bare.size());
  // The prop only cuts drawing after the ripples, so the bare drawing begins with exactly the
  // bytes of the drawing with the prop.
  EXPECT_EQ(bare.substr(0, withProp.size()), withProp);
  const std::string item = drawn([&] { art::reef::decor(c, k.col, k.row, kind, 0xff808080); });
  ASSERT_FALSE(item.empty());
  const std::size_t grass = verticesIn(bare) - verticesIn(withProp) - verticesIn(item);
  const float n = gfx::patchNoise(200, 200, 190, k.seed ^ 0x6a11);
  // The number of blades is int((n − 0.68) × 12) + 2. At n = 0.8 that is int(1.44) + 2 = 3 blades,
  // which is 36 vertices.
  EXPECT_EQ(grass, 12u * static_cast<std::size_t>(static_cast<int>((n - 0.68f) * 12) + 2)) << "two lines a blade";
}

// Cells whose decor hash picks entry 15 (coins or pebbles) and entry 13.
TEST(ReefFloor, GoldCoinsLieOnlyInSideRoomsAndTheTableGivesTheRest) {
  RecordingGfx gfx;
  gfx.beginFrame();
  const u32 seed = 21;
  Map m = floorMap(40, 40, seed);
  addRoom(m, 0, 0, 20, 20, RoomType::Side);
  addRoom(m, 20, 0, 20, 20, RoomType::Path);
  ArtFrames f(reefArt(), m);
  const art::Ctx c = f.ctx();
  // Maps hash bits 8–11 to decor kinds; entry 15 depends on the room and is checked separately.
  const int table[16] = {0, 0, 1, 2, 2, 3, 3, 3, 4, 5, 6, 6, 7, 8, 9, 10};
  int fifteens[3] = {}, decorated = 0;
  for (int row = 0; row < 40; ++row) {
    for (int col = 0; col < 40; ++col) {
      const u32 hd = gfx::hash2(col, row, seed ^ 0xdec0);
      const int kind = art::reef::decorOf(c, col, row);
      // Only a hash below 12 out of 100 gives decor, about 12% of cells.
      if (hd % 100 >= 12) {
        EXPECT_EQ(kind, -1);
        continue;
      }
      ++decorated;
      const u32 i = (hd >> 8) & 15;
      if (i < 15) {
        EXPECT_EQ(kind, table[i]);
        continue;
      }
      // Region 0 is the side room in the top-left; region 1 is the path room; region 2 is the
      // lower half, which has no added room.
      const int where = row >= 20 ? 2 : col < 20 ? 0 : 1;
      ++fifteens[where];
      EXPECT_EQ(kind, where == 0 ? 10 : 3) << col << "," << row;
    }
  }
  EXPECT_GT(fifteens[0], 0);
  EXPECT_GT(fifteens[1] + fifteens[2], 0);
  // 12% of 1600 cells is about 192 decorated cells; the margin allows for hash spread.
  EXPECT_NEAR(decorated / 1600.0, 0.12, 0.03);
}

// A trench down from the map's top edge: the body darkens by row to the
// fourth; a speck shows only from the second row, where hp mod 3 is 0.
TEST(ReefFloor, PitsDarkenRowByRowAndSpeckFromTheSecondRow) {
  RecordingGfx gfx;
  gfx.beginFrame();
  // Finds a seed where row 0 would pass the speck test, so its lack of a speck shows the row rule,
  // and where rows 1–5 hold both specks and plain cells.
  u32 seed = 1;
  for (;; ++seed) {
    const bool topWould = gfx::hash2(1, 0, seed ^ 0x9177) % 3 == 0;
    int specks = 0, plain = 0;
    for (int r = 1; r < 6; ++r) (gfx::hash2(1, r, seed ^ 0x9177) % 3 == 0 ? specks : plain) += 1;
    if (topWould && specks > 0 && plain > 0) break;
  }
  Map m = mapFromArt({".p.", ".p.", ".p.", ".p.", ".p.", ".p."});
  m.seed = seed;
  ArtFrames f(reefArt(), m);
  const ReefArt& a = reefOf(f);
  const art::Ctx c = f.ctx();
  for (int row = 0; row < 6; ++row) {
    // Glows are cleared each row, so only this pit's speck is counted.
    f.renderer.glows.clear();
    const std::string pit = drawn([&] { a.pit(c, 1, row); });
    // Depth is the row, capped at 3. Row 0 mixes at 0.75 at the top and 0.25 at the bottom; row 1
    // mixes at 0.25 and 0.
    const float d = static_cast<float>(std::min(row, 3));
    EXPECT_EQ(colourOf(vertexIn(pit, 0)), gfx::mix(0xff110801, 0xff583a0c, 0.75f - 0.5f * d)) << row;
    EXPECT_EQ(colourOf(vertexIn(pit, 5)), gfx::mix(0xff110801, 0xff583a0c, std::max(0.25f - 0.5f * d, 0.0f))) << row;
    const bool speck = row >= 1 && gfx::hash2(1, row, seed ^ 0x9177) % 3 == 0;
    EXPECT_EQ(f.renderer.glows.size(), speck ? 1u : 0u) << row;
    // Only the last row, where the trench ends at the map's bottom edge, draws the lip.
    EXPECT_EQ(verticesOf(pit, gfx::alpha(0xff000000, 0.45f)) > 0, row == 5) << row << ": the bottom lip";
  }
}

// The rock colour the wall's formula gives a cell.
gfx::Color rockOf(int col, int row, u32 seed) {
  const float v = static_cast<float>(gfx::hash2(col, row, seed ^ 0x3d) & 0xffff) / 65535.0f;
  return gfx::scale(gfx::mix(0xff5a404c, 0xff584c3d, gfx::patchNoise(col * 40.0f, row * 40.0f, 180, seed ^ 0x3c)),
                    0.9f + 0.16f * v);
}

TEST(ReefWalls, AFaceOnlyAboveWalkableGroundAndRimsOnlyOnOpenSides) {
  RecordingGfx gfx;
  gfx.beginFrame();
  struct Case {
    const char* what;
    std::initializer_list<const char*> art;
    bool face, top, left, right;
  };
  // In these cases rims appear only beside floor neighbours; void and wall neighbours give none,
  // and a face needs floor, water or a pit below.
  const Case cases[] = {
      {"void below", {" . ", ".#.", "   "}, false, true, true, true},
      {"floor below", {"   ", "   ", " # ", " . "}, true, false, false, false},
      {"water below", {"###", "###", "###", " ~ "}, true, false, false, false},
      {"pit below, walls around", {"###", "###", "###", "#p#"}, true, false, false, false},
      {"walled in", {"###", "###", "###", "###"}, false, false, false, false},
  };
  for (const Case& k : cases) {
    Map m = mapFromArt(k.art);
    m.seed = 31;
    // The tested wall is always on the second-to-last row of its art.
    const int row = m.height - 2;
    ArtFrames f(reefArt(), m);
    const std::string wall = drawn([&] { reefOf(f).wall(f.ctx(), 1, row); });
    EXPECT_EQ(verticesOf(wall, gfx::alpha(0xff000000, 0.35f)), k.face ? 6 : 0) << k.what << ": the face's dark line";
    const gfx::Color K = rockOf(1, row, 31);
    EXPECT_EQ(verticesOf(wall, gfx::scale(K, 1.45f)) > 0, k.top) << k.what;
    EXPECT_EQ(verticesOf(wall, gfx::scale(K, 1.28f)) > 0, k.left) << k.what;
    EXPECT_EQ(verticesOf(wall, gfx::scale(K, 0.68f)) > 0, k.right) << k.what;
  }
  // A wall on the map's top row has no top rim.
  Map top = mapFromArt({".#.", "..."});
  top.seed = 31;
  ArtFrames f(reefArt(), top);
  const std::string wall = drawn([&] { reefOf(f).wall(f.ctx(), 1, 0); });
  EXPECT_EQ(verticesOf(wall, gfx::scale(rockOf(1, 0, 31), 1.45f)), 0);
  EXPECT_GT(verticesOf(wall, gfx::scale(rockOf(1, 0, 31), 1.28f)), 0);
}

// Kinds 0–8 draw something; kinds 9 and 10 draw nothing.
TEST(ReefWalls, CoralKindsNineAndTenDrawNothingAndTheSeaFanStandsOnTheTopsFoot) {
  RecordingGfx gfx;
  gfx.beginFrame();
  ArtFrames f(reefArt(), floorMap(8, 8));
  f.renderer.time = 2.5f;
  const ReefArt& a = reefOf(f);
  const art::Ctx c = f.ctx();
  for (int kind = 0; kind <= 10; ++kind)
    EXPECT_EQ(drawn([&] { a.coralAt(c, 3, 2, 0x12345678u, kind, {130, 100}, 1, 25); }).empty(), kind >= 9) << kind;
  for (const float H : {25.0f, 40.0f}) {
    for (const float y : {82.0f, 95.0f, 118.0f}) {
      const std::string fan = drawn([&] { a.coralAt(c, 3, 2, 0xabcdefu, 2, {130, y}, 0.9f, H); });
      // The holdfast: the last circle, 10 triangles from its centre.
      const gpu::Vertex& o = vertexIn(fan, verticesIn(fan) - 30);
      // The holdfast sits H − 5 below the cell row's top (80 = 2 × 40), whatever y the fan is
      // given.
      EXPECT_FLOAT_EQ(o.y, 80 + H - 5) << H << " " << y;
      EXPECT_FLOAT_EQ(o.x, 130);
    }
  }
}

// A lone wall in the void has no rims and no face: its fill, three boulders
// with their shadows (14 triangles each) and three polyps (10 each) make 348
// vertices. Where the main coral's kind is 9 or 10 that is all, unless the
// second coral grows, and that one always draws.
TEST(ReefWalls, AWallWithoutAMainCoralShowsOnlyItsSecond) {
  RecordingGfx gfx;
  gfx.beginFrame();
  int bare = 0, second = 0;
  for (u32 seed = 1; seed <= 600; ++seed) {
    // hw decides the main coral's kind and h2 whether the second coral grows; only seeds with kind
    // 9 or 10 are tested.
    const u32 hw = gfx::hash2(1, 1, seed ^ 0x77), h2 = gfx::hash2(1, 1, seed ^ 0x78);
    if ((hw >> 4) % 11 < 9) continue;
    Map m = mapFromArt({"   ", " # ", "   "});
    m.seed = seed;
    ArtFrames f(reefArt(), m);
    const std::size_t n = verticesIn(drawn([&] { reefOf(f).wall(f.ctx(), 1, 1); }));
    if (h2 % 5 <= 1) {
      EXPECT_GT(n, 348u) << seed;
      ++second;
    } else {
      EXPECT_EQ(n, 348u) << seed;
      ++bare;
    }
  }
  EXPECT_GT(bare, 10);
  EXPECT_GT(second, 10);
}

// While the grid is empty every outside cell is two triangles at depth 8,
// even under a wall; once built, the cell under the wall shows its cliff.
TEST(ReefWalls, OutsideCellsAreTwoTrianglesOfDeepWaterBeforeTheGrid) {
  RecordingGfx gfx;
  gfx.beginFrame();
  Map m = mapFromArt({"   ", "...", ".#.", "   ", "   ", "   "});
  ArtFrames f(reefArt(), m);
  const ReefArt& a = reefOf(f);
  const art::Ctx c = f.ctx();
  // The smoothstep of (8 − 0.8) / 11.2 ≈ 0.643 gives a mix of about 0.71 between the shallow and
  // deep tints.
  const float t = std::clamp((8 - 0.8f) / 11.2f, 0.0f, 1.0f);
  const gfx::Color deep = gfx::mix(gfx::alpha(0xffa88c2c, 0.2f), gfx::alpha(0xff110801, 0.62f), t * t * (3 - 2 * t));
  for (const Vec2 cell : {Vec2{1, 3}, Vec2{0, 0}, Vec2{-4, 9}}) {
    const std::string water = drawn([&] { a.outside(c, static_cast<int>(cell.x), static_cast<int>(cell.y)); });
    ASSERT_EQ(verticesIn(water), 6u);
    EXPECT_EQ(verticesOf(water, deep), 6);
  }
  step(f, 0);
  // Cell (1,3) lies right under the wall, so after the grid is built it gets more than the six
  // veil vertices.
  EXPECT_GT(verticesIn(drawn([&] { a.outside(c, 1, 3); })), 6u + 6 + 6 + 18) << "veil, shelf, cliff and ledges";
  EXPECT_EQ(verticesIn(drawn([&] { a.outside(c, 1, 5); })), 6u) << "three cells out: the veil only";
  EXPECT_EQ(verticesIn(drawn([&] { a.outside(c, -9, 2); })), 6u) << "far beyond the map's edge";
}

struct Point {
  float x, y;
};
// The end points of the lines (quads of six vertices) of a batch.
std::vector<Point> lineEnds(const std::string& bytes) {
  std::vector<Point> ends;
  for (std::size_t i = 0; i + 5 < verticesIn(bytes); i += 6) {
    const gpu::Vertex* v = &vertexIn(bytes, i);
    ends.push_back({(v[0].x + v[1].x) / 2, (v[0].y + v[1].y) / 2});
    ends.push_back({(v[4].x + v[5].x) / 2, (v[4].y + v[5].y) / 2});
  }
  return ends;
}

// Two floor cells side by side: every caustic line of each stays in its
// cell (the control points clamped), and both reach one crossing on the
// edge between them.
TEST(ReefLayers, NeighbouringCausticsMeetAtOneCrossingAndStayInTheirCells) {
  RecordingGfx gfx;
  gfx.beginFrame();
  int pairs = 0;
  for (const int col : {3, 7, 12}) {
    for (const float time : {0.0f, 1.7f, 5.3f, 11.0f, 40.25f}) {
      Map m = voidMap(16, 10);
      m.tiles[m.index(col, 4)] = Tile::Floor;
      m.tiles[m.index(col + 1, 4)] = Tile::Floor;
      ArtFrames f(reefArt(), m);
      // The view is centred on the shared edge, at row 4's middle (180).
      f.look({(col + 1) * 40.0f, 180}, 1);
      f.renderer.time = time;
      const ReefArt& a = reefOf(f);
      const art::Ctx c = f.ctx();
      const std::string all = drawn([&] { a.ground(c); });
      f.map.tiles[f.map.index(col, 4)] = Tile::Void;
      f.map.tiles[f.map.index(col + 1, 4)] = Tile::Void;
      // With the two cells turned to void, only the shafts remain. They come last in the full
      // drawing, so the prefix holds the two cells' own lines.
      const std::string shafts = drawn([&] { a.ground(c); });
      ASSERT_GT(all.size(), shafts.size());
      ASSERT_EQ(all.substr(all.size() - shafts.size()), shafts);
      const std::vector<Point> ends = lineEnds(all.substr(0, all.size() - shafts.size()));
      ASSERT_EQ(ends.size() % 2, 0u);
      const float edge = (col + 1) * 40.0f;
      std::vector<Point> left, right;
      // Cell col's lines come first; the first line starting in the next cell splits them.
      std::size_t split = 0;
      while (split < ends.size() && ends[split].x < edge) split += 4;
      for (std::size_t i = 0; i < ends.size(); ++i) {
        const Point p = ends[i];
        // Lines before the split belong to cell col and must stay within its 40-pixel span; the
        // rest must stay within cell col + 1.
        const float x0 = i < split ? col * 40.0f : edge;
        EXPECT_GE(p.x, x0 - 1e-3f) << time;
        EXPECT_LE(p.x, x0 + 40 + 1e-3f) << time;
        EXPECT_GE(p.y, 160 - 1e-3f) << time;
        EXPECT_LE(p.y, 200 + 1e-3f) << time;
        if (std::fabs(p.x - edge) < 1e-3f) (i < split ? left : right).push_back(p);
      }
      ASSERT_FALSE(left.empty()) << time;
      ASSERT_FALSE(right.empty()) << time;
      bool met = false;
      for (const Point& p : left)
        for (const Point& q : right) met |= std::fabs(p.y - q.y) < 2e-3f;
      EXPECT_TRUE(met) << col << " " << time;
      pairs += met;
    }
  }
  // Three columns times five times gives 15 pairs; every pair must meet.
  EXPECT_EQ(pairs, 15);
}

// strand's third argument picks the crossing on the cell's right edge (0) or bottom edge (1). The
// checks cover negative cells too.
TEST(ReefLayers, CausticStrandsCrossTheirEdgeWithinTheRowAndStayFinite) {
  for (int col = -20; col < 40; col += 3) {
    for (int row = -10; row < 30; row += 4) {
      for (const float time : {0.0f, 3.3f, 77.7f}) {
        const art::reef::Strand right = art::reef::strand(col, row, 0, time);
        const art::reef::Strand down = art::reef::strand(col, row, 1, time);
        EXPECT_EQ(right.x, (col + 1) * 40.0f);
        EXPECT_EQ(down.y, (row + 1) * 40.0f);
        // A crossing stays at least 2 pixels from either corner of its 40-pixel edge.
        EXPECT_GT(right.y, row * 40.0f + 2);
        EXPECT_LT(right.y, row * 40.0f + 38);
        EXPECT_GT(down.x, col * 40.0f + 2);
        EXPECT_LT(down.x, col * 40.0f + 38);
        EXPECT_NEAR(std::hypot(right.dx, right.dy), 1, 1e-5f);
        EXPECT_GE(right.strength, 0.3f);
        EXPECT_LE(right.strength, 1.0f);
      }
    }
  }
}

TEST(ReefRooms, SecretAndBossRoomsClampTheirFigures) {
  RecordingGfx gfx;
  gfx.beginFrame();
  struct Case {
    RoomType type;
    int w, h;
    float radius;
  };
  // Secret marks sit 90 from the centre for a 6 × 6 room and 210 for a 20 × 20 one, so the
  // expected radii stay within 90–210. Boss tablets sit 110–230 out.
  for (const Case k :
       {Case{RoomType::Secret, 6, 6, 90}, Case{RoomType::Secret, 20, 20, 210}, Case{RoomType::Secret, 10, 8, 110},
        Case{RoomType::Boss, 26, 22, 230}, Case{RoomType::Boss, 6, 7, 110}, Case{RoomType::Boss, 12, 10, 130}}) {
    Map m = floorMap(40, 40, 5);
    addRoom(m, 2, 3, k.w, k.h, k.type);
    ArtFrames f(reefArt(), m);
    f.renderer.time = 4;
    f.renderer.glows.clear();
    // Z is the room's centre in pixels: (x + w/2) × 40, (y + h/2) × 40.
    const Vec2 Z{(2 + k.w / 2.0f) * 40, (3 + k.h / 2.0f) * 40};
    reefOf(f).room(f.ctx(), m.rooms[0], 0);
    int marks = 0;
    for (const Renderer::Glow& g : f.renderer.glows) {
      const float d = length(g.pos - Z);
      if (k.type == RoomType::Secret && g.radius == 44) {
        EXPECT_NEAR(d, k.radius, 1e-3f) << k.w;
        ++marks;
      }
      if (k.type == RoomType::Boss) {
        ASSERT_EQ(g.radius, 30);
        const int j = marks++;
        // A tablet whose hash has its low two bits at zero has fallen and lies 16 pixels further
        // out.
        const bool fallen = (gfx::hash2(j, 0, 5 ^ 0x5701) & 3) == 0;
        EXPECT_NEAR(d, k.radius + (fallen ? 16 : 0), 1e-3f) << k.w << " tablet " << j;
      }
    }
    EXPECT_EQ(marks, k.type == RoomType::Secret ? 6 : 12);
  }
  // Start, path and side rooms draw no room figure.
  for (const RoomType t : {RoomType::Start, RoomType::Path, RoomType::Side}) {
    Map m = floorMap(20, 20);
    addRoom(m, 2, 2, 8, 8, t);
    ArtFrames f(reefArt(), m);
    EXPECT_TRUE(drawn([&] { reefOf(f).room(f.ctx(), m.rooms[0], 0); }).empty());
  }
}

TEST(ReefRooms, CrateSeedsPickChestsOpenOrShutAndBrokenOrWholeCrates) {
  RecordingGfx gfx;
  gfx.beginFrame();
  ArtFrames f(reefArt(), floorMap(10, 10));
  const Prop p{4, 4, PropKind::Crate};
  struct Case {
    unsigned seed;
    bool chest, open, broken;
  };
  for (const Case k : {Case{3, true, false, false}, Case{9, true, false, false}, Case{6, true, true, false},
                       Case{4, false, false, true}, Case{5, false, false, false}}) {
    f.renderer.glows.clear();
    const std::string prop = drawn([&] { reefOf(f).prop(f.ctx(), p, k.seed); });
    EXPECT_EQ(verticesOf(prop, 0xff44463a) > 0, k.chest) << k.seed << ": iron bands";
    // A shut chest shows only its 6-vertex keyhole; an open one adds a 6-vertex gap, for 12.
    EXPECT_EQ(verticesOf(prop, 0xff0a121c), k.chest ? (k.open ? 12 : 6) : 0) << k.seed << ": keyhole and gap";
    EXPECT_EQ(f.renderer.glows.size(), k.open ? 1u : 0u) << k.seed;
    // A broken crate shows one dark triangle, three vertices.
    EXPECT_EQ(verticesOf(prop, 0xff161c1e), k.broken ? 3 : 0) << k.seed;
  }
}

TEST(ReefRooms, AClamShowsItsPearlOnlyWhenItsSeedAllowsAndItGapesWide) {
  RecordingGfx gfx;
  gfx.beginFrame();
  ArtFrames f(reefArt(), floorMap(10, 10));
  int shown = 0;
  for (const unsigned seed : {3u, 4u, 12u, 13u}) {
    for (int i = 0; i < 40; ++i) {
      // Forty samples 0.23 s apart cover 9.2 s, more than one gape period of 2π / 0.7 ≈ 9.0 s, so
      // each seed's gape passes both above and below 8.
      f.renderer.time = 0.23f * static_cast<float>(i);
      const float u1 = art::reef::hashUnit(seed, 1);
      // The gape ranges from 6 to 10 with a per-seed phase; the pearl needs more than 8 and a seed
      // divisible by 3, which here means 3 and 12.
      const float g = 6 + 4 * (0.5f + 0.5f * std::sin(0.7f * f.renderer.time + 2 * kPi * u1));
      const std::string clam = drawn([&] { reefOf(f).clam(f.ctx(), {100, 100}, seed); });
      const bool pearl = verticesOf(clam, 0xffe8eef4) > 0;
      EXPECT_EQ(pearl, seed % 3 == 0 && g > 8) << seed << " " << f.renderer.time;
      shown += pearl;
    }
  }
  EXPECT_GT(shown, 0);
}

TEST(ReefCorals, AnemonesGrowElevenOrSixteenTentaclesAndAFishOnlyWhenAsked) {
  RecordingGfx gfx;
  gfx.beginFrame();
  const gfx::Color c = 0xff3c8ae0;
  const gfx::Color tip = gfx::mix(c, 0xffffffff, 0.45f);
  struct Case {
    float size;
    int tentacles;
  };
  // In these cases sizes below 12.5 give 11 tentacles and sizes from 12.5 up give 16; each
  // tentacle tip is 30 vertices of the whitened colour.
  for (const Case k : {Case{12, 11}, Case{12.5f, 16}, Case{5.5f, 11}, Case{15, 16}}) {
    for (const bool fish : {false, true}) {
      const std::string a = drawn([&] { art::reef::anemone({50, 50}, k.size, c, 1.5f, 77, fish); });
      EXPECT_EQ(verticesOf(a, tip), 30 * k.tentacles) << k.size;
      EXPECT_EQ(verticesOf(a, 0xffe8f0f4), fish ? 12 : 0) << k.size << ": two bands";
      // Two identical calls give identical bytes, so nothing random is drawn.
      EXPECT_EQ(a, drawn([&] { art::reef::anemone({50, 50}, k.size, c, 1.5f, 77, fish); }));
    }
  }
}

TEST(ReefCorals, ASoftCoralOfSizeZeroDrawsOnlyItsTips) {
  RecordingGfx gfx;
  gfx.beginFrame();
  const std::string s = drawn([&] { art::reef::softCoral({10, 10}, 0, 0xff4abed8, 2, 9); });
  // Five tips of 30 vertices each, each starting at the coral's x, since size 0 leaves no stem.
  EXPECT_EQ(verticesIn(s), 5u * 30);
  for (std::size_t i = 0; i < verticesIn(s); i += 30) EXPECT_EQ(vertexIn(s, i).x, 10);
}

// The whole view in one dark room, wide enough for the near specks' layer:
// the water column and the darters hide.
TEST(ReefLayers, ADarkRoomShowsNoBubblesSpecksOrDarters) {
  RecordingGfx gfx;
  gfx.beginFrame();
  Map m = voidMap(80, 64, 3);
  // Every seventh diagonal is wall, so the walls are spread through the room without blocking the
  // floor.
  for (int row = 0; row < m.height; ++row)
    for (int col = 0; col < m.width; ++col)
      m.tiles[m.index(col, row)] = (col + row) % 7 == 0 ? Tile::Wall : Tile::Floor;
  Room r;
  r.x = 0, r.y = 0, r.w = m.width, r.h = m.height, r.type = RoomType::Path, r.dark = true;
  m.rooms.push_back(r);
  // Every cell belongs to the one dark room, so the whole view is dark.
  std::fill(m.roomIndex.begin(), m.roomIndex.end(), 0);
  ArtFrames f(reefArt(), m);
  const Vec2 centre{1600, 1280};
  f.look(centre);
  f.renderer.time = 7.4f;
  ReefArt& a = reefOf(f);
  ReefArt::Darters& d = a.darters[1];
  // An active darter is placed at the view centre, so the lit drawing must show its colour.
  d.active = true, d.pos = centre, d.dir = {1, 0}, d.count = 5, d.seed = 77, d.colour = 0xff4ad2f2;
  const std::string dark = drawn([&] { a.overhead(f.ctx()); });
  EXPECT_TRUE(dark.empty()) << verticesIn(dark) << " vertices";
  f.map.rooms[0].dark = false;
  const std::string lit = drawn([&] { a.overhead(f.ctx()); });
  EXPECT_GT(verticesOf(lit, 0xff4ad2f2), 0) << "the darters";
  EXPECT_GT(verticesIn(lit), 3000u) << "bubbles and specks";
}

TEST(ReefCreatures, AStillJellyAndASizeZeroSharkStayFinite) {
  RecordingGfx gfx;
  gfx.beginFrame();
  ArtFrames f(reefArt(), voidMap(10, 10));
  const ReefArt& a = reefOf(f);
  ReefArt::Jelly j;
  // Zero velocity checks that a jelly with no direction still draws finite vertices.
  j.pos = {100, 100}, j.vel = {0, 0}, j.size = 10, j.fade = 1, j.colour = 0xffe8a6f2, j.active = true;
  const std::string still = drawn([&] { a.drawJelly(j, 2); });
  EXPECT_GT(verticesIn(still), 0u);
  ReefArt::Swimmer s;
  // A size-0 shark must still draw finite vertices.
  s.pos = {50, 50}, s.size = 0, s.fade = 1, s.active = true, s.age = 3;
  const std::string shark = drawn([&] { a.drawShark(s); });
  EXPECT_GT(verticesIn(shark), 0u);
  for (const std::string* b : {&still, &shark})
    for (std::size_t i = 0; i < verticesIn(*b); ++i) {
      const gpu::Vertex& v = vertexIn(*b, i);
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << i;
    }
  // A swimmer at fade 0 still draws, fully transparent.
  s.size = 120, s.fade = 0;
  // All three swimmer drawers are checked with the same fade-0 swimmer.
  for (const auto draw : {&ReefArt::drawShark, &ReefArt::drawManta, &ReefArt::drawTurtle}) {
    const std::string clear = drawn([&] { (a.*draw)(s); });
    ASSERT_GT(verticesIn(clear), 0u);
    for (std::size_t i = 0; i < verticesIn(clear); ++i) ASSERT_EQ(vertexIn(clear, i).a, 0) << i;
  }
}

// Whole frames of level 8 over ten seconds, five swimmers out at the end.
class ReefLevel : public ::testing::TestWithParam<LevelView> {};

TEST_P(ReefLevel, FramesAreFiniteBalancedRepeatableAndPinned) {
  // LevelFrames runs level 8 at the given view, and check() applies the run's own checks; run.one
  // is its first reef object.
  LevelFrames run(art::makeReef, GetParam());
  run.check();
  int active = 0;
  for (const ReefArt::Swimmer& s : reefOf(run.one).swimmers) active += s.active;
  EXPECT_EQ(active, 5);
}

// Each view gives level 8, a map seed and a view letter; the last number is the value the run is
// pinned to.
INSTANTIATE_TEST_SUITE_P(Views, ReefLevel,
                         ::testing::Values(LevelView{"seed1_start", 8, 1, 's', 0xf5a4b03b82c86963ull},
                                           LevelView{"seed1_walls", 8, 1, 'w', 0x46bb10bb63468f09ull},
                                           LevelView{"seed1_corner", 8, 1, 'c', 0x36bd3ca459135a03ull},
                                           LevelView{"seed2_start", 8, 2, 's', 0xd13dbc9271eed225ull},
                                           LevelView{"seed3_walls", 8, 3, 'w', 0x012b430230370360ull}),
                         ViewName());

// Every cell operation of a busy view, the rooms, every prop look and the
// three layers draw the same batch when called again with the same context,
// and leave the camera and the blend as they found them.
TEST(ReefLevelOps, EveryDrawingOperationDrawsAlikeAndRestoresTheCamera) {
  RecordingGfx gfx(1280, 720);
  // The generated level gets a pool and pits added, so the water and pit cells are drawn too.
  const Map m = withPoolAndPits(generateMap(1, 8, GenOptions{}), 1, 3, 2);
  const Room& start = m.rooms[0];
  ArtFrames f(reefArt(), m);
  f.look({(start.x + 2) * kTile, (start.y + 2) * kTile});
  // 300 frames let creatures spread into the view before the drawings are compared.
  f.run(300, kDt);
  const art::Ctx c = f.ctx();
  expectLayersDrawAlike(f.art(), c);
  expectRoomsDrawAlike(f.art(), c);
  // Every prop kind is drawn at a floor cell two in from the start room's corner.
  expectPropLooksDrawAlike(f.art(), c, start.x + 2, start.y + 2, kArtPropKinds, 64, false);
  expectCellsDrawAlike(f.art(), c);
}

// After a warm-up, stepping and drawing a busy view allocates nothing.
TEST(ReefLevelOps, StepsAndDrawsWithoutAllocating) { expectNoAllocationsAfterWarmUp(art::makeReef, 8, 's'); }

}  // namespace
}  // namespace zor::test

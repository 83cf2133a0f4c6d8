// The Asteroid Colony's art: the preparation from the map (distance pass,
// zones, corridors, wall kinds, the pad, the sites and their order, the rock
// cover, the sky's anchor), the movers and the lander cycle, the rules of
// its cells, rooms and layers on small maps, and whole runs over level 10
// (finite, balanced, repeatable, pinned, no allocation).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/asteroid_internal.h"
#include "core/mapgen.h"
#include "tests/recording_gfx.h"
#include "tests/theme_art_harness.h"

namespace zor::test {
namespace {

using art::AsteroidArt;
using Zone = AsteroidArt::Zone;
using WallKind = AsteroidArt::WallKind;
using SiteKind = AsteroidArt::SiteKind;

// Each call makes a fresh theme art, so every ArtFrames owns its own state.
std::unique_ptr<art::ThemeArt> asteroid() { return art::makeAsteroid(); }
// A static_cast, so it is only right for frames built from the asteroid art.
AsteroidArt& asteroidOf(ArtFrames& f) { return static_cast<AsteroidArt&>(f.art()); }

// The vertices of an exact colour (0xAABBGGRR) in the screen pass.
std::vector<Vec2> verticesOf(gfx::Color c) {
  // The colour must match bit for bit, so colours drawn with transparency are looked up through
  // the same gfx::alpha call the drawing makes.
  const gpu::Pass& p = gpu::screenPass();
  std::vector<Vec2> out;
  for (u32 i = 0; i < p.count; ++i)
    if (colourOf(p.vertices[i]) == c) out.push_back({p.vertices[i].x, p.vertices[i].y});
  return out;
}

// Every small map here is a level-10 void map; the seed defaults to 1.
Map voidMap(int w, int h, u32 seed = 1) { return test::voidMap(10, w, h, seed); }
void addRoom(Map& m, int x, int y, int w, int h, RoomType type, int pathIndex = -1, bool dark = false) {
  Room& r = test::addRoom(m, x, y, w, h, type);
  r.pathIndex = pathIndex;
  r.dark = dark;
}
// Besides turning the rectangle into floor, it is recorded in m.corridors, which the art reads
// when it marks corridor cells, lanes and mouths.
void addCorridor(Map& m, int x, int y, int w, int h) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) m.tiles[m.index(col, row)] = Tile::Floor;
  m.corridors.push_back({x, y, w, h});
}
// Walls grow on Void cells beside Floor, as the generator grows them.
void wallUp(Map& m) {
  // Neighbours are read from the copy taken before any change, so a wall placed in this pass never
  // grows a further ring; all eight neighbours count, diagonals included.
  const Map before = m;
  for (int row = 0; row < m.height; ++row)
    for (int col = 0; col < m.width; ++col) {
      if (before.tileAt(col, row) != Tile::Void) continue;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          if (before.tileAt(col + dc, row + dr) == Tile::Floor) m.tiles[m.index(col, row)] = Tile::Wall;
    }
}

// A Start dome (floor 2..7 x 2..6) joined by a horizontal corridor (8..13 x
// 3..5) to a rock room (floor 14..19 x 2..6, the first Path room after the
// start), in void; the map seed given.
Map twoRooms(u32 seed = 1, int secondPlace = 1) {
  // With secondPlace 1 the second room is the first Path room after the start, and it is rock;
  // with -1 it leaves the path and the seed decides its zone, as the zone test shows.
  Map m = voidMap(34, 14, seed);
  addRoom(m, 2, 2, 6, 5, RoomType::Start, 0);
  addRoom(m, 14, 2, 6, 5, RoomType::Path, secondPlace);
  addCorridor(m, 8, 3, 6, 3);
  wallUp(m);
  m.path = {0, 1};
  return m;
}

// An art prepared for the map at a view, with the movers cleared and held.
struct Prepared {
  // The default focus is far off the map. The first update, at dt 0, builds the grids, cells and
  // sites; the movers it spawns are then cleared and both timers pushed to 1000 seconds, so no
  // mover appears while a test runs.
  explicit Prepared(Map m, Vec2 focus = {-1e6f, -1e6f}) : f(asteroid(), std::move(m)) {
    f.look(focus);
    f.renderer.dt = 0;
    a().update(f.ctx());
    a().rovers.clear();
    a().walkers.clear();
    a().roverTimer = a().walkerTimer = 1000;
  }
  AsteroidArt& a() { return asteroidOf(f); }
  ArtFrames f;
};

// Two xor-shift-multiply rounds and a final xor-shift; the zone test uses it to predict the parity
// the art draws for a room off the main path.
std::uint64_t splitmix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

TEST(AsteroidState, MadeForTheAsteroidWithItsStartingValues) {
  const std::unique_ptr<art::ThemeArt> made = art::makeArt(ThemeId::Asteroid);
  const AsteroidArt* a = dynamic_cast<const AsteroidArt*>(made.get());
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->built);
  EXPECT_EQ(a->rng, 0x9e3779b9u);
  EXPECT_TRUE(a->cells.empty() && a->baseDist.empty() && a->sites.empty());
  // Capacities of at least eight leave room for the caps of three rovers and four groups seen in
  // the runs below.
  EXPECT_GE(a->rovers.capacity(), 8u);
  EXPECT_GE(a->walkers.capacity(), 8u);
  EXPECT_EQ(a->landerPhase, 0);
  EXPECT_EQ(a->landerClock, 0);
  EXPECT_EQ(a->landerHold, 25);
  EXPECT_EQ(a->roverTimer, 6);
  EXPECT_EQ(a->walkerTimer, 4);
  EXPECT_EQ(a->padSite, -1);
  // Before preparation every cell is none and there is no rock.
  EXPECT_EQ(&a->cell(0, 0), &AsteroidArt::none);
  EXPECT_EQ(a->rockAt(0, 0), 0);
  EXPECT_EQ(a->near(0, 0), 99);
}

// 2 orthogonal, 3 diagonal; sums never wrap past 255.
TEST(AsteroidPrepare, ChamferStepsTwoAndThreeAndCapsAt255) {
  AsteroidArt a;
  // A 200 by 3 grid whose only seed is 0 at column 0 of the middle row. Moving right costs 2 per
  // cell, so column 100 holds 200 and column 127 holds 254; column 128 would be 256 and stays at
  // 255. One diagonal plus one straight step reach (2, 2) at 3 + 2 = 5.
  a.padWidth = 200, a.padHeight = 3;
  std::vector<u8> g(600, 255);
  g[1 * 200 + 0] = 0;
  a.chamfer(g);
  EXPECT_EQ(g[1 * 200 + 1], 2);
  EXPECT_EQ(g[0 * 200 + 1], 3);
  EXPECT_EQ(g[2 * 200 + 2], 5);
  EXPECT_EQ(g[1 * 200 + 100], 200);
  EXPECT_EQ(g[1 * 200 + 127], 254);
  for (int col = 128; col < 200; ++col) EXPECT_EQ(g[1 * 200 + col], 255) << col;
  // A cell seeded 250 beside 255s only lowers them to 252, 253, ... up to 255.
  std::vector<u8> h(600, 255);
  // From 250 the middle row goes 252 and 254, then 256 is held at 255; the diagonal neighbour
  // above gets 253.
  h[1 * 200 + 50] = 250;
  a.chamfer(h);
  EXPECT_EQ(h[1 * 200 + 51], 252);
  EXPECT_EQ(h[1 * 200 + 52], 254);
  EXPECT_EQ(h[1 * 200 + 53], 255);
  EXPECT_EQ(h[0 * 200 + 51], 253);
  EXPECT_EQ(h[1 * 200 + 150], 255);
}

TEST(AsteroidPrepare, RoomZonesByTypePlaceAndSeededParity) {
  RecordingGfx gfx;
  struct Case {
    RoomType type;
    int place;
    Zone zone;
  };
  // The table pins the zones case by case: Start, Side, Secret and Boss rooms are domes at any
  // place listed, while Path rooms at places 0 and 4 are domes and those at 1 and 7 are rock.
  for (const Case c : {Case{RoomType::Start, 1, Zone::Dome}, Case{RoomType::Side, -1, Zone::Dome},
                       Case{RoomType::Secret, 3, Zone::Dome}, Case{RoomType::Boss, 5, Zone::Dome},
                       Case{RoomType::Path, 0, Zone::Dome}, Case{RoomType::Path, 4, Zone::Dome},
                       Case{RoomType::Path, 1, Zone::Rock}, Case{RoomType::Path, 7, Zone::Rock}}) {
    Room r;
    r.type = c.type, r.pathIndex = c.place;
    EXPECT_EQ(AsteroidArt::zoneOf(r, 3, 99), c.zone) << static_cast<int>(c.type) << " " << c.place;
  }
  // Off the main path: the splitmix parity of (seed << 32) + index, both ways,
  // with seeds above 2^31 too; the cells of the room and its walls follow.
  int seen[2] = {};
  for (u32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 0x80000001u, 0xfffffffeu}) {
    Map m = twoRooms(seed, -1);
    // Room 1 of twoRooms(seed, -1) is off the path. Its expected zone comes from splitmix of the
    // seed shifted up 32 bits, plus the room index 1 and a fixed constant; the high half is folded
    // into the low half and the lowest bit taken, 1 meaning rock.
    const std::uint64_t z = splitmix((static_cast<std::uint64_t>(seed) << 32) + 1 + 0x9e3779b97f4a7c15ull);
    const bool rock = (z ^ (z >> 32)) & 1;
    ++seen[rock];
    Prepared p(m);
    const Zone want = rock ? Zone::Rock : Zone::Dome;
    EXPECT_EQ(AsteroidArt::zoneOf(m.rooms[1], 1, seed), want) << seed;
    // (16, 4) is inside the second room and (20, 4) is the wall just right of it, so both the
    // floor and the room's wall follow the drawn zone; (4, 4), in the Start room, stays dome.
    EXPECT_EQ(p.a().cell(16, 4).zone, want) << seed;
    EXPECT_EQ(p.a().cell(20, 4).wall, rock ? WallKind::Rock : WallKind::Hull) << seed;
    EXPECT_EQ(p.a().cell(4, 4).zone, Zone::Dome);
  }
  // Both parities occur among the eight seeds, so both branches run.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

// The horizontal corridor of twoRooms: lanes, mouths, frames, wall kinds.
TEST(AsteroidPrepare, CorridorCellsMouthsAndFrames) {
  RecordingGfx gfx;
  Prepared p(twoRooms());
  const AsteroidArt& a = p.a();
  // The corridor floor spans columns 8 to 13 and rows 3 to 5. Lane is the row minus the middle row
  // 4, giving -1, 0 and 1; only the end columns get a mouth, facing the Start dome at column 8 and
  // the rock room at column 13.
  for (int col = 8; col <= 13; ++col)
    for (int row = 3; row <= 5; ++row) {
      const AsteroidArt::Cell& c = a.cell(col, row);
      EXPECT_EQ(c.zone, Zone::Corridor) << col << "," << row;
      EXPECT_EQ(c.horizontal, 1);
      EXPECT_EQ(c.lane, row - 4);
      EXPECT_EQ(c.toSecret, 0);
      EXPECT_EQ(c.mouth, col == 8 ? Zone::Dome : col == 13 ? Zone::Rock : Zone::None) << col;
    }
  // The wall rows 2 and 6 beside the corridor have a frame at each end column, carrying that end's
  // mouth, and tube walls between them, which still count as horizontal.
  for (int row : {2, 6}) {
    EXPECT_EQ(a.cell(8, row).wall, WallKind::Frame);
    EXPECT_EQ(a.cell(8, row).mouth, Zone::Dome);
    EXPECT_EQ(a.cell(8, row).zone, Zone::Dome);
    EXPECT_EQ(a.cell(13, row).wall, WallKind::Frame);
    EXPECT_EQ(a.cell(13, row).mouth, Zone::Rock);
    EXPECT_EQ(a.cell(13, row).horizontal, 1);
    for (int col = 9; col <= 12; ++col) {
      EXPECT_EQ(a.cell(col, row).wall, WallKind::Tube) << col;
      EXPECT_EQ(a.cell(col, row).zone, Zone::Corridor);
      EXPECT_EQ(a.cell(col, row).horizontal, 1) << "floor above or below";
    }
  }
  // (1, 1) is the Start room's wall corner and takes the hull kind, (20, 1) is the rock room's and
  // takes rock; a void cell has no wall kind, and cells off the map give the shared none cell.
  EXPECT_EQ(a.cell(1, 1).wall, WallKind::Hull);
  EXPECT_EQ(a.cell(20, 1).wall, WallKind::Rock);
  EXPECT_EQ(a.cell(20, 1).zone, Zone::Rock);
  EXPECT_EQ(a.cell(0, 0).wall, WallKind::None) << "void";
  EXPECT_EQ(&a.cell(-1, 3), &AsteroidArt::none);
  EXPECT_EQ(&a.cell(34, 3), &AsteroidArt::none);
}

// Vertical corridors, ends without rooms, a corridor one cell long, a
// corridor into the Secret room.
TEST(AsteroidPrepare, CorridorEndsWithoutRoomsAndShortOnes) {
  RecordingGfx gfx;
  Map m = voidMap(30, 30);
  addRoom(m, 2, 2, 6, 5, RoomType::Start, 0);
  addRoom(m, 2, 12, 6, 5, RoomType::Secret);
  addRoom(m, 14, 2, 6, 5, RoomType::Path, 1);
  addRoom(m, 14, 8, 6, 5, RoomType::Side);
  // The Start floor ends at row 6 and the Secret floor begins at row 12, so this corridor's rows 7
  // to 11 run vertically between them: lanes follow columns 4 to 6 as -1 to 1, both ends open onto
  // domes, and the top is flagged as leading to the Secret room.
  addCorridor(m, 4, 7, 3, 5);    // room 0 down to the Secret room
  addCorridor(m, 20, 3, 2, 3);   // room 2 to nowhere on its right: still horizontal
  addCorridor(m, 24, 16, 3, 4);  // in the void: no room at either end, vertical
  addCorridor(m, 15, 7, 3, 1);   // one row long, rock room 2 down to dome room 3
  wallUp(m);
  Prepared p(m);
  const AsteroidArt& a = p.a();
  const AsteroidArt::Cell& top = a.cell(5, 7);
  EXPECT_EQ(top.horizontal, 0);
  EXPECT_EQ(top.mouth, Zone::Dome);
  EXPECT_EQ(top.toSecret, 1);
  EXPECT_EQ(a.cell(4, 9).lane, -1);
  EXPECT_EQ(a.cell(6, 9).lane, 1);
  EXPECT_EQ(a.cell(5, 11).mouth, Zone::Dome);
  EXPECT_EQ(a.cell(5, 9).mouth, Zone::None);
  EXPECT_EQ(a.cell(3, 7).wall, WallKind::Frame);
  EXPECT_EQ(a.cell(7, 11).wall, WallKind::Frame);
  EXPECT_EQ(a.cell(7, 11).horizontal, 0);

  // Columns 20 and 21 leave room 2's right side toward nothing: only column 20, beside the rock
  // room, gets a mouth and a frame, and the open end keeps a tube wall.
  EXPECT_EQ(a.cell(20, 4).horizontal, 1);
  EXPECT_EQ(a.cell(20, 4).mouth, Zone::Rock);
  EXPECT_EQ(a.cell(21, 4).mouth, Zone::None) << "the end without a room";
  EXPECT_EQ(a.cell(20, 2).wall, WallKind::Frame);
  EXPECT_EQ(a.cell(21, 2).wall, WallKind::Tube) << "no frame on the side without a room";

  // Neither end of the void corridor touches a room, so it has no mouth and no frame.
  EXPECT_EQ(a.cell(25, 16).horizontal, 0);
  EXPECT_EQ(a.cell(25, 16).mouth, Zone::None);
  EXPECT_EQ(a.cell(25, 19).mouth, Zone::None);
  EXPECT_EQ(a.cell(23, 17).wall, WallKind::Tube);
  EXPECT_EQ(a.cell(23, 17).horizontal, 0);

  // Rooms 2 and 3 cover rows 2 to 6 and 8 to 12, so the single row 7 touches both; its cell takes
  // the far room's dome mouth, and the frame at (14, 7) shows the far end is written last.
  EXPECT_EQ(a.cell(16, 7).horizontal, 0);
  EXPECT_EQ(a.cell(16, 7).mouth, Zone::Dome) << "one row long: the far room's zone";
  EXPECT_EQ(a.cell(14, 7).wall, WallKind::Frame);
  EXPECT_EQ(a.cell(14, 7).mouth, Zone::Dome) << "the far end's frame written last";
}

// Walls on the map's edge touch the void even with no Void tile anywhere.
TEST(AsteroidPrepare, WallsOnTheMapsEdgeAreHull) {
  RecordingGfx gfx;
  Map m = voidMap(13, 6);
  addRoom(m, 1, 1, 5, 4, RoomType::Start, 0);
  addRoom(m, 7, 1, 5, 4, RoomType::Side);
  wallUp(m);
  // Rooms and walls fill the whole 13 by 6 map, so a hull wall here can come only from the map's
  // edge, not from a void neighbour.
  for (const Tile t : m.tiles) ASSERT_NE(t, Tile::Void);
  Prepared p(m);
  for (int col = 0; col < 13; ++col)
    for (int row = 0; row < 6; ++row) {
      if (m.tileAt(col, row) != Tile::Wall) continue;
      const bool edge = col == 0 || row == 0 || col == 12 || row == 5;
      EXPECT_EQ(p.a().cell(col, row).wall, edge ? WallKind::Hull : WallKind::Inner) << col << "," << row;
    }
}

// Whether the pad at (j, i) qualifies, by the art's own grids.
bool padFits(const AsteroidArt& a, int j, int i) {
  // baseDist is in half cells, two per straight step, so a centre within 14 lies within seven
  // cells of the colony; every cell in the 7 by 11 surround must be at least 3 away, that is, more
  // than one cell.
  if (a.baseDist[a.padded(j + 2, i + 2)] > 14) return false;
  for (int row = i - 5; row <= i + 5; ++row)
    for (int col = j - 1; col <= j + 5; ++col)
      if (a.baseDist[a.padded(col, row)] < 3) return false;
  return true;
}

// A symmetric map: the best places tie, and the first in row order wins.
TEST(AsteroidPrepare, PadTakesTheNearestPlaceAndTheFirstOfATie) {
  RecordingGfx gfx;
  for (const u32 seed : {1u, 2u}) {
    // The 5 by 5 room on a 9 by 9 map is symmetric about the world point (180, 180), so mirrored
    // pad places tie on distance from it.
    Map m = voidMap(9, 9, seed);
    addRoom(m, 2, 2, 5, 5, RoomType::Start, 0);
    wallUp(m);
    Prepared p(m);
    const AsteroidArt& a = p.a();
    ASSERT_GE(a.padSite, 0);
    const AsteroidArt::Site& pad = a.sites[a.padSite];
    EXPECT_EQ(pad.kind, SiteKind::Pad);
    EXPECT_EQ(pad.w, 5);
    // The pad's hash comes from its corner and the map seed.
    EXPECT_EQ(pad.hash, gfx::hash2(pad.x, pad.y, seed));
    auto dist = [](int j, int i) {
      const float dx = (j + 2.5f) * 40 - 180, dy = (i + 2.5f) * 40 - 180;
      return dx * dx + dy * dy;
    };
    ASSERT_TRUE(padFits(a, pad.x, pad.y));
    int ties = 0;
    // The search spans the padded grid out to its margins. No fitting place may be nearer than the
    // chosen one, and every tie must come later in row order: a lower row, or the same row further
    // right.
    for (int i = -13; i <= 9 + 11; ++i)
      for (int j = -17; j <= 9 + 11; ++j) {
        if (!padFits(a, j, i)) continue;
        EXPECT_GE(dist(j, i), dist(pad.x, pad.y));
        if (dist(j, i) != dist(pad.x, pad.y)) continue;
        ++ties;
        EXPECT_TRUE(i > pad.y || (i == pad.y && j >= pad.x)) << j << "," << i;
      }
    EXPECT_GT(ties, 1) << "the fixture has a tie";
    // The claim covers the pad and three rows above it.
    for (int row = pad.y - 4; row <= pad.y + 5; ++row)
      for (int col = pad.x - 1; col <= pad.x + 5; ++col) {
        // Only cells inside the claim are checked: five columns, from three rows above the pad
        // down to its last row.
        const bool in = col >= pad.x && col < pad.x + 5 && row >= pad.y - 3 && row <= pad.y + 4;
        if (in) {
          EXPECT_EQ(a.claims[a.padded(col, row)], 1) << col << "," << row;
        }
      }
  }
  // An empty main path seeks the pad by room 0.
  Map m = twoRooms();
  m.path.clear();
  Prepared p(m);
  EXPECT_GE(p.a().padSite, 0);
}

// No cell near enough to the colony: no pad, no lander, the cycle turns.
TEST(AsteroidPrepare, WithoutAPlaceThereIsNoPadYetTheCycleTurns) {
  RecordingGfx gfx;
  Map m = voidMap(20, 20);
  Room r;
  // The room is listed but its tiles stay void, so no floor or wall exists and no cell is close
  // enough to hold a pad.
  r.x = 5, r.y = 5, r.w = 6, r.h = 6, r.dark = true;  // no glints
  m.rooms = {r};  // listed, but all its cells are void
  ArtFrames f(asteroid(), m);
  f.look({200, 200});
  f.run(1, kDt);
  AsteroidArt& a = asteroidOf(f);
  EXPECT_EQ(a.padSite, -1);
  for (const AsteroidArt::Site& s : a.sites) EXPECT_EQ(s.kind, SiteKind::Crater) << "no structure without a colony";
  for (const AsteroidArt::Site& s : a.sites) EXPECT_EQ(s.rock, 0) << "and no rock under the craters";
  // The clock starts just short of the hold, so phase 0 ends in the first frame; each later phase
  // is awaited for up to 3000 frames of 0.05 s, and in the flying phases 1 and 3 neither layer
  // draws anything without a pad.
  a.landerClock = a.landerHold - 0.001f;
  for (int phase : {1, 2, 3, 0}) {
    for (int i = 0; i < 3000 && a.landerPhase != phase; ++i) {
      gfx.beginFrame();
      f.renderer.dt = 0.05f;
      a.update(f.ctx());
      if (a.landerPhase == 1 || a.landerPhase == 3) {
        a.overhead(f.ctx());
        a.ground(f.ctx());
        EXPECT_EQ(gpu::screenPass().count, 0u);
      }
    }
    EXPECT_EQ(a.landerPhase, phase);
  }
}

// Claimed cells: each site's own rectangle, the pad's with three rows more
// above; no two overlap; craters first, then by bottom edge, stable.
TEST(AsteroidPrepare, SitesClaimApartAndSortCratersFirstByBottomEdge) {
  RecordingGfx gfx;
  int kinds[7] = {};
  for (u32 seed = 1; seed <= 12; ++seed) {
    const Map m = generateMap(seed, 10, GenOptions{});
    Prepared p(m);
    const AsteroidArt& a = p.a();
    // The claims are rebuilt from the site list, 2 under craters, 3 under rocks and 1 under any
    // other structure; comparing the whole grid at the end shows the art claims exactly these
    // cells with these values.
    std::vector<u8> mine(a.claims.size(), 0);
    bool cratersDone = false;
    int lastBottom = -1000;
    const AsteroidArt::Site* previous = nullptr;
    for (const AsteroidArt::Site& s : a.sites) {
      ++kinds[static_cast<int>(s.kind)];
      const bool crater = s.kind == SiteKind::Crater;
      // At the first structure the bottom-edge order starts over, because craters and structures
      // are sorted separately.
      if (!crater && !cratersDone) cratersDone = true, lastBottom = -1000, previous = nullptr;
      EXPECT_FALSE(crater && cratersDone) << seed << ": craters first";
      EXPECT_GE(s.y + s.h, lastBottom) << seed;
      // Structures of one bottom edge come from one lattice row, left to right.
      if (previous && !crater && s.y + s.h == lastBottom) {
        EXPECT_NE(s.kind, SiteKind::Pad) << seed << ": the pad was made first";
        if (previous->kind != SiteKind::Pad) {
          EXPECT_LT(previous->x, s.x) << seed;
        }
      }
      lastBottom = s.y + s.h;
      previous = &s;
      // The pad's claim runs from three rows above its top row to four rows below it; every other
      // site claims its own rectangle.
      const int top = s.kind == SiteKind::Pad ? s.y - 3 : s.y, bottom = s.kind == SiteKind::Pad ? s.y + 4 : s.y + s.h - 1;
      const u8 value = crater ? 2 : s.kind == SiteKind::Rocks ? 3 : 1;
      for (int row = top; row <= bottom; ++row)
        for (int col = s.x; col < s.x + s.w; ++col) {
          const int i = a.padded(col, row);
          ASSERT_GE(i, 0);
          EXPECT_EQ(mine[i], 0) << seed << " overlap at " << col << "," << row;
          mine[i] = value;
        }
      // Each site records the rock cover at its centre cell.
      EXPECT_EQ(s.rock, a.rockAt(s.x + s.w / 2, s.y + s.h / 2));
      if (crater) {
        EXPECT_GT(s.radius, 19);
        EXPECT_LE(s.radius, 136.01f);
      }
    }
    EXPECT_EQ(mine, a.claims) << seed;
    ASSERT_GE(a.padSite, 0) << seed;
    EXPECT_EQ(a.sites[a.padSite].kind, SiteKind::Pad);
  }
  // All seven site kinds appear over the twelve maps, so none goes untested.
  for (int k = 0; k < 7; ++k) EXPECT_GT(kinds[k], 0) << "kind " << k;
}

TEST(AsteroidPrepare, RockCoverFollowsTheRockGridAndIsZeroOffIt) {
  RecordingGfx gfx;
  const Map m = generateMap(3, 10, GenOptions{});
  Prepared p(m);
  const AsteroidArt& a = p.a();
  int full = 0, none = 0, partial = 0;
  for (int row = -18; row < m.height + 18; ++row)
    for (int col = -18; col < m.width + 18; ++col) {
      const int i = a.padded(col, row);
      ASSERT_GE(i, 0);
      const float n = gfx::patchNoise(col * 40.0f, row * 40.0f, 260, m.seed ^ 0x5a1u);
      // Worked example with the noise at 0.5: rockDist 0 gives (8 - 0) * 0.5 = 4, clamped to 1;
      // rockDist 14 gives (8 - 7) * 0.5 = 0.5, a partial cover; rockDist 16 gives 0, bare.
      const float want = std::clamp((8 - (a.rockDist[i] * 0.5f + (n - 0.5f) * 5)) * 0.5f, 0.0f, 1.0f);
      ASSERT_EQ(a.rockAt(col, row), want);
      full += want == 1, none += want == 0, partial += want > 0 && want < 1;
      // Any non-void map cell has rock distance 0 and colony distance 0.
      if (m.inside(col, row) && m.tileAt(col, row) != Tile::Void) {
        EXPECT_EQ(a.rockDist[i], 0);
        EXPECT_EQ(a.near(col, row), 0);
      }
    }
  EXPECT_GT(full, 0);
  EXPECT_GT(none, 0);
  EXPECT_GT(partial, 0);
  // The padded grid reaches 18 cells past each side, so column -19 or width + 18 falls outside it:
  // the index is -1, and the lookups give 0 cover and distance 99.
  for (const auto& [col, row] : {std::pair{-19, 0}, std::pair{0, -19}, std::pair{m.width + 18, 3},
                                 std::pair{3, m.height + 18}, std::pair{-100000, -100000}}) {
    EXPECT_EQ(a.padded(col, row), -1);
    EXPECT_EQ(a.rockAt(col, row), 0);
    EXPECT_EQ(a.near(col, row), 99);
  }
}

// Wherever the level starts, the planet sits in the sampled range, off the
// skipped corners, or at the default place.
TEST(AsteroidPrepare, TheSkyAnchorStaysWithinItsRanges) {
  RecordingGfx gfx;
  int moved = 0;
  for (u32 seed = 1; seed <= 8; ++seed) {
    const Map m = generateMap(seed, 10, GenOptions{});
    const Room& s = m.rooms[m.path.empty() ? 0 : m.path[0]];
    // Three views per map: the start room's centre, the map's corner and a point left of the map,
    // each a different camera focus.
    for (const Vec2 focus : {Vec2{(s.x + s.w * 0.5f) * 40, (s.y + s.h * 0.5f) * 40}, Vec2{0, 0}, Vec2{-600, 300}}) {
      Prepared p(m, focus);
      const AsteroidArt& a = p.a();
      EXPECT_EQ(a.skyFocus, p.f.renderer.camera.focus);
      const float u = a.skyAnchor.x, v = a.skyAnchor.y;
      // The default place (0.76, 0.26) is accepted as it is; only a moved anchor is checked
      // against the ranges and the two cut-out corners.
      if (u == 0.76f && v == 0.26f) continue;
      ++moved;
      EXPECT_GE(u, 0.05f);
      EXPECT_LT(u, 0.95f);
      EXPECT_GE(v, 0.08f);
      EXPECT_LT(v, 0.75f);
      EXPECT_FALSE(u < 0.3f && v < 0.24f);
      EXPECT_FALSE(u > 0.74f && v < 0.3f);
    }
  }
  // More than eight moved anchors across the 24 views make sure the ranges are actually exercised.
  EXPECT_GT(moved, 8);
}

// The first update reseeds from the map and spawns two rovers and three
// groups in the view, drawing in the written order.
TEST(AsteroidLife, TheFirstUpdateSpawnsFromItsDrawsInTheWrittenOrder) {
  RecordingGfx gfx;
  const Map m = generateMap(2, 10, GenOptions{});  // rock around the map's corner
  ArtFrames f(asteroid(), m);
  f.look({0, 0});
  AsteroidArt& a = asteroidOf(f);
  // Calling prepare directly does the first update's work, reseeding and spawning in one step.
  a.prepare(f.ctx());
  ASSERT_EQ(a.rovers.size(), 2u);
  ASSERT_EQ(a.walkers.size(), 3u);
  // Replay: pickGround's pairs of draws until open ground, then the rest.
  AsteroidArt shadow;
  // The shadow copy takes the same reseed from the map seed, then replays the draws in the order
  // the art makes them.
  shadow.rng = 0x9e3779b9u ^ (1 + m.seed * 0x9e3779b1u);
  const Renderer::Bounds b = f.renderer.visible();
  auto pick = [&] {
    // Each try draws x, then y, across the visible bounds and stops at the first open ground; 24
    // failed tries mean there is no ground.
    for (int i = 0; i < 24; ++i) {
      const float r1 = shadow.random(), r2 = shadow.random();
      const Vec2 p{b.minX + r1 * (b.maxX - b.minX), b.minY + r2 * (b.maxY - b.minY)};
      if (a.openGround(p, 0.95f)) return p;
    }
    ADD_FAILURE() << "no ground";
    return Vec2{};
  };
  for (const AsteroidArt::Rover& r : a.rovers) {
    const Vec2 p = pick();
    EXPECT_EQ(r.pos, p);
    // After its position a rover draws a heading angle, a speed from 34 to 52 and a seed scaled
    // below a million.
    const float angle = 2 * kPi * shadow.random();
    EXPECT_EQ(r.dir, (Vec2{std::cos(angle), std::sin(angle)}));
    EXPECT_EQ(r.speed, 34 + 18 * shadow.random());
    EXPECT_EQ(r.seed, static_cast<u32>(shadow.random() * 1000000));
    EXPECT_EQ(r.trail[0], p);
    EXPECT_EQ(r.head, 1);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.fade, 1);
  }
  for (const AsteroidArt::Walkers& g : a.walkers) {
    EXPECT_EQ(g.pos, pick());
    // A group's second draw is used for nothing this test checks; then come a speed from 20 to 30,
    // a count from 1 to 3 (2.6 times a draw below 1 floors to at most 2), a stride up to 4 and a
    // first pause due in 3 to 10 seconds.
    shadow.random();
    EXPECT_EQ(g.speed, 20 + 10 * shadow.random());
    EXPECT_EQ(g.count, static_cast<int>(2.6f * shadow.random()) + 1);
    EXPECT_EQ(g.stride, 4 * shadow.random());
    EXPECT_EQ(g.nextPause, 3 + 7 * shadow.random());
    EXPECT_EQ(g.seed, static_cast<u32>(shadow.random() * 1000000));
    EXPECT_EQ(g.pause, 0);
  }
  // Equal generator states at the end show that no draw was skipped or added.
  EXPECT_EQ(a.rng, shadow.rng);
}

// A place inside the start room: nothing within 70 units is open ground.
Vec2 startCentre(const Map& m) {
  const Room& r = m.rooms[0];
  return {(r.x + r.w * 0.5f) * 40, (r.y + r.h * 0.5f) * 40};
}

// A point and heading on the level's rock with open ground far ahead.
bool openRun(const AsteroidArt& a, const Map& m, Vec2& at) {
  // Cell centres are scanned in row order over the map and a ten-cell margin; the first whose next
  // 140 units to the right are open ground, checked in 4-unit steps, is taken.
  for (int row = -10; row < m.height + 10; ++row)
    for (int col = -10; col < m.width + 10; ++col) {
      const Vec2 p{col * 40.0f + 20, row * 40.0f + 20};
      bool ok = true;
      for (float d = 0; d <= 140 && ok; d += 4) ok = a.openGround(p + Vec2{d, 0}, 0.95f);
      if (!ok) continue;
      at = p;
      return true;
    }
  return false;
}

TEST(AsteroidLife, MoversWithNoOpenHeadingStopAndFadeOut) {
  RecordingGfx gfx;
  const Map m = generateMap(1, 10, GenOptions{});
  const Vec2 c = startCentre(m);
  Prepared p(m, c);
  AsteroidArt& a = p.a();
  AsteroidArt::Rover r;
  // Both movers start in the middle of the Start room with nothing open around them.
  r.pos = c, r.dir = {1, 0}, r.speed = 40, r.count = 1, r.head = 1, r.trail[0] = c;
  a.rovers = {r};
  AsteroidArt::Walkers g;
  g.pos = c, g.dir = {0, 1}, g.speed = 30, g.nextPause = 50;
  a.walkers = {g};
  p.f.renderer.dt = kDt;
  a.update(p.f.ctx());
  ASSERT_EQ(a.rovers.size(), 1u);
  EXPECT_FLOAT_EQ(a.rovers[0].fade, 0.99f);
  // The rover still moves one step of 40 * kDt in the frame it starts to fade, then stands where
  // it stopped.
  EXPECT_FLOAT_EQ(a.rovers[0].pos.x, c.x + 40 * kDt) << "moves once more";
  EXPECT_FLOAT_EQ(a.walkers[0].fade, 0.99f);
  const Vec2 stood = a.rovers[0].pos;
  int frames = 1, roverGone = 0, groupGone = 0;
  while ((!roverGone || !groupGone) && frames < 200) {
    a.update(p.f.ctx());
    ++frames;
    if (!roverGone && a.rovers.empty()) roverGone = frames;
    if (!groupGone && a.walkers.empty()) groupGone = frames;
    if (!a.rovers.empty()) {
      EXPECT_EQ(a.rovers[0].pos, stood);
    }
  }
  // Rovers last about 1.24 s after the first fading frame and groups about 0.99 s, within a frame
  // or two.
  EXPECT_NEAR((roverGone - 1) * kDt, 1.24f, 0.03f);
  EXPECT_NEAR((groupGone - 1) * kDt, 0.99f, 0.03f);
}

TEST(AsteroidLife, AStoppedGroupKeepsItsStrideAndNextPause) {
  RecordingGfx gfx;
  const Map m = generateMap(1, 10, GenOptions{});
  Prepared p(m, {0, 0});
  AsteroidArt& a = p.a();
  Vec2 at;
  ASSERT_TRUE(openRun(a, m, at));
  p.f.look(at);
  AsteroidArt::Walkers g;
  // The group has 0.05 s of pause left and a stop due in 0.01 s; at 0.02 s a frame, the three
  // frames below stay paused.
  g.pos = at, g.dir = {1, 0}, g.speed = 25, g.stride = 1.25f, g.nextPause = 0.01f, g.pause = 0.05f;
  a.walkers = {g};
  const u32 rng = a.rng;
  p.f.renderer.dt = 0.02f;
  for (int i = 0; i < 3; ++i) {
    a.update(p.f.ctx());
    EXPECT_EQ(a.walkers[0].pos, at);
    EXPECT_EQ(a.walkers[0].stride, 1.25f);
    EXPECT_EQ(a.walkers[0].nextPause, 0.01f);
  }
  // No draw was made while the group was paused.
  EXPECT_EQ(a.rng, rng);
  // Walking again: the stop is due at once and takes two draws.
  a.update(p.f.ctx());
  EXPECT_GT(a.walkers[0].pos.x, at.x);
  // The stride grows by 1.7 per second of walking: 1.25 + 0.034.
  EXPECT_FLOAT_EQ(a.walkers[0].stride, 1.25f + 1.7f * 0.02f);
  EXPECT_EQ(a.rng, advance(rng, 2));
  // The stop is due at once, so it draws a new pause-due time of 6 to 14 s and then a pause of 1.5
  // to 4 s from the next two generator values.
  EXPECT_EQ(a.walkers[0].nextPause, 6 + 8 * fraction(advance(rng, 1)));
  EXPECT_EQ(a.walkers[0].pause, 1.5f + 2.5f * fraction(advance(rng, 2)));
}

TEST(AsteroidLife, TimersResetWhenNoGroundIsFoundOrTheListsAreFull) {
  RecordingGfx gfx;
  const Map m = generateMap(1, 10, GenOptions{});
  {
    // Far out in open space the view holds no ground, so every spawn try fails.
    Prepared p(m, {-1e5f, -1e5f});  // open space: no ground anywhere in view
    AsteroidArt& a = p.a();
    a.roverTimer = 0.001f;
    const u32 rng = a.rng;
    p.f.renderer.dt = kDt;
    a.update(p.f.ctx());
    EXPECT_TRUE(a.rovers.empty());
    // The timer is redrawn first, to 7 to 15 s, and then 24 tries of two draws are spent, 49 draws
    // in all; the walkers do the same with a timer of 5 to 11 s.
    EXPECT_EQ(a.roverTimer, 7 + 8 * fraction(advance(rng, 1)));
    EXPECT_EQ(a.rng, advance(rng, 1 + 48)) << "the timer, then 24 tries of two draws";
    a.walkerTimer = 0.001f;
    const u32 again = a.rng;
    a.update(p.f.ctx());
    EXPECT_TRUE(a.walkers.empty());
    EXPECT_EQ(a.walkerTimer, 5 + 6 * fraction(advance(again, 1)));
    EXPECT_EQ(a.rng, advance(again, 49));
  }
  {
    const Vec2 c = startCentre(m);
    Prepared p(m, c);
    AsteroidArt& a = p.a();
    AsteroidArt::Rover fading;
    fading.pos = c, fading.fade = 0.5f;
    AsteroidArt::Walkers waiting;
    waiting.pos = c, waiting.fade = 0.5f;
    // The lists already hold the caps of three rovers and four groups, so each expired timer is
    // redrawn with one draw and nothing spawns.
    a.rovers.assign(3, fading);
    a.walkers.assign(4, waiting);
    a.roverTimer = a.walkerTimer = 0.001f;
    const u32 rng = a.rng;
    p.f.renderer.dt = kDt;
    a.update(p.f.ctx());
    EXPECT_EQ(a.rovers.size(), 3u);
    EXPECT_EQ(a.walkers.size(), 4u);
    EXPECT_EQ(a.rng, advance(rng, 2)) << "one draw per timer, no spawn";
  }
}

TEST(AsteroidLife, TrailPointsOnlyBeyondFourteenUnits) {
  RecordingGfx gfx;
  const Map m = generateMap(1, 10, GenOptions{});
  Prepared p(m, {0, 0});
  AsteroidArt& a = p.a();
  Vec2 at;
  ASSERT_TRUE(openRun(a, m, at));
  p.f.look(at);
  AsteroidArt::Rover r;
  r.pos = at, r.dir = {1, 0}, r.speed = 40, r.count = 1, r.head = 1, r.trail[0] = at;
  a.rovers = {r};
  p.f.renderer.dt = 0;
  // At dt 0 the rover does not move and its age stays 0.
  a.update(p.f.ctx());
  EXPECT_EQ(a.rovers[0].pos, at);
  EXPECT_EQ(a.rovers[0].count, 1);
  EXPECT_EQ(a.rovers[0].age, 0);
  p.f.renderer.dt = 0.1f;
  // At 40 units a second and 0.1 s a frame each step covers 4 units: 12 units after three frames
  // add no point, and the fourth frame, reaching 16, adds one at the rover's position and moves
  // the head on.
  for (int i = 1; i <= 3; ++i) {
    a.update(p.f.ctx());
    EXPECT_EQ(a.rovers[0].count, 1) << 4 * i << " units";
  }
  a.update(p.f.ctx());
  EXPECT_EQ(a.rovers[0].count, 2) << "16 units";
  EXPECT_EQ(a.rovers[0].head, 2);
  EXPECT_EQ(a.rovers[0].trail[1], a.rovers[0].pos);
}

TEST(AsteroidLife, TheLanderCycleTakesItsHoldFromADraw) {
  RecordingGfx gfx;
  Prepared p(twoRooms());
  AsteroidArt& a = p.a();
  p.f.renderer.dt = 0.1f;
  // Phases 1 and 3 last 7 and 8 s; phases 0 and 2 last the current hold, 25 at first. Eight passes
  // run the cycle twice.
  const float lengths[4] = {25, 7, 0, 8};
  float hold = 25;
  for (int phase = 0; phase < 8; ++phase) {
    const float length = phase % 2 ? lengths[phase % 4] : hold;
    const u32 rng = a.rng;
    int frames = 0;
    while (a.landerPhase == phase % 4 && frames < 1000) a.update(p.f.ctx()), ++frames;
    // The 0.11 s tolerance allows one frame of 0.1 s either way.
    EXPECT_NEAR(frames * 0.1f, length, 0.11f) << phase;
    const int next = (phase + 1) % 4;
    EXPECT_EQ(a.landerPhase, next);
    EXPECT_EQ(a.landerClock, 0);
    // Entering phase 0 or 2 takes exactly one draw and sets the next hold to 18 s plus up to 22 s;
    // entering 1 or 3 draws nothing.
    if (next == 0 || next == 2) {
      EXPECT_EQ(a.rng, advance(rng, 1));
      hold = 18 + 22 * fraction(a.rng);
      EXPECT_EQ(a.landerHold, hold);
    } else {
      EXPECT_EQ(a.rng, rng);
    }
  }
}

// Everything that the life keeps, compared.
void expectSameLife(const AsteroidArt& a, const AsteroidArt& b) {
  EXPECT_EQ(a.rng, b.rng);
  EXPECT_EQ(a.landerPhase, b.landerPhase);
  EXPECT_EQ(a.landerClock, b.landerClock);
  EXPECT_EQ(a.landerHold, b.landerHold);
  EXPECT_EQ(a.roverTimer, b.roverTimer);
  EXPECT_EQ(a.walkerTimer, b.walkerTimer);
  ASSERT_EQ(a.rovers.size(), b.rovers.size());
  // Movers are compared byte for byte, so every field, floats included, must match exactly.
  for (std::size_t i = 0; i < a.rovers.size(); ++i)
    EXPECT_EQ(std::memcmp(&a.rovers[i], &b.rovers[i], sizeof(AsteroidArt::Rover)), 0) << i;
  ASSERT_EQ(a.walkers.size(), b.walkers.size());
  for (std::size_t i = 0; i < a.walkers.size(); ++i)
    EXPECT_EQ(std::memcmp(&a.walkers[i], &b.walkers[i], sizeof(AsteroidArt::Walkers)), 0) << i;
}

TEST(AsteroidLife, TwoObjectsFedTheSameFramesEndEqual) {
  RecordingGfx gfx;
  const Map m = generateMap(2, 10, GenOptions{});
  ArtFrames one(asteroid(), m), two(asteroid(), m);
  int most[2] = {};
  for (int i = 0; i < 2400; ++i) {
    // The view slides right 6 units a frame and sways up and down; every seventh frame has dt 0,
    // and other multiples of eleven ask for 0.2 s, which is clamped to 0.1.
    const Vec2 at{-200 + 6.0f * i, 300 + 200 * std::sin(i * 0.003f)};
    const float dt = i % 7 == 0 ? 0 : i % 11 == 0 ? 0.2f : kDt;
    for (ArtFrames* f : {&one, &two}) {
      f->look(at);
      f->renderer.dt = std::clamp(dt, 0.0f, 0.1f);
      asteroidOf(*f).update(f->ctx());
    }
    const AsteroidArt& a = asteroidOf(one);
    most[0] = std::max(most[0], static_cast<int>(a.rovers.size()));
    most[1] = std::max(most[1], static_cast<int>(a.walkers.size()));
    // The caps of three rovers and four groups hold on every frame, and no rover's trail is ever
    // empty.
    ASSERT_LE(a.rovers.size(), 3u);
    ASSERT_LE(a.walkers.size(), 4u);
    for (const AsteroidArt::Rover& r : a.rovers) ASSERT_GE(r.count, 1);
  }
  expectSameLife(asteroidOf(one), asteroidOf(two));
  // Both kinds of mover appear at some point, so the final comparison covers live movers.
  EXPECT_GT(most[0], 0);
  EXPECT_GT(most[1], 0);
}

TEST(AsteroidDrawing, StripesTooShortDrawOnlyTheirBacking) {
  RecordingGfx gfx;
  struct Case {
    float w, h;
    bool horizontal;
    u32 quads;
  };
  // Each quad is six vertices. Stripes shorter than 12 units along their run (10 or 11.9 wide, or
  // 5 by 5) draw only the backing quad; 12.5 adds one stripe, and longer runs add more.
  for (const Case c : {Case{10, 10, true, 1}, Case{11.9f, 10, true, 1}, Case{12.5f, 10, true, 2}, Case{30, 10, true, 3},
                       Case{10, 12.5f, false, 2}, Case{40, 12, true, 4}, Case{5, 5, false, 1}}) {
    gfx.beginFrame();
    art::asteroid::stripes(0, 0, c.w, c.h, c.horizontal, 1);
    EXPECT_EQ(gpu::screenPass().count, c.quads * 6) << c.w << "x" << c.h;
  }
}

// A Start dome filling the map: find cells by their hash.
TEST(AsteroidDrawing, NoVentUnderAProp) {
  RecordingGfx gfx;
  Map m = voidMap(24, 24, 7);
  addRoom(m, 1, 1, 22, 22, RoomType::Start, 0);
  wallUp(m);
  int vents = 0;
  for (int row = 1; row < 23; ++row)
    for (int col = 1; col < 23; ++col) {
      // Cells are picked by this test's own hash rule for vents with map seed 7, across the floor
      // of a Start dome that fills the map.
      const u32 h = gfx::hash2(col, row, 7 ^ 0xd0u);
      if (h % 20 != 2 || (h >> 8) % 3 == 0) continue;
      Map withProp = m;
      withProp.addProp(col, row, PropKind::Crate);
      // Two arts per cell: one on the bare map and one where a crate stands on that cell.
      Prepared bare(m), held(withProp);
      gfx.beginFrame();
      const std::string plain = drawn([&] { bare.a().floor(bare.f.ctx(), col, row); });
      const std::string covered = drawn([&] { held.a().floor(held.f.ctx(), col, row); });
      // The difference is six quads of six vertices each.
      EXPECT_EQ(plain.size() - covered.size(), 36 * sizeof(gpu::Vertex)) << "the vent and its five slats";
      ++vents;
    }
  EXPECT_GT(vents, 3);
}

// Rock ground under a wall row and beside a wall column: the jagged
// shadows of neighbouring cells meet at one depth.
TEST(AsteroidDrawing, JaggedShadowsOfNeighboursMeet) {
  RecordingGfx gfx;
  for (const u32 seed : {5u, 6u}) {
    Map m = voidMap(12, 12, seed);
    addRoom(m, 2, 2, 8, 8, RoomType::Path, 1);
    wallUp(m);
    Prepared p(m);
    // A Path room at place 1 is rock, so its floor gets the jagged shadows.
    ASSERT_EQ(p.a().cell(4, 4).zone, Zone::Rock);
    const art::Ctx c = p.f.ctx();
    const gfx::Color shade = gfx::alpha(0xff070606, 0.62f);
    // The deepest shadow vertex on a vertical line x (below the row's top)
    // or on a horizontal line y (right of the column's left edge).
    auto deepest = [&](int col, int row, bool onColumn, float at) {
      // Draws one cell's floor and measures how far the furthest shade vertex on the given line
      // reaches into the cell from its top or left edge.
      gfx.beginFrame();
      p.a().floor(c, col, row);
      float best = -1;
      for (const Vec2 v : verticesOf(shade)) {
        if (onColumn && v.x == at) best = std::max(best, v.y - row * 40.0f);
        if (!onColumn && v.y == at) best = std::max(best, v.x - col * 40.0f);
      }
      return best;
    };
    for (int col = 2; col < 9; ++col) {
      const float x = (col + 1) * 40.0f;
      // Along the top floor row 2, under the wall row, the edge shared by two cells is measured
      // from each side; the depths must match and lie between 8 and 14.
      const float right = deepest(col, 2, true, x), left = deepest(col + 1, 2, true, x);
      EXPECT_GE(right, 8);
      EXPECT_LE(right, 14);
      EXPECT_EQ(right, left) << col;
    }
    for (int row = 2; row < 9; ++row) {
      const float y = (row + 1) * 40.0f;
      // Down the left floor column 2, the horizontal edge shared by two cells is measured from
      // above and below; the depths lie between 6 and 10.5 and must match.
      const float below = deepest(2, row, false, y), above = deepest(2, row + 1, false, y);
      EXPECT_GE(below, 6);
      EXPECT_LE(below, 10.5f);
      EXPECT_EQ(below, above) << row;
    }
    // Away from the walls: no shadow.
    gfx.beginFrame();
    p.a().floor(c, 5, 5);
    EXPECT_TRUE(verticesOf(shade).empty());
  }
}

TEST(AsteroidDrawing, AnIsolatedPitHasFourCornersASurroundedOneIsPlain) {
  RecordingGfx gfx;
  Map m = voidMap(12, 12);
  addRoom(m, 1, 1, 10, 10, RoomType::Start, 0);
  wallUp(m);
  // One lone pit at (3, 3) and a 3 by 3 block of pits whose centre, (7, 7), has pits on every
  // side.
  m.tiles[m.index(3, 3)] = Tile::Pit;
  for (int row = 6; row <= 8; ++row)
    for (int col = 6; col <= 8; ++col) m.tiles[m.index(col, row)] = Tile::Pit;
  Prepared p(m);
  const art::Ctx c = p.f.ctx();
  const gfx::Color b = AsteroidArt::deckOf(m.rooms[0]);
  gfx.beginFrame();
  p.a().pit(c, 3, 3);
  // Counted in the deck colour: four quads of six vertices and four triangles of three, 24 + 12 =
  // 36.
  EXPECT_EQ(verticesOf(b).size(), 4u * 6 + 4 * 3) << "four corner squares and four teeth";
  gfx.beginFrame();
  p.a().pit(c, 7, 7);
  // The surrounded pit draws a single plain quad.
  EXPECT_EQ(gpu::screenPass().count, 6u);
}

// At a corridor's near end the frame or band hugs the room's side.
TEST(AsteroidDrawing, MouthFramesAndAirlocksSitOnTheRoomsSide) {
  RecordingGfx gfx;
  struct Case {
    int second;  // place on the path of room 1: 2 a dome, 1 rock
    int col;
    gfx::Color colour;
    float offset;
  };
  const gfx::Color band = gfx::alpha(0xff1a1615, 0.85f);
  // With second 2 the second room is a dome, and the frame at column 13 starts 33 units in; with
  // second 1 it is rock, and an airlock band starts 28 units in. Column 8 meets the Start dome at
  // offset 0 in both cases.
  for (const Case k : {Case{2, 8, 0xff73665d, 0}, Case{2, 13, 0xff73665d, 33}, Case{1, 8, 0xff73665d, 0},
                       Case{1, 13, band, 28}}) {
    Prepared p(twoRooms(1, k.second));
    gfx.beginFrame();
    p.a().floor(p.f.ctx(), k.col, 4);
    const std::vector<Vec2> v = verticesOf(k.colour);
    ASSERT_FALSE(v.empty()) << k.col;
    float lo = 1e9f;
    for (const Vec2 q : v) lo = std::min(lo, q.x);
    // The leftmost vertex of the colour gives where the frame or band starts in the cell.
    EXPECT_EQ(lo, k.col * 40.0f + k.offset) << k.second << " " << k.col;
  }
}

TEST(AsteroidDrawing, DomeCornersByTheirVoidSides) {
  RecordingGfx gfx;
  Map m = voidMap(12, 10);
  addRoom(m, 2, 2, 6, 4, RoomType::Start, 0);
  wallUp(m);
  Prepared p(m);
  const AsteroidArt& a = p.a();
  struct Case {
    int col, row, corner;
  };
  // The floor spans columns 2 to 7 and rows 2 to 5, so the wall corners are (1, 1), (8, 1), (1, 6)
  // and (8, 6), numbered 0 to 3 left to right, top to bottom; straight walls, floor, void and
  // cells off the map give -1.
  for (const Case c : {Case{1, 1, 0}, Case{8, 1, 1}, Case{1, 6, 2}, Case{8, 6, 3}, Case{4, 1, -1}, Case{1, 3, -1},
                       Case{3, 3, -1}, Case{0, 0, -1}, Case{-1, -1, -1}})
    EXPECT_EQ(a.domeCorner(p.f.map, c.col, c.row), c.corner) << c.col << "," << c.row;
  // Void above, left and below: no corner.
  p.f.map.tiles[p.f.map.index(1, 2)] = Tile::Void;
  EXPECT_EQ(a.domeCorner(p.f.map, 1, 1), -1);
  // A rock room's corner is no dome corner.
  Prepared q(twoRooms());
  // (20, 1) is the rock room's top-right wall corner.
  EXPECT_EQ(q.a().domeCorner(q.f.map, 20, 1), -1);
}

// An outside cell far from the colony with its rock cover set cell by cell.
struct Surface {
  Surface() : p(twoRooms()) {}
  // Sets the nine cells around the surface cell to rock or none from v (distance 0 or 255), at
  // half-cell distance 40 from the colony and unclaimed, so only the cover decides what is drawn.
  void cover(const int v[3][3]) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const int k = p.a().padded(col + i - 1, row + j - 1);
        p.a().rockDist[k] = v[j][i] ? 0 : 255;
        p.a().baseDist[k] = 40;
        p.a().claims[k] = 0;
      }
  }
  Prepared p;
  // (-10, -10) lies in the padded margin off the map, away from any room.
  int col = -10, row = -10;
};

TEST(AsteroidDrawing, ASaddleCellDrawsOneHexagonAndTwoRimSegments) {
  RecordingGfx gfx;
  Surface s;
  // Two opposite corners covered, with the centre row bare, make the saddle.
  const int saddle[3][3] = {{1, 1, 0}, {0, 0, 0}, {0, 1, 1}};
  s.cover(saddle);
  gfx.beginFrame();
  s.p.a().outside(s.p.f.ctx(), s.col, s.row);
  // Each rim line and its shadow come to 12 vertices of their colour.
  EXPECT_EQ(verticesOf(gfx::alpha(0xff7f878a, 0.8f)).size(), 12u) << "two rim lines";
  EXPECT_EQ(verticesOf(gfx::alpha(0xff070606, 0.22f)).size(), 12u) << "and their shadows";
  // A fan of four triangles is 12 vertices; with the 24 of the rims and shadows the count is 36.
  EXPECT_EQ(gpu::screenPass().count, 4u * 3 + 24) << "a fan of four triangles";
  const int open[3][3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  s.cover(open);
  gfx.beginFrame();
  s.p.a().outside(s.p.f.ctx(), s.col, s.row);
  // Only the centre is rock, and each corner is shared by four cells, so every corner sees a
  // quarter cover and nothing is drawn.
  EXPECT_EQ(gpu::screenPass().count, 0u) << "every corner at 0.25";
}

// Solid rock cells: a feature only two cells from the colony and unclaimed.
TEST(AsteroidDrawing, NearTheColonyOrOnAClaimOnlyPebbles) {
  RecordingGfx gfx;
  Surface s;
  const int solid[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  int features = 0;
  for (s.col = -17; s.col < 50; ++s.col) {
    // This test's own hash rule for map seed 1 predicts which cells carry a feature.
    const u32 P = gfx::hash2(s.col, s.row, 1 ^ 0xe7u);
    const bool feature = (P >> 12) % 40 <= 5;
    s.cover(solid);
    AsteroidArt& a = s.p.a();
    const int k = a.padded(s.col, s.row);
    const art::Ctx c = s.p.f.ctx();
    gfx.beginFrame();
    a.outside(c, s.col, s.row);
    const u32 far = gpu::screenPass().count;
    // Far from the colony, a feature draws more than the 30 vertices of the fill and pebbles.
    EXPECT_EQ(far > 30, feature) << s.col;
    features += feature;
    // baseDist 3 is one and a half cells, too close for a feature.
    a.baseDist[k] = 3;  // 1.5 cells out
    gfx.beginFrame();
    a.outside(c, s.col, s.row);
    EXPECT_EQ(gpu::screenPass().count, 30u) << "the fill and two pebbles";
    a.baseDist[k] = 4;
    // At four half cells the distance would allow a feature, but a crater's claim still blocks it.
    a.claims[k] = 2;
    gfx.beginFrame();
    a.outside(c, s.col, s.row);
    EXPECT_EQ(gpu::screenPass().count, 30u);
  }
  EXPECT_GT(features, 0);
}

// Lights and glints belong to lit domes; emblems show even in the dark.
TEST(AsteroidDrawing, ADarkDomeHasNoLightPoolsOrGlints) {
  RecordingGfx gfx;
  for (const bool dark : {false, true}) {
    Map m = voidMap(20, 16);
    addRoom(m, 2, 2, 12, 10, RoomType::Start, 0, dark);
    wallUp(m);
    Prepared p(m, {320, 280});
    AsteroidArt& a = p.a();
    const art::Ctx c = p.f.ctx();
    // Glows are cleared first, so only this room's light pools are counted.
    p.f.renderer.glows.clear();
    gfx.beginFrame();
    a.room(c, m.rooms[0], 0);
    int pools = 0;
    for (const Renderer::Glow& g : p.f.renderer.glows) pools += g.radius == 120;
    // For a room of 12 columns and 10 rows, 10 / 4 and 12 / 5 both give 2, so a lit room has four
    // pools of radius 120.
    EXPECT_EQ(pools, dark ? 0 : 2 * 2) << "rows 10 / 4, columns 12 / 5";
    EXPECT_FALSE(verticesOf(gfx::alpha(0xffeae3dd, 0.1f)).empty()) << "the crescent";
    // Phase 0 keeps the craft out of the overhead layer, so only glints could draw there, and a
    // dark room has none.
    a.landerPhase = 0;
    gfx.beginFrame();
    a.overhead(c);
    EXPECT_EQ(gpu::screenPass().count == 0, dark);
  }
  // A rock room never glints.
  Prepared p(twoRooms(), {680, 180});
  gfx.beginFrame();
  // With the Start dome darkened, only the rock room is left to glint, and it draws nothing.
  p.f.map.rooms[0].dark = true;
  p.a().overhead(p.f.ctx());
  EXPECT_EQ(gpu::screenPass().count, 0u);
}

// Feet every quarter of a side (at least three cells), both ends of the top
// and bottom; sides only strictly inside. No room reaches the cap of 64.
TEST(AsteroidDrawing, DomeFeetFollowTheRoomsSize) {
  RecordingGfx gfx;
  struct Case {
    int w, h;
    u32 feet;
  };
  for (const Case k : {Case{3, 3, 4}, Case{8, 8, 3 * 2 + 2 * 2}, Case{15, 15, 6 * 2 + 4 * 2}, Case{40, 3, 5 * 2},
                       Case{120, 100, 5 * 2 + 3 * 2}}) {
    Map m = voidMap(k.w + 4, k.h + 4);
    addRoom(m, 2, 2, k.w, k.h, RoomType::Side, -1, true);
    Prepared p(m);
    gfx.beginFrame();
    p.a().room(p.f.ctx(), m.rooms[0], 0);
    // Feet are counted as quads of six vertices in their colour; in the 40 by 3 case the sides add
    // none, so its ten feet are five along the top and five along the bottom.
    EXPECT_EQ(verticesOf(0xff50453e).size(), k.feet * 6) << k.w << "x" << k.h;
  }
}

// The Boss chase lights three neighbours; negative steps wrap round.
TEST(AsteroidDrawing, TheBossChaseLightsThreeNeighbours) {
  RecordingGfx gfx;
  Map m = voidMap(20, 20);
  addRoom(m, 2, 2, 14, 14, RoomType::Boss);
  Prepared p(m);
  // The chase step is floor(8t) mod 12: t = 0.1 gives step 0, lighting 0, 11 and 10 (the wrap),
  // and t = 33.3 gives 266 mod 12 = 2, lighting 2, 1 and 0.
  for (float t : {0.0f, 0.1f, 0.7f, 1.4f, 33.3f}) {
    p.f.renderer.time = t;
    p.f.renderer.glows.clear();
    gfx.beginFrame();
    p.a().room(p.f.ctx(), m.rooms[0], 0);
    std::vector<int> lit;
    // The floor, columns 2 to 15, is centred at 9 cells, or 360 units; each glow of radius 24 is
    // mapped by its angle to one of twelve places around that centre.
    const Vec2 M{360, 360};
    for (const Renderer::Glow& g : p.f.renderer.glows) {
      if (g.radius != 24) continue;
      const float a = std::atan2(g.pos.y - M.y, g.pos.x - M.x);
      lit.push_back((static_cast<int>(std::lround(a / (2 * kPi / 12))) + 12) % 12);
    }
    std::sort(lit.begin(), lit.end());
    const int step = static_cast<int>(std::floor(8 * t)) % 12;
    std::vector<int> want = {step, (step + 11) % 12, (step + 10) % 12};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(lit, want) << t;
  }
}

// A Console seeded a multiple of three sparks every frame; others never.
TEST(AsteroidDrawing, PropsByTheirSeeds) {
  RecordingGfx gfx;
  Prepared p(twoRooms());
  AsteroidArt& a = p.a();
  int red = 0;
  for (u32 i = 0; i < 300; ++i) {
    // Seeds are spread by a fixed multiplier, so their remainders mod 3 vary.
    const u32 seed = i * 0x9e3779b1u;
    // Column 4 lies in the Start dome and column 16 in the rock room.
    for (const int col : {4, 16}) {
      p.f.renderer.sparks.clear();
      gfx.beginFrame();
      a.prop(p.f.ctx(), Prop{static_cast<u16>(col), 4, PropKind::Console}, seed);
      EXPECT_EQ(p.f.renderer.sparks.size(), seed % 3 == 0 ? 1u : 0u);
      gfx.beginFrame();
      a.prop(p.f.ctx(), Prop{static_cast<u16>(col), 4, PropKind::Crate}, seed);
      const bool shadow = !verticesOf(gfx::alpha(0xff070606, 0.55f)).empty();
      EXPECT_EQ(shadow, col == 16) << "the long shadow in the rock room only";
      red += col == 4 && !verticesOf(art::asteroid::kRed).empty();
    }
  }
  // About a third of the 300 crates in the dome show red, within 20.
  EXPECT_NEAR(red, 100, 20);
}

TEST(AsteroidSky, TwoMapsShowTheSameStars) {
  RecordingGfx gfx;
  Prepared one(generateMap(1, 10, GenOptions{}), {400, 300}), two(generateMap(9, 10, GenOptions{}), {400, 300});
  // With the anchor, focus and time copied across, the two backdrops differ only in their maps;
  // byte-equal vertices show the stars do not depend on the map.
  two.a().skyAnchor = one.a().skyAnchor;
  two.a().skyFocus = one.a().skyFocus;
  one.f.renderer.time = two.f.renderer.time = 12.5f;
  gfx.beginFrame();
  const std::string a = drawn([&] { one.a().backdrop(one.f.ctx()); });
  gfx.beginFrame();
  const std::string b = drawn([&] { two.a().backdrop(two.f.ctx()); });
  EXPECT_GT(a.size(), 100 * sizeof(gpu::Vertex));
  EXPECT_EQ(a, b);
  // Far from where the level began the planet is gone; the rest stays.
  one.f.look({400 + 1e5f, 300});
  gfx.beginFrame();
  const std::string far = drawn([&] { one.a().backdrop(one.f.ctx()); });
  EXPECT_GT(far.size(), 100 * sizeof(gpu::Vertex));
  // The colour this test takes as the planet's is gone, while over 100 vertices of the rest still
  // draw.
  EXPECT_TRUE(verticesOf(0xff964c1c).empty());
}

// The craft flies in phases 1 and 3 only; it lifts off at full size on the
// pad and is gone at 260 units.
TEST(AsteroidSky, TheCraftFliesInPhasesOneAndThreeOnly) {
  RecordingGfx gfx;
  Map m = twoRooms();
  for (Room& r : m.rooms) r.dark = true;  // no glints
  // With every room dark there are no glints, so any overhead vertex belongs to the craft.
  Prepared p(m, {300, 200});
  AsteroidArt& a = p.a();
  ASSERT_GE(a.padSite, 0);
  const AsteroidArt::Site& pad = a.sites[a.padSite];
  const Vec2 C{(pad.x + 2.5f) * 40, (pad.y + 2.5f) * 40};
  p.f.look(C);
  struct Case {
    int phase;
    float clock;
    bool craft;
  };
  // Phase 1 starts with the craft on the pad, and it is gone by 7 s; phase 3 starts with it out of
  // sight, and it is back by 8 s; in phases 0 and 2 the overhead layer draws nothing.
  for (const Case k : {Case{0, 3, false}, Case{2, 3, false}, Case{1, 0, true}, Case{1, 7, false},
                       Case{3, 0, false}, Case{3, 8, true}, Case{1, 5, true}}) {
    a.landerPhase = k.phase;
    a.landerClock = k.clock;
    gfx.beginFrame();
    a.overhead(p.f.ctx());
    EXPECT_EQ(gpu::screenPass().count > 0, k.craft) << k.phase << " " << k.clock;
  }
  a.landerPhase = 1;
  a.landerClock = 0;
  gfx.beginFrame();
  a.overhead(p.f.ctx());
  float lx = 1e9f, ly = 1e9f;
  for (const Vec2 v : verticesOf(0xffd8d2cd)) lx = std::min(lx, v.x), ly = std::min(ly, v.y);
  // At lift-off the craft's top-left lies 11 units left of and 9 above the pad's centre: full
  // size, in place.
  EXPECT_FLOAT_EQ(lx, C.x - 11);
  EXPECT_FLOAT_EQ(ly, C.y - 9);
  // Standing: drawn by the surface layer, with its shadow.
  a.landerPhase = 0;
  gfx.beginFrame();
  a.ground(p.f.ctx());
  // In phase 0 the ground layer draws the standing craft as one quad of its colour.
  EXPECT_EQ(verticesOf(0xffd8d2cd).size(), 6u);
  // With the pad removed, the craft shows in no phase and in neither layer.
  a.sites.erase(a.sites.begin() + a.padSite);
  a.padSite = -1;
  for (int phase = 0; phase < 4; ++phase) {
    a.landerPhase = phase;
    a.landerClock = 1;
    gfx.beginFrame();
    a.overhead(p.f.ctx());
    a.ground(p.f.ctx());
    EXPECT_TRUE(verticesOf(0xffd8d2cd).empty()) << phase;
  }
}

// The camera and alpha blending are back, and one push below them too.
bool restored(const gfx::Camera& cam) {
  // After the shared checks one transform is popped and a rect is drawn at the origin; its first
  // vertex must land where the outer push of (100, 0) puts it, so the layer left both pushes in
  // place.
  if (!test::restored(cam)) return false;
  gfx::popTransform();
  gfx::rect(0, 0, 1, 1, 0xff123456);
  const gpu::Vertex& w = gpu::screenPass().vertices[gpu::screenPass().count - 6];
  const Vec2 pushed = RecordingGfx::toScreen(cam, {100, 0});
  return std::fabs(w.x - pushed.x) < 1e-3f && std::fabs(w.y - pushed.y) < 1e-3f;
}

TEST(AsteroidSky, BackdropAndOverheadRestoreTheCameraAndTheStack) {
  RecordingGfx gfx(1280, 720);
  const Map m = generateMap(1, 10, GenOptions{});
  Prepared p(m, {0, 0});
  AsteroidArt& a = p.a();
  const AsteroidArt::Site& pad = a.sites[a.padSite];
  p.f.look({(pad.x + 2.5f) * 40, (pad.y + 2.5f) * 40});
  for (int phase = 0; phase < 4; ++phase) {
    a.landerPhase = phase;
    a.landerClock = 2;
    const art::Ctx c = p.f.ctx();
    for (int op = 0; op < 2; ++op) {
      gfx.beginFrame();
      gfx::beginCamera(c.camera);
      // The two pushes cancel each other; the layer must neither pop them nor leave extra ones
      // behind.
      gfx::pushTransform({100, 0}, 1);
      gfx::pushTransform({-100, 0}, 1);
      if (op == 0) a.backdrop(c);
      else a.overhead(c);
      EXPECT_TRUE(restored(c.camera)) << phase << " " << op;
    }
  }
}

// Whole frames of level 10 over ten seconds with a player walking: from the
// start room, past the map's top-left corner ('c') or from the pad ('p').
struct AsteroidView : LevelView {
  int phase;  // the lander's phase set after the first frame, -1 as it runs
};

class AsteroidLevel : public ::testing::TestWithParam<AsteroidView> {};

Vec2 viewOf(const AsteroidView& v, const Map& m, const AsteroidArt& a) {
  // 'c' is a fixed point up and left of the map's corner; 'p' falls back to the start room when
  // the map has no pad.
  if (v.where == 'c') return {-300, -260};
  if (v.where == 'p' && a.padSite >= 0) {
    const AsteroidArt::Site& s = a.sites[a.padSite];
    return {(s.x + 2.5f) * 40, (s.y + 2.5f) * 40};
  }
  return startCentre(m);
}

TEST_P(AsteroidLevel, FramesAreFiniteBalancedRepeatableAndPinned) {
  const AsteroidView& v = GetParam();
  LevelFrames run(art::makeAsteroid, v);
  Vec2 at = startCentre(run.map);
  // Both frames get the same view and one player standing in it, so their runs can be compared.
  const auto walk = [&](int) {
    for (ArtFrames* f : {&run.one, &run.two}) {
      f->look(at);
      f->snap.players.assign(1, {});
      f->snap.players[0].pos = at;
    }
  };
  run.check(walk, [&](int i) {
    // The view is chosen on the first frame, after preparation, because only then is the pad
    // known; a set phase is forced on both arts alike.
    if (i == 0) {
      at = viewOf(v, run.map, asteroidOf(run.one));
      if (v.phase >= 0)
        for (ArtFrames* f : {&run.one, &run.two}) asteroidOf(*f).landerPhase = v.phase;
    }
    // A drift of about one unit per frame keeps the player walking.
    at += Vec2{std::sin(i * 0.02f), 0.5f * std::cos(i * 0.03f)};
  });
  // Beyond the harness's own checks, both arts must end with the same life.
  expectSameLife(asteroidOf(run.one), asteroidOf(run.two));
}

// Each view gives a name, level 10, a map seed, where to look and the value its frames are pinned
// to, followed by the lander phase to force, or -1.
INSTANTIATE_TEST_SUITE_P(Views, AsteroidLevel,
                         ::testing::Values(AsteroidView{{"seed1_start", 10, 1, 's', 0x6ac750e70d64d694ull}, -1},
                                           AsteroidView{{"seed2_corner", 10, 2, 'c', 0xeb1351e913e17f60ull}, -1},
                                           AsteroidView{{"seed1_liftoff", 10, 1, 'p', 0x985aa82abe66c1e4ull}, 1},
                                           AsteroidView{{"seed2_away", 10, 2, 'p', 0xc6899653fdd78641ull}, 2},
                                           AsteroidView{{"seed3_descent", 10, 3, 'p', 0xbea2dcd656e7c43dull}, 3},
                                           AsteroidView{{"seed4_standing", 10, 4, 'p', 0x0774d4eb3ab9dee7ull}, -1}),
                         ViewName());

// Every cell, room and prop of a busy view, and the layers, draw the same
// batch when called again with the same context.
TEST(AsteroidLevelOps, EveryDrawingOperationDrawsAlikeWhenCalledAgain) {
  RecordingGfx gfx(1280, 720);
  // Pools and pits are added and 400 frames of life run, then the lander is held in flight at
  // phase 1, 3 s in, so the craft is among the layers drawn.
  const Map m = withPoolAndPits(generateMap(1, 10, GenOptions{}), 2, 4);
  ArtFrames f(asteroid(), m);
  f.look({m.rooms[0].x * kTile, m.rooms[0].y * kTile});
  f.run(400, kDt);
  AsteroidArt& a = asteroidOf(f);
  a.landerPhase = 1;
  a.landerClock = 3;
  const art::Ctx c = f.ctx();
  expectLayersDrawAlike(a, c);
  expectCellsDrawAlike(a, c);
  expectRoomsDrawAlike(a, c);
  expectPropLooksDrawAlike(a, c, 5, 6, kEveryPropKind, 32, false);
}

// After a warm-up, stepping and drawing a busy view allocates nothing.
TEST(AsteroidLevelOps, StepsAndDrawsWithoutAllocating) {
  RecordingGfx gfx(1280, 720);
  ArtFrames f(asteroid(), generateMap(1, 10, GenOptions{}));
  f.look({0, 0});
  expectNoAllocationsAfterWarmUp(f);
}

}  // namespace
}  // namespace zor::test

// CPU cost of one world frame: Renderer::prepare and Renderer::draw into the
// recording back end (no device), on a busy level of 64 players gathered
// around dark rooms, with the level's enemies, bullets and pickups in view;
// of the scenery of levels 1-3 at a busy moment of their ambient life; and
// of 64 fully geared players on one screen with their auras and tags.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "art/art.h"
#include "render/fx.h"
#include "render/icons.h"
#include "render/renderer.h"
#include "tests/fake_session.h"
#include "tests/recording_gfx.h"
#include "tests/render_test_maps.h"
#include "tests/snapshot_fixture.h"
#include "tests/theme_art_harness.h"

namespace {

using namespace zor;

// The level's dark rooms, the first made dark when it has none.
std::vector<int> darkRooms(Map& map) {
  std::vector<int> rooms;
  for (int i = 0; i < static_cast<int>(map.rooms.size()); ++i)
    if (map.rooms[i].dark) rooms.push_back(i);
  if (rooms.empty()) {
    map.rooms[1].dark = true;
    rooms.push_back(1);
  }
  return rooms;
}

// 64 players on open floor around the first dark room, all in one view.
test::FakeSession busyDarkLevel(int level) {
  World w = test::busyLevel(31, level, 64);
  const std::vector<int> dark = darkRooms(w.map);
  const Room& r = w.map.rooms[dark.front()];
  const Vec2 centre{(r.x + r.w * 0.5f) * kTile, (r.y + r.h * 0.5f) * kTile};
  std::size_t next = 0;
  for (int ring = 0; ring < 40 && next < w.players.size(); ++ring) {
    for (int row = -ring; row <= ring && next < w.players.size(); ++row) {
      for (int col = -ring; col <= ring && next < w.players.size(); ++col) {
        if (std::max(std::abs(row), std::abs(col)) != ring || (row + col) % 2) continue;
        const int c = static_cast<int>(centre.x / kTile) + col, rr = static_cast<int>(centre.y / kTile) + row;
        if (w.map.tileAt(c, rr) != Tile::Floor) continue;
        w.players[next++].move.pos = tileCentre(c, rr);
      }
    }
  }
  w.rebuildGrid();
  test::playBusy(w, 20, 3);
  test::FakeSession s(w.map);
  buildSnapshot(w, w.players[0].id, s.snap, kViewRadius);
  for (const Player& p : w.players) s.rosterMsg.entries.push_back({p.id, p.name});
  return s;
}

void renderFrame(benchmark::State& state) {
  test::RecordingGfx gfx(1280, 720);
  test::FakeSession session = busyDarkLevel(static_cast<int>(state.range(0)));
  Renderer renderer(art::makeArt);
  Fx fx;
  const std::vector<u8> visited;
  renderer.updateCamera(0, session.snap.self.move.pos, {0, 0}, true);
  std::size_t vertices = 0;
  for (auto _ : state) {
    renderer.time += kDt;
    gfx.beginFrame();
    renderer.prepare(session, fx);
    renderer.draw(session, fx, visited);
    vertices = test::RecordingGfx::screen().count;
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["players"] = static_cast<double>(session.snap.players.size());
  state.counters["enemies"] = static_cast<double>(session.snap.enemies.size());
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["dark"] = renderer.hasDark;
}
// Level 1 draws its own scenery, level 4 a theme art.
BENCHMARK(renderFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Whether the level's ambient life is at its busiest: the war going on in
// the Trenches, the fire and the chase together in the City, sparks falling
// in the Complex.
bool busy(const Ambience& a, int level) {
  if (level == 2) return a.blasts.size() >= 3 && !a.missiles.empty() && !a.squads.empty();
  if (level == 3) return a.fireOn && a.chaseOn;
  return !a.sparks.empty();
}

// One player's view from the start room of levels 1-3, drawn by the
// renderer's own scenery: played (at most two minutes) until a busy moment,
// then that moment drawn again and again with the clock held.
void sceneryFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  test::RecordingGfx gfx(1280, 720);
  test::FakeSession session(31, level);
  session.addPlayer(session.roomCentre(0));
  Renderer renderer(art::makeArt);
  Fx fx;
  const std::vector<u8> visited;
  renderer.updateCamera(0, session.snap.self.move.pos, {0, 0}, true);
  auto frame = [&] {
    gfx.beginFrame();
    renderer.prepare(session, fx);
    renderer.draw(session, fx, visited);
  };
  for (int k = 0; k < 120 * 60 && !busy(renderer.ambience, level); ++k) {
    renderer.time += kDt;
    frame();
  }
  std::size_t vertices = 0;
  for (auto _ : state) {
    frame();
    vertices = test::RecordingGfx::screen().count;
    benchmark::DoNotOptimize(vertices);
  }
  const Ambience& a = renderer.ambience;
  state.counters["busy"] = busy(a, level);
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["blasts"] = static_cast<double>(a.blasts.size());
  state.counters["sparks"] = static_cast<double>(a.sparks.size());
}
BENCHMARK(sceneryFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
// Every call a frame makes of one theme art (update, backdrop, tiles, rooms,
// walls, ground, props, their glows, overhead) on the view of a level that
// draws the most, found on a 600-unit grid over the map and 600 around it,
// after ten seconds of its fireworks and balloons.
void themeArtFrame(benchmark::State& state) {
  test::RecordingGfx gfx(1280, 720);
  const int level = static_cast<int>(state.range(0));
  const Map map = generateMap(1, level, GenOptions{});
  const test::BusyView busiest = test::busiestView([&] { return art::makeArt(themeForLevel(level)->id); }, map,
                                                   600, 600, 1, kDt);
  test::ArtFrames frames(art::makeArt(themeForLevel(level)->id), map);
  frames.look(busiest.focus);
  frames.run(600, kDt);
  std::uint32_t vertices = 0;
  for (auto _ : state) {
    vertices = frames.frame(kDt).count;
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["triangles"] = vertices / 3.0;
  state.counters["focus_x"] = busiest.focus.x;
  state.counters["focus_y"] = busiest.focus.y;
}
// Level 9: the Carnival.
BENCHMARK(themeArtFrame)->Arg(9)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond);

// 64 players in an 8 x 8 grid on one screen, names shown, each wearing five
// pieces of its class and a bag; a third use their ability (rings, beams,
// Bulwark links), every other one runs buffs, a few carry shields.
test::FakeSession gearedCrowd() {
  test::FakeSession s(test::litAndDarkRooms());
  s.local = false;
  for (int i = 0; i < 64; ++i) {
    const auto cls = static_cast<PlayerClass>(i % 3);
    SnapPlayer& p = s.addPlayer({150 + (i % 8) * 150.0f, 100 + (i / 8) * 85.0f}, i * 0.7f, cls);
    for (int slot = 0; slot < kGearSlots; ++slot) {
      GearItem g;
      g.slot = static_cast<GearSlot>(slot);
      g.rarity = static_cast<Rarity>((i + slot) % 3);
      g.role = static_cast<PlayerClass>((i + slot) % 3);
      g.level = static_cast<u8>(1 + (i * 3 + slot) % 10);
      p.worn[slot] = g.pack();
    }
    p.wornBag = BagItem{static_cast<u8>(4 + 2 * (i % 7)), static_cast<BagRarity>(i % 4)}.pack();
    p.weapon = static_cast<u8>(i % 8);
    p.shield = static_cast<u8>(i * 37);
    p.buffs = static_cast<u8>(i % 2 ? i & 0x3f : 0);
    if (i % 3 == 0) p.flags |= PlayerFlag::Ability;
    p.beamTarget = cls == PlayerClass::Healer ? static_cast<u16>(1 + (i + 5) % 64) : 0;
  }
  return s;
}

void renderGearedPlayers(benchmark::State& state) {
  test::RecordingGfx gfx(1280, 720);
  test::FakeSession session = gearedCrowd();
  Renderer renderer(art::makeArt);
  Fx fx;
  const std::vector<u8> visited;
  renderer.updateCamera(0, {675, 400}, {0, 0}, true);
  std::size_t vertices = 0;
  for (auto _ : state) {
    renderer.time += kDt;
    for (SnapPlayer& p : session.snap.players) p.pos.x += 0.5f;  // they walk
    gfx.beginFrame();
    renderer.prepare(session, fx);
    renderer.draw(session, fx, visited);
    vertices = test::RecordingGfx::screen().count;
    benchmark::DoNotOptimize(vertices);
    if (session.snap.players[0].pos.x > 200)
      for (SnapPlayer& p : session.snap.players) p.pos.x -= 50;
  }
  std::size_t shown = 0;
  for (const SnapPlayer& p : session.snap.players) shown += renderer.onScreen(p.pos, 0);
  state.counters["players"] = static_cast<double>(shown);
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(renderGearedPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace

// CPU cost of one world frame: Renderer::prepare and Renderer::draw into the
// recording back end (no device), on a busy level of 64 players gathered
// around dark rooms, with the level's enemies, bullets and pickups in view;
// of the scenery of levels 1-3 at a busy moment of their ambient life; of
// 64 fully geared players on one screen with their auras and tags; of a
// fight with every list of the snapshot and of the effects at its cap; and
// of one step of the effects at their caps.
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
void runThemeArt(benchmark::State& state, const Map& map, Vec2 focus) {
  test::ArtFrames frames(art::makeArt(themeForLevel(map.level)->id), map);
  frames.look(focus);
  frames.run(600, kDt);
  std::uint32_t vertices = 0;
  for (auto _ : state) {
    vertices = frames.frame(kDt).count;
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["triangles"] = vertices / 3.0;
  state.counters["focus_x"] = focus.x;
  state.counters["focus_y"] = focus.y;
}
void themeArtFrame(benchmark::State& state) {
  test::RecordingGfx gfx(1280, 720);
  const int level = static_cast<int>(state.range(0));
  const Map map = generateMap(1, level, GenOptions{});
  const test::BusyView busiest = test::busiestView([&] { return art::makeArt(themeForLevel(level)->id); }, map,
                                                   600, 600, 1, kDt);
  runThemeArt(state, map, busiest.focus);
}
// Levels: 9 the Carnival, 6 the Station, 7 the Lab, 5 the Jungle, 4 the Warship, 8 the Reef,
// 10 the Asteroid.
BENCHMARK(themeArtFrame)->Arg(9)->Arg(6)->Arg(7)->Arg(5)->Arg(4)->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond);
// The same calls on the view (200-unit grid) whose tile range holds the most
// wall cells: the Reef's walls cost it the most.
void themeArtWallsFrame(benchmark::State& state) {
  test::RecordingGfx gfx(1280, 720);
  const Map map = generateMap(1, static_cast<int>(state.range(0)), GenOptions{});
  runThemeArt(state, map, test::mostWallsView(map, 200));
}
BENCHMARK(themeArtWallsFrame)->Arg(8)->Unit(benchmark::kMicrosecond);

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

// A fight at every cap, in one view: 64 players, 150 enemies and a boss,
// 600 bullets of every kind, two rooms on fire, an air raid on its way, and
// effects at 5000 particles, 256 rings, 96 texts and 48 bolts.
test::FakeSession busyFight() {
  test::FakeSession s(test::openFloor(48, 28));
  s.local = false;
  for (int i = 1; i <= 2; ++i) {
    Room r;
    r.x = 4 + 20 * (i - 1), r.y = 14, r.w = 16, r.h = 10;
    s.mapData.rooms.push_back(r);
    s.snap.roomHazards.push_back({1, static_cast<u8>(i), {(r.x + 8) * kTile, (r.y + 5) * kTile}, 1.5f, 20});
  }
  for (int i = 0; i < 64; ++i)
    s.addPlayer({180 + (i % 16) * 70.0f, 760 + (i / 16) * 60.0f}, -0.5f + 0.05f * i, static_cast<PlayerClass>(i % 3))
        .weapon = static_cast<u8>(i % 8);
  for (int i = 0; i < 150; ++i) {
    SnapEnemy& e = s.addEnemy(static_cast<EnemyKind>(i % 7), {150 + (i % 25) * 44.0f, 120 + (i / 25) * 72.0f}, 2.2f);
    e.hp = static_cast<u8>(40 + i);
    e.buffs = static_cast<u8>(i % 4 == 0 ? 0x13 : 0);
    e.flags |= i % 5 == 0 ? EnemyFlag::Telegraph : 0;
  }
  SnapEnemy& boss = s.addEnemy(EnemyKind::Boss, {1000, 560}, 2.6f);
  boss.variant = 1;
  boss.flags |= EnemyFlag::Enraged;
  for (int i = 0; i < 600; ++i) {
    SnapBullet b;
    b.id = static_cast<u16>(i + 1);
    b.kind = static_cast<u8>(i % 11);
    b.pos = {120 + (i % 40) * 28.0f, 100 + (i / 40) * 48.0f};
    b.vel = {400, -200 + (i % 7) * 60.0f};
    s.snap.bullets.push_back(b);
  }
  EnvEvent raid;
  raid.id = 3;
  raid.kind = EnvKind::Raid;
  raid.room = 1;
  raid.timer = 1;
  raid.duration = 4;
  raid.angle = 0.4f;
  s.snap.envEvents.push_back(raid);
  return s;
}

// Effects at their caps, none of them ending soon.
void fillEffects(Fx& fx, Vec2 centre) {
  for (int i = 0; fx.particles.size() < 5000; ++i)
    fx.explosion(centre + Vec2{(i % 9) * 90.0f - 400, (i % 5) * 70.0f - 160}, 70);
  for (Fx::Particle& p : fx.particles) p.life = p.maxLife = 1e6f;
  for (int i = 0; fx.rings.size() < 256; ++i) fx.ring(centre, 10, 200 + i, 1e6f, 0xffffe15c, 3);
  for (int i = 0; fx.texts.size() < 96; ++i) fx.text(centre + Vec2{i * 7.0f - 300, 0}, "123", 0xffffffff, 12, 1e6f);
  for (int i = 0; fx.bolts.size() < 48; ++i)
    fx.bolt(centre + Vec2{i * 20.0f - 480, -200}, centre + Vec2{i * 20.0f - 400, 200}, 0xffffe066, 1e6f);
  for (Fx::Ring& r : fx.rings) r.life = r.maxLife = 1e6f;
  for (u16 id = 1; id <= 150; ++id) fx.flashEnemy(id);
  fx.trauma = 0.3f;
}

void renderBusyFight(benchmark::State& state) {
  test::RecordingGfx gfx(1280, 720);
  test::FakeSession session = busyFight();
  Renderer renderer(art::makeArt);
  Fx fx;
  fillEffects(fx, {700, 450});
  fx.update(kDt);
  const std::vector<u8> visited;
  renderer.updateCamera(0, {700, 450}, {0, 0}, true);
  renderer.camera.zoom = 0.62f;  // the whole fight in view
  std::size_t vertices = 0;
  for (auto _ : state) {
    renderer.time += kDt;
    gfx.beginFrame();
    renderer.prepare(session, fx);
    renderer.draw(session, fx, visited);
    vertices = test::RecordingGfx::screen().count;
    benchmark::DoNotOptimize(vertices);
  }
  std::size_t players = 0, enemies = 0, bullets = 0;
  for (const SnapPlayer& p : session.snap.players) players += renderer.onScreen(p.pos, 0);
  for (const SnapEnemy& e : session.snap.enemies) enemies += renderer.onScreen(e.pos, 0);
  for (const SnapBullet& b : session.snap.bullets) bullets += renderer.onScreen(b.pos, 0);
  state.counters["players"] = static_cast<double>(players);
  state.counters["enemies"] = static_cast<double>(enemies);
  state.counters["bullets"] = static_cast<double>(bullets);
  state.counters["particles"] = static_cast<double>(fx.particles.size());
  state.counters["bolts"] = static_cast<double>(fx.bolts.size());
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(renderBusyFight)->Unit(benchmark::kMicrosecond);

// One step of the effects with every list at its cap.
void effectsUpdateAtCaps(benchmark::State& state) {
  Fx fx;
  fillEffects(fx, {700, 450});
  for (auto _ : state) {
    fx.trauma = 0.3f;
    fx.update(kDt);
    benchmark::DoNotOptimize(fx.shakeOffset);
  }
  state.counters["particles"] = static_cast<double>(fx.particles.size());
  state.counters["rings"] = static_cast<double>(fx.rings.size());
  state.counters["texts"] = static_cast<double>(fx.texts.size());
  state.counters["bolts"] = static_cast<double>(fx.bolts.size());
}
BENCHMARK(effectsUpdateAtCaps)->Unit(benchmark::kMicrosecond);

}  // namespace

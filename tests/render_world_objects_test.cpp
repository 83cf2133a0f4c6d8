// Enemy and boss figures, markers and pickups, hazards, mines, room hazards,
// bullets and environment events, drawn alone through the recording back
// end; and the flare's sunlight against the world's own rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "art/art.h"
#include "core/environment.h"
#include "core/mapgen.h"
#include "core/world.h"
#include "render/fx.h"
#include "render/render_internal.h"
#include "render/renderer.h"
#include "tests/alloc_counter.h"
#include "tests/recording_gfx.h"
#include "tests/render_scenes.h"
#include "tests/render_test_maps.h"

namespace zor {
namespace {

using test::RecordingGfx;

// Shorthand for the recording back end's screen pass; every helper below reads its vertices and
// draws, so each reflects only the frame drawn most recently.
const gpu::Pass& screen() { return RecordingGfx::screen(); }

// Packs red into the low byte and alpha into the top byte, the layout the tests compare against
// gfx::Color: r 0x10, g 0x20, b 0x30, a 0xff gives 0xff302010.
u32 colourOf(const gpu::Vertex& v) { return u32{v.r} | u32{v.g} << 8 | u32{v.b} << 16 | u32{v.a} << 24; }

// Counts vertices whose colour matches exactly, so a triangle adds three and a quad drawn as two
// triangles adds six; expected counts such as 8 * 6 are counts of quads.
int verticesOf(gfx::Color c) {
  int n = 0;
  for (u32 i = 0; i < screen().count; ++i) n += colourOf(screen().vertices[i]) == c;
  return n;
}

// Counts additive-blend draw runs, skipping runs with no vertices so an opened but empty run is
// not counted as a beam.
int additiveRuns() {
  int n = 0;
  for (const gpu::Draw& d : screen().draws) n += d.blend == static_cast<u8>(gpu::Blend::Additive) && d.count > 0;
  return n;
}

// One thing drawn alone under an unscaled camera: world = screen points.
class WorldObjects : public ::testing::Test {
 protected:
  RecordingGfx gfx{640, 480};
  // Tests may overwrite tiles in this map or replace it outright; each test gets a fresh copy from
  // the fixture.
  Map map = test::litAndDarkRooms();
  // Starts empty; tests push enemies, events, room hazards or viewer state into it before drawing.
  Snapshot snap;
  Fx fx;
  // Its glows list is appended to by the draw calls and not emptied by drawn(), so tests that
  // count glows clear it first.
  Renderer r;

  // Time is pinned at 1.25 so tests can recompute time-driven colours and positions, e.g. sin(3 *
  // 1.25) for the pulsing highlight.
  WorldObjects() {
    r.camera = {{0, 0}, {0, 0}, 1};
    r.time = 1.25f;
  }
  // Begins a frame, wraps the drawing in the camera, and returns the pass hash so identical looks
  // compare equal; the pass stays readable afterwards for counts and colours.
  template <class F>
  std::uint64_t drawn(F&& draw) {
    gfx.beginFrame();
    gfx::beginCamera(r.camera);
    draw();
    gfx::endCamera();
    return RecordingGfx::hash(screen());
  }
  // The look also depends on fx (hit flashes) and on snap (a healer's target), so both are passed
  // as the fixture holds them.
  std::uint64_t enemy(const SnapEnemy& e) {
    return drawn([&] { r.drawEnemy(e, map, snap, fx); });
  }
  // id 5 lets fx.flashEnemy(e.id) hit this figure; hp 255 reads as full health, since the overlay
  // cases show a full Scout has no bar and hp 254 does.
  static SnapEnemy make(EnemyKind kind, Vec2 pos = {300, 240}, float facing = 0.4f) {
    SnapEnemy e;
    e.id = 5;
    e.kind = static_cast<u8>(kind);
    e.pos = pos;
    e.facing = facing;
    e.hp = 255;
    e.flags = EnemyFlag::Awake;
    return e;
  }
};

// For kinds 0 to 7, a warping-in figure with shield, buffs, low hp and a flash still shows only
// its beam, adds no glows, keeps the same hash when its kind is raised by 8 and Telegraph and
// Enraged are set, and has an empty overlay.
TEST_F(WorldObjects, ASpawningEnemyDrawsOnlyItsBeamAndNoOverlay) {
  for (int kind = 0; kind < 8; ++kind) {
    SnapEnemy e = make(static_cast<EnemyKind>(kind));
    e.flags = EnemyFlag::Awake | EnemyFlag::WarpingIn;
    e.shield = 200;
    e.buffs = 0x3f;
    e.hp = 10;
    fx.flashEnemy(e.id);
    const std::uint64_t beam = enemy(e);
    ASSERT_GT(screen().count, 0u);
    // Only RGB is compared, so the beam may vary its alpha; every vertex must be the kind's
    // variant-0 colour or white.
    const u32 base = gfx::enemyColor(kind, 0) & 0xffffff;
    for (u32 i = 0; i < screen().count; ++i) {
      const u32 rgb = colourOf(screen().vertices[i]) & 0xffffff;
      ASSERT_TRUE(rgb == base || rgb == 0xffffff) << "only the beam's colours; kind " << kind;
    }
    EXPECT_TRUE(r.glows.empty());
    e.flags |= EnemyFlag::Telegraph | EnemyFlag::Enraged;
    e.kind = static_cast<u8>(kind + 8);
    EXPECT_EQ(enemy(e), beam) << "kind " << kind;
    drawn([&] { r.drawEnemyOverlay(e); });
    EXPECT_EQ(screen().count, 0u);
  }
}

// Among kinds 0 to 6, setting Telegraph alters the hash only for kinds 2, 3 and 6; glows are
// cleared so the list does not carry lights from one figure to the next.
TEST_F(WorldObjects, WindingUpChangesOnlyTheBomberTheLancerAndTheElite) {
  for (int kind = 0; kind < 7; ++kind) {
    SnapEnemy e = make(static_cast<EnemyKind>(kind));
    const std::uint64_t calm = enemy(e);
    r.glows.clear();
    e.flags |= EnemyFlag::Telegraph;
    const bool changes = kind == 2 || kind == 3 || kind == 6;
    EXPECT_EQ(enemy(e) != calm, changes) << "kind " << kind;
    r.glows.clear();
  }
}

// A sleeping Gunner's body is its colour scaled to 0.6, a flash adds opaque white, and a Tank's
// Armor-coloured aura appears only while awake.
TEST_F(WorldObjects, SleepingDimsAndAHitFlashesWhite) {
  const SnapEnemy awake = make(EnemyKind::Gunner);
  SnapEnemy asleep = awake;
  asleep.flags = 0;
  const std::uint64_t a = enemy(awake), b = enemy(asleep);
  EXPECT_NE(a, b);
  EXPECT_GT(verticesOf(gfx::scale(gfx::enemyColor(1, 0), 0.6f)), 0) << "the body at 0.6";
  fx.flashEnemy(awake.id);
  EXPECT_NE(enemy(awake), a);
  EXPECT_GT(verticesOf(0xffffffff), 0);
  SnapEnemy tank = make(EnemyKind::Tank);
  enemy(tank);
  EXPECT_GT(verticesOf(gfx::alpha(gfx::buffColor(2), 0.035f)), 0) << "an awake Tank's aura in the Armor colour";
  tank.flags = 0;
  enemy(tank);
  EXPECT_EQ(verticesOf(gfx::alpha(gfx::buffColor(2), 0.035f)), 0) << "no aura asleep";
}

// Facing 0 points along +x from x 300, so the telegraphed line's farthest additive vertex is at
// 300 + 1100 = 1400 on open floor.
TEST_F(WorldObjects, TheLancersSightLineEndsAtTheFirstWall) {
  SnapEnemy e = make(EnemyKind::Lancer, {300, 300}, 0);
  e.flags |= EnemyFlag::Telegraph;
  auto farthest = [&] {
    enemy(e);
    float x = 0;
    for (const gpu::Draw& d : screen().draws)
      if (d.blend == static_cast<u8>(gpu::Blend::Additive))
        for (u32 i = d.first; i < d.first + d.count; ++i) x = std::max(x, screen().vertices[i].x);
    return x;
  };
  EXPECT_NEAR(farthest(), 1400, 0.5f) << "1100 units over open floor";
  // A full column of wall at column 20 cuts the line at its left face; 20 tiles of 40 units puts
  // that face at x 800.
  for (int row = 0; row < map.height; ++row) map.tiles[map.index(20, row)] = Tile::Wall;
  EXPECT_NEAR(farthest(), 800, 0.5f) << "the wall face at column 20";
}

// The beam is drawn only when an enemy with the healTarget id is in snap.enemies: id 77 absent
// leaves the hash unchanged, and once the Tank with id 77 is added there is one additive run of 48
// wave-coloured vertices.
TEST_F(WorldObjects, AHealersBeamNeedsItsTargetInTheSnapshot) {
  SnapEnemy healer = make(EnemyKind::Healer);
  const std::uint64_t idle = enemy(healer);
  EXPECT_EQ(additiveRuns(), 0);
  healer.healTarget = 77;
  EXPECT_EQ(enemy(healer), idle) << "target not in the list";
  SnapEnemy tank = make(EnemyKind::Tank, {420, 260});
  tank.id = 77;
  snap.enemies.push_back(tank);
  enemy(healer);
  EXPECT_EQ(additiveRuns(), 1);
  EXPECT_EQ(verticesOf(gfx::alpha(0xffb5ff7d, 0.7f)), 8 * 6) << "eight wave segments";
}

// The pips orbit a centre 0.4 * 1.2 * 11 = 5.28 above the figure, at radius 1.6 * 1.2 * 11 + 12 =
// 33.12, spaced a third of a turn apart and turning at 2.6 rad/s; at t 1.25 pip 0 sits at angle
// 3.25.
TEST_F(WorldObjects, OverlayPipsSpreadEvenlyAndBarsShowWhereTheyShould) {
  const float t = r.time;
  SnapEnemy e = make(EnemyKind::Scout);
  e.buffs = 0x15;  // Fury, Armor, Regen
  const Vec2 c{e.pos.x, e.pos.y - 0.4f * 1.2f * 11};
  drawn([&] { r.drawEnemyOverlay(e); });
  for (int k = 0; k < 3; ++k) {
    const float a = 2.6f * t + 2 * kPi * k / 3;
    const Vec2 pip = c + Vec2{std::cos(a), std::sin(a)} * (1.6f * 1.2f * 11 + 12);
    EXPECT_GT(RecordingGfx::trianglesFrom(screen(), pip, gpu::Blend::Alpha), 0) << "pip " << k;
  }
  // The three buff colours account for exactly half the overlay's vertices.
  EXPECT_EQ(verticesOf(gfx::buffColor(0)) + verticesOf(gfx::buffColor(2)) + verticesOf(gfx::buffColor(4)),
            static_cast<int>(screen().count) / 2);

  struct Case {
    EnemyKind kind;
    u8 hp;
    bool bar;
  };
  // Full-health Scouts get no bar while a Scout at 254 does; Tanks and Elites show one even at
  // full health, and a Boss shows none even at hp 10.
  const Case cases[] = {{EnemyKind::Scout, 255, false}, {EnemyKind::Scout, 254, true},
                        {EnemyKind::Tank, 255, true},   {EnemyKind::Elite, 255, true},
                        {EnemyKind::Boss, 10, false}};
  for (const Case& k : cases) {
    SnapEnemy bar = make(k.kind);
    bar.hp = k.hp;
    drawn([&] { r.drawEnemyOverlay(bar); });
    EXPECT_EQ(screen().count > 0, k.bar) << idx(k.kind) << " hp " << int{k.hp};
  }
  SnapEnemy shield = make(EnemyKind::Scout);
  shield.shield = 0;
  drawn([&] { r.drawEnemyOverlay(shield); });
  EXPECT_EQ(screen().count, 0u) << "no arc without a shield";
}

// Variants 5 and 1 draw alike since 5 & 3 is 1, and variants 0 to 3 all differ; the Secret flag
// shrinks variant 3's drawn height to about 34/46 of normal.
TEST_F(WorldObjects, BossIndexTakesTheLowTwoBitsAndTheSecretBossIsSmaller) {
  auto boss = [&](u8 variant, u8 flags) {
    SnapEnemy e = make(EnemyKind::Boss);
    e.variant = variant;
    e.flags = EnemyFlag::Awake | flags;
    return enemy(e);
  };
  EXPECT_EQ(boss(5, 0), boss(1, 0)) << "variant 5 is the Hive Mother";
  EXPECT_NE(boss(5, 0), boss(0, 0));
  std::set<std::uint64_t> four;
  for (u8 v = 0; v < 4; ++v) four.insert(boss(v, 0));
  EXPECT_EQ(four.size(), 4u);

  auto height = [&](u8 flags) {
    boss(3, flags);
    float lo = 1e9f, hi = -1e9f;
    for (u32 i = 0; i < screen().count; ++i) {
      lo = std::min(lo, screen().vertices[i].y);
      hi = std::max(hi, screen().vertices[i].y);
    }
    return hi - lo;
  };
  EXPECT_NEAR(height(EnemyFlag::Secret) / height(0), 34.0f / 46, 0.02f);

  const std::uint64_t calm = boss(2, 0);
  EXPECT_NE(boss(2, EnemyFlag::Enraged), calm);
  // At t 1.25, fmod(1.6 * 1.25, 1) is 0, so the enraged ring is expected at its full alpha of 0.6.
  EXPECT_GT(verticesOf(gfx::alpha(0xff3030ff, 0.6f * (1 - std::fmod(1.6f * r.time, 1.0f)))), 0) << "the ring";
  // The enraged tint comes before the sleep dimming.
  SnapEnemy sleeping = make(EnemyKind::Boss);
  sleeping.variant = 2;
  sleeping.flags = EnemyFlag::Enraged;
  enemy(sleeping);
  // At t 1.25, sin(12.5) is about -0.066, so the red mix weight is about 0.333; the hull shade
  // then applies 0.55 and the sleep dimming 0.65 on top.
  const gfx::Color tinted = gfx::mix(gfx::enemyColor(7, 2), 0xff2a2aff, 0.35f + 0.25f * std::sin(10 * r.time));
  EXPECT_GT(verticesOf(gfx::scale(gfx::scale(tinted, 0.55f), 0.65f)), 0) << "the hull's mid shade";
}

// Markers: map furniture around a viewer.
class Markers : public WorldObjects {
 protected:
  // A live viewer at (100, 100) with 10 of 50 shield is near the outlets and closets placed by the
  // tests, so charging and highlights can show.
  Markers() {
    snap.self.alive = true;
    snap.self.move.pos = {100, 100};
    snap.self.shield = 10;
    snap.self.maxShield = 50;
  }
};

// Checkpoints up to and including the index count as reached, so indices 0, 1 and 2 light one, two
// and three markers and leave two, one and zero grey; index 9 lights all three and, being no
// marker's index, adds no glow.
TEST_F(Markers, ASavePointIndexPastThemAllMarksAllReachedAndNoneCurrent) {
  for (float x : {100.0f, 250.0f, 400.0f}) map.checkpoints.push_back({{x, 300}, 0});
  const gfx::Color reached = gfx::alpha(0xffd2ff4d, 0.9f), grey = gfx::alpha(0xff80665a, 0.5f);
  int lit[4], dim[4], glows[4];
  const u8 indices[4] = {0, 1, 2, 9};
  for (int i = 0; i < 4; ++i) {
    snap.checkpoint = indices[i];
    r.glows.clear();
    drawn([&] { r.drawMarkers(map, snap); });
    lit[i] = verticesOf(reached);
    dim[i] = verticesOf(grey);
    glows[i] = static_cast<int>(r.glows.size());
  }
  EXPECT_GT(lit[0], 0);
  EXPECT_EQ(lit[1], 2 * lit[0]);
  EXPECT_EQ(lit[2], 3 * lit[0]);
  EXPECT_EQ(lit[3], 3 * lit[0]) << "all reached";
  EXPECT_EQ(dim[0], 2 * dim[1]);
  EXPECT_EQ(dim[2] + dim[3], 0);
  EXPECT_EQ(glows[0] + glows[1] + glows[2], 3) << "the current one glows";
  EXPECT_EQ(glows[3], 0) << "none current";
}

// closetsSpent is a 32-bit mask with every bit set, so closets 0 to 31 read as spent; closets 32
// and 33 fall outside it and stay closed, two doors each at six vertices.
TEST_F(Markers, ClosetsFromThirtyTwoOnStayClosed) {
  for (int i = 0; i < 34; ++i) map.closets.push_back({{60.0f + 15 * i, 300}, 0});
  snap.closetsSpent = 0xffffffffu;
  drawn([&] { r.drawMarkers(map, snap); });
  EXPECT_EQ(r.glows.size(), 2u) << "only closets 32 and 33 have lamps";
  EXPECT_EQ(verticesOf(0xff38628a), 2 * 2 * 6) << "two closed pairs of doors";
}

// The outlet sits 20 units from the viewer; at t 1.25 the highlight alpha is 0.6 + 0.4 * (0.5 +
// 0.5 * sin(3.75)), about 0.686.
TEST_F(Markers, ADeadViewerGetsNoBeamAndNoHighlight) {
  map.outlets.push_back({{120, 100}, 0});
  map.closets.push_back({{80, 120}, 0});
  map.hasTerminal = true;
  map.terminal = {100, 160};
  const gfx::Color highlight = gfx::alpha(0xff4de1ff, 0.6f + 0.4f * (0.5f + 0.5f * std::sin(3 * r.time)));
  drawn([&] { r.drawMarkers(map, snap); });
  EXPECT_EQ(additiveRuns(), 1) << "the charging beam";
  EXPECT_GT(verticesOf(highlight), 0);
  EXPECT_GT(verticesOf(gfx::alpha(0xff6ad7ff, 0.4f)), 0) << "the terminal's bright ring";
  snap.self.alive = false;
  drawn([&] { r.drawMarkers(map, snap); });
  EXPECT_EQ(additiveRuns(), 0);
  EXPECT_EQ(verticesOf(highlight), 0);
  EXPECT_EQ(verticesOf(gfx::alpha(0xff6ad7ff, 0.4f)), 0);
  snap.self.alive = true;
  // With shield at its maximum of 50 the outlet has nothing to charge, so only its reach ring
  // remains.
  snap.self.shield = 50;
  drawn([&] { r.drawMarkers(map, snap); });
  EXPECT_EQ(additiveRuns(), 0) << "a full shield charges nothing";
  EXPECT_GT(verticesOf(gfx::alpha(0xffffe15c, 0.45f)), 0) << "but the ring shows reach";
}

TEST_F(Markers, PickupsDrawByKindCountAndViewer) {
  // The default viewer at (1000, 1000) is far from the pickup at (200, 200), so no label is drawn
  // unless a test moves it.
  auto pickup = [&](PickupKind kind, u8 sub, u8 viewerClass = 0, Vec2 viewer = {1000, 1000}, u16 item = 0) {
    SnapPickup p;
    p.id = 4;
    p.kind = static_cast<u8>(kind);
    p.sub = sub;
    p.item = item;
    p.pos = {200, 200};
    return drawn([&] { r.drawPickup(p, viewer, viewerClass); });
  };
  // Coins: two at sub 3, three at 4 and at 11, four from 12.
  const int glint[4] = {(pickup(PickupKind::Coins, 3), verticesOf(0xffc2f4ff)),
                        (pickup(PickupKind::Coins, 4), verticesOf(0xffc2f4ff)),
                        (pickup(PickupKind::Coins, 11), verticesOf(0xffc2f4ff)),
                        (pickup(PickupKind::Coins, 12), verticesOf(0xffc2f4ff))};
  // Glint counts stand in the ratio 2 : 3 : 3 : 4 for sub 3, 4, 11 and 12.
  EXPECT_EQ(glint[0] * 3, glint[1] * 2);
  EXPECT_EQ(glint[1], glint[2]);
  EXPECT_EQ(glint[0] * 2, glint[3]);
  // Class weapons show as the viewer's own; the others look the same to all.
  for (u8 sub : {4, 6, 7}) {
    // Subs 4, 6 and 7 look different to classes 0, 1 and 2, and each, seen by class 2, matches sub
    // 6 seen by class 5.
    std::set<std::uint64_t> looks;
    for (u8 cls = 0; cls < 3; ++cls) looks.insert(pickup(PickupKind::Weapon, sub, cls));
    EXPECT_EQ(looks.size(), 3u) << int{sub};
    EXPECT_EQ(pickup(PickupKind::Weapon, sub, 2), pickup(PickupKind::Weapon, 6, 5)) << "class 5 is a HEALER";
  }
  // Subs 0, 1, 2, 3, 5 and 11 look the same to classes 0 and 1.
  for (u8 sub : {0, 1, 2, 3, 5, 8 + 3})
    EXPECT_EQ(pickup(PickupKind::Weapon, sub, 0), pickup(PickupKind::Weapon, sub, 1)) << int{sub};
  // Kinds past the skill orb draw as an upgrade.
  EXPECT_EQ(pickup(static_cast<PickupKind>(10), 2), pickup(PickupKind::Upgrade, 2));
  // Kind 200 with sub 7 draws the same as an Upgrade with sub 2.
  EXPECT_EQ(pickup(static_cast<PickupKind>(200), 7), pickup(PickupKind::Upgrade, 2));
  // The label shows within 110 units, not at exactly 110.
  const std::uint64_t far = pickup(PickupKind::Food, 0);
  // A viewer at (310, 200) is exactly 110 from the pickup and sees the far look; at 309.9 the
  // label appears.
  EXPECT_EQ(pickup(PickupKind::Food, 0, 0, {310, 200}), far);
  EXPECT_NE(pickup(PickupKind::Food, 0, 0, {309.9f, 200}), far);
  // A taken orb is grey and has no motes.
  const std::uint64_t open = pickup(PickupKind::SkillOrb, 1);
  const u32 openCount = screen().count;
  // A non-zero item marks the orb as taken: it draws fewer vertices and includes the grey colour.
  EXPECT_NE(pickup(PickupKind::SkillOrb, 1, 0, {1000, 1000}, 1), open);
  EXPECT_LT(screen().count, openCount);
  EXPECT_GT(verticesOf(gfx::alpha(0xff78645a, 0.3f)), 0);
}

// Hazards, mines, room hazards and bullets.
TEST_F(WorldObjects, HazardProgressRunsFromTheFuseToTheBlast) {
  // A fuse total of 0 is treated as 0.01; a fuse at or above the total reads as progress 0, and
  // one at or below zero as progress 1.
  auto hazard = [&](u8 kind, float fuse, float total) {
    SnapHazard h;
    h.kind = kind;
    h.pos = {300, 240};
    h.radius = 90;
    h.fuse = fuse;
    h.fuseTotal = total;
    return drawn([&] { r.drawHazard(h); });
  };
  for (u8 kind : {0, 1, 2, 7}) {
    EXPECT_EQ(hazard(kind, 0.005f, 0), hazard(kind, 0.005f, 0.01f)) << "a duration of 0 counts as 0.01";
    EXPECT_EQ(hazard(kind, 5, 2), hazard(kind, 2, 2)) << "progress 0";
    EXPECT_EQ(hazard(kind, -1, 2), hazard(kind, 0, 2)) << "progress 1";
  }
  // Kind 3 draws the same as kind 0, while kind 1 draws more than 24 quads' worth of vertices.
  EXPECT_EQ(hazard(3, 1, 2), hazard(0, 1, 2)) << "kinds other than 1 and 2 are blast markers";
  hazard(1, 1, 2);
  EXPECT_GT(screen().count, 24u * 6) << "the drain's streaks and its label";
}

// With the second argument true an untriggered mine draws nothing at all; with it false, or once
// triggered, it draws.
TEST_F(WorldObjects, AnUntriggeredMineHasNoRing) {
  SnapMine m;
  m.number = 3;
  m.pos = {200, 200};
  drawn([&] { r.drawMine(m, true); });
  EXPECT_EQ(screen().count, 0u);
  drawn([&] { r.drawMine(m, false); });
  EXPECT_GT(screen().count, 0u);
  m.triggered = true;
  drawn([&] { r.drawMine(m, true); });
  EXPECT_GT(screen().count, 0u);
}

// Kinds 0 to 10 all look different, and kind is taken modulo 11, so 11 matches 0 and 21 matches
// 10.
TEST_F(WorldObjects, BulletKindsWrapAtEleven) {
  auto bullet = [&](u8 kind, Vec2 vel = {300, 100}) {
    SnapBullet b;
    b.kind = kind;
    b.pos = {200, 200};
    b.vel = vel;
    return drawn([&] { r.drawBullet(b); });
  };
  std::set<std::uint64_t> looks;
  for (u8 k = 0; k < 11; ++k) looks.insert(bullet(k));
  EXPECT_EQ(looks.size(), 11u);
  EXPECT_EQ(bullet(11), bullet(0)) << "kind 11 is a RifleRound";
  EXPECT_EQ(bullet(21), bullet(10));
  // At zero velocity kind 8 still draws its circles, while kind 2, whose length comes from the
  // velocity, draws nothing.
  bullet(8, {0, 0});
  EXPECT_GT(screen().count, 0u) << "a still orb keeps its circles";
  bullet(2, {0, 0});
  EXPECT_EQ(screen().count, 0u) << "a still streak has no length";
}

// A room of floor with walls, a pit and water inside, and cells around it.
TEST_F(WorldObjects, RoomHazardsStayInsideTheirRoomOnFloorAndWater) {
  // A 16 by 12 all-floor map with one room covering columns 3 to 10 and rows 2 to 8, plus a wall,
  // pit, water and void cell inside it.
  Map m;
  m.resize(16, 12);
  std::fill(m.tiles.begin(), m.tiles.end(), Tile::Floor);
  Room room;
  room.x = 3, room.y = 2, room.w = 8, room.h = 7;
  m.rooms = {room};
  m.tiles[m.index(5, 4)] = Tile::Wall;
  m.tiles[m.index(7, 5)] = Tile::Pit;
  m.tiles[m.index(8, 6)] = Tile::Water;
  m.tiles[m.index(4, 7)] = Tile::Void;
  map = m;
  // Accepts points inside the room's rectangle, 120 to 440 by 80 to 360 at 40 units a tile, with
  // 0.01 of slack; it rejects the interiors of the wall, pit and void cells but allows their
  // edges, and allows the water cell.
  auto within = [&](Vec2 p) {
    if (p.x < 3 * 40 - 0.01f || p.x > 11 * 40 + 0.01f || p.y < 2 * 40 - 0.01f || p.y > 9 * 40 + 0.01f) return false;
    for (auto [c, rr] : {std::pair{5, 4}, {7, 5}, {4, 7}})
      if (p.x > c * 40 + 0.01f && p.x < c * 40 + 39.99f && p.y > rr * 40 + 0.01f && p.y < rr * 40 + 39.99f)
        return false;
    return true;
  };
  for (u8 kind : {1, 2}) {
    // The entries appear to read kind, room index, position, elapsed and duration, so this hazard
    // has run 3 of its 20 seconds in room 0.
    snap.roomHazards = {{kind, 0, {280, 200}, 3, 20}};
    drawn([&] { r.drawRoomHazards(map, snap, false); });
    ASSERT_GT(screen().count, 0u);
    for (u32 i = 0; i < screen().count; ++i)
      ASSERT_TRUE(within({screen().vertices[i].x, screen().vertices[i].y}))
          << "kind " << int{kind} << " at " << screen().vertices[i].x << "," << screen().vertices[i].y;
    drawn([&] { r.drawRoomHazards(map, snap, true); });
    EXPECT_GT(screen().count, 0u);
  }
  // Fire's glows sit on the cells it fills: the water, not the wall or pit.
  snap.roomHazards = {{1, 0, {280, 200}, 3, 20}};
  drawn([&] { r.drawRoomHazards(map, snap, true); });
  // The water cell's centre (340, 260) gets fire glows; the wall at (220, 180), the pit at (300,
  // 220) and (60, 220) outside the room get none.
  EXPECT_GT(RecordingGfx::trianglesFrom(screen(), {8 * 40 + 20, 6 * 40 + 20}, gpu::Blend::Alpha), 0);
  EXPECT_EQ(RecordingGfx::trianglesFrom(screen(), {5 * 40 + 20, 4 * 40 + 20}, gpu::Blend::Alpha), 0);
  EXPECT_EQ(RecordingGfx::trianglesFrom(screen(), {7 * 40 + 20, 5 * 40 + 20}, gpu::Blend::Alpha), 0);
  EXPECT_EQ(RecordingGfx::trianglesFrom(screen(), {1 * 40 + 20, 5 * 40 + 20}, gpu::Blend::Alpha), 0);

  // Invisible when it has just started or has run its time; no room, nothing.
  for (const auto& [elapsed, layer] : {std::pair{0.0f, false}, {0.0f, true}, {20.0f, false}, {25.0f, true}}) {
    snap.roomHazards = {{1, 0, {280, 200}, elapsed, 20}};
    const bool above = layer;  // a lambda cannot capture a structured binding before C++20 in every compiler
    drawn([&] { r.drawRoomHazards(map, snap, above); });
    ASSERT_GT(screen().count, 0u);
    for (u32 i = 0; i < screen().count; ++i) ASSERT_EQ(screen().vertices[i].a, 0) << elapsed;
  }
  // Room 1 and room 200 are not among the map's single room, so neither hazard draws anything.
  snap.roomHazards = {{1, 1, {280, 200}, 3, 20}, {2, 200, {280, 200}, 3, 20}};
  drawn([&] { r.drawRoomHazards(map, snap, true); });
  EXPECT_EQ(screen().count, 0u);
}

// Environment events.
class Events : public WorldObjects {
 protected:
  // Draws the below and above layers and folds both hashes together with their summed vertex count
  // shifted up 40 bits, so events differing in either layer or in size give different values.
  std::uint64_t both(const EnvEvent& e) {
    snap.envEvents = {e};
    const std::uint64_t below = drawn([&] { r.drawEnvironment(map, snap, false); });
    const u32 n = screen().count;
    return drawn([&] { r.drawEnvironment(map, snap, true); }) ^ below ^ (n + 0ull + screen().count) << 40;
  }
  // A fixed id of 12 keeps the event's envRand draws the same from run to run.
  static EnvEvent event(EnvKind kind, u8 stage, float timer, float duration) {
    EnvEvent e;
    e.id = 12;
    e.kind = kind;
    e.stage = stage;
    e.room = 0;
    e.pos = {300, 240};
    e.angle = 0.3f;
    e.timer = timer;
    e.duration = duration;
    return e;
  }
  // Serves as the empty baseline, since a Wheel draws nothing in either layer.
  std::uint64_t nothing() {
    snap.envEvents.clear();
    return both(event(EnvKind::Wheel, 0, 1, 1));
  }
};

// envRand depends only on id and index; three values are pinned, and 200 draws for id 3 all stay
// within 0 to 1.
TEST_F(Events, EnvRandIsFixedPerIdAndIndex) {
  EXPECT_FLOAT_EQ(envRand(0, 0), 0.39682612f);
  EXPECT_FLOAT_EQ(envRand(12, 7), 0.33078508f);
  EXPECT_FLOAT_EQ(envRand(65535, 100), 0.98211643f);
  for (u32 k = 0; k < 200; ++k) {
    EXPECT_GE(envRand(3, k), 0);
    EXPECT_LE(envRand(3, k), 1);
  }
}

// A Raid on room -1, 2 or 300 draws nothing in either stage, while the same Raid on room 0 does.
TEST_F(Events, ARaidOnNoRoomAndTheWheelDrawNothing) {
  const std::uint64_t empty = nothing();
  for (int room : {-1, 2, 300})
    for (u8 stage : {0, 1}) {
      EnvEvent e = event(EnvKind::Raid, stage, 0.5f, 4);
      e.room = static_cast<i16>(room);
      EXPECT_EQ(both(e), empty) << room;
    }
  for (u8 stage : {0, 1}) EXPECT_EQ(both(event(EnvKind::Wheel, stage, 1, 3)), empty);
  EXPECT_EQ(both(event(EnvKind::None, 1, 1, 3)), empty);
  EXPECT_NE(both(event(EnvKind::Raid, 0, 0.5f, 4)), empty);
}

// Each case records whether the kind and stage draw anything below the figures and above them.
TEST_F(Events, EveryKindAndStageDrawsItsLayers) {
  struct Case {
    EnvKind kind;
    u8 stage;
    bool below, above;
  };
  const Case cases[] = {{EnvKind::Raid, 0, true, true},    {EnvKind::Raid, 1, false, true},
                        {EnvKind::Meteor, 0, true, true},  {EnvKind::Meteor, 1, true, false},
                        {EnvKind::Portal, 0, true, false}, {EnvKind::Portal, 1, true, false},
                        {EnvKind::Flare, 0, false, true},  {EnvKind::Flare, 1, false, true},
                        {EnvKind::Breach, 0, true, false}, {EnvKind::Breach, 1, true, true}};
  for (const Case& c : cases) {
    snap.envEvents = {event(c.kind, c.stage, 0.5f, 4)};  // p = 0.875: past the jets' start
    drawn([&] { r.drawEnvironment(map, snap, false); });
    EXPECT_EQ(screen().count > 0, c.below) << idx(c.kind) << " stage " << int{c.stage};
    drawn([&] { r.drawEnvironment(map, snap, true); });
    EXPECT_EQ(screen().count > 0, c.above) << idx(c.kind) << " stage " << int{c.stage};
  }
}

// A duration of 0 draws as 0.01, and a negative timer draws as 0, for every drawn kind.
TEST_F(Events, StageProgressTreatsZeroDurationAndNegativeTimers) {
  for (EnvKind kind : {EnvKind::Raid, EnvKind::Meteor, EnvKind::Portal, EnvKind::Flare, EnvKind::Breach}) {
    EXPECT_EQ(both(event(kind, 0, 0.005f, 0)), both(event(kind, 0, 0.005f, 0.01f))) << idx(kind);
    EXPECT_EQ(both(event(kind, 0, -2, 3)), both(event(kind, 0, 0, 3))) << idx(kind);
  }
  // A portal opens from nothing to 42 units; with 0.3 s left it is half that.
  auto hole = [&](u8 stage, float timer, float duration) {
    snap.envEvents = {event(EnvKind::Portal, stage, timer, duration)};
    drawn([&] { r.drawEnvironment(map, snap, false); });
    float hi = 0;
    for (u32 i = 0; i < screen().count; ++i)
      if (colourOf(screen().vertices[i]) == 0xff18060a) hi = std::max(hi, screen().vertices[i].x - 300);
    return hi;
  };
  EXPECT_EQ(hole(0, 0.9f, 0.9f), 0);
  EXPECT_NEAR(hole(0, 0, 0.9f), 42, 0.01f);
  EXPECT_NEAR(hole(1, 0.3f, 9), 21, 0.01f);
}

// With no theme set, nothing bubbles; under the Reef theme of level 8 both the living player and
// the enemy emit bubbles in the above layer only, and a dead player emits none.
TEST_F(Events, BubblesRiseOnlyOnTheReefFromTheLiving) {
  SnapPlayer p;
  p.id = 1;
  p.pos = {300, 300};
  p.flags = PlayerFlag::Alive;
  snap.players = {p};
  snap.enemies = {make(EnemyKind::Scout, {200, 300})};
  const std::uint64_t dry = drawn([&] { r.drawEnvironment(map, snap, true); });
  EXPECT_EQ(screen().count, 0u) << "the Complex has no bubbles";
  r.theme = themeForLevel(8);
  ASSERT_EQ(r.theme->id, ThemeId::Reef);
  EXPECT_NE(drawn([&] { r.drawEnvironment(map, snap, true); }), dry);
  const u32 all = screen().count;
  snap.players[0].flags = 0;
  drawn([&] { r.drawEnvironment(map, snap, true); });
  EXPECT_LT(screen().count, all) << "the dead breathe none";
  EXPECT_GT(screen().count, 0u) << "the enemy's bubble";
  drawn([&] { r.drawEnvironment(map, snap, false); });
  EXPECT_EQ(screen().count, 0u);
}

// The flare lights exactly the rooms the world burns: on generated maps of
// every theme, with the whole map in view, the rooms filled in sunlight are
// the rooms whose centre the world counts as exposed.
TEST(FlareExposure, TheSunlitRoomsAreTheWorldsExposedRooms) {
  // For three seeds and levels 1 to 10, builds each world, draws a flare's above layer with the
  // whole map in view, and compares the sunlit rooms with the world's exposure test.
  RecordingGfx gfx(640, 480);
  int exposed = 0, shaded = 0;
  for (u32 seed : {1u, 7u, 2024u}) {
    for (int level = 1; level <= 10; ++level) {
      WorldConfig config;
      config.seed = seed;
      config.startLevel = level;
      const World world(config);
      const Map& map = world.map;
      Renderer r;
      // Fits the whole map on screen: a map 3200 units wide and 2400 high gives min(0.2, 0.2) =
      // 0.2.
      const float zoom = std::min(640.0f / (map.width * kTile), 480.0f / (map.height * kTile));
      // Puts the map's centre at the screen's centre (320, 240).
      r.camera = {{320, 240}, {map.width * kTile / 2, map.height * kTile / 2}, zoom};
      r.time = 0;  // sunlight alpha 0.16
      Snapshot snap;
      EnvEvent flare;
      flare.kind = EnvKind::Flare;
      // Stage 1, halfway through its 8 seconds.
      flare.stage = 1;
      flare.timer = 4;
      flare.duration = 8;
      snap.envEvents = {flare};
      gfx.beginFrame();
      gfx::beginCamera(r.camera);
      r.drawEnvironment(map, snap, true);
      gfx::endCamera();
      // Each sunlit room leaves two triangles spanning its rectangle.
      std::vector<gfx::RectF> lit;
      const gfx::Color sun = gfx::alpha(0xff47b3ff, 0.16f);
      const gpu::Pass& p = RecordingGfx::screen();
      // Walks the vertices as triangles and keeps the bounding box of each sun-coloured one;
      // either half of a rectangle split on its diagonal spans the whole rectangle.
      for (u32 i = 0; i + 2 < p.count; i += 3) {
        if (colourOf(p.vertices[i]) != sun) continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (u32 k = i; k < i + 3; ++k) {
          x0 = std::min(x0, p.vertices[k].x), x1 = std::max(x1, p.vertices[k].x);
          y0 = std::min(y0, p.vertices[k].y), y1 = std::max(y1, p.vertices[k].y);
        }
        lit.push_back({x0, y0, x1 - x0, y1 - y0});
      }
      for (std::size_t i = 0; i < map.rooms.size(); ++i) {
        const Room& room = map.rooms[i];
        const Vec2 a = RecordingGfx::toScreen(r.camera, {room.x * kTile, room.y * kTile});
        const Vec2 b = RecordingGfx::toScreen(r.camera, {(room.x + room.w) * kTile, (room.y + room.h) * kTile});
        // A room counts as sunlit if any box matches its screen rectangle to within 0.02 on every
        // edge.
        const bool sunlit = std::any_of(lit.begin(), lit.end(), [&](const gfx::RectF& q) {
          return std::fabs(q.x - a.x) < 0.02f && std::fabs(q.y - a.y) < 0.02f && std::fabs(q.x + q.w - b.x) < 0.02f &&
                 std::fabs(q.y + q.h - b.y) < 0.02f;
        });
        const Vec2 centre{(room.x + room.w * 0.5f) * kTile, (room.y + room.h * 0.5f) * kTile};
        // The room's centre must resolve back to room i, or the exposure check would be about
        // another room.
        ASSERT_EQ(map.roomAt(centre), static_cast<int>(i)) << "seed " << seed << " level " << level;
        EXPECT_EQ(sunlit, world.exposedToSun(centre)) << "seed " << seed << " level " << level << " room " << i;
        // openToSky on the room index must give the same answer as the world's check on its
        // centre.
        EXPECT_EQ(openToSky(map, static_cast<int>(i)), world.exposedToSun(centre));
        (sunlit ? exposed : shaded) += 1;
      }
      // Indices outside the room list, -1 and one past the end, are never open to the sky.
      EXPECT_FALSE(openToSky(map, -1));
      EXPECT_FALSE(openToSky(map, static_cast<int>(map.rooms.size())));
    }
  }
  // Each outcome must occur more than 30 times over the 30 maps, so neither answer is checked only
  // vacuously.
  EXPECT_GT(exposed, 30);
  EXPECT_GT(shaded, 30);
}

// Once the lists have grown, frames full of figures, effects, markers,
// hazards and events allocate nothing, and neither does stepping the effects.
TEST(SteadyFrames, BusyScenesAllocateNothing) {
  // Each scene gets a fresh back end and renderer; three frames with effect updates let its lists
  // grow before one more frame and update are counted.
  for (const char* name : {"busy", "pickups", "hazards", "events", "enemies", "bosses"}) {
    RecordingGfx gfx(1280, 720);
    test::SceneFrame frame;
    Renderer renderer(art::makeArt);
    test::findScene(name)->build(frame, renderer);
    for (int i = 0; i < 3; ++i) {
      gfx.beginFrame();
      test::drawScene(renderer, frame);
      frame.fx.update(kDt);
      frame.time += kDt;
    }
    // Counting runs only between these two calls, so the warm-up frames' allocations are excluded.
    test::countAllocations(true);
    gfx.beginFrame();
    test::drawScene(renderer, frame);
    frame.fx.update(kDt);
    test::countAllocations(false);
    EXPECT_EQ(test::allocationsCounted(), 0) << name;
  }
}

}  // namespace
}  // namespace zor

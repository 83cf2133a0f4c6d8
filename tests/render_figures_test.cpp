// Player figures through the recording back end: the icon tables and
// icons, the walk animation, the rig's legs, the weapon models, the figures
// with their gear, the portrait, auras, tags and bars, and golden hashes of
// single figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "render/fx.h"
#include "render/icons.h"
#include "render/render_internal.h"
#include "render/renderer.h"
#include "tests/fake_session.h"
#include "tests/recording_gfx.h"
#include "tests/render_test_maps.h"

namespace zor {
namespace {

using test::FakeSession;
using test::RecordingGfx;

// Every helper below reads what was last recorded through this pass, so a check is only meaningful
// after a draw into the current frame.
const gpu::Pass& screen() { return RecordingGfx::screen(); }

// What one call drew into a fresh frame.
template <class F>
std::uint64_t drawnHash(F&& draw) {
  // Starting a fresh frame first keeps earlier draws out of the hash, so two calls with equal
  // hashes drew the same thing.
  gfx::beginFrame();
  draw();
  return RecordingGfx::hash(screen());
}

// Packs the vertex bytes with red lowest and alpha highest, the layout of gfx::Color constants: a
// vertex with r 0x3d, g 0x6f, b 0xe6, a 0xff gives 0xffe66f3d.
u32 colourOf(const gpu::Vertex& v) { return u32{v.r} | u32{v.g} << 8 | u32{v.b} << 16 | u32{v.a} << 24; }

// A linear scan that needs an exact match including alpha, so a faded or scaled copy of a colour
// does not count as that colour.
bool drewColour(gfx::Color c) {
  const gpu::Pass& p = screen();
  for (u32 i = 0; i < p.count; ++i)
    if (colourOf(p.vertices[i]) == c) return true;
  return false;
}

// The level is narrowed to u8, so values outside 0..255 wrap; every field not set here keeps the
// GearItem default.
GearItem piece(GearSlot slot, Rarity rarity, PlayerClass role, int level) {
  GearItem g;
  g.slot = slot;
  g.rarity = rarity;
  g.role = role;
  g.level = static_cast<u8>(level);
  return g;
}

TEST(Icons, GearLookOfFixedCodes) {
  struct Case {
    u16 code;
    gfx::Color shade, accent;
    int pattern, tier;
    u8 role;
  };
  // Shades and accents come from 0xRRGGBB tables: red lands in the low byte.
  const Case cases[] = {
      {681, 0xffe66f3d, 0xff5ac2e8, 3, 1, 1},   // Quality TANK vest, level 5: 0x3d6fe6, gold
      {7504, 0xffe88ba9, 0xff4f4139, 3, 2, 2},  // Epic HEALER headgear, level 10: 0xa98be8, dark steel
      {132, 0xff4ac286, 0xffeee4dc, 1, 0, 0},   // Basic DPS boots, level 1: 0x86c24a, silver
      {2563, 0xff4ac286, 0xffeee4dc, 0, 0, 0},  // issued Basic pants, level 4
  };
  for (const Case& c : cases) {
    // Each code goes through unpack before gearLook, so these cases check the packed layout and
    // the look tables together.
    const GearLook look = gearLook(GearItem::unpack(c.code));
    EXPECT_TRUE(look.worn) << c.code;
    EXPECT_EQ(look.shade, c.shade) << c.code;
    EXPECT_EQ(look.accent, c.accent) << c.code;
    EXPECT_EQ(look.pattern, c.pattern) << c.code;
    EXPECT_EQ(look.tier, c.tier) << c.code;
    EXPECT_EQ(look.role, c.role) << c.code;
  }
  // A default GearItem is not worn, and every look field stays zero.
  const GearLook none = gearLook(GearItem{});
  EXPECT_FALSE(none.worn);
  EXPECT_EQ(std::tie(none.shade, none.accent, none.pattern, none.tier, none.role),
            std::make_tuple(gfx::Color{0}, gfx::Color{0}, 0, 0, u8{0}));
  // Tier is not rarity alone: this Basic vest at level 8 reaches tier 1, while the Basic boots at
  // level 1 and pants at level 4 above stay at tier 0.
  EXPECT_EQ(gearLook(piece(GearSlot::Vest, Rarity::Basic, PlayerClass::Dps, 8)).tier, 1);
}

TEST(Icons, ColoursClampTheirIndexAndLabelsReadAsShown) {
  // An index below the table reads as its first entry and one above reads as its last; the
  // out-of-range bag rarity 9 gets that same last colour.
  EXPECT_EQ(rarityColor(-1), 0xff6edb4du);
  EXPECT_EQ(rarityColor(7), 0xffff7bc0u);
  EXPECT_EQ(bagColor(static_cast<BagRarity>(9)), 0xffff7bc0u);
  EXPECT_EQ(bagColor(BagRarity::Common), 0xffbdafa7u);
  EXPECT_EQ(itemColor(Item::of(piece(GearSlot::Boots, Rarity::Quality, PlayerClass::Tank, 3))), 0xffffa34du);
  EXPECT_EQ(itemColor(Item::of(BagItem{8, BagRarity::Uncommon})), 0xff6edb4du);
  EXPECT_EQ(itemColor(Item::of(Consumable::ShieldCell, 2)), 0xffffe15cu);
  EXPECT_EQ(itemColor(Item::of(Consumable::FieldRation, 2)), 0xff47b5ffu);
  // An Item holding nothing still gets a colour of its own rather than one of the rarity colours.
  EXPECT_EQ(itemColor(Item{}), 0xffad978au);

  // Gear labels end in two spaces and the level, bags in the slot count, consumables in the count
  // after an x.
  EXPECT_EQ(itemLabel(Item::of(GearItem::unpack(681))), "Bulwark Plate  L5");
  EXPECT_EQ(itemLabel(Item::of(BagItem{10, BagRarity::Rare})), "Rare Field Pack  (10 slots)");
  EXPECT_EQ(itemLabel(Item::of(Consumable::ShieldCell, 3)), "Shield cell  x3");
  EXPECT_EQ(itemLabel(Item{}), "");
}

TEST(Icons, NothingToShowDrawsNothing) {
  RecordingGfx gfx(800, 600);
  const Vec2 c{100, 100};
  struct Case {
    const char* what;
    // A plain function pointer, so every lambda in the table must be captureless and takes the
    // position as its argument.
    void (*draw)(Vec2);
  };
  const Case cases[] = {
      {"an empty gear piece", [](Vec2 at) { drawGearIcon(at, 40, GearItem{}); }},
      {"an empty item", [](Vec2 at) { drawItemIcon(at, 40, Item{}); }},
      {"a bag of 5 slots",
       [](Vec2 at) {
         drawBagIcon(at, 40, BagItem{5, BagRarity::Rare});
       }},
      {"a bag of 18 slots",
       [](Vec2 at) {
         drawBagIcon(at, 40, BagItem{18, BagRarity::Rare});
       }},
      {"a bag of rarity 4",
       [](Vec2 at) {
         drawBagIcon(at, 40, BagItem{8, static_cast<BagRarity>(4)});
       }},
      {"skill icon 17", [](Vec2 at) { drawSkillIcon(static_cast<SkillIcon>(17), at, 40, 0xffffffff); }},
  };
  for (const Case& k : cases) {
    // Each case gets a fresh frame so the count reflects that one call only.
    gfx.beginFrame();
    k.draw(c);
    EXPECT_EQ(screen().count, 0u) << k.what;
  }
  // Each of the 17 skill icons and every slot does draw.
  for (int i = 0; i < 17; ++i) {
    gfx.beginFrame();
    drawSkillIcon(static_cast<SkillIcon>(i), c, 40, 0xff3d8aff);
    EXPECT_GT(screen().count, 0u) << "skill icon " << i;
  }
}

// The bag's size follows its slots: 4 slots draw at 0.8 of 16 slots.
TEST(Icons, BigBagsDrawBigger) {
  RecordingGfx gfx(800, 600);
  // Measures the horizontal extent of all vertices of one bag drawn at size 100.
  auto width = [](int slots) {
    gfx::beginFrame();
    drawBagIcon({0, 0}, 100, BagItem{static_cast<u8>(slots), BagRarity::Common});
    // If nothing were drawn these sentinels would give a width of -2e9, which fails the ratio
    // check.
    float lo = 1e9f, hi = -1e9f;
    for (u32 i = 0; i < screen().count; ++i) {
      lo = std::min(lo, screen().vertices[i].x);
      hi = std::max(hi, screen().vertices[i].x);
    }
    return hi - lo;
  };
  // Both sizes are drawn at the same size argument, so only the slot count can change the ratio.
  EXPECT_NEAR(width(4) / width(16), 0.8f, 1e-4f);
}

class Anims : public ::testing::Test {
 protected:
  Renderer r;
  // Returns a reference into r.anims, which later calls on the same id mutate; copy it to keep a
  // value.
  Renderer::Anim& step(float time, Vec2 pos, float size = 13) {
    // dt must be taken before time is overwritten: stepping from 1 to 1.05 gives dt 0.05.
    r.dt = time - r.time;
    r.time = time;
    return r.animate(7, pos, size);
  }
};

TEST_F(Anims, FirstSightingOnlyRecordsThePlace) {
  // The clock is set directly, without dt, since the first sighting does not walk.
  r.time = 3;
  const Renderer::Anim& a = r.animate(7, {50, 60}, 13);
  EXPECT_TRUE(a.seen);
  EXPECT_EQ(a.pos, (Vec2{50, 60}));
  EXPECT_EQ(a.stamp, 3);
  EXPECT_EQ(a.phase, 0);
  EXPECT_EQ(a.speed, 0);
  EXPECT_EQ(a.heading, (Vec2{0, 0}));
  EXPECT_EQ(a.side, 1);
}

TEST_F(Anims, PhaseGrowsWithDistanceAndSpeedEases) {
  step(1, {0, 0});
  const Renderer::Anim& a = step(1.05f, {10, 0});
  // Both rates in this test work out to 2.6 radians of phase per unit moved, times one over the
  // size: 2.6 / 13 = 0.2 rad per unit, so 10 units give 2.0.
  EXPECT_NEAR(a.phase, 2.0f, 1e-5f) << "0.2 rad per unit at size 13";
  EXPECT_NEAR(a.heading.x, 1, 1e-6f);
  // 10 units in 0.05 s is beyond 90 units/s: the target is 1, eased by 0.6.
  EXPECT_NEAR(a.speed, 0.6f, 1e-5f);

  // A second id keeps its own state; r.dt is still 0.05 from the step above.
  Renderer::Anim& small = r.animate(8, {0, 0}, 4);
  r.time += 0.05f;
  r.animate(8, {10, 0}, 4);
  // Size 4 strides as 8: 2.6 / 8 = 0.325 rad per unit, so 10 units give 3.25.
  EXPECT_NEAR(small.phase, 3.25f, 1e-5f) << "sizes below 8 stride as 8";
}

TEST_F(Anims, AJumpKeepsPhaseAndHeadingButSetsTheSpeed) {
  step(1, {0, 0});
  step(1.05f, {0, 10});
  // Copied before the step, since the reference that step returns is updated in place.
  const Renderer::Anim before = r.anims[7];
  // 120 units in 0.05 s is treated as a jump: the position snaps to the new place while phase and
  // heading stay as they were.
  const Renderer::Anim& a = step(1.10f, {0, 130});  // 120 units
  EXPECT_EQ(a.phase, before.phase);
  EXPECT_EQ(a.heading, before.heading);
  EXPECT_GT(a.speed, before.speed);
  EXPECT_EQ(a.pos, (Vec2{0, 130}));
}

TEST_F(Anims, TwoDrawsAtOneClockWalkOnce) {
  step(1, {0, 0});
  const Renderer::Anim first = step(1.05f, {10, 0});
  // Same clock with a zero step: the second call must not walk again, even though it passes a new
  // position.
  r.dt = 0;
  // The position stays at the first call's place, not the 20 passed here.
  const Renderer::Anim& again = r.animate(7, {20, 0}, 13);
  EXPECT_EQ(again.phase, first.phase);
  EXPECT_EQ(again.speed, first.speed);
  EXPECT_EQ(again.pos, first.pos);
  // A new clock with a zero step walks but keeps its speed.
  r.time += 1;
  // The time has changed but dt is still 0: the 10 units walked add 2 rad of phase, while the
  // speed, eased by dt, stays put.
  const Renderer::Anim& still = r.animate(7, {20, 0}, 13);
  EXPECT_NEAR(still.phase, first.phase + 2, 1e-5f);
  EXPECT_EQ(still.speed, first.speed);
}

// A rig at (100, 100) with the 15.6 unit of a DPS, facing along side with aim 0, so only the side
// changes between rigs.
Rig standing(float side) {
  Rig rig{};
  rig.pos = {100, 100};
  rig.unit = 15.6f;
  rig.width = 1;
  rig.side = side;
  rig.aim = 0;
  rig.aimCos = 1;
  rig.heading = {side, 0};
  return rig;
}

TEST(Rig, LegMarksDrawOnlyWhenTheyHaveAlpha) {
  RecordingGfx gfx(400, 300);
  const gfx::Color leg = 0xff102030, boot = 0xff405060;
  const gfx::Color marks[4] = {0xff0000a1, 0xff0000a2, 0xff0000a3, 0xff0000a4};  // cuff, knee, stripe, patch
  gfx.beginFrame();
  // The last four arguments are the cuff, knee, stripe and patch colours; passing 0 gives them no
  // alpha, so none of them is drawn.
  legs(standing(1), leg, boot, 0.19f, 0.25f, 0, 0, 0, 0);
  const u32 bare = screen().count;
  for (u32 i = 0; i < bare; ++i) {
    const u32 c = colourOf(screen().vertices[i]);
    // Without marks, every vertex must be either the leg or the boot colour.
    EXPECT_TRUE(c == leg || c == boot) << "vertex " << i;
  }
  EXPECT_TRUE(drewColour(leg) && drewColour(boot));
  for (int m = 0; m < 4; ++m) {
    gfx::Color only[4] = {0, 0, 0, 0};
    only[m] = marks[m];
    gfx.beginFrame();
    // Only one mark is opaque per pass, so the extra vertices and their colour belong to that mark
    // alone.
    legs(standing(1), leg, boot, 0.19f, 0.25f, only[0], only[1], only[2], only[3]);
    EXPECT_GT(screen().count, bare) << "mark " << m;
    EXPECT_TRUE(drewColour(marks[m])) << "mark " << m;
  }
}

GunFrame frameAt(Vec2 origin, float aim, float side, float opacity) {
  const float c = std::cos(aim), n = std::sin(aim);
  // The normal is flipped by side, which mirrors the model for a left-facing frame; the angle is
  // taken back through atan2, so an aim outside (-π, π] arrives wrapped.
  return {origin, {c, n}, side > 0 ? Vec2{-n, c} : Vec2{n, -c}, 1.3f, std::atan2(n, c), opacity, false};
}

class Guns : public ::testing::Test {
 protected:
  RecordingGfx gfx{800, 600};
  Renderer r;
  // A sink bound to the fixture's renderer with opacity 1.
  GlowSink sink{&r, 1};

  Guns() { r.glowNow = true; }  // glows land in the pass with the model
};

TEST_F(Guns, WeaponValuesWrapToTheirLowBits) {
  const GunFrame f = frameAt({300, 300}, 0.4f, 1, 1);
  for (int w = 0; w < 8; ++w) {
    // drawnHash begins a fresh frame for each call, so each hash covers one model only.
    const std::uint64_t low = drawnHash([&] { gunModel(w, f, 2, sink); });
    EXPECT_EQ(drawnHash([&] { gunModel(w + 8, f, 2, sink); }), low) << "weapon " << w + 8;
  }
  // Guards the wrap check: if every weapon hashed alike, the equalities above would prove nothing.
  EXPECT_NE(drawnHash([&] { gunModel(0, f, 2, sink); }), drawnHash([&] { gunModel(1, f, 2, sink); }));
}

// Facing left mirrors the model across the aim line (here y = 300), so the
// grip and magazine hang below the barrel either way.
// Compared as the set of distinct corners with their colours, since a
// mirrored box may split into its triangles along the other diagonal.
TEST_F(Guns, LeftFacingIsTheMirrorAcrossTheAimLine) {
  // Collects each vertex as rounded corner and colour; count reports the raw vertex total, since
  // the set drops duplicates.
  auto corners = [&](int weapon, float side, u32& count) {
    gfx::beginFrame();
    gunModel(weapon, frameAt({300, 300}, 0, side, 1), 2, sink);
    std::set<std::tuple<long, long, u32>> out;
    for (u32 i = 0; i < screen().count; ++i) {
      const gpu::Vertex& v = screen().vertices[i];
      // With aim 0 the aim line is y = 300, so 600 - y reflects a left-facing vertex onto the
      // right-facing side; positions are rounded to hundredths to absorb float error.
      out.emplace(std::lround(v.x * 100), std::lround((side > 0 ? v.y : 600 - v.y) * 100), colourOf(v));
    }
    count = screen().count;
    return out;
  };
  for (int w = 0; w < 8; ++w) {
    u32 left = 0, right = 0;
    EXPECT_EQ(corners(w, -1, left), corners(w, 1, right)) << "weapon " << w;
    // The set comparison hides duplicates, so the raw vertex counts are compared as well.
    EXPECT_EQ(left, right) << "weapon " << w;
  }
}

TEST_F(Guns, OpacityZeroLeavesEveryVertexClear) {
  for (int w = 0; w < 8; ++w) {
    gfx.beginFrame();
    // Both the frame and the glow sink get opacity 0, so glows must come out clear too.
    gunModel(w, frameAt({300, 300}, 1.1f, -1, 0), 2, GlowSink{&r, 0});
    // Makes sure something was drawn, so the alpha check below cannot pass on an empty pass.
    ASSERT_GT(screen().count, 0u);
    for (u32 i = 0; i < screen().count; ++i) ASSERT_EQ(screen().vertices[i].a, 0) << "weapon " << w;
  }
}

// A figure drawn alone under a camera at a fixed clock, its glows flushed.
class Figures : public ::testing::Test {
 protected:
  RecordingGfx gfx{640, 480};
  Renderer r;

  Figures() {
    r.camera = {{320, 240}, {0, 0}, 2};
    r.time = 1.25f;
  }
  // An alive player at full hp 255 with colour 2; the tests vary class, aim, flags, shield, buffs
  // and gear from this base.
  static SnapPlayer player(PlayerClass cls = PlayerClass::Dps, float aim = 0.4f) {
    SnapPlayer p;
    p.id = 3;
    p.hp = 255;
    p.flags = PlayerFlag::Alive;
    p.colour = 2;
    p.playerClass = static_cast<u8>(cls);
    p.aim = aim;
    return p;
  }
  // The fixture's renderer persists between calls, so walk state from earlier figures carries into
  // later ones.
  std::uint64_t figure(const SnapPlayer& p) {
    gfx.beginFrame();
    gfx::beginCamera(r.camera);
    r.drawPlayer(p, false);
    // Glows are flushed before the camera ends, so they land in the hashed pass under the same
    // camera.
    r.flushGlows();
    gfx::endCamera();
    return RecordingGfx::hash(screen());
  }
};

TEST_F(Figures, SingleFiguresHashToTheirPinnedValues) {
  struct Case {
    const char* what;
    SnapPlayer p;
    std::uint64_t golden;
  };
  SnapPlayer dead = player(), tank4 = player(static_cast<PlayerClass>(4)), thin = player(PlayerClass::Healer),
             full = player(PlayerClass::Tank, -2.2f), buffed = player(PlayerClass::Dps, 2.0f);
  dead.flags = 0;
  thin.shield = 1;
  full.shield = 255;
  buffed.buffs = 0x3f;
  const Case cases[] = {
      {"dead", dead, 0x8ef95a99388ef43full},        {"class 4", tank4, 0x37ffd940e4b7c804ull},
      {"shield 1", thin, 0xa552b26141b809beull},    {"shield 255", full, 0x53b22f31de4be709ull},
      {"six buffs", buffed, 0xd348a8f3b295241eull},
  };
  for (const Case& c : cases) {
    // A fresh renderer per case keeps walk state from one case out of the next, so each golden
    // depends only on its player.
    Renderer fresh;
    fresh.camera = r.camera;
    fresh.time = r.time;
    gfx.beginFrame();
    gfx::beginCamera(fresh.camera);
    fresh.drawPlayer(c.p, false);
    fresh.flushGlows();
    gfx::endCamera();
    const std::uint64_t got = RecordingGfx::hash(screen());
    char text[32];
    // Prints the value in the same literal form the table uses.
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(got));
    EXPECT_EQ(got, c.golden) << c.what << " hashes to " << text;
  }
}

TEST_F(Figures, ClassesWrapAndTheDeadShowOnlyTheirCross) {
  SnapPlayer tank = player(PlayerClass::Tank), four = player(static_cast<PlayerClass>(4));
  // Class 4 wraps onto the Tank figure, while a Healer still differs.
  EXPECT_EQ(figure(four), figure(tank));
  EXPECT_NE(figure(player(PlayerClass::Healer)), figure(tank));

  SnapPlayer dead = player();
  // Without Alive the player counts as dead whatever other flags, shield or buffs it has.
  dead.flags = PlayerFlag::Guarded | PlayerFlag::Bastion;  // not alive
  dead.shield = 200;
  dead.buffs = 0x3f;
  figure(dead);
  // Twelve vertices are two quads of six, the two strokes of the cross.
  EXPECT_EQ(screen().count, 12u) << "two lines, nothing else";
  // The cross is player colour 2 at half alpha.
  EXPECT_TRUE(drewColour(gfx::alpha(gfx::playerColor(2), 0.5f)));
}

TEST_F(Figures, BareEqualsEveryCodeInvalid) {
  struct Case {
    u16 gear[kGearSlots];
    u8 bag;
  };
  const Case invalid[] = {
      {{0, 0, 0, 0, 0}, 0x01},                           // a bag of two slots
      {{0xc081, 0x0067, 0x001d, 0x0005, 0x4081}, 0x4f},  // top bits, slot 7 role 3, rarity 3, level 0, bag tag
      {{0x0d81, 0x0086, 0x0889, 0, 0}, 0x0f},            // level 11, slot 6, issued Quality; 30 slots
  };
  for (PlayerClass cls : {PlayerClass::Dps, PlayerClass::Tank, PlayerClass::Healer})
    for (float aim : {0.4f, -1.9f}) {
      // Each class and aim gets its own bare reference, since both change the figure.
      const std::uint64_t bare = figure(player(cls, aim));
      for (const Case& c : invalid) {
        SnapPlayer p = player(cls, aim);
        // Every one of the five gear slots and the bag take the invalid codes together.
        std::copy(std::begin(c.gear), std::end(c.gear), p.worn);
        p.wornBag = c.bag;
        EXPECT_EQ(figure(p), bare) << "class " << static_cast<int>(cls) << " aim " << aim;
      }
      // A valid Epic vest must change the hash, so the figure is not simply ignoring gear.
      SnapPlayer geared = player(cls, aim);
      geared.worn[1] = piece(GearSlot::Vest, Rarity::Epic, cls, 9).pack();
      EXPECT_NE(figure(geared), bare);
    }
}

TEST_F(Figures, SideIsKeptWhileAimingVertically) {
  SnapPlayer p = player(PlayerClass::Dps, kPi);
  // The first draw at aim π sets the figure facing left.
  figure(p);
  r.time += 0.5f;
  p.aim = kPi / 2;  // straight down
  // Straight down has no left or right component, so the side already stored is kept.
  const std::uint64_t kept = figure(p);
  // Player walk state is keyed by id with bit 16 set.
  EXPECT_EQ(r.anims[p.id | 0x10000u].side, -1) << "still facing left";
  Renderer fresh;
  fresh.camera = r.camera;
  fresh.time = r.time;
  gfx.beginFrame();
  gfx::beginCamera(fresh.camera);
  // A renderer with no history for this id has no side stored, and aiming straight down it faces
  // right.
  fresh.drawPlayer(p, false);
  fresh.flushGlows();
  EXPECT_NE(RecordingGfx::hash(screen()), kept) << "a new figure aiming down faces right";
  EXPECT_EQ(fresh.anims[p.id | 0x10000u].side, 1);
}

TEST_F(Figures, PortraitRestoresTheRendererAndLeavesTheOwnWalkAlone) {
  SnapPlayer own = player(PlayerClass::Healer, 1.0f);
  own.worn[4] = piece(GearSlot::Boots, Rarity::Epic, PlayerClass::Healer, 10).pack();
  own.wornBag = BagItem{16, BagRarity::Epic}.pack();
  own.flags |= PlayerFlag::Bastion | PlayerFlag::Dashing;
  // The portrait must leave this flag as it found it.
  r.severalPlayers = true;
  figure(own);
  r.time += 0.1f;
  // Moving 30 units between the two draws gives the walk a nonzero phase to compare against.
  own.pos = {30, 0};
  figure(own);
  const Renderer::Anim walk = r.anims[own.id | 0x10000u];
  // Pending glows from the figures are cleared so the empty check below sees only the portrait's.
  r.glows.clear();

  r.time += 0.1f;
  gfx.beginFrame();
  r.drawPortrait(own, {100, 100}, 2.5f);
  EXPECT_GT(screen().count, 0u);
  EXPECT_TRUE(r.severalPlayers);
  EXPECT_FALSE(r.glowNow);
  EXPECT_TRUE(r.glows.empty()) << "the portrait's glows are drawn at once";
  const Renderer::Anim& after = r.anims[own.id | 0x10000u];
  // The portrait must not advance or move the player's own walk.
  EXPECT_EQ(after.phase, walk.phase);
  EXPECT_EQ(after.pos, walk.pos);
  EXPECT_EQ(after.stamp, walk.stamp);
  // The portrait animates under its own key 0xfff0 with bit 16 set, at the origin.
  EXPECT_EQ(r.anims.count(0xfff0 | 0x10000u), 1u);
  EXPECT_EQ(r.anims[0xfff0 | 0x10000u].pos, (Vec2{0, 0}));
}

// Range rings: 190 units, 304 with Reach; a DPS has none.
TEST_F(Figures, ReachWidensTheRangeRing) {
  struct Case {
    PlayerClass cls;
    u8 buffs;
    float radius;
  };
  const Case cases[] = {{PlayerClass::Tank, 0, 190},
                        {PlayerClass::Tank, 1 << 5, 304},
                        {PlayerClass::Healer, 1 << 5, 304},
                        {PlayerClass::Dps, 1 << 5, 0}};
  for (const Case& c : cases) {
    SnapPlayer p = player(c.cls);
    p.buffs = c.buffs;
    Snapshot snap;
    snap.players.push_back(p);
    gfx.beginFrame();
    // Zoom 1 makes screen distances equal world units, so radii can be read in units.
    r.camera.zoom = 1;
    gfx::beginCamera(r.camera);
    r.drawPlayerAura(p, snap);
    float far = 0;
    const Vec2 centre = RecordingGfx::toScreen(r.camera, p.pos);
    for (u32 i = 0; i < screen().count; ++i)
      far = std::max(far, length(Vec2{screen().vertices[i].x, screen().vertices[i].y} - centre));
    // The farthest vertex lies 1.5 past the ring radius; with no ring nothing is drawn and far
    // stays 0.
    EXPECT_NEAR(far, c.radius ? c.radius + 1.5f : 0, 0.5f) << static_cast<int>(c.cls);
  }
}

// A beam target missing from the snapshot: the beam ends at the healer.
TEST_F(Figures, MissingBeamTargetBeamsToTheHealer) {
  SnapPlayer p = player(PlayerClass::Healer, 0);
  p.pos = {10, 20};
  p.flags |= PlayerFlag::Ability;
  // Id 77 is not in the snapshot.
  p.beamTarget = 77;
  Snapshot snap;
  snap.players.push_back(p);
  gfx.beginFrame();
  gfx::beginCamera(r.camera);
  r.drawPlayerAura(p, snap);
  // The beam's end is 6 units above the healer's position, at (10, 14) in the world.
  const Vec2 end = RecordingGfx::toScreen(r.camera, {10, 14});
  EXPECT_GT(RecordingGfx::trianglesFrom(screen(), end, gpu::Blend::Additive), 0) << "the glow at the beam's end";

  p.beamTarget = 0;
  gfx.beginFrame();
  r.drawPlayerAura(p, snap);
  // With the ability and no target, this count is the ring alone.
  const u32 ringOnly = screen().count;
  p.flags &= ~PlayerFlag::Ability;
  p.beamTarget = 77;
  gfx.beginFrame();
  r.drawPlayerAura(p, snap);
  // Without the ability, a target adds nothing to the ring.
  EXPECT_EQ(screen().count, ringOnly) << "no beam without the ability";
}

// Name tags and bars.
class Tags : public ::testing::Test {
 protected:
  RecordingGfx gfx{1280, 720};
  Renderer r;
  FakeSession s{test::litAndDarkRooms()};

  Tags() {
    // Camera zoom 1 here, as the world sizes in the cases below assume.
    r.camera = {{640, 360}, {400, 400}, 1};
    s.local = false;
  }
};

TEST_F(Tags, CharacterRectCoversStackAndFigure) {
  SnapPlayer dps;
  dps.pos = {100, 200};
  SnapPlayer tank = dps;
  // Class 1 is the TANK case in the table.
  tank.playerClass = 1;
  struct Case {
    const char* what;
    const SnapPlayer* p;
    bool own, several, names;
    float text;
    gfx::RectF want;
  };
  // Units: DPS 15.6, own DPS in a party 19.968, TANK 17.68, own TANK in a
  // party 22.63; the figure's half-width is 0.8 u times the class width.
  const Case cases[] = {
      {"own alone, names", &dps, true, false, true, 0, {100 - 25, 200 - 79.5f, 50, 79.5f + 14.82f}},
      {"own alone, no names", &dps, true, false, false, 0, {100 - 25, 200 - 68.5f, 50, 68.5f + 14.82f}},
      {"own in a party", &dps, true, true, true, 0, {100 - 25, 200 - 115, 50, 115 + 18.9696f}},
      {"own TANK in a party, no names",
       &tank,
       true,
       true,
       false,
       0,
       {100 - 26.44083f, 200 - 101, 52.88167f, 101 + 21.49888f}},  // wider than the 46 minimum
      {"other, names", &dps, false, true, true, 0, {100 - 22, 200 - 93, 44, 93 + 14.82f}},
      {"other TANK, no names", &tank, false, true, false, 0, {100 - 22, 200 - 82, 44, 82 + 16.796f}},
      {"a long name widens it", &dps, false, true, true, 70, {100 - 37, 200 - 93, 74, 93 + 14.82f}},
  };
  for (const Case& c : cases) {
    // The rectangle depends on whether several players are present, so it is set per case.
    r.severalPlayers = c.several;
    const gfx::RectF got = r.characterRect(*c.p, c.own, c.names, c.text);
    EXPECT_NEAR(got.x, c.want.x, 1e-3f) << c.what;
    EXPECT_NEAR(got.y, c.want.y, 1e-3f) << c.what;
    EXPECT_NEAR(got.w, c.want.w, 1e-3f) << c.what;
    EXPECT_NEAR(got.h, c.want.h, 1e-3f) << c.what;
  }
}

// The own DPS at (400, 400) in a party has the tag rectangle x 375-425,
// y 285-419; other DPS tags are 44 wide, from 93 above to 14.8 below.
TEST_F(Tags, OverlapFadesTagsOverTheOwnStack) {
  r.severalPlayers = true;
  s.addPlayer({400, 400});
  s.addPlayer({400, 380});            // 2: wholly inside the own rectangle
  s.addPlayer({440, 400});            // 3: partly over it
  s.addPlayer({447, 400});            // 4: touching its right edge
  s.addPlayer({400, 600});            // 5: well below
  // The dead player is left out of the overlap list even though it sits over the own rectangle.
  s.addPlayer({410, 390}).flags = 0;  // 6: dead
  r.rebuildTagOverlaps(s, s.snap, true);
  // Only players 2 and 3 overlap; player 4's tag starts at 447 - 22 = 425, exactly the own right
  // edge, and touching does not count.
  ASSERT_EQ(r.tagOverlaps.size(), 2u);
  // A tag wholly inside the own rectangle fades to the floor of 0.4.
  EXPECT_FLOAT_EQ(r.overlapOpacity(s.snap.players[1]), 0.4f);
  // Partial overlap gives a value between 0.4 and 1.
  const float partly = r.overlapOpacity(s.snap.players[2]);
  EXPECT_GT(partly, 0.4f);
  EXPECT_LT(partly, 1);
  for (int i : {3, 4, 5}) EXPECT_EQ(r.overlapOpacity(s.snap.players[i]), 1) << "player " << i + 1;

  s.snap.players[0].flags = 0;
  r.rebuildTagOverlaps(s, s.snap, true);
  // With the own player dead there is no own stack to fade tags over.
  EXPECT_TRUE(r.tagOverlaps.empty()) << "the own player dead";
  s.snap.players[0].flags = PlayerFlag::Alive;
  r.severalPlayers = false;
  r.rebuildTagOverlaps(s, s.snap, true);
  // Alone, no overlaps are kept even though the positions are unchanged.
  EXPECT_TRUE(r.tagOverlaps.empty()) << "alone";
}

TEST_F(Tags, BarColoursFollowHealth) {
  struct Case {
    float health;
    gfx::Color fill;
  };
  // Health 0.5 still takes the middle fill and 0.51 the top one; 0.25 and 0 share the lowest.
  const Case cases[] = {{0.25f, 0xff4c55f2}, {0.5f, 0xff4cc9f2}, {0.51f, 0xff7ae057}, {0, 0xff4c55f2}};
  for (const Case& c : cases) {
    gfx.beginFrame();
    r.drawVitalsBar({100, 100}, c.health, 0, false, 1);
    EXPECT_TRUE(drewColour(c.fill)) << c.health;
    // The backing is the fill scaled by 0.25.
    EXPECT_TRUE(drewColour(gfx::scale(c.fill, 0.25f))) << c.health;
  }
  // A shield of 0.001 or less adds neither strip nor backing.
  gfx.beginFrame();
  r.drawVitalsBar({100, 100}, 1, 0.001f, true, 1);
  const u32 bare = screen().count;
  EXPECT_FALSE(drewColour(0xffffe15c));
  gfx.beginFrame();
  r.drawVitalsBar({100, 100}, 1, 0.002f, true, 1);
  EXPECT_TRUE(drewColour(0xffffe15c));
  // The shield strip adds exactly one quad of 6 vertices over the bare bar.
  EXPECT_EQ(screen().count, bare + 6);
}

TEST_F(Tags, UnknownIdsAreNamedWithAQuestionMark) {
  s.addPlayer({400, 400});
  s.addPlayer({500, 400});
  // The second player's roster entry is named "?" by hand.
  s.rosterMsg.entries[1].name = "?";
  gfx.beginFrame();
  gfx::beginCamera(r.camera);
  r.drawOverheads(s, s.snap, true, false);
  const std::uint64_t named = RecordingGfx::hash(screen());
  // Removing the second roster entry leaves that player unknown, which must draw the same as the
  // "?" entry.
  s.rosterMsg.entries.pop_back();
  gfx.beginFrame();
  gfx::beginCamera(r.camera);
  r.drawOverheads(s, s.snap, true, false);
  EXPECT_EQ(RecordingGfx::hash(screen()), named);
}

// Names hidden: bars 64 above, no names or badges, crosses still rising.
TEST_F(Tags, HiddenNamesLeaveBarsAndCrosses) {
  s.addPlayer({400, 400});
  SnapPlayer& other = s.addPlayer({500, 400});
  other.flags |= PlayerFlag::Eating | PlayerFlag::DrainLocked;
  gfx.beginFrame();
  gfx::beginCamera(r.camera);
  // Names are off here, so the bar, badges and crosses are checked without name text.
  r.drawOverheads(s, s.snap, false, false);
  EXPECT_TRUE(drewColour(0xff7ae057)) << "the bar";
  EXPECT_FALSE(drewColour(gfx::alpha(0xffff6cb5, 1))) << "no ban sign without the badge";
  EXPECT_FALSE(drewColour(gfx::playerColor(other.colour))) << "no name";
  // The bar's top-left corner sits 20 units left of the player and 64 above.
  const Vec2 barTop = RecordingGfx::toScreen(r.camera, {500 - 20, 400 - 64});
  bool found = false;
  for (u32 i = 0; i < screen().count; ++i)
    found |=
        std::fabs(screen().vertices[i].x - barTop.x) < 0.01f && std::fabs(screen().vertices[i].y - barTop.y) < 0.01f;
  EXPECT_TRUE(found) << "the bar's corner at 64 units above";
  int crosses = 0;
  // Cross vertices are found by full green and red 0x6b.
  for (u32 i = 0; i < screen().count; ++i) crosses += screen().vertices[i].g == 0xff && screen().vertices[i].r == 0x6b;
  EXPECT_GT(crosses, 0) << "the green crosses";
}

TEST(Brackets, FourCornersDarkUnderColour) {
  RecordingGfx gfx(400, 300);
  gfx.beginFrame();
  targetBrackets({100, 100}, 20, 0xff4a4aff);
  // Sixteen quads of six vertices each.
  EXPECT_EQ(screen().count, 16u * 6u);
  // The first stroke runs from the top-left corner right by max(0.38 r, 6) = 7.6.
  float maxX = 0;
  // The first quad's rightmost vertex ends the first stroke: the top-left corner is at x 80, and
  // max(0.38 × 20, 6) = 7.6.
  for (u32 i = 0; i < 6; ++i) maxX = std::max(maxX, screen().vertices[i].x);
  EXPECT_NEAR(maxX, 80 + 7.6f, 0.01f);
}

}  // namespace
}  // namespace zor

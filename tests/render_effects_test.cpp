// Fx on its own: the caps and the generator's draws behind them, bolts,
// damage numbers merging, shake, flashes, stepping and the three layers,
// and inputs from the network that are huge or not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "render/fx.h"
#include "tests/recording_gfx.h"

namespace zor {
namespace {

using test::RecordingGfx;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// How many draws of the generator lie between two states.
int drawsBetween(std::uint32_t from, std::uint32_t to) {
  // Steps a separate Fx's generator from `from` until it reaches `to`, counting rnd calls. It
  // returns -1 if `to` is not reached within 100000 draws.
  Fx walker;
  walker.rng = from;
  for (int n = 0; n < 100000; ++n) {
    if (walker.rng == to) return n;
    walker.rnd();
  }
  return -1;
}

// One fixed spark, used to fill the particle list up to its cap.
Fx::Particle spark() { return {{0, 0}, {0, 0}, 1, 1, 2, 0, 0, 0, 0xffffffff, Fx::ParticleKind::Spark}; }

TEST(Effects, AnExplosionAtTheParticleCapAddsItsRingAndStillDrawsEveryValue) {
  Fx open, full;
  open.explosion({100, 50}, 60);
  // An open explosion adds 2 + 26 + 14 + 12 + 8 = 62 particles.
  EXPECT_EQ(open.particles.size(), 2u + 26 + 14 + 12 + 8);
  EXPECT_EQ(open.rings.size(), 1u);

  // 5000 particles puts the list at its cap before the explosion.
  full.particles.assign(5000, spark());
  const std::uint32_t before = full.rng;
  full.explosion({100, 50}, 60);
  EXPECT_EQ(full.particles.size(), 5000u);
  ASSERT_EQ(full.rings.size(), 1u);
  EXPECT_EQ(full.rings[0].from, 15);
  EXPECT_EQ(full.rings[0].to, 69);
  // 40 sparks × 4 = 160, 12 puffs × 6 = 72 and 8 chips × 7 = 56 draws, 288 in all.
  EXPECT_EQ(drawsBetween(before, full.rng), 288) << "26 + 14 sparks of 4, 12 puffs of 6, 8 chips of 7";
  // Dropped particles still consume their draws, so later randomness matches the uncapped run.
  EXPECT_EQ(full.rng, open.rng) << "a dropped element draws what a kept one does";
}

TEST(Effects, RingsTextsAndBoltsStopAtTheirCaps) {
  Fx fx;
  // Ids of 0 never merge, so the 60 damage numbers add to the 100 texts and reach the cap of 96.
  for (int i = 0; i < 300; ++i) fx.ring({0, 0}, 1, 2, 1, 0xffffffff, 1);
  for (int i = 0; i < 100; ++i) fx.text({0, 0}, "x", 0xffffffff, 10, 1);
  for (int i = 0; i < 60; ++i) fx.damage(0, {0, 0}, 5, 0xffffffff);
  EXPECT_EQ(fx.rings.size(), 256u);
  EXPECT_EQ(fx.texts.size(), 96u);

  // 48 bolts fill the cap. The 49th adds nothing, spawns no particles and draws no random numbers.
  for (int i = 0; i < 48; ++i) fx.bolt({0, 0}, {100, 0}, 0xffff0000, 0.3f);
  const std::size_t particles = fx.particles.size();
  const std::uint32_t rng = fx.rng;
  fx.bolt({0, 0}, {100, 0}, 0xffff0000, 0.3f);
  EXPECT_EQ(fx.bolts.size(), 48u);
  EXPECT_EQ(fx.particles.size(), particles) << "no end glow or sparks either";
  EXPECT_EQ(fx.rng, rng);
}

TEST(Effects, BoltsHaveThreeToEighteenSegmentsPinnedAtTheirEnds) {
  struct Case {
    Vec2 to;
    std::size_t points;
  };
  // Points are segments + 1. Lengths 0, 50 and 65 give the minimum 3 segments, 88 gives 4, and 500
  // and 5000 both reach the maximum of 18.
  const Case cases[] = {{{0, 0}, 4}, {{50, 0}, 4}, {{65, 0}, 4}, {{0, 88}, 5}, {{300, 400}, 19}, {{5000, 0}, 19}};
  for (const Case& c : cases) {
    Fx fx;
    const Vec2 from{10, 20}, to = from + c.to;
    fx.bolt(from, to, 0xff00ff00, 0.2f);
    ASSERT_EQ(fx.bolts.size(), 1u);
    const std::vector<Vec2>& pts = fx.bolts[0].points;
    ASSERT_EQ(pts.size(), c.points) << c.to.x << "," << c.to.y;
    EXPECT_EQ(pts.front(), from);
    EXPECT_EQ(pts.back(), to);
    // The jitter bound grows with length up to 18: for length 500, 0.12 × 500 = 60 is clamped to
    // 18.
    const float len = length(c.to), amp = std::min(0.12f * len, 18.0f);
    for (std::size_t k = 1; k + 1 < pts.size(); ++k) {
      // Inner point k is measured against the point k / (n - 1) of the way along the straight
      // line.
      const Vec2 straight = from + c.to * (static_cast<float>(k) / (pts.size() - 1));
      EXPECT_LE(length(pts[k] - straight), amp + 1e-3f);
      if (len == 0) {
        EXPECT_EQ(pts[k], from);
      }
    }
    EXPECT_EQ(fx.particles.size(), 7u) << "the end glow and six sparks";
    EXPECT_EQ(fx.particles[0].kind, Fx::ParticleKind::Glow);
    EXPECT_EQ(fx.particles[0].pos, to);
  }
}

TEST(Effects, DamageNumbersMergeQuickHitsOnOneEnemy) {
  Fx fx;
  // Both hits hit id 7 within the merge window: 20.4 + 20.4 = 40.8 shows as "41". The text moves
  // to the latest hit, (110, 90 - 18).
  fx.damage(7, {100, 100}, 20.4f, 0xff0000ff);
  fx.update(0.2f);
  fx.damage(7, {110, 90}, 20.4f, 0xff00ff00);
  ASSERT_EQ(fx.texts.size(), 1u);
  EXPECT_EQ(fx.texts[0].text, "41");
  EXPECT_EQ(fx.texts[0].pos, (Vec2{110, 72}));
  EXPECT_EQ(fx.texts[0].life, 0.7f) << "life set back";
  EXPECT_EQ(fx.texts[0].color, 0xff0000ffu) << "colour kept";
  fx.update(0.3f);
  // 41.8 rounds to "42"; the window is timed from the last merge, not from the first hit.
  fx.damage(7, {110, 90}, 1, 0xff0000ff);
  EXPECT_EQ(fx.texts[0].text, "42") << "0.3 s after the last merge";
  fx.update(0.5f);
  fx.damage(7, {110, 90}, 5, 0xff0000ff);
  ASSERT_EQ(fx.texts.size(), 2u) << "a new number after 0.5 s";
  EXPECT_EQ(fx.texts[1].text, "5");

  Fx plain;
  plain.damage(0, {0, 0}, 5, 0xffffffff);
  plain.damage(0, {0, 0}, 5, 0xffffffff);
  EXPECT_EQ(plain.texts.size(), 2u) << "id 0 never merges";
  // Different nonzero ids keep separate numbers.
  plain.damage(3, {0, 0}, 5, 0xffffffff);
  plain.damage(4, {0, 0}, 5, 0xffffffff);
  EXPECT_EQ(plain.texts.size(), 4u);
}

TEST(Effects, DamageNumbersRoundAndGrowWithTheAmount) {
  struct Case {
    float amount;
    const char* text;
    float size;
  };
  // Size is 10 + 0.06 × amount, capped at 22: 100 gives 16, 200 and 1000 give 22, and ±2.5 gives
  // 10.15 or 9.85. Halves round away from zero.
  const Case cases[] = {{0, "0", 10},     {100, "100", 16},   {200, "200", 22},
                        {1000, "1000", 22}, {2.5f, "3", 10.15f}, {-2.5f, "-3", 9.85f}};
  for (const Case& c : cases) {
    Fx fx;
    fx.damage(0, {0, 0}, c.amount, 0xffffffff);
    ASSERT_EQ(fx.texts.size(), 1u);
    EXPECT_EQ(fx.texts[0].text, c.text);
    EXPECT_FLOAT_EQ(fx.texts[0].size, c.size) << c.amount;
    EXPECT_EQ(fx.texts[0].pos.y, -18);
    // Each number sits 18 units above the hit, with a sideways offset of at most 6.
    EXPECT_LE(std::fabs(fx.texts[0].pos.x), 6);
  }
}

// Amounts and positions come from the network: what cannot be shown is
// skipped, what is huge is clamped before it becomes a whole number.
TEST(Effects, HugeAndNonFiniteInputsAreHarmless) {
  Fx fx;
  // A non-finite position or amount gives no text.
  fx.damage(3, {kNaN, 0}, 5, 0xffffffff);
  fx.damage(3, {0, kInf}, 5, 0xffffffff);
  fx.damage(3, {0, 0}, kNaN, 0xffffffff);
  fx.damage(3, {0, 0}, -kInf, 0xffffffff);
  EXPECT_TRUE(fx.texts.empty());
  // 3e38 is clamped to 1e9. The second hit merges into the first (same id 3) and the total stays
  // finite. The negative hit has id 0, so it starts a text of its own.
  fx.damage(3, {0, 0}, 3e38f, 0xffffffff);
  fx.damage(3, {0, 0}, 3e38f, 0xffffffff);
  fx.damage(0, {0, 0}, -3e38f, 0xffffffff);
  ASSERT_EQ(fx.texts.size(), 2u);
  EXPECT_EQ(fx.texts[0].text, "1000000000");
  EXPECT_TRUE(std::isfinite(fx.texts[0].total));
  EXPECT_EQ(fx.texts[1].text, "-1000000000");

  // Bolts with a non-finite end, or whose length overflows, are dropped. A finite 1e18 span gets
  // the maximum 19 points.
  fx.bolt({0, 0}, {kNaN, 0}, 0xffffffff, 0.2f);
  fx.bolt({kInf, 0}, {0, 0}, 0xffffffff, 0.2f);
  fx.bolt({-3e38f, 0}, {3e38f, 0}, 0xffffffff, 0.2f);  // the length overflows
  EXPECT_TRUE(fx.bolts.empty());
  fx.bolt({0, 0}, {1e18f, -1e18f}, 0xffffffff, 0.2f);
  ASSERT_EQ(fx.bolts.size(), 1u);
  EXPECT_EQ(fx.bolts[0].points.size(), 19u);

  // Positions and blast radii from events; lives and time steps are the
  // application's own.
  fx.explosion({kNaN, kInf}, 1e30f);
  fx.explosion({0, 0}, kInf);
  fx.explosion({3e38f, -3e38f}, 3e38f);
  fx.sparks({0, 0}, 0xffffffff, 5, kNaN, 0.5f, 1e30f, kNaN, kInf);
  fx.flashEnemy(9);
  fx.trauma = 1;
  // Updating and drawing every layer over three frames runs the stored extreme values through the
  // drawing code.
  RecordingGfx gfx(320, 240);
  for (int i = 0; i < 3; ++i) {
    fx.update(kDt);
    gfx.beginFrame();
    fx.drawBelow();
    gfx::beginBlend(gfx::Blend::Additive);
    fx.drawAbove();
    gfx::endBlend();
    fx.drawTexts();
  }
  // After clear, shake gives a zero offset on the next update.
  fx.clear();
  fx.update(kDt);
  EXPECT_EQ(fx.shakeOffset, (Vec2{0, 0}));
}

TEST(Effects, ShakeFadesWithinAboutHalfASecond) {
  Fx fx;
  fx.trauma = 1;
  float biggest = 0;
  int moving = 0;
  // Trauma 1 decays at 1.9 per second, so 31 of the 40 steps still shake, each by at most 13.
  for (int i = 0; i < 40; ++i) {
    fx.update(kDt);
    EXPECT_LE(std::fabs(fx.shakeOffset.x), 13);
    EXPECT_LE(std::fabs(fx.shakeOffset.y), 13);
    biggest = std::max({biggest, std::fabs(fx.shakeOffset.x), std::fabs(fx.shakeOffset.y)});
    moving += !(fx.shakeOffset == Vec2{0, 0});
  }
  EXPECT_GT(biggest, 8);
  EXPECT_EQ(moving, 31) << "1 / 1.9 s is 31.6 steps of 1/60 s";
  EXPECT_EQ(fx.trauma, 0);

  Fx off;
  // With shake off there is no offset, but trauma still decays: 1 - 1.9 / 60 ≈ 0.968.
  off.shake = false;
  off.trauma = 1;
  off.update(kDt);
  EXPECT_EQ(off.shakeOffset, (Vec2{0, 0}));
  EXPECT_GT(off.trauma, 0.9f);

  Fx cleared;
  cleared.trauma = 1;
  cleared.update(kDt);
  cleared.clear();
  cleared.update(kDt);
  EXPECT_EQ(cleared.shakeOffset, (Vec2{0, 0}));
}

TEST(Effects, AFlashEndsAfterANinthOfASecond) {
  Fx fx;
  EXPECT_EQ(fx.enemyFlash(4), 0);
  fx.flashEnemy(4);
  EXPECT_EQ(fx.enemyFlash(4), 1);
  // Strength falls linearly from 1 over 1/9 s, so after 1/18 s it is 0.5.
  fx.update(1 / 18.0f);
  EXPECT_NEAR(fx.enemyFlash(4), 0.5f, 1e-5f);
  fx.flashEnemy(4);
  EXPECT_EQ(fx.enemyFlash(4), 1) << "a new hit flashes at full strength";
  // Just past 1/9 s the strength is 0 and the entry is removed.
  fx.update(1 / 9.0f + 1e-4f);
  EXPECT_EQ(fx.enemyFlash(4), 0);
  EXPECT_TRUE(fx.flashes.empty());
  fx.flashEnemy(5);
  fx.clear();
  EXPECT_EQ(fx.enemyFlash(5), 0);
}

TEST(Effects, UpdateMovesAgesAndDropsInOrder) {
  Fx fx;
  // The spark's life is 0.1 s: it survives the first 0.08 s step and dies in the second. The
  // ring's life of 0.05 s ends in the first step.
  fx.add({{0, 0}, {100, 0}, 0.1f, 0.1f, 2, 2, 0, 1, 0xffffffff, Fx::ParticleKind::Spark});
  fx.add({{0, 0}, {0, 0}, 0.5f, 0.5f, 10, 0, 0, 0, 0xffffffff, Fx::ParticleKind::Smoke});
  fx.add({{5, 5}, {0, 0}, 0.3f, 0.3f, 3, 0, 0, 0, 0xffffffff, Fx::ParticleKind::Glow});
  fx.ring({0, 0}, 10, 40, 0.05f, 0xffffffff, 3);
  fx.text({0, 100}, "HI", 0xffffffff, 10, 1);
  fx.update(0.08f);
  ASSERT_EQ(fx.particles.size(), 3u);
  // The position uses the old velocity (100 × 0.08 = 8); the velocity only slows to 84 afterwards.
  EXPECT_FLOAT_EQ(fx.particles[0].pos.x, 8) << "moved with the velocity it had";
  EXPECT_FLOAT_EQ(fx.particles[0].vel.x, 84);
  EXPECT_FLOAT_EQ(fx.particles[0].angle, 0.08f);
  EXPECT_FLOAT_EQ(fx.particles[1].size, 10 + 14 * 0.08f) << "smoke grows";
  EXPECT_TRUE(fx.rings.empty());
  EXPECT_FLOAT_EQ(fx.texts[0].pos.y, 100 - 26 * 0.08f) << "texts rise";
  fx.update(0.08f);
  // Removing the dead spark keeps the survivors in the order they were added.
  ASSERT_EQ(fx.particles.size(), 2u);
  EXPECT_EQ(fx.particles[0].kind, Fx::ParticleKind::Smoke);
  EXPECT_EQ(fx.particles[1].kind, Fx::ParticleKind::Glow);
  EXPECT_FLOAT_EQ(fx.clock, 0.16f);
}

// Debris and smoke go below the figures, sparks, glows, rings and bolts
// above them, texts last.
TEST(Effects, EachLayerDrawsOnlyItsOwnElements) {
  RecordingGfx gfx(320, 240);
  // Starts a fresh frame and draws one layer, returning how many screen vertices that layer wrote.
  auto count = [&](const Fx& fx, int layer) {
    gfx.beginFrame();
    if (layer == 0) fx.drawBelow();
    if (layer == 1) fx.drawAbove();
    if (layer == 2) fx.drawTexts();
    return RecordingGfx::screen().count;
  };
  Fx low, high, words;
  low.smoke({50, 50}, 3, 20, 0xff808080);
  low.debris({50, 50}, 0xff808080, 3, 100);
  high.sparks({50, 50}, 0xffffffff, 3, 100, 1, 2, 0, kPi);
  high.glow({50, 50}, 20, 0xffffffff, 1);
  high.ring({50, 50}, 40, 10, 1, 0xffffffff, 3);
  high.bolt({0, 0}, {100, 0}, 0xffffffff, 1);
  words.text({50, 50}, "BOOM", 0xffffffff, 12, 1);
  EXPECT_GT(count(low, 0), 0u);
  EXPECT_EQ(count(low, 1), 0u);
  EXPECT_EQ(count(high, 0), 0u);
  EXPECT_GT(count(high, 1), 0u);
  EXPECT_EQ(count(words, 0) + count(words, 1), 0u);
  EXPECT_GT(count(words, 2), 0u);
  EXPECT_EQ(count(low, 2) + count(high, 2), 0u);
}

}  // namespace
}  // namespace zor

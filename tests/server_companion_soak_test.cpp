// Companion bots in a whole game: three bots and one player, played by the
// demo bot, on generated levels, stepped the way the server's tick does it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/world.h"
#include "net/bot.h"
#include "server/companion.h"
#include "tests/alloc_counter.h"
#include "tests/digest.h"

namespace zor {
namespace {

struct Game {
  World world;
  std::vector<BotSlot> bots;
  u16 human = 0;
  Bot script;
  Snapshot botView;
  Snapshot humanView;
  u32 seq = 0;
  int botAllocations = 0;

  explicit Game(u32 seed) : world(config(seed)) {
    addBots(world, bots, 3);
    assignBotRoles(world, bots, -1);
    world.takeEvents();
    // The player joins the way the server admits one.
    assignBotRoles(world, bots, idx(PlayerClass::Dps));
    human = world.addPlayer("Player", PlayerClass::Dps);
    world.takeEvents();
  }

  static WorldConfig config(u32 seed) {
    WorldConfig c;
    c.seed = seed;
    return c;
  }

  void tick() {
    buildSnapshot(world, human, humanView, kViewRadius);
    PlayerInput in = script.think(world.map, humanView);
    in.seq = ++seq;
    world.pushInput(human, in);
    test::countAllocations(true);
    driveBots(world, bots, botView);
    botAllocations += test::allocationsCounted();
    test::countAllocations(false);
    world.step();
    world.takeEvents();
  }
};

// Distance from a bot to its leader, sampled while both are alive and
// settled on the level.
struct Spacing {
  std::vector<f32> samples;

  f32 quantile(f32 q) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(q * static_cast<f32>(samples.size() - 1))];
  }
};

TEST(CompanionSoak, ThreeBotsKeepToWalkableTilesAndFormationForTenMinutes) {
  constexpr int kTicks = 10 * 60 * 60;
  constexpr int kSettleTicks = 240;  // after a level start or a respawn
  Game g(20240611);
  Spacing spacing;
  std::vector<int> settled(g.bots.size() + 1, 0);
  int offTiles = 0, levels = 1, botDeaths = 0;
  u32 serial = g.world.levelSerial;
  for (int t = 0; t < kTicks; ++t) {
    g.tick();
    if (g.world.levelSerial != serial) {
      serial = g.world.levelSerial;
      ++levels;
      std::fill(settled.begin(), settled.end(), 0);
    }
    const Player* human = g.world.player(g.human);
    ASSERT_NE(human, nullptr);
    settled.back() = human->alive ? settled.back() + 1 : 0;
    for (std::size_t b = 0; b < g.bots.size(); ++b) {
      const Player& p = *g.world.player(g.bots[b].playerId);
      ASSERT_EQ(g.bots[b].inputSeq, static_cast<u32>(t + 1));
      if (!p.alive) {
        botDeaths += settled[b] > 0;
        settled[b] = 0;
        continue;
      }
      ++settled[b];
      const Vec2 at = p.move.pos;
      if (g.world.map.blocksMove(tileOf(at.x), tileOf(at.y))) {
        ++offTiles;
        ADD_FAILURE() << "bot " << b << " at " << at.x << "," << at.y << " tick " << t;
      }
      if (settled[b] > kSettleTicks && settled.back() > kSettleTicks)
        spacing.samples.push_back(length(at - human->move.pos));
    }
    if (offTiles > 5) break;
  }
  const f32 median = spacing.quantile(0.5f), p90 = spacing.quantile(0.9f), p99 = spacing.quantile(0.99f);
  std::printf(
      "soak: %d levels, %d bot deaths, %zu spacing samples, leader distance median %.0f p90 %.0f p99 %.0f, "
      "%d allocations by the bots\n",
      levels, botDeaths, spacing.samples.size(), median, p90, p99, g.botAllocations);
  EXPECT_EQ(offTiles, 0);
  EXPECT_GT(spacing.samples.size(), static_cast<std::size_t>(kTicks));
  EXPECT_LT(median, 200.0f);
  EXPECT_LT(p90, 600.0f);
  // Storage only grows, for a bigger map or a busier view, never per tick.
  EXPECT_LT(g.botAllocations, 200);
}

TEST(CompanionSoak, BotsReplayBitForBitFromTheSeed) {
  auto run = [](u32 seed) {
    Game g(seed);
    test::Digest d;
    for (int t = 0; t < 3000; ++t) {
      g.tick();
      for (const BotSlot& b : g.bots) {
        const Player& p = *g.world.player(b.playerId);
        d.value(p.move.pos);
        d.value(p.aim);
        d.value(p.lastInput.buttons);
        d.value(p.lastInput.weaponSlot);
        d.value(b.brain.targetId);
      }
    }
    return d.h;
  };
  const u64 first = run(99);
  EXPECT_EQ(run(99), first);
  EXPECT_NE(run(100), first);
}

}  // namespace
}  // namespace zor

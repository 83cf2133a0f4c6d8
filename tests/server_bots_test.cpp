// Companion bots on a game server in this process, with headless sessions
// over loopback: the roles they hand a joining human and take back, their
// roster rows, and ten minutes of game time beside one player that the demo
// bot plays, driven tick by tick rather than in real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "live_server.h"

namespace zor {
namespace {

using test::LiveServer;
using test::onLoopback;
using test::playing;
using test::Pump;

constexpr u8 kDps = static_cast<u8>(PlayerClass::Dps);
constexpr u8 kTank = static_cast<u8>(PlayerClass::Tank);
constexpr u8 kHealer = static_cast<u8>(PlayerClass::Healer);

struct Row {
  std::string name;
  u8 playerClass;
  bool pingZero;
  bool operator==(const Row&) const = default;
};

std::vector<Row> rows(const Session& s) {
  std::vector<Row> out;
  for (const RosterEntry& e : s.roster().entries) out.push_back({e.name, e.playerClass, e.ping == 0});
  return out;
}

bool rowsAre(const Session& s, const std::vector<std::string>& names) {
  const std::vector<Row> got = rows(s);
  return got.size() == names.size() && std::equal(got.begin(), got.end(), names.begin(),
                                                 [](const Row& r, const std::string& n) { return r.name == n; });
}

::testing::AssertionResult logs(const LiveServer& live, const std::vector<std::string>& wanted) {
  for (const std::string& line : wanted)
    if (!live.logged(line)) return ::testing::AssertionFailure() << "no log line \"" << line << "\"";
  return ::testing::AssertionSuccess();
}

TEST(ServerBots, AHumanTakesTheTankFromABotThatTakesItBackWhenTheHumanLeaves) {
  ServerConfig cfg = onLoopback();
  cfg.bots = 2;
  LiveServer live(cfg);
  ASSERT_TRUE(live.started) << live.error;
  Pump pump(&live.server);
  auto ann = test::session(live, "Ann", PlayerClass::Tank);
  pump.sessions = {ann.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*ann); }));
  auto bea = test::session(live, "Bea", PlayerClass::Dps);
  pump.sessions = {ann.get(), bea.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*bea) && rowsAre(*bea, {"Bot Ada", "Bot Kai", "Ann", "Bea"}); }));
  EXPECT_TRUE(logs(live, {"Ann joined as TANK (1 online)", "Bot Ada is now the HEALER", "Bot Kai is now the DPS",
                          "Bea joined as DPS (2 online)"}));
  // Bots first, in their order, with no ping; then the players as they came.
  const std::vector<Row> got = rows(*bea);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (Row{"Bot Ada", kHealer, true}));
  EXPECT_EQ(got[1], (Row{"Bot Kai", kDps, true}));
  EXPECT_EQ(got[2].playerClass, kTank);
  EXPECT_EQ(got[3].playerClass, kDps);

  ann.reset();
  pump.sessions = {bea.get()};
  ASSERT_TRUE(pump.until(
      [&] { return rowsAre(*bea, {"Bot Ada", "Bot Kai", "Bea"}) && rows(*bea)[0].playerClass == kTank; }));
  const std::vector<Row> after = rows(*bea);
  EXPECT_EQ(after[0], (Row{"Bot Ada", kTank, true}));
  EXPECT_EQ(after[1], (Row{"Bot Kai", kHealer, true}));
  EXPECT_EQ(after[2].playerClass, kDps);
  EXPECT_TRUE(logs(live, {"Ann left (1 online)", "Bot Ada is now the TANK", "Bot Kai is now the HEALER"}));
}

// Distances from the bots to their leader, sampled while both are alive and
// have had time to gather after a level start or a respawn.
struct Spacing {
  std::vector<f32> samples;

  f32 quantile(f32 q) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<size_t>(q * static_cast<f32>(samples.size() - 1))];
  }
};

TEST(ServerBots, ThreeBotsAndOneClientPlayTenMinutesOnWalkableTilesAndInFormation) {
  constexpr int kTicks = 10 * 60 * 60;
  constexpr int kSettleTicks = 240;
  ServerConfig cfg = onLoopback();
  cfg.bots = 3;
  LiveServer live(cfg);
  ASSERT_TRUE(live.started) << live.error;
  GameServer& s = live.server;
  auto player = test::session(live, "Player");
  Pump pump(&s);
  pump.sessions = {player.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*player); }));
  const u16 human = player->selfId();

  // From here one client frame and one server update of exactly one tick
  // alternate, so ten minutes of play take what the work takes.
  Bot demo;
  const u32 firstTick = s.tickCount;
  std::vector<int> settled(s.bots.size() + 1, 0);  // the human last
  Spacing spacing;
  int offTiles = 0, levels = 1, botDeaths = 0, humanDeaths = 0;
  u32 serial = s.world.levelSerial;
  for (int t = 0; t < kTicks; ++t) {
    player->update(kDt, test::demoInput(demo, *player));
    s.update(kTickSeconds);
    if (s.world.levelSerial != serial) {
      serial = s.world.levelSerial;
      ++levels;
      std::fill(settled.begin(), settled.end(), 0);
    }
    const Player* leader = s.world.player(human);
    ASSERT_NE(leader, nullptr);
    humanDeaths += !leader->alive && settled.back() > 0;
    settled.back() = leader->alive ? settled.back() + 1 : 0;
    for (size_t b = 0; b < s.bots.size(); ++b) {
      const BotSlot& bot = s.bots[b];
      const Player& p = *s.world.player(bot.playerId);
      ASSERT_EQ(bot.brain.leaderId, human);
      if (!p.alive) {
        botDeaths += settled[b] > 0;
        settled[b] = 0;
        continue;
      }
      ++settled[b];
      const Vec2 at = p.move.pos;
      if (s.world.map.blocksMove(tileOf(at.x), tileOf(at.y))) {
        ++offTiles;
        ADD_FAILURE() << "bot " << b << " at " << at.x << "," << at.y << " on level " << s.world.level;
      }
      if (settled[b] > kSettleTicks && settled.back() > kSettleTicks)
        spacing.samples.push_back(length(at - leader->move.pos));
    }
    if (offTiles > 5) break;
  }
  const f32 median = spacing.quantile(0.5f), p90 = spacing.quantile(0.9f);
  std::printf(
      "server soak: %d levels, %d bot deaths, %d player deaths, %zu samples, leader distance median %.0f p90 %.0f\n",
      levels, botDeaths, humanDeaths, spacing.samples.size(), median, p90);

  ASSERT_TRUE(playing(*player)) << player->error();
  EXPECT_EQ(s.tickCount - firstTick, static_cast<u32>(kTicks)) << "one tick per update";
  EXPECT_EQ(s.world.tick, s.tickCount);
  for (const BotSlot& bot : s.bots) EXPECT_EQ(bot.inputSeq, s.tickCount) << "one input per bot and tick";
  EXPECT_EQ(offTiles, 0);
  EXPECT_GE(levels, 2) << "the group gets somewhere";
  EXPECT_GT(spacing.samples.size(), static_cast<size_t>(kTicks));
  EXPECT_LT(median, 200.0f);
  EXPECT_LT(p90, 600.0f);
  // The client heard of the bots as a player does: first in the roster,
  // in the roles the human left open.
  const std::vector<Row> got = rows(*player);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(std::vector<Row>(got.begin(), got.begin() + 3),
            (std::vector<Row>{{"Bot Ada", kTank, true}, {"Bot Kai", kHealer, true}, {"Bot Zoe", kDps, true}}));
  EXPECT_EQ(got[3].name, "Player");
  EXPECT_EQ(std::count_if(live.lines.begin(), live.lines.end(),
                          [](const std::string& l) { return l.find(" left ") != std::string::npos; }),
            0);
}

}  // namespace
}  // namespace zor

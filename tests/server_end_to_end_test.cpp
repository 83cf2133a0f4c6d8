// A whole online game as real processes: tolvek-server with the website's
// key and account socket, two signed-in headless sessions playing a minute
// of scripted input, a second join of one account, and the stop on SIGTERM
// with every pending save delivered.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <ctime>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fake_account_service.h"
#include "game_clients.h"
#include "net/remote_session.h"
#include "server/account_store.h"
#include "server_files.h"
#include "server_process.h"
#include "ticket_fixture.h"

namespace zor {
namespace {

using test::Pump;
using test::ServerProcess;
using test::TempFile;

bool playing(const Session& s) { return s.state() == SessionState::Playing; }
bool failed(const Session& s) { return s.state() == SessionState::Failed; }

bool sees(const Session& viewer, u16 other) {
  for (const SnapPlayer& p : viewer.view().players)
    if (p.id == other) return true;
  return false;
}

std::set<std::string> rosterNames(const Session& s) {
  std::set<std::string> names;
  for (const RosterEntry& e : s.roster().entries) names.insert(e.name);
  return names;
}

// Walks in slow circles, each player its own way, aiming round and firing
// in bursts.
InputSample scripted(size_t who, double t) {
  const double phase = static_cast<double>(who) * 2.1;
  InputSample in;
  in.moveX = static_cast<f32>(std::cos(0.6 * t + phase));
  in.moveY = static_cast<f32>(std::sin(0.6 * t + phase));
  in.aim = static_cast<f32>(1.3 * t + phase);
  in.fire = std::fmod(t, 2.0) < 1.0 ? 1 : 0;
  in.aimDistance = 200;
  return in;
}

AccountProps stored(const test::FakeAccountService& website, const std::string& id) {
  AccountProps props;
  EXPECT_TRUE(parseAccountProps(website.account(id).value_or(""), props)) << id;
  return props;
}

size_t puts(const test::FakeAccountService& website, const std::string& id) {
  size_t n = 0;
  for (const test::AccountRequest& r : website.requests())
    n += r.method == "PUT" && r.path == "/api/server/accounts/" + id + "/props" ? 1 : 0;
  return n;
}

// tolvek-server with the website's key and its account socket, and tickets
// signed with that key.
class ServerEndToEnd : public ::testing::Test {
 protected:
  // Starts the server once the accounts are set, and waits until it is up.
  void startServer(const char* seed) {
    ASSERT_TRUE(website.listening());
    ASSERT_TRUE(server.start({"--port", std::to_string(port), "--seed", seed, "--auth-key", pem.path,
                              "--account-socket", website.path()}));
    ASSERT_TRUE(server.waitForOutput("Accounts keep their bags")) << server.out << server.err;
  }

  std::string ticket(const char* sub, const char* name, const char* jti) const {
    const i64 now = static_cast<i64>(std::time(nullptr));
    return test::signTicket(keys, test::kHeader,
                            test::claims(now, now + 300,
                                         std::string(R"("sub":")") + sub + R"(","name":")" + name +
                                             R"(","jti":")" + jti + "\""));
  }

  const test::TicketKeys keys;
  const TempFile pem{test::publicKeyPem(keys.pub)};
  test::FakeAccountService website;
  ServerProcess server;
  const u16 port = test::freeUdpPort();
};

TEST_F(ServerEndToEnd, TwoSignedInPlayersPlayAMinuteAndTheServerStopsInOrder) {
  website.setAccount("7", R"({"props":{"bag":{"slots":6,"rarity":1},"coins":30,"consumables":{"ration":2,"cell":3}}})");
  website.setAccount("8", R"({"props":{"coins":5,"consumables":{"cell":2}}})");
  ASSERT_NO_FATAL_FAILURE(startServer("99"));

  auto ann = std::make_unique<RemoteSession>("127.0.0.1", port, "x", PlayerClass::Dps, ticket("7", "Ann", "a1"));
  auto bea = std::make_unique<RemoteSession>("127.0.0.1", port, "x", PlayerClass::Healer, ticket("8", "Bea", "b1"));
  Pump pump;
  pump.sessions = {ann.get(), bea.get()};
  pump.input = scripted;
  ASSERT_TRUE(pump.until([&] { return playing(*ann) && playing(*bea); })) << ann->error() << bea->error();
  EXPECT_TRUE(ann->online());
  ASSERT_TRUE(pump.until([&] { return ann->view().self.coins == 30 && bea->view().self.coins == 5; }));
  EXPECT_EQ(ann->view().self.wornBag, (BagItem{6, BagRarity::Uncommon}).pack());

  // A minute of play; each uses a shield cell early on, so both accounts
  // have something to save.
  const Vec2 annStart = ann->view().self.move.pos;
  bool annSawBea = false, beaSawAnn = false;
  f32 farthest = 0;
  auto watch = [&] {
    annSawBea = annSawBea || sees(*ann, bea->selfId());
    beaSawAnn = beaSawAnn || sees(*bea, ann->selfId());
    farthest = std::max(farthest, length(ann->view().self.move.pos - annStart));
    return false;
  };
  pump.until(watch, 5);
  ann->action(ActionKind::UseSlot, 4, 0);
  bea->action(ActionKind::UseSlot, 4, 0);
  pump.until(watch, 55);
  ASSERT_TRUE(playing(*ann) && playing(*bea)) << ann->error() << bea->error();
  EXPECT_TRUE(annSawBea);
  EXPECT_TRUE(beaSawAnn);
  EXPECT_GT(farthest, 100.0f) << "the server moved Ann by her inputs";
  EXPECT_EQ(rosterNames(*ann), (std::set<std::string>{"Ann", "Bea"}));
  EXPECT_EQ(rosterNames(*bea), (std::set<std::string>{"Ann", "Bea"}));
  EXPECT_EQ(ann->view().self.shieldCells, 2);
  EXPECT_EQ(bea->view().self.shieldCells, 1);
  EXPECT_GE(puts(website, "7"), 1u) << "the periodic save";
  EXPECT_EQ(stored(website, "7").cells, 2u);

  // Ann joins again from elsewhere: the older connection goes.
  auto again = std::make_unique<RemoteSession>("127.0.0.1", port, "x", PlayerClass::Dps, ticket("7", "Ann", "a2"));
  pump.sessions = {ann.get(), bea.get(), again.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*again) && failed(*ann); }))
      << again->error() << " / " << ann->error();
  EXPECT_EQ(ann->error(), "Your account joined the game from somewhere else.");
  ASSERT_TRUE(pump.until([&] { return again->view().self.shieldCells == 2; }));
  again->action(ActionKind::UseSlot, 4, 0);
  ASSERT_TRUE(pump.until([&] { return again->view().self.shieldCells == 1; }));
  // Ann's last view is a little behind the server's, which saved her newest.
  EXPECT_GE(again->view().self.coins, ann->view().self.coins);

  server.signal(SIGTERM);
  pump.sessions = {bea.get(), again.get()};
  ASSERT_TRUE(pump.until([&] { return failed(*bea) && failed(*again); }));
  EXPECT_EQ(bea->error(), "The server shut down.");
  EXPECT_EQ(again->error(), "The server shut down.");
  ASSERT_TRUE(server.wait(15));
  EXPECT_TRUE(server.exited);
  EXPECT_EQ(server.exitCode, 0);
  EXPECT_EQ(server.err, "");
  EXPECT_EQ(stored(website, "7").cells, 1u);
  EXPECT_EQ(stored(website, "8").cells, 1u);
  EXPECT_GE(stored(website, "8").coins, 5u) << "what she had, and what she picked up";
  EXPECT_EQ(stored(website, "7").bag, (BagItem{6, BagRarity::Uncommon}));

  const std::string& log = server.out;
  for (const char* line : {"] Ann joined as DPS (1 online)\n", "] Bea joined as HEALER (2 online)\n",
                           "] Ann joined again from elsewhere: the older connection goes\n",
                           "] Ann joined as DPS (2 online)\n", "] Shutting down\n",
                           "] Shutting down: disconnecting 2 clients\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  EXPECT_EQ(log.find("unsaved"), std::string::npos) << log;
  EXPECT_LT(log.find("] Shutting down\n"), log.find("] Shutting down: disconnecting"));
}

// An account service that answers a byte a second costs the stop no more
// than the flush and one request's deadline, and the log names what was lost.
TEST_F(ServerEndToEnd, ATricklingAccountServiceHoldsTheStopOnlyUntilItsDeadline) {
  website.setAccount("7", R"({"props":{"coins":30,"consumables":{"cell":3}}})");
  ASSERT_NO_FATAL_FAILURE(startServer("5"));
  auto ann = std::make_unique<RemoteSession>("127.0.0.1", port, "x", PlayerClass::Dps, ticket("7", "Ann", "t1"));
  Pump pump;
  pump.sessions = {ann.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*ann) && ann->view().self.shieldCells == 3; })) << ann->error();
  ann->action(ActionKind::UseSlot, 4, 0);
  ASSERT_TRUE(pump.until([&] { return ann->view().self.shieldCells == 2; }));

  // The save at the stop meets a service that would take a minute to answer.
  website.answerSlowly(std::string(60, ' '), std::chrono::seconds(1));
  using Clock = std::chrono::steady_clock;
  const Clock::time_point stopped = Clock::now();
  server.signal(SIGTERM);
  ASSERT_TRUE(pump.until([&] { return failed(*ann); }));
  ASSERT_TRUE(server.wait(30));
  const double took = std::chrono::duration<double>(Clock::now() - stopped).count();
  EXPECT_LT(took, 16.0);
  EXPECT_GE(took, 9.0) << "the save had its whole deadline";
  EXPECT_TRUE(server.exited);
  EXPECT_EQ(server.exitCode, 0);
  EXPECT_EQ(server.err, "");
  EXPECT_EQ(stored(website, "7").cells, 3u) << "the website never got the save";
  const std::string& log = server.out;
  for (const char* line : {"] Stopped with 1 accounts unsaved\n",
                           "] Could not save account 7, trying again: the website did not answer in time\n",
                           "] Account 7 was not saved: its changes since the last save are lost\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  EXPECT_LT(log.find("] Stopped with 1 accounts unsaved"), log.find("] Account 7 was not saved"));
}

}  // namespace
}  // namespace zor

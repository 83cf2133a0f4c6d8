// tolvek-server as a process with clients on loopback: joins, the refusals
// with their texts and log lines, the notice file reaching the players, and
// an account service that hangs up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fake_account_service.h"
#include "game_clients.h"
#include "net/remote_session.h"
#include "server_files.h"
#include "server_process.h"
#include "ticket_fixture.h"

namespace zor {
namespace {

using test::Pump;
using test::RawClient;
using test::ServerProcess;
using test::TempFile;
using Lines = std::vector<std::string>;

// The log's lines without their "[HH:MM:SS] " stamps.
Lines logTexts(const std::string& out) {
  // The pattern only matches at the start of a line, and a stamp "[HH:MM:SS] " is 11 characters,
  // which is why stamped lines are cut with substr(11). A line without a stamp keeps a visible
  // "unstamped: " prefix, so a stray line makes a comparison fail instead of vanishing.
  static const std::regex stamp(R"(^\[\d\d:\d\d:\d\d\] )");
  Lines lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    lines.push_back(std::regex_search(line, stamp) ? line.substr(11) : "unstamped: " + line);
  return lines;
}

// Starts the server on a free port and waits until it listens.
u16 launch(ServerProcess& server, std::vector<std::string> args, const std::vector<std::string>& env = {}) {
  // --port goes in front of the caller's arguments. The function returns 0 when the process cannot
  // start or never prints the listening line, and every test asserts against 0.
  const u16 port = test::freeUdpPort();
  args.insert(args.begin(), {"--port", std::to_string(port)});
  if (!server.start(args, env) || !server.waitForOutput("Listening on UDP port")) return 0;
  return port;
}

// Every session joins over loopback as DPS. An empty ticket sends a join without a sign-in.
std::unique_ptr<RemoteSession> session(u16 port, const std::string& name, const std::string& ticket = "") {
  return std::make_unique<RemoteSession>("127.0.0.1", port, name, PlayerClass::Dps, ticket);
}

bool playing(const Session& s) { return s.state() == SessionState::Playing; }
bool failed(const Session& s) { return s.state() == SessionState::Failed; }

// Wall-clock seconds, since ticket claims carry unix issue and expiry times.
i64 unixNow() { return static_cast<i64>(std::time(nullptr)); }

// The ticket's name claim is always "Ann", whatever name the hello carries. The jti is the id the
// server names in its "used already" and "older than the server" log lines.
std::string ticket(const test::TicketKeys& keys, const std::string& sub, const std::string& jti, i64 iat, i64 exp) {
  return test::signTicket(keys, test::kHeader,
                          test::claims(iat, exp, R"("sub":")" + sub + R"(","name":"Ann","jti":")" + jti + "\""));
}

TEST(ServerLoopback, ASessionPlaysOnTheServersMapUntilTheServerStops) {
  ServerProcess server;
  // The seed and level are fixed so the test can build the same World itself and compare map
  // hashes.
  const u16 port = launch(server, {"--seed", "1234", "--level", "3"});
  ASSERT_NE(port, 0) << server.out << server.err;
  auto ann = session(port, "Ann");
  Pump pump;
  pump.sessions = {ann.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*ann); })) << ann->error();
  WorldConfig cfg;
  cfg.seed = 1234;
  cfg.startLevel = 3;
  // A World built from the same seed and start level must give the map the client received, so
  // equal hashes show the client has the server's map.
  const World expected(cfg);
  EXPECT_EQ(ann->map().hash(), expected.map.hash());
  EXPECT_EQ(ann->level(), 3);
  // This join carried no ticket, and online() stays false; the account test below sees it true
  // after a signed-in join.
  EXPECT_FALSE(ann->online());
  ASSERT_TRUE(pump.until([&] { return ann->view().tick > 0; })) << "snapshots flow";

  // SIGTERM stops the server gracefully: the client is told "The server shut down." and the
  // process exits with 0.
  server.signal(SIGTERM);
  ASSERT_TRUE(pump.until([&] { return failed(*ann); }));
  EXPECT_EQ(ann->error(), "The server shut down.");
  ASSERT_TRUE(server.wait());
  EXPECT_EQ(server.exitCode, 0);
  const Lines log = logTexts(server.out);
  const Lines want = {"Listening on UDP port " + std::to_string(port) + " at 0.0.0.0, level 3, seed 1234",
                      "Anyone can join, under any name: no --auth-key",
                      "Ann joined as DPS (1 online)",
                      "Shutting down",
                      "Shutting down: disconnecting 1 clients",
                      "Ann left (0 online)"};
  EXPECT_EQ(log, want);
}

TEST(ServerLoopback, AServerThatCannotStartEndsWithCodeOne) {
  ServerProcess first;
  // The first server keeps the port, so the first case below collides with it.
  const u16 port = launch(first, {"--bind", "127.0.0.1"});
  ASSERT_NE(port, 0);
  ASSERT_TRUE(first.waitForOutput("Anyone can join"));
  // rfind at position 0 tests for a prefix: only the start of the listen line is fixed, because
  // the level and seed that follow are not given here.
  EXPECT_EQ(logTexts(first.out).at(0).rfind("Listening on UDP port " + std::to_string(port) + " at 127.0.0.1, ", 0), 0u)
      << first.out;
  // 192.0.2.1 is a documentation address that no machine holds.
  const std::string freePort = std::to_string(test::freeUdpPort());
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The three cases are a port that is already taken, an address this machine does not hold (its
  // text comes from strerror(EADDRNOTAVAIL)), and a name under .invalid, which never resolves.
  const Case cases[] = {
      {{"--port", std::to_string(port), "--bind", "127.0.0.1"},
       "Failed to start server: Cannot listen on UDP port " + std::to_string(port) + " (already in use?)\n"},
      {{"--port", freePort, "--bind", "192.0.2.1"},
       "Failed to start server: Cannot listen on 192.0.2.1:" + freePort + ": " + std::strerror(EADDRNOTAVAIL) + "\n"},
      {{"--bind", "no-such-host.invalid"}, "Failed to start server: Cannot resolve bind address 'no-such-host.invalid'\n"},
  };
  // Each second server must end on its own with code 1, exactly the stated stderr, and empty
  // stdout.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ServerProcess second;
    ASSERT_TRUE(second.start(c.args));
    ASSERT_TRUE(second.wait());
    EXPECT_TRUE(second.exited);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.err, c.err);
    EXPECT_EQ(second.out, "") << "nothing is logged before the server listens";
  }
  // SIGINT ends the server with 0 just as SIGTERM does.
  first.signal(SIGINT);
  ASSERT_TRUE(first.wait());
  EXPECT_EQ(first.exitCode, 0);
}

// Every refusal in one run of a server that takes only signed-in players and
// one of them: the reject a client gets, and the log line it leaves, if any.
TEST(ServerLoopback, RefusalsAreWordedAndLogged) {
  // Only keys.pub is written to the PEM the server loads, so a ticket signed with the forger's
  // keys fails the signature check.
  const test::TicketKeys keys;
  const test::TicketKeys forger;
  const TempFile pem(test::publicKeyPem(keys.pub));
  // t0 is taken before launch, so a ticket issued at t0 - 61 is older than the server's start.
  const i64 t0 = unixNow();
  ServerProcess server;
  // With room for one player, the single good join fills the server, and the "full server" case
  // after it is refused.
  const u16 port = launch(server, {"--auth-key", pem.path, "--max-players", "1"});
  ASSERT_NE(port, 0) << server.out << server.err;
  const i64 now = unixNow();
  const std::string good = ticket(keys, "7", "a-1", now, now + 300);

  struct Case {
    const char* name;
    HelloMsg hello;
    // Field order per case: the hello to send, the expected reject reason (empty means the client
    // joins), the reject kind, and the log line (empty means nothing is logged).
    std::string reason;  // empty: joins
    RejectKind kind = RejectKind::Refused;
    std::string log;  // empty: nothing logged
  };
  // A version that is empty or unprintable gets this fixed text; a readable version is quoted back
  // in the reason instead.
  const std::string outOfDate = "This game is out of date: the server runs version 0.4.0. Update the game to play.";
  const std::string unchecked = "The server could not check your sign-in. Try again, or sign out and back in.";
  // The order matters. The five version cases send the good ticket, and its later join shows they
  // did not use it up. "Zed" is logged as Ann, the ticket's name. "full server" comes after the
  // only join, and "used ticket" resends jti a-1. In "long version" the tab becomes a space and
  // the quote is cut to 24 characters.
  const Case cases[] = {
      {"old version", {20, "Ann", 0, good, "0.3.9"},
       "The server runs version 0.4.0 of the game, and this is 0.3.9.", RejectKind::VersionMismatch, ""},
      {"empty version", {20, "Ann", 0, good, ""}, outOfDate, RejectKind::VersionMismatch, ""},
      {"unprintable version", {20, "Ann", 0, good, "\x01\x02"}, outOfDate, RejectKind::VersionMismatch, ""},
      {"long version", {20, "Ann", 0, good, "0.4.0-nightly\tbuild-123456789"},
       "The server runs version 0.4.0 of the game, and this is 0.4.0-nightly build-1234.",
       RejectKind::VersionMismatch, ""},
      {"other protocol", {19, "Ann", 0, good, "0.4.0"},
       "The server runs version 0.4.0 of the game, and this is 0.4.0.", RejectKind::VersionMismatch, ""},
      {"no ticket", {20, "Ann", 0, "", "0.4.0"},
       "This server takes tol-vek accounts only: sign in under Online.", RejectKind::Refused, ""},
      {"forged ticket", {20, "Ann", 0, ticket(forger, "7", "f-1", now, now + 300), "0.4.0"}, unchecked,
       RejectKind::Refused, "Refused a join: the ticket is signature does not match"},
      {"garbage ticket", {20, "Ann", 0, "a.b.c", "0.4.0"}, unchecked, RejectKind::Refused,
       "Refused a join: the ticket is not a ticket"},
      {"expired ticket", {20, "Ann", 0, ticket(keys, "7", "e-1", now - 700, now - 100), "0.4.0"},
       "Your sign-in ticket ran out before it reached the server. Try again.", RejectKind::Refused,
       "Refused a join: the ticket is expired"},
      {"ticket older than the server", {20, "Ann", 0, ticket(keys, "7", "o-1", t0 - 61, t0 + 300), "0.4.0"},
       "The server restarted since your sign-in ticket was made. Try again.", RejectKind::Refused,
       "Refused a join: ticket o-1 is older than the server"},
      {"good ticket", {20, "Zed", 0, good, "0.4.0"}, "", RejectKind::Refused, "Ann joined as DPS (1 online)"},
      {"full server", {20, "Ann", 0, ticket(keys, "8", "b-1", now, now + 300), "0.4.0"}, "Server is full",
       RejectKind::Refused, ""},
      {"used ticket", {20, "Ann", 0, good, "0.4.0"}, "That sign-in ticket was used already. Try again.",
       RejectKind::Refused, "Refused a join: ticket a-1 was used already"},
  };

  // No --seed is given, so only the text up to "seed" is fixed for the first line; the log's first
  // line is cut to this length before comparing.
  Lines wantLog = {"Listening on UDP port " + std::to_string(port) + " at 0.0.0.0, level 1, seed",
                   "Players join with their accounts (key " + pem.path + ")",
                   "Nothing is kept between visits: no --account-socket"};
  // The joined client is kept here so it stays in the game, holding the one slot, until shutdown.
  std::vector<std::unique_ptr<RawClient>> kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto raw = std::make_unique<RawClient>(port);
    Pump pump;
    pump.raws = {raw.get()};
    ASSERT_TRUE(pump.until([&] { return raw->connected; }));
    raw->send(c.hello);
    // Expected log lines are added in case order, since the server writes them in the order the
    // joins arrive.
    if (!c.log.empty()) wantLog.push_back(c.log);
    if (c.reason.empty()) {
      // A LevelStart packet is what counts as a successful join for a raw client.
      ASSERT_TRUE(pump.until([&] { return !raw->packetsOf(MsgType::LevelStart).empty(); }));
      kept.push_back(std::move(raw));
      continue;
    }
    // A refused client is disconnected; its Reject must come before the close, with no Welcome.
    ASSERT_TRUE(pump.until([&] { return raw->closed; }));
    const std::optional<RejectMsg> reject = raw->first<RejectMsg>(MsgType::Reject);
    ASSERT_TRUE(reject);
    EXPECT_EQ(reject->reason, c.reason);
    EXPECT_EQ(reject->kind, c.kind);
    // The server's version string is filled only in a version mismatch.
    EXPECT_EQ(reject->version, c.kind == RejectKind::VersionMismatch ? "0.4.0" : "");
    EXPECT_EQ(raw->reason, static_cast<u32>(DisconnectReason::Dropped));
    EXPECT_TRUE(raw->packetsOf(MsgType::Welcome).empty());
  }
  server.signal(SIGTERM);
  Pump drain;
  for (auto& raw : kept) drain.raws.push_back(raw.get());
  // Pumping the kept client until it closes lets the server finish its shutdown sends.
  drain.until([&] { return kept[0]->closed; });
  ASSERT_TRUE(server.wait());
  EXPECT_EQ(server.exitCode, 0);
  Lines log = logTexts(server.out);
  // More lines may follow, so only the first wantLog.size() lines are compared exactly, plus the
  // "Shutting down" that must come right after them.
  ASSERT_GE(log.size(), wantLog.size());
  log[0] = log[0].substr(0, wantLog[0].size());
  EXPECT_EQ(Lines(log.begin(), log.begin() + static_cast<long>(wantLog.size())), wantLog);
  EXPECT_EQ(log[wantLog.size()], "Shutting down");
}

// The operator rewrites the notice file; players in the game get it within a
// second, later players with their join, and everyone reads it once more in
// the text of the shutdown.
TEST(ServerLoopback, TheNoticeFileReachesThePlayers) {
  // The notice file does not exist at first, so Ann starts with no notice and no countdown.
  const TempFile notice("", false);
  ServerProcess server;
  // The notice path reaches the server through the TOLVEK_NOTICE_FILE environment variable, not
  // through an argument.
  const u16 port = launch(server, {}, {"TOLVEK_NOTICE_FILE=" + notice.path});
  ASSERT_NE(port, 0);
  auto ann = session(port, "Ann");
  Pump pump;
  pump.sessions = {ann.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*ann); }));
  EXPECT_EQ(ann->notice(), "");
  // A negative shutdownIn means no stop is planned.
  EXPECT_LT(ann->shutdownIn(), 0.0f);

  // The first line is a unix stop time 91 s ahead. The server drops the CRs and folds the double
  // space, so the message reads "Maintenance at noon". The 85 to 91 range allows for the time the
  // server takes to read the file.
  notice.write(std::to_string(unixNow() + 91) + "\r\nMaintenance  at noon\r\n");
  ASSERT_TRUE(pump.until([&] { return ann->notice() == "Maintenance at noon"; }));
  EXPECT_GT(ann->shutdownIn(), 85.0f);
  EXPECT_LE(ann->shutdownIn(), 91.0f);

  // Bea was not in the game when the file changed, so her notice and countdown must come with her
  // join.
  auto bea = session(port, "Bea");
  pump.sessions.push_back(bea.get());
  ASSERT_TRUE(pump.until([&] { return playing(*bea); }));
  EXPECT_EQ(bea->notice(), "Maintenance at noon");
  EXPECT_GT(bea->shutdownIn(), 85.0f);

  // A stop time of 0 keeps the message but cancels the countdown, so shutdownIn turns negative
  // again.
  notice.write("0\nDouble coins\n");
  ASSERT_TRUE(pump.until([&] { return ann->notice() == "Double coins" && bea->notice() == "Double coins"; }));
  EXPECT_LT(ann->shutdownIn(), 0.0f);

  server.signal(SIGTERM);
  ASSERT_TRUE(pump.until([&] { return failed(*ann) && failed(*bea); }));
  // The shutdown text shown to each player has the current notice appended to it.
  EXPECT_EQ(ann->error(), "The server shut down. Double coins");
  EXPECT_EQ(bea->error(), "The server shut down. Double coins");
  ASSERT_TRUE(server.wait());
  EXPECT_EQ(server.exitCode, 0);
  // The file was written a moment before the server read it.
  const std::regex countdown(R"(Notice: Maintenance at noon \(shutting down in (90|91) s\))");
  const Lines log = logTexts(server.out);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) { return std::regex_match(l, countdown); }))
      << server.out;
}

// An account service that closes the connection without a word costs the
// player its join, never the server.
TEST(ServerLoopback, AnAccountServiceThatHangsUpDoesNotEndTheServer) {
  const test::TicketKeys keys;
  const TempFile pem(test::publicKeyPem(keys.pub));
  test::FakeAccountService website;
  ASSERT_TRUE(website.listening());
  // Account "7" holds 12 coins. answer("") makes the service close the first request without a
  // reply, while the second join, below, loads the account.
  website.setAccount("7", R"({"props":{"coins":12}})");
  website.answer("");
  ServerProcess server;
  const u16 port = launch(server, {"--auth-key", pem.path, "--account-socket", website.path()});
  ASSERT_NE(port, 0) << server.err;
  const i64 now = unixNow();
  auto ann = session(port, "Ann", ticket(keys, "7", "h-1", now, now + 300));
  Pump pump;
  pump.sessions = {ann.get()};
  ASSERT_TRUE(pump.until([&] { return failed(*ann); }));
  EXPECT_EQ(ann->error(), "Your bag and coins could not be loaded from your account. Try again in a moment.");

  // The retry uses a new ticket id, h-2, so it is not refused as a ticket used before.
  auto again = session(port, "Ann", ticket(keys, "7", "h-2", now, now + 300));
  pump.sessions = {again.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*again); })) << again->error();
  // The 12 coins must reach the client's own snapshot, which shows the account really loaded.
  ASSERT_TRUE(pump.until([&] { return again->view().self.coins == 12; }));
  EXPECT_TRUE(again->online());

  server.signal(SIGTERM);
  ASSERT_TRUE(server.wait());
  EXPECT_TRUE(server.exited);
  EXPECT_EQ(server.exitCode, 0);
  const Lines log = logTexts(server.out);
  // The log names the account's subject, 7, and the reason the answer was refused.
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Refused Ann: account 7 could not be loaded: the website's answer is not HTTP"),
            log.end())
      << server.out;
}

}  // namespace
}  // namespace zor

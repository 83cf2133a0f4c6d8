// The running game server in this process, driven with synthetic time: the
// tick arithmetic, join time-outs, snapshots and the events they carry, level
// starts, the roster, account saves and the orderly stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "live_server.h"
#include "scripted_account_store.h"
#include "ticket_fixture.h"

namespace zor {
namespace {

using test::joinRaw;
using test::LiveServer;
using test::onLoopback;
using test::Pump;
using test::RawClient;
using test::RawPacket;

// One update of exactly one tick, then the client reads what came.
void ticks(LiveServer& live, RawClient& raw, int n) {
  for (int i = 0; i < n; ++i) {
    live.server.update(kTickSeconds);
    raw.service();
  }
}

std::vector<Snapshot> snapshots(const RawClient& raw) {
  std::vector<Snapshot> out;
  for (const RawPacket& p : raw.packetsOf(MsgType::Snapshot)) {
    ByteReader r;
    r.data = p.bytes.data();
    r.size = p.bytes.size();
    Snapshot s;
    if (readSnapshot(r, s)) out.push_back(std::move(s));
    EXPECT_EQ(p.channel, 1);
  }
  return out;
}

bool hasEvent(const Snapshot& s, EventKind kind, f32 value) {
  return std::any_of(s.events.begin(), s.events.end(),
                     [&](const Event& e) { return e.kind == kind && e.value == value; });
}

bool connectedOnServer(const GameServer::Client* c) { return c && c->peer->state == ENET_PEER_STATE_CONNECTED; }

// A server with one raw client in the game.
struct OnePlayer {
  explicit OnePlayer(ServerConfig cfg = onLoopback()) : live(cfg), raw(live.port()), pump(&live.server) {
    pump.raws = {&raw};
    joined = joinRaw(pump, raw, "Ann");
    if (joined) id = live.server.clients[0]->playerId;
  }
  Player& player() { return *live.server.world.player(id); }

  LiveServer live;
  RawClient raw;
  Pump pump;
  bool joined = false;
  u16 id = 0;
};

TEST(GameServerTick, TheAccumulatorIsCappedAndTheWorldStandsStillWithoutPlayers) {
  LiveServer live;
  GameServer& s = live.server;
  s.update(1.0);
  EXPECT_EQ(s.tickCount, 0u);
  EXPECT_EQ(s.world.tick, 0u);

  RawClient raw(live.port());
  Pump pump(&s);
  pump.raws = {&raw};
  ASSERT_TRUE(joinRaw(pump, raw, "Ann"));
  s.tickAccumulator = 0;
  const u32 before = s.tickCount;
  s.update(1.0);
  EXPECT_EQ(s.tickCount - before, 14u) << "a stall runs at most a quarter second of ticks";
  s.tickAccumulator = 0;
  for (int i = 0; i < 600; ++i) s.update(1.0 / 60.0);
  EXPECT_EQ(s.tickCount - before, 14u + 599u) << "the tick is the f32 sixtieth, a hair longer";
  EXPECT_EQ(s.world.tick, s.tickCount);
}

// A client that sends no hello goes at its 360th tick, one whose account
// loads at its 1200th; ticks count while nobody plays, the world does not.
TEST(GameServerTick, SilentJoinsAreDroppedAtTheStatedTicks) {
  const test::TicketKeys keys;
  auto store = std::make_shared<test::ScriptedAccountStore>();
  store->script({AccountStore::Failed, "too late", {}});
  ServerConfig cfg = onLoopback();
  cfg.authKey = keys.pub;
  cfg.accounts = store;
  LiveServer live(cfg);
  Pump pump(&live.server);
  RawClient silent(live.port());
  pump.raws = {&silent};
  ASSERT_TRUE(pump.until([&] { return silent.connected && live.server.clients.size() == 1; }));
  RawClient waiting(live.port());
  pump.raws = {&silent, &waiting};
  ASSERT_TRUE(pump.until([&] { return waiting.connected && live.server.clients.size() == 2; }));
  store->closeGate();
  const i64 now = static_cast<i64>(std::time(nullptr));
  waiting.send(test::hello("Bea", 0, test::signTicket(keys, test::kHeader, test::claims(now, now + 300))));
  ASSERT_TRUE(pump.until([&] { return live.client(1)->waitingForAccount; }));
  ASSERT_TRUE(store->waitForCalls(1));

  GameServer::Client* a = live.client(0);
  GameServer::Client* b = live.client(1);
  a->age = 0;
  b->age = 0;
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) live.server.update(kTickSeconds);
  };
  step(359);
  EXPECT_TRUE(connectedOnServer(a));
  step(1);
  EXPECT_FALSE(connectedOnServer(a)) << "dropped at the 360th tick";
  step(1199 - 360);
  EXPECT_TRUE(connectedOnServer(b));
  EXPECT_TRUE(b->waitingForAccount);
  step(1);
  EXPECT_FALSE(connectedOnServer(b)) << "dropped at the 1200th tick";
  EXPECT_FALSE(b->waitingForAccount);
  EXPECT_EQ(live.server.tickCount, 0u);
  EXPECT_EQ(live.server.world.tick, 0u);

  // The load fails after the time-out: no second refusal.
  store->openGate();
  ASSERT_TRUE(pump.until([&] { return silent.closed && waiting.closed; }));
  EXPECT_EQ(silent.reason, static_cast<u32>(DisconnectReason::Dropped));
  EXPECT_EQ(waiting.reason, static_cast<u32>(DisconnectReason::Dropped));
  EXPECT_TRUE(silent.received.empty());
  EXPECT_TRUE(waiting.received.empty());
  ASSERT_TRUE(store->waitForFinished(1));
  pump.run(0.1);
  for (const std::string& line : live.lines) EXPECT_EQ(line.rfind("Refused", 0), std::string::npos) << line;
}

// Snapshots go every interval and carry what was routed to the player since
// the previous one: near events, events for everyone, never a destroyed prop.
TEST(GameServerTick, SnapshotsCarryTheEventsRoutedSinceThePreviousOne) {
  for (const i32 every : {2, 3}) {
    SCOPED_TRACE(every);
    ServerConfig cfg = onLoopback();
    cfg.snapshotEvery = every;
    OnePlayer g(cfg);
    ASSERT_TRUE(g.joined);
    GameServer& s = g.live.server;
    // Up to a snapshot tick, then nothing is left from the join.
    while (s.tickCount % static_cast<u32>(every) != 0 || s.tickCount == 0) ticks(g.live, g.raw, 1);
    g.raw.received.clear();

    const Vec2 at = g.player().move.pos;
    ASSERT_EQ(at.x, std::floor(at.x)) << "the spawn lies on a tile centre, so distances are exact";
    World& w = s.world;
    w.emit(EventKind::EnemyKilled, {at.x + 1149, at.y}, 1, 0, 0);
    w.emit(EventKind::EnemyKilled, {at.x + 1150, at.y}, 2, 0, 0);
    w.emit(EventKind::BossDefeated, {at.x + 90000, at.y}, 3, 0, 0);
    w.emit(EventKind::PropDestroyed, {at.x, at.y}, 4, 3, 0);
    ticks(g.live, g.raw, 1);
    w.emit(EventKind::Dashed, {at.x, at.y - 1149}, 5, 0, 0);
    ticks(g.live, g.raw, every - 1);
    ASSERT_EQ(g.player().move.pos, at) << "an idle player stays put";

    std::vector<Snapshot> got = snapshots(g.raw);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].tick, s.tickCount);
    EXPECT_TRUE(hasEvent(got[0], EventKind::EnemyKilled, 1));
    EXPECT_FALSE(hasEvent(got[0], EventKind::EnemyKilled, 2));
    EXPECT_TRUE(hasEvent(got[0], EventKind::BossDefeated, 3));
    EXPECT_TRUE(hasEvent(got[0], EventKind::Dashed, 5));
    EXPECT_FALSE(std::any_of(got[0].events.begin(), got[0].events.end(),
                             [](const Event& e) { return e.kind == EventKind::PropDestroyed; }));
    const std::optional<PropDestroyedMsg> prop = g.raw.first<PropDestroyedMsg>(MsgType::PropDestroyed);
    ASSERT_TRUE(prop);
    EXPECT_EQ(prop->prop, 3);
    EXPECT_EQ(prop->levelSerial, w.levelSerial);

    // Over 30 more ticks: one snapshot per interval, none in between.
    g.raw.received.clear();
    ticks(g.live, g.raw, 30);
    got = snapshots(g.raw);
    ASSERT_EQ(got.size(), static_cast<size_t>(30 / every));
    for (const Snapshot& snap : got) {
      EXPECT_EQ(snap.tick % static_cast<u32>(every), 0u);
      EXPECT_EQ(snap.selfId, g.id);
    }
  }
}

TEST(GameServerTick, AFullEventQueueDropsTheRestUntilTheNextSnapshot) {
  OnePlayer g;
  ASSERT_TRUE(g.joined);
  GameServer& s = g.live.server;
  while (s.tickCount % 2 != 0 || s.tickCount == 0) ticks(g.live, g.raw, 1);
  g.raw.received.clear();
  const Vec2 at = g.player().move.pos;
  for (int i = 0; i < 200; ++i) s.world.emit(EventKind::Dashed, at, static_cast<f32>(i), 0, 0);
  ticks(g.live, g.raw, 2);
  const std::vector<Snapshot> got = snapshots(g.raw);
  ASSERT_EQ(got.size(), 1u);
  size_t mine = 0;
  for (const Event& e : got[0].events) mine += e.kind == EventKind::Dashed ? 1 : 0;
  EXPECT_EQ(got[0].events.size(), 160u);
  EXPECT_TRUE(hasEvent(got[0], EventKind::Dashed, 0));
  EXPECT_GE(mine, 150u);
}

// A level change sends the level start before the tick's events are routed
// (the queue of the old level goes), logs it and forces a roster.
TEST(GameServerTick, ALevelChangeStartsTheLevelForEveryone) {
  OnePlayer g;
  ASSERT_TRUE(g.joined);
  GameServer& s = g.live.server;
  while (s.tickCount % 2 != 0 || s.tickCount == 0) ticks(g.live, g.raw, 1);
  s.world.emit(EventKind::Dashed, g.player().move.pos, 77, 0, 0);
  ticks(g.live, g.raw, 1);
  ASSERT_EQ(s.clients[0]->events.size(), 1u) << "queued for the next snapshot";
  g.raw.received.clear();
  s.world.levelDone = 1;
  s.world.countdown = 0.001f;
  ticks(g.live, g.raw, 1);
  ASSERT_EQ(s.world.level, 2);
  const std::optional<LevelStartMsg> start = g.raw.first<LevelStartMsg>(MsgType::LevelStart);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->level, 2);
  EXPECT_EQ(start->levelSerial, s.world.levelSerial);
  EXPECT_EQ(start->mapHash, s.world.map.hash());
  EXPECT_FALSE(g.raw.packetsOf(MsgType::Roster).empty());
  const std::vector<Snapshot> got = snapshots(g.raw);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].levelSerial, s.world.levelSerial);
  EXPECT_FALSE(hasEvent(got[0], EventKind::Dashed, 77));
  EXPECT_EQ(g.live.lines.back(), "Level 2 started");
}

// Unchanged rows are not sent again at ticks 60 and 120; a forced roster is,
// and so is a changed one at the next multiple of 60. A role change logs and
// forces one.
TEST(GameServerTick, TheRosterGoesWhenForcedOrChanged) {
  OnePlayer g;
  ASSERT_TRUE(g.joined);
  GameServer& s = g.live.server;
  ticks(g.live, g.raw, 1);
  ASSERT_FALSE(g.raw.packetsOf(MsgType::Roster).empty()) << "the join's";
  g.raw.received.clear();
  // From here the client reads only at the end of each stretch, so no
  // acknowledgement changes its ping meanwhile; the first stretch starts
  // with a forced roster that takes in the ping as it stands.
  s.poll(20);
  s.rosterDirty = true;
  auto rosters = [&](int n) {
    for (int i = 0; i < n; ++i) s.update(kTickSeconds);
    g.raw.service();
    const size_t count = g.raw.packetsOf(MsgType::Roster).size();
    g.raw.received.clear();
    return count;
  };
  EXPECT_EQ(rosters(static_cast<int>(60 - s.tickCount % 60) + 120), 1u) << "only the forced one";
  s.rosterDirty = true;
  EXPECT_EQ(rosters(1), 1u);
  g.player().score += 50;
  EXPECT_EQ(rosters(static_cast<int>(60 - s.tickCount % 60) - 1), 0u);
  EXPECT_EQ(rosters(1), 1u) << "changed rows at the next multiple of 60";
  s.rosterDirty = true;
  s.update(kTickSeconds);
  g.raw.service();
  const std::optional<RosterMsg> roster = g.raw.first<RosterMsg>(MsgType::Roster);
  ASSERT_TRUE(roster);
  ASSERT_EQ(roster->entries.size(), 1u);
  EXPECT_EQ(roster->entries[0].id, g.id);
  EXPECT_EQ(roster->entries[0].name, "Ann");
  EXPECT_EQ(roster->entries[0].score, g.player().score);
  g.raw.received.clear();

  s.world.emit(EventKind::ClassChanged, g.player().move.pos, 0, static_cast<u16>(PlayerClass::Tank), g.id);
  EXPECT_EQ(rosters(1), 1u);
  EXPECT_EQ(g.live.lines.back(), "Ann is now the TANK");
}

// Props that changed are handed to the keeper every 20 s of the server's
// clock; unchanged ones cost nothing.
TEST(GameServerTick, ChangedAccountsAreSavedEveryTwentySeconds) {
  const test::TicketKeys keys;
  auto store = std::make_shared<test::ScriptedAccountStore>();
  ServerConfig cfg = onLoopback();
  cfg.authKey = keys.pub;
  cfg.accounts = store;
  LiveServer live(cfg);
  Pump pump(&live.server);
  RawClient raw(live.port());
  pump.raws = {&raw};
  ASSERT_TRUE(pump.until([&] { return raw.connected; }));
  const i64 now = static_cast<i64>(std::time(nullptr));
  raw.send(test::hello("x", 0, test::signTicket(keys, test::kHeader, test::claims(now, now + 300))));
  ASSERT_TRUE(pump.until([&] { return !raw.packetsOf(MsgType::Welcome).empty(); }));
  GameServer& s = live.server;
  GameServer::Client* c = live.client(0);
  EXPECT_NEAR(c->nextSave, s.clock + 20, 1.0);
  s.world.player(c->playerId)->coins = 40;
  const double due = c->nextSave;
  while (s.clock + kTickSeconds < due) s.update(kTickSeconds);
  ASSERT_TRUE(store->waitForFinished(1));
  EXPECT_EQ(store->calls().size(), 1u) << "only the load before the 20 s are up";
  s.update(kTickSeconds);
  ASSERT_TRUE(store->waitForFinished(2));
  EXPECT_EQ(store->calls()[1].props.coins, 40u);
  for (int i = 0; i < 1300; ++i) s.update(kTickSeconds);
  EXPECT_GT(s.clock, due + 20);
  EXPECT_EQ(store->calls().size(), 2u) << "nothing changed since";
}

TEST(GameServerTick, SavesThatFailAtTheStopAreReported) {
  const test::TicketKeys keys;
  auto store = std::make_shared<test::ScriptedAccountStore>();
  ServerConfig cfg = onLoopback();
  cfg.authKey = keys.pub;
  cfg.accounts = store;
  auto live = std::make_unique<LiveServer>(cfg);
  Pump pump(&live->server);
  auto ann = test::session(*live, "x", PlayerClass::Dps,
                           test::signTicket(keys, test::kHeader,
                                            test::claims(std::time(nullptr), std::time(nullptr) + 300)));
  pump.sessions = {ann.get()};
  ASSERT_TRUE(pump.until([&] { return test::playing(*ann); }));
  store->answerAlways({AccountStore::Failed, "the website answered 500", {}});
  live->server.world.player(ann->selfId())->coins = 9;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begun = Clock::now();
  live->server.shutdown(1.0);
  const double took = std::chrono::duration<double>(Clock::now() - begun).count();
  EXPECT_GE(took, 5.0) << "the keeper had its five seconds";
  EXPECT_EQ(live->server.host, nullptr);
  const std::vector<std::string> tail(live->lines.end() - 3, live->lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Shutting down: disconnecting 1 clients",
                                            "Could not save account 42, trying again: the website answered 500",
                                            "Stopped with 1 accounts unsaved"}));
}

// A client that never answers holds the stop for the full grace time, then
// goes at once; one that answers lets it end early. Both hear why.
TEST(GameServerTick, ShutdownWaitsForClientsOnlyUpToItsGraceTime) {
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "answers" : "silent");
    OnePlayer g;
    ASSERT_TRUE(g.joined);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begun = Clock::now();
    std::thread client;
    std::atomic<bool> stop{false};
    if (answers) client = std::thread([&] {
        while (!stop) {
          g.raw.service();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
    g.live.server.shutdown(1.0);
    const double took = std::chrono::duration<double>(Clock::now() - begun).count();
    stop = true;
    if (client.joinable()) client.join();
    if (answers) {
      EXPECT_LT(took, 0.9);
    } else {
      EXPECT_GE(took, 1.0);
      EXPECT_LT(took, 1.5);
    }
    EXPECT_EQ(g.live.server.host, nullptr);
    EXPECT_TRUE(g.live.server.clients.empty());
    g.live.server.update(1.0);
    g.live.server.shutdown(1.0);
    Pump drain;
    drain.raws = {&g.raw};
    ASSERT_TRUE(drain.until([&] { return g.raw.closed; }, 3));
    EXPECT_EQ(g.raw.reason, static_cast<u32>(DisconnectReason::ServerStopping));
    EXPECT_EQ(std::count(g.live.lines.begin(), g.live.lines.end(), "Shutting down: disconnecting 1 clients"), 1);
  }
}

}  // namespace
}  // namespace zor

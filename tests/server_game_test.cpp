// The game server in this process, on loopback with real ENet clients:
// construction and start, the connect screen, datagrams, admission, names
// and notices.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "live_server.h"
#include "scripted_account_store.h"
#include "ticket_fixture.h"

namespace zor {
namespace {

using test::failed;
using test::hello;
using test::joinRaw;
using test::LiveServer;
using test::onLoopback;
using test::playing;
using test::Pump;
using test::RawClient;
using test::session;

// Services the network only, so the world does not step.
bool pollUntil(LiveServer& live, RawClient& raw, const std::function<bool()>& done, double seconds = 5) {
  // The deadline is fixed once, before the loop, and done() is checked before each pass, so a
  // condition that is already true returns at once without servicing either side.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // The raw client is serviced before each server poll, so whatever it queued goes out first. No
    // tick runs here, so player input queues are only filled, never drained.
    raw.service();
    live.server.poll(2);
  }
  return true;
}

void pollFor(LiveServer& live, RawClient& raw, double seconds) {
  // The condition is never true, so pollUntil always runs for the full time. Its false result only
  // means the time ran out and is ignored.
  pollUntil(live, raw, [] { return false; }, seconds);
}

// Drains a copy of the player's queue, so the player's own inputs stay where they are. The
// sequence numbers come back in pop order.
std::vector<u32> queued(const Player& p) {
  InputQueue q = p.inputs;
  std::vector<u32> seqs;
  while (!q.empty()) seqs.push_back(q.pop().seq);
  return seqs;
}

// One InputMsg with a default PlayerInput for each sequence number, kept in the order given. This
// lets a test send out-of-order or wrapping runs such as {5, 7, 6}.
std::vector<u8> inputs(std::initializer_list<u32> seqs) {
  InputMsg msg;
  for (u32 s : seqs) {
    PlayerInput in;
    in.seq = s;
    msg.inputs.push_back(in);
  }
  return encode(msg);
}

// Construction and start

TEST(GameServerStart, ConfigurationIsClampedAndBotsAreNamedFromTheTable) {
  // Every setting below is out of range: 20 bots become 15, a maxPlayers of 0 becomes 1 and a
  // snapshot interval of 9 becomes 6, as the checks after start confirm.
  ServerConfig cfg = onLoopback();
  cfg.bots = 20;
  cfg.maxPlayers = 0;
  cfg.snapshotEvery = 9;
  cfg.accounts = std::make_shared<test::ScriptedAccountStore>();  // no key: the store is dropped
  LiveServer live(cfg);
  ASSERT_TRUE(live.started) << live.error;
  const GameServer& s = live.server;
  EXPECT_EQ(s.cfg.bots, 15);
  EXPECT_EQ(s.cfg.maxPlayers, 1);
  EXPECT_EQ(s.cfg.snapshotEvery, 6);
  EXPECT_EQ(s.cfg.version, "0.4.0");
  // With no authKey the store is dropped. So there is no keeper, and the world stays offline.
  EXPECT_FALSE(s.cfg.accounts);
  EXPECT_FALSE(s.keeper);
  EXPECT_EQ(s.world.config.online, 0);
  // Bots are named in creation order, so the k-th bot gets "Bot " followed by the k-th name here.
  const char* names[] = {"Ada", "Kai", "Zoe", "Rex", "Mia", "Leo", "Ivy", "Uma",
                         "Sam", "Noa", "Eli", "Fay", "Gus", "Hal", "Jo"};
  ASSERT_EQ(s.bots.size(), 15u);
  for (size_t k = 0; k < 15; ++k) {
    const Player* p = s.world.player(s.bots[k].playerId);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, std::string("Bot ") + names[k]);
    EXPECT_EQ(p->automatic, 1);
    EXPECT_TRUE(s.isBot(p->id));
  }
  EXPECT_TRUE(s.world.events.empty()) << "the bots' arrival is nobody's news";
  // Exactly one start line is logged, giving the port, bind address, level, seed and bot count.
  EXPECT_EQ(live.lines, std::vector<std::string>{"Listening on UDP port " + std::to_string(live.port()) +
                                                 " at 127.0.0.1, level 1, seed 4242, 15 bots"});

  // The first host is kept so the repeated start can be shown to return true without opening
  // another host or logging a second line.
  ENetHost* host = s.host;
  EXPECT_TRUE(live.server.start(nullptr));
  EXPECT_EQ(live.server.host, host) << "a second start opens no second host";
  EXPECT_EQ(live.lines.size(), 1u);
}

TEST(GameServerStart, AccountsNeedTheKeyAndMakeTheWorldOnline) {
  ServerConfig cfg = onLoopback();
  cfg.authKey = std::array<u8, 32>{};
  cfg.accounts = std::make_shared<test::ScriptedAccountStore>();
  cfg.version = "0.4.1";
  // A key and a store together keep the keeper and mark the world online. A version set in the
  // config is kept as given.
  GameServer s(cfg);
  EXPECT_TRUE(s.keeper);
  EXPECT_EQ(s.world.config.online, 1);
  EXPECT_EQ(s.cfg.version, "0.4.1");
  // startTime is read from the wall clock at construction, so it must lie within two seconds of
  // now.
  EXPECT_NEAR(static_cast<double>(s.startTime), static_cast<double>(std::time(nullptr)), 2.0);
}

TEST(GameServerStart, FailuresAreWorded) {
  LiveServer first;
  ASSERT_TRUE(first.started);
  ServerConfig same = onLoopback();
  // This port is already held by the first server, so start fails, leaves host null and words the
  // error.
  same.port = first.port();
  GameServer busy(same);
  std::string error;
  EXPECT_FALSE(busy.start(&error));
  EXPECT_EQ(error, "Cannot listen on UDP port " + std::to_string(same.port) + " (already in use?)");
  EXPECT_EQ(busy.host, nullptr);

  ServerConfig bad = onLoopback();
  // The .invalid top-level name is reserved and never resolves, so start fails before any socket
  // is opened.
  bad.bind = "no-such-host.invalid";
  GameServer unresolved(bad);
  EXPECT_FALSE(unresolved.start(&error));
  EXPECT_EQ(error, "Cannot resolve bind address 'no-such-host.invalid'");
  // A null error pointer is accepted; start still reports failure, just without text.
  EXPECT_FALSE(unresolved.start(nullptr));
}

// Connections

// Plain connects without a cookie, from many source ports at once, never
// reach ENet's peers, and a real client still joins at once.
TEST(GameServerConnections, ConnectFloodWithoutCookiesTakesNoPeerSlot) {
  LiveServer live;
  ASSERT_TRUE(live.started);
  std::vector<std::unique_ptr<RawClient>> flood;
  Pump pump{&live.server};
  // Each RawClient made with false sends plain connects. After half a second of pumping, none of
  // them holds a connection or a client entry.
  for (int i = 0; i < 48; ++i) {
    flood.push_back(std::make_unique<RawClient>(live.port(), false));
    pump.raws.push_back(flood.back().get());
  }
  pump.run(0.5);
  EXPECT_EQ(live.server.connections(), 0u);
  EXPECT_TRUE(live.server.clients.empty());

  // A real session still reaches playing within three seconds while the flood clients keep being
  // pumped.
  auto s = session(live, "Ann");
  pump.sessions.push_back(s.get());
  ASSERT_TRUE(pump.until([&] { return playing(*s); }, 3.0)) << s->error();
  pump.run(0.3);
  EXPECT_EQ(live.server.connections(), 1u);
  EXPECT_EQ(live.server.clients.size(), 1u);
  // None of the 48 flood clients ever sees its connection completed.
  for (const auto& raw : flood) EXPECT_FALSE(raw->connected);
}

TEST(GameServerConnections, OnlyTheFirstHelloThatDecodesCounts) {
  LiveServer live;
  Pump pump{&live.server};
  RawClient raw(live.port());
  pump.raws.push_back(&raw);
  ASSERT_TRUE(pump.until([&] { return raw.connected; }));
  // This hello has its last three bytes cut off, so it fails to decode and is ignored. The whole
  // hello for Ann that follows is the one that counts, and the later hello for Bea changes
  // nothing.
  std::vector<u8> cut = encode(hello("Ann"));
  cut.resize(cut.size() - 3);
  raw.send(cut);
  raw.send(hello("Ann"));
  raw.send(hello("Bea"));
  ASSERT_TRUE(pump.until([&] { return !raw.packetsOf(MsgType::LevelStart).empty(); }));
  pump.run(0.2);
  // A single Welcome and a single player named Ann show that the third hello was not acted on.
  EXPECT_EQ(raw.packetsOf(MsgType::Welcome).size(), 1u);
  ASSERT_EQ(live.server.world.players.size(), 1u);
  EXPECT_EQ(live.server.world.players[0].name, "Ann");
}

TEST(GameServerConnections, OnlyNewerInputsArePushedAndSequenceNumbersWrap) {
  LiveServer live;
  Pump pump{&live.server};
  RawClient raw(live.port());
  pump.raws.push_back(&raw);
  ASSERT_TRUE(pump.until([&] { return raw.connected; }));
  // Both datagrams arrive before any hello, so neither is taken: lastInputSeq stays 0 and the
  // action budget stays at its full 8.
  raw.send(inputs({1, 2}));  // before the join: nothing
  raw.send(encode(ActionMsg{ActionKind::UseSlot, 4, 0}));
  // A client entry appearing only shows that the connection is known. The extra 0.2 s gives the
  // early datagrams time to arrive and be ignored.
  ASSERT_TRUE(pollUntil(live, raw, [&] { return !live.server.clients.empty(); }));
  pollFor(live, raw, 0.2);
  GameServer::Client* c = live.client(0);
  EXPECT_EQ(c->lastInputSeq, 0u);
  EXPECT_EQ(c->actionTokens, 8.0f);

  ASSERT_TRUE(joinRaw(pump, raw, "Ann"));
  Player* p = live.server.world.player(c->playerId);
  ASSERT_NE(p, nullptr);
  // From here on only the network is serviced: no tick takes inputs away.
  p->inputs.clear();
  // 5 is newer than 0 and 7 is newer than 5, but by the time 6 arrives it is older than 7. So only
  // 5 and 7 are queued, and lastInputSeq ends at 7.
  raw.send(inputs({5, 7, 6}));
  ASSERT_TRUE(pollUntil(live, raw, [&] { return c->lastInputSeq == 7; }));
  EXPECT_EQ(queued(*p), (std::vector<u32>{5, 7}));

  // Starting from the largest u32, both 0xFFFFFFFE and 0xFFFFFFFF count as not newer and are
  // dropped. 0 counts as one past 0xFFFFFFFF, so it is queued and becomes lastInputSeq.
  c->lastInputSeq = 0xFFFFFFFFu;
  raw.send(inputs({0xFFFFFFFEu, 0xFFFFFFFFu, 0}));
  ASSERT_TRUE(pollUntil(live, raw, [&] { return c->lastInputSeq == 0; })) << "0 follows 4294967295";
  EXPECT_EQ(queued(*p), (std::vector<u32>{5, 7, 0}));
}

// Nine actions in one burst right after the join: eight are handled, the
// ninth is dropped and costs nothing.
TEST(GameServerConnections, ActionsSpendTheirBudget) {
  LiveServer live;
  Pump pump{&live.server};
  RawClient raw(live.port());
  pump.raws.push_back(&raw);
  ASSERT_TRUE(joinRaw(pump, raw, "Ann"));
  GameServer::Client* c = live.client(0);
  // The budget starts full at 8. It reaches exactly 0 after the burst, so each handled UseSlot
  // costs one token, and the ninth action is refused.
  c->actionTokens = 8.0f;
  for (int i = 0; i < 9; ++i) raw.send(encode(ActionMsg{ActionKind::UseSlot, 4, 0}));
  ASSERT_TRUE(pollUntil(live, raw, [&] { return c->actionTokens == 0.0f; }));
  pollFor(live, raw, 0.2);
  // The budget is still exactly 0 after another 0.2 s, so the refused ninth action took nothing.
  EXPECT_EQ(c->actionTokens, 0.0f);

  // Half a token is less than one action costs, so this UseSlot is refused. The two malformed
  // datagrams that follow fail to decode. None of the three changes the budget or closes the
  // connection.
  c->actionTokens = 0.5f;
  raw.send(encode(ActionMsg{ActionKind::UseSlot, 4, 0}));
  raw.send(std::vector<u8>{3, 6});  // cut short
  raw.send(std::vector<u8>{99, 1, 2, 3});
  pollFor(live, raw, 0.2);
  EXPECT_EQ(c->actionTokens, 0.5f);
  EXPECT_FALSE(raw.closed) << "bad datagrams are dropped, the connection stays";
}

TEST(GameServerConnections, LeavingIsLoggedOnlyForPlayersInTheGame) {
  LiveServer live;
  Pump pump{&live.server};
  auto ann = session(live, "Ann");
  auto bea = session(live, "Bea");
  pump.sessions = {ann.get(), bea.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*ann) && playing(*bea); }));
  {
    // This client connects but never says hello. It counts as a client while connected and is
    // removed once it is destroyed at the end of the scope, and its leaving is never logged.
    RawClient silent(live.port());
    pump.raws.push_back(&silent);
    ASSERT_TRUE(pump.until([&] { return live.server.clients.size() == 3; }));
    pump.raws.clear();
  }
  ASSERT_TRUE(pump.until([&] { return live.server.clients.size() == 2; }));
  const u16 annId = ann->selfId();
  pump.sessions = {bea.get()};
  // Destroying Ann's session disconnects her. The server removes her player from the world and
  // logs the leave.
  ann.reset();
  ASSERT_TRUE(pump.until([&] { return live.server.clients.size() == 1; }));
  EXPECT_EQ(live.server.world.player(annId), nullptr);
  EXPECT_EQ(live.server.playerCount(), 1u);
  const std::vector<std::string> want = {"Ann joined as DPS (1 online)", "Bea joined as DPS (2 online)",
                                         "Ann left (1 online)"};
  // lines[0] is the listening line, so only the lines after it are compared. The silent client
  // contributed none of them.
  EXPECT_EQ(std::vector<std::string>(live.lines.begin() + 1, live.lines.end()), want);
}

// Admission

struct AccountServer {
  // The config for live is built from keys and store, so those two members must stay declared
  // before live. pump then points at live's server.
  explicit AccountServer(i32 maxPlayers = 16) : live(config(keys, store, maxPlayers)), pump(&live.server) {}

  static ServerConfig config(const test::TicketKeys& keys, const std::shared_ptr<test::ScriptedAccountStore>& store,
                             i32 maxPlayers) {
    ServerConfig cfg = onLoopback();
    cfg.authKey = keys.pub;
    cfg.accounts = store;
    cfg.maxPlayers = maxPlayers;
    return cfg;
  }

  // Signed with this fixture's keys and valid for 300 s from now, the ticket carries the account
  // id, display name and ticket id as claims.
  std::string ticket(const std::string& sub, const std::string& name, const std::string& jti) const {
    const i64 now = static_cast<i64>(std::time(nullptr));
    return test::signTicket(keys, test::kHeader,
                            test::claims(now, now + 300, R"("sub":")" + sub + R"(","name":")" + name +
                                                             R"(","jti":")" + jti + "\""));
  }

  test::TicketKeys keys;
  std::shared_ptr<test::ScriptedAccountStore> store = std::make_shared<test::ScriptedAccountStore>();
  LiveServer live;
  Pump pump;
};

TEST(GameServerAdmission, ClientsWaitingForTheirAccountCountTowardsTheLimit) {
  AccountServer a(1);
  // With the gate closed, the store holds back its answer. Ann therefore waits for her account
  // while already taking the only slot.
  a.store->closeGate();
  auto ann = session(a.live, "x", PlayerClass::Dps, a.ticket("1", "Ann", "j1"));
  auto bea = session(a.live, "x", PlayerClass::Dps, a.ticket("2", "Bea", "j2"));
  a.pump.sessions = {ann.get()};
  ASSERT_TRUE(a.pump.until([&] { return !a.store->calls().empty(); }));
  ASSERT_TRUE(a.live.client(0)->waitingForAccount);
  a.pump.sessions = {ann.get(), bea.get()};
  // Bea is refused as full even though Ann is not yet in the world.
  ASSERT_TRUE(a.pump.until([&] { return failed(*bea); }));
  EXPECT_EQ(bea->error(), "Server is full");
  a.store->openGate();
  ASSERT_TRUE(a.pump.until([&] { return playing(*ann); }));
  EXPECT_EQ(a.live.server.world.players[0].name, "Ann") << "the ticket's name wins";
}

// The older connection of an account goes when it joins again: saved, logged,
// out of the world and told why; the newer one gets in on a full server, with
// the props of the pending save. Another account's load is held in the store
// meanwhile, so the replacement's save and the newer load queue up together
// and the keeper's order (loads first) decides, not the thread timing.
TEST(GameServerAdmission, ASecondJoinOfAnAccountReplacesTheFirst) {
  AccountServer a(2);
  // Every load is answered Ok with the same fixed props, so the only coins of 25 can come from the
  // world.
  a.store->answerAlways({AccountStore::Ok, "", AccountProps{kStarterBag, 10, 2, 3}});
  auto first = session(a.live, "x", PlayerClass::Dps, a.ticket("7", "Ann", "j1"));
  a.pump.sessions = {first.get()};
  ASSERT_TRUE(a.pump.until([&] { return playing(*first); }));
  const u16 oldId = first->selfId();
  // These coins, set in the world, must travel in the save made when this connection is replaced.
  a.live.server.world.player(oldId)->coins = 25;

  // Closing the gate again holds Bo's load in the store, so the replacement's save has to queue
  // behind it.
  a.store->closeGate();
  auto other = session(a.live, "x", PlayerClass::Dps, a.ticket("8", "Bo", "j3"));
  a.pump.sessions = {first.get(), other.get()};
  // The two calls so far are Ann's first load and Bo's held load.
  ASSERT_TRUE(a.pump.until([&] { return a.store->calls().size() == 2; }));
  auto second = session(a.live, "x", PlayerClass::Dps, a.ticket("7", "Ann", "j2"));
  a.pump.sessions = {first.get(), other.get(), second.get()};
  // The second join of account 7 pushes the first connection out, on a server already at its limit
  // of 2.
  ASSERT_TRUE(a.pump.until([&] { return failed(*first); }));
  EXPECT_EQ(first->error(), "Your account joined the game from somewhere else.");
  EXPECT_EQ(a.live.server.world.player(oldId), nullptr);
  a.store->openGate();
  ASSERT_TRUE(a.pump.until([&] { return playing(*second) && playing(*other); }));

  // There are three calls in all: Ann's load, Bo's load, then Ann's save with 25 coins. The second
  // join of account 7 made no load of its own; it took its props from the pending save.
  ASSERT_TRUE(a.store->waitForFinished(3));
  const std::vector<test::StoreCall> calls = a.store->calls();
  ASSERT_EQ(calls.size(), 3u) << "the newer load is answered from the pending save";
  EXPECT_FALSE(calls[1].save);
  EXPECT_EQ(calls[1].id, "8");
  EXPECT_TRUE(calls[2].save);
  EXPECT_EQ(calls[2].id, "7");
  EXPECT_EQ(calls[2].props.coins, 25u);
  EXPECT_EQ(calls[2].props.cells, 3u);
  EXPECT_EQ(a.live.server.world.player(second->selfId())->coins, 25u);
  EXPECT_TRUE(a.live.logged("Ann joined again from elsewhere: the older connection goes"));
  EXPECT_EQ(a.live.server.playerCount(), 2u);
}

TEST(GameServerAdmission, AccountsThatCannotBeLoadedAreRefused) {
  struct Case {
    test::StoreAnswer answer;
    std::string line;
  };
  // A missing account and a failed load both refuse the join with the same message to the player.
  // Only the log line tells the two cases apart.
  const Case cases[] = {
      {{AccountStore::NotFound, "", {}}, "Refused Ann: account 5 is not on the website"},
      {{AccountStore::Failed, "the website did not answer in time", {}},
       "Refused Ann: account 5 could not be loaded: the website did not answer in time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case builds its own server and store, and both cases use ticket id j1.
    AccountServer a;
    a.store->script(c.answer);
    auto ann = session(a.live, "x", PlayerClass::Dps, a.ticket("5", "Ann", "j1"));
    a.pump.sessions = {ann.get()};
    ASSERT_TRUE(a.pump.until([&] { return failed(*ann); }));
    EXPECT_EQ(ann->error(), "Your bag and coins could not be loaded from your account. Try again in a moment.");
    EXPECT_TRUE(a.live.logged(c.line));
  }
}

TEST(GameServerAdmission, TicketsUpToAMinuteOlderThanTheServerPass) {
  test::TicketKeys keys;
  ServerConfig cfg = onLoopback();
  cfg.authKey = keys.pub;
  LiveServer live(cfg);
  Pump pump(&live.server);
  const i64 now = static_cast<i64>(std::time(nullptr));
  // Pinning startTime to now makes the cut-off exact: a ticket issued 60 s earlier passes, and one
  // issued 61 s earlier is refused.
  live.server.startTime = now;
  // These tickets carry only an issue time, an expiry 300 s later and an id. No name claim is
  // added here, yet the fresh join is logged as Ann.
  auto ticket = [&](i64 iat, const char* jti) {
    return test::signTicket(keys, test::kHeader, test::claims(iat, iat + 300, std::string(R"("jti":")") + jti + "\""));
  };
  auto old = session(live, "x", PlayerClass::Dps, ticket(now - 61, "t61"));
  auto fresh = session(live, "x", PlayerClass::Dps, ticket(now - 60, "t60"));
  pump.sessions = {old.get(), fresh.get()};
  ASSERT_TRUE(pump.until([&] { return failed(*old) && playing(*fresh); }));
  EXPECT_EQ(old->error(), "The server restarted since your sign-in ticket was made. Try again.");
  EXPECT_TRUE(live.logged("Refused a join: ticket t61 is older than the server"));
  EXPECT_TRUE(live.logged("Ann joined as DPS (1 online)"));
}

TEST(GameServerAdmission, NamesAreMadeUnique) {
  ServerConfig cfg = onLoopback();
  // The one bot is named Bot Ada before anyone joins, so a player asking for that name gets a
  // suffix too.
  cfg.bots = 1;
  LiveServer live(cfg);
  Pump pump(&live.server);
  std::vector<std::unique_ptr<RemoteSession>> sessions;
  // Each join waits until the one before it is playing, so the suffixes follow join order.
  for (const char* name : {"Sam", "Sam", "Sam", "Bot Ada", "Sixteen chars ok", "Sixteen chars ok"}) {
    sessions.push_back(session(live, name));
    pump.sessions.push_back(sessions.back().get());
    ASSERT_TRUE(pump.until([&] { return playing(*sessions.back()); })) << name;
  }
  std::vector<std::string> names;
  for (const auto& s : sessions) names.push_back(live.server.world.player(s->selfId())->name);
  // A taken name gets #2, #3 and so on. When the suffix would push the name past sixteen
  // characters, the name is cut to fit, so the second "Sixteen chars ok" becomes "Sixteen chars
  // #2".
  EXPECT_EQ(names, (std::vector<std::string>{"Sam", "Sam#2", "Sam#3", "Bot Ada#2", "Sixteen chars ok",
                                             "Sixteen chars #2"}));
  EXPECT_TRUE(live.logged("Sam#3 joined as DPS (3 online)"));
}

TEST(GameServerAdmission, AJoinLogsARoleItMustWaitFor) {
  LiveServer live;
  Pump pump(&live.server);
  // Both players ask for TANK. The first gets it; the second is logged as DPS, waiting for a TANK
  // slot.
  auto ann = session(live, "Ann", PlayerClass::Tank);
  auto bea = session(live, "Bea", PlayerClass::Tank);
  pump.sessions = {ann.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*ann); }));
  pump.sessions = {ann.get(), bea.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*bea); }));
  std::vector<std::string> joins;
  for (const std::string& line : live.lines)
    if (line.find(" joined as ") != std::string::npos) joins.push_back(line);
  EXPECT_EQ(joins, (std::vector<std::string>{"Ann joined as TANK (1 online)",
                                             "Bea joined as DPS (waiting for a TANK slot) (2 online)"}));
}

// Welcome, level start and, with a notice, the notice, in this order; the
// level start names the destroyed props in ascending order.
TEST(GameServerAdmission, AJoinSendsWelcomeLevelStartAndNotice) {
  for (const bool withNotice : {false, true}) {
    SCOPED_TRACE(withNotice ? "notice" : "none");
    LiveServer live;
    Pump pump(&live.server);
    World& w = live.server.world;
    // At least six props are needed so that props 2 and 5 exist. Destroying 5 before 2 shows that
    // the level start sorts the list rather than keeping destruction order.
    ASSERT_GE(w.map.props.size(), 6u);
    w.map.destroyProp(5);
    w.map.destroyProp(2);
    if (withNotice) live.server.setNotice("Double coins", 91);
    RawClient raw(live.port());
    pump.raws.push_back(&raw);
    ASSERT_TRUE(joinRaw(pump, raw, "Ann"));
    pump.run(0.1);
    std::vector<MsgType> order = raw.reliableTypes();
    // Roster messages may arrive in between, so only the order of the other reliable messages is
    // checked.
    std::erase(order, MsgType::Roster);
    std::vector<MsgType> want = {MsgType::Welcome, MsgType::LevelStart};
    if (withNotice) want.push_back(MsgType::Notice);
    EXPECT_EQ(order, want);

    const WelcomeMsg welcome = *raw.first<WelcomeMsg>(MsgType::Welcome);
    EXPECT_EQ(welcome.playerId, w.players[0].id);
    EXPECT_EQ(welcome.tickRate, 60);
    // With no clamping on loopback, the welcome reports a tick rate of 60 and a snapshot interval
    // of 2, and says the world is offline.
    EXPECT_EQ(welcome.snapshotEvery, 2);
    EXPECT_FALSE(welcome.online);
    const LevelStartMsg start = *raw.first<LevelStartMsg>(MsgType::LevelStart);
    EXPECT_EQ(start.levelSerial, w.levelSerial);
    EXPECT_EQ(start.level, 1);
    EXPECT_EQ(start.seed, w.map.seed);
    EXPECT_EQ(start.mapHash, w.map.hash());
    EXPECT_EQ(start.spawn, 0);
    EXPECT_EQ(start.destroyedProps, (std::vector<u16>{2, 5}));
    if (withNotice) {
      const NoticeMsg n = *raw.first<NoticeMsg>(MsgType::Notice);
      EXPECT_EQ(n.text, "Double coins");
      EXPECT_EQ(n.seconds, 91);
    }
  }
}

// Notices

TEST(GameServerNotice, ANoticeReachesThePlayersAndCountsDownOnTheServersClock) {
  LiveServer live;
  Pump pump(&live.server);
  auto ann = session(live, "Ann");
  pump.sessions = {ann.get()};
  ASSERT_TRUE(pump.until([&] { return playing(*ann); }));
  // The tab becomes a space and the trailing space is dropped, so players see "Back soon".
  live.server.setNotice("Back\tsoon ", 91);
  ASSERT_TRUE(pump.until([&] { return ann->notice() == "Back soon"; }));
  // The client counts down from 91, so after some transit time it shows between 89 and 91.
  EXPECT_GT(ann->shutdownIn(), 89.0f);
  EXPECT_LE(ann->shutdownIn(), 91.0f);
  EXPECT_EQ(live.lines.back(), "Notice: Back soon (shutting down in 91 s)");

  auto secondsLeft = [&] {
    const std::vector<u8> bytes = live.server.noticeBytes();
    ByteReader r;
    r.data = bytes.data();
    r.size = bytes.size();
    NoticeMsg m;
    EXPECT_TRUE(decode(r, m));
    return m.seconds;
  };
  // Only the server's clock is moved here. That alone changes what noticeBytes encodes, so the
  // countdown follows that clock.
  const double now = live.server.clock;
  live.server.clock = now + 30.5;
  // 91 - 30.5 = 60.5, which is reported as 61.
  EXPECT_EQ(secondsLeft(), 61);
  live.server.clock = now + 500;
  EXPECT_EQ(secondsLeft(), 1) << "past the planned stop: 1 until the notice changes";
  live.server.setNotice("Far off", 70000);
  // A request of 70000 seconds is capped at 65535 in the encoded notice.
  EXPECT_EQ(secondsLeft(), 65535);
  // Empty text with 0 seconds clears the notice. The client then shows no notice, and its
  // shutdownIn goes negative.
  live.server.setNotice("", 0);
  EXPECT_EQ(live.lines.back(), "Notice cleared");
  ASSERT_TRUE(pump.until([&] { return ann->notice().empty() && ann->shutdownIn() < 0; }));
}

}  // namespace
}  // namespace zor

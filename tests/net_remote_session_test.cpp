/*
 * Drives a RemoteSession against a FakeGameServer over a local ENet connection, pumping both until
 * each awaited condition holds. Game builds the server first so the session can dial its port, and
 * join steps through hello, welcome and level start. show and settle wait for a given snapshot, or
 * for everything sent earlier on a channel, to be handled. The tests cover how connect failures
 * are worded and timed, limits on what the server may send, messages during a level, input sending
 * and own-player prediction, and the delayed, interpolated view of everyone else.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/movement.h"
#include "core/tables.h"
#include "enet_datagrams.h"
#include "fake_game_server.h"
#include "net/remote_session.h"

namespace zor {
namespace {

using test::FakeGameServer;
using test::pumpUntil;

// These are the level serial, map seed and own id used by the server messages and the snapshots
// built here; kMarkerId only marks the roster that settle waits for.
constexpr u32 kSerial = 7;
constexpr u32 kSeed = 12345;
constexpr u16 kOwnId = 42;
constexpr u16 kMarkerId = 999;

const InputSample kIdle;

InputSample walking(f32 x, f32 y) {
  InputSample s;
  s.moveX = x;
  s.moveY = y;
  return s;
}

InputSample switching(i32 slot) {
  InputSample s;
  s.weaponSlot = slot;
  return s;
}

// Builds a snapshot of the current level that shows only the own player, alive at pos with 160 hp;
// lastSeq is the newest input sequence the snapshot acknowledges.
Snapshot ownSnapshot(u32 tick, Vec2 pos, u32 lastSeq = 0) {
  Snapshot s;
  s.tick = tick;
  s.levelSerial = kSerial;
  s.selfId = kOwnId;
  s.self.alive = true;
  s.self.move.pos = pos;
  s.self.lastSeq = lastSeq;
  s.self.hp = s.self.maxHp = 160;
  SnapPlayer row;
  row.id = kOwnId;
  row.pos = pos;
  row.flags = PlayerFlag::Alive;
  s.players.push_back(row);
  return s;
}

RosterMsg markerRoster() {
  RosterMsg r;
  r.entries.push_back({kMarkerId, "marker", 0, 0, 0, 0, 0, 0});
  return r;
}

bool hasMarker(const Session& s) { return !s.roster().entries.empty() && s.roster().entries[0].id == kMarkerId; }

// A floor tile with open floor 240 units to its right and a tile above and
// below all the way, so walking right meets no wall.
Vec2 openSpot(const Map& map) {
  // Scans rows 1 to height - 2 and columns up to width - 7 for a 3-row by 7-column block of floor
  // with no prop on it, and returns the centre of the block's left-middle tile.
  for (int row = 1; row + 1 < map.height; ++row)
    for (int col = 0; col + 6 < map.width; ++col) {
      bool open = true;
      for (int dr = -1; dr <= 1 && open; ++dr)
        for (int dc = 0; dc <= 6 && open; ++dc)
          open = map.tileAt(col + dc, row + dr) == Tile::Floor && map.propIndex[map.index(col + dc, row + dr)] < 0;
      if (open) return tileCentre(col, row);
    }
  // This failure is non-fatal, and the test then carries on from (0, 0).
  ADD_FAILURE() << "no open spot";
  return {};
}

// A session on a fake server, joined and playing level 1 of kSeed.
struct Game {
  // Declared before session, whose initialiser reads server.port, so this member order is
  // required.
  FakeGameServer server;
  RemoteSession session{"127.0.0.1", server.port, "Ann", PlayerClass::Tank, "a.b.c"};
  Map map;

  // Returns false when done never came true, which is why callers wrap it in ASSERT_TRUE.
  bool pump(const std::function<bool()>& done) { return pumpUntil(session, server, done); }

  bool join(u8 snapshotEvery = 2) {
    if (!pump([&] { return server.hello().has_value(); })) return false;
    server.welcome(kOwnId, snapshotEvery);
    // Starts level 1 of kSeed, with the server writing the map it generated into map so tests can
    // pick tiles from it.
    server.startLevel(kSerial, 1, kSeed, &map);
    return pump([&] { return session.state() == SessionState::Playing; });
  }

  // Sends the snapshot and waits until the session shows it.
  bool show(const Snapshot& s) {
    server.sendSnapshot(s);
    // Waits on the view's tick, so s must be newer than what is shown. A dropped snapshot would
    // only time out here, which is why dropped ones are checked with settle instead.
    return pump([&] { return session.view().tick == s.tick; });
  }

  // Sends the marker roster on `channel` and waits for it, so everything sent
  // before it on that channel has been handled.
  bool settle(int channel) {
    server.send(encode(markerRoster()), channel);
    return pump([&] { return hasMarker(session); });
  }

  void ticks(int n, const InputSample& sample = kIdle) {
    // Each call is one fixed tick of kDt.
    for (int i = 0; i < n; ++i) session.update(kDt, sample);
  }

  bool inputsArrived(std::size_t n) {
    return pump([&] { return server.inputs().size() >= n; });
  }
};

// Connection and join

TEST(RemoteSessionJoin, NoSocketFailsAtOnce) {
  // Everything a session starts besides its socket is started once here.
  RemoteSession warm("127.0.0.1", kDefaultPort, "Ann", PlayerClass::Dps, "");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  // The lowest free descriptor number becomes the new soft limit, so the session cannot open its
  // socket.
  const int lowestFree = open("/dev/null", O_RDONLY);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit none = old;
  none.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  RemoteSession s("127.0.0.1", kDefaultPort, "Ann", PlayerClass::Dps, "");
  // The limit is restored right after construction so the rest of this test, and later tests, can
  // open descriptors again.
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(s.state(), SessionState::Failed);
  EXPECT_EQ(s.error(), "Could not create a network socket");
  EXPECT_FALSE(s.reached);
  // A failed session stays failed through updates.
  s.update(1, kIdle);
  EXPECT_EQ(s.state(), SessionState::Failed);
}

TEST(RemoteSessionJoin, UnresolvableHostFailsAtOnce) {
  // The .invalid domain never resolves, so the failure comes from the lookup inside the
  // constructor.
  RemoteSession s("no-such-host.invalid", kDefaultPort, "Ann", PlayerClass::Dps, "");
  EXPECT_EQ(s.state(), SessionState::Failed);
  EXPECT_EQ(s.error(), "Could not resolve host 'no-such-host.invalid'");
  EXPECT_FALSE(s.reached);
  s.update(10, kIdle);
  EXPECT_EQ(s.error(), "Could not resolve host 'no-such-host.invalid'");
}

TEST(RemoteSessionJoin, SilentServerIsUnreachableAfterEightSeconds) {
  FakeGameServer server(FakeGameServer::Mode::Silent);
  RemoteSession s("127.0.0.1", server.port, "Ann", PlayerClass::Dps, "");
  // Eight updates of 1 s make exactly 8 s, which does not fail; 0.01 s more crosses the limit.
  for (int i = 0; i < 8; ++i) s.update(1, kIdle);
  EXPECT_EQ(s.state(), SessionState::Connecting) << "8 s is not yet past the limit";
  s.update(0.01f, kIdle);
  EXPECT_EQ(s.state(), SessionState::Failed);
  EXPECT_EQ(s.error(), "Could not reach the server");
  // Nothing was heard from the server, so reached stays false and no server version is known.
  EXPECT_FALSE(s.reached);
  EXPECT_TRUE(s.serverVersion.empty());
}

TEST(RemoteSessionJoin, RefusedConnectWhileDialingIsUnreachable) {
  FakeGameServer server(FakeGameServer::Mode::RefuseConnects);
  RemoteSession s("127.0.0.1", server.port, "Ann", PlayerClass::Dps, "");
  ASSERT_TRUE(pumpUntil(s, server, [&] { return s.state() == SessionState::Failed; }));
  EXPECT_EQ(s.error(), "Could not reach the server");
  EXPECT_TRUE(s.reached) << "the cookie was answered";
  EXPECT_EQ(server.connects, 0);
}

TEST(RemoteSessionJoin, NoLevelStartFailsAfter24SecondsFromConstruction) {
  // A welcome does not restart the clock: both runs fail at the same total of 24.01 s from
  // construction.
  for (const bool welcomed : {false, true}) {
    SCOPED_TRACE(welcomed ? "welcomed" : "joining");
    Game g;
    ASSERT_TRUE(g.pump([&] { return g.server.hello().has_value(); }));
    if (welcomed) g.server.welcome(kOwnId);
    // settle makes sure the hello exchange and any welcome were handled before time is pushed
    // forward.
    ASSERT_TRUE(g.settle(0));
    g.session.update(20, kIdle);
    g.session.update(4, kIdle);
    EXPECT_EQ(g.session.state(), SessionState::Connecting) << "24 s is not yet past the limit";
    g.session.update(0.01f, kIdle);
    EXPECT_EQ(g.session.state(), SessionState::Failed);
    EXPECT_EQ(g.session.error(), "The server did not respond");
    EXPECT_TRUE(g.session.reached);
  }
}

TEST(RemoteSessionJoin, HelloWelcomeAndLevelStartReachPlay) {
  FakeGameServer server;
  // The name is padded with spaces and a tab, and the hello must carry it trimmed to Ann.
  RemoteSession s("127.0.0.1", server.port, "  Ann\t ", PlayerClass::Tank, "head.body.sig");
  ASSERT_TRUE(pumpUntil(s, server, [&] { return server.hello().has_value(); }));
  const HelloMsg hello = *server.hello();
  EXPECT_EQ(hello.protocol, 20);
  EXPECT_EQ(hello.name, "Ann");
  EXPECT_EQ(hello.playerClass, static_cast<u8>(PlayerClass::Tank));
  EXPECT_EQ(hello.ticket, "head.body.sig");
  EXPECT_EQ(hello.version, "0.4.0");
  const std::vector<test::FakePacket> hellos = server.packetsOf(MsgType::Hello);
  // The hello goes exactly once, on channel 0.
  ASSERT_EQ(hellos.size(), 1u);
  EXPECT_EQ(hellos[0].channel, 0);
  EXPECT_TRUE(s.reached);
  EXPECT_EQ(s.state(), SessionState::Connecting);

  server.welcome(kOwnId, 2, true);
  Map map;
  // Starts level 3 at checkpoint 1 with props 0 and 2 already destroyed, as the propAlive and view
  // checks below show.
  server.startLevel(kSerial, 3, kSeed, &map, 0, 1, {0, 2});
  ASSERT_TRUE(pumpUntil(s, server, [&] { return s.state() == SessionState::Playing; }));
  ASSERT_GE(map.props.size(), 3u);
  ASSERT_GE(map.checkpoints.size(), 2u);

  // Equal hashes show that the session's map matches the one the server generated.
  EXPECT_EQ(s.map().hash(), map.hash());
  EXPECT_EQ(s.map().propAlive[0], 0);
  EXPECT_EQ(s.map().propAlive[1], 1);
  EXPECT_EQ(s.map().propAlive[2], 0);
  EXPECT_EQ(s.level(), 3);
  EXPECT_EQ(s.levelSerial(), kSerial);
  EXPECT_EQ(s.selfId(), kOwnId);
  EXPECT_TRUE(s.online());
  EXPECT_EQ(s.wantedClass(), PlayerClass::Tank);
  EXPECT_TRUE(s.error().empty());

  // Until the first snapshot: the own player at the spawn with full health.
  const Snapshot& v = s.view();
  EXPECT_EQ(v.levelSerial, kSerial);
  EXPECT_EQ(v.level, 3);
  EXPECT_EQ(v.checkpoint, 1);
  EXPECT_EQ(v.selfId, kOwnId);
  EXPECT_TRUE(v.self.alive);
  EXPECT_EQ(v.self.move.pos, map.checkpoints[1].pos);
  EXPECT_EQ(v.self.playerClass, static_cast<u8>(PlayerClass::Tank));
  EXPECT_EQ(v.self.hp, classInfo(PlayerClass::Tank).hp);
  EXPECT_EQ(v.self.maxHp, classInfo(PlayerClass::Tank).hp);
  EXPECT_EQ(v.self.maxShield, classInfo(PlayerClass::Tank).shield);
}

TEST(RemoteSessionJoin, RefusalsAreWordedAndSurviveTheDisconnect) {
  struct Case {
    const char* reason;
    RejectKind kind;
    const char* version;
    const char* error;
    const char* serverVersion;
  };
  // An empty reason is worded as Rejected by server. A version mismatch that names no version
  // shows the server version as ?.
  const Case cases[] = {
      {"Server is full", RejectKind::Refused, "", "Server is full", ""},
      {"Update the game", RejectKind::VersionMismatch, "0.5.0", "Update the game", "0.5.0"},
      {"Update the game", RejectKind::VersionMismatch, "", "Update the game", "?"},
      {"", RejectKind::Refused, "", "Rejected by server", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Game g;
    ASSERT_TRUE(g.pump([&] { return g.server.hello().has_value(); }));
    g.server.refuse(c.reason, c.kind, c.version);
    // The error and server version are read after the server has dropped the client, so that
    // disconnect must not overwrite them.
    ASSERT_TRUE(g.pump([&] { return g.server.clientLeft; }));
    EXPECT_EQ(g.session.state(), SessionState::Failed);
    EXPECT_EQ(g.session.error(), c.error);
    EXPECT_EQ(g.session.serverVersion, c.serverVersion);
    EXPECT_TRUE(g.session.reached);
  }
}

TEST(RemoteSessionJoin, DisconnectsAreWordedByReason) {
  struct Case {
    u32 reason;
    const char* notice;
    const char* error;
  };
  // Reasons 2 and 1 have their own wording, while 0 and the unknown 9 fall back to the generic
  // one. A notice sent before a shutdown is appended, with its whitespace runs folded to single
  // spaces.
  const Case cases[] = {
      {2, "", "Your account joined the game from somewhere else."},
      {1, "", "The server shut down."},
      {1, "Back in\n5  minutes", "The server shut down. Back in 5 minutes"},
      {0, "", "Disconnected from server"},
      {9, "", "Disconnected from server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Game g;
    ASSERT_TRUE(g.join());
    // The notice goes first so the session already holds it when the disconnect arrives.
    if (*c.notice) g.server.send(NoticeMsg{c.notice, 0});
    g.server.disconnect(static_cast<DisconnectReason>(c.reason));
    ASSERT_TRUE(g.pump([&] { return g.server.clientLeft; }));
    EXPECT_EQ(g.session.state(), SessionState::Failed);
    EXPECT_EQ(g.session.error(), c.error);
    EXPECT_EQ(g.session.pingMs(), 0) << "no peer after the disconnect";
  }
}

TEST(RemoteSessionJoin, MapFingerprintMismatchFailsBeforeAndDuringPlay) {
  const char* const kMismatch = "Level data mismatch - client and server builds differ";
  {
    Game g;
    ASSERT_TRUE(g.pump([&] { return g.server.hello().has_value(); }));
    g.server.welcome(kOwnId);
    const Map map = generateMap(kSeed, 1, GenOptions{});
    // This hash differs by its lowest bit from the map the session builds for the same seed and
    // level, so the level start itself fails.
    g.server.send(LevelStartMsg{kSerial, 1, kSeed, 0, map.hash() ^ 1, 0, {}});
    ASSERT_TRUE(g.pump([&] { return g.session.state() == SessionState::Failed; }));
    EXPECT_EQ(g.session.error(), kMismatch);
  }
  {
    Game g;
    ASSERT_TRUE(g.join());
    // The secret-boss flag changes the level, so the server's hash is of another map.
    const Map other = generateMap(kSeed, 2, GenOptions{1, 0});
    const Map mine = generateMap(kSeed, 2, GenOptions{});
    ASSERT_NE(other.hash(), mine.hash());
    // A second level start during play is checked the same way; a new serial does not skip the
    // check.
    g.server.send(LevelStartMsg{kSerial + 1, 2, kSeed, 0, other.hash(), 0, {}});
    ASSERT_TRUE(g.pump([&] { return g.session.state() == SessionState::Failed; }));
    EXPECT_EQ(g.session.error(), kMismatch);
  }
}

// A hostile server must not make the client buffer tens of megabytes: a
// message over 1 MiB is refused while half a megabyte still comes through.
TEST(RemoteSessionJoin, OversizedMessagesAreRefused) {
  Game g;
  ASSERT_TRUE(g.join());
  // Pads an encoded notice with zero bytes. The padded half-megabyte notice still decodes, so
  // trailing bytes after a message are accepted.
  auto padded = [](const char* text, std::size_t size) {
    std::vector<u8> bytes = encode(NoticeMsg{text, 0});
    bytes.resize(size, 0);
    return bytes;
  };
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  g.server.send(padded("half", 512 * 1024), 0);
  ASSERT_TRUE(g.pump([&] { return g.session.notice() == "half"; }));
  const double took = std::chrono::duration<double>(Clock::now() - start).count();

  g.server.send(padded("huge", (1 << 20) + 1024), 0);
  // The wait is four times what the half megabyte took, and at least 0.25 s, so a missing notice
  // means it was refused rather than slow; the session keeps playing.
  EXPECT_FALSE(pumpUntil(g.session, g.server, [&] { return g.session.notice() == "huge"; }, std::max(0.25, 4 * took)));
  EXPECT_EQ(g.session.state(), SessionState::Playing);
}

// What the fake server's host heard acknowledged on channel 1, by sequence number.
std::vector<u16> channelOneAcks;
// These are globals because an ENet intercept callback is a plain function pointer with no
// context. fakeServerScreen keeps the fake server's own intercept so that it still runs.
ENetInterceptCallback fakeServerScreen = nullptr;

int ENET_CALLBACK recordAcks(ENetHost* host, ENetEvent* event) {
  // Walks the commands in the datagram the host just received and records each acknowledgement the
  // session sent for channel 1.
  test::forEachCommand(host->receivedData, host->receivedDataLength, [](const test::EnetCommand& c) {
    if (c.number == ENET_PROTOCOL_COMMAND_ACKNOWLEDGE && c.channel == 1) channelOneAcks.push_back(test::acknowledged(c));
  });
  // fakeServerScreen must be set before recordAcks is installed.
  return fakeServerScreen(host, event);
}

// A hostile server's fragment that claims a million fragments of one byte
// never reaches the session's ENet (it is not even acknowledged), while an
// honest one-fragment message right behind it is.
TEST(RemoteSessionJoin, ForgedFragmentsFromTheServerAreDropped) {
  Game g;
  ASSERT_TRUE(g.join());
  channelOneAcks.clear();
  fakeServerScreen = g.server.host->intercept;
  g.server.host->intercept = recordAcks;

  // Both hand-built datagrams use the header of the fake server's connection to the session.
  const u16 word = test::headerWord(*g.server.peer, true);
  test::sendRaw(g.server.host, g.server.peer->address,
                test::EnetDatagram(word).fragment(true, 1, 1, 0x100000, 0, 1, 0, 1).bytes);
  test::sendRaw(g.server.host, g.server.peer->address, test::EnetDatagram(word).fragment(true, 1, 2, 1, 0, 1, 0, 1).bytes);
  // Waits for the first acknowledgement, then settles channel 0 so that any acknowledgement still
  // due has had time to arrive.
  ASSERT_TRUE(g.pump([&] { return !channelOneAcks.empty(); }));
  ASSERT_TRUE(g.settle(0));
  EXPECT_EQ(channelOneAcks, std::vector<u16>{2});
  EXPECT_EQ(g.session.state(), SessionState::Playing);
}

// Messages of a level in play

TEST(RemoteSessionMessages, PropDestroyedKeepsTheMapRight) {
  Game g;
  ASSERT_TRUE(g.join());
  ASSERT_GE(g.map.props.size(), 2u);
  // count is one past the last prop index.
  const u16 count = static_cast<u16>(g.map.props.size());
  g.server.send(PropDestroyedMsg{kSerial + 1, 0});  // another level
  g.server.send(PropDestroyedMsg{kSerial, count});  // beyond the props
  g.server.send(PropDestroyedMsg{kSerial, 1});
  g.server.send(PropDestroyedMsg{kSerial, 1});  // already gone
  // Only the third message changes anything: another level's serial, an index past the props and a
  // second destroy of prop 1 are all ignored.
  ASSERT_TRUE(g.settle(0));

  EXPECT_EQ(g.session.map().propAlive[0], 1);
  EXPECT_EQ(g.session.map().propAlive[1], 0);
  // The destroyed prop's tile no longer maps to any prop.
  EXPECT_LT(g.session.map().propIndex[g.map.index(g.map.props[1].col, g.map.props[1].row)], 0);
  const std::vector<Event> events = g.session.takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::PropDestroyed);
  EXPECT_EQ(events[0].pos, tileCentre(g.map.props[1].col, g.map.props[1].row));
  // The event carries the prop's tile centre, its index in a and its kind in b.
  EXPECT_EQ(events[0].value, 0);
  EXPECT_EQ(events[0].a, 1);
  EXPECT_EQ(events[0].b, static_cast<u16>(g.map.props[1].kind));
  // takeEvents empties the queue it returns.
  EXPECT_TRUE(g.session.takeEvents().empty());
}

TEST(RemoteSessionMessages, NoticeCountsDownToTheAnnouncedStop) {
  Game g;
  ASSERT_TRUE(g.join());
  // -1 means no stop has been announced.
  EXPECT_EQ(g.session.shutdownIn(), -1);
  g.server.send(NoticeMsg{"Restart\tsoon", 30});
  ASSERT_TRUE(g.pump([&] { return !g.session.notice().empty(); }));
  // A tab in a notice becomes a space.
  EXPECT_EQ(g.session.notice(), "Restart soon");
  EXPECT_FLOAT_EQ(g.session.shutdownIn(), 30);
  g.session.update(10, kIdle);
  EXPECT_FLOAT_EQ(g.session.shutdownIn(), 20);
  g.session.update(25, kIdle);
  // 35 s have passed against the announced 30, and the countdown stops at 0 rather than going
  // negative.
  EXPECT_EQ(g.session.shutdownIn(), 0);
  g.server.send(NoticeMsg{"All clear", 0});
  ASSERT_TRUE(g.pump([&] { return g.session.notice() == "All clear"; }));
  // A notice with 0 seconds cancels the countdown.
  EXPECT_EQ(g.session.shutdownIn(), -1);
}

TEST(RemoteSessionMessages, RosterIsReplacedWholeOrKept) {
  Game g;
  ASSERT_TRUE(g.join());
  RosterMsg two;
  two.entries.push_back({kOwnId, "Ann", 1, 100, 2, 0, 30, 1});
  two.entries.push_back({43, "Bob", 2, 50, 1, 1, 40, 2});
  g.server.send(two);
  ASSERT_TRUE(g.pump([&] { return g.session.roster().entries.size() == 2; }));
  EXPECT_EQ(g.session.roster().entries[1].name, "Bob");

  // Dropping the last byte cuts the marker roster short, so it fails to decode.
  std::vector<u8> cut = encode(markerRoster());
  cut.pop_back();
  g.server.send(cut, 0);
  // Both go on channel 0 in order, so once the notice shows, the cut roster has been handled.
  g.server.send(NoticeMsg{"after", 0});
  ASSERT_TRUE(g.pump([&] { return g.session.notice() == "after"; }));
  ASSERT_EQ(g.session.roster().entries.size(), 2u) << "a roster cut short leaves the old one";
  EXPECT_EQ(g.session.roster().entries[0].id, kOwnId);
}

TEST(RemoteSessionMessages, ActionsGoReliablyOnlyWhilePlaying) {
  Game g;
  ASSERT_TRUE(g.pump([&] { return g.server.hello().has_value(); }));
  // This action is asked for before any level. The session drops it rather than holding it, since
  // only one action arrives below.
  g.session.action(ActionKind::Drop, 9, 0x0009);  // not yet in a level: dropped
  ASSERT_TRUE(g.join());
  // Sell, 3 and 0x4001 are only values to find again in the decoded message.
  g.session.action(ActionKind::Sell, 3, 0x4001);
  g.session.update(0, kIdle);
  ASSERT_TRUE(g.pump([&] { return !g.server.packetsOf(MsgType::Action).empty(); }));
  const std::vector<test::FakePacket> actions = g.server.packetsOf(MsgType::Action);
  ASSERT_EQ(actions.size(), 1u);
  // Actions go on channel 0, while inputs go on channel 1.
  EXPECT_EQ(actions[0].channel, 0);
  ActionMsg m;
  ByteReader r = FakeGameServer::reader(actions[0]);
  ASSERT_TRUE(decode(r, m));
  EXPECT_EQ(m.kind, ActionKind::Sell);
  EXPECT_EQ(m.arg, 3);
  EXPECT_EQ(m.item, 0x4001);
}

TEST(RemoteSessionMessages, DestroyedSessionLeavesAtOnce) {
  FakeGameServer server;
  auto s = std::make_unique<RemoteSession>("127.0.0.1", server.port, "Ann", PlayerClass::Dps, "");
  ASSERT_TRUE(pumpUntil(*s, server, [&] { return server.peer != nullptr; }));
  // Destroying the session must itself tell the server, since from here on only the server is
  // serviced.
  s.reset();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(2);
  while (!server.clientLeft && Clock::now() < end) {
    server.service();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_TRUE(server.clientLeft);
}

// Input and prediction

TEST(RemoteSessionPrediction, EachTickSendsTheNewestThreeInputsOnChannelOne) {
  Game g;
  ASSERT_TRUE(g.join());
  InputSample sample = walking(1, 0);
  sample.fire = 1;
  // Walks right at full stick with fire held, for five ticks.
  g.ticks(5, sample);
  ASSERT_TRUE(g.inputsArrived(5));
  const std::vector<test::FakePacket> messages = g.server.packetsOf(MsgType::Input);
  ASSERT_EQ(messages.size(), 5u);
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].channel, 1);
    InputMsg m;
    ByteReader r = FakeGameServer::reader(messages[i]);
    ASSERT_TRUE(decode(r, m));
    // Each message carries up to the three newest inputs, oldest first, numbered from 1: the fifth
    // message holds 3, 4 and 5, and the first holds only 1.
    ASSERT_EQ(m.inputs.size(), std::min<std::size_t>(3, i + 1));
    EXPECT_EQ(m.inputs.back().seq, i + 1) << "newest last";
    EXPECT_EQ(m.inputs.front().seq, i + 2 - m.inputs.size());
    // A full stick of 1 is sent as 127.
    EXPECT_EQ(m.inputs.back().moveX, 127);
    EXPECT_EQ(m.inputs.back().buttons, button::kFire);
  }
}

TEST(RemoteSessionPrediction, StaleDuplicateAndForeignSnapshotsAreDropped) {
  Game g;
  ASSERT_TRUE(g.join());
  const Vec2 at = g.map.checkpoints[0].pos;
  Snapshot first = ownSnapshot(10, at);
  first.self.hp = 50;
  ASSERT_TRUE(g.show(first));

  auto withEvent = [&](u32 tick, f32 hp, u32 serial) {
    Snapshot s = ownSnapshot(tick, at);
    s.levelSerial = serial;
    s.self.hp = hp;
    s.events.push_back({EventKind::Shot, at, 1, 0, 0});
    return s;
  };
  // Tick 9 is older than the shown 10, tick 10 repeats it, and tick 11 belongs to another level;
  // all three are dropped together with their events.
  g.server.sendSnapshot(withEvent(9, 10, kSerial));        // late
  g.server.sendSnapshot(withEvent(10, 20, kSerial));       // duplicate
  g.server.sendSnapshot(withEvent(11, 30, kSerial + 1));   // another level
  // Snapshots travel on channel 1, so settling that channel shows they were handled, where show
  // would only time out.
  ASSERT_TRUE(g.settle(1));
  EXPECT_EQ(g.session.view().tick, 10u);
  EXPECT_EQ(g.session.view().self.hp, 50);
  EXPECT_TRUE(g.session.takeEvents().empty());

  ASSERT_TRUE(g.show(withEvent(11, 70, kSerial)));
  EXPECT_EQ(g.session.view().self.hp, 70);
  EXPECT_EQ(g.session.takeEvents().size(), 1u);

  // Newer means less than half the tick range ahead, so tick 0 follows 0xFFFFFFFF.
  for (const u32 tick : {0x70000000u, 0xE0000000u, 0xFFFFFFFFu}) ASSERT_TRUE(g.show(withEvent(tick, 80, kSerial)));
  ASSERT_TRUE(g.show(withEvent(0, 90, kSerial)));
  EXPECT_EQ(g.session.view().self.hp, 90);
  // There are four events, one from each of the four newer snapshots since the last takeEvents.
  EXPECT_EQ(g.session.takeEvents().size(), 4u);
}

TEST(RemoteSessionPrediction, ReplaysOnlyInputsTheServerHasNotAcknowledged) {
  constexpr u32 kSent = 12;
  // The three cases are: all 12 inputs acknowledged, 8 acknowledged with 4 to replay, and none
  // acknowledged with all 12 to replay.
  for (const u32 acked : {kSent, kSent - 8, 0u}) {
    SCOPED_TRACE(acked);
    Game g;
    ASSERT_TRUE(g.join());
    g.ticks(kSent, walking(1, 0.3f));
    ASSERT_TRUE(g.inputsArrived(kSent));
    const std::vector<PlayerInput> inputs = g.server.inputs();

    const Vec2 server = g.map.checkpoints[0].pos;
    ASSERT_TRUE(g.show(ownSnapshot(50, server, acked)));
    g.ticks(1);  // the view shows the tick before the newest

    MoveState expected;
    expected.pos = server;
    const std::vector<EnvEvent> noEnv;
    // The expected position starts at the server's and steps through only the inputs after acked,
    // with no environment events and a default Skill.
    for (const PlayerInput& in : inputs)
      if (in.seq > acked)
        stepMove(g.map, expected, in, 1.0f, nullptr, moveEnvAt(g.map, noEnv, expected.pos), dashTuneFor(Skill{}));
    EXPECT_FLOAT_EQ(g.session.view().self.move.pos.x, expected.pos.x);
    EXPECT_FLOAT_EQ(g.session.view().self.move.pos.y, expected.pos.y);
    if (acked == kSent) {
      // With everything acknowledged nothing is replayed, so the view is exactly the server's
      // position.
      EXPECT_EQ(g.session.view().self.move.pos, server);
    }
  }
}

TEST(RemoteSessionPrediction, ShortCorrectionsAreSmoothedLongOnesSnap) {
  struct Case {
    const char* name;
    f32 jump;
    bool deadBetween;
    f32 drawnBehind;  // how far the drawn player stays short of the server
  };
  // A 50-unit correction is not shown at once, so the player is still drawn at the old spot. A
  // 100-unit correction leaves the player drawn 90 short, as that offset is capped at 90. A
  // 200-unit correction, or a death in between, snaps to the server's position.
  const Case cases[] = {
      {"50 units kept whole", 50, false, 50},
      {"100 units capped at 90", 100, false, 90},
      {"200 units snap", 200, false, 0},
      {"after a respawn snap", 100, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    ASSERT_TRUE(g.join());
    const Vec2 a = g.map.checkpoints[0].pos;
    ASSERT_TRUE(g.show(ownSnapshot(10, a)));
    EXPECT_EQ(g.session.view().self.move.pos, a) << "the first snapshot snaps";
    if (c.deadBetween) {
      Snapshot dead = ownSnapshot(11, a);
      dead.self.alive = false;
      ASSERT_TRUE(g.show(dead));
    }
    const Vec2 b = a + Vec2{c.jump, 0};
    ASSERT_TRUE(g.show(ownSnapshot(12, b)));
    const Snapshot& v = g.session.view();
    EXPECT_FLOAT_EQ(v.self.move.pos.x, b.x - c.drawnBehind);
    EXPECT_FLOAT_EQ(v.self.move.pos.y, b.y);
    ASSERT_EQ(v.players.size(), 1u);
    EXPECT_EQ(v.players[0].pos, v.self.move.pos) << "the own row is drawn where the own player is";
  }
}

TEST(RemoteSessionPrediction, EnemiesNearbyBlockThePrediction) {
  struct Case {
    const char* name;
    EnemyKind kind;
    u8 flags;
    f32 stopsShortOf;  // distance from the enemy where the walk ends; 0 for none
  };
  // Each enemy blocks at its own radius plus kBodyRadius: the secret boss at 34 and the plain boss
  // at 46. An enemy that is warping in is walked through.
  const Case cases[] = {
      {"secret boss blocks at 34", EnemyKind::Boss, EnemyFlag::Secret, 34 + kBodyRadius},
      {"boss blocks at its table radius", EnemyKind::Boss, 0, 46 + kBodyRadius},
      {"scout", EnemyKind::Scout, EnemyFlag::Awake, 11 + kBodyRadius},
      {"warping in never blocks", EnemyKind::Boss, EnemyFlag::Secret | EnemyFlag::WarpingIn, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    ASSERT_TRUE(g.join());
    const Vec2 start = openSpot(g.map);
    // The enemy sits 80 units ahead on the open row found by openSpot, so only the enemy can stop
    // the walk.
    const Vec2 enemyAt = start + Vec2{80, 0};
    Snapshot s = ownSnapshot(10, start);
    SnapEnemy e;
    e.id = 5;
    e.kind = static_cast<u8>(c.kind);
    e.flags = c.flags;
    e.pos = enemyAt;
    s.enemies.push_back(e);
    ASSERT_TRUE(g.show(s));
    // With nothing blocking, 25 ticks of walking right carry the player more than 90 units.
    g.ticks(25, walking(1, 0));
    const Vec2 drawn = g.session.view().self.move.pos;
    // The player stops against the enemy rather than sliding round it.
    EXPECT_NEAR(drawn.y, start.y, 0.01f);
    if (c.stopsShortOf > 0)
      EXPECT_NEAR(drawn.x, enemyAt.x - c.stopsShortOf, 0.05f);
    else
      EXPECT_GT(drawn.x, enemyAt.x + 10) << "walked through";
  }
}

// Counts the inputs asking for slot, and stores the seq of the first and of the last such input in
// list order.
int slotInputs(const std::vector<PlayerInput>& inputs, u8 slot, u32* first = nullptr, u32* last = nullptr) {
  int n = 0;
  for (const PlayerInput& in : inputs) {
    if (in.weaponSlot != slot) continue;
    if (n == 0 && first) *first = in.seq;
    if (last) *last = in.seq;
    ++n;
  }
  return n;
}

TEST(RemoteSessionPrediction, WeaponSwitchIsResentUntilTheServerShowsIt) {
  struct Case {
    const char* name;
    u8 weaponShown;  // in the newest snapshot when the switch is asked for
    f32 firstFrame;  // the frame that asks for weapon 3
    int sent;        // inputs carrying weapon 3
  };
  // A switch not yet shown is resent on every tick, up to 30 inputs starting from seq 1. Nothing
  // is sent when the snapshot already shows weapon 3. A frame of two ticks still gives 30, and a
  // frame too short for any tick keeps the request for the next tick.
  const Case cases[] = {
      {"never applied", 0, kDt, 30},
      {"already the weapon", 3, kDt, 0},
      {"asked in a frame of two ticks", 0, 2 * kDt, 30},
      {"asked in a frame too short for a tick", 0, kDt / 2, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    ASSERT_TRUE(g.join());
    Snapshot s = ownSnapshot(10, g.map.checkpoints[0].pos);
    s.self.weapon = c.weaponShown;
    ASSERT_TRUE(g.show(s));
    g.session.update(c.firstFrame, switching(3));
    g.ticks(40);
    ASSERT_TRUE(g.inputsArrived(40));
    u32 first = 0, last = 0;
    EXPECT_EQ(slotInputs(g.server.inputs(), 3, &first, &last), c.sent);
    if (c.sent > 0) {
      EXPECT_EQ(first, 1u);
      EXPECT_EQ(last, static_cast<u32>(c.sent)) << "one unbroken run from the first tick";
    }
    // Every other input carries kNoWeaponSlot.
    EXPECT_EQ(slotInputs(g.server.inputs(), kNoWeaponSlot), static_cast<int>(g.server.inputs().size()) - c.sent);
  }

  // Seen done after 5 ticks: not asked for from the next tick on.
  Game g;
  ASSERT_TRUE(g.join());
  const Vec2 at = g.map.checkpoints[0].pos;
  ASSERT_TRUE(g.show(ownSnapshot(10, at)));
  // The switch is asked for in the first tick and carried by four more ticks before the snapshot
  // shows weapon 3, giving seqs 1 to 5.
  g.session.update(kDt, switching(3));
  g.ticks(4);
  Snapshot done = ownSnapshot(11, at);
  done.self.weapon = 3;
  ASSERT_TRUE(g.show(done));
  g.ticks(20);
  ASSERT_TRUE(g.inputsArrived(25));
  u32 first = 0, last = 0;
  EXPECT_EQ(slotInputs(g.server.inputs(), 3, &first, &last), 5);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(last, 5u);
}

TEST(RemoteSessionPrediction, LevelStartClearsTheLevelsBufferAndHistory) {
  Game g;
  ASSERT_TRUE(g.join());
  ASSERT_TRUE(g.show(ownSnapshot(10, g.map.checkpoints[0].pos)));
  g.ticks(10, walking(1, 0));
  Map next;
  // The new level's start arrives while the old level's snapshots and walking inputs are still
  // held.
  g.server.startLevel(kSerial + 1, 2, kSeed + 1, &next);
  ASSERT_TRUE(g.pump([&] { return g.session.levelSerial() == kSerial + 1; }));
  EXPECT_EQ(g.session.state(), SessionState::Playing);
  EXPECT_EQ(g.session.level(), 2);
  EXPECT_EQ(g.session.view().tick, 0u) << "the old level's snapshots are gone";
  // Until a snapshot of the new level arrives, the own player stands at its first checkpoint.
  EXPECT_EQ(g.session.view().self.move.pos, next.checkpoints[0].pos);

  // Nothing acknowledged, yet nothing of the old level is replayed.
  Snapshot first = ownSnapshot(5, next.checkpoints[0].pos);
  first.levelSerial = kSerial + 1;
  ASSERT_TRUE(g.show(first));
  g.ticks(1);
  // Ten walking inputs went unacknowledged on the old level; replaying them would have moved the
  // player off the spawn.
  EXPECT_EQ(g.session.view().self.move.pos, next.checkpoints[0].pos);
}

// The view

TEST(RemoteSessionView, OthersAreShownInterpolatedBehindByTheWelcomeDelay) {
  struct Case {
    u8 snapshotEvery;
    f32 delay;
  };
  // The drawn moment lags by a delay set by the welcome's snapshotEvery, and these are the exact
  // delays for 0, 2 and 9.
  const Case cases[] = {{0, 0.012f + 2 * kDt}, {2, 0.0786667f}, {9, 0.012f + 12 * kDt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.snapshotEvery));
    Game g;
    ASSERT_TRUE(g.join(c.snapshotEvery));
    const Vec2 at = g.map.checkpoints[0].pos;
    Snapshot a = ownSnapshot(100, at);
    SnapEnemy e;
    e.id = 5;
    e.pos = at + Vec2{0, 300};
    a.enemies.push_back(e);
    Snapshot b = ownSnapshot(102, at);
    // Between ticks 100 and 102 the enemy moves 100 units in x, so halfway means at.x + 50.
    e.pos += Vec2{100, 0};
    b.enemies.push_back(e);
    // a is sent without waiting and then b is shown, so both are held when the view is first
    // drawn.
    g.server.sendSnapshot(a);
    ASSERT_TRUE(g.show(b));
    ASSERT_EQ(g.session.view().enemies.size(), 1u);
    EXPECT_EQ(g.session.view().enemies[0].pos.x, at.x) << "still before the older snapshot";

    // The clock offset eased 8% of the way to the second snapshot, so after
    // delay + 0.014 s the drawn moment lies halfway between the two.
    g.session.update(c.delay + 0.014f, kIdle);
    ASSERT_EQ(g.session.view().enemies.size(), 1u);
    EXPECT_NEAR(g.session.view().enemies[0].pos.x, at.x + 50, 0.5f);
  }
}

TEST(RemoteSessionView, WithoutNewSnapshotsBulletsRunOnAtMostATenthAndAHalf) {
  Game g;
  ASSERT_TRUE(g.join());
  const Vec2 at = g.map.checkpoints[0].pos;
  Snapshot s = ownSnapshot(100, at);
  // A bullet 20 units right of the player, moving at (600, -300) units per second.
  s.bullets.push_back({1, 0, at + Vec2{20, 0}, {600, -300}});
  SnapEnemy e;
  e.id = 5;
  e.pos = at + Vec2{0, 200};
  s.enemies.push_back(e);
  ASSERT_TRUE(g.show(s));
  ASSERT_EQ(g.session.view().bullets.size(), 1u);
  EXPECT_EQ(g.session.view().bullets[0].pos, (at + Vec2{20, 0}));

  // 0.05 s runs the bullet on by (30, -15).
  g.session.update(0.05f, kIdle);
  EXPECT_NEAR(g.session.view().bullets[0].pos.x, at.x + 20 + 30, 0.01f);
  EXPECT_NEAR(g.session.view().bullets[0].pos.y, at.y - 15, 0.01f);
  // After 0.25 s in all, the run-on stops at 0.12 s, which is 72 units in x.
  g.session.update(0.2f, kIdle);
  EXPECT_NEAR(g.session.view().bullets[0].pos.x, at.x + 20 + 72, 0.01f) << "0.12 s at most";
  EXPECT_EQ(g.session.view().enemies[0].pos, e.pos) << "the others stay as last sent";
}

}  // namespace
}  // namespace zor

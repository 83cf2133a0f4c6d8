// Hostile peers against a real tolvek-server on loopback: raw ENet peers past
// the connect cookie that forge fragment counts or flood the server with
// commands, next to a real session playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "enet_datagrams.h"
#include "live_server.h"
#include "net/bot.h"
#include "net/datagram_screen.h"
#include "net/remote_session.h"
#include "server_process.h"

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;
using test::EnetDatagram;
using test::LiveServer;
using test::Pump;
using test::RawClient;
using test::ServerProcess;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Server {
  u16 port = test::freeUdpPort();
  ServerProcess process;

  bool start(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--bind", "127.0.0.1", "--port", std::to_string(port)};
    args.insert(args.end(), more.begin(), more.end());
    return process.start(args) && process.waitForOutput("Listening on UDP port");
  }

  // Kilobytes from a line of /proc/<pid>/status, such as "VmHWM:".
  double statusKb(const std::string& key) const {
    std::ifstream in("/proc/" + std::to_string(process.processId()) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size());
    return 0;
  }

  // The fields of the server's socket in the kernel's UDP table.
  std::vector<std::string> socketFields() const {
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    std::ifstream in("/proc/net/udp");
    std::vector<std::string> fields;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      for (std::string w; words >> w;) fields.push_back(w);
      if (fields.size() > 1 && fields[1] == local) return fields;
      fields.clear();
    }
    return fields;
  }

  // Datagrams the kernel dropped because the server's socket was full.
  long kernelDrops() const {
    const std::vector<std::string> f = socketFields();
    return f.empty() ? -1 : std::atol(f.back().c_str());
  }

  // Bytes waiting in the server's socket ("tx_queue:rx_queue", in hex).
  long waitingBytes() const {
    const std::vector<std::string> f = socketFields();
    if (f.size() < 5) return -1;
    const size_t colon = f[4].find(':');
    return colon == std::string::npos ? -1 : std::strtol(f[4].c_str() + colon + 1, nullptr, 16);
  }

  size_t logged(const std::string& text) const {
    size_t n = 0;
    for (size_t at = process.out.find(text); at != std::string::npos; at = process.out.find(text, at + 1)) ++n;
    return n;
  }
};

// Reliable commands on channel 1 that the attackers' hosts heard the server
// acknowledge: the attackers send none but their forgeries.
int forgeriesAcknowledged = 0;

int ENET_CALLBACK countChannelOneAcks(ENetHost* host, ENetEvent*) {
  test::forEachCommand(host->receivedData, host->receivedDataLength, [](const test::EnetCommand& c) {
    if (c.number == ENET_PROTOCOL_COMMAND_ACKNOWLEDGE && c.channel == 1) ++forgeriesAcknowledged;
  });
  return 0;
}

// 6000 forged first fragments, each claiming a million fragments of a
// one-byte message, from 16 peers of one address that never said hello.
// Each peer stays within its command budget, so only the fragment screen
// stands between them and 128 KiB of server memory per datagram.
TEST(HostilePeers, ForgedFragmentCountsCostTheServerNoMemory) {
  constexpr int kPeers = 16;
  constexpr int kPerPeer = 375;
  constexpr double kLimitMb = 64;
  Server server;
  ASSERT_TRUE(server.start());
  std::vector<std::unique_ptr<RawClient>> peers;
  Pump pump;
  for (int i = 0; i < kPeers; ++i) {
    peers.push_back(std::make_unique<RawClient>(server.port));
    pump.raws.push_back(peers.back().get());
  }
  ASSERT_TRUE(pump.until([&] {
    for (const auto& p : peers)
      if (!p->connected) return false;
    return true;
  }));
  forgeriesAcknowledged = 0;
  for (const auto& p : peers) p->host->intercept = countChannelOneAcks;
  const double baselineKb = server.statusKb("VmHWM:");
  const long dropsBefore = server.kernelDrops();

  // In rounds, each once the server has read the last, so its socket never
  // overflows however slow the server.
  for (int s = 1; s <= kPerPeer; s += 5) {
    const Clock::time_point waited = Clock::now();
    while (server.waitingBytes() > 0 && since(waited) < 1) std::this_thread::sleep_for(std::chrono::microseconds(200));
    for (const auto& p : peers) {
      for (int k = s; k < s + 5 && k <= kPerPeer; ++k) {
        const EnetDatagram forged =
            EnetDatagram(test::headerWord(*p->peer, true)).fragment(true, 1, static_cast<u16>(k), 0x100000, 0, 1, 0, 1);
        test::sendRaw(p->host, p->peer->address, forged.bytes);
      }
    }
    pump.pass();
  }
  // A reliable probe behind the forgeries: once the server has acknowledged
  // every probe it has read everything each peer sent before.
  for (const auto& p : peers) ASSERT_TRUE(p->send(std::vector<u8>{0xEE}, 0));
  ASSERT_TRUE(pump.until([&] {
    for (const auto& p : peers)
      if (p->peer && p->peer->reliableDataInTransit > 0) return false;
    return true;
  }));

  const long dropped = server.kernelDrops() - dropsBefore;
  ASSERT_LT(dropped, kPeers * kPerPeer / 20) << "most forgeries must reach the server for the test to say anything";
  EXPECT_EQ(forgeriesAcknowledged, 0);
  for (const auto& p : peers) EXPECT_FALSE(p->closed);
  const double peakMb = server.statusKb("VmHWM:") / 1024;
  std::printf("server peak RSS %.1f MB (%.1f MB before the forgeries)\n", peakMb, baselineKb / 1024);
  // Under ASan the allocator's own pools dwarf the server: only its growth counts.
  if (kAddressSanitizer) {
    EXPECT_LT(peakMb - baselineKb / 1024, kLimitMb);
  } else {
    EXPECT_LT(peakMb, kLimitMb);
  }

  server.process.signal(SIGTERM);
  ASSERT_TRUE(server.process.wait());
  EXPECT_EQ(server.logged("for flooding"), 0u);
}

// What ENet keeps waiting for commands that never come: a server with three
// companions and an honest player, and raw peers that each send datagrams
// shaped by `attack` (given the peer and the datagram's number) at a steady
// rate, within their command budgets. The server's resident memory and the
// player's snapshots are watched throughout.
struct HeldMemory {
  struct Figures {
    double startMb = 0;    // just before the attack
    double settledMb = 0;  // after its first seconds
    double peakMb = 0;
    double lowestSnapshotsPerSecond = 0;
  };
  using Attack = std::function<EnetDatagram(const ENetPeer&, u32)>;

  static constexpr double kWindow = 2;
  static constexpr int kSnapshotEvery = 2;

  Server server;
  RemoteSession player{"127.0.0.1", server.port, "Player", PlayerClass::Dps, ""};
  Bot demo;
  std::vector<std::unique_ptr<RawClient>> peers;
  Pump pump;

  // `addresses` loopback addresses with `perAddress` peers each; those that
  // `join` say hello.
  bool setUp(int addresses, int perAddress, bool join) {
    if (!server.start({"--bots", "3"})) return false;
    pump.sessions = {&player};
    pump.input = [&](size_t, double) { return test::demoInput(demo, player); };
    for (int a = 0; a < addresses; ++a) {
      const std::string from = "127.0.0." + std::to_string(a + 2);
      for (int i = 0; i < perAddress; ++i) {
        peers.push_back(std::make_unique<RawClient>(server.port, true, from.c_str()));
        pump.raws.push_back(peers.back().get());
      }
    }
    const bool up = pump.until([&] {
      if (player.state() != SessionState::Playing) return false;
      for (const auto& p : peers)
        if (!p->connected) return false;
      return true;
    });
    if (!up || !join) return up;
    for (size_t i = 0; i < peers.size(); ++i)
      peers[i]->send(HelloMsg{kProtocol, "Raw" + std::to_string(i), 0, "", kGameVersion});
    return pump.until([&] {
      for (const auto& p : peers)
        if (p->packetsOf(MsgType::LevelStart).empty()) return false;
      return true;
    });
  }

  Figures run(double seconds, double datagramsPerSecond, const Attack& attack) {
    Figures f;
    f.startMb = server.statusKb("VmRSS:") / 1024;
    // Snapshots are counted by the server tick they carry, in windows of the
    // server's time, so a late pass of this busy test process moves none to
    // another window; a view that falls behind leaves the last ones short.
    std::vector<int> snapshots(static_cast<size_t>(seconds / kWindow), 0);
    const u32 firstTick = player.view().tick;
    u32 lastTick = firstTick;
    auto countSnapshots = [&] {
      for (const u32 tick = player.view().tick; lastTick < tick;) {
        if (++lastTick % kSnapshotEvery != 0) continue;
        const auto window = static_cast<size_t>((lastTick - firstTick) / 60.0 / kWindow);
        if (window < snapshots.size()) ++snapshots[window];
      }
    };
    u32 sent = 0;
    const Clock::time_point begun = Clock::now();
    while (since(begun) < seconds) {
      const double t = since(begun);
      for (; sent < static_cast<u32>(t * datagramsPerSecond); ++sent)
        for (const auto& p : peers)
          if (p->peer) test::sendRaw(p->host, p->peer->address, attack(*p->peer, sent).bytes);
      pump.pass();
      countSnapshots();
      if (f.settledMb == 0 && t >= seconds / 3) f.settledMb = server.statusKb("VmRSS:") / 1024;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    f.peakMb = server.statusKb("VmHWM:") / 1024;
    if (f.settledMb == 0) f.settledMb = f.peakMb;  // one pass took the whole run
    // The snapshots of the run's last moments are still on their way.
    pump.until([&] {
      countSnapshots();
      return false;
    }, 0.3);
    f.lowestSnapshotsPerSecond = *std::min_element(snapshots.begin(), snapshots.end()) / kWindow;
    return f;
  }

  void expectHeld(const Figures& f, double mostMb) {
    std::printf("server RSS %.1f MB before, %.1f MB settled, peak %.1f MB; lowest snapshot rate %.1f/s\n", f.startMb,
                f.settledMb, f.peakMb, f.lowestSnapshotsPerSecond);
    // Under ASan freed memory waits in quarantine, so resident memory grows
    // with every allocation: only a bound on the growth says anything there.
    if (kAddressSanitizer) {
      EXPECT_LT(f.peakMb - f.startMb, mostMb / 2);
    } else {
      EXPECT_LT(f.peakMb, mostMb);
      // Flat once the first seconds have filled what each peer may hold.
      EXPECT_LT(f.peakMb - f.settledMb, 1.0);
    }
    EXPECT_GE(f.lowestSnapshotsPerSecond, 25);
    EXPECT_EQ(player.state(), SessionState::Playing) << player.error();
    server.process.signal(SIGTERM);
    EXPECT_TRUE(server.process.wait());
    EXPECT_EQ(server.logged("for flooding"), 0u);
    EXPECT_EQ(server.logged("Player left"), 0u);
  }
};

// Nine zero-length commands to a datagram, sixty datagrams a second: 540
// commands, inside the budget of 600.
constexpr int kHeldCommands = 9;
constexpr double kHeldRate = 60;

// Unreliable commands carry the reliable number they follow, and reliable
// ones wait for those before them: each row names a number the peer never
// sends, so ENet would keep every command until it came.
TEST(HostilePeers, CommandsWaitingForOnesNeverSentAreNotHoarded) {
  struct Case {
    const char* what;
    u8 command;
    u16 firstNumber;
  };
  const Case cases[] = {
      {"unreliable commands behind reliable number 1", ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, 1},
      {"reliable commands after a gap at number 1", ENET_PROTOCOL_COMMAND_SEND_RELIABLE | test::kAcknowledge, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeldMemory held;
    ASSERT_TRUE(held.setUp(1, 15, true));
    const HeldMemory::Figures f = held.run(6, kHeldRate, [&](const ENetPeer& peer, u32 n) {
      // With its sent time: ENet reads no command past the first that asks
      // for an acknowledgement in a datagram without one.
      EnetDatagram d(test::headerWord(peer, true));
      for (u32 k = 0; k < kHeldCommands; ++k) {
        const u16 next = static_cast<u16>(n * kHeldCommands + k);
        if (c.command == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE) {
          d.command(c.command, 1, c.firstNumber).be16(static_cast<u16>(1 + next)).be16(0);
        } else {
          d.command(c.command, 1, static_cast<u16>(c.firstNumber + next)).be16(0);
        }
      }
      return d;
    });
    held.expectHeld(f, 24);
  }
}

// 624 peers from 39 addresses each start message after message of the
// largest size a server takes, in honest fragments, and never send the last.
TEST(HostilePeers, UnfinishedMessagesFromManyAddressesAreBounded) {
  constexpr u32 kTotal = static_cast<u32>(kFromClient.largestMessage);
  constexpr u16 kPiece = 1372;
  constexpr u32 kCount = (kTotal + kPiece - 1) / kPiece;
  HeldMemory held;
  // They never say hello, so all of this must end well within the six
  // seconds a connection has to join.
  ASSERT_TRUE(held.setUp(39, 16, false));
  // One fragment to a datagram, every fragment of a message but its last.
  const HeldMemory::Figures f = held.run(4, 100, [&](const ENetPeer& peer, u32 n) {
    const u32 message = n / (kCount - 1);
    const u32 number = n % (kCount - 1);
    const u16 start = static_cast<u16>(1 + message * kCount);
    return EnetDatagram(test::headerWord(peer, false))
        .fragment(true, 1, start, kCount, number, kTotal, number * kPiece, kPiece);
  });
  held.expectHeld(f, 64);
}

// Datagrams of 150 one-byte unsequenced commands, as fast as a peer would
// send them, from one peer in the game and one that never said hello.
struct Flood {
  struct Target {
    ENetSocket socket;
    ENetAddress to;
    u16 word;
  };
  std::vector<Target> targets;
  double perSecond = 0;  // datagrams per target
  std::atomic<bool> stop{false};
  std::atomic<long> sent{0};
  std::thread thread;

  void start() {
    thread = std::thread([this] {
      constexpr int kCommands = 150;
      constexpr size_t kHeader = 2, kCommandSize = 9, kGroupAt = 4;
      std::vector<std::vector<u8>> datagrams;
      for (const Target& t : targets) {
        EnetDatagram d(t.word);
        for (int c = 0; c < kCommands; ++c) d.unsequenced(1, 0, 0xEE);
        datagrams.push_back(d.bytes);
      }
      u16 group = 0;
      const Clock::time_point begun = Clock::now();
      for (long n = 0; !stop.load(); ++n) {
        for (size_t i = 0; i < targets.size(); ++i) {
          // Each command in a new unsequenced group, so ENet takes every one.
          for (int c = 0; c < kCommands; ++c, ++group) {
            u8* at = datagrams[i].data() + kHeader + static_cast<size_t>(c) * kCommandSize + kGroupAt;
            at[0] = static_cast<u8>(group >> 8);
            at[1] = static_cast<u8>(group);
          }
          ENetBuffer b;
          b.data = datagrams[i].data();
          b.dataLength = datagrams[i].size();
          enet_socket_send(targets[i].socket, &targets[i].to, &b, 1);
          ++sent;
        }
        if (n % 100 == 99)
          std::this_thread::sleep_until(begun + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>((n + 1) / perSecond)));
      }
    });
  }
  void end() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
  ~Flood() { end(); }
};

TEST(HostilePeers, AFlooderIsDroppedWithinTwoSecondsAndThePlayersSnapshotsKeepComing) {
  constexpr double kFloodSeconds = 15;
  constexpr double kWindow = 2;
  constexpr int kSnapshotEvery = 2;
  Server server;
  ASSERT_TRUE(server.start());
  RemoteSession player("127.0.0.1", server.port, "Player", PlayerClass::Dps, "");
  Bot demo;
  RawClient joined(server.port);
  RawClient silent(server.port);
  Pump pump;
  pump.sessions = {&player};
  pump.input = [&](size_t, double) { return test::demoInput(demo, player); };
  pump.raws = {&joined, &silent};
  ASSERT_TRUE(pump.until([&] {
    return player.state() == SessionState::Playing && joined.connected && silent.connected;
  }));
  joined.send(HelloMsg{kProtocol, "Flooder", 0, "", kGameVersion});
  ASSERT_TRUE(pump.until([&] { return !joined.packetsOf(MsgType::LevelStart).empty(); }));

  Flood flood;
  flood.perSecond = 20000;
  for (RawClient* r : {&joined, &silent})
    flood.targets.push_back({r->host->socket, r->peer->address, test::headerWord(*r->peer, false)});
  const Clock::time_point begun = Clock::now();
  flood.start();

  // Snapshots are counted by the ticks they cover, so a late pass of this
  // busy test process loses none.
  std::vector<int> snapshots(static_cast<size_t>(kFloodSeconds / kWindow), 0);
  double joinedDroppedAt = -1, silentDroppedAt = -1;
  u32 lastTick = player.view().tick;
  while (since(begun) < kFloodSeconds) {
    pump.pass();
    const double t = since(begun);
    const u32 tick = player.view().tick;
    if (lastTick != 0 && tick > lastTick && t < kWindow * static_cast<double>(snapshots.size()))
      snapshots[static_cast<size_t>(t / kWindow)] += static_cast<int>(tick - lastTick) / kSnapshotEvery;
    lastTick = tick;
    if (joined.closed && joinedDroppedAt < 0) joinedDroppedAt = t;
    if (silent.closed && silentDroppedAt < 0) silentDroppedAt = t;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  flood.end();

  int lowest = snapshots[0];
  for (size_t w = 0; w < snapshots.size(); ++w) {
    EXPECT_GE(snapshots[w], 25 * kWindow) << "window " << w;
    lowest = std::min(lowest, snapshots[w]);
  }
  std::printf("%ld flood datagrams; lowest snapshot rate %.1f/s; flooders dropped after %.2f s and %.2f s\n",
              flood.sent.load(), lowest / kWindow, joinedDroppedAt, silentDroppedAt);
  EXPECT_GE(joinedDroppedAt, 0);
  EXPECT_LE(joinedDroppedAt, 2.0);
  EXPECT_GE(silentDroppedAt, 0);
  EXPECT_LE(silentDroppedAt, 2.0);
  EXPECT_EQ(player.state(), SessionState::Playing) << player.error();

  // One line for each flooder, however many datagrams it sent.
  ENetAddress silentAt{};
  enet_socket_get_address(silent.host->socket, &silentAt);
  EXPECT_TRUE(server.process.waitForOutput("(Flooder) for flooding\n", 1));
  EXPECT_TRUE(server.process.waitForOutput("Dropped 127.0.0.1:" + std::to_string(silentAt.port) + " for flooding\n", 1));
  EXPECT_EQ(server.logged("for flooding"), 2u);
  EXPECT_EQ(server.logged("Player left"), 0u);
  server.process.signal(SIGTERM);
  EXPECT_TRUE(server.process.wait());
}

// Sixteen peers within their budgets still queue thousands of events at
// once; a poll takes a bounded share of them and returns, so the tick runs.
TEST(HostilePeers, APollLeavesEventsBeyondItsShareForTheNext) {
  constexpr int kPeers = 16;
  LiveServer live;
  ASSERT_TRUE(live.started) << live.error;
  std::vector<std::unique_ptr<RawClient>> peers;
  Pump pump(&live.server);
  for (int i = 0; i < kPeers; ++i) {
    peers.push_back(std::make_unique<RawClient>(live.port()));
    pump.raws.push_back(peers.back().get());
  }
  ASSERT_TRUE(pump.until([&] { return live.server.clients.size() == kPeers; }));

  // As many messages to a datagram as the server takes, and as many
  // datagrams as the budget allows.
  constexpr int kDatagrams = 17;
  constexpr int kMessages = static_cast<int>(kFromClient.waitingCommands);
  static_assert(kDatagrams * kMessages <= static_cast<int>(kCommandBurst));
  u16 group = 0;
  for (const auto& p : peers) {
    for (int d = 0; d < kDatagrams; ++d) {
      EnetDatagram burst(test::headerWord(*p->peer, false));
      for (int c = 0; c < kMessages; ++c) burst.unsequenced(1, group++, 0xEE);
      test::sendRaw(p->host, p->peer->address, burst.bytes);
    }
  }
  int polls = 0;
  do {
    live.server.poll(0);
    ++polls;
  } while (!enet_list_empty(&live.server.host->dispatchQueue) && polls < 100);
  EXPECT_GE(polls, kPeers * kDatagrams * kMessages / 1024);
  EXPECT_LT(polls, 100);
  EXPECT_EQ(live.server.clients.size(), static_cast<size_t>(kPeers)) << "a peer within its budget was dropped";
}

}  // namespace
}  // namespace zor

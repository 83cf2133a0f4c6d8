// Hostile peers against a real tolvek-server on loopback: raw ENet peers past
// the connect cookie that forge fragment counts or flood the server with
// commands, next to a real session playing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

  bool start() {
    return process.start({"--bind", "127.0.0.1", "--port", std::to_string(port)}) &&
           process.waitForOutput("Listening on UDP port");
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

// A hostile server against a playing RemoteSession on loopback: it floods the
// client with zero-length commands that ENet would keep waiting for ever,
// while the session runs its frames in real time.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "enet_datagrams.h"
#include "fake_game_server.h"
#include "net/remote_session.h"

// ASan and TSan bring their own allocator, which glibc's counters never see.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZOR_TEST_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZOR_TEST_OWN_ALLOCATOR 1
#endif
#endif
#ifdef ZOR_TEST_OWN_ALLOCATOR
// From the sanitizer runtime; GCC does not install its header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;
using test::EnetDatagram;
using test::FakeGameServer;

constexpr u32 kSerial = 7;
constexpr u32 kSeed = 12345;
constexpr u16 kOwnId = 42;

constexpr double kFloodSeconds = 5;
constexpr double kDatagramsPerSecond = 4000;
constexpr int kCommandsPerDatagram = 64;
constexpr double kFrameSeconds = 1.0 / 60;

const InputSample kIdle;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Bytes the allocator has handed out and not had back. Only growth is
// compared: a sanitizer's allocator counts its red zones too.
std::size_t heapInUse() {
#ifdef ZOR_TEST_OWN_ALLOCATOR
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

double statusMb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024;
  return 0;
}

double mb(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

Snapshot snapshotAt(u32 tick) {
  Snapshot s;
  s.tick = tick;
  s.levelSerial = kSerial;
  s.selfId = kOwnId;
  return s;
}

enum class Forgery {
  UnreliableAhead,  // unreliable commands waiting for a reliable one never sent
  ReliableGap,      // reliable commands past a number never sent
};

// Writes the flood's datagrams, taking turns on channels 1 and 0, each
// command a new one ENet would file at the end of its list and keep.
class Forger {
 public:
  Forger(Forgery kind, const ENetPeer& server) : kind(kind), server(server) {
    for (int c = 0; c < 2; ++c) {
      // What the client has delivered on the channel: all the server sent.
      delivered[c] = server.channels[c].outgoingReliableSequenceNumber;
      // The number just past the delivered one is the one never sent.
      next[c] = static_cast<u16>(delivered[c] + 2);
    }
  }

  std::vector<u8> datagram() {
    const u8 channel = turn++ % 2 == 0 ? 1 : 0;
    return kind == Forgery::UnreliableAhead ? ahead(channel) : pastGap(channel);
  }

 private:
  std::vector<u8> ahead(u8 c) {
    EnetDatagram d(test::headerWord(server, false));
    for (int i = 0; i < kCommandsPerDatagram; ++i) {
      // A fresh unreliable number each time, or ENet drops it as a repeat;
      // when they run out, wait on the next reliable number instead.
      if (unreliable[c] == 0xFFFF) {
        unreliable[c] = 0;
        ++waitOn[c];
      }
      d.command(ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, c, static_cast<u16>(delivered[c] + waitOn[c]));
      d.be16(++unreliable[c]).be16(0);
    }
    return d.bytes;
  }

  std::vector<u8> pastGap(u8 c) {
    // ENet acknowledges these; a plausible sent time keeps the server's own
    // round-trip estimate, and so its sending, undisturbed.
    EnetDatagram d(test::headerWord(server, true));
    d.sentTime(static_cast<u16>(enet_time_get()));
    for (int i = 0; i < kCommandsPerDatagram; ++i) {
      // ENet takes reliable numbers up to seven windows of 4096 ahead; past
      // them start over rather than wrap round and fill the gap. Repeats of
      // numbers it keeps cost it a search of its list each.
      if (static_cast<u16>(next[c] - delivered[c]) > 7 * ENET_PEER_RELIABLE_WINDOW_SIZE - 2)
        next[c] = static_cast<u16>(delivered[c] + 2);
      d.command(ENET_PROTOCOL_COMMAND_SEND_RELIABLE | test::kAcknowledge, c, next[c]++).be16(0);
    }
    return d.bytes;
  }

  Forgery kind;
  const ENetPeer& server;
  u16 delivered[2] = {};
  u16 next[2] = {};
  u16 waitOn[2] = {1, 1};
  u16 unreliable[2] = {};
  unsigned turn = 0;
};

struct FloodFigures {
  long datagrams = 0;
  double growthMb = 0;
  double longestUpdateMs = 0;
  int frames = 0;
};

// Floods the session for kFloodSeconds while it runs a frame every
// kFrameSeconds of real time, sampling the heap every pass.
FloodFigures flood(RemoteSession& session, FakeGameServer& server, Forgery kind) {
  Forger forger(kind, *server.peer);
  const ENetAddress to = server.peer->address;
  FloodFigures f;
  const std::size_t before = heapInUse();
  std::size_t peak = before;
  const Clock::time_point begun = Clock::now();
  Clock::time_point lastFrame = begun;
  for (double t = 0; t < kFloodSeconds; t = since(begun)) {
    for (const long due = static_cast<long>(t * kDatagramsPerSecond); f.datagrams < due; ++f.datagrams)
      test::sendRaw(server.host, to, forger.datagram());
    const double dt = since(lastFrame);
    if (dt >= kFrameSeconds) {
      lastFrame = Clock::now();
      session.update(static_cast<f32>(dt), kIdle);
      f.longestUpdateMs = std::max(f.longestUpdateMs, since(lastFrame) * 1000);
      ++f.frames;
    }
    server.service();
    peak = std::max(peak, heapInUse());
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  f.growthMb = mb(peak - before);
  return f;
}

// The screen leaves a server room to make the client keep 256 commands, some
// 64 KiB; without it these floods held over 200 MB and near 10 MB, and the
// second stalled frames for most of a second.
constexpr double kGrowthLimitMb = 4;
constexpr double kLongestUpdateLimitMs = 100;

TEST(HostileServer, FloodsOfWaitingCommandsCostTheClientNoMemoryNorFrames) {
  struct Case {
    const char* what;
    Forgery kind;
  };
  const Case cases[] = {
      {"unreliable commands ahead of the reliable number", Forgery::UnreliableAhead},
      {"reliable commands past a gap", Forgery::ReliableGap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeGameServer server;
    RemoteSession session("127.0.0.1", server.port, "Ann", PlayerClass::Tank, "a.b.c");
    ASSERT_TRUE(test::pumpUntil(session, server, [&] { return server.hello().has_value(); }));
    server.welcome(kOwnId);
    server.startLevel(kSerial, 1, kSeed);
    ASSERT_TRUE(test::pumpUntil(session, server, [&] { return session.state() == SessionState::Playing; }));
    server.sendSnapshot(snapshotAt(10));
    ASSERT_TRUE(test::pumpUntil(session, server, [&] { return session.view().tick == 10; }));

    const double rssBefore = statusMb("VmRSS:");
    const FloodFigures f = flood(session, server, c.kind);
    std::printf("%s: %ld datagrams in %d frames, heap grew %.2f MB, longest update %.1f ms, "
                "RSS %.1f MB before, process peak %.1f MB\n",
                c.what, f.datagrams, f.frames, f.growthMb, f.longestUpdateMs, rssBefore, statusMb("VmHWM:"));
    EXPECT_GT(f.datagrams, 0.9 * kFloodSeconds * kDatagramsPerSecond);
    EXPECT_LT(f.growthMb, kGrowthLimitMb);
    EXPECT_LT(f.longestUpdateMs, kLongestUpdateLimitMs);

    // The room the flood filled stays full, but what comes in order is
    // delivered at once, so the client plays on.
    server.sendSnapshot(snapshotAt(20));
    EXPECT_TRUE(test::pumpUntil(session, server, [&] { return session.view().tick == 20; }, 1));
    EXPECT_EQ(session.state(), SessionState::Playing) << session.error();
  }
}

}  // namespace
}  // namespace zor

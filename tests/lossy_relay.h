// A bad link on loopback: a UDP relay between one client and a server that
// loses a share of the datagrams each way and holds a few back so that later
// ones overtake them. Its choices come from seeded generators, one a way, so
// the n-th datagram each way meets the same fate in every run.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "core/vec2.h"

namespace zor::test {

struct LinkFaults {
  u32 lossPerMille = 100;
  u32 heldPerMille = 40;  // of the datagrams that pass
  int heldMinMs = 20;
  int heldMaxMs = 60;
  int delayMs = 0;  // every datagram's
  u32 seed = 1;
};

class LossyRelay {
 public:
  using Clock = std::chrono::steady_clock;

  // What befell the datagrams of one way. Overtaken: left after a later one.
  struct Tally {
    std::atomic<long> seen{0}, dropped{0}, held{0}, overtaken{0};
  };

  LossyRelay(u16 serverPort, const LinkFaults& faults) : faults(faults) {
    up.rng.seed(faults.seed);
    down.rng.seed(faults.seed + 1);
    up.from = down.to = openSocket();
    up.to = down.from = openSocket();
    up.dest = loopback(serverPort);
    up.destKnown = true;
    if (up.from < 0 || up.to < 0) return;
    sockaddr_in at{};
    socklen_t len = sizeof at;
    if (::getsockname(up.from, reinterpret_cast<sockaddr*>(&at), &len) != 0) return;
    clientPort = ntohs(at.sin_port);
    thread = std::thread([this] { run(); });
  }
  ~LossyRelay() {
    stop = true;
    if (thread.joinable()) thread.join();
    for (int s : {up.from, up.to})
      if (s >= 0) ::close(s);
  }
  LossyRelay(const LossyRelay&) = delete;
  LossyRelay& operator=(const LossyRelay&) = delete;

  // The port on 127.0.0.1 the client dials; 0 when the relay could not start.
  u16 port() const { return clientPort; }

  const Tally& toServer() const { return up.tally; }
  const Tally& toClient() const { return down.tally; }

 private:
  struct Way {
    int from = -1;  // the socket it reads
    int to = -1;    // the socket it sends on
    sockaddr_in dest{};
    bool destKnown = false;
    std::mt19937 rng;
    long next = 0;     // number of the next datagram read
    long newest = -1;  // of the latest sent
    Tally tally;
  };
  struct Pending {
    Way* way;
    long number;
    std::vector<u8> bytes;
  };

  static int openSocket() {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (s < 0) return -1;
    const sockaddr_in at = loopback(0);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0) return s;
    ::close(s);
    return -1;
  }
  static sockaddr_in loopback(u16 port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(port);
    return at;
  }

  void run() {
    while (!stop) {
      release(Clock::now());
      int waitMs = 5;
      if (!queue.empty()) {
        const auto until = queue.begin()->first - Clock::now();
        waitMs = std::clamp(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until).count()), 0, 5);
      }
      pollfd fds[2] = {{up.from, POLLIN, 0}, {down.from, POLLIN, 0}};
      ::poll(fds, 2, waitMs);
      if (fds[0].revents & POLLIN) readAll(up, &down);
      if (fds[1].revents & POLLIN) readAll(down, nullptr);
    }
  }

  // `replies`: the way back, which learns its destination from what it reads.
  void readAll(Way& way, Way* replies) {
    u8 data[65536];
    for (;;) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = ::recvfrom(way.from, data, sizeof data, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) return;
      if (replies) {
        replies->dest = from;
        replies->destKnown = true;
      }
      ++way.tally.seen;
      // Three draws for every datagram, so one fate never shifts the next.
      const bool lost = way.rng() % 1000 < faults.lossPerMille;
      const bool held = way.rng() % 1000 < faults.heldPerMille;
      const int extraMs =
          faults.heldMinMs + static_cast<int>(way.rng() % static_cast<u32>(faults.heldMaxMs - faults.heldMinMs + 1));
      const long number = way.next++;
      if (lost) {
        ++way.tally.dropped;
        continue;
      }
      if (held) ++way.tally.held;
      const Clock::time_point due = Clock::now() + std::chrono::milliseconds(faults.delayMs + (held ? extraMs : 0));
      queue.emplace(due, Pending{&way, number, std::vector<u8>(data, data + n)});
    }
  }

  void release(Clock::time_point now) {
    while (!queue.empty() && queue.begin()->first <= now) {
      Pending p = std::move(queue.begin()->second);
      queue.erase(queue.begin());
      Way& way = *p.way;
      if (!way.destKnown) continue;
      if (p.number < way.newest) ++way.tally.overtaken;
      way.newest = std::max(way.newest, p.number);
      ::sendto(way.to, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&way.dest),
               sizeof way.dest);
    }
  }

  LinkFaults faults;
  Way up;    // client to server
  Way down;  // server to client
  u16 clientPort = 0;
  std::multimap<Clock::time_point, Pending> queue;  // equal times leave in the order they came
  std::atomic<bool> stop{false};
  std::thread thread;
};

}  // namespace zor::test

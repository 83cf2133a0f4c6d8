// What tolvek-server's entry point sets up around the game server: the log
// sink, the stop request that SIGINT, SIGTERM and SIGHUP raise, the random
// world seed, and the main loop that drives the game server until a stop is
// asked.
#pragma once

#include <atomic>
#include <chrono>
#include <ctime>
#include <string>

#include "core/vec2.h"
#include "server/notice.h"

namespace zor {

// "[%H:%M:%S] line\n" in local time on standard output, flushed at once.
void logToStdout(const std::string& line);

// Ignores SIGPIPE (a closed standard output or a socket the peer closed must
// not end the server) and lets SIGINT, SIGTERM and SIGHUP raise the stop
// request.
void installSignalHandlers();
const std::atomic<bool>& stopRequest();

// 32 bits from the system's random source.
u32 randomSeed();

inline constexpr unsigned kBusyPollMs = 2;   // while anyone plays, so the 60 Hz tick stays on time
inline constexpr unsigned kIdlePollMs = 50;  // a stop is seen within one such wait

// Runs until `stop` reads true at the top of a pass, then shuts the server
// down. `Server` is the game server: setNotice, say, update, poll,
// playerCount, shutdown.
template <class Server>
void runUntilStopped(Server& server, NoticeWatch& notice, const std::atomic<bool>& stop) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point previous = Clock::now();
  notice.nextCheck = previous;
  Notice changed;
  while (!stop.load(std::memory_order_acquire)) {
    const Clock::time_point now = Clock::now();
    switch (checkNoticeFile(notice, now, static_cast<i64>(std::time(nullptr)), changed)) {
      case NoticeCheck::Changed: server.setNotice(changed.message, changed.seconds); break;
      case NoticeCheck::Ignored: server.say(ignoredNoticeLogLine(notice.path)); break;
      case NoticeCheck::Unchanged: break;
    }
    server.update(std::chrono::duration<double>(now - previous).count());
    server.poll(server.playerCount() > 0 ? kBusyPollMs : kIdlePollMs);
    previous = now;
  }
  server.say("Shutting down");
  server.shutdown(1.0);
}

}  // namespace zor

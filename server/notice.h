// The operator's notice file: a planned stop time on the first line, the
// message every player sees on the second. The server watches it once a
// second and hands each change to the game server.
#pragma once

#include <chrono>
#include <string>

#include "core/vec2.h"

namespace zor {

// `now` is the current unix time. On true, `message` is the cleaned message
// (maybe empty) and `seconds` the time left until the planned stop, 0 for
// none. False when the first line is not a unix time.
bool parseNoticeFile(const std::string& text, i64 now, std::string& message, double& seconds);

// What GameServer::setNotice takes.
struct Notice {
  std::string message;
  double seconds = 0;
};

struct NoticeWatch {
  std::string path;       // empty: no notice file
  std::string lastBytes;  // a missing file reads as empty
  std::chrono::steady_clock::time_point nextCheck{};
};

enum class NoticeCheck : u8 { Unchanged, Changed, Ignored };

// Reads the file when `now` has reached the next check, then plans the next
// one a second later. Changed fills `notice`; Ignored means the new bytes did
// not parse and the current notice stays.
NoticeCheck checkNoticeFile(NoticeWatch& watch, std::chrono::steady_clock::time_point now, i64 unixNow,
                            Notice& notice);

std::string ignoredNoticeLogLine(const std::string& path);

// The game server's log line for a notice it takes on: `notice` is already
// cleaned, `seconds` above 0 plans a stop.
std::string noticeLogLine(const std::string& notice, double seconds);

// The seconds a notice datagram carries: 0 without a planned stop (`stop` below
// 0), else the time left rounded up and held within 1-65535. Both times are on
// the game server's clock.
u16 noticeSecondsLeft(double stop, double clock);

}  // namespace zor

/*
 * Reads the operator's notice file: a first line of digits only, taken as a unix stop time, and a
 * cleaned second line as the message. checkNoticeFile rereads the file at most once a second and
 * parses only bytes that differ from the last read, so an unchanged file costs one read and a
 * compare. The log-line helpers and noticeSecondsLeft turn what was parsed into text for the log
 * and a clamped count for the datagram.
 */
#include "server/notice.h"

#include <algorithm>
#include <cmath>

#include "net/names.h"
#include "server/config.h"

namespace zor {
namespace {

// 18 digits are at most 999999999999999999, below the signed 64-bit maximum, so the sum below
// cannot overflow.
constexpr size_t kMaxStopDigits = 18;  // any such number fits a signed 64-bit value

bool blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Strips trailing CR and spaces; an empty line, more than 18 characters or any non-digit,
// including a leading space, is refused.
bool readStopTime(std::string line, i64& stop) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  if (line.empty() || line.size() > kMaxStopDigits) return false;
  i64 value = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  stop = value;
  return true;
}

}  // namespace

bool parseNoticeFile(const std::string& text, i64 now, std::string& message, double& seconds) {
  message.clear();
  seconds = 0;
  // A blank file is valid and clears both the message and the planned stop.
  if (blank(text)) return true;
  const size_t firstEnd = text.find('\n');
  i64 stop = 0;
  if (!readStopTime(text.substr(0, firstEnd), stop)) return false;
  if (firstEnd != std::string::npos) {
    const size_t secondEnd = text.find('\n', firstEnd + 1);
    // Only the second line is the message: "100\nBack soon\nmore" gives stop 100 and "Back soon".
    const size_t length = secondEnd == std::string::npos ? std::string::npos : secondEnd - firstEnd - 1;
    message = sanitizeNotice(text.substr(firstEnd + 1, length));
  }
  // 0 plans no stop; a stop already past still gives 1 s, e.g. stop 150 at now 200.
  if (stop > 0) seconds = static_cast<double>(std::max<i64>(stop - now, 1));
  return true;
}

NoticeCheck checkNoticeFile(NoticeWatch& watch, std::chrono::steady_clock::time_point now, i64 unixNow,
                            Notice& notice) {
  if (watch.path.empty() || now < watch.nextCheck) return NoticeCheck::Unchanged;
  // Planned before reading, so a file that cannot be read is still tried only once a second.
  watch.nextCheck = now + std::chrono::seconds(1);
  std::string bytes = readSmallFile(watch.path);
  if (bytes == watch.lastBytes) return NoticeCheck::Unchanged;
  // Bytes are kept even when they fail to parse, so the same bad file is reported once.
  watch.lastBytes = std::move(bytes);
  return parseNoticeFile(watch.lastBytes, unixNow, notice.message, notice.seconds) ? NoticeCheck::Changed
                                                                                  : NoticeCheck::Ignored;
}

std::string ignoredNoticeLogLine(const std::string& path) {
  return "Ignoring " + path + ": the first line is not a unix time";
}

std::string noticeLogLine(const std::string& notice, double seconds) {
  if (notice.empty() && seconds <= 0) return "Notice cleared";
  std::string line = "Notice: " + (notice.empty() ? std::string("(none)") : notice);
  // Rounded up: 4.2 s prints as 5 s.
  if (seconds > 0) line += " (shutting down in " + std::to_string(static_cast<i64>(std::ceil(seconds))) + " s)";
  return line;
}

u16 noticeSecondsLeft(double stop, double clock) {
  if (stop < 0) return 0;
  // Rounded up and held at 1 or more, so a stop already past still shows 1 s.
  return static_cast<u16>(std::clamp(std::ceil(stop - clock), 1.0, 65535.0));
}

}  // namespace zor
